// PC floppy disk images: the geometries of the PC's disks, all MFM with
// 512-byte sectors numbered from 1.

#include "pc_dsk.h"

namespace {

using F = floppy_image;

upd765_format::format pc_row(u32 form_factor, u32 variant, int cell_size, int sectors, int tracks, int heads, int gap_3, int gap_2 = 22)
{
	upd765_format::format f;
	f.form_factor = form_factor;
	f.variant = variant;
	f.encoding = upd765_format::MFM;
	f.cell_size = cell_size;
	f.sector_count = sectors;
	f.track_count = tracks;
	f.head_count = heads;
	f.sector_base_size = 512;
	f.sector_base_id = 1;
	f.gap_4a = 80;
	f.gap_1 = 50;
	f.gap_2 = gap_2;
	f.gap_3 = gap_3;
	return f;
}

upd765_format::format const PC_FORMATS[] = {
	pc_row(F::FORM_525, F::SSDD, 2000, 8, 40, 1, 80),     // 160 KB
	pc_row(F::FORM_525, F::DSDD, 2000, 8, 40, 2, 80),     // 320 KB
	pc_row(F::FORM_525, F::SSDD, 2000, 9, 40, 1, 80),     // 180 KB
	pc_row(F::FORM_525, F::DSDD, 2000, 9, 40, 2, 80),     // 360 KB
	pc_row(F::FORM_525, F::DSDD, 2000, 9, 41, 2, 80),     // 360 KB with one extra track
	pc_row(F::FORM_525, F::DSDD, 2000, 9, 42, 2, 80),     // and with two
	pc_row(F::FORM_525, F::DSDD, 2000, 10, 40, 2, 36),    // 400 KB
	pc_row(F::FORM_525, F::DSQD, 2000, 9, 80, 2, 80),     // 720 KB
	pc_row(F::FORM_525, F::DSHD, 1200, 15, 80, 2, 84),    // 1.2 MB
	pc_row(F::FORM_35, F::DSDD, 2000, 9, 80, 2, 80),      // 720 KB
	pc_row(F::FORM_35, F::DSHD, 1000, 15, 80, 2, 84),     // 1.2 MB
	pc_row(F::FORM_35, F::DSHD, 1000, 18, 80, 2, 108),    // 1.44 MB
	pc_row(F::FORM_35, F::DSHD, 1000, 21, 80, 2, 12),     // 1.68 MB
	pc_row(F::FORM_35, F::DSED, 500, 36, 80, 2, 80, 41),  // 2.88 MB
	upd765_format::format() };

} // anonymous namespace

pc_format::pc_format() : upd765_format(PC_FORMATS) { }

const pc_format FLOPPY_PC_FORMAT;
