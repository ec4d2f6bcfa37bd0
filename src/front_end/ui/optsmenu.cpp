// The option submenus and the sound options menu.

#include "optsmenu.h"

#include "selector.h"

#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"

#include "osdprint.h"

#include "language.h"
#include "strformat.h"

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>

// Supplies option sets and the menus that edit them. A table of rows names options by key; the
// submenu constructor binds each row to an entry in the emulator's or the front end's option set,
// populate turns the bound rows into menu items, and handle writes a changed value straight to the
// set and has the rows rebuilt. The sound menu works differently: it edits members of its own and
// writes them to the machine's options in menu_closed. make_option_set_like builds a fresh set
// with the model's headers and plain options, which a caller can pass to a submenu in place of the
// machine's own set.
std::unique_ptr<emu_options> make_option_set_like(emu_options const &model, u32 support_level)
{
	auto result = std::make_unique<emu_options>(emu_options::support_level(support_level));
	for (core_options::entry::shared_ptr const &entry : model.entry_list())
	{
		// Headers and options are added in the model's order, and those the new set already has
		// are not added twice.
		if (entry->type() == core_options::kind_header)
		{
			if (entry->description() && !result->has_header(entry->description()))
				result->insert_header(entry->description());
		}
		else if (!entry->names().empty() && dynamic_cast<core_options::simple_entry const *>(entry.get())
				&& (entry->names().front().front() != '<') && !result->has_option(entry->names().front()))
		{
			// plain table options only: the system's slot, image and
			// software options belong to the model's own system
			std::vector<std::string> names = entry->names();
			// The default is taken over, not the model's current value. A missing default or limit
			// becomes an empty text, and ranged() treats an empty limit like a missing one.
			char const *const def = entry->default_value();
			result->create_entry(std::move(names), entry->description(), entry->type(), def ? def : "",
					entry->minimum() ? entry->minimum() : "", entry->maximum() ? entry->maximum() : "");
		}
	}
	return result;
}

