// Software records.

#include "softinfo.h"

#include "media/softlist.h"
#include "runtime/driver.h"

#include "language.h"

#include <algorithm>
#include <array>

namespace {

// information names and the texts shown for them, sorted by name for the
// binary search
struct info_name
{
	std::string_view name;
	char const *label;
};

constexpr std::array<info_name, 16> INFO_LABELS{ {
	{ "alt_title", "Alternate Title" },
	{ "author", "Author" },
	{ "barcode", "Barcode Number" },
	{ "developer", "Developer" },
	{ "distributor", "Distributor" },
	{ "install", "Installation Instructions" },
	{ "isbn", "ISBN" },
	{ "oem", "OEM" },
	{ "original_publisher", "Original Publisher" },
	{ "partno", "Part Number" },
	{ "pcb", "PCB" },
	{ "programmer", "Programmer" },
	{ "release", "Release Date" },
	{ "serial", "Serial Number" },
	{ "usage", "Usage Instructions" },
	{ "version", "Version" } } };

} // anonymous namespace

// A system without a full name shows its short name instead. The fields for list, part and device
// stay empty, and startempty tells this record from one made for a software item.
ui_software_info::ui_software_info(game_driver const &system)
	: shortname(system.name)
	, longname(system.type.fullname ? system.type.fullname : system.name)
	, driver(&system)
	, startempty(1)
	, available(true)
{
}

ui_software_info::ui_software_info(software_item const &item, software_part_info const &mounted, game_driver const &system,
		std::string_view list, std::string_view instance_name, std::string_view device_type)
	: shortname(item.short_name())
	, longname(item.long_name())
	, parentname(item.parent_name())
	, year(item.year())
	, publisher(item.publisher())
	, supported(int(item.support()))
	, part(mounted.name())
	, driver(&system)
	, listname(list)
	, interface(mounted.interface_name())
	, instance(instance_name)
	, devicetype(device_type)
{
	// The text opens with the long name, then the origin: list "games" and item "chess" give
	// "games:chess". Each information pair follows as a blank line, its label and its value.
	infotext = longname + "\n\n" + lang_translate_in_context("swlist-info", "Software list/item") + "\n" + listname + ":" + shortname;
	for (auto const &pair : item.info())
	{
		infotext.append("\n\n").append(info_label(pair.first)).append("\n").append(pair.second);
		info.emplace_back(pair.first, pair.second);
	}
	// Must come after the loop: info may reallocate as it grows, and references taken earlier
	// would then dangle.
	refer_alttitles();
}

// A new field has to be added to this list too. alttitles is not copied, because its references
// would still point into the other record's info; the body rebuilds them from the new one.
ui_software_info::ui_software_info(ui_software_info const &that)
	: shortname(that.shortname)
	, longname(that.longname)
	, parentname(that.parentname)
	, year(that.year)
	, publisher(that.publisher)
	, supported(that.supported)
	, part(that.part)
	, driver(that.driver)
	, listname(that.listname)
	, interface(that.interface)
	, instance(that.instance)
	, startempty(that.startempty)
	, parentlongname(that.parentlongname)
	, infotext(that.infotext)
	, devicetype(that.devicetype)
	, info(that.info)
	, available(that.available)
{
	refer_alttitles();
}

ui_software_info &ui_software_info::operator=(ui_software_info const &that)
{
	if (this != &that)
	{
		// The copy's alttitles refer to its own info. The move hands over that vector's storage,
		// so the strings keep their addresses and the references stay valid.
		ui_software_info copy(that);
		*this = std::move(copy);
	}
	return *this;
}

std::string ui_software_info::info_label(std::string_view name)
{
	// The search stops at the first name not less than the key, which may be another entry:
	// "color" lands on "developer". Hence the test for equality below.
	auto const found = std::lower_bound(INFO_LABELS.begin(), INFO_LABELS.end(), name,
			[] (info_name const &entry, std::string_view key) { return entry.name < key; });
	if ((found != INFO_LABELS.end()) && (found->name == name))
		return lang_translate_in_context("swlist-info", found->label);
	return std::string(name);
}

void ui_software_info::refer_alttitles()
{
	alttitles.clear();
	for (auto const &pair : info)
		if (pair.first == "alt_title")
			alttitles.emplace_back(pair.second);
}
