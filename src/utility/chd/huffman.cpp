// Canonical Huffman codes: fitting a tree to a histogram within a maximum
// code length, canonical code values, the lookup table, and the run-length
// and Huffman-coded forms of the code-length table.

#include "huffman.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// the small code that stores a byte code's lengths: token 0 repeats the
// previous length, token t is the length t - 1
constexpr std::uint32_t SMALL_CODES = 24;
constexpr std::uint8_t SMALL_MAXBITS = 6;

// sorts by weight, heaviest first, and by symbol among equal weights
bool huffman_compare_nodes(huffman_node const *a, huffman_node const *b)
{
	if (a->weight != b->weight)
		return a->weight > b->weight;
	if ((a != b) && (a->bits == b->bits))
		std::fputs("identical node sort keys, should not happen!\n", stderr);
	return a->bits < b->bits;
}

// bits needed for the repeat count of the Huffman-coded table
int repeat_count_bits(std::uint32_t numcodes)
{
	int bits = 0;
	for (std::uint32_t value = (numcodes > 9) ? (numcodes - 9) : 0; value; value >>= 1)
		++bits;
	return bits;
}

// item width of the run-length table form
int rle_item_bits(std::uint8_t maxbits)
{
	return (maxbits >= 16) ? 5 : (maxbits >= 8) ? 4 : 3;
}

// out[n] = second[n] + one for a run of a power of two entries, four at a
// time where the run allows, so that the compiler can use vector adds
void add_to_run(huffman_pair_value *__restrict out, huffman_pair_value const *__restrict second, huffman_pair_value one, std::uint32_t run) noexcept
{
	if (run < 4)
	{
		for (std::uint32_t n = 0; n < run; ++n)
			out[n] = second[n] + one;
		return;
	}
	for (std::uint32_t n = 0; n < run; n += 4)
	{
		out[n] = second[n] + one;
		out[n + 1] = second[n + 1] + one;
		out[n + 2] = second[n + 2] + one;
		out[n + 3] = second[n + 3] + one;
	}
}

} // anonymous namespace


huffman_context::huffman_context(std::uint32_t numcodes, std::uint8_t maxbits, huffman_lookup_value *lookup, std::uint32_t *histogram, huffman_node *nodes)
	: m_numcodes(numcodes)
	, m_maxbits(maxbits)
	, m_lookup(lookup)
	, m_histogram(histogram)
	, m_nodes(nodes)
{
	if (maxbits > 24)
		throw huffman_error::TOO_MANY_BITS;
}


//**************************************************************************
//  BUILDING A CODE
//**************************************************************************

// Searches for the largest total weight whose tree fits the maximum length:
// scaling the histogram down flattens the tree, since small counts round up
// to a weight of 1.
huffman_error huffman_context::fit_tree_to_histogram()
{
	std::uint32_t total = 0;
	for (std::uint32_t i = 0; i < m_numcodes; ++i)
		total += m_histogram[i];

	std::uint32_t lower = 0;
	std::uint32_t upper = total * 2;
	while (true)
	{
		std::uint32_t const current = (lower + upper) / 2;
		if (tree_for_weight(total, current) > m_maxbits)
		{
			upper = current;
		}
		else
		{
			lower = current;
			if ((current == total) || (upper - current <= 1))
				break;
		}
	}
	return make_canonical_codes();
}

std::uint32_t huffman_context::tree_for_weight(std::uint32_t totaldata, std::uint32_t totalweight)
{
	std::memset(m_nodes, 0, sizeof(huffman_node) * m_numcodes);
	std::vector<huffman_node *> list;
	list.reserve(m_numcodes);
	for (std::uint32_t i = 0; i < m_numcodes; ++i)
	{
		if (!m_histogram[i])
			continue;
		huffman_node &node = m_nodes[i];
		node.count = m_histogram[i];
		node.bits = i;
		node.weight = std::uint32_t(std::uint64_t(node.count) * totalweight / totaldata);
		if (!node.weight)
			node.weight = 1;
		list.push_back(&node);
	}
	std::sort(list.begin(), list.end(), huffman_compare_nodes);

	// join the two lightest until one root is left; a new node goes after
	// every node at least as heavy
	huffman_node *nextalloc = &m_nodes[m_numcodes];
	while (list.size() > 1)
	{
		huffman_node *const node1 = list.back();
		list.pop_back();
		huffman_node *const node0 = list.back();
		list.pop_back();

		huffman_node *const joined = nextalloc++;
		joined->parent = nullptr;
		joined->count = 0;
		joined->bits = 0;
		joined->numbits = 0;
		joined->weight = node0->weight + node1->weight;
		node0->parent = node1->parent = joined;

		auto const at = std::find_if(list.begin(), list.end(), [w = joined->weight] (huffman_node const *n) { return n->weight < w; });
		list.insert(at, joined);
	}

	std::uint32_t maxbits = 0;
	for (std::uint32_t i = 0; i < m_numcodes; ++i)
	{
		huffman_node &node = m_nodes[i];
		node.bits = 0;
		node.numbits = 0;
		if (node.weight)
		{
			// a lone symbol still needs one bit
			std::uint32_t depth = 0;
			for (huffman_node const *n = &node; n->parent; n = n->parent)
				++depth;
			node.numbits = std::uint8_t(std::max<std::uint32_t>(depth, 1));
			maxbits = std::max<std::uint32_t>(maxbits, node.numbits);
		}
	}
	return maxbits;
}

