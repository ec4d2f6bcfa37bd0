// Teledisk sector images, plain ("TD") or with advanced compression ("td",
// an LZHUF stream after the 12-byte header).  Each track is rebuilt as an
// IBM FM or MFM track.  The LZHUF decoder is public: the legacy Teledisk
// driver reads the same streams.
#pragma once

#include "flopimg.h"

#include <array>
#include <memory>

// LZSS with adaptive Huffman coding: a 4096-byte window, matches of 3 to 60
// bytes, 314 symbols (256 literals and 58 match lengths).
class td0_lzhuf
{
public:
	// decodes the stream of io from the given offset on
	td0_lzhuf(util::random_read &io, u64 offset);

	// decodes up to length bytes into buffer; fewer when the input ends
	std::size_t decode(u8 *buffer, std::size_t length);

private:
	static constexpr int WINDOW = 4096;
	static constexpr int LOOKAHEAD = 60;
	static constexpr int THRESHOLD = 2;
	static constexpr int SYMBOLS = 256 - THRESHOLD + LOOKAHEAD;   // 314
	static constexpr int NODES = SYMBOLS * 2 - 1;                 // 627
	static constexpr int ROOT = NODES - 1;
	static constexpr unsigned MAX_FREQ = 0x8000;

	bool next_bit(int &bit);
	bool next_bits(int count, int &value);
	bool decode_symbol(int &symbol);
	bool decode_distance(int &distance);
	void update(int symbol);
	void rebuild();

	util::random_read &m_io;
	u64 m_offset;
	std::array<u8, 512> m_chunk;
	std::size_t m_chunk_size = 0;
	std::size_t m_chunk_pos = 0;
	bool m_input_ended = false;
	u32 m_bits = 0;
	int m_bit_count = 0;

	std::array<u8, WINDOW> m_ring;
	int m_write;
	int m_match_start = 0;
	int m_match_left = 0;

	std::array<unsigned, NODES + 1> m_freq;
	std::array<int, NODES + SYMBOLS> m_parent;
	std::array<int, NODES> m_son;
};

class td0_format : public floppy_image_format_t
{
public:
	int identify(util::random_read &io, u32 form_factor, std::vector<u32> const &variants) const override;
	bool load(util::random_read &io, u32 form_factor, std::vector<u32> const &variants, floppy_image &image) const override;
	char const *name() const noexcept override { return "td0"; }
	char const *description() const noexcept override { return "Teledisk disk image"; }
	char const *extensions() const noexcept override { return "td0"; }
	bool supports_save() const noexcept override { return false; }

	static constexpr std::size_t MAX_IMAGE_DATA = 4 * 1024 * 1024;
	static constexpr std::size_t MAX_TRACK_DATA = 65536;
};

extern const td0_format FLOPPY_TD0_FORMAT;
