// CD frames: the ECMA-130 P and Q parity against sectors made by the Python
// reference in make_fixtures.py, the CD Deflate and CD LZMA codecs' layout
// and round trips, and a CHD of CD frames written by the fixture writer.

#include "chd_test_helpers.h"
#include "cdcodec.h"

#include "chd.h"

#include "utility/memory_stream.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t CDZL = chd_codec_tag('c', 'd', 'z', 'l');
constexpr std::uint32_t CDLZ = chd_codec_tag('c', 'd', 'l', 'z');

using chd_test::chd_err;

bytes read_file(std::string const &name)
{
	std::ifstream in(std::string(VORN_TEST_DATA_DIR) + "/chd/" + name, std::ios::binary);
	return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using chd_test::thrown;

// a mode 1 sector whose P and Q the Python reference computed
bytes const &reference_sector()
{
	static bytes const sector = read_file("sector_mode1.bin");
	return sector;
}

// frames of the reference sector with their own user data and parity,
// except frame 3 (a P byte wrong) and frame 5 (audio, no sync)
std::vector<std::uint8_t> frames(std::uint32_t count)
{
	bytes out;
	for (std::uint32_t i = 0; i < count; ++i)
	{
		bytes sector = reference_sector();
		if (i % 8 == 5)
		{
			for (std::size_t b = 0; b < sector.size(); ++b)
				sector[b] = std::uint8_t(b * 3 + i);
		}
		else
		{
			sector[14] = std::uint8_t(i);
			sector[100] = std::uint8_t(i * 7);
			cd_ecc_generate(sector.data());
			if (i % 8 == 3)
				sector[2076] ^= 1;
		}
		out.insert(out.end(), sector.begin(), sector.end());
		for (int b = 0; b < 96; ++b)
			out.push_back(std::uint8_t((i + b) & 0x3f));
	}
	return out;
}


TEST(CdEcc, ReferenceSectorVerifiesAndRegenerates)
{
	bytes const &original = reference_sector();
	ASSERT_EQ(2352u, original.size());
	EXPECT_TRUE(cd_ecc_verify(original.data()));

	bytes sector = original;
	cd_ecc_clear(sector.data());
	EXPECT_TRUE(std::all_of(sector.begin() + 2076, sector.end(), [] (std::uint8_t b) { return !b; }));
	EXPECT_TRUE(std::equal(sector.begin(), sector.begin() + 2076, original.begin()));
	EXPECT_FALSE(cd_ecc_verify(sector.data()));
	cd_ecc_generate(sector.data());
	EXPECT_EQ(original, sector);

	// any covered byte changed, a P byte or a Q byte changed: refused
	for (std::size_t at : { 12u, 500u, 2075u, 2100u, 2300u, 2351u })
	{
		bytes changed = original;
		changed[at] ^= 0x40;
		EXPECT_FALSE(cd_ecc_verify(changed.data())) << at;
	}
}

TEST(CdEcc, ModeTwoLeavesTheHeaderOut)
{
	bytes sector = reference_sector();
	sector[15] = 2;
	cd_ecc_generate(sector.data());
	EXPECT_TRUE(cd_ecc_verify(sector.data()));
	for (int at = 12; at < 15; ++at)
		sector[at] ^= 0xa5;
	EXPECT_TRUE(cd_ecc_verify(sector.data()));

	// in mode 1 the same change counts
	bytes mode1 = reference_sector();
	mode1[12] ^= 0xa5;
	EXPECT_FALSE(cd_ecc_verify(mode1.data()));
}

TEST(CdCodecs, FramesRoundTripWithSyncAndEccDroppedWhereIntact)
{
	for (std::uint32_t tag : { CDZL, CDLZ })
	{
		for (std::uint32_t count : { 8u, 27u })
		{
			std::uint32_t const hunk = count * 2448;
			chd_file owner;
			chd_codec_entry const *row = nullptr;
			for (chd_codec_entry const &entry : chd_codec_list())
				if (entry.tag == tag)
					row = &entry;
			ASSERT_TRUE(row);
			auto compressor = row->make_compressor(owner, hunk, false);
			auto decompressor = row->make_decompressor(owner, hunk, false);

			bytes const source = frames(count);
			bytes packed(hunk);
			std::uint32_t const length = compressor->compress(source.data(), hunk, packed.data());

			// 8 frames: one flag byte and a 2-byte length; 27: four and three
			std::uint32_t const flagbytes = (count + 7) / 8;
			std::uint32_t const lengthbytes = (count == 8) ? 2 : 3;
			EXPECT_EQ(count == 8 ? 1u : 4u, flagbytes);
			for (std::uint32_t i = 0; i < count; ++i)
				EXPECT_EQ((i % 8 != 3) && (i % 8 != 5), bool(packed[i / 8] & (1 << (i % 8)))) << count << " frame " << i;
			std::uint32_t baselength = 0;
			for (std::uint32_t b = 0; b < lengthbytes; ++b)
				baselength = (baselength << 8) | packed[flagbytes + b];

			// the subcode stream is raw Deflate right after the sector stream
			std::uint32_t const subat = flagbytes + lengthbytes + baselength;
			ASSERT_LT(subat, length);
			bytes subcodes(count * 96);
			uLongf sublength = uLongf(subcodes.size());
			z_stream z{ };
			inflateInit2(&z, -15);
			z.next_in = packed.data() + subat;
			z.avail_in = length - subat;
			z.next_out = subcodes.data();
			z.avail_out = uInt(subcodes.size());
			EXPECT_EQ(Z_STREAM_END, inflate(&z, Z_FINISH)) << count;
			EXPECT_EQ(sublength, z.total_out);
			inflateEnd(&z);
			EXPECT_EQ(source[2352], subcodes[0]);
			EXPECT_EQ(source[(count - 1) * 2448 + 2352 + 95], subcodes[count * 96 - 1]);

			bytes back(hunk, 0xee);
			decompressor->decompress(packed.data(), length, back.data(), hunk);
			EXPECT_EQ(source, back) << std::hex << tag << std::dec << " " << count;

			// a length field past the data is refused
			bytes bad = packed;
			bad[flagbytes] = 0xff;
			EXPECT_EQ(chd_err(chd_error::DECOMPRESSION_ERROR), thrown([&] { decompressor->decompress(bad.data(), length, back.data(), hunk); }));
			EXPECT_EQ(chd_err(chd_error::DECOMPRESSION_ERROR), thrown([&] { decompressor->decompress(packed.data(), 2, back.data(), hunk); }));
		}
	}
}

TEST(CdCodecs, HunksThatAreNotWholeFramesAreRefused)
{
	chd_file owner;
	for (chd_codec_entry const &entry : chd_codec_list())
	{
		if ((entry.tag != CDZL) && (entry.tag != CDLZ))
			continue;
		EXPECT_EQ(chd_err(chd_error::CODEC_ERROR), thrown([&] { entry.make_decompressor(owner, 4096, false); }));
		EXPECT_EQ(chd_err(chd_error::CODEC_ERROR), thrown([&] { entry.make_compressor(owner, 2448 * 8 + 1, false); }));
	}

	// as a file: the open fails with the codec's error
	auto data = std::make_shared<bytes>(read_file("cd.chd"));
	(*data)[56 + 3] = 0;     // hunk size 0x4c80 (19584) -> 0x4c00
	chd_file chd;
	EXPECT_EQ(chd_err(chd_error::CODEC_ERROR), chd.open_on_stream(std::make_unique<vorn_test::memory_stream>(data), false));
}

TEST(CdCodecs, FixtureFramesReadBackWithSyncAndEccRegenerated)
{
	chd_file chd;
	ASSERT_FALSE(chd.open_on_stream(std::make_unique<vorn_test::memory_stream>(std::make_shared<bytes>(read_file("cd.chd"))), false));
	EXPECT_EQ(CDZL, chd.compression(0));
	EXPECT_EQ(CDLZ, chd.compression(1));
	ASSERT_EQ(2448u, chd.unit_bytes());
	ASSERT_EQ(24u, chd.unit_count());

	// the raw SHA-1 the writer stored is that of every frame as written
	sha1_creator sha;
	bytes frame(2448);
	for (std::uint32_t n = 0; n < 24; ++n)
	{
		ASSERT_FALSE(chd.load_units(n, frame.data(), 1)) << n;
		sha.append(frame.data(), 2448);
		if (n % 8 == 5)
			continue;
		EXPECT_EQ(n % 8 != 3, cd_ecc_verify(frame.data())) << n;
		EXPECT_EQ(0xff, frame[1]) << n;
	}
	EXPECT_EQ(chd.header_raw_sha1(), sha.finish());
}

} // anonymous namespace
