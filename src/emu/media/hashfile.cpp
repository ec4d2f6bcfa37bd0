// Hash information files, read with pugixml and queried with XPath.

#include "media/hashfile.h"

#include "media/fileio.h"
#include "runtime/drivenum.h"
#include "runtime/driver.h"

#include "hash.h"

#include <pugixml.hpp>

#include <string>

bool hash_file_extra_info(char const *hashpath, rom_hash_set const &hashes, char const *listname, std::string &extrainfo)
{
	// the queries need both hashes
	if (!hashes.has_crc() || !hashes.has_sha1() || !listname)
		return false;

	emu_file file(hashpath ? hashpath : "", OPEN_FLAG_FOR_READ);
	if (file.open(std::string(listname) + ".hsi"))
		return false;
	std::string const path = file.fullpath();
	file.close();

	pugi::xml_document document;
	if (!document.load_file(path.c_str()))
		return false;

	// characters 1 to 8 and 10 to 49 of the compact text are the lower-case
	// hexadecimal digits of the two hashes
	std::string const text = hashes.as_internal_text();
	std::string const crc = text.substr(1, 8);
	std::string const sha1 = text.substr(10, 40);

	try
	{
		pugi::xpath_node_set nodes = document.select_nodes(("/hashfile/hash[@crc32='" + crc + "' and @sha1='" + sha1 + "']/extrainfo").c_str());
		if (nodes.empty())
			nodes = document.select_nodes(("/hashfile/hash[@crc32='" + crc + "']/extrainfo").c_str());
		if (nodes.empty())
			return false;
		nodes.sort();
		pugi::xml_node const node = nodes.first().node();
		extrainfo = node ? node.first_child().value() : "";
		return true;
	}
	catch (pugi::xpath_exception const &)
	{
		return false;
	}
}

bool hash_file_extra_info_for_system(char const *hashpath, game_driver const &system, rom_hash_set const &hashes, std::string &extrainfo)
{
	game_driver const *base = &system;
	game_driver const *current = &system;
	// a chain that comes back on itself ends after as many steps as there
	// are systems
	for (std::size_t steps = 0; current && (steps <= system_list::total()); ++steps)
	{
		if (hash_file_extra_info(hashpath, hashes, current->name, extrainfo))
			return true;

		// along the compatible-with chain, then from the parent on
		int index = system_list::find_index(current->compatible_with);
		if (index < 0)
		{
			index = system_list::find_index(base->parent);
			base = (index >= 0) ? &system_list::driver(index) : nullptr;
		}
		current = (index >= 0) ? &system_list::driver(index) : nullptr;
	}
	return false;
}
