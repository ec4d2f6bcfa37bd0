// The system's own floppy image container: a lossless copy of the in-memory
// flux image, one zlib stream of cell words per track side.
#pragma once

#include "flopimg.h"

class vfi_format : public floppy_image_format_t
{
public:
	int identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const override;
	bool load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const override;
	bool save(util::random_read_write &io, std::vector<u32> const &variants, floppy_image const &image) const override;
	char const *name() const noexcept override { return "vfi"; }
	char const *description() const noexcept override { return "VORN floppy image"; }
	char const *extensions() const noexcept override { return "vfi"; }
	bool supports_save() const noexcept override { return true; }

	static constexpr int MAX_CYLINDERS = 84;
	static constexpr int MAX_HEADS = 2;
	static constexpr int MAX_ENTRIES = MAX_CYLINDERS * 4 * MAX_HEADS;

private:
	bool load_tracks(util::random_read &io, floppy_image &image) const;
};

extern const vfi_format FLOPPY_VFI_FORMAT;