// Codes of each length are consecutive, from the longest length down, so the
// longest codes are numerically lowest; a set of lengths that over-fills the
// code space is refused, so no code reaches past the lookup table.
huffman_error huffman_context::make_canonical_codes()
{
	std::uint32_t bithisto[33] = { };
	for (std::uint32_t i = 0; i < m_numcodes; ++i)
	{
		std::uint8_t const numbits = m_nodes[i].numbits;
		if (numbits > m_maxbits)
			return huffman_error::INTERNAL_INCONSISTENCY;
		bithisto[numbits]++;
	}

	std::uint64_t start = 0;
	for (int length = 32; length > 0; --length)
	{
		std::uint64_t const sum = start + bithisto[length];
		if ((length != 1) && (sum & 1))
			return huffman_error::INTERNAL_INCONSISTENCY;
		if ((length == 1) && (sum > 2))
			return huffman_error::INTERNAL_INCONSISTENCY;
		bithisto[length] = std::uint32_t(start);
		start = sum / 2;
	}

	for (std::uint32_t i = 0; i < m_numcodes; ++i)
	{
		huffman_node &node = m_nodes[i];
		if (node.numbits)
			node.bits = bithisto[node.numbits]++;
	}
	return huffman_error::NONE;
}

void huffman_context::fill_lookup_table()
{
	// the table is as wide as the longest code: a shorter code fills the
	// entries of every continuation of its bits
	std::uint8_t longest = 1;
	for (std::uint32_t i = 0; i < m_numcodes; ++i)
		longest = std::max(longest, m_nodes[i].numbits);
	m_lookupbits = longest;

	// entries no code reaches (an incomplete code, corrupt data) consume a
	// whole table width, so a damaged stream still runs to its end
	std::uint32_t const size = std::uint32_t(1) << m_lookupbits;
	std::fill_n(m_lookup, size, huffman_lookup_value(m_lookupbits));

	for (std::uint32_t i = 0; i < m_numcodes; ++i)
	{
		huffman_node const &node = m_nodes[i];
		if (!node.numbits)
			continue;
		huffman_lookup_value const value = huffman_lookup_value((i << 5) | node.numbits);
		int const shift = m_lookupbits - node.numbits;
		std::uint32_t const first = node.bits << shift;
		std::uint32_t const last = ((node.bits + 1) << shift) - 1;
		std::fill(m_lookup + first, m_lookup + last + 1, value);
	}

	m_pairbits = 0;
	if (m_pairs && (m_lookupbits <= pair_max_bits) && (m_numcodes <= 256))
		fill_pair_table();
}

