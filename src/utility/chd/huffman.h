// Canonical Huffman codes with a bounded code length, as CHD files use them:
// for Huffman-compressed hunks (bytes), for the coded hunk map (16 symbols of
// at most 8 bits) and for the A/V codec's audio and video deltas.
//
// A code is built from a histogram so that its longest code fits the
// maximum; the longest codes take the numerically lowest values.  The table
// of code lengths is stored either run-length coded or itself Huffman
// coded.  Decoding is one table lookup per symbol, or per two symbols for
// byte codes whose pair table is filled.
#pragma once

#include "bitstream.h"

#include <cstdint>
#include <memory>

enum class huffman_error
{
	NONE = 0,
	TOO_MANY_BITS,               // maximum code length above 24
	INVALID_DATA,                // a stored table does not describe exactly the codes
	INPUT_BUFFER_TOO_SMALL,      // decoding read past the end of its source
	OUTPUT_BUFFER_TOO_SMALL,     // encoding produced more than the destination holds
	INTERNAL_INCONSISTENCY       // the code lengths cannot form a code
};

struct huffman_node
{
	huffman_node *parent;
	std::uint32_t count;
	std::uint32_t weight;
	std::uint32_t bits;          // the code, or the symbol while sorting
	std::uint8_t numbits;        // code length, 0 for an unused symbol
};

// lookup entry: symbol << 5 | code length
using huffman_lookup_value = std::uint16_t;

// pair table entry for byte symbols: bits consumed (low byte), the first
// symbol, the second symbol, and how many of the two the entry holds
using huffman_pair_value = std::uint32_t;

// One code.  The owner keeps the storage: a decoder passes a lookup table of
// 2^maxbits entries and one node per code, an encoder a histogram and two
// nodes per code (the tree's inner nodes follow the code nodes).  A decoder
// fills and looks up only as many bits of its table as its longest code
// has, so a table is cheap to rebuild for every hunk.
//
// A byte decoder may also pass a pair table of 2^pair_max_bits entries: when
// the longest code is no longer than that, the table is filled for a window
// of at least pair_min_bits, and every entry also holds the symbol that
// follows when its code fits in the window's remaining bits, so that
// decode_bytes mostly takes two symbols per lookup.
class huffman_context
{
public:
	static constexpr std::uint8_t pair_min_bits = 11;
	static constexpr std::uint8_t pair_max_bits = 12;

	// throws huffman_error::TOO_MANY_BITS when maxbits is above 24
	huffman_context(std::uint32_t numcodes, std::uint8_t maxbits, huffman_lookup_value *lookup, std::uint32_t *histogram, huffman_node *nodes);

	std::uint32_t numcodes() const noexcept { return m_numcodes; }
	std::uint8_t maxbits() const noexcept { return m_maxbits; }
	std::uint8_t code_length(std::uint32_t code) const noexcept { return m_nodes[code].numbits; }
	std::uint32_t *histogram() const noexcept { return m_histogram; }

	// encoding: build the code from the histogram, then write its table
	huffman_error fit_tree_to_histogram();
	huffman_error write_tree_rle(bitstream_writer &writer);
	huffman_error write_tree_huffman(bitstream_writer &writer);

	// decoding: read a table; on success the lookup table is filled
	huffman_error read_tree_rle(bitstream_reader &reader);
	huffman_error read_tree_huffman(bitstream_reader &reader);

	// from the next table read on, also fill a pair table (nullptr: none)
	void set_pair_table(huffman_pair_value *pairs) noexcept { m_pairs = pairs; }

	void encode_one(bitstream_writer &writer, std::uint32_t symbol) const noexcept
	{
		huffman_node const &node = m_nodes[symbol];
		writer.write(node.bits, node.numbits);
	}

	// hot path: one lookup per symbol
	std::uint32_t decode_one(bitstream_reader &reader) const noexcept
	{
		huffman_lookup_value const entry = m_lookup[reader.peek(m_lookupbits)];
		reader.remove(entry & 0x1f);
		return entry >> 5;
	}

	// count symbols of at most 8 bits into dest
	void decode_bytes(bitstream_reader &reader, std::uint8_t *dest, std::uint32_t count) const noexcept;

private:
	std::uint32_t tree_for_weight(std::uint32_t totaldata, std::uint32_t totalweight);
	huffman_error make_canonical_codes();
	void fill_lookup_table();
	void fill_pair_table() noexcept;
	template <int Width> std::uint32_t decode_pairs(bitstream_reader &bitsin, std::uint8_t *dest, std::uint32_t count) const noexcept;

	std::uint32_t m_numcodes;
	std::uint8_t m_maxbits;
	std::uint8_t m_lookupbits = 1;       // the longest code in the table, at least 1
	std::uint8_t m_pairbits = 0;         // the pair table's window, 0 while it is not filled
	huffman_lookup_value *m_lookup;
	std::uint32_t *m_histogram;
	huffman_node *m_nodes;
	huffman_pair_value *m_pairs = nullptr;
};


// 256 byte values, codes of at most 16 bits, the table Huffman coded
class byte_huffman_encoder
{
public:
	byte_huffman_encoder();

	// complen is the true compressed length even when it does not fit
	huffman_error encode(std::uint8_t const *source, std::uint32_t slength, std::uint8_t *dest, std::uint32_t dlength, std::uint32_t &complen);

private:
	std::uint32_t m_histogram[256];
	huffman_node m_nodes[512];
	huffman_context m_context;
};

class byte_huffman_decoder
{
public:
	byte_huffman_decoder();

	// decodes exactly dlength bytes
	huffman_error decode(std::uint8_t const *source, std::uint32_t slength, std::uint8_t *dest, std::uint32_t dlength);

private:
	std::unique_ptr<huffman_lookup_value[]> m_lookup;
	std::unique_ptr<huffman_pair_value[]> m_pairs;
	huffman_node m_nodes[256];
	huffman_context m_context;
};
