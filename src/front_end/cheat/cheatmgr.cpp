// Loading, running and switching the cheats of a running machine.

#include "cheatmgr.h"
#include "cheatdisplay.h"

#include "media/diimage.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "ui/uimain.h"

#include "language.h"
#include "osdprint.h"
#include "strformat.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// text rows of the UI when the machine has no full user interface
constexpr int DEFAULT_FONT_ROWS = 30;

// Runs the cheats on a machine: the constructor sets up symbols and a frame callback, reload_all
// fills the list, and frame_update runs the run scripts of cheats that are on, whose entries send
// text back through output_line. The menu methods of a cheat change its state and parameter and
// run the on, off and change scripts as they go. Scripts pass through cheat_item::execute_script,
// which does nothing while the manager is disabled, so the moment at which enable_all sets its
// flag matters.
cheat_text_display *full_ui(running_machine &machine)
{
	return dynamic_cast<cheat_text_display *>(machine.ui());
}

// the output text from its format and the 32 argument values
template <std::size_t... Index>
std::string format_output_text(std::string const &format, u64 const *values, std::index_sequence<Index...>)
{
	// The number of arguments is fixed at compile time, so all 32 slots are passed however few the
	// format uses.
	return util::string_format(format, values[Index]...);
}

} // anonymous namespace


//**************************************************************************
//  SCRIPT ENTRIES
//**************************************************************************

void cheat_output_argument::evaluate_values(u64 &index, u64 *values, int &next) const
{
	// index refers to the cheat's argindex, which the expression can read as a symbol. With count
	// 3, one expression runs with 0, 1 and 2 and can give three values.
	for (index = 0; index < count; ++index)
	{
		if (parsed)
		{
			try
			{
				values[next] = parsed->execute();
			}
			catch (expression_error const &error)
			{
				osd_print_warning("Error executing argument expression \"%s\": %s\n", expression, error.code_string());
			}
		}
		// Advanced after a failure too, so later arguments keep their own conversions; the failed
		// slot shows the 0 the caller put there.
		++next;
	}
}

// A false or failing condition ends the entry. A failing action is only reported, and the script
// goes on with its next entry.
void cheat_script_entry::execute(cheat_manager &manager, u64 &argindex) const
{
	if (parsed_condition)
	{
		try
		{
			if (!parsed_condition->execute())
				return;
		}
		catch (expression_error const &error)
		{
			osd_print_warning("Error executing conditional expression \"%s\": %s\n", condition, error.code_string());
			return;
		}
	}

	if (parsed_action)
	{
		try
		{
			parsed_action->execute();
		}
		catch (expression_error const &error)
		{
			osd_print_warning("Error executing expression \"%s\": %s\n", action, error.code_string());
		}
	}

	if (!format.empty())
	{
		u64 values[CHEAT_MAX_ARGUMENTS] = { };
		int next = 0;
		for (cheat_output_argument const &argument : arguments)
			argument.evaluate_values(argindex, values, next);
		manager.output_line(format_output_text(format, values, std::make_index_sequence<CHEAT_MAX_ARGUMENTS>()), line, align);
	}
}


//**************************************************************************
//  CHEATS
//**************************************************************************

void cheat_item::execute_script(script_state which)
{
	cheat_script const *const script = scripts[which].get();
	if (!script || !manager || manager->disabled())
		return;
	for (cheat_script_entry const &entry : script->entries)
		entry.execute(*manager, argindex);
}

// turning a cheat on runs its on script, turning it off its off script
bool cheat_item::set_state(script_state newstate)
{
	if (state == newstate)
		return false;
	// While the manager is disabled the state still changes but no script runs; enable_all later
	// runs the on script of cheats left on.
	state = newstate;
	if (newstate == SCRIPT_STATE_OFF)
		execute_off_script();
	else
		execute_on_script();
	return true;
}

