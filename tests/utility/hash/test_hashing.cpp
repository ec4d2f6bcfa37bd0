#include "hashing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string to_hex(const std::uint8_t (&digest)[16])
{
	std::string result;
	char buffer[3];
	for (std::uint8_t b : digest)
	{
		std::snprintf(buffer, sizeof(buffer), "%02x", b);
		result += buffer;
	}
	return result;
}

std::string md5_of(std::string const &text)
{
	md5_state state;
	md5_begin(state);
	md5_append(state, text.data(), std::uint32_t(text.size()));
	std::uint8_t digest[16];
	md5_finish(digest, state);
	return to_hex(digest);
}

struct md5_vector { const char *text; const char *digest; };

// the test suite of RFC 1321, plus a 56-byte input whose padding needs a
// block of its own
md5_vector const md5_vectors[] = {
	{ "", "d41d8cd98f00b204e9800998ecf8427e" },
	{ "a", "0cc175b9c0f1b6a831c399e269772661" },
	{ "abc", "900150983cd24fb0d6963f7d28e17f72" },
	{ "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
	{ "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
	{ "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f" },
	{ "12345678901234567890123456789012345678901234567890123456789012345678901234567890", "57edf4a22be3c955ac49da2e2107b67a" },
	{ "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a" },
};

TEST(hashing, md5_vectors)
{
	for (auto const &v : md5_vectors)
		EXPECT_EQ(md5_of(v.text), v.digest) << '"' << v.text << '"';
}

TEST(hashing, md5_pieces_match_whole)
{
	// every split point of every vector, so that partial blocks are joined
	// across appends at every offset
	for (auto const &v : md5_vectors)
	{
		std::string const text(v.text);
		for (std::size_t split = 0; split <= text.size(); ++split)
		{
			md5_state state;
			md5_begin(state);
			md5_append(state, text.data(), std::uint32_t(split));
			md5_append(state, text.data() + split, std::uint32_t(text.size() - split));
			std::uint8_t digest[16];
			md5_finish(digest, state);
			EXPECT_EQ(to_hex(digest), v.digest) << '"' << v.text << "\" split at " << split;
		}
	}

	// one million 'a' bytes in uneven pieces
	std::string const million(1000000, 'a');
	md5_state state;
	md5_begin(state);
	std::size_t pos = 0;
	for (std::uint32_t piece = 1; pos < million.size(); piece = piece * 3 % 1021 + 1)
	{
		std::uint32_t const take = std::uint32_t(std::min<std::size_t>(piece, million.size() - pos));
		md5_append(state, million.data() + pos, take);
		pos += take;
	}
	std::uint8_t digest[16];
	md5_finish(digest, state);
	EXPECT_EQ(to_hex(digest), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(hashing, md5_state_handling)
{
	md5_state state;
	md5_begin(state);
	EXPECT_EQ(state.a, 0x67452301u);
	EXPECT_EQ(state.b, 0xefcdab89u);
	EXPECT_EQ(state.c, 0x98badcfeu);
	EXPECT_EQ(state.d, 0x10325476u);
	EXPECT_EQ(state.count_low, 0u);
	EXPECT_EQ(state.count_high, 0u);

	// finishing clears the whole state
	md5_append(state, "abc", 3);
	std::uint8_t digest[16];
	md5_finish(digest, state);
	md5_state zero;
	std::memset(&zero, 0, sizeof(zero));
	EXPECT_EQ(std::memcmp(&state, &zero, sizeof(state)), 0);

	// begun again it gives the same digest
	md5_begin(state);
	md5_append(state, "abc", 3);
	md5_finish(digest, state);
	EXPECT_EQ(to_hex(digest), "900150983cd24fb0d6963f7d28e17f72");

	// an empty append changes nothing
	md5_begin(state);
	md5_append(state, nullptr, 0);
	md5_append(state, "abc", 0);
	md5_append(state, "abc", 3);
	md5_finish(digest, state);
	EXPECT_EQ(to_hex(digest), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(hashing, md5_byte_count_carries)
{
	md5_state state;
	md5_begin(state);
	state.count_low = 0xffffffc0; // a whole number of blocks, buffer empty
	std::uint8_t const block[64] = { };
	md5_append(state, block, 64);
	EXPECT_EQ(state.count_low, 0u);
	EXPECT_EQ(state.count_high, 1u);
	md5_append(state, block, 10);
	EXPECT_EQ(state.count_low, 10u);
	EXPECT_EQ(state.count_high, 1u);
}

TEST(hashing, crc32)
{
	struct { const char *text; std::uint32_t crc; } const cases[] = {
		{ "", 0x00000000 },
		{ "123456789", 0xcbf43926 },
		{ "a", 0xe8b7be43 },
		{ "The quick brown fox jumps over the lazy dog", 0x414fa339 },
	};
	for (auto const &c : cases)
	{
		std::size_t const length = std::strlen(c.text);
		EXPECT_EQ(crc32_update(0, c.text, std::uint32_t(length)), c.crc) << c.text;

		// continued in two pieces
		for (std::size_t split = 0; split <= length; ++split)
		{
			std::uint32_t const first = crc32_update(0, c.text, std::uint32_t(split));
			EXPECT_EQ(crc32_update(first, c.text + split, std::uint32_t(length - split)), c.crc) << c.text << " split " << split;
		}
	}

	// an empty update keeps the running value, even without a buffer
	EXPECT_EQ(crc32_update(0xcbf43926, nullptr, 0), 0xcbf43926u);
	EXPECT_EQ(crc32_update(0x12345678, "x", 0), 0x12345678u);
}

} // anonymous namespace


// Checksum creators against the published check values of each algorithm.
TEST(ChecksumCreators, PublishedCheckValues)
{
	std::string const check = "123456789";
	EXPECT_EQ(0x29b1, crc16_creator::simple(check.data(), 9));
	// longer inputs go sixteen bytes at a time, with a tail byte by byte
	// (values of the same CRC from Python's binascii.crc_hqx)
	std::string const fox = "The quick brown fox jumps over the lazy dog";
	EXPECT_EQ(0x8fdd, crc16_creator::simple(fox.data(), 43));
	std::string counting;
	for (int i = 0; i < 1024; ++i)
		counting.push_back(char(i));
	EXPECT_EQ(0x758f, crc16_creator::simple(counting.data(), 1024));
	EXPECT_EQ(0xcbf43926u, crc32_creator::simple(check.data(), 9).value);

	struct { std::string text; char const *digest; } const sha_cases[] = {
		{ "", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
		{ "abc", "a9993e364706816aba3e25717850c26c9cd0d89d" },
		{ "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1" },
		{ std::string(1'000'000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f" },
	};
	for (auto const &c : sha_cases)
		EXPECT_EQ(c.digest, sha1_creator::simple(c.text.data(), std::uint32_t(c.text.size())).to_text()) << c.text.size();
}

TEST(ChecksumCreators, PiecewiseAppendEqualsOneAppend)
{
	// 'ab' then 'c', and a split across the 64-byte SHA-1 block
	std::string const text(130, 'x');
	for (std::size_t split : { std::size_t(2), std::size_t(63), std::size_t(64), std::size_t(65) })
	{
		sha1_creator sha;
		sha.append(text.data(), std::uint32_t(split));
		sha.append(text.data() + split, std::uint32_t(text.size() - split));
		EXPECT_EQ(sha1_creator::simple(text.data(), 130), sha.finish()) << split;

		crc32_creator crc;
		crc.append(text.data(), std::uint32_t(split));
		crc.append(text.data() + split, std::uint32_t(text.size() - split));
		EXPECT_EQ(crc32_creator::simple(text.data(), 130), crc.finish());

		crc16_creator crc16;
		crc16.append(text.data(), std::uint32_t(split));
		crc16.append(text.data() + split, std::uint32_t(text.size() - split));
		EXPECT_EQ(crc16_creator::simple(text.data(), 130), crc16.finish());
	}
	sha1_creator abc;
	abc.append("ab", 2);
	abc.append("c", 1);
	EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", abc.finish().to_text());
}

TEST(ChecksumCreators, Crc16FormsAgree)
{
	// lengths either side of each block size the folding uses (16, 64 and
	// the point where the creator starts to fold), at every alignment and
	// from several starting registers; values from Python's binascii.crc_hqx
	std::vector<std::uint8_t> data(4133 + 16);
	for (std::size_t i = 0; i < data.size(); ++i)
		data[i] = std::uint8_t(i * 7 + 3);
	EXPECT_EQ(0x702a, crc16_creator::simple(data.data(), 4133));
	crc16_creator started(0x1d0f);
	started.append(data.data() + 5, 200);
	EXPECT_EQ(0xadea, started.finish());
	std::uint16_t folded = 0;
	if (crc16_detail::folded(folded, data.data(), 64))
	{
		EXPECT_EQ(0x56be, folded);
	}

	std::uint32_t seed = 7;
	for (std::uint8_t &byte : data)
		byte = std::uint8_t((seed = seed * 1664525 + 1013904223) >> 24);
	std::vector<std::uint32_t> lengths;
	for (std::uint32_t length = 0; length <= 300; ++length)
		lengths.push_back(length);
	for (std::uint32_t length : { 511u, 512u, 513u, 1023u, 4095u, 4096u, 4097u, 4133u })
		lengths.push_back(length);
	for (std::uint16_t start : { std::uint16_t(0xffff), std::uint16_t(0), std::uint16_t(0x8408) })
		for (std::size_t align = 0; align < 16; ++align)
			for (std::uint32_t length : lengths)
			{
				std::uint8_t const *const bytes = data.data() + align;
				std::uint16_t const expected = crc16_detail::table_form(start, bytes, length);
				crc16_creator crc(start);
				crc.append(bytes, length);
				ASSERT_EQ(expected, crc.finish()) << start << ' ' << align << ' ' << length;
				std::uint16_t fast = start;
				if (crc16_detail::folded(fast, bytes, length))
				{
					ASSERT_EQ(expected, fast) << start << ' ' << align << ' ' << length;
				}
			}

	// the table form alone still gives the published check value
	EXPECT_EQ(0x29b1, crc16_detail::table_form(0xffff, reinterpret_cast<const std::uint8_t *>("123456789"), 9));
}

TEST(ChecksumCreators, TextForms)
{
	EXPECT_EQ("0000001f", crc32_value{ 0x1f }.to_text());

	crc32_value crc;
	EXPECT_TRUE(crc.from_text("CBF43926"));
	EXPECT_EQ(0xcbf43926u, crc.value);
	EXPECT_TRUE(crc.from_text("0000001fzz"));   // only the first 8 count
	EXPECT_EQ(0x1fu, crc.value);
	EXPECT_FALSE(crc.from_text("1234567"));
	EXPECT_EQ(0u, crc.value);
	EXPECT_FALSE(crc.from_text("1234567g"));
	EXPECT_EQ(0x1234567u, crc.value);           // the digits shifted in so far

	sha1_digest sha;
	EXPECT_TRUE(sha.from_text("A9993E364706816ABA3E25717850C26C9CD0D89D"));
	EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", sha.to_text());
	EXPECT_FALSE(sha.from_text("a9993e"));
	EXPECT_EQ(sha1_digest{ }, sha);
	EXPECT_FALSE(sha.from_text("a9993e364706816aba3e25717850c26c9cd0d8zz"));
	EXPECT_EQ(0xa9, sha.bytes[0]);
	EXPECT_EQ(0x00, sha.bytes[19]);
}

TEST(ChecksumCreators, Sha1CompressionFormsAgree)
{
	// "abc" padded by hand into one block: 0x80, zeros, bit count 24
	std::array<std::uint8_t, 64> block{ };
	block[0] = 'a';
	block[1] = 'b';
	block[2] = 'c';
	block[3] = 0x80;
	block[63] = 24;
	std::array<std::uint32_t, 5> const initial{ 0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0 };
	std::array<std::uint32_t, 5> const abc{ 0xa9993e36, 0x4706816a, 0xba3e2571, 0x7850c26c, 0x9cd0d89d };

	std::array<std::uint32_t, 5> h = initial;
	sha1_detail::blocks_portable(h.data(), block.data(), 1);
	EXPECT_EQ(abc, h);

	// many blocks of varied bytes: the processor's form, where it exists,
	// chains exactly like the portable one
	std::vector<std::uint8_t> data(64 * 37);
	std::uint32_t seed = 1;
	for (std::uint8_t &byte : data)
		byte = std::uint8_t((seed = seed * 1664525 + 1013904223) >> 24);
	std::array<std::uint32_t, 5> portable = initial, accelerated = initial;
	sha1_detail::blocks_portable(portable.data(), data.data(), 37);
	if (sha1_detail::blocks_accelerated(accelerated.data(), data.data(), 37))
	{
		EXPECT_EQ(portable, accelerated);
	}
	h = initial;
	if (sha1_detail::blocks_accelerated(h.data(), block.data(), 1))
	{
		EXPECT_EQ(abc, h);
	}
}
