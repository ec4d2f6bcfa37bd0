// HFE images of the HxC floppy emulator: each track side as the raw cells of
// one revolution at a fixed bit rate, interleaved in 256-byte halves of
// 512-byte blocks.  Read only; no drive of this system lists it, but any
// drive may register it.
#pragma once

#include "flopimg.h"

class hfe_format : public floppy_image_format_t
{
public:
	int identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const override;
	bool load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const override;
	char const *name() const noexcept override { return "hfe"; }
	char const *description() const noexcept override { return "SDCard HxC Floppy Emulator HFE File format"; }
	char const *extensions() const noexcept override { return "hfe"; }
	bool supports_save() const noexcept override { return false; }
};

extern const hfe_format FLOPPY_HFE_FORMAT;
