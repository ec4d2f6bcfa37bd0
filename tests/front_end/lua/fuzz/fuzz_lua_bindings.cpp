// Fuzzing harness of the Lua bindings: runs the placeholder system (with the
// debugger on, so that its objects are reachable too), or the NABU PC when
// the build made its boot ROM (an odd first byte picks it), with an
// autoboot script that calls every function of emu and every member of every
// object reachable from the manager with edge values (exercise.lua), the
// values chosen by the input's bytes.  A crash or a sanitizer report is a
// finding; Lua errors are expected and caught by the script.
//
// As a plain program:  fuzz_lua_bindings [runs] [seed]
//   runs the script with that many random choice strings (default 20).
// As a libFuzzer target (-DLUA_BINDINGS_LIBFUZZER=ON with clang): each input
// is a choice string.

#include "clifront.h"
#include "vornmgr.h"

#include "runtime/emuopts.h"

#include "front_end/quiet_host.h"
#include "osdepend.h"

#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "nabupc_build_files.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using fuzz_host = vorn_test::quiet_host;

// the choices as a Lua string literal of decimal escapes
std::string quoted(std::uint8_t const *data, std::size_t size)
{
	std::string text = "\"";
	for (std::size_t i = 0; i < size; ++i)
		text += "\\" + std::to_string(unsigned(data[i]));
	return text + "\"";
}

// the systems run, both with the debugger: the placeholder, and, where the
// build made its boot ROM, the NABU PC with its screen, palette, layout and
// keyboard ports, and a CPU with its spaces, taps and points (the script
// lets it run on from the debugger's stops)
std::vector<std::string> system_arguments(bool nabupc)
{
#if defined(VORN_NABUPC_BOOT_ROM) && defined(VORN_NABUPC_HELLO_NPZ)
	if (nabupc)
	{
		std::string const roms = std::filesystem::path(VORN_NABUPC_BOOT_ROM).parent_path().parent_path().string();
		return { "nabupc", "-debug", "-rompath", roms, "-hcca", "hcca_local", "-npz", VORN_NABUPC_HELLO_NPZ };
	}
#endif
	return { "-debug" };
}

int run_once(std::uint8_t const *data, std::size_t size)
{
	vorn_test::scratch_folder folder;
	folder.write("boot.lua", "");
	folder.write("s.lua",
			"choices = " + quoted(data, size) + "\n"
			"dofile('" VORN_LUA_EXERCISE "')\n"
			"local f = io.open('" + folder.file("done") + "', 'w') f:write(tostring(exercised)) f:close()\n");
	vorn_test::output_capture output;
	emu_options options;
	fuzz_host host;
	std::vector<std::string> args = { "vorn", "-noreadconfig", "-seconds_to_run", "1",
			"-cfg_directory", folder.file("cfg"), "-nvram_directory", folder.file("nvram"),
			"-snapshot_directory", folder.file("snap"),
			"-pluginspath", folder.path(), "-autoboot_script", folder.file("s.lua") };
	// the first choice picks the system
	std::vector<std::string> const system = system_arguments(size && (data[0] & 1));
	args.insert(args.begin() + 1, system.begin(), system.end());
	int const code = run_frontend(options, host, args);
	if (code != 0)
	{
		std::fprintf(stderr, "the run ended with code %d:\n%s\n", code, output.error().c_str());
		std::abort();
	}
	if (!folder.exists("done"))
	{
		std::fprintf(stderr, "the exercise did not finish\n");
		std::abort();
	}
	return 0;
}

} // anonymous namespace

#if defined(VORN_LIBFUZZER)

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	return run_once(data, (size > 4096) ? 4096 : size);
}

#else

int main(int argc, char **argv)
{
	unsigned const runs = (argc > 1) ? unsigned(std::strtoul(argv[1], nullptr, 10)) : 20;
	unsigned const seed = (argc > 2) ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 1;
	std::mt19937 random(seed);
	for (unsigned run = 0; run < runs; ++run)
	{
		std::vector<std::uint8_t> choices(random() % 256);
		for (std::uint8_t &c : choices)
			c = std::uint8_t(random());
		run_once(choices.data(), choices.size());
	}
	std::printf("%u runs without a finding\n", runs);
	return 0;
}

#endif