namespace ui {

//**************************************************************************
//  OPTION SUBMENUS
//**************************************************************************

namespace {

// These helpers fill in only the kind, label and key. The entry, option set and choices stay empty
// until the submenu constructor looks up the key.
submenu_option heading(char const *label) { return submenu_option{ heading_row, label, nullptr, {}, nullptr, {} }; }
submenu_option separator() { return submenu_option{ separator_row, nullptr, nullptr, {}, nullptr, {} }; }
submenu_option emu(char const *label, char const *key) { return submenu_option{ emu_option, label, key, {}, nullptr, {} }; }
submenu_option uiopt(char const *label, char const *key) { return submenu_option{ ui_option, label, key, {}, nullptr, {} }; }
submenu_option host(char const *label, char const *key) { return submenu_option{ osd_option, label, key, {}, nullptr, {} }; }

// a range given by non-empty minimum and maximum texts
bool ranged(core_options::entry const &entry)
{
	// One limit alone does not count: the callers then use their defaults for both ends.
	return entry.minimum() && *entry.minimum() && entry.maximum() && *entry.maximum();
}

// the number of characters after the first ".", 1 without one
int decimal_count(char const *text)
{
	// "0.25" gives 2, "1" gives 1 and "5." gives 0.
	char const *const dot = text ? std::strchr(text, '.') : nullptr;
	return dot ? int(std::strlen(dot + 1)) : 1;
}

// 0 gives 1, 1 gives 0.1 and 2 gives 0.01, as near as a float can hold them.
float step_for_decimals(int count)
{
	float step = 1.0f;
	for (int i = 0; i < count; ++i)
		step /= 10.0f;
	return step;
}

// "(a|b|c)" in a description: the choices a, b and c
std::vector<std::string> choices_in_parentheses(char const *description)
{
	std::vector<std::string> result;
	std::string_view const text = description ? description : "";
	std::size_t const open = text.find('(');
	if (open == std::string_view::npos)
		return result;
	// The "|" is looked for after the "(", and the ")" after the "|". If one of them is missing
	// the result is empty, so plain remarks in parentheses are not taken for choices.
	std::size_t const bar = text.find('|', open);
	if (bar == std::string_view::npos)
		return result;
	std::size_t const close = text.find(')', bar);
	if (close == std::string_view::npos)
		return result;
	std::string_view rest = text.substr(open + 1, close - open - 1);
	while (true)
	{
		// Pieces are kept exactly as written, blanks and empty ones included, because they are
		// later compared with the option's value and assigned to it. The last piece has no "|"
		// after it and ends the loop.
		std::size_t const split = rest.find('|');
		result.emplace_back(rest.substr(0, split));
		if (split == std::string_view::npos)
			break;
		rest.remove_prefix(split + 1);
	}
	return result;
}

// the providers a host description lists after its ":"
std::vector<std::string> host_choices(char const *description, bool default_auto)
{
	std::vector<std::string> result;
	std::string_view text = description ? description : "";
	std::size_t const colon = text.find(':');
	// Skips the colon and the blank after it. The min keeps substr from throwing when the text
	// ends right at the colon.
	text = (colon == std::string_view::npos) ? std::string_view() : text.substr(std::min(text.size(), colon + 2));
	std::string list = default_auto ? std::string("auto, ") : std::string();
	list.append(text);
	std::size_t start = 0;
	while (start <= list.size())
	{
		// A comma and a blank each end a piece, so ", " also yields an empty one, which is dropped
		// along with the word "or". "Provider: one, two or three" gives one, two and three, with
		// auto in front when default_auto is set.
		std::size_t const end = list.find_first_of(", ", start);
		std::string const piece = list.substr(start, (end == std::string::npos) ? std::string::npos : end - start);
		if (!piece.empty() && (piece != "or"))
			result.push_back(piece);
		if (end == std::string::npos)
			break;
		start = end + 1;
	}
	return result;
}

// Returns choices.size() when the value is not in the list, a result the callers use as a position
// just past the last choice. A null value is compared as an empty text.
std::size_t choice_position(std::vector<std::string> const &choices, char const *value)
{
	std::string_view const current = value ? value : "";
	for (std::size_t i = 0; i < choices.size(); ++i)
		if (choices[i] == current)
			return i;
	return choices.size();
}

} // anonymous namespace

// The first heading becomes the menu's title and is not shown as a row, so the second one here is
// the first visible line. A key that the option set lacks simply yields no row.
std::vector<submenu_option> submenu::advanced_options_table()
{
	return {
		heading("Advanced Options"),
		heading("Performance Options"),
		emu("Auto frame skip", "autoframeskip"),
		emu("Frame skip", "frameskip"),
		emu("Throttle", "throttle"),
		uiopt("Mute when unthrottled", "unthrottle_mute"),
		emu("Sleep", "sleep"),
		emu("Speed", "speed"),
		emu("Adjust speed to match refresh rate", "refreshspeed"),
		emu("Low latency", "lowlatency"),
		heading("Rotation Options"),
		emu("Rotate", "rotate"),
		emu("Rotate right", "ror"),
		emu("Rotate left", "rol"),
		emu("Auto rotate right", "autoror"),
		emu("Auto rotate left", "autorol"),
		emu("Flip X", "flipx"),
		emu("Flip Y", "flipy"),
		heading("Artwork Options"),
		emu("Zoom to screen area", "artwork_crop"),
		heading("State/Playback Options"),
		emu("Automatic save/restore", "autosave"),
		emu("Allow rewind", "rewind"),
		emu("Rewind capacity", "rewind_capacity"),
		emu("Bilinear filtering for snapshots", "snapbilinear"),
		emu("Burn-in", "burnin"),
		heading("Input Options"),
		emu("Coin lockout", "coin_lockout"),
		emu("Mouse", "mouse"),
		emu("Joystick", "joystick"),
		emu("Lightgun", "lightgun"),
		emu("Multi-keyboard", "multikeyboard"),
		emu("Multi-mouse", "multimouse"),
		emu("Steadykey", "steadykey"),
		emu("UI active", "ui_active"),
		emu("Off-screen reload", "offscreen_reload"),
		emu("Joystick deadzone", "joystick_deadzone"),
		emu("Joystick saturation", "joystick_saturation"),
		emu("Natural keyboard", "natural"),
		emu("Allow contradictory joystick inputs", "joystick_contradictory"),
		emu("Coin impulse", "coin_impulse") };
}

// The device assignments are emulator options whose choices come from "(a|b)" in their
// descriptions; the provider rows get theirs from the list after the colon.
std::vector<submenu_option> submenu::input_device_options_table()
{
	return {
		heading("Input Device Options"),
		emu("Lightgun Device Assignment", "lightgun_device"),
		emu("Trackball Device Assignment", "trackball_device"),
		emu("Pedal Device Assignment", "pedal_device"),
		emu("AD Stick Device Assignment", "adstick_device"),
		emu("Paddle Device Assignment", "paddle_device"),
		emu("Dial Device Assignment", "dial_device"),
		emu("Positional Device Assignment", "positional_device"),
		emu("Mouse Device Assignment", "mouse_device"),
		separator(),
		host("Keyboard Input Provider", "keyboardprovider"),
		host("Mouse Input Provider", "mouseprovider"),
		host("Lightgun Input Provider", "lightgunprovider"),
		host("Joystick Input Provider", "joystickprovider") };
}

// The helper used for a row decides which set is searched: uiopt rows are looked up in the front
// end's options, emu rows in the emulator's. A key listed with the wrong helper would not be found
// there and its row would vanish.
std::vector<submenu_option> submenu::misc_options_table()
{
	return {
		heading("Miscellaneous Options"),
		uiopt("Skip imperfect emulation warnings", "skip_warnings"),
		uiopt("Re-select last system launched", "remember_last"),
		uiopt("Enlarge images in the right panel", "enlarge_snaps"),
		emu("Cheats", "cheat"),
		emu("Show mouse pointer", "ui_mouse"),
		emu("Confirm quit from emulation", "confirm_quit"),
		emu("Skip system information screen", "skip_gameinfo"),
		uiopt("Force 4:3 aspect for snapshot display", "forced4x3"),
		uiopt("Use image as background", "use_background"),
		uiopt("Skip BIOS selection menu", "skip_biosmenu"),
		uiopt("Skip software part selection menu", "skip_partsmenu"),
		uiopt("Info auto audit", "info_audit_enabled"),
		uiopt("Hide romless machine from available list", "hide_romless") };
}

// Host rows are looked up in the same set as emu rows; the kind changes only how the choices of a
// text option are found.
std::vector<submenu_option> submenu::video_options_table()
{
	return {
		heading("Video Options"),
		host("Video Mode", "video"),
		host("Number Of Screens", "numscreens"),
		host("Triple Buffering", "triplebuffer"),
		host("HLSL", "hlsl_enable"),
		host("GLSL", "gl_glsl"),
		host("Bilinear Filtering", "filter"),
		host("Bitmap Prescaling", "prescale"),
		host("Window Mode", "window"),
		emu("Enforce Aspect Ratio", "keepaspect"),
		host("Start Out Maximized", "maximize"),
		host("Synchronized Refresh", "syncrefresh"),
		host("Wait Vertical Sync", "waitvsync") };
}

submenu::submenu(vorn_ui_manager &ui, render_container &container, std::vector<submenu_option> &&rows, game_driver const *driver, emu_options *options)
	: menu(ui, container)
	, m_rows(std::move(rows))
{
	set_process_flags(PROCESS_LR_REPEAT);
	// The title comes from the first row whatever its kind, so a table has to start with a
	// labelled row. populate leaves that row out only if it is a heading.
	if (!m_rows.empty())
		set_heading(lang_translate(m_rows.front().label));

	// The given set is used only when a driver comes with it; otherwise the machine's options are
	// edited. The rows keep a plain pointer to the set, so it must outlive this menu.
	emu_options &emuopts = (driver && options) ? *options : machine().options();
	// Rows are bound by reference, and populate later hands out their addresses as item refs, so
	// m_rows must keep its size from here on.
	for (submenu_option &row : m_rows)
	{
		switch (row.kind)
		{
		case emu_option:
			row.entry = emuopts.find_entry(row.key);
			row.option_set = &emuopts;
			// Only text options need choices; numbers and switches are stepped from their value.
			if (row.entry && (row.entry->type() == core_options::kind_string))
				row.choices = choices_in_parentheses(row.entry->description());
			break;
		case ui_option:
			row.entry = ui.options().find_entry(row.key);
			row.option_set = &ui.options();
			break;
		case osd_option:
			row.entry = emuopts.find_entry(row.key);
			row.option_set = &emuopts;
			if (row.entry && (row.entry->type() == core_options::kind_string))
			{
				char const *const def = row.entry->default_value();
				// The description is read from the machine's options even when another set is
				// being edited. A default of "auto" puts auto at the head of the list.
				row.choices = host_choices(machine().options().description_of(row.key), def && !std::strcmp(def, "auto"));
			}
			break;
		default:
			break;
		}
	}
}

submenu::~submenu() = default;

void submenu::populate(float &extra_top, float &extra_bottom)
{
	bool first = true;
	for (submenu_option &row : m_rows)
	{
		// Only the very first row can be skipped; later headings appear as disabled lines without
		// a ref, which handle ignores.
		bool const skip = first && (row.kind == heading_row);
		first = false;
		if (skip)
			continue;
		char const *const label = row.label ? lang_translate(row.label) : "";
		switch (row.kind)
		{
		case heading_row:
			add_item(label, std::string(), FLAG_HEADING | FLAG_DISABLE, nullptr);
			break;
		case separator_row:
			add_separator();
			break;
		case reserved_row:
			osd_print_error("Unknown option type: %s\n", label);
			break;
		case text_row:
			add_item(label, std::string(), 0, &row);
			break;
		case emu_option:
		case ui_option:
		case osd_option:
			{
				// an option the set lacks has no row
				if (!row.entry)
					break;
				core_options::entry const &entry = *row.entry;
				char const *const value = entry.value() ? entry.value() : "";
				switch (entry.type())
				{
				case core_options::kind_boolean:
					add_on_off_item(label, row.option_set->value_integer(row.key) != 0, 0, &row);
					break;
				case core_options::kind_integer:
					{
						// The 64-bit parse lets a value beyond the s32 limits be compared without
						// wrapping. Text that is no number counts as 0.
						long long const current = std::strtoll(value, nullptr, 10);
						long long minimum = std::numeric_limits<s32>::min(), maximum = std::numeric_limits<s32>::max();
						if (ranged(entry))
						{
							minimum = std::strtoll(entry.minimum(), nullptr, 10);
							maximum = std::strtoll(entry.maximum(), nullptr, 10);
						}
						u32 flags = 0;
						if (current < maximum)
							flags |= FLAG_RIGHT_ARROW;
						if (current > minimum)
							flags |= FLAG_LEFT_ARROW;
						add_item(label, value, flags, &row);
					}
					break;
				case core_options::kind_float:
					{
						float const current = std::strtof(value, nullptr);
						// Without a range the value is taken to run from 0 upwards, so at 0 only
						// the right arrow shows.
						float minimum = 0.0f, maximum = FLT_MAX;
						if (ranged(entry))
						{
							minimum = std::strtof(entry.minimum(), nullptr);
							maximum = std::strtof(entry.maximum(), nullptr);
						}
						u32 flags = 0;
						if (maximum > current)
							flags |= FLAG_RIGHT_ARROW;
						if (current > minimum)
							flags |= FLAG_LEFT_ARROW;
						// "%g" prints six significant digits, which hides float rounding:
						// 0.30000001 reads 0.3.
						add_item(label, util::string_format("%g", current), flags, &row);
					}
					break;
				case core_options::kind_string:
					{
						std::size_t const position = choice_position(row.choices, entry.value());
						u32 flags = 0;
						// The empty test must come first, since size() - 1 would wrap to a huge
						// number. A value outside the choices has a position equal to size(), so
						// it shows a left arrow but no right one.
						if (!row.choices.empty() && (position < row.choices.size() - 1))
							flags |= FLAG_RIGHT_ARROW;
						if ((position > 0) && !row.choices.empty())
							flags |= FLAG_LEFT_ARROW;
						char const *const text = row.option_set->value_text(row.key);
						add_item(label, text ? text : "", flags, &row);
					}
					break;
				default:
					add_item(label, value, FLAG_RIGHT_ARROW, &row);
					break;
				}
			}
			break;
		}
	}
	add_separator();
	// Room for the description box of draw_extra: that box starts one border below the menu, which
	// leaves one line of text and two borders.
	extra_bottom = ui().line_height() + 3.0f * ui().box_tb_border();
}

void submenu::draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1)
{
	// Headings and separators have no ref, and text rows have no entry, so none of them gets a
	// description box.
	if (!selectedref)
		return;
	submenu_option const *const row = static_cast<submenu_option const *>(selectedref);
	if (!row->entry || !row->entry->description())
		return;
	draw_text_box({ std::string(row->entry->description()) }, x0, x1, y1 + ui().box_tb_border(), y1 + bottom,
			ui_text_flow::justify::center, ui_text_flow::wrap::truncate, false, ui().colors().text_color(), ui().colors().background_color(), 1.0f);
}

