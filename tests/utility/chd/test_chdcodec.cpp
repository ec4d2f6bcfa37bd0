// CHD codecs: the codec list, the LZMA dictionary rule, the limits of the
// Deflate, LZMA and Huffman codecs in both directions, the allocation cache
// and the errors a codec throws.

#include "chd_test_helpers.h"
#include "chdcodec.h"

#include "chd.h"
#include "huffman.h"

#include "utility/memory_stream.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t ZLIB = chd_codec_tag('z', 'l', 'i', 'b');
constexpr std::uint32_t LZMA = chd_codec_tag('l', 'z', 'm', 'a');
constexpr std::uint32_t HUFF = chd_codec_tag('h', 'u', 'f', 'f');

using chd_test::chd_err;

using chd_test::thrown;

// an open CHD with 4096-byte hunks, for the factories
struct hunk_chd
{
	chd_file chd;
	explicit hunk_chd(std::uint32_t hunk = 4096)
	{
		auto data = std::make_shared<bytes>();
		EXPECT_FALSE(chd.create_on_stream(std::make_unique<vorn_test::memory_stream>(data), hunk * 4, hunk, hunk, chd_file::codec_tags{ }));
	}
};

bytes text_hunk(std::size_t size)
{
	bytes b;
	for (int line = 0; b.size() < size; ++line)
		for (char ch : "record " + std::to_string(line * 13) + ": some text to compress\n")
			b.push_back(std::uint8_t(ch));
	b.resize(size);
	return b;
}

bytes noise(std::size_t size, std::uint32_t seed)
{
	bytes b(size);
	for (auto &v : b)
		v = std::uint8_t((seed = seed * 1103515245 + 12345) >> 16);
	return b;
}


TEST(ChdCodecList, TagsAndFactories)
{
	hunk_chd m;
	for (std::uint32_t tag : { ZLIB, LZMA, HUFF })
	{
		EXPECT_TRUE(chd_codec_exists(tag)) << std::hex << tag;
		auto decompressor = chd_make_decompressor(tag, m.chd);
		ASSERT_TRUE(decompressor) << std::hex << tag;
		EXPECT_EQ(4096u, decompressor->hunk_bytes());
		EXPECT_FALSE(decompressor->lossy());
		EXPECT_TRUE(chd_make_compressor(tag, m.chd));
	}
	for (std::uint32_t tag : { 0u, chd_codec_tag('a', 'b', 'c', 'd'), chd_codec_tag('Z', 'L', 'I', 'B') })
	{
		EXPECT_FALSE(chd_codec_exists(tag)) << std::hex << tag;
		EXPECT_EQ(nullptr, chd_make_decompressor(tag, m.chd));
	}

	EXPECT_STREQ("Codec error", chd_error_message(8));
	EXPECT_STREQ("Decompression error", chd_error_message(11));
	EXPECT_STREQ("Compression error", chd_error_message(12));
}

TEST(ChdCodecList, OnlyTheAvDecompressorTakesParameters)
{
	hunk_chd m;
	for (std::uint32_t tag : { ZLIB, LZMA, HUFF })
	{
		EXPECT_EQ(std::error_condition(std::errc::invalid_argument), thrown([&] { chd_make_decompressor(tag, m.chd)->apply_parameter(1, nullptr); }));
		EXPECT_EQ(std::error_condition(std::errc::invalid_argument), thrown([&] { chd_make_compressor(tag, m.chd)->apply_parameter(0, nullptr); }));
	}
}

TEST(ChdCodecs, LzmaDictionaryFollowsTheHunkSize)
{
	struct { std::uint32_t hunk, dictionary; } const cases[] = {
		{ 1, 4096 }, { 4096, 4096 }, { 4097, 6144 }, { 19584, 24576 }, { 65536, 65536 },
		{ 65537, 98304 }, { 48 << 20, 48 << 20 }, { 64 << 20, 64 << 20 }, { 100 << 20, 64 << 20 },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.dictionary, chd_lzma_dictionary_size(c.hunk)) << c.hunk;
}

TEST(ChdCodecs, EveryCodecRoundTripsTextAndOneValue)
{
	for (std::uint32_t hunk : { 4096u, 19584u })
	{
		hunk_chd m(hunk);
		for (std::uint32_t tag : { ZLIB, LZMA, HUFF })
		{
			auto compressor = chd_make_compressor(tag, m.chd);
			auto decompressor = chd_make_decompressor(tag, m.chd);
			for (bytes const &data : { text_hunk(hunk), bytes(hunk, 0x41), bytes(hunk, 0) })
			{
				bytes packed(hunk);
				std::uint32_t const length = compressor->compress(data.data(), hunk, packed.data());
				EXPECT_LT(length, hunk / 2) << std::hex << tag;
				bytes back(hunk, 0xee);
				decompressor->decompress(packed.data(), length, back.data(), hunk);
				EXPECT_EQ(data, back) << std::hex << tag << " " << std::dec << hunk;
			}
		}
	}
}

