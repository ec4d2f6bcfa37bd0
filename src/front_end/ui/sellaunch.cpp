// Launching a choice of a selection menu: the BIOS and part menus, the
// options written for the chosen system and software, and the texts of a
// failed media audit.

#include "selmenu.h"

#include "softinfo.h"

#include "uihost.h"
#include "info/audit.h"

#include "emucore.h"
#include "media/romentry.h"
#include "runtime/driver.h"
#include "runtime/drivenum.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "softlist_dev.h"

#include "corestr.h"
#include "language.h"
#include "strformat.h"

#include "osdprint.h"

#include <algorithm>
#include <sstream>

namespace ui {

// "Select System BIOS": one entry per BIOS of the system
class menu_select_launch::bios_selection : public menu
{
public:
	// The list is moved in, but the driver and software are kept by reference and pointer, so both
	// must outlive the menu.
	bios_selection(vorn_ui_manager &ui, render_container &container, bios_list &&biosset, game_driver const &driver, ui_software_info const *software, bool inlist)
		: menu(ui, container), m_driver(driver), m_software(software), m_inlist(inlist), m_bios(std::move(biosset))
	{
		set_heading(lang_translate("Select System BIOS"));
	}

protected:
	void populate(float &extra_top, float &extra_bottom) override
	{
		// The reference handed to handle is the address of the pair inside m_bios, so that list
		// must not change once the items exist.
		for (auto &choice : m_bios)
			add_item(choice.first, std::string(), 0, &choice);
		add_separator();
	}

	void handle(menu_action const *action) override
	{
		if (!action || (action->key != IPT_UI_SELECT) || !action->ref)
			return;
		int const bios = static_cast<std::pair<std::string, int> const *>(action->ref)->second;
		// There are three cases. Software chosen outside a system's own list may still need a part
		// menu, a choice with m_inlist set starts the system with a record built from the driver
		// alone, and anything else starts the bare system. With m_inlist set, m_software is not
		// read.
		if (m_software && !m_inlist)
		{
			// This is written before the part menu can open, because software_parts passes no BIOS
			// to launch_system. The option set here is what carries the choice through that second
			// menu.
			machine().options().assign_value_int("bios", bios, OPTION_PRIORITY_CMDLINE);
			emu_options &options = machine().options();
			system_enumerator enumerator(options, *m_software->driver);
			enumerator.advance();
			software_list_device *const list = software_list_device::lookup_list(*enumerator.config(), m_software->listname);
			software_item const *const item = list ? list->find_item(m_software->shortname) : nullptr;
			// When a part menu was pushed it does the launching later, so this handler must stop.
			// If the list or item is not found, the launch goes ahead without a part.
			if (item && select_part(ui(), container(), *item, *m_software))
				return;
			last_launch_record::get().reselect = true;
			launch_system(ui(), enumerator.driver(), m_software, nullptr, &bios);
		}
		else if (m_inlist)
		{
			ui_software_info const empty(m_driver);
			launch_system(ui(), m_driver, &empty, nullptr, &bios);
		}
		else
		{
			last_launch_record::get().reselect = true;
			launch_system(ui(), m_driver, nullptr, nullptr, &bios);
		}
	}

private:
	game_driver const &m_driver;
	ui_software_info const *m_software;
	bool m_inlist;
	bios_list m_bios;
};

// "Select Software Package Part": the parts of the item the record can mount
class menu_select_launch::software_parts : public menu
{
public:
	software_parts(vorn_ui_manager &ui, render_container &container, part_list &&parts, ui_software_info const &software)
		: menu(ui, container), m_software(software), m_parts(std::move(parts))
	{
		set_heading(lang_translate("Select Software Package Part"));
	}

protected:
	void populate(float &extra_top, float &extra_bottom) override
	{
		// Pointers are sorted instead of entries, so the item references address the elements of
		// m_parts themselves and handle can read the part name back from them.
		std::vector<part_list::value_type const *> sorted;
		for (auto const &part : m_parts)
			sorted.push_back(&part);
		std::sort(sorted.begin(), sorted.end(), [] (auto const *a, auto const *b) { return compare_text_nocase(a->first, b->first) < 0; });
		for (auto const *part : sorted)
			add_item(part->first, part->second, 0, const_cast<part_list::value_type *>(part));
		add_separator();
	}

