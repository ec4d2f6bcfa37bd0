// Fuzzing harness for the CHD container and the hard-disk view, run by
// hand.  Each input is opened as a CHD, compressed ones with their coded
// hunk maps and codecs included; when it opens, every hunk is loaded, a few
// byte ranges that straddle hunks are read through the hunk cache, every
// metadata entry is walked and loaded, and a view is built over it.
// The input is also taken as a raw hard-disk image.  Nothing may stop the
// host, hang, or allocate without bound: the harness runs with little
// address space to spare, and an open that ran out of memory counts as a
// failure.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined)
// it is a libFuzzer target; built without, it runs the files named on its
// command line, or with -n COUNT that many pseudo-random changes of each
// seed file named (the CHD fixtures of tests/data/chd, for example, with
// v5_compressed.chd and v4_zlib.chd for the codecs).

#include "chd.h"
#include "harddisk.h"

#include "osd/address_space_limit.h"
#include "utility/fuzz/fuzz_runner.h"
#include "utility/memory_stream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

void exercise(std::uint8_t const *data, std::size_t size)
{
	// no input this small needs more than a few megabytes: a map expanded
	// for what its header claims, before it was checked, needs far more
	static vorn_test::address_space_limit const limit(256 * 1024 * 1024);

	auto file = std::make_shared<bytes>(data, data + size);
	chd_file chd;
	std::error_condition const opened = chd.open_on_stream(std::make_unique<vorn_test::memory_stream>(file), false);
	if (opened == std::errc::not_enough_memory)
	{
		std::fprintf(stderr, "opening took memory without bound\n");
		std::abort();
	}
	if (!opened)
	{
		std::vector<std::uint8_t> hunk(chd.hunk_bytes());
		for (std::uint32_t n = 0; n < chd.hunk_count() && n < 4096; ++n)
			chd.load_hunk(n, hunk.data());
		std::uint64_t const hunkbytes = chd.hunk_bytes();
		for (std::uint32_t n = 1; n < chd.hunk_count() && n < 64; n += 7)
			chd.load_bytes(n * hunkbytes - 3, hunk.data(), 6);

		chd_metadata_entry entry;
		try
		{
			std::string text;
			std::uint32_t index = 0;
			for (bool resume = false; chd.scan_metadata(CHDMETATAG_WILDCARD, 0, entry, resume) && index < 4096; resume = true, ++index)
				chd.load_metadata(CHDMETATAG_WILDCARD, index, text);
		}
		catch (std::error_condition const &)
		{
		}

		if (auto view = hard_disk_info::open(chd))
		{
			std::vector<std::uint8_t> sector(view->sector_bytes());
			for (std::uint32_t lba = 0; lba < 64; ++lba)
				view->read(lba, sector.data());
		}
	}

	// the same bytes as a raw image
	vorn_test::memory_stream raw(file);
	if (auto view = hard_disk_info::open(raw, size > 8 ? data[0] : 0))
	{
		std::vector<std::uint8_t> sector(512);
		view->read(0, sector.data());
		view->read(view->cylinders() * view->heads() * view->sectors(), sector.data());
	}
}


} // anonymous namespace

VORN_FUZZ_ENTRY_POINTS(exercise)