void submenu::handle(menu_action const *action)
{
	if (!action || !action->ref)
		return;
	// Other keys are dropped before the row's kind is looked at, so the message below is logged
	// only for a real attempt to change a row.
	if ((action->key != IPT_UI_LEFT) && (action->key != IPT_UI_RIGHT) && (action->key != IPT_UI_SELECT))
		return;
	submenu_option &row = *static_cast<submenu_option *>(action->ref);
	if ((row.kind != emu_option) && (row.kind != ui_option) && (row.kind != osd_option))
	{
		osd_print_error("Unhandled option: %s\n", row.label ? lang_translate(row.label) : "");
		return;
	}
	if (!row.entry)
		return;
	core_options::entry &entry = *row.entry;
	char const *const value = entry.value() ? entry.value() : "";
	bool const left = action->key == IPT_UI_LEFT;
	bool const select = action->key == IPT_UI_SELECT;
	// Means that the rows must be rebuilt. It stays false when a key has no effect, such as select
	// on a number.
	bool written = false;
	try
	{
		switch (entry.type())
		{
		case core_options::kind_boolean:
			// All three keys flip the switch. Any value other than "1", an empty one included,
			// turns into "1".
			row.option_set->assign_value(row.key, std::strcmp(value, "1") ? "1" : "0", OPTION_PRIORITY_CMDLINE);
			written = true;
			break;
		case core_options::kind_integer:
			if (!select)
			{
				long long const current = std::strtoll(value, nullptr, 10);
				long long const next = left ? (current - 1) : (current + 1);
				// Guards the cast to s32. The option's own minimum and maximum are not tested
				// here.
				if ((next >= std::numeric_limits<s32>::min()) && (next <= std::numeric_limits<s32>::max()))
				{
					row.option_set->assign_value_int(row.key, s32(next), OPTION_PRIORITY_CMDLINE);
					written = true;
				}
			}
			break;
		case core_options::kind_float:
			if (!select)
			{
				float const current = std::strtof(value, nullptr);
				float step;
				if (ranged(entry))
				{
					float const minimum = std::strtof(entry.minimum(), nullptr);
					// A positive minimum is itself the step: 0.1 to 2.0 moves by 0.1. Otherwise
					// the limit with more decimals decides: "0.00" to "1" has 2 and 1, so the step
					// is 0.01.
					step = (minimum > 0.0f) ? minimum : step_for_decimals(std::max(decimal_count(entry.minimum()), decimal_count(entry.maximum())));
				}
				else
				{
					// Without a range the default's decimals decide: "1.0" gives 0.1, and so does
					// a missing default, which counts as one decimal.
					step = step_for_decimals(decimal_count(entry.default_value()));
				}
				float const next = left ? (current - step) : (current + step);
				// Stored in the same "%g" form that populate shows. The next step parses this text
				// again, so small rounding errors do not add up.
				row.option_set->assign_value(row.key, util::string_format("%g", next), OPTION_PRIORITY_CMDLINE);
				written = true;
			}
			break;
		case core_options::kind_string:
			if (!select)
			{
				std::size_t const position = choice_position(row.choices, entry.value());
				// size() stands for "no move". With choices a, b and c, b is at 1 and goes to 0 or
				// 2. An unlisted value is at 3: left goes to c, while right does nothing. There is
				// no wrap at either end, and writing position + 1 < size() avoids an unsigned
				// underflow on an empty list.
				std::size_t next = row.choices.size();
				if (left && (position > 0) && !row.choices.empty())
					next = std::min(position, row.choices.size()) - 1;
				else if (!left && (position + 1 < row.choices.size()))
					next = position + 1;
				if (next < row.choices.size())
				{
					row.option_set->assign_value(row.key, row.choices[next], OPTION_PRIORITY_CMDLINE);
					written = true;
				}
			}
			break;
		default:
			break;
		}
	}
	catch (options_exception const &)
	{
		// a value the option refuses leaves it as it was
		written = true;
	}
	// The arrows, the text and the next step all derive from the stored value, so the rows are
	// stale after a write.
	if (written)
		clear_items(2);
}


