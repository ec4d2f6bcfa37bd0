// D88 sector images: a header with the media type and a table of track
// offsets, then per track a run of sector records, each with its ID,
// status and data.  Every track is rebuilt as an IBM MFM track.
#pragma once

#include "flopimg.h"

class d88_format : public floppy_image_format_t
{
public:
	int identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const override;
	bool load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const override;
	char const *name() const noexcept override { return "d88"; }
	char const *description() const noexcept override { return "D88 disk image"; }
	char const *extensions() const noexcept override { return "d77,d88,1dd"; }
	bool supports_save() const noexcept override { return false; }

	static constexpr std::size_t HEADER_SIZE = 0x2b0;
	static constexpr int MAX_SECTORS = 256;
	static constexpr std::size_t MAX_TRACK_DATA = 65536;
};

extern const d88_format FLOPPY_D88_FORMAT;
