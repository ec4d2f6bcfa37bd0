// The scratch folder the archive benchmarks make their archives in, once
// per program, and a command run inside it (a failed command ends the
// program: the figures would mean nothing).
#pragma once

#include "osd/scratch_folder.h"

#include <cstdlib>
#include <string>

namespace archive_bench {

inline vorn_test::scratch_folder &folder()
{
	static vorn_test::scratch_folder scratch;
	return scratch;
}

inline void run(std::string const &command)
{
	std::string const full = "cd '" + folder().path() + "' && " + command;
	if (std::system(full.c_str()) != 0)
		std::abort();
}

} // namespace archive_bench