// A cheat with only an off script matches none of the kinds below and gets an empty state text and
// no arrows.
void cheat_item::menu_text(std::string &description_text, std::string &state_text, u32 &flags)
{
	description_text = description;
	state_text.clear();
	flags = 0;
	if (is_text_only())
	{
		std::size_t const start = description_text.find_first_not_of(' ');
		description_text = (start == std::string::npos) ? "---" : description_text.substr(start);
		flags = CHEAT_MENU_DISABLED;
	}
	else if (is_oneshot())
	{
		state_text = "Set";
	}
	else if (is_onoff())
	{
		state_text = (state == SCRIPT_STATE_RUN) ? "On" : "Off";
		flags = (state != SCRIPT_STATE_OFF) ? CHEAT_MENU_LEFT_ARROW : CHEAT_MENU_RIGHT_ARROW;
	}
	else if (parameter)
	{
		if (state == SCRIPT_STATE_OFF)
		{
			state_text = is_oneshot_parameter() ? "Set" : "Off";
			flags = CHEAT_MENU_RIGHT_ARROW;
		}
		else
		{
			state_text = parameter->text();
			// Left is offered at the first value too, since a step down from there turns the cheat
			// off.
			flags = CHEAT_MENU_LEFT_ARROW;
			if (parameter->value() != parameter->last_value())
				flags |= CHEAT_MENU_RIGHT_ARROW;
		}
	}
}

// With a range of 1 to 3 and step 1, calls go from off to 1, 2 and 3, and then return false.
bool cheat_item::next_state()
{
	if (is_onoff())
		return (state == SCRIPT_STATE_OFF) && set_state(SCRIPT_STATE_RUN);
	if (!parameter)
		return false;

	bool changed;
	if (state == SCRIPT_STATE_OFF)
	{
		set_state(SCRIPT_STATE_RUN);
		// Drops the value left from an earlier use. Switching on counts as a change even if the
		// value stays the same, so the change script still runs.
		parameter->set_first();
		changed = true;
	}
	else
	{
		changed = parameter->step_forward();
	}
	// A one-shot parameter is only selected here; its change script waits for trigger_one_shot.
	if (changed && !is_oneshot_parameter())
		execute_change_script();
	return changed;
}

bool cheat_item::previous_state()
{
	if (is_onoff())
		return (state != SCRIPT_STATE_OFF) && set_state(SCRIPT_STATE_OFF);
	if (!parameter)
		return false;

	// Tested before stepping, because off lies below the first value: 3, 2, 1, off.
	if (parameter->at_first())
		return set_state(SCRIPT_STATE_OFF);
	if (!parameter->step_back())
		return false;
	if (state != SCRIPT_STATE_RUN)
		set_state(SCRIPT_STATE_RUN);
	if (!is_oneshot_parameter())
		execute_change_script();
	return true;
}

bool cheat_item::reset_to_default()
{
	if (is_oneshot() || state == SCRIPT_STATE_OFF)
		return false;
	return set_state(SCRIPT_STATE_OFF);
}

bool cheat_item::trigger_one_shot()
{
	// Without this test, execute_script would do nothing while the message still announced an
	// activation.
	if (!manager || manager->disabled())
		return false;
	if (is_oneshot())
	{
		execute_on_script();
		manager->machine().show_popup_message(lang_translate("Activated %s"), description);
		return true;
	}
	if (is_oneshot_parameter() && state != SCRIPT_STATE_OFF)
	{
		execute_change_script();
		manager->machine().show_popup_message(lang_translate("Activated\n %s = %s"), description, parameter->text());
		return true;
	}
	return false;
}


//**************************************************************************
//  CHEAT MANAGER
//**************************************************************************

cheat_manager::cheat_manager(running_machine &machine)
	: m_machine(machine)
	, m_symtable(machine)
{
	if (!machine.options().cheat())
		return;

	// two output lines per text row of the UI
	cheat_text_display *const ui = full_ui(machine);
	// At most 127 rows give 254 lines, which fit the u8 line count; 30 rows give 60.
	int const rows = std::clamp(ui ? ui->cheat_text_rows() : DEFAULT_FONT_ROWS, 1, 127);
	m_output.resize(2 * rows);
	m_justify.resize(2 * rows, 0);
	machine.add_notifier(MACHINE_NOTIFY_FRAME, machine_notify_delegate(VORN_FUNC(cheat_manager::frame_update), this));

	// The symbols must exist before reload_all, which parses expressions that may name them.
	m_symtable.add_value("frame", integer_symbol_entry::READ_ONLY, &m_framecount);
	m_symtable.add_function("frombcd", 1, 1, [] (int, u64 const *params) { return cheat_frombcd(params[0]); });
	m_symtable.add_function("tobcd", 1, 1, [] (int, u64 const *params) { return cheat_tobcd(params[0]); });
	reload_all();
}