// Each index is a window of the stream at least as wide as the longest code.
// The single-symbol table is walked run by run: a code of l bits covers
// 2^(width - l) windows, and in each the remaining bits, moved to the top,
// index the single-symbol table again; the second code is certain when it
// fits in those remaining bits.  What follows a first code depends only on
// its length, so that part is worked out once per length and added to each
// first code's entry.  An entry no code reaches is a run of its own,
// consuming a whole single-table width as in the single-symbol table.
void huffman_context::fill_pair_table() noexcept
{
	int const width = std::max(m_lookupbits, pair_min_bits);
	int const narrow = width - m_lookupbits;

	// the second halves for a first code of each length, packed one after
	// another (their sizes 2^(width - l) sum to less than 2^width).  For
	// w remaining bits, each run of the single-symbol table whose code fits
	// covers its own share of the 2^w windows; the codes that do not fit
	// are the longest, so they fill whole windows among themselves, and
	// each such window starts with one of them.
	std::uint32_t const singles = std::uint32_t(1) << m_lookupbits;
	huffman_pair_value seconds[std::size_t(1) << pair_max_bits];
	huffman_pair_value const *byfirst[pair_max_bits + 1] = { };
	std::uint32_t used = 0;
	auto const seconds_for = [&] (int firstbits)
	{
		if (!byfirst[firstbits])
		{
			int const rest = width - firstbits;
			huffman_pair_value *const out = seconds + used;
			for (std::uint32_t at = 0; at < singles; )
			{
				huffman_lookup_value const second = m_lookup[at];
				int const secondbits = second & 0x1f;
				std::uint32_t const start = (at << rest) >> m_lookupbits;
				if (secondbits <= rest)
					std::fill_n(out + start, std::uint32_t(1) << (rest - secondbits), std::uint32_t(secondbits) | (std::uint32_t(second >> 5) << 16) | (std::uint32_t(1) << 24));
				else
					out[start] = 0;
				at += std::uint32_t(1) << (m_lookupbits - secondbits);
			}
			byfirst[firstbits] = out;
			used += std::uint32_t(1) << rest;
		}
		return byfirst[firstbits];
	};

	huffman_pair_value *out = m_pairs;
	for (std::uint32_t at = 0; at < singles; )
	{
		huffman_lookup_value const first = m_lookup[at];
		int const firstbits = first & 0x1f;
		std::uint32_t const run = std::uint32_t(1) << (width - firstbits);
		huffman_pair_value const one = std::uint32_t(firstbits) | (std::uint32_t(first >> 5) << 8) | (std::uint32_t(1) << 24);
		add_to_run(out, seconds_for(firstbits), one, run);
		out += run;
		at += run >> narrow;
	}
	m_pairbits = std::uint8_t(width);
}

// the pair loop for one window width, fully unrolled between refills
template <int Width>
std::uint32_t huffman_context::decode_pairs(bitstream_reader &bitsin, std::uint8_t *dest, std::uint32_t count) const noexcept
{
	// up to two symbols per lookup; the guard leaves room for two at every
	// lookup, so no symbol past count is decoded
	constexpr std::uint32_t lookups = 56 / Width;
	huffman_pair_value const *const pairs = m_pairs;
	std::uint32_t i = 0;
	while (count - i >= 2 * lookups)
	{
		bitsin.refill();
		for (std::uint32_t n = 0; n < lookups; ++n)
		{
			huffman_pair_value const entry = pairs[bitsin.peek_ready(Width)];
			bitsin.remove(int(entry & 0x3f));
			dest[i] = std::uint8_t(entry >> 8);
			dest[i + 1] = std::uint8_t(entry >> 16);
			i += entry >> 24;
		}
	}
	return i;
}


//**************************************************************************
//  RUN-LENGTH TABLE FORM
//**************************************************************************

// A length of 1 is escaped as 1, 1; a run of three or more equal lengths is
// 1, length, count - 3; anything else is the length itself.
huffman_error huffman_context::write_tree_rle(bitstream_writer &writer)
{
	int const itembits = rle_item_bits(m_maxbits);
	std::uint32_t const maxrepeat = (std::uint32_t(1) << itembits) - 1;

	for (std::uint32_t i = 0; i < m_numcodes; )
	{
		std::uint8_t const value = m_nodes[i].numbits;
		std::uint32_t run = 1;
		while ((i + run < m_numcodes) && (m_nodes[i + run].numbits == value))
			++run;
		i += run;

		while (run)
		{
			if (value == 1)
			{
				writer.write(1, itembits);
				writer.write(1, itembits);
				--run;
			}
			else if (run >= 3)
			{
				std::uint32_t const repeat = std::min(maxrepeat, run - 3);
				writer.write(1, itembits);
				writer.write(value, itembits);
				writer.write(repeat, itembits);
				run -= repeat + 3;
			}
			else
			{
				writer.write(value, itembits);
				--run;
			}
		}
	}
	return writer.overflow() ? huffman_error::OUTPUT_BUFFER_TOO_SMALL : huffman_error::NONE;
}

