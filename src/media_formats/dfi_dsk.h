// DiscFerret flux dumps: per track and head, the sample-clock counts between
// flux transitions and index pulses as the flux reader saw them.  Read only;
// every drive lists it right after the vfi container.
#pragma once

#include "flopimg.h"

class dfi_format : public floppy_image_format_t
{
public:
	int identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const override;
	bool load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const override;
	char const *name() const noexcept override { return "dfi"; }
	char const *description() const noexcept override { return "DiscFerret flux dump format"; }
	char const *extensions() const noexcept override { return "dfi"; }
	bool supports_save() const noexcept override { return false; }

	// the largest flux data of one block that is read; real dumps of a few
	// revolutions hold well under a megabyte
	static constexpr u32 MAX_BLOCK_BYTES = 64 * 1024 * 1024;
};

extern const dfi_format FLOPPY_DFI_FORMAT;
