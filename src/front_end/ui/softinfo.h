// The record of one software item of one system, or of a system started
// without software: what the software selection menu lists, the software
// filters test, the favourites keep and the launch reads.
#pragma once

#include "osdcomm.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct game_driver;
class software_item;
class software_part_info;

struct ui_software_info
{
	ui_software_info() = default;
	// the record that stands for the system itself
	explicit ui_software_info(game_driver const &system);
	// an item of a list, with the part to mount and the device it mounts on
	ui_software_info(software_item const &item, software_part_info const &part, game_driver const &system,
			std::string_view list, std::string_view instance, std::string_view device_type);

	// a copy refers to its own alternate titles
	ui_software_info(ui_software_info const &that);
	ui_software_info(ui_software_info &&that) = default;
	ui_software_info &operator=(ui_software_info const &that);
	ui_software_info &operator=(ui_software_info &&that) = default;

	// the translated label of an information name ("developer" gives
	// "Developer"); a name the table lacks is its own label
	static std::string info_label(std::string_view name);

	std::string shortname;
	std::string longname;
	std::string parentname;
	std::string year;
	std::string publisher;
	int supported = 0;              // 0 supported, 1 partially, 2 not
	std::string part;
	game_driver const *driver = nullptr;
	std::string listname;
	std::string interface;
	std::string instance;
	u8 startempty = 0;              // the system itself, without software
	std::string parentlongname;
	std::string infotext;
	std::string devicetype;
	std::vector<std::pair<std::string, std::string>> info;
	std::vector<std::reference_wrapper<std::string const>> alttitles;   // the "alt_title" values of info
	bool available = false;

private:
	void refer_alttitles();
};
