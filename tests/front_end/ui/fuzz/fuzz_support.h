// What the UI fuzzing harnesses share: the invariant check that aborts with
// a message, and one started UI harness kept for the whole run.
#pragma once

#include "front_end/ui/ui_harness.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace ui_fuzz {

inline void check(bool condition, char const *what)
{
	if (!condition)
	{
		std::fprintf(stderr, "broken invariant: %s\n", what);
		std::abort();
	}
}

// made on first use and never destroyed: a fuzzer ends without tearing down
inline ui_test::ui_harness &harness()
{
	static ui_test::ui_harness *const h = []
	{
		auto *const made = new ui_test::ui_harness;
		made->start(ui_test::test_system());
		return made;
	}();
	return *h;
}

// The plain build's run: as many inputs as the first argument says (else
// default_runs), each made by make_input(random, run) from a source seeded
// by the second argument (else 1) and handed to run_once; the count run.
template <typename MakeInput, typename RunOnce>
unsigned run_random_inputs(int argc, char **argv, unsigned default_runs, MakeInput &&make_input, RunOnce &&run_once)
{
	unsigned const runs = (argc > 1) ? unsigned(std::strtoul(argv[1], nullptr, 10)) : default_runs;
	unsigned const seed = (argc > 2) ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 1;
	std::mt19937 random(seed);
	for (unsigned run = 0; run < runs; ++run)
	{
		std::string const input = make_input(random, run);
		run_once(reinterpret_cast<std::uint8_t const *>(input.data()), input.size());
	}
	return runs;
}

} // namespace ui_fuzz
