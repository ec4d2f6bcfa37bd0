// Exporting a displayed system list.

#include "exportmenu.h"

#include "info/info.h"

#include "media/fileio.h"
#include "runtime/driver.h"
#include "runtime/drivenum.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"

#include "language.h"
#include "strformat.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace ui {

namespace {

// Writes the systems handed to the menu into a new XML or text file in the UI settings folder.
// handle picks the format from the ref of the chosen line, and both exports first ask
// free_base_name for a name not yet taken, then open the file, write it and report the name in a
// popup. If the file cannot be opened, they return without a popup.
void *ref_of(int value) { return reinterpret_cast<void *>(std::intptr_t(value)); }

} // anonymous namespace

// Takes over the vector, but the drivers it points to are not owned and must outlive the menu.
menu_export::menu_export(vorn_ui_manager &ui, render_container &container, std::vector<game_driver const *> &&systems)
	: menu(ui, container)
	, m_systems(std::move(systems))
{
	set_heading(lang_translate("Export Displayed List to File"));
}

void menu_export::populate(float &extra_top, float &extra_bottom)
{
	add_item(lang_translate("Export list in XML format (like -listxml)"), ref_of(XML_WITH_DEVICES));
	add_item(lang_translate("Export list in XML format (like -listxml, but exclude devices)"), ref_of(XML_WITHOUT_DEVICES));
	add_item(lang_translate("Export list in TXT format (like -listfull)"), ref_of(TEXT_LIST));
	add_separator();
}

void menu_export::handle(menu_action const *action)
{
	if (!action || (action->key != IPT_UI_SELECT))
		return;
	if (action->ref == ref_of(XML_WITH_DEVICES))
		export_xml(true);
	else if (action->ref == ref_of(XML_WITHOUT_DEVICES))
		export_xml(false);
	else if (action->ref == ref_of(TEXT_LIST))
		export_text();
}

// Returns the name without its extension. Only files with the given extension count, so XML and
// text exports are numbered apart: with "exported.xml" and "exported_0000.xml" present, ".xml"
// gives "exported_0001" while ".txt" may still give "exported".
std::string menu_export::free_base_name(char const *extension)
{
	char const *const path = ui().options().ui_path();
	auto exists = [path] (std::string const &name)
	{
		emu_file file(path ? path : "", OPEN_FLAG_FOR_READ);
		// open returns an error value, so a false result means the file was found.
		return !file.open(name);
	};
	std::string const plain = "exported";
	if (!exists(plain + extension))
		return plain;
	for (unsigned n = 0; ; ++n)
	{
		std::string const candidate = util::string_format("%s_%04u", plain, n);
		if (!exists(candidate + extension))
			return candidate;
	}
}

std::string menu_export::text_list() const
{
	std::string text = lang_translate("Name:             Description:\n");
	system_enumerator drivers(machine().options());
	// Starting from nothing and including each system by index leaves the order of lines to the
	// enumerator, and a system listed twice appears once. Null pointers and names that are not
	// found are skipped.
	drivers.exclude_all();
	for (game_driver const *const system : m_systems)
	{
		int const index = system ? drivers.find(system->name) : -1;
		if (index >= 0)
			drivers.include(std::size_t(index));
	}
	while (drivers.advance())
		text += util::string_format("%-18s\"%s\"\n", drivers.driver().name, drivers.driver().type.fullname);
	return text;
}

void menu_export::export_xml(bool include_devices)
{
	std::string const base = free_base_name(".xml");
	char const *const path = ui().options().ui_path();
	std::string fullpath;
	{
		// emu_file makes any missing folders and yields the full path. It is closed before the
		// stream below reopens that path and truncates it.
		emu_file file(path ? path : "", OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
		if (file.open(base + ".xml"))
			return;
		fullpath = file.fullpath();
		file.close();
	}
	std::ofstream out(fullpath, std::ios::out | std::ios::trunc);
	if (!out)
		return;
	emu_options options;
	info_xml_creator creator(options, true);
	// The callback keeps a system whose short name equals one in m_systems, searching the whole
	// list for each name; done is left untouched.
	creator.output(out, [this] (char const *shortname, bool &done)
	{
		for (game_driver const *const system : m_systems)
			if (system && !std::strcmp(system->name, shortname))
				return true;
		return false;
	}, include_devices);
	out.close();
	machine().show_popup_message(lang_translate("%s.xml saved in UI settings folder."), base);
}

void menu_export::export_text()
{
	std::string const base = free_base_name(".txt");
	char const *const path = ui().options().ui_path();
	emu_file file(path ? path : "", OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
	if (file.open(base + ".txt"))
		return;
	// plain "\n" line ends, as written
	std::string const text = text_list();
	file.write(text.data(), u32(text.size()));
	file.close();
	machine().show_popup_formatted(lang_translate("%s.txt saved in UI settings folder."), base.c_str());
}

} // namespace ui
