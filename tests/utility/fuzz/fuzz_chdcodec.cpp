// Fuzzing harness for the CHD codecs, run by hand.  Each input is taken as
// one compressed hunk by every decompressor of the codec list at hunk sizes
// of 512 and 4096 bytes and of 8 and 27 CD frames, by the A/V decoder into
// bitmap and sample targets of its own, and, from several starting points, as the
// stored code tables that the Huffman coder reads: the run-length form of
// the hunk map's 16-symbol code and both forms of a byte code.  Every
// failure must be a thrown CHD condition or a Huffman error; nothing may
// stop the host, hang, or touch memory outside the buffers.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined)
// it is a libFuzzer target; built without, it runs the files named on its
// command line, or with -n COUNT that many pseudo-random changes of each
// seed file named (the compressed hunks hunk_*.bin of tests/data/chd).

#include "avhuff.h"
#include "chd.h"
#include "chdcodec.h"
#include "huffman.h"

#include "utility/fuzz/fuzz_runner.h"

#include <cstdint>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

namespace {

constexpr std::uint32_t HUNK_SIZES[] = { 512u, 4096u, 8 * 2448u, 27 * 2448u };

void decompress_everywhere(std::uint8_t const *data, std::size_t size)
{
	// the codecs are built once and reused, as a CHD file reuses them
	static chd_file owner;
	static std::vector<std::unique_ptr<chd_decompressor>> decompressors[std::size(HUNK_SIZES)];
	static bool const built = []
	{
		for (std::size_t h = 0; h < std::size(HUNK_SIZES); ++h)
			for (chd_codec_entry const &entry : chd_codec_list())
			{
				try
				{
					decompressors[h].push_back(entry.make_decompressor(owner, HUNK_SIZES[h], entry.lossy));
				}
				catch (std::error_condition const &)
				{
					// a CD codec at a size that is not whole frames
				}
			}
		return true;
	}();
	(void)built;

	std::uint32_t const complen = std::uint32_t(std::min<std::size_t>(size, 0xffffffffU));
	for (std::size_t h = 0; h < std::size(HUNK_SIZES); ++h)
	{
		std::vector<std::uint8_t> dest(HUNK_SIZES[h]);
		for (auto &decompressor : decompressors[h])
		{
			try
			{
				decompressor->decompress(data, complen, dest.data(), HUNK_SIZES[h]);
			}
			catch (std::error_condition const &)
			{
			}
		}
	}
}

void decode_into_targets(std::uint8_t const *data, std::size_t size)
{
	static bitmap_yuy16 video(720, 480);
	static std::vector<std::int16_t> samples[AVHUFF_MAX_CHANNELS];
	static std::uint8_t metadata[256];
	avhuff_decode_config config;
	config.video = &video;
	config.maxsamples = 4096;
	for (int ch = 0; ch < AVHUFF_MAX_CHANNELS; ++ch)
	{
		samples[ch].resize(4096);
		config.audio[ch] = samples[ch].data();
	}
	config.maxmetalength = sizeof(metadata);
	config.metadata = metadata;

	static avhuff_decoder decoder;
	decoder.configure(config);
	try
	{
		decoder.decode_data(data, std::uint32_t(std::min<std::size_t>(size, 0xffffffffU)), nullptr);
	}
	catch (std::error_condition const &)
	{
	}
}

void read_tables(std::uint8_t const *data, std::size_t size)
{
	std::uint32_t const length = std::uint32_t(std::min<std::size_t>(size, 0xffffffffU));
	for (std::uint32_t skip : { 0u, 1u, 3u })
	{
		if (skip > length)
			break;

		huffman_lookup_value maplookup[1 << 8];
		huffman_node mapnodes[16];
		huffman_context mapcode(16, 8, maplookup, nullptr, mapnodes);
		bitstream_reader mapbits(data + skip, length - skip);
		if (mapcode.read_tree_rle(mapbits) == huffman_error::NONE)
			for (int i = 0; i < 64; ++i)
				mapcode.decode_one(mapbits);

		static std::vector<huffman_lookup_value> lookup(1 << 16);
		huffman_node nodes[256];
		huffman_context bytecode(256, 16, lookup.data(), nullptr, nodes);
		bitstream_reader rle(data + skip, length - skip);
		if (bytecode.read_tree_rle(rle) == huffman_error::NONE)
			for (int i = 0; i < 64; ++i)
				bytecode.decode_one(rle);
		bitstream_reader coded(data + skip, length - skip);
		if (bytecode.read_tree_huffman(coded) == huffman_error::NONE)
			for (int i = 0; i < 64; ++i)
				bytecode.decode_one(coded);
	}
}

void exercise(std::uint8_t const *data, std::size_t size)
{
	decompress_everywhere(data, size);
	decode_into_targets(data, size);
	read_tables(data, size);
}

} // anonymous namespace

VORN_FUZZ_ENTRY_POINTS(exercise)
