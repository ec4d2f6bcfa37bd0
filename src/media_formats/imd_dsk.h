// IMD sector images: a text comment, then one record per track with its
// recording mode, sector numbering and sector contents (plain, filled with
// one byte, or absent).  Each track is rebuilt as an IBM FM or MFM track.
#pragma once

#include "flopimg.h"

class imd_format : public floppy_image_format_t
{
public:
	int identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const override;
	bool load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const override;
	char const *name() const noexcept override { return "imd"; }
	char const *description() const noexcept override { return "IMD disk image"; }
	char const *extensions() const noexcept override { return "imd"; }
	bool supports_save() const noexcept override { return false; }
};

extern const imd_format FLOPPY_IMD_FORMAT;