TEST(ChdCodecs, DeflateNeedsToGetSmaller)
{
	hunk_chd m;
	auto compressor = chd_make_compressor(ZLIB, m.chd);

	// noise does not fit into its own length at all
	bytes const random = noise(4096, 1);
	bytes packed(4096);
	EXPECT_EQ(chd_err(chd_error::COMPRESSION_ERROR), thrown([&] { compressor->compress(random.data(), 4096, packed.data()); }));

	// a run of zeros ahead of noise, as long as makes raw Deflate (per zlib
	// itself) exactly as long as the input: refused all the same
	bool found = false;
	for (std::uint32_t seed = 1; seed < 10 && !found; ++seed)
	for (std::size_t zeros = 0; zeros < 128 && !found; ++zeros)
	{
		bytes data = noise(1024, seed);
		std::fill_n(data.begin(), zeros, 0);
		bytes out(2048);
		z_stream z{ };
		deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
		z.next_in = data.data();
		z.avail_in = 1024;
		z.next_out = out.data();
		z.avail_out = 2048;
		deflate(&z, Z_FINISH);
		uLong const size = z.total_out;
		deflateEnd(&z);
		if (size != 1024)
			continue;
		found = true;
		hunk_chd small(1024);
		auto c = chd_make_compressor(ZLIB, small.chd);
		EXPECT_EQ(chd_err(chd_error::COMPRESSION_ERROR), thrown([&] { c->compress(data.data(), 1024, out.data()); })) << zeros;
	}
	EXPECT_TRUE(found);

	// and the compressor goes on working after a refusal
	bytes const text = text_hunk(4096);
	EXPECT_LT(compressor->compress(text.data(), 4096, packed.data()), 4096u);
}

TEST(ChdCodecs, LzmaMayEqualItsInput)
{
	// lengths fall as more of the input is zeros; one of them lands exactly
	// on the input length, which LZMA keeps
	hunk_chd m(1024);
	auto compressor = chd_make_compressor(LZMA, m.chd);
	auto decompressor = chd_make_decompressor(LZMA, m.chd);
	bool equal = false;
	for (std::uint32_t seed = 1; seed < 40 && !equal; ++seed)
	{
		for (std::size_t zeros = 0; zeros < 128 && !equal; ++zeros)
		{
			bytes data = noise(1024, seed);
			std::fill_n(data.begin(), zeros, 0);
			bytes packed(1024);
			std::uint32_t length = 0;
			if (thrown([&] { length = compressor->compress(data.data(), 1024, packed.data()); }))
				continue;
			if (length != 1024)
				continue;
			equal = true;
			bytes back(1024);
			decompressor->decompress(packed.data(), length, back.data(), 1024);
			EXPECT_EQ(data, back);
		}
	}
	EXPECT_TRUE(equal);

	// noise does not fit
	bytes const random = noise(1024, 99);
	bytes packed(1024);
	EXPECT_EQ(chd_err(chd_error::COMPRESSION_ERROR), thrown([&] { compressor->compress(random.data(), 1024, packed.data()); }));
}

TEST(ChdCodecs, StreamsOfTheWrongLengthAreDecompressionErrors)
{
	hunk_chd m;
	bytes const text = text_hunk(4096);
	for (std::uint32_t tag : { ZLIB, LZMA, HUFF })
	{
		auto compressor = chd_make_compressor(tag, m.chd);
		auto decompressor = chd_make_decompressor(tag, m.chd);
		bytes packed(4096 + 64, 0);
		std::uint32_t const length = compressor->compress(text.data(), 4096, packed.data());
		bytes back(8192);

		// Huffman takes its bits as they come: a shorter destination is just
		// fewer symbols
		struct { char const *what; std::uint32_t complen, destlen; bool huff; } const cases[] = {
			{ "stream cut short", length - 1, 4096, true },
			{ "destination longer than the stream", length, 4097, true },
			{ "destination shorter than the stream", length, 4095, false },
		};
		for (auto const &c : cases)
			if ((tag != HUFF) || c.huff)
			{
				EXPECT_EQ(chd_err(chd_error::DECOMPRESSION_ERROR), thrown([&] { decompressor->decompress(packed.data(), c.complen, back.data(), c.destlen); })) << std::hex << tag << " " << c.what;
			}

		// LZMA is told the hunk size and must use every byte given; Deflate
		// ends at its final block whatever follows
		if (tag == LZMA)
		{
			EXPECT_EQ(chd_err(chd_error::DECOMPRESSION_ERROR), thrown([&] { decompressor->decompress(packed.data(), length + 1, back.data(), 4096); })) << std::hex << tag;
		}

		// noise as a stream
		bytes const junk = noise(200, tag);
		EXPECT_EQ(chd_err(chd_error::DECOMPRESSION_ERROR), thrown([&] { decompressor->decompress(junk.data(), 200, back.data(), 4096); })) << std::hex << tag;

		// and after all that, the good stream still decodes
		decompressor->decompress(packed.data(), length, back.data(), 4096);
		EXPECT_TRUE(std::equal(text.begin(), text.end(), back.begin())) << std::hex << tag;
	}
}

TEST(ChdCodecs, AllocationCacheHandsBackBlocksOfTheSameSize)
{
	codec_alloc_cache cache;
	void *const a = cache.alloc(1000);
	void *const b = cache.alloc(1024);
	ASSERT_TRUE(a && b);
	EXPECT_NE(a, b);
	EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(a) % alignof(std::max_align_t));
	cache.free(a);
	EXPECT_EQ(a, cache.alloc(700));      // the same rounded size, free again
	EXPECT_NE(a, cache.alloc(2000));     // another size gets its own block
	cache.free(nullptr);

	// more blocks in use than the cache has slots: the extra ones are freed
	// when released (the sanitizers see no leak), the others come back
	std::vector<void *> blocks;
	for (int i = 0; i < 80; ++i)
		blocks.push_back(cache.alloc(5000));
	for (void *p : blocks)
		cache.free(p);
	std::set<void *> const kept(blocks.begin(), blocks.end());
	EXPECT_TRUE(kept.count(cache.alloc(5000)));
}

} // anonymous namespace