huffman_error huffman_context::read_tree_rle(bitstream_reader &reader)
{
	int const itembits = rle_item_bits(m_maxbits);

	std::uint32_t current = 0;
	while (current < m_numcodes)
	{
		std::uint32_t const item = reader.read(itembits);
		if (item != 1)
		{
			m_nodes[current++].numbits = std::uint8_t(item);
			continue;
		}
		std::uint32_t const value = reader.read(itembits);
		if (value == 1)
		{
			m_nodes[current++].numbits = 1;
			continue;
		}
		std::uint32_t const repeat = reader.read(itembits) + 3;
		if (repeat > m_numcodes - current)
			return huffman_error::INVALID_DATA;
		for (std::uint32_t n = 0; n < repeat; ++n)
			m_nodes[current++].numbits = std::uint8_t(value);
	}

	huffman_error const err = make_canonical_codes();
	if (err != huffman_error::NONE)
		return err;
	fill_lookup_table();
	return reader.overflow() ? huffman_error::INPUT_BUFFER_TOO_SMALL : huffman_error::NONE;
}


//**************************************************************************
//  HUFFMAN-CODED TABLE FORM
//**************************************************************************

huffman_error huffman_context::write_tree_huffman(bitstream_writer &writer)
{
	// the lengths as tokens; token 0 carries a repeat count of the previous
	// length
	struct token { std::uint8_t value; std::uint32_t count; };
	std::vector<token> tokens;
	tokens.reserve(m_numcodes + 1);
	int last = -1;
	std::uint32_t repeats = 0;
	auto close_run = [&] ()
	{
		if (repeats == 1)
			tokens.push_back({ std::uint8_t(last + 1), 0 });
		else if (repeats >= 2)
			tokens.push_back({ 0, repeats - 2 });
	};
	for (std::uint32_t i = 0; i < m_numcodes; ++i)
	{
		int const length = m_nodes[i].numbits;
		if (length == last)
		{
			++repeats;
			continue;
		}
		close_run();
		tokens.push_back({ std::uint8_t(length + 1), 0 });
		last = length;
		repeats = 0;
	}
	close_run();

	std::uint32_t smallhisto[SMALL_CODES] = { };
	huffman_node smallnodes[SMALL_CODES * 2];
	huffman_context smallcode(SMALL_CODES, SMALL_MAXBITS, nullptr, smallhisto, smallnodes);
	for (token const &t : tokens)
	{
		if (t.value >= SMALL_CODES)
			return huffman_error::INTERNAL_INCONSISTENCY;
		smallhisto[t.value]++;
	}
	huffman_error const err = smallcode.fit_tree_to_histogram();
	if (err != huffman_error::NONE)
		return err;

	// the small code's lengths: token 0, then a first token, then each up to
	// the last used one, then 7 as the end mark
	writer.write(smallnodes[0].numbits, 3);
	std::uint32_t first = 31, lastused = 0;
	for (std::uint32_t t = 1; t < SMALL_CODES; ++t)
	{
		if (smallnodes[t].numbits)
		{
			first = std::min(first, t);
			lastused = t;
		}
	}
	std::uint32_t const start = std::min<std::uint32_t>(first, 8);
	writer.write(start - 1, 3);
	for (std::uint32_t t = start; t <= lastused; ++t)
		writer.write(smallnodes[t].numbits, 3);
	if (lastused < SMALL_CODES - 1)
		writer.write(7, 3);

	int const repeatbits = repeat_count_bits(m_numcodes);
	for (token const &t : tokens)
	{
		smallcode.encode_one(writer, t.value);
		if (t.value == 0)
		{
			if (t.count > 6)
			{
				writer.write(7, 3);
				writer.write(t.count - 7, repeatbits);
			}
			else
			{
				writer.write(t.count, 3);
			}
		}
	}
	return writer.overflow() ? huffman_error::OUTPUT_BUFFER_TOO_SMALL : huffman_error::NONE;
}

huffman_error huffman_context::read_tree_huffman(bitstream_reader &reader)
{
	huffman_lookup_value smalllookup[1 << SMALL_MAXBITS];
	huffman_node smallnodes[SMALL_CODES];
	huffman_context smallcode(SMALL_CODES, SMALL_MAXBITS, smalllookup, nullptr, smallnodes);
	std::memset(smallnodes, 0, sizeof(smallnodes));

	smallnodes[0].numbits = std::uint8_t(reader.read(3));
	std::uint32_t const start = reader.read(3) + 1;
	bool ended = false;
	for (std::uint32_t t = start; t < SMALL_CODES && !ended; ++t)
	{
		std::uint32_t const length = reader.read(3);
		if (length == 7)
			ended = true;
		else
			smallnodes[t].numbits = std::uint8_t(length);
	}
	huffman_error err = smallcode.make_canonical_codes();
	if (err != huffman_error::NONE)
		return err;
	smallcode.fill_lookup_table();

	int const repeatbits = repeat_count_bits(m_numcodes);
	std::uint8_t last = 0;
	std::uint32_t current = 0;
	while (current < m_numcodes)
	{
		std::uint32_t const value = smallcode.decode_one(reader);
		if (value)
		{
			last = std::uint8_t(value - 1);
			m_nodes[current++].numbits = last;
			continue;
		}
		std::uint32_t count = reader.read(3) + 2;
		if (count == 9)
			count += reader.read(repeatbits);
		for ( ; count && (current < m_numcodes); --count)
			m_nodes[current++].numbits = last;
	}

	err = make_canonical_codes();
	if (err != huffman_error::NONE)
		return err;
	fill_lookup_table();
	return reader.overflow() ? huffman_error::INPUT_BUFFER_TOO_SMALL : huffman_error::NONE;
}


