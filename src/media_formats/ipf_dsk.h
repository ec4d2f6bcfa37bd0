// SPS IPF images: a chain of CRC-protected records.  Each track is an IMGE
// record (where the track lies and how it is laid out) paired by key with a
// DATA record whose extra data holds one descriptor per block and the
// streams of data and gap elements the blocks are built from.  Read only;
// no drive of this system lists it, but any drive may register it.
#pragma once

#include "flopimg.h"

#include <string>

class ipf_format : public floppy_image_format_t
{
public:
	// one track as its IMGE record describes it, and where its DATA
	// record's extra data lies in the file
	struct track_info
	{
		u32 cylinder = 0;
		u32 head = 0;
		u32 density = 0;
		u32 signal_type = 0;
		u32 track_bytes = 0;
		u32 start_byte = 0;
		u32 start_bit = 0;      // the cell at which the index lies
		u32 data_bits = 0;
		u32 gap_bits = 0;
		u32 track_bits = 0;
		u32 block_count = 0;
		u32 process = 0;
		u32 flags = 0;
		u32 data_key = 0;
		bool described = false;
		bool has_data = false;
		u64 data_offset = 0;
		u32 data_size = 0;
	};

	int identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const override;
	bool load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const override;
	char const *name() const noexcept override { return "ipf"; }
	char const *description() const noexcept override { return "SPS floppy disk image"; }
	char const *extensions() const noexcept override { return "ipf"; }
	bool supports_save() const noexcept override { return false; }

	// One track's build buffer from its extra data: a word per cell (level
	// or fuzzy, with its duration), rotated so that the index lies at its
	// start, and the word at which the write splice lies.  An empty buffer
	// for a track of no cells; false, with what is wrong in `error`, for a
	// track that cannot be built.
	static bool generate_track(track_info const &track, u8 const *data, std::size_t size, std::vector<u32> &buffer, u32 &splice_index, std::string &error);

	static constexpr u32 MAX_KEY = 1000;
	static constexpr u32 MAX_TRACK_CELLS = 1 << 22;       // far beyond any real track
	static constexpr u64 MAX_FILE_BYTES = 256 * 1024 * 1024;
};

extern const ipf_format FLOPPY_IPF_FORMAT;