	void handle(menu_action const *action) override
	{
		if (!action || (action->key != IPT_UI_SELECT) || !action->ref)
			return;
		// The name is copied into a local, so the pointer passed to launch_system does not depend
		// on the menu's own storage. The record's driver must not be null, as it is dereferenced
		// without a check.
		std::string const part = static_cast<part_list::value_type const *>(action->ref)->first;
		launch_system(ui(), *m_software.driver, &m_software, &part, nullptr);
	}

private:
	ui_software_info const &m_software;
	part_list m_parts;
};


// Fills the list with the BIOS texts and numbers, and returns true when there is a real choice. A
// single BIOS still leaves one entry in the list although the result is false.
bool menu_select_launch::has_multiple_bios(game_driver const &system, bios_list &biosset)
{
	biosset.clear();
	if (!system.rom)
		return false;
	std::string default_name;
	// The default is looked up in a pass of its own, because its entry may stand anywhere in the
	// table relative to the BIOS entries. If several are present, the last one wins.
	for (compact_rom_entry const *rom = system.rom; romentry_type(rom->flags) != ROMENTRYTYPE_END; ++rom)
		if (romentry_type(rom->flags) == ROMENTRYTYPE_DEFAULT_BIOS)
			default_name = rom->name ? rom->name : "";
	for (compact_rom_entry const *rom = system.rom; romentry_type(rom->flags) != ROMENTRYTYPE_END; ++rom)
	{
		if (romentry_type(rom->flags) != ROMENTRYTYPE_SYSTEM_BIOS)
			continue;
		std::string text = rom->hashdata ? rom->hashdata : "";
		// The number stored is one less than the one in the flags. With BIOSes 1, 2 and 3 and the
		// second as default, the list holds the numbers 1, 0, 2, since the default goes to the
		// front and the others keep table order.
		int const number = int(rom_bios_of(rom->flags)) - 1;
		if (rom->name && (default_name == rom->name))
		{
			text += lang_translate(" (default)");
			biosset.emplace(biosset.begin(), std::move(text), number);
		}
		else
		{
			biosset.emplace_back(std::move(text), number);
		}
	}
	return biosset.size() > 1;
}

// Returns true when the audit failed and the error box is up. Results below "incorrect" count as
// good enough to start.
bool menu_select_launch::system_media_failed(media_audit_engine &auditor)
{
	int const summary = auditor.check_system_media("R");
	if (summary < media_audit_engine::incorrect)
		return false;
	set_error(2, make_system_audit_fail_text(auditor, summary));
	return true;
}

// True means that a BIOS menu was pushed and will do the launch itself. False means there is
// nothing to ask, because the option skips the menu or the system has at most one BIOS.
bool menu_select_launch::offer_bios_choice(game_driver const &system, bool inlist)
{
	if (ui().options().value_integer("skip_biosmenu"))
		return false;
	bios_list biosset;
	if (!has_multiple_bios(system, biosset))
		return false;
	stack_push(std::make_unique<bios_selection>(ui(), container(), std::move(biosset), system, nullptr, inlist));
	return true;
}

// The menu keeps a pointer to the software record, so the record must live as long as the menu
// does.
bool menu_select_launch::offer_bios_choice(ui_software_info const &software, bool inlist)
{
	if (ui().options().value_integer("skip_biosmenu") || !software.driver)
		return false;
	bios_list biosset;
	if (!has_multiple_bios(*software.driver, biosset))
		return false;
	stack_push(std::make_unique<bios_selection>(ui(), container(), std::move(biosset), *software.driver, &software, inlist));
	return true;
}

// Static, because bios_selection calls it without being a menu_select_launch itself. That is why
// the new menu is pushed through the global state and not with stack_push. True means the part
// menu takes over the launch.
bool menu_select_launch::select_part(vorn_ui_manager &ui, render_container &container, software_item const &item, ui_software_info const &software)
{
	if (ui.options().value_integer("skip_partsmenu") || !item.has_multiple_parts(software.interface.c_str()))
		return false;
	part_list parts;
	for (software_part_info const &part : item.parts())
	{
		if (!part.interface_matches(software.interface.c_str()))
			continue;
		char const *const id = part.feature_value("part_id");
		// The part name is the key and the second value is shown beside it. A part "flop1" with
		// the id "Side A" shows "(Side A)", and without an id the name appears twice.
		parts.emplace(part.name(), id ? ("(" + std::string(id) + ")") : part.name());
	}
	menu::get_global_state(ui).push_menu(std::make_unique<software_parts>(ui, container, std::move(parts), software));
	return true;
}

// Writes the choice into the options and the last launch record, then asks for a hard reset that
// starts the chosen system. The software, part and BIOS may each be null, meaning there is nothing
// to write for them.
void menu_select_launch::launch_system(vorn_ui_manager &ui, game_driver const &system, ui_software_info const *software, std::string const *part, int const *bios)
{
	running_machine &machine = ui.machine();
	emu_options &options = machine.options();
	options.select_system(&system);

	last_launch_record &record = last_launch_record::get();
	record.system = system.name;
	// These are cleared first, so a launch without software does not leave the previous item in
	// the record. The reselect flag is left as the caller set it.
	record.software.clear();
	record.list.clear();
	if (software)
	{
		if (!software->startempty)
		{
			// A known part goes to its own media option, for example "disks:game1:flop2". Without
			// one, "disks:game1" is written as the first positional argument.
			if (part)
				options.assign_value(software->instance, util::string_format("%s:%s:%s", software->listname, software->shortname, *part), OPTION_PRIORITY_CMDLINE);
			else
				options.assign_value(core_options::positional_name(1), util::string_format("%s:%s", software->listname, software->shortname), OPTION_PRIORITY_CMDLINE);
			std::string snapname = software->listname;
			// The emptiness test must come first, as back() needs a character. List "disks" and
			// item "game1" give "disks/game1".
			if (snapname.empty() || ((snapname.back() != '/') && (snapname.back() != ':') && (snapname.back() != '\\')))
				snapname += '/';
			options.assign_value("snapname", snapname + software->shortname, OPTION_PRIORITY_CMDLINE);
			record.software = software->shortname;
			record.list = software->listname;
		}
		else
		{
			record.software = "[Start empty]";
		}
	}
	// A null pointer leaves the option untouched, which keeps a BIOS chosen before the part menu.
	if (bios)
		options.assign_value_int("bios", *bios, OPTION_PRIORITY_CMDLINE);

	if (ui_host *const manager = ui_host::current())
		manager->set_next_system(system);
	machine.request_hard_reset();
	// The stack is cleared last, after the final use of the arguments, because the caller may
	// itself be a menu on that stack.
	menu::get_global_state(ui).clear_stack();
}

namespace {

std::string audit_fail_text(media_audit_engine const &auditor, int summary, char const *intro)
{
	std::ostringstream text;
	bool const records = !auditor.records().empty();
	if (records)
	{
		// The full audit summary goes to the log even when the box shows just the introduction.
		std::ostringstream report;
		report << "System media audit failed:\n";
		auditor.print_summary(nullptr, &report);
		osd_print_info("%s", report.str());
	}
	text << lang_translate(intro);
	// When nothing at all was found, a list of missing files would add little, so the individual
	// records are listed for the other results alone.
	if ((summary != media_audit_engine::not_found) && records)
	{
		for (media_audit_engine::audit_record const &record : auditor.records())
		{
			char const *message = nullptr;
			switch (record.substatus)
			{
			case media_audit_engine::substatus::found_bad_checksum: message = "incorrect checksum"; break;
			case media_audit_engine::substatus::found_wrong_length: message = "incorrect length"; break;
			case media_audit_engine::substatus::not_found: message = "not found"; break;
			default: break;
			}
			// Records with any other status have no message and are left out of the box.
			if (!message)
				continue;
			if (record.shared_device)
				text << util::string_format(lang_translate("%1$s (%2$s) - %3$s\n"), record.name, record.shared_device->shortname, lang_translate(message));
			else
				text << util::string_format(lang_translate("%1$s - %2$s\n"), record.name, lang_translate(message));
		}
		text << "\n";
	}
	text << lang_translate("Press any key to continue.");
	return text.str();
}

} // anonymous namespace

std::string menu_select_launch::make_system_audit_fail_text(media_audit_engine const &auditor, int summary)
{
	return audit_fail_text(auditor, summary, "Required ROM/disk images for the selected system are missing or incorrect. Please acquire the correct files or select a different system.\n\n");
}

std::string menu_select_launch::make_software_audit_fail_text(media_audit_engine const &auditor, int summary)
{
	return audit_fail_text(auditor, summary, "Required ROM/disk images for the selected software are missing or incorrect. Please acquire the correct files or select a different software item.\n\n");
}

} // namespace ui
