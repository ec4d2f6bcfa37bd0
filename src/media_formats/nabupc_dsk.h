// NABU PC floppy images: plain sector images of five 1024-byte sectors per
// track side, one or two sides, 40 or 42 tracks, no header.  CP/M system
// disks and data disks share the layout; a CP/M disk carries a boot header
// at the start of track 0, side 0, and its loader's signature in the file.
#pragma once

#include "flopimg.h"

class nabupc_format : public floppy_image_format_t
{
public:
	int identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const override;
	bool load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const override;
	bool save(util::random_read_write &io, std::vector<u32> const &variants, floppy_image const &image) const override;
	bool supports_save() const noexcept override { return true; }

	// the geometry a file of this length holds; false for any other length
	static bool geometry_of_size(u64 size, int &tracks, int &sides);

	// the geometry an image is saved with: the heads that hold data (at
	// least one), 42 tracks when data lies past track 39, else 40
	static void geometry_of_image(floppy_image const &image, int &tracks, int &sides);

	static void build_nabu_track_mfm(int track, int side, floppy_image &image, int track_size, int sector_count, ibm_sector const *sectors, int gap3, int gap1, int gap2, bool expects_cpm_loader, int side_count);

	static constexpr int SECTOR_SIZE = 1024;
	static constexpr int SECTORS_PER_TRACK = 5;
	static constexpr u64 LOADER_OFFSET = 1233;

protected:
	explicit nabupc_format(bool expects_cpm_loader) : m_expects_cpm_loader(expects_cpm_loader) { }

private:
	bool const m_expects_cpm_loader;
};

class nabupc_cpm_format : public nabupc_format
{
public:
	nabupc_cpm_format() : nabupc_format(true) { }
	char const *name() const noexcept override { return "nabupc_cpm"; }
	char const *description() const noexcept override { return "NABU PC CPM Disk Image"; }
	char const *extensions() const noexcept override { return "img"; }
};

class nabupc_osborne_format : public nabupc_format
{
public:
	nabupc_osborne_format() : nabupc_format(false) { }
	char const *name() const noexcept override { return "nabupc_osborne"; }
	char const *description() const noexcept override { return "NABU PC Data Disk Image"; }
	char const *extensions() const noexcept override { return "img"; }
};

extern const nabupc_cpm_format FLOPPY_NABUPC_CPM_FORMAT;
extern const nabupc_osborne_format FLOPPY_NABUPC_OSBORNE_FORMAT;
