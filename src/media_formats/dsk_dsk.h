// CPC DSK images, standard ("MV - CPC") and extended ("EXTENDED CPC DSK"):
// a disk information block, then per track a block with the sector IDs,
// controller status bytes and sector data.  Every track is rebuilt as an
// IBM MFM track with the IDs, sizes and error flags recorded in the file.
#pragma once

#include "flopimg.h"

class dsk_format : public floppy_image_format_t
{
public:
	int identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const override;
	bool load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const override;
	char const *name() const noexcept override { return "dsk"; }
	char const *description() const noexcept override { return "CPC DSK Format"; }
	char const *extensions() const noexcept override { return "dsk"; }
	bool supports_save() const noexcept override { return false; }

	static constexpr std::size_t MAX_TRACK_DATA = 65536;
};

extern const dsk_format FLOPPY_DSK_FORMAT;
