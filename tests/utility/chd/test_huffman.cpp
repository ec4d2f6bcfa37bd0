// Huffman coder: canonical code values, the run-length and Huffman-coded
// forms of the code-length table (bit for bit, worked out by hand), the
// byte coders, and tables that do not describe a code.

#include "huffman.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

// a bit string ("0101...") as bytes, padded with zeros
bytes bits_of(std::string const &text)
{
	bytes out((text.size() + 7) / 8, 0);
	for (std::size_t i = 0; i < text.size(); ++i)
		if (text[i] == '1')
			out[i / 8] |= std::uint8_t(0x80 >> (i % 8));
	return out;
}

std::string text_of(bytes const &data, std::size_t count)
{
	std::string out;
	for (std::size_t i = 0; i < count; ++i)
		out += ((data[i / 8] >> (7 - i % 8)) & 1) ? '1' : '0';
	return out;
}

// a context with its own storage, for encoding and decoding
struct context
{
	std::vector<huffman_lookup_value> lookup;
	std::vector<std::uint32_t> histogram;
	std::vector<huffman_node> nodes;
	huffman_context code;

	context(std::uint32_t numcodes, std::uint8_t maxbits)
		: lookup(std::size_t(1) << maxbits)
		, histogram(numcodes)
		, nodes(numcodes * 2)
		, code(numcodes, maxbits, lookup.data(), histogram.data(), nodes.data())
	{
	}

	std::vector<int> lengths() const
	{
		std::vector<int> out;
		for (std::uint32_t i = 0; i < code.numcodes(); ++i)
			out.push_back(code.code_length(i));
		return out;
	}
};


TEST(Huffman, CanonicalCodesGiveTheLongestCodesTheLowestValues)
{
	// lengths 1, 2, 3, 3 in the run-length form with 3-bit items: the
	// escaped 1 (1, 1), then 2, 3, 3
	bytes const table = bits_of("001" "001" "010" "011" "011");
	context c(4, 3);
	bitstream_reader reader(table.data(), std::uint32_t(table.size()));
	ASSERT_EQ(huffman_error::NONE, c.code.read_tree_rle(reader));
	EXPECT_EQ((std::vector<int>{ 1, 2, 3, 3 }), c.lengths());

	// so the codes are 1, 01, 000, 001
	bytes out(4);
	bitstream_writer writer(out.data(), 4);
	for (std::uint32_t s = 0; s < 4; ++s)
		c.code.encode_one(writer, s);
	EXPECT_EQ(2u, writer.flush());
	EXPECT_EQ("1" "01" "000" "001", text_of(out, 9));

	bitstream_reader back(out.data(), 2);
	for (std::uint32_t s = 0; s < 4; ++s)
		EXPECT_EQ(s, c.code.decode_one(back));
}

TEST(Huffman, RunLengthTableItems)
{
	// lengths of zero for the first codes and one count for every other
	// code; the items of the zero run come first
	struct { std::uint32_t numcodes; std::uint8_t maxbits; std::uint32_t zeros; int itembits; std::vector<std::uint32_t> items; } const cases[] = {
		{ 256, 16, 40, 5, { 1, 0, 31, 1, 0, 3 } },
		{ 16, 8, 14, 4, { 1, 0, 11 } },
		{ 16, 8, 2, 4, { 0, 0 } },
	};
	for (auto const &t : cases)
	{
		context c(t.numcodes, t.maxbits);
		for (std::uint32_t i = t.zeros; i < t.numcodes; ++i)
			c.histogram[i] = 1;
		ASSERT_EQ(huffman_error::NONE, c.code.fit_tree_to_histogram());

		bytes out(512);
		bitstream_writer writer(out.data(), std::uint32_t(out.size()));
		ASSERT_EQ(huffman_error::NONE, c.code.write_tree_rle(writer));
		std::uint32_t const size = writer.flush();

		std::string expected;
		for (std::uint32_t item : t.items)
			for (int b = t.itembits - 1; b >= 0; --b)
				expected += ((item >> b) & 1) ? '1' : '0';
		EXPECT_EQ(expected, text_of(out, expected.size())) << t.zeros;

		// and read back, the same lengths
		context d(t.numcodes, t.maxbits);
		bitstream_reader reader(out.data(), size);
		ASSERT_EQ(huffman_error::NONE, d.code.read_tree_rle(reader)) << t.zeros;
		EXPECT_EQ(c.lengths(), d.lengths()) << t.zeros;
	}
}

