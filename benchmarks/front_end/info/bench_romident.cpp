// The media identifier over a folder of 16 files of 4 MiB: every file is
// hashed with CRC-32 and SHA-1 once, then matched against every system and
// device type.  The figure is bytes hashed per second.

#include "info/romident.h"

#include "runtime/emuopts.h"

#include "osdcore.h"

#include "osd/scratch_folder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class quiet_output : public osd_output
{
public:
	quiet_output() { osd_output::push_handler(this); }
	~quiet_output() override { osd_output::pop_handler(this); }
	void write_channel_text(osd_output_channel channel, std::string_view text) override { }
};

constexpr std::size_t FILE_COUNT = 16;
constexpr std::size_t FILE_SIZE = 4 << 20;

vorn_test::scratch_folder &files()
{
	static vorn_test::scratch_folder folder;
	static bool const made = []
	{
		std::string data(FILE_SIZE, '\0');
		std::uint32_t seed = 7;
		for (std::size_t n = 0; n < FILE_COUNT; ++n)
		{
			for (char &ch : data)
			{
				seed = seed * 1103515245 + 12345;
				ch = char(seed >> 16);
			}
			folder.write("file" + std::to_string(n) + ".bin", data);
		}
		return true;
	}();
	benchmark::DoNotOptimize(made);
	return folder;
}

void bm_romident_16_files_of_4mib(benchmark::State &state)
{
	std::string const path = files().path();
	quiet_output quiet;
	emu_options options;
	for (auto _ : state)
	{
		romident_engine engine(options);
		engine.identify_path(path);
		benchmark::DoNotOptimize(engine.total_count());
	}
	state.SetBytesProcessed(state.iterations() * FILE_COUNT * FILE_SIZE);
}
BENCHMARK(bm_romident_16_files_of_4mib)->Unit(benchmark::kMillisecond);

} // anonymous namespace