cheat_manager::~cheat_manager()
{
}

void cheat_manager::load_cheats(std::string_view name)
{
	// A failed load leaves the list empty, and reload_all goes by that instead of the result.
	load_cheat_files(m_machine.options(), name, m_cheats, this);
}

bool cheat_manager::save_all(std::string_view name)
{
	return save_cheat_file(m_machine.options(), name, m_cheats);
}

void cheat_manager::reload_all()
{
	if (!m_machine.options().cheat())
		return;
	m_cheats.clear();
	m_framecount = 0;
	m_numlines = 0;
	m_lastline = 0;
	m_disabled = false;

	// the cheats of the first mounted software: by list and item name, or
	// by the system's name and the image's CRC
	bool done = false;
	visit_devices(m_machine.root_device(), [this, &done] (device_t &device)
	{
		device_image_interface *image = nullptr;
		if (done || !device.interface(image) || !image->exists())
			return;
		if (image->loaded_through_softlist())
		{
			load_cheats(util::string_format("%s/%s", image->software_list_name(), image->basename_noext()));
			done = true;
		}
		else if (u32 const crc = image->crc())
		{
			// An image with CRC 0 does not get here, and the search goes on with the next one. A
			// CRC of 0x1A2B gives the name 00001A2B.
			load_cheats(util::string_format("%s/%08X", m_machine.system().name, crc));
			done = true;
		}
	});

	// else the system's own
	if (m_cheats.empty())
		load_cheats(m_machine.basename());

	if (!m_cheats.empty())
		save_all("output");
}

void cheat_manager::enable_all(bool enable)
{
	if (!m_machine.options().cheat())
		return;
	if (!m_disabled && !enable)
	{
		// The off scripts must run before m_disabled is set, or execute_script would skip them.
		// The states stay as they are, so that enabling finds the cheats to resume.
		for (auto &cheat : m_cheats)
			if (cheat->state == SCRIPT_STATE_RUN)
				cheat->execute_off_script();
		m_machine.show_popup_text(lang_translate("Cheats Disabled"));
		m_disabled = true;
	}
	else if (m_disabled && enable)
	{
		m_disabled = false;
		for (auto &cheat : m_cheats)
			if (cheat->state == SCRIPT_STATE_RUN)
				cheat->execute_on_script();
		m_machine.show_popup_text(lang_translate("Cheats Enabled"));
	}
}

// as many output lines as UI lines fit on the screen
unsigned cheat_manager::lines_that_fit() const
{
	cheat_text_display *const ui = full_ui(m_machine);
	float const height = ui ? ui->cheat_line_height() : 0.0f;
	// Written this way round so that a NaN height is caught as well as 0.
	if (!(height > 0.0f))
		return unsigned(m_output.size());
	// A height of 0.0625 gives 16 lines, even if the buffer holds 60.
	return std::min(unsigned(std::floor(1.0f / height)), unsigned(m_output.size()));
}

void cheat_manager::frame_update()
{
	m_lastline = 0;
	m_numlines = u8(std::min<unsigned>(lines_that_fit(), 255));
	// Lines last one frame. They are cleared while disabled too, so no old text stays.
	for (std::string &text : m_output)
		text.clear();

	if (!m_disabled)
		for (auto &cheat : m_cheats)
			if (cheat->state == SCRIPT_STATE_RUN)
				cheat->execute_run_script();

	// Counted after the scripts, so the first frame after a reload sees 0; it goes on counting
	// while disabled.
	++m_framecount;
}

void cheat_manager::output_line(std::string text, s8 line, int align)
{
	int row = line;
	if (row == 0)
		row = (m_lastline >= 0) ? m_lastline + 1 : m_lastline - 1;
	m_lastline = s8(row);

	// with no visible line there is nowhere to put it
	if (m_numlines == 0)
		return;
	// Positive rows count from the top and negative ones from the bottom: with 20 lines, 1 is
	// index 0 and -1 is index 19.
	int index = (row < 0) ? int(m_numlines) + row : row - 1;
	// Rows past either end land on the outermost line and replace its text.
	index = std::clamp(index, 0, int(m_numlines) - 1);
	m_justify[index] = align;
	m_output[index] = std::move(text);
}