//**************************************************************************
//  SOUND OPTIONS
//**************************************************************************

namespace {

// Kept in rising order, because left and right move through this table by index and the selection
// list uses the same positions.
constexpr s32 SAMPLE_RATES[] = { 11025, 22050, 44100, 48000 };
constexpr int SAMPLE_RATE_COUNT = int(std::size(SAMPLE_RATES));

// Starts at 1 because a value of 0 would make a null ref, which handle takes for a row without
// one.
enum sound_ref : int { SOUND_ON = 1, COMPRESSOR, SAMPLE_RATE, USE_SAMPLES };

// The pointer only carries the number through the menu and must never be dereferenced; handle
// turns it back into an int.
void *sound_ref_of(int ref) { return reinterpret_cast<void *>(std::intptr_t(ref)); }

} // anonymous namespace

menu_sound_options::menu_sound_options(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
	set_heading(lang_translate("Sound Options"));
	emu_options &options = machine().options();
	m_sample_rate = options.value_integer("samplerate");
	// Index 2 is 44100, used for a rate that is not in the table. With 32000 configured the menu
	// shows 44100, and menu_closed writes 44100.
	m_sample_rate_index = 2;
	for (int i = 0; i < SAMPLE_RATE_COUNT; ++i)
		if (SAMPLE_RATES[i] == m_sample_rate)
			m_sample_rate_index = u16(i);
	// "sound" is the host's option: a set without it counts as sound off
	char const *const sound = options.has_option("sound") ? options.value_text("sound") : nullptr;
	// strcmp gives 0 for equal texts, so "none" and "0" mean off and any other value means on.
	m_sound_on = sound && std::strcmp(sound, "none") && std::strcmp(sound, "0");
	m_use_samples = options.value_integer("samples") != 0;
	m_compressor = options.value_integer("compressor") != 0;
}

