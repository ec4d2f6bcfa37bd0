// CopyQM disk images: a 133-byte header, a comment, then the disk's sectors
// in track order, run-length compressed.  Every track is rebuilt as an IBM
// MFM track with consecutive sector IDs.
#pragma once

#include "flopimg.h"

class cqm_format : public floppy_image_format_t
{
public:
	int identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const override;
	bool load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const override;
	char const *name() const noexcept override { return "cqm"; }
	char const *description() const noexcept override { return "CopyQM disk image"; }
	char const *extensions() const noexcept override { return "cqm,cqi,dsk"; }
	bool supports_save() const noexcept override { return false; }

	static constexpr std::size_t HEADER_SIZE = 133;
	static constexpr std::size_t MAX_IMAGE_DATA = 4 * 1024 * 1024;

	// decodes the blocks of data into out, which it fills up to its size;
	// false when the blocks hold more than that
	static bool expand(u8 const *data, std::size_t size, std::vector<u8> &out, std::size_t &produced);
};

extern const cqm_format FLOPPY_CQM_FORMAT;
