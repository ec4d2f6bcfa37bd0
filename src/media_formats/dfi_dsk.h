// DiscFerret flux dumps.  Only the format's identity is here so far: drives
// list it after the vfi container, and it recognises no file yet.
#pragma once

#include "flopimg.h"

class dfi_format : public floppy_image_format_t
{
public:
	int identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const override { return 0; }
	bool load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const override { return false; }
	char const *name() const noexcept override { return "dfi"; }
	char const *description() const noexcept override { return "DiscFerret flux dump format"; }
	char const *extensions() const noexcept override { return "dfi"; }
	bool supports_save() const noexcept override { return false; }
};

extern const dfi_format FLOPPY_DFI_FORMAT;
