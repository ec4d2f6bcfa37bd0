// Picture read-back and HLSL snapshot files.

#include "hlslcapture.h"

#include "osdfile.h"
#include "osdprint.h"

#include "display/video.h"
#include "media/fileio.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/lostoutput.h"
#include "runtime/machine.h"
#include "render/rendutil.h"
#include "runtime/main.h"

#include "corefile.h"
#include "png.h"
#include "strformat.h"

#include <algorithm>
#include <cstring>

// Moves pictures between the Direct3D side, bitmaps and PNG files. The read-back first has the
// source fill its system-memory copy, then locks that copy and copies it out row by row, so the
// order of the calls matters. The snapshot writer takes a finished bitmap and reports failures as
// lost output, while the loader signals failure only by leaving the bitmap empty.
bool hlsl_read_back(hlsl_readback_source &source, bitmap_rgb32 &bitmap)
{
	if (!bitmap.valid() || source.get_render_target_data() < 0)
		return false;
	void const *bits = nullptr;
	int pitch = 0;
	if (source.lock(hlsl_readback_source::LOCK_READONLY, bits, pitch) < 0 || !bits)
		return false;
	std::size_t const row_bytes = std::size_t(bitmap.width()) * sizeof(u32);
	// Rows are copied one at a time because the surface's pitch may be larger than the bitmap's
	// row of width * 4 bytes.
	for (int y = 0; y < bitmap.height(); ++y)
		std::memcpy(&bitmap.pix(y), static_cast<std::uint8_t const *>(bits) + std::ptrdiff_t(y) * pitch, row_bytes);
	std::int32_t const result = source.unlock();
	// The pixels are already in the bitmap by now, so a failed unlock is only logged and the
	// result stays true.
	if (result < 0)
		osd_print_verbose("Direct3D: Error %08lX during texture UnlockRect call\n", (unsigned long)(std::uint32_t)result);
	return true;
}

void hlsl_write_snapshot_file(running_machine &machine, bitmap_rgb32 const &bitmap)
{
	// a snapshot that is not made is a lost output, as every other one
	char const *const folder = machine.options().snapshot_directory();
	emu_file file(folder ? folder : "", OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
	if (std::error_condition const err = machine.video().expand_snapshot_name(file, "png"))
	{
		report_lost_output("Error creating HLSL snapshot file in %s (%s)\n", (folder && *folder) ? folder : ".", osd_error_text(err));
		return;
	}
	png_image_info pnginfo;
	pnginfo.append_text_chunk("Software", util::string_format("%s %s", application_name(), build_version_string()));
	pnginfo.append_text_chunk("System", util::string_format("%s %s", machine.system().manufacturer, machine.system().type.fullname));
	std::error_condition const err = write_png_image(static_cast<util::core_file &>(file), &pnginfo, bitmap, 0, nullptr);
	if (err)
		report_lost_output("Error generating PNG for HLSL snapshot (%s)\n", osd_error_text(err));
}

void hlsl_load_texture_bitmap(emu_file &file, char const *name, bitmap_argb32 &bitmap)
{
	// Emptied first, so an early return cannot leave the previous picture behind.
	bitmap.reset();
	// open() returns an error condition, so true here means the file could not be opened.
	if (!name || !*name || file.open(name))
		return;
	// the reader's result tells whether the picture has alpha; a picture it
	// could not read has no pixels
	load_png_into_argb(bitmap, static_cast<util::core_file &>(file));
	file.close();
}