TEST(Huffman, HuffmanCodedTableWithRepeats)
{
	// counts 4, 4, 4, 2, 2 give lengths 2, 2, 2, 3, 3: tokens 3, then 0 with
	// count 0 (two repeats), then 4 twice (one repeat is the token again).
	// The small code: token 4 one bit (1), tokens 0 and 3 two bits (00, 01).
	{
		context c(5, 3);
		c.histogram = { 4, 4, 4, 2, 2 };
		ASSERT_EQ(huffman_error::NONE, c.code.fit_tree_to_histogram());
		ASSERT_EQ((std::vector<int>{ 2, 2, 2, 3, 3 }), c.lengths());

		bytes out(16);
		bitstream_writer writer(out.data(), std::uint32_t(out.size()));
		ASSERT_EQ(huffman_error::NONE, c.code.write_tree_huffman(writer));
		std::string const expected =
				"010"                    // token 0 has 2 bits
				"010"                    // the lengths start at token 3
				"010" "001"              // tokens 3 and 4
				"111"                    // end mark
				"01" "00" "000" "1" "1"; // 3, 0 count 0, 4, 4
		EXPECT_EQ(3u, writer.flush());
		EXPECT_EQ(expected, text_of(out, expected.size()));

		context d(5, 3);
		bitstream_reader reader(out.data(), 3);
		ASSERT_EQ(huffman_error::NONE, d.code.read_tree_huffman(reader));
		EXPECT_EQ(c.lengths(), d.lengths());
	}

	// 256 codes of 8 bits: token 9 and 255 repeats, token 0 with the count
	// bits 7 and then 246 in 8 bits; the small code is 0 for token 0 and 1
	// for token 9
	{
		context c(256, 16);
		std::fill(c.histogram.begin(), c.histogram.end(), 1);
		ASSERT_EQ(huffman_error::NONE, c.code.fit_tree_to_histogram());
		ASSERT_EQ(std::vector<int>(256, 8), c.lengths());

		bytes out(16);
		bitstream_writer writer(out.data(), std::uint32_t(out.size()));
		ASSERT_EQ(huffman_error::NONE, c.code.write_tree_huffman(writer));
		std::string const expected = "001" "111" "000" "001" "111" "1" "0" "111" "11110110";
		std::uint32_t const size = writer.flush();
		EXPECT_EQ(expected, text_of(out, expected.size()));

		context d(256, 16);
		bitstream_reader reader(out.data(), size);
		ASSERT_EQ(huffman_error::NONE, d.code.read_tree_huffman(reader));
		EXPECT_EQ(c.lengths(), d.lengths());
	}
}

TEST(Huffman, TablesThatDescribeNoCode)
{
	struct { char const *what; std::uint32_t numcodes; std::uint8_t maxbits; std::string bits; huffman_error expected; } const cases[] = {
		// 4 codes, 3-bit items: a run of 1 + 3 lengths of 2 after one code
		{ "run past the last code", 4, 3, "010" "001" "010" "001", huffman_error::INVALID_DATA },
		// three codes of length 1
		{ "over-full code", 4, 3, "001001" "001001" "001001" "000", huffman_error::INTERNAL_INCONSISTENCY },
		// a length above the maximum
		{ "length above the maximum", 4, 3, "111" "000" "000" "000", huffman_error::INTERNAL_INCONSISTENCY },
		// a length of 3 without a partner leaves half a code
		{ "odd count", 4, 3, "011" "000" "000" "010", huffman_error::INTERNAL_INCONSISTENCY },
		// lengths 1, 1, 0, 0 whose last item is past the two bytes given
		{ "source too short", 4, 3, "001001" "001001" "000" "0", huffman_error::INPUT_BUFFER_TOO_SMALL },
	};
	for (auto const &t : cases)
	{
		context c(t.numcodes, t.maxbits);
		bytes const data = bits_of(t.bits);
		bitstream_reader reader(data.data(), std::uint32_t(data.size()));
		EXPECT_EQ(t.expected, c.code.read_tree_rle(reader)) << t.what;
	}

	EXPECT_THROW(huffman_context(4, 25, nullptr, nullptr, nullptr), huffman_error);
}

TEST(Huffman, ByteCoderRoundTripsAndNeedsItsWholeSource)
{
	bytes text;
	for (int line = 0; text.size() < 4096; ++line)
		for (char ch : "line " + std::to_string(line * 37) + " of some text to code\n")
			text.push_back(std::uint8_t(ch));
	text.resize(4096);
	bytes binary(4096);
	std::uint32_t seed = 7;
	for (auto &b : binary)
		b = std::uint8_t((seed = seed * 1103515245 + 12345) >> 16);

	struct { char const *what; bytes data; } const cases[] = {
		{ "text", text },
		{ "binary", binary },
		{ "one value", bytes(4096, 0x5a) },
		{ "empty", bytes() },
	};
	for (auto const &t : cases)
	{
		byte_huffman_encoder encoder;
		bytes coded(8192);
		std::uint32_t complen = 0;
		ASSERT_EQ(huffman_error::NONE, encoder.encode(t.data.data(), std::uint32_t(t.data.size()), coded.data(), std::uint32_t(coded.size()), complen)) << t.what;

		byte_huffman_decoder decoder;
		bytes back(t.data.size());
		EXPECT_EQ(huffman_error::NONE, decoder.decode(coded.data(), complen, back.data(), std::uint32_t(back.size()))) << t.what;
		EXPECT_EQ(t.data, back) << t.what;

		// the whole destination is produced, then the overrun is reported
		if (!t.data.empty())
		{
			bytes shorter(back.size(), 0);
			EXPECT_EQ(huffman_error::INPUT_BUFFER_TOO_SMALL, decoder.decode(coded.data(), complen - 1, shorter.data(), std::uint32_t(shorter.size()))) << t.what;
		}
	}

	// a single value is one code of one bit, 0: 800 bytes of it are the
	// table and 100 bytes of zero bits
	byte_huffman_encoder encoder;
	bytes coded(8192);
	std::uint32_t complen = 0;
	bytes const same(800, 0x41);
	ASSERT_EQ(huffman_error::NONE, encoder.encode(same.data(), 800, coded.data(), 8192, complen));
	EXPECT_GT(complen, 100u);
	EXPECT_LE(complen, 110u);
	EXPECT_TRUE(std::all_of(coded.begin() + complen - 100, coded.begin() + complen, [] (std::uint8_t b) { return !b; }));

	// a destination too small is reported with the true size
	std::uint32_t needed = 0;
	EXPECT_EQ(huffman_error::OUTPUT_BUFFER_TOO_SMALL, encoder.encode(binary.data(), 4096, coded.data(), 100, needed));
	EXPECT_GT(needed, 100u);
}

