// Reading an option file: the cost per line of a file at the reader's bound
// (4 MiB) made of short comment lines, the most lines such a file holds,
// and of long ones, read from a host file as the program reads vorn.ini.
// The time per line should stay the same for both: a line costs its bytes.

#include "options.h"

#include "corefile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

option_table_row const s_table[] =
{
	{ nullptr,          nullptr, core_options::kind_header,  "CORE OPTIONS" },
	{ "seconds_to_run", "0",     core_options::kind_integer, "seconds to run" },
	{ nullptr,          nullptr, core_options::kind_end,     nullptr }
};

// a file of comment lines of that length (the line end included) up to the
// bound, its first line an option
std::string write_ini(std::size_t line_length)
{
	std::string const path = (std::filesystem::temp_directory_path() / ("bench_ini_" + std::to_string(line_length) + ".ini")).string();
	std::size_t const bound = util::bounded_line_reader::TEXT_FILE_LIMIT;
	std::string body = "seconds_to_run 1\n";
	std::string const line = "#" + std::string(line_length - 2, 'x') + "\n";
	while (body.size() + line.size() <= bound)
		body += line;
	std::ofstream(path, std::ios::binary) << body;
	return path;
}

void BM_ReadIniAtTheBound(benchmark::State &state)
{
	std::size_t const line_length = std::size_t(state.range(0));
	std::string const path = write_ini(line_length);
	std::size_t lines = 0;
	for (auto _ : state)
	{
		util::core_file::ptr file;
		if (util::core_file::open_file(path, OPEN_FLAG_FOR_READ, file))
		{
			state.SkipWithError("the file does not open");
			break;
		}
		core_options options;
		options.add_entry_table(s_table);
		options.parse_ini_stream(*file, 100);
		benchmark::DoNotOptimize(options.value_integer("seconds_to_run"));
		lines += util::bounded_line_reader::TEXT_FILE_LIMIT / line_length;
	}
	state.counters["lines"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
	std::error_code ec;
	std::filesystem::remove(path, ec);
}
BENCHMARK(BM_ReadIniAtTheBound)->Arg(2)->Arg(4)->Arg(100)->Unit(benchmark::kMillisecond);

} // anonymous namespace