// The only place where this menu's settings reach the options. Each is compared first, so an
// unchanged one is not assigned again.
void menu_sound_options::menu_closed()
{
	emu_options &options = machine().options();
	char const *const wanted = m_sound_on ? "auto" : "none";
	// In a set that lacks this option the on/off row has no lasting effect, and nothing is
	// assigned.
	if (options.has_option("sound"))
	{
		char const *const sound = options.value_text("sound");
		if (!sound || std::strcmp(sound, wanted))
			options.assign_value("sound", wanted, OPTION_PRIORITY_CMDLINE);
	}
	// Compared as on or off, so a stored value of 2 already counts as on and is left alone.
	if ((options.value_integer("compressor") != 0) != m_compressor)
		options.assign_value_int("compressor", m_compressor ? 1 : 0, OPTION_PRIORITY_CMDLINE);
	if (options.value_integer("samplerate") != SAMPLE_RATES[m_sample_rate_index])
		options.assign_value_int("samplerate", SAMPLE_RATES[m_sample_rate_index], OPTION_PRIORITY_CMDLINE);
	if ((options.value_integer("samples") != 0) != m_use_samples)
		options.assign_value_int("samples", m_use_samples ? 1 : 0, OPTION_PRIORITY_CMDLINE);
}

void menu_sound_options::populate(float &extra_top, float &extra_bottom)
{
	// The index is what handle changes; the rate is derived from it on each rebuild, so the two
	// cannot drift apart in the display.
	m_sample_rate = SAMPLE_RATES[m_sample_rate_index];
	add_on_off_item(lang_translate("Sound"), m_sound_on, 0, sound_ref_of(SOUND_ON));
	add_on_off_item(lang_translate("Compressor"), m_compressor, 0, sound_ref_of(COMPRESSOR));
	u32 flags = 0;
	// Index 0 shows only the right arrow, index 3 only the left one, and 1 and 2 show both.
	if (m_sample_rate_index > 0)
		flags |= FLAG_LEFT_ARROW;
	if (m_sample_rate_index < SAMPLE_RATE_COUNT - 1)
		flags |= FLAG_RIGHT_ARROW;
	add_item(lang_translate("Sample Rate"), util::string_format("%d", m_sample_rate), flags, sound_ref_of(SAMPLE_RATE));
	add_on_off_item(lang_translate("Use External Samples"), m_use_samples, 0, sound_ref_of(USE_SAMPLES));
	add_separator();
}

