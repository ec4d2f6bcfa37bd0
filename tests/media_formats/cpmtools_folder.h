// A scratch folder for cross-checks with cpmtools: it holds the NABU PC disk
// definitions (cpmtools reads ./diskdefs before its own) and runs commands
// inside it.

#pragma once

#include "media_formats/disk_tools_folder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace vorn_test {

class cpmtools_folder : public disk_tools_folder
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
		return missing_tools(tools);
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
