// The simple system selection menu.

#include "simpleselgame.h"

#include "gameopts.h"
#include "filters.h"
#include "search.h"
#include "sysinfo.h"

#include "uihost.h"
#include "info/audit.h"

#include "emucore.h"
#include "media/fileio.h"
#include "runtime/driver.h"
#include "runtime/drivenum.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"

#include "corestr.h"
#include "language.h"
#include "strformat.h"
#include "unicode.h"


#include <algorithm>
#include <cctype>
#include <cstring>

namespace ui {

namespace {


constexpr u32 ERROR_BACKGROUND = 0xefb20000;

// Lets small numbers stand in for row references beside real driver pointers. Code that receives a
// reference must rule out these numbers before casting it.
void *ref_of(std::uintptr_t value) { return reinterpret_cast<void *>(value); }

} // anonymous namespace

simple_menu_select_game::simple_menu_select_game(vorn_ui_manager &ui, render_container &container, char const *gamename)
	: menu(ui, container)
	, m_status_colour(ui.colors().background_color())
{
	set_process_flags(PROCESS_PAUSE_KEY_IGNORED);
	set_needs_back_item(false);
	// -1 marks an empty slot. populate tests the first slot to learn whether any suggestions have
	// been drawn yet.
	m_best_matches.fill(-1);
	build_driver_list();
	if (gamename)
		m_typed_text = gamename;
}

simple_menu_select_game::~simple_menu_select_game() = default;

void simple_menu_select_game::open_as_root(vorn_ui_manager &ui, render_container &container)
{
	menu::global_state &state = menu::get_global_state(ui);
	// Emptying the stack first leaves this menu as its only entry, and the root flag is what makes
	// populate offer "Exit" instead of a way back.
	state.clear_stack();
	char const *const name = ui.machine().options().selected_name_text();
	auto root = std::make_unique<simple_menu_select_game>(ui, container, name ? name : "");
	root->set_root_menu(true);
	state.push_menu(std::move(root));
	ui.activate_menu_ui();
	ui.machine().enter_pause();
}

void simple_menu_select_game::build_driver_list()
{
	emu_options &options = machine().options();
	m_system_scan = std::make_unique<system_enumerator>(options);
	// Starts with nothing included, then adds each system that has a file or folder of its name in
	// a "rompath" folder. Nothing is audited here; select_entry does that for the chosen system.
	m_system_scan->exclude_all();
	search_path_file_enumerator path(search_path_iterator(text_or_empty(options.value_text("rompath"))));
	while (search_path_file_enumerator::entry const *entry = path.next())
	{
		std::string name;
		for (char const ch : entry->name)
		{
			// The name ends at the first dot or after 49 characters, so "ABC.part.zip" is looked
			// up as "abc".
			if ((ch == '.') || (name.size() >= 49))
				break;
			name.push_back(char(std::tolower(static_cast<unsigned char>(ch))));
		}
		int const index = m_system_scan->find(name.c_str());
		// A system may have both a folder and an archive, or appear in several folders; the second
		// test includes it just once.
		if ((index >= 0) && !m_system_scan->included(std::size_t(index)))
			m_system_scan->include(std::size_t(index));
	}
	m_found_systems.clear();
	m_system_scan->reset();
	while (m_system_scan->advance())
		m_found_systems.push_back(&m_system_scan->driver());
	// The closing null is part of the vector, so its size is always one more than the number of
	// systems found.
	m_found_systems.push_back(nullptr);
}

void simple_menu_select_game::populate(float &extra_top, float &extra_bottom)
{
	// Leaves out the closing null: with three systems found the vector holds four elements and n
	// is at most 3. An n of zero switches draw_extra to the notice about missing ROMs.
	int const n = std::min<int>(MATCHES, int(m_found_systems.size()) - 1);
	m_roms_missing_notice = n == 0;
	if (n > 0)
	{
		// With no typed text, the suggestions already drawn are kept, so a rebuild for another
		// reason doesn't shuffle them. New ones are drawn after the text is cleared or shortened.
		if (!m_typed_text.empty() || (m_best_matches[0] == -1) || m_redraw_random)
		{
			m_system_scan->closest_matches(m_typed_text, std::size_t(n), m_best_matches.data());
			m_redraw_random = false;
		}
		for (int i = 0; i < n; ++i)
		{
			int const index = m_best_matches[std::size_t(i)];
			if (index == -1)
				continue;
			game_driver const &driver = m_system_scan->driver(std::size_t(index));
			// A parent of "0" stands for no parent. A system whose parent is a BIOS root isn't
			// coloured as a clone, since that parent is no other version of the game.
			int const parent = std::strcmp(driver.parent, "0") ? system_list::find_index(driver.parent) : -1;
			bool const cloneof = (parent >= 0) && !(system_list::driver(parent).flags & MACHINE_IS_BIOS_ROOT);
			add_item(driver.type.fullname, driver.name, cloneof ? u32(FLAG_ALT_COLOUR) : 0U, const_cast<game_driver *>(&driver));
		}
		add_separator();
	}
	if (state().stack_has_root_menu())
	{
		add_item(lang_translate("Configure Options"), std::string(), 0, ref_of(CONFIGURE_REF));
		add_item(lang_translate("Exit"), std::string(), 0, ref_of(EXIT_REF));
	}
	else
	{
		add_item(lang_translate("Return to Previous Menu"), std::string(), 0, ref_of(EXIT_REF));
	}
	float const tb = ui().box_tb_border();
	float const lh = ui().line_height();
	extra_top = lh + 3.0f * tb;
	extra_bottom = 4.0f * lh + 3.0f * tb;
}

void simple_menu_select_game::handle(menu_action const *action)
{
	if (action)
	{
		// While the error is up, any action only closes it. Clearing the input state keeps the
		// same key press from also acting on the list.
		if (m_media_error_shown)
		{
			m_media_error_shown = false;
			machine().ui_input().clear_state();
		}
		else if (action->key == IPT_UI_SELECT)
		{
			select_entry(action->ref);
		}
		else if (action->key == IPT_UI_CANCEL)
		{
			// Cancel clears the typed text; with no text it does nothing here, so it doesn't close
			// the menu.
			if (!m_typed_text.empty())
			{
				m_typed_text.clear();
				m_redraw_random = true;
				clear_items(0);
			}
		}
		else if (action->key == IPT_UI_PASTE)
		{
			if (paste_clipboard_text(machine(), m_typed_text))
				clear_items(0);
		}
		else if (action->key == IPT_SPECIAL)
		{
			char32_t const ch = action->character;
			if ((ch == 8) || (ch == 127))
			{
				if (!m_typed_text.empty())
				{
					// Steps back over a whole character, not one byte: "é" takes two bytes in
					// UTF-8 and both go at once.
					char const *const back = utf8_step_back(m_typed_text.data() + m_typed_text.size());
					m_typed_text.resize(std::size_t(back - m_typed_text.data()));
					m_redraw_random = true;
					clear_items(0);
				}
			}
			else if ((ch > 31) && unicode_char_is_printable(ch))
			{
				char buffer[8];
				int const length = utf8_encode_char(buffer, sizeof(buffer), ch);
				if (length > 0)
				{
					m_typed_text.append(buffer, std::size_t(length));
					clear_items(0);
				}
			}
		}
	}
	// Drawn outside the action test, so the message stays on screen on passes without input.
	if (m_media_error_shown)
	{
		ui().draw_text_in_box(container(),
				lang_translate("The selected game is missing one or more required ROM or CHD images. Please select a different game.\n\nPress any key to continue."),
				ui_text_flow::justify::center, 0.5f, 0.5f, ERROR_BACKGROUND);
	}
}

void simple_menu_select_game::select_entry(void *ref)
{
	std::uintptr_t const value = reinterpret_cast<std::uintptr_t>(ref);
	if (value == CONFIGURE_REF)
	{
		// The options menu calls back into this one to drop its rows, so the list is rebuilt after
		// changes.
		stack_push(std::make_unique<menu_simple_game_options>(ui(), container(), [this] () { clear_items(0); }));
		return;
	}
	if (value == EXIT_REF)
	{
		stack_pop();
		return;
	}
	// The cast is valid only after the two special values above have been ruled out.
	game_driver const &driver = *static_cast<game_driver const *>(ref);
	emu_options &options = machine().options();
	system_enumerator enumerator(options, driver);
	enumerator.advance();
	media_audit_engine auditor(enumerator, options);
	int const summary = auditor.check_system_media("R");
	// Lower summaries are better: anything below incorrect may start. The next system is set
	// before the hard reset is requested, and the stack is cleared so no menu stays open over the
	// new machine.
	if (summary < media_audit_engine::incorrect)
	{
		if (ui_host *const manager = ui_host::current())
			manager->set_next_system(driver);
		machine().request_hard_reset();
		state().clear_stack();
	}
	else
	{
		// Nothing is launched on failure. The flag makes handle draw the message until the next
		// action.
		clear_items(2);
		m_media_error_shown = true;
	}
}

void simple_menu_select_game::draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1)
{
	vorn_ui_manager &ui = this->ui();
	ui_colors const &colors = ui.colors();
	float const tb = ui.box_tb_border();
	// This notice replaces both the prompt and the status box.
	if (m_roms_missing_notice)
	{
		std::string const text = util::string_format(
				lang_translate("No system ROMs found. Please check the rompath setting specified in the %1$s.ini file.\n\nIf this is your first time using %2$s, please see the %2$s.pdf file in the docs folder for information on setting up and using %2$s."),
				application_name_lower(), application_name());
		ui.draw_text_in_box(container(), text, ui_text_flow::justify::center, 0.5f, y1 + tb + (bottom - tb) * 0.5f, ERROR_BACKGROUND);
		return;
	}

	std::string const prompt = m_typed_text.empty()
			? lang_translate("Type name or select: (random)")
			: util::string_format(lang_translate("Type name or select: %1$s_"), m_typed_text);
	draw_text_box({ prompt }, x0, x1, y0 - top, y0 - tb, ui_text_flow::justify::center, ui_text_flow::wrap::truncate, false, colors.text_color(), colors.background_color(), 1.0f);

	std::vector<std::string> lines(4);
	u32 background = colors.background_color();
	if (reinterpret_cast<std::uintptr_t>(selectedref) >= 2)
	{
		game_driver const &driver = *static_cast<game_driver const *>(selectedref);
		// Building a machine configuration is costly and this runs whenever the menu is drawn, so
		// the flags and colour are kept until another system is highlighted.
		if (&driver != m_status_system)
		{
			emu_options defaults;
			machine_config const config(driver, defaults);
			system_flags_info const info(ui.options(), config);
			m_status_flags = info.machine_flags();
			m_status_unemulated = info.unemulated_features();
			m_status_imperfect = info.imperfect_features();
			m_status_colour = info.status_colour();
			m_status_system = &driver;
		}
		lines[0] = util::string_format(lang_translate("%1$-.100s"), driver.type.fullname);
		lines[1] = util::string_format(lang_translate("%1$s, %2$-.100s"), driver.year, driver.manufacturer);
		std::string_view source = driver.type.source ? driver.type.source : "";
		// Cuts everything up to and including the source root, with either kind of slash:
		// "../src/vorn/abc/def.cpp" is shown as "abc/def.cpp". A path without the marker is shown
		// whole.
		for (std::string_view marker : { std::string_view("src/vorn/"), std::string_view("src\\vorn\\") })
		{
			std::size_t const at = source.find(marker);
			if (at != std::string_view::npos)
			{
				source = source.substr(at + marker.size());
				break;
			}
		}
		lines[2] = util::string_format(lang_translate("Driver: %1$s"), source);
		// The first match wins, so a system that isn't working is reported as such even when its
		// protection is also unemulated.
		if (m_status_flags & 0x40)
			lines[3] = lang_translate("Overall: NOT WORKING");
		else if ((m_status_unemulated | m_status_imperfect) & 0x1)
			lines[3] = lang_translate("Overall: Unemulated Protection");
		else
			lines[3] = lang_translate("Overall: Working");
		background = m_status_colour;
	}
	else
	{
		lines[0] = util::string_format("%s %s", application_name(), build_version_string());
		std::string_view notice = build_notice_text();
		// At most three notice lines fit under the version line and any further ones are dropped.
		// A shorter notice leaves empty lines, so the box always gets four.
		for (int i = 1; (i < 4) && !notice.empty(); ++i)
		{
			std::size_t const end = notice.find('\n');
			lines[std::size_t(i)] = notice.substr(0, end);
			notice = (end == std::string_view::npos) ? std::string_view() : notice.substr(end + 1);
		}
	}
	draw_text_box(lines, x0, x1, y1 + tb, y1 + bottom, ui_text_flow::justify::center, ui_text_flow::wrap::truncate, true, colors.text_color(), background, 1.0f);
}

} // namespace ui