void menu_sound_options::handle(menu_action const *action)
{
	if (!action || !action->ref)
		return;
	// For the three on/off rows left, right and select all do the same: they flip the switch. The
	// sample rate row tests the keys by itself.
	bool const step = (action->key == IPT_UI_LEFT) || (action->key == IPT_UI_RIGHT) || (action->key == IPT_UI_SELECT);
	bool changed = false;
	switch (int(reinterpret_cast<std::intptr_t>(action->ref)))
	{
	case SOUND_ON:
		if (step) { m_sound_on = !m_sound_on; changed = true; }
		break;
	case COMPRESSOR:
		if (step) { m_compressor = !m_compressor; changed = true; }
		break;
	case USE_SAMPLES:
		if (step) { m_use_samples = !m_use_samples; changed = true; }
		break;
	case SAMPLE_RATE:
		// The limits here keep the index between 0 and 3, which populate and menu_closed rely on
		// when they read the table without a check.
		if ((action->key == IPT_UI_LEFT) && (m_sample_rate_index > 0))
		{
			--m_sample_rate_index;
			changed = true;
		}
		else if ((action->key == IPT_UI_RIGHT) && (m_sample_rate_index < SAMPLE_RATE_COUNT - 1))
		{
			++m_sample_rate_index;
			changed = true;
		}
		else if (action->key == IPT_UI_SELECT)
		{
			// Listed in table order, so the position chosen is directly the new index.
			std::vector<std::string> rates;
			for (s32 rate : SAMPLE_RATES)
				rates.push_back(util::string_format("%d", rate));
			stack_push(std::make_unique<menu_selector>(ui(), container(), lang_translate("Sample Rate"), std::move(rates), int(m_sample_rate_index),
					[this] (int selection)
					{
						// A selection outside the table leaves the rate as it was.
						if ((selection >= 0) && (selection < SAMPLE_RATE_COUNT))
							m_sample_rate_index = u16(selection);
						// The choice arrives after handle has returned with changed still false,
						// so the callback has to ask for the rebuild itself.
						clear_items(2);
					}));
		}
		break;
	default:
		break;
	}
	if (changed)
		clear_items(2);
}

} // namespace ui
