// The media auditor on the NABU PC's ROM set in a ZIP archive: with the
// validation "R" the CRCs come from the archive's directory, so a set of
// five 64 MiB entries should audit about as fast as one of 4 KiB entries.

#include "info/audit.h"

#include "runtime/driver.h"
#include "runtime/drivenum.h"
#include "runtime/emuopts.h"

#include "osdcore.h"
#include "unzip.h"

#include "utility/archive/archive_bench_folder.h"

#include <benchmark/benchmark.h>

#include <string>

extern game_driver const driver_nabupc;

namespace {

using archive_bench::folder;
using archive_bench::run;

char const *const nabupc_roms[] = {
	"nabupc-u53-90020060-reva-2732.bin",
	"nabupc-u53-ver14-2732.bin",
	"nabupc-u53-ver17-2732.bin",
	"nabupc-u53-90020060-revb-2764.bin",
	"nabupc-u53-90037150-ver29-2764.bin",
};

// the set of the given entry size in its own ROM folder: zeros, which
// deflate to almost nothing, so the archive stays small on disk
std::string make_set(char const *size)
{
	std::string const name = std::string("roms_") + size;
	std::string command = "mkdir -p " + name + "/files && cd " + name + "/files";
	for (char const *rom : nabupc_roms)
		command += std::string(" && truncate -s ") + size + " " + rom;
	command += " && zip -q -9 ../nabupc.zip * && cd .. && rm -r files";
	run(command);
	return folder().file(name);
}

// the benchmark programs carry the systems without their list: the NABU PC
// is walked from a table of its own
game_driver const *const audited_system_records[] = { &driver____empty, &driver_nabupc };
system_table const audited_systems(audited_system_records);

class quiet_output : public osd_output
{
public:
	quiet_output() { osd_output::push_handler(this); }
	~quiet_output() override { osd_output::pop_handler(this); }
	void write_channel_text(osd_output_channel channel, std::string_view text) override { }
};

void audit(benchmark::State &state, std::string const &rompath)
{
	quiet_output quiet;
	emu_options options;
	options.assign_value("rompath", rompath, OPTION_PRIORITY_CMDLINE);
	system_enumerator systems(options, audited_systems, "nabupc");
	if (!systems.advance())
	{
		state.SkipWithError("the NABU PC is not built in");
		return;
	}
	media_audit_engine auditor(systems, options);
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(auditor.check_system_media("R"));
		util::clear_zip_cache();
	}
}

void bm_check_system_media_4kib_entries(benchmark::State &state)
{
	static std::string const rompath = make_set("4K");
	audit(state, rompath);
}
BENCHMARK(bm_check_system_media_4kib_entries)->Unit(benchmark::kMicrosecond);

void bm_check_system_media_64mib_entries(benchmark::State &state)
{
	static std::string const rompath = make_set("64M");
	audit(state, rompath);
}
BENCHMARK(bm_check_system_media_64mib_entries)->Unit(benchmark::kMicrosecond);

} // anonymous namespace
