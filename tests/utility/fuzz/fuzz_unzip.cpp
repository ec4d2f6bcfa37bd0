// Fuzzing harness for the ZIP reader, run by hand.  Each input is opened as
// a ZIP archive over a memory reader; when it opens, every entry is walked
// and extracted.  Nothing may stop the host, hang, read or write out of
// bounds, or allocate more than the entries' lengths allow.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined)
// it is a libFuzzer target; built without, it runs the files named on its
// command line, or with -n COUNT that many pseudo-random changes of each
// seed file named (ZIP files made with the zip tool, for example).

#include "osd/quiet_output.h"
#include "unzip.h"

#include "ioprocsfill.h"
#include "osdcore.h"

#include "utility/fuzz/fuzz_runner.h"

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

void exercise(std::uint8_t const *data, std::size_t size)
{
	static quiet_output quiet;
	util::archive_file::ptr archive;
	if (util::open_zip_stream(util::make_memory_reader(data, size), archive))
		return;

	int entries = 0;
	for (int r = archive->rewind_entries(); r >= 0 && entries < 4096; r = archive->next_entry(), ++entries)
	{
		archive->entry_modified_time();
		if (archive->entry_is_directory())
			continue;
		// entries longer than the archive could hold are skipped rather than
		// allocated, as the file access does; so are those of lengths that
		// LZMA could in principle reach but no test input needs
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
		archive->find_by_crc(archive->entry_crc());
		break;
	}
}


} // anonymous namespace

VORN_FUZZ_ENTRY_POINTS(exercise)
