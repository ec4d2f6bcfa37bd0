// What the UI fuzzing harnesses share: the invariant check that aborts with
// a message, and one started UI harness kept for the whole run.
#pragma once

#include "front_end/ui/ui_harness.h"

#include <cstdio>
#include <cstdlib>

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

} // namespace ui_fuzz