// Codes of lengths 1, 2, ..., L-1, L, L (a histogram of powers of two), up to
// the longest a byte code may have, coded symbol by symbol so that the
// stream ends exactly at a byte.  The decoder, re-used for every code as for
// the hunks of one file, must give every symbol, no byte past the count, and
// report a stream one bit short or one symbol too many.
TEST(Huffman, ByteDecoderAtTheLongestCodesAndTheStreamEnd)
{
	byte_huffman_decoder decoder;
	for (int const longest : { 1, 2, 5, 8, 11, 12, 13, 15, 16, 6 })
	{
		context code(256, 16);
		for (int k = 0; k < longest; ++k)
			code.histogram[k] = std::uint32_t(1) << (longest - 1 - k);
		code.histogram[longest] = 1;
		ASSERT_EQ(huffman_error::NONE, code.code.fit_tree_to_histogram());
		ASSERT_EQ(longest, code.code.code_length(longest)) << longest;
		ASSERT_EQ(longest, code.code.code_length(longest - 1 + (longest == 1))) << longest;

		// every symbol about equally often, the longest codes in runs too
		bytes symbols;
		std::uint32_t seed = 99u + std::uint32_t(longest);
		for (int n = 0; n < 3000 + longest; ++n)
			symbols.push_back(std::uint8_t(((seed = seed * 1103515245 + 12345) >> 16) % std::uint32_t(longest + 1)));
		for (int n = 0; n < 40; ++n)
			symbols.push_back(std::uint8_t(longest - (n & 1)));

		// symbol 0 has a one-bit code: appending it moves the end bit by bit
		auto const coded = [&] (int extra)
		{
			bytes out(8192);
			bitstream_writer writer(out.data(), std::uint32_t(out.size()));
			EXPECT_EQ(huffman_error::NONE, code.code.write_tree_huffman(writer));
			for (std::uint8_t s : symbols)
				code.code.encode_one(writer, s);
			for (int n = 0; n < extra; ++n)
				code.code.encode_one(writer, 0);
			out.resize(writer.flush());
			return out;
		};
		int atbyte = 0;
		while (coded(atbyte + 1).size() == coded(atbyte).size())
			++atbyte;
		ASSERT_LT(atbyte, 8);
		bytes const exact = coded(atbyte);
		bytes const onemore = coded(atbyte + 1);
		ASSERT_EQ(exact.size() + 1, onemore.size());

		bytes expected = symbols;
		expected.insert(expected.end(), std::size_t(atbyte), 0);
		std::uint32_t const count = std::uint32_t(expected.size());

		// the exact stream; the bytes past the count stay as they were
		bytes out(count + 16, 0xee);
		EXPECT_EQ(huffman_error::NONE, decoder.decode(exact.data(), std::uint32_t(exact.size()), out.data(), count)) << longest;
		EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin())) << longest;
		EXPECT_TRUE(std::all_of(out.begin() + count, out.end(), [] (std::uint8_t b) { return b == 0xee; })) << longest;

		// one symbol more than the stream holds
		EXPECT_EQ(huffman_error::INPUT_BUFFER_TOO_SMALL, decoder.decode(exact.data(), std::uint32_t(exact.size()), out.data(), count + 1)) << longest;

		// a stream whose last code lacks its last bit, every other symbol
		// still decoded
		std::fill(out.begin(), out.end(), 0xee);
		EXPECT_EQ(huffman_error::INPUT_BUFFER_TOO_SMALL, decoder.decode(onemore.data(), std::uint32_t(exact.size()), out.data(), count + 1)) << longest;
		EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin())) << longest;
		EXPECT_EQ(0xee, out[count + 1]) << longest;
	}
}

} // anonymous namespace
