// HxC MFM stream images: a 19-byte header, a list of (track, side, size,
// offset) entries, and each track side as the raw cells of one revolution,
// most significant bit first.  Read and write; no drive of this system
// lists it, but any drive may register it.
#pragma once

#include "flopimg.h"

class mfm_format : public floppy_image_format_t
{
public:
	int identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const override;
	bool load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const override;
	bool save(util::random_read_write &io, std::vector<u32> const &variants, floppy_image const &image) const override;
	char const *name() const noexcept override { return "mfm"; }
	char const *description() const noexcept override { return "HxCFloppyEmulator floppy disk image"; }
	char const *extensions() const noexcept override { return "mfm"; }
	bool supports_save() const noexcept override { return true; }

	static constexpr std::size_t HEADER_SIZE = 19;
	static constexpr std::size_t ENTRY_SIZE = 11;

	// the largest track side read, in bytes: eight times the cells of the
	// densest real track
	static constexpr u32 MAX_TRACK_BYTES = 1024 * 1024;
};

extern const mfm_format FLOPPY_MFM_FORMAT;
