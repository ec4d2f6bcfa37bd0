// Fuzzing harness for the 7-Zip reader, run by hand.  Each input is opened as
// a 7-Zip archive over a memory reader; when it opens, every entry is walked
// and the first few files are extracted (the later ones of a solid block
// from the block kept after the first).  Nothing may stop the host, hang, read or write out of
// bounds, or allocate more than the entries' lengths allow.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined)
// it is a libFuzzer target; built without, it runs the files named on its
// command line, or with -n COUNT that many pseudo-random changes of each
// seed file named (7z files from make_sevenzip_seeds.sh, for example).

#include "osd/quiet_output.h"
#include "un7z.h"

#include "ioprocsfill.h"
#include "osdcore.h"

#include "utility/fuzz/fuzz_runner.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <random>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

using vorn_test::quiet_output;

std::uint32_t crc_of(std::uint8_t const *data, std::size_t size)
{
	return std::uint32_t(crc32(crc32(0, nullptr, 0), data, uInt(size)));
}

void put_u32le(std::uint8_t *p, std::uint32_t v)
{
	for (int i = 0; i < 4; ++i)
		p[i] = std::uint8_t(v >> (8 * i));
}

// Most changed inputs would stop at the CRCs of the signature header and
// of the header it points to; these are mended, so that the changes reach
// the header parser and the decoders.  Inputs whose last byte is odd keep
// their CRCs as they are, for the checks themselves.
bytes with_header_crcs(std::uint8_t const *data, std::size_t size)
{
	bytes input(data, data + size);
	if ((size < 32) || (data[size - 1] & 1))
		return input;
	std::uint64_t offset = 0, length = 0;
	for (int i = 7; i >= 0; --i)
	{
		offset = (offset << 8) | data[12 + i];
		length = (length << 8) | data[20 + i];
	}
	if ((offset <= (size - 32)) && (length <= (size - 32 - offset)))
		put_u32le(&input[28], crc_of(&input[32 + offset], std::size_t(length)));
	put_u32le(&input[8], crc_of(&input[12], 20));
	return input;
}

void exercise(std::uint8_t const *data, std::size_t size)
{
	static quiet_output quiet;
	bytes const input = with_header_crcs(data, size);
	util::archive_file::ptr archive;
	if (util::open_7z_stream(util::make_memory_reader(input.data(), input.size()), archive))
		return;

	int entries = 0, extracted = 0;
	for (int r = archive->rewind_entries(); r >= 0 && entries < 4096; r = archive->next_entry(), ++entries)
	{
		archive->entry_modified_time();
		if (archive->entry_is_directory())
			continue;
		// entries longer than the archive could hold are skipped rather than
		// allocated, as the file access does; so are those of lengths that
		// the compressors could in principle reach but no test input needs
		std::uint64_t const length = archive->entry_length();
		if (!archive->entry_length_possible() || (length > (std::uint64_t(size) * 1032 + 4096)))
			continue;
		std::vector<std::uint8_t> buffer;
		try
		{
			buffer.resize(std::size_t(length));
		}
		catch (std::bad_alloc const &)
		{
			continue;
		}
		archive->extract_entry(buffer.data(), buffer.size());
		if (++extracted == 4)
		{
			archive->find_by_crc(archive->entry_crc());
			archive->find_by_name("a.bin", true);
			break;
		}
	}
}


} // anonymous namespace

VORN_FUZZ_ENTRY_POINTS(exercise)
