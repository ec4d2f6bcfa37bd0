// A scratch folder for cross-checks with cpmtools: it holds the NABU PC disk
// definitions (cpmtools reads ./diskdefs before its own) and runs commands
// inside it.

#pragma once

#include "osd/scratch_folder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace vorn_test {

class cpmtools_folder : public scratch_folder
{
public:
	// copies the disk definitions in and checks that every named tool is
	// installed; an empty result means ready, otherwise it says what is missing
	std::string prepare(std::string const &tools = "cpmls mkfs.cpm cpmcp") const
	{
		std::ifstream in(std::string(VORN_TEST_DATA_DIR) + "/nabupc/diskdefs");
		if (!in)
			return "missing disk definitions";
		std::stringstream defs;
		defs << in.rdbuf();
		write("diskdefs", defs.str());
		std::istringstream names(tools);
		for (std::string tool; names >> tool; )
			if (std::system(("command -v '" + tool + "' >/dev/null").c_str()) != 0)
				return tool + " is not installed (scripts/setup.sh installs it)";
		return std::string();
	}

	// runs a command in the folder; its exit status, and its output (standard
	// output and error together) where asked
	int run(std::string const &command, std::string *output = nullptr) const
	{
		std::string const line = "cd '" + path() + "' && " + command + " 2>&1";
		FILE *const pipe = popen(line.c_str(), "r");
		if (!pipe)
			return -1;
		std::string text;
		char buf[256];
		while (std::size_t n = std::fread(buf, 1, sizeof(buf), pipe))
			text.append(buf, n);
		int const status = pclose(pipe);
		if (output)
			*output = text;
		return status;
	}

	// the file names cpmls lists for an image of the given definition, sorted;
	// the whole output and exit status go to `raw` and `status` where asked
	std::set<std::string> listing(std::string const &def, std::string const &image, std::string *raw = nullptr, int *status = nullptr) const
	{
		std::string out;
		int const st = run("cpmls -f " + def + " " + image, &out);
		if (raw)
			*raw = out;
		if (status)
			*status = st;
		std::set<std::string> names;
		std::istringstream lines(out);
		for (std::string l; std::getline(lines, l); )
			if (!l.empty() && l.back() != ':')
				names.insert(l);
		return names;
	}
};

} // namespace vorn_test