// hot path: after each refill as many lookups as 56 bits surely hold are
// made without looking at the bit count again (an entry never consumes
// more than the table's width)
void huffman_context::decode_bytes(bitstream_reader &reader, std::uint8_t *dest, std::uint32_t count) const noexcept
{
	// a local copy of the reader and the table, which the byte stores
	// cannot be taken to change, stays in registers
	bitstream_reader bitsin = reader;
	huffman_lookup_value const *const lookup = m_lookup;
	int const bits = m_lookupbits;
	std::uint32_t const per = 56 / bits;
	std::uint32_t i = 0;
	static_assert(pair_min_bits >= 10 && pair_max_bits == 12);
	if (m_pairbits == 10)
		i = decode_pairs<10>(bitsin, dest, count);
	else if (m_pairbits == 11)
		i = decode_pairs<11>(bitsin, dest, count);
	else if (m_pairbits == 12)
		i = decode_pairs<12>(bitsin, dest, count);
	while (count - i >= per)
	{
		bitsin.refill();
		for (std::uint32_t n = 0; n < per; ++n)
		{
			huffman_lookup_value const entry = lookup[bitsin.peek_ready(bits)];
			bitsin.remove(entry & 0x1f);
			dest[i++] = std::uint8_t(entry >> 5);
		}
	}
	while (i < count)
	{
		huffman_lookup_value const entry = lookup[bitsin.peek(bits)];
		bitsin.remove(entry & 0x1f);
		dest[i++] = std::uint8_t(entry >> 5);
	}
	reader = bitsin;
}


//**************************************************************************
//  BYTE CODERS
//**************************************************************************

byte_huffman_encoder::byte_huffman_encoder()
	: m_histogram{ }
	, m_nodes{ }
	, m_context(256, 16, nullptr, m_histogram, m_nodes)
{
}

huffman_error byte_huffman_encoder::encode(std::uint8_t const *source, std::uint32_t slength, std::uint8_t *dest, std::uint32_t dlength, std::uint32_t &complen)
{
	std::fill(std::begin(m_histogram), std::end(m_histogram), 0);
	for (std::uint32_t i = 0; i < slength; ++i)
		m_histogram[source[i]]++;

	complen = 0;
	huffman_error err = m_context.fit_tree_to_histogram();
	if (err != huffman_error::NONE)
		return err;

	bitstream_writer writer(dest, dlength);
	err = m_context.write_tree_huffman(writer);
	if (err != huffman_error::NONE)
		return err;
	for (std::uint32_t i = 0; i < slength; ++i)
		m_context.encode_one(writer, source[i]);
	complen = writer.flush();
	return (complen > dlength) ? huffman_error::OUTPUT_BUFFER_TOO_SMALL : huffman_error::NONE;
}

byte_huffman_decoder::byte_huffman_decoder()
	: m_lookup(new huffman_lookup_value[1 << 16])
	, m_pairs(new huffman_pair_value[1 << huffman_context::pair_max_bits])
	, m_nodes{ }
	, m_context(256, 16, m_lookup.get(), nullptr, m_nodes)
{
	m_context.set_pair_table(m_pairs.get());
}

huffman_error byte_huffman_decoder::decode(std::uint8_t const *source, std::uint32_t slength, std::uint8_t *dest, std::uint32_t dlength)
{
	bitstream_reader reader(source, slength);
	huffman_error const err = m_context.read_tree_huffman(reader);
	if (err != huffman_error::NONE)
		return err;

	m_context.decode_bytes(reader, dest, dlength);
	reader.flush();
	return reader.overflow() ? huffman_error::INPUT_BUFFER_TOO_SMALL : huffman_error::NONE;
}
