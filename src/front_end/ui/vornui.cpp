// The UI manager: the frame, the in-game hot keys, pop-ups, ui.ini, the box
// and text drawing of every menu, the start-up screens and the warning
// bookkeeping.

#include "vornui.h"

#include "selgame.h"
#include "simpleselgame.h"

#include "menu.h"
#include "optsmenu.h"
#include "pluginmenu.h"
#include "filemngr.h"
#include "mainmenu.h"
#include "statemenu.h"
#include "gfxview.h"
#include "poller.h"
#include "sliders.h"
#include "sysinfo.h"
#include "catalog.h"

#include "cheat/cheatmgr.h"
#include "uihost.h"

#include "audio/soundmgr.h"
#include "device/device.h"
#include "display/video.h"
#include "emucore.h"
#include "input/input.h"
#include "input/inputdev.h"
#include "input/ioport.h"
#include "input/natkeyboard.h"
#include "input/uiinput.h"
#include "media/diimage.h"
#include "media/fileio.h"
#include "media/romload.h"
#include "render/render.h"
#include "render/rendfont.h"
#include "runtime/config.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"
#include "imagedev/cassette.h"
#include "device/devenum.h"

#include "corestr.h"
#include "language.h"
#include "strformat.h"
#include "unicode.h"
#include "xmlfile.h"

#include "osdprint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

// These are static, so every manager instance shares them: a text set through one instance is what
// another would draw.
std::string vorn_ui_manager::s_startup_text;
std::string vorn_ui_manager::s_popup_text;
s64 vorn_ui_manager::s_last_startup_redraw = 0;

namespace {

constexpr float UI_LINE_WIDTH = 1.0f / 500.0f;
constexpr u32 BLEND_ALPHA = 0x100;

// the keys the natural keyboard gets as their own characters
input_item_id const s_non_char_keys[] =
{
	ITEM_ID_ESC, ITEM_ID_F1, ITEM_ID_F2, ITEM_ID_F3, ITEM_ID_F4, ITEM_ID_F5, ITEM_ID_F6, ITEM_ID_F7,
	ITEM_ID_F8, ITEM_ID_F9, ITEM_ID_F10, ITEM_ID_F11, ITEM_ID_F12, ITEM_ID_NUMLOCK,
	ITEM_ID_0_PAD, ITEM_ID_1_PAD, ITEM_ID_2_PAD, ITEM_ID_3_PAD, ITEM_ID_4_PAD, ITEM_ID_5_PAD,
	ITEM_ID_6_PAD, ITEM_ID_7_PAD, ITEM_ID_8_PAD, ITEM_ID_9_PAD, ITEM_ID_DEL_PAD, ITEM_ID_PLUS_PAD,
	ITEM_ID_MINUS_PAD, ITEM_ID_INSERT, ITEM_ID_DEL, ITEM_ID_HOME, ITEM_ID_END, ITEM_ID_PGUP,
	ITEM_ID_PGDN, ITEM_ID_UP, ITEM_ID_DOWN, ITEM_ID_LEFT, ITEM_ID_RIGHT, ITEM_ID_PAUSE, ITEM_ID_CANCEL
};

// the arrow of the pointer: pointing to the upper left, orange shades
// with softened edges
void draw_mouse_arrow(bitmap_argb32 &bitmap)
{
	bitmap.fill(0);
	for (int y = 0; y < 29; ++y)
	{
		// a wedge that widens by one pixel every row down to row 19, then a tail
		int const width = (y < 20) ? (y * 13 / 19 + 1) : std::max(0, 4 - (y - 20) / 3);
		// Integer division gives the wedge a width of 1 in row 0, 7 in row 10 and 14 in row 19.
		// The tail starts at column 6 with width 4 in row 20 and ends at column 10 with width 2 in
		// row 28.
		int const start = (y < 20) ? 0 : 6 + (y - 20) / 2;
		for (int x = start; x < start + width && x < 26; ++x)
		{
			bool const edge = (x == start) || (x == start + width - 1) || (y == 19);
			// The sum x + y peaks at 39 (row 28, column 11), so the shade stays between 138 and
			// 255 and fits the byte without wrapping.
			u8 const shade = u8(0xff - ((x + y) * 3));
			bitmap.pix(y, x) = edge ? rgb_t(0xa0, 0xff, shade / 2, 0x00) : rgb_t(0xff, 0xff, shade, 0x20);
		}
	}
}

} // anonymous namespace

// Defined in this file alone, so code that creates or destroys one has to stay here, below this
// point. The bitmap is the source of the pointer texture that setup() assigns.
struct vorn_ui_manager::mouse_arrow
{
	bitmap_argb32 bitmap{ 32, 32 };
};


//**************************************************************************
//  LIFE CYCLE
//**************************************************************************

vorn_ui_manager::vorn_ui_manager(running_machine &machine)
	: m_machine(machine)
	, m_wall_clock([] () -> s64 { return s64(std::time(nullptr)); })
	, m_mouse_arrow(std::make_unique<mouse_arrow>())
{
}

vorn_ui_manager::~vorn_ui_manager()
{
	// menus reach back into the manager while they close
	m_typed_store.clear();
}

// Prepares the manager for a machine. The options are read first because the catalogue, the
// colours and the font height are all taken from them.
void vorn_ui_manager::setup()
{
	read_ui_ini();
	system_catalog::singleton().start_loading(m_ui_options);

	refresh_colors();
	m_target_font_height = 1.0f / float(m_ui_options.font_rows());

	// Until show_startup_screens() installs the in-game handler, a frame shows the start-up text.
	// The text is looked up at each call, so what show_startup_text() stores later appears without
	// a new handler.
	set_ui_handler(handler_kind::general, [this] (render_container &container) -> s32
	{
		draw_text_in_box(container, s_startup_text, ui_text_flow::justify::left, 0.5f, 0.5f, m_colors.background_color());
		return 0;
	});

	// This has to follow set_ui_handler(), whose last step marks the keys as held; here they start
	// as released.
	std::fill(std::begin(m_non_char_keys_down), std::end(m_non_char_keys_down), u8(0));
	// Systems with clickable artwork show the pointer during play; for the others it appears with
	// a menu, if the ui_mouse option allows it.
	m_mouse_show = (m_machine.system().flags & system_flags_info::FLAG_CLICKABLE_ARTWORK) != 0;

	// on_exit() gives back the texture while the render manager is still there to take it, rather
	// than leaving that to the destructor.
	m_machine.add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(VORN_FUNC(vorn_ui_manager::on_exit), this));
	m_machine.configuration().register_section("ui_warnings",
			config_section_loader(VORN_FUNC(vorn_ui_manager::config_load), this),
			config_section_saver(VORN_FUNC(vorn_ui_manager::config_save), this));

	draw_mouse_arrow(m_mouse_arrow->bitmap);
	m_mouse_arrow_texture = m_machine.render().texture_alloc();
	m_mouse_arrow_texture->assign_bitmap(m_mouse_arrow->bitmap, m_mouse_arrow->bitmap.cliprect(), TEXFORMAT_ARGB32);
}

void vorn_ui_manager::on_exit()
{
	// The test and the reset to null below make a second call harmless. ui_font() would create the
	// font afresh if it were asked for after this point.
	if (m_mouse_arrow_texture)
		m_machine.render().release_texture(m_mouse_arrow_texture);
	m_mouse_arrow_texture = nullptr;
	m_font.reset();
	m_typed_store.clear();
}

void vorn_ui_manager::build_system_flags_info()
{
	// m_flags_info is null until this runs. The in-game handler copes with that, but
	// show_startup_screens() relies on it once warnings are to be shown, so this call has to come
	// first.
	m_flags_info = std::make_unique<system_flags_info>(m_ui_options, m_machine);
	slider_menu_items() = build_slider_list();

	// a DIP switch called "Service Mode" answers the service key when the
	// system has no service input of its own
	if (m_flags_info->has_dip_switches() && !m_flags_info->has_service_input())
	{
		// The sequence is the one currently assigned to the general service type. It becomes the
		// default of the DIP switch, so the same key works on both kinds of system.
		osd::input_seq const &service = m_machine.ioport().type_seq(IPT_SERVICE, 0, SEQ_TYPE_STANDARD);
		for (auto const &port : m_machine.ioport().ports())
			for (auto const &field : port.second->fields())
				if ((field->type() == IPT_DIPSWITCH) && (field->name() == "Service Mode"))
					field->store_default_input_seq(SEQ_TYPE_STANDARD, service);
	}

	m_machine.video().set_throttled(m_machine.options().throttle());
	m_unthrottle_mute = m_ui_options.unthrottle_mute();
	// The mute uses the same reason as the throttle hot key in handler_ingame(), so that key can
	// lift it again when the machine is throttled.
	if (!m_machine.video().throttled() && m_unthrottle_mute)
		m_machine.sound().set_muted(true, sound_manager::MUTE_REASON_UI);
}

void vorn_ui_manager::frame_update()
{
	// A frame that is not drawn still empties the container, or the items of the last drawn frame
	// would stay in it.
	render_container &container = m_machine.render().ui_container();
	if (needs_frames())
		frame_update_and_draw(container);
	else
		container.clear_items();
}

// The in-game handler draws only what a display shows and acts only on hot
// keys; start-up screens, menus and viewers run as ever, and so does a
// single step asked for by a script.
bool vorn_ui_manager::needs_frames() const
{
	return (m_handler_kind != handler_kind::general) || single_step() || m_machine.ui_observed();
}


//**************************************************************************
//  UI.INI
//**************************************************************************

void vorn_ui_manager::read_ui_ini()
{
	// open() returns an error that tests true on failure. A ui.ini that cannot be opened is no
	// fault here: the options keep the values they have.
	emu_file file(m_machine.options().ini_path(), OPEN_FLAG_FOR_READ);
	if (file.open("ui.ini"))
		return;
	try
	{
		m_ui_options.parse_ini_stream(file, 101, true);
	}
	catch (options_error_exception const &ex)
	{
		// an error (a file read no further than its bound) says what it was
		osd_print_error("**Error loading ui.ini**\n%s", ex.message());
	}
	catch (options_exception const &)
	{
		osd_print_error("**Error loading ui.ini**\n");
	}
}

void vorn_ui_manager::write_ui_ini()
{
	emu_file file(m_machine.options().ini_path(), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
	if (file.open("ui.ini"))
	{
		// The message stays up through the machine's own pop-up; the options in memory keep their
		// values, so a later save can try again.
		m_machine.show_popup_text(lang_translate("**Error saving ui.ini**"));
		return;
	}
	file.puts(m_ui_options.write_ini_text());
	file.close();
}

namespace {

// options that belong to one run: a script or recording named once must
// not come back at every later start
bool is_one_run_option(std::string_view name)
{
	// save_system_settings() asks this twice, when it copies the running values and when it lays
	// them over the file's; leaving out either test would let such an option into the saved file.
	static char const *const names[] = {
		"autoboot_command", "autoboot_delay", "autoboot_script", "debugscript", "seconds_to_run", "state",
		"playback", "record", "exit_after_playback", "mngwrite", "aviwrite", "wavwrite" };
	for (char const *const one : names)
		if (name == one)
			return true;
	return false;
}

} // anonymous namespace

// Merges three layers into the application's ini file: a fresh set of the general options filled
// with the running values, then the existing file parsed into it, then each running value that
// still differs. Options outside the general set are not saved.
void vorn_ui_manager::save_system_settings()
{
	emu_options &running = m_machine.options();
	std::unique_ptr<emu_options> const fresh = make_option_set_like(running, emu_options::general_options_only);
	for (core_options::entry::shared_ptr const &entry : fresh->entry_list())
	{
		// An entry without names cannot be looked up by name, so it is passed over before
		// canonical_name() is used.
		if (entry->names().empty() || is_one_run_option(entry->canonical_name()))
			continue;
		core_options::entry::shared_ptr const source = running.find_entry(entry->canonical_name());
		if (source && source->value())
		{
			entry->store_value_text(source->value());
			entry->set_priority(source->priority());
		}
	}

	std::string const name = util::string_format("%s.ini", application_name_lower());
	char const *const inipath = running.value_text("inipath");
	{
		// The inner scope ends the reading file before the same name is opened for writing below.
		// A file that cannot be opened just adds nothing to the merge.
		emu_file file(inipath ? inipath : "", OPEN_FLAG_FOR_READ);
		if (!file.open(name))
		{
			try
			{
				fresh->parse_ini_stream(file, 101, true);
			}
			catch (options_error_exception const &)
			{
				osd_print_error("**Error loading %s.ini**\n", application_name_lower());
				// Giving up here leaves the file on disk as it is; going on would overwrite it
				// with a set that was read only in part.
				return;
			}
			catch (options_exception const &)
			{
				// warnings leave the rest of the file applied
			}
		}
	}

	for (core_options::entry::shared_ptr const &entry : running.entry_list())
	{
		if (entry->names().empty() || !entry->value() || is_one_run_option(entry->canonical_name()))
			continue;
		core_options::entry::shared_ptr const target = fresh->find_entry(entry->canonical_name());
		// A running option unknown to the fresh set gives a null target and is skipped. A target
		// without a value counts as different, which also keeps strcmp() from being handed a null
		// pointer.
		if (target && (!target->value() || std::strcmp(target->value(), entry->value())))
		{
			try
			{
				// Each assignment has its own try block, so one refused value does not keep the
				// rest from being saved.
				fresh->assign_value(entry->canonical_name(), entry->value(), OPTION_PRIORITY_CMDLINE);
			}
			catch (options_exception const &)
			{
			}
		}
	}

	emu_file file(inipath ? inipath : "", OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
	if (file.open(name))
	{
		m_machine.show_popup_message(lang_translate("**Error saving %s.ini**"), application_name_lower());
		return;
	}
	file.puts(fresh->write_ini_text());
	file.close();
	show_timed_popup(3, lang_translate("\n    Settings saved    \n\n"));
}

// Call this after the font_rows option has changed: line heights and box borders are computed from
// the cached height, not from the option.
int vorn_ui_manager::apply_font_rows()
{
	int const rows = m_ui_options.font_rows();
	m_target_font_height = 1.0f / float(rows);
	return rows;
}


//**************************************************************************
//  HANDLERS AND POP-UPS
//**************************************************************************

s64 vorn_ui_manager::ticks_now() const
{
	return m_machine.ui_input().ticks_now();
}

s64 vorn_ui_manager::ticks_per_second() const
{
	return m_machine.ui_input().ticks_per_second();
}

s64 vorn_ui_manager::wall_seconds() const
{
	// The clock is a stored function that setup of the object points at std::time(), so values are
	// whole seconds. It measures days between launches, while ticks_now() times pop-ups and
	// redraws.
	return m_wall_clock();
}

void vorn_ui_manager::set_ui_handler(handler_kind kind, handler_func handler)
{
	// The old handler is destroyed before the new one moves in, so whatever its closure owned is
	// gone before the new one is in place.
	m_handler = nullptr;
	m_handler = std::move(handler);
	m_handler_kind = kind;
	// a key held as the handler changes is no press for the natural
	// keyboard: the Escape that closed a menu, still held (or its release
	// not yet polled), types nothing; let go and pressed again, it types
	std::fill(std::begin(m_non_char_keys_down), std::end(m_non_char_keys_down), u8(0xff));
}

// Only the handler changes here; the menu stack is left alone. Callers that want a particular menu
// push it themselves, before or after this call.
void vorn_ui_manager::activate_menu_ui()
{
	set_ui_handler(handler_kind::menu, ui::menu::make_ui_handler(*this));
}

void vorn_ui_manager::show_plugin_options_menu(std::string const &menu)
{
	render_container &container = m_machine.render().ui_container();
	ui::menu::global_state &state = ui::menu::get_global_state(*this);
	// Clearing the stack first makes the plugin menu the bottom one, so closing it does not lead
	// back to a menu opened earlier.
	state.clear_stack();
	state.push_menu(std::make_unique<ui::menu_plugin_opt>(*this, container, menu));
	activate_menu_ui();
	m_machine.enter_pause();
}

void vorn_ui_manager::ask_to_quit()
{
	// The outcome differs by option: either the exit is requested at once and no menu appears, or
	// a question is put on the menu stack and the machine goes on until it is answered. A caller
	// must therefore check exit_pending() and not assume either.
	if (!m_machine.options().confirm_quit())
	{
		m_machine.request_exit();
		return;
	}
	activate_menu_ui();
	ui::menu::push_new_menu<ui::menu_confirm_quit>(*this, m_machine.render().ui_container());
}

void vorn_ui_manager::reset_menu_stack()
{
	ui::menu::get_global_state(*this).clear_stack();
}

void vorn_ui_manager::show_timed_popup(s32 seconds, std::string const &text)
{
	s_popup_text = text;
	// The deadline is in ticks: with 1000 ticks a second, a 3 second pop-up shown at tick 5000
	// lasts until 8000. Zero stands for no pop-up. A new pop-up replaces the text and deadline of
	// the one before.
	m_popup_until = ticks_now() + s64(seconds) * ticks_per_second();
}

bool vorn_ui_manager::popup_showing() const
{
	// An expired deadline is reported as not showing but is left in place; frame_update_and_draw()
	// resets it to zero.
	return m_popup_until && (ticks_now() < m_popup_until);
}

void vorn_ui_manager::show_startup_text(std::string const &text, bool force)
{
	s_startup_text = text;
	s64 const now = ticks_now();
	// Unforced calls redraw at most about four times a second, so frequent progress messages do
	// not slow the start. The text is stored before this test, so the next redraw shows the latest
	// one even if its own call drew nothing.
	if (!force && (now - s_last_startup_redraw <= ticks_per_second() / 4))
		return;
	s_last_startup_redraw = now;
	m_machine.video().frame_update();
}

void vorn_ui_manager::set_show_fps(bool show)
{
	m_show_fps = show;
	// Turning the counter off also ends a timed display; otherwise it would stay up until its
	// deadline.
	if (!show)
		m_show_fps_until = 0;
}

// Unlike a plain query this changes state: a deadline that has passed is reset to zero, which the
// show-fps hot key reads as "not showing".
bool vorn_ui_manager::fps_counter_visible()
{
	if (m_show_fps)
		return true;
	if (m_show_fps_until && (ticks_now() < m_show_fps_until))
		return true;
	m_show_fps_until = 0;
	return false;
}

void vorn_ui_manager::show_fps_for(double seconds)
{
	// With the counter on permanently no deadline is set, so turning it off later does not leave a
	// timed display behind. Fractions of a second work: 0.5 at 1000 ticks a second adds 500.
	if (!m_show_fps)
		m_show_fps_until = ticks_now() + s64(seconds * double(ticks_per_second()));
}

cheat_manager *vorn_ui_manager::cheats() const
{
	// A manager set directly wins over the host's. The dynamic_cast gives null when the machine's
	// manager is no ui_host, so callers have to test the result.
	if (m_cheats)
		return m_cheats;
	ui_host *const manager = dynamic_cast<ui_host *>(m_machine.manager());
	return manager ? manager->cheats() : nullptr;
}

void vorn_ui_manager::toggle_cheats()
{
	// Passing the present disabled() state flips it: disabled cheats are turned on, enabled ones
	// off. Without a cheat manager nothing happens.
	if (cheat_manager *const manager = cheats())
		manager->enable_all(manager->disabled());
}


//**************************************************************************
//  THE FRAME
//**************************************************************************

void vorn_ui_manager::open_system_selection(bool simple)
{
	// a run bounded to a few minutes by "seconds_to_run" is a scripted one,
	// for which the start-up screens are skipped as well: its emulated time
	// must pass, so the menu does not hold the machine paused
	int const seconds_to_run = m_machine.options().seconds_to_run();
	// So 1 to 299 seconds count as scripted, while 0 means no bound. show_startup_screens() tests
	// the same limits, and the two must stay in step.
	bool const scripted = (seconds_to_run > 0) && (seconds_to_run < 300);

	// Without a display nobody sees the menu, which would hold the machine
	// for ever: the run ends at once, with the exit code of a system that
	// cannot be found (the front end adds the usage line).
	if (m_machine.render().no_display() && !scripted)
		throw emu_fatalerror(5, "No system was named, and without a display the system selection menu cannot be shown: name the system to run");

	render_container &container = m_machine.render().ui_container();
	if (simple)
		ui::simple_menu_select_game::open_as_root(*this, container);
	else
		ui::menu_select_game::open_as_root(*this, container);
	if (scripted)
		m_machine.leave_pause();
}

// Builds one UI frame from back to front: dimming, speaker report, cheat output, the current
// handler, the pop-up and the pointer. A layer moved earlier would end up beneath those now behind
// it. A handler's wish to end is carried out last.
void vorn_ui_manager::frame_update_and_draw(render_container &container)
{
	container.clear_items();
	s32 const phase = m_machine.phase();

	if ((phase >= MACHINE_PHASE_RESETTING) && (single_step() || m_machine.paused() || (phase != MACHINE_PHASE_RUNNING)))
	{
		// A pause brightness of 0.65 gives a black overlay of alpha 89 (0.35 * 255, cut to an
		// integer). A brightness well above 1 makes the value negative, and then no overlay is
		// drawn.
		int alpha = int((1.0f - m_machine.options().pause_brightness()) * 255.0f);
		ui::menu::global_state *const menus = find_stored<ui::menu::global_state>();
		// A root menu has no running system behind it worth showing, so the overlay becomes fully
		// opaque.
		if (ui::menu::get_global_state(*this).stack_has_root_menu())
			alpha = 255;
		else if (alpha > 255)
			alpha = 255;
		if (alpha >= 0)
			container.draw_quad(0.0f, 0.0f, 1.0f, 1.0f, rgb_t(u32(alpha) << 24), nullptr, BLEND_ALPHA);
		(void)menus;
	}

	if (m_machine.options().speaker_report() && (phase == MACHINE_PHASE_RUNNING))
	{
		float const gain = m_machine.sound().compressor_scale();
		if (gain < 1.0f)
		{
			// The frame grows with the compression: a gain of 0.8 gives 0.08 + 0.05 = 0.13. The
			// first part is capped at 0.15, reached at a gain of 0.625, so the frame is at most
			// 0.2 wide.
			float const w = std::min((1.0f - gain) * 0.4f, 0.15f) + 0.05f;
			rgb_t const red(0xc0ff0000);
			// The top and bottom bars span the full width and the side bars fit between them. The
			// four do not overlap, so the translucent red is not blended twice in the corners.
			container.draw_quad(0.0f, 0.0f, 1.0f, w, red, nullptr, BLEND_ALPHA);
			container.draw_quad(0.0f, 1.0f - w, 1.0f, 1.0f, red, nullptr, BLEND_ALPHA);
			container.draw_quad(0.0f, w, w, 1.0f - w, red, nullptr, BLEND_ALPHA);
			container.draw_quad(1.0f - w, w, 1.0f, 1.0f - w, red, nullptr, BLEND_ALPHA);
		}
	}

	if (phase >= MACHINE_PHASE_RESETTING)
		if (cheat_manager *const manager = cheats())
		{
			// the cheats' output lines, white on black, one per UI line
			float const height = line_height();
			// The two vectors run in parallel, one alignment per line of text. An empty line is
			// not drawn but still takes up its row, so the lines below keep their places.
			std::vector<std::string> const &text = manager->output_text();
			std::vector<int> const &alignment = manager->output_alignment();
			for (std::size_t line = 0; line < text.size(); ++line)
				if (!text[line].empty())
					draw_text_block(container, text[line], 0.0f, height * float(line), 1.0f, ui_text_flow::justify(alignment[line]), ui_text_flow::wrap::never,
							draw_mode::opaque, 0xffffffff, 0xff000000);
		}

	if (m_handler)
	{
		// the in-game handler's reads say which types it takes, whose keys
		// the machine then does not see (ui_input_manager::begin_taking_reads)
		bool const in_game = m_handler_kind == handler_kind::general;
		if (in_game)
			m_machine.ui_input().begin_taking_reads();
		// The handler may switch m_handler_kind while it runs, for instance by opening a menu.
		// That is why in_game was fixed before the call: begin_taking_reads() must be matched by
		// its end even then.
		m_handler_result = m_handler(container);
		if (in_game)
			m_machine.ui_input().end_taking_reads();
	}

	// Once the deadline has passed it is set to zero, which also marks the pop-up as gone for
	// later frames.
	if (m_popup_until && (ticks_now() < m_popup_until))
		draw_text_in_box(container, s_popup_text, ui_text_flow::justify::center, 0.5f, 0.9f, m_colors.background_color());
	else
		m_popup_until = 0;

	if (m_mouse_show || (menu_showing() && m_machine.options().ui_mouse()))
	{
		s32 mx, my;
		render_target *const target = m_machine.ui_input().find_mouse(&mx, &my);
		float cx, cy;
		// The pointer is drawn only if the mouse is over a render target and its position maps
		// into the UI container; cx and cy are not used otherwise. Multiplying the width by the
		// aspect keeps the arrow from being stretched.
		if (target && target->point_to_container(mx, my, container, cx, cy))
		{
			float const aspect = m_machine.render().container_aspect(&container);
			float const size = line_height() * 0.6f;
			container.draw_quad(cx, cy, cx + aspect * size, cy + size, rgb_t(m_colors.text_color()), m_mouse_arrow_texture, 0x1100);
		}
	}

	// This is how a handler ends itself: it returns HANDLER_CANCEL, and once the frame is complete
	// the in-game handler takes its place. The start-up text screens depend on it to leave their
	// modal state.
	if (m_handler_result == HANDLER_CANCEL)
		set_ui_handler(handler_kind::general, [this] (render_container &c) { return handler_ingame(c); });
}

void vorn_ui_manager::frameskip_step(bool increase)
{
	// The levels form a ring of automatic, 0, 1 and so on to 10. Increasing goes from automatic to
	// 0 and from 10 back to automatic, passed as -1; decreasing from 0 arrives at -1 by plain
	// subtraction.
	video_manager &video = m_machine.video();
	int level;
	if (increase)
	{
		level = video.auto_frameskip() ? 0 : (video.frameskip_level() + 1);
		if (level > 10)
			level = -1;
	}
	else
	{
		level = video.auto_frameskip() ? 10 : (video.frameskip_level() - 1);
	}
	video.choose_frameskip(level);
	show_fps_for(2.0);
}

void vorn_ui_manager::process_natural_keyboard()
{
	// Feeds the natural keyboard from two sources: characters the host has typed, taken from the
	// event queue, and keys without a character, whose state is polled and compared with that of
	// the last call.
	natural_keyboard &keyboard = m_machine.natkeyboard();
	ui_input_manager &input = m_machine.ui_input();
	ui_input_event event;
	// The queue is emptied at every call. Events other than characters, and withheld characters,
	// are dropped here and not kept for later.
	while (input.take_typed_event(event))
	{
		// a character of a key the interface took (its pause, its menu's
		// key) is not typed, as the ports withhold the key's fields
		if ((event.event_type == ui_input_event::type::IME_CHAR) && !event.withheld)
		{
			char buffer[8];
			int const length = utf8_encode_char(buffer, sizeof(buffer), event.ch);
			if (length > 0)
				keyboard.post(std::string_view(buffer, std::size_t(length)));
		}
	}

	input_manager &host = m_machine.input();
	for (std::size_t key = 0; key < std::size(s_non_char_keys); ++key)
	{
		// A default input_code means "not found". The search runs through the device classes in
		// order and takes the first device that has the key; the inner break leaves only the
		// device loop, hence the second test after it.
		input_code code = input_code();
		for (int devclass = DEVICE_CLASS_KEYBOARD; devclass <= DEVICE_CLASS_JOYSTICK; ++devclass)
		{
			input_class *const cls = host.class_for(devclass);
			if (!cls)
				continue;
			for (int index = 0; index <= cls->highest_index(); ++index)
			{
				input_device *const device = cls->device(index);
				if (device && device->item(s_non_char_keys[key]))
				{
					code = device->item(s_non_char_keys[key])->code();
					break;
				}
			}
			if (code != input_code())
				break;
		}
		if (code == input_code())
			continue;
		// The state is packed eight keys to a byte: key 10 is bit 2 of byte 1. A set bit means the
		// key was down at the last poll or is to be treated as if it had been.
		u8 const bit = u8(1 << (key % 8));
		u8 &byte = m_non_char_keys_down[key / 8];
		if (host.code_value(code) != 0)
		{
			// a key the interface took types nothing until pressed again
			if (!(byte & bit) && input.key_withheld(s_non_char_keys[key]))
			{
				// Marking the key as down without posting it means that it has to be released,
				// which clears the bit, before it can type.
				byte |= bit;
			}
			else if (!(byte & bit))
			{
				// The bit is set on the first poll that finds the key down, so a held key posts
				// one character and does not repeat.
				byte |= bit;
				// The mask limits the result to 0x100002 through 0x101001, which lies in a private
				// use plane of Unicode and so cannot clash with typed text. Such a character takes
				// four bytes in UTF-8, well within the buffer.
				char32_t const ch = char32_t(0x100002 + (code.item_id() & 0xfff));
				char buffer[8];
				int const length = utf8_encode_char(buffer, sizeof(buffer), ch);
				if (length > 0)
					keyboard.post(std::string_view(buffer, std::size_t(length)));
			}
		}
		else
		{
			byte &= u8(~bit);
		}
	}
}

// Draws the in-game overlays and acts on the hot keys. A branch that hands control to a menu or
// viewer returns at once, so no later key acts in the same frame; the plain switches further down
// fall through, and several of them can act together.
s32 vorn_ui_manager::handler_ingame(render_container &container)
{
	running_machine &machine = m_machine;
	ui_input_manager &input = machine.ui_input();
	bool const is_paused = machine.paused() || (machine.phase() != MACHINE_PHASE_RUNNING);

	if (m_show_fps || (m_show_fps_until && (ticks_now() < m_show_fps_until)))
	{
		ui_text_flow layout = make_text_flow(container, 1.0f, ui_text_flow::justify::right, ui_text_flow::wrap::word);
		layout.add_text(machine.video().speed_status_text(), flow_char_style{ 0xffffffff, 0xff000000, 1.0f });
		layout.draw_to(container, 0.0f, 0.0f);
	}
	else
	{
		m_show_fps_until = 0;
	}

	if (m_show_profiler)
	{
		ui_text_flow layout = make_text_flow(container, 1.0f, ui_text_flow::justify::left, ui_text_flow::wrap::word);
		layout.draw_to(container, 0.0f, 0.0f);
	}

	// Second half of a single step: the hot key below set the flag and let the machine run, and
	// this next call pauses it again and clears the flag.
	if (single_step())
	{
		machine.enter_pause();
		set_single_step(false);
	}

	bool const has_keyboard = m_flags_info && m_flags_info->has_keyboard();
	// The hot keys can be off only on a system with a keyboard, where they would compete with
	// typing. Without flag information the system counts as having none, which leaves them on.
	bool const ui_disabled = has_keyboard && !machine.ui_active();
	// This key is read even while the UI controls are off, or they could not be turned on again.
	// ui_disabled was worked out before the switch, so the new state governs the other hot keys
	// from the next call.
	if (has_keyboard && input.pressed(IPT_UI_TOGGLE_UI))
	{
		machine.set_ui_active(!machine.ui_active());
		char const *const format = machine.ui_active()
				? lang_translate("UI controls enabled\nUse %1$s to toggle")
				: lang_translate("UI controls disabled\nUse %1$s to toggle");
		show_timed_popup(2, util::string_format(format, general_input_setting(IPT_UI_TOGGLE_UI)));
	}

	if (machine.natkeyboard().in_use() && (machine.phase() == MACHINE_PHASE_RUNNING))
		process_natural_keyboard();

	if (!ui_disabled && input.pressed(IPT_UI_PASTE))
		machine.natkeyboard().paste();

	// Typed keys and the image status come before the test below, so they go on working while the
	// UI controls are off.
	draw_image_status(container);
	if (ui_disabled)
		return 1;

	if (input.pressed(IPT_UI_CANCEL))
	{
		ask_to_quit();
		return 0;
	}
	if (input.pressed(IPT_UI_CONFIGURE))
	{
		activate_menu_ui();
		return 0;
	}
	if (input.pressed(IPT_UI_SHOW_GFX))
	{
		gfx_viewer::open(*this);
		return 0;
	}
	if (input.pressed(IPT_UI_ON_SCREEN_DISPLAY))
	{
		// the sliders alone, without the menu frame
		activate_menu_ui();
		ui::menu::push_new_menu<ui::menu_sliders>(*this, container, true);
		return 0;
	}

	if (input.pressed(IPT_UI_RESET_MACHINE))
		machine.request_hard_reset();
	if (input.pressed(IPT_UI_SOFT_RESET))
		machine.request_soft_reset();

	// Only the first cassette device found answers the tape keys. The mask confines the change to
	// the UI part of its state and leaves the other bits alone.
	if (cassette_image_device *const cassette = device_type_enumerator<cassette_image_device>::first(machine.root_device()))
	{
		if (input.pressed(IPT_UI_TAPE_START))
		{
			cassette->set_state_bits(CASSETTE_PLAY, CASSETTE_MASK_UISTATE);
			return 0;
		}
		if (input.pressed(IPT_UI_TAPE_STOP))
		{
			cassette->set_state_bits(CASSETTE_STOPPED, CASSETTE_MASK_UISTATE);
			return 0;
		}
	}

	if (input.pressed(IPT_UI_SAVE_STATE))
	{
		activate_menu_ui();
		ui::menu::push_new_menu<ui::menu_save_state>(*this, container, true);
		return 2;
	}
	if (input.pressed(IPT_UI_LOAD_STATE))
	{
		activate_menu_ui();
		ui::menu::push_new_menu<ui::menu_load_state>(*this, container, true);
		return 1;
	}

	if (input.pressed(IPT_UI_SNAPSHOT))
		machine.video().write_snapshots();
	if (input.pressed(IPT_UI_PAUSE))
		machine.flip_pause_state();
	if (input.pressed(IPT_UI_PAUSE_SINGLE))
	{
		// The state is captured before the machine is let go, so that a later single rewind has
		// the moment before this step to return to.
		machine.rewind_capture_state();
		set_single_step(true);
		machine.leave_pause();
	}
	if (input.pressed(IPT_UI_REWIND_SINGLE))
		machine.rewind_one_step();
	if (input.pressed(IPT_UI_TOGGLE_CHEAT))
		toggle_cheats();
	if (input.pressed(IPT_UI_RECORD_MNG))
		machine.video().toggle_movie_recording(movie_format(0));
	if (input.pressed(IPT_UI_RECORD_AVI))
		machine.video().toggle_movie_recording(movie_format(1));
	if (input.pressed(IPT_UI_SHOW_PROFILER))
		m_show_profiler = !m_show_profiler;
	if (input.pressed(IPT_UI_SHOW_FPS))
	{
		// A timed display counts as showing too: the key then removes the counter, and a second
		// press is needed to turn it on for good.
		if (m_show_fps || m_show_fps_until)
			set_show_fps(false);
		else
			m_show_fps = true;
	}
	if (input.pressed(IPT_UI_FRAMESKIP_INC))
		frameskip_step(true);
	if (input.pressed(IPT_UI_FRAMESKIP_DEC))
		frameskip_step(false);
	if (input.pressed(IPT_UI_THROTTLE))
	{
		video_manager &video = machine.video();
		// The new setting is applied first and then read back for the mute, so sound is off
		// exactly while the machine runs unthrottled. Without the unthrottle_mute option the sound
		// is left as it is.
		video.set_throttled(!video.throttled());
		if (m_unthrottle_mute)
			machine.sound().set_muted(!video.throttled(), sound_manager::MUTE_REASON_UI);
	}
	// This reads whether the key is held, not pressed, so fast forward ends at the first frame
	// that finds it released. Renewing the half second at each frame keeps the speed counter up
	// throughout and for a moment afterwards.
	if (input.held(IPT_UI_FAST_FORWARD))
	{
		machine.video().set_fastforward(true);
		show_fps_for(0.5);
	}
	else
	{
		machine.video().set_fastforward(false);
	}
	(void)is_paused;
	return 0;
}

void vorn_ui_manager::draw_image_status(render_container &container)
{
	if (!m_image_display_enabled || (m_machine.phase() != MACHINE_PHASE_RUNNING))
		return;
	ui_text_flow layout = make_text_flow(container, 1.0f, ui_text_flow::justify::left, ui_text_flow::wrap::word);
	flow_char_style const style{ 0xffffffff, 0, 1.0f };
	// The device tree is walked once and the image devices are remembered; a flag and not an empty
	// list marks the walk as done, so a system without images is not searched again at every
	// frame.
	if (!m_status_images_found)
	{
		visit_devices(m_machine.root_device(), [this] (device_t &device)
		{
			device_image_interface *image = nullptr;
			if (device.interface(image))
				m_status_images.push_back(image);
		});
		m_status_images_found = true;
	}
	for (device_image_interface *image : m_status_images)
	{
		// Images with nothing to report take no line, and if none has anything to say no box is
		// drawn at all.
		std::string const text = image->call_display();
		if (text.empty())
			continue;
		layout.add_text(text, style);
		layout.add_text("\n", style);
	}
	if (layout.lines())
		draw_layout_in_box(container, layout, 0.2f, line_height() * 0.5f + m_target_font_height * 0.25f * 2.0f, m_colors.background_color());
}


//**************************************************************************
//  DRAWING
//**************************************************************************

render_font &vorn_ui_manager::ui_font()
{
	// The font is made on first use, because it needs the machine's renderer and options.
	// on_exit() drops it again.
	if (!m_font)
		m_font = m_machine.render().create_font(m_machine.options().ui_font());
	return *m_font;
}

// Finds a line height near the wanted one at which the font stays legible. Large fonts are rounded
// to whole pixels, small ones are enlarged by whole factors or kept at native size where possible.
// Without a usable target or font height the wanted height is returned unchanged.
float vorn_ui_manager::line_height()
{
	render_target const *const target = m_machine.render().ui_target();
	if (!target || (target->height() <= 0))
		return m_target_font_height;
	float const raw_height = float(ui_font().pixel_height());
	float const target_height = float(target->height());
	if ((raw_height <= 0.0f))
		return m_target_font_height;
	float const native = raw_height / target_height;
	float const scale = m_target_font_height / native;
	// For a large font this amounts to rounding down to whole pixels: a wanted height of 0.04 on
	// 1080 pixels is 43.2, which becomes 43 / 1080.
	if (raw_height >= 24.0f)
		return float(int(scale * native * target_height)) / (target_height * native) * native;
	// Whole factors keep the pixels of a small font even: a 14 pixel font wanted at 36 pixels has
	// a scale of 2.57 and is drawn at twice its size, 28 pixels.
	if (scale > 1.0f)
		return std::floor(scale) * native;
	// Here the font is larger than wanted. It keeps its native size if that is less than a
	// fifteenth of the screen, or if it has under 12 pixels and shrinking would cost too much
	// detail; otherwise it is scaled down.
	if ((native < 1.0f / 15.0f) || (raw_height < 12.0f))
		return native;
	return m_target_font_height;
}

float vorn_ui_manager::box_lr_border() const
{
	// A quarter of a line, multiplied by the aspect so that the side borders look as thick as
	// those above and below.
	return m_machine.render().container_aspect(&m_machine.render().ui_container()) * m_target_font_height * 0.25f;
}

float vorn_ui_manager::char_width(char32_t ch)
{
	float const aspect = m_machine.render().container_aspect(&m_machine.render().ui_container());
	return ui_font().glyph_width(line_height(), aspect, ch);
}

float vorn_ui_manager::string_width(std::string_view text, float size)
{
	float const aspect = m_machine.render().container_aspect(&m_machine.render().ui_container());
	return ui_font().text_width(line_height() * size, aspect, text);
}

void vorn_ui_manager::draw_bordered_box(render_container &container, float x0, float y0, float x1, float y1, u32 fill) const
{
	draw_bordered_box(container, x0, y0, x1, y1, m_colors.border_color(), fill);
}

void vorn_ui_manager::draw_bordered_box(render_container &container, float x0, float y0, float x1, float y1, u32 border, u32 fill)
{
	// The order of the colours changes here: this overload takes the border first, the one it
	// calls takes the fill first. Both are plain u32 values, so the compiler does not notice a
	// mix-up.
	draw_bordered_box(container, x0, y0, x1, y1, fill, border, nullptr, BLEND_ALPHA);
}

void vorn_ui_manager::draw_bordered_box(render_container &container, float x0, float y0, float x1, float y1, u32 fill, u32 border, render_texture *texture, u32 flags)
{
	// The texture and the flags apply to the inside alone; the four edges are drawn after it,
	// untextured and alpha-blended, so the fill does not cover them.
	container.draw_quad(x0, y0, x1, y1, rgb_t(fill), texture, flags);
	rgb_t const edge(border);
	container.draw_line(x0, y0, x1, y0, UI_LINE_WIDTH, edge, BLEND_ALPHA);
	container.draw_line(x1, y0, x1, y1, UI_LINE_WIDTH, edge, BLEND_ALPHA);
	container.draw_line(x1, y1, x0, y1, UI_LINE_WIDTH, edge, BLEND_ALPHA);
	container.draw_line(x0, y1, x0, y0, UI_LINE_WIDTH, edge, BLEND_ALPHA);
}

ui_text_flow vorn_ui_manager::make_text_flow(render_container &container, float width, ui_text_flow::justify justify, ui_text_flow::wrap wrap)
{
	return make_text_flow(container, width, justify, wrap, 1.0f);
}

ui_text_flow vorn_ui_manager::make_text_flow(render_container &container, float width, ui_text_flow::justify justify, ui_text_flow::wrap wrap, float size)
{
	float const aspect = m_machine.render().container_aspect(&container);
	float const height = line_height();
	return ui_text_flow(ui_font(), aspect * height, height, width, justify, wrap);
}

void vorn_ui_manager::draw_layout_in_box(render_container &container, ui_text_flow &layout, float x, float y, u32 fill)
{
	float const hb = m_machine.render().container_aspect(&container) * m_target_font_height * 0.25f;
	float const vb = m_target_font_height * 0.25f;
	float const w = layout.total_width();
	float const h = layout.actual_height();
	float const left = layout.actual_left();

	// x and y name the centre of the box, which is then pushed back inside the screen with its
	// border. With x = 0.9, w = 0.4 and hb = 0.01 the left side would be at 0.7, and is moved to
	// 0.59.
	float bx = x - w / 2.0f;
	if (bx > 1.0f - w - hb)
		bx = 1.0f - w - hb;
	else if (bx < hb)
		bx = hb;
	float by = y - h / 2.0f;
	if (by > 1.0f - h - vb)
		by = 1.0f - h - vb;
	else if (by < vb)
		by = vb;

	draw_bordered_box(container, bx - hb, by - vb, bx + w + hb, by + h + vb, fill);
	// The layout may start its text away from its own left side, as centred text does. Subtracting
	// that offset puts the text at the left of the box, which was measured from the text itself.
	layout.draw_to(container, bx - left, by);
}

void vorn_ui_manager::draw_text_in_box(render_container &container, std::string_view text, ui_text_flow::justify justify, float x, float y, u32 fill)
{
	float const hb = m_machine.render().container_aspect(&container) * m_target_font_height * 0.25f;
	// The wrapping width leaves out both side borders, so that even the longest line fits on the
	// screen together with its box.
	ui_text_flow layout = make_text_flow(container, 1.0f - 2.0f * hb, justify, ui_text_flow::wrap::word);
	layout.add_text(text, flow_char_style{ 0xffffffff, 0, 1.0f });
	draw_layout_in_box(container, layout, x, y, fill);
}

void vorn_ui_manager::draw_text_block(render_container &container, std::string_view text, float x, float y, float width, ui_text_flow::justify justify, ui_text_flow::wrap wrap, draw_mode mode, u32 fg, u32 bg, float *total_width, float *total_height, float text_size)
{
	ui_text_flow layout = make_text_flow(container, width, justify, wrap);
	// Outside opaque mode the background colour is replaced by zero, so bg has no effect there.
	layout.add_text(text, flow_char_style{ fg, (mode == draw_mode::opaque) ? bg : 0, text_size });
	// Mode none skips the drawing but not the layout, which lets a caller measure a text through
	// the two optional results.
	if (mode != draw_mode::none)
		layout.draw_to(container, x, y);
	if (total_width)
		*total_width = layout.total_width();
	if (total_height)
		*total_height = layout.actual_height();
}

std::string vorn_ui_manager::general_input_setting(int type, int player, int kind)
{
	osd::input_seq const &assigned = m_machine.ioport().type_seq(type, player, kind);
	osd::input_seq cleaned;
	// Negated codes are left out of the displayed name: a setting of F2 with "not Shift" reads as
	// F2. The extra increment skips the code after the operator, and the loop's own step moves on
	// to the next one.
	for (std::size_t i = 0; (i < assigned.length()); ++i)
	{
		if (assigned[i] == osd::input_seq::not_operator)
		{
			++i; // the code it negates goes as well
			continue;
		}
		cleaned.add_code(assigned[i]);
	}
	return m_machine.input().seq_name(cleaned);
}


//**************************************************************************
//  START-UP SCREENS
//**************************************************************************

void vorn_ui_manager::collect_feature_pairs(feature_set &unemulated, feature_set &imperfect) const
{
	visit_devices(m_machine.root_device(), [&unemulated, &imperfect] (device_t &device)
	{
		for (int bit = 0; bit < 32; ++bit)
		{
			// All 32 bits are tried, and those without a name are passed over. The two masks are
			// tested separately, so a device can contribute to both sets.
			char const *const name = system_flags_info::feature_name(u32(1) << bit);
			if (!name)
				continue;
			if (device.type().unemulated_features & (u32(1) << bit))
				unemulated.emplace(device.type().shortname, name);
			if (device.type().imperfect_features & (u32(1) << bit))
				imperfect.emplace(device.type().shortname, name);
		}
	});
	// This flag belongs to the system and not to a device, so it is filed under the system's name.
	if (m_machine.system().flags & system_flags_info::FLAG_NO_COCKTAIL)
		unemulated.emplace(m_machine.system().name, "cocktail");
}

std::vector<std::string> vorn_ui_manager::unmounted_required_images() const
{
	// the machine manager knows the images that options or scripts will
	// fill; without it, the images that must be loaded and hold nothing
	if (ui_host *const manager = dynamic_cast<ui_host *>(m_machine.manager()))
		return manager->unmounted_required_images();
	std::vector<std::string> result;
	visit_devices(m_machine.root_device(), [&result] (device_t &device)
	{
		device_image_interface *image = nullptr;
		// An image is listed when it has to be loaded and currently holds nothing.
		if (device.interface(image) && image->must_be_loaded() && !image->exists())
			result.push_back(image->instance_name());
	});
	return result;
}

void vorn_ui_manager::show_startup_screens(bool first_time)
{
	emu_options &opts = m_machine.options();
	int const seconds_to_run = opts.seconds_to_run();
	bool show_info = !opts.skip_gameinfo();
	bool show_warnings = true;
	bool const no_video = opts.has_option("video") && !std::strcmp(opts.value_text("video"), "none");
	// A restart, a scripted run of 1 to 299 seconds, the empty system, a debugger or the absence
	// of video shows neither information nor warnings. The loop below still runs, and still sets
	// m_has_warnings from the warning text.
	if (!first_time || ((seconds_to_run > 0) && (seconds_to_run < 300)) || (&m_machine.system() == &driver____empty)
			|| m_machine.debugger_enabled() || no_video)
	{
		show_info = show_warnings = false;
	}

	switch_code_poller poller(m_machine.input());
	std::string message;
	u32 background = m_colors.background_color();
	bool menu_requested = false;
	bool quit_requested = false;
	bool key_went_down = false;
	// From here on the in-game handler replaces the one from setup() that drew the start-up text.
	set_ui_handler(handler_kind::general, [this] (render_container &c) { return handler_ingame(c); });

	ui::menu::global_state &menus = ui::menu::get_global_state(*this);
	// the in-game keys read in the frames between the screens may open a
	// menu, a viewer or the quit question: what they open is kept, not
	// replaced by the next screen; cancel or configure pressed at a screen
	// ends the screens too, whichever screen it was
	auto pending = [this, &menus, &quit_requested, &menu_requested] ()
	{
		// This is tested before each screen, so a request made during one of them keeps the next
		// from opening.
		return quit_requested || menu_requested || m_machine.exit_pending() || m_machine.hard_reset_pending() || menus.stack_has_root_menu()
				|| (m_handler_kind != handler_kind::general);
	};

	// A key pressed at a text screen ends it as the interface's type it
	// presses: cancel asks to quit, configure opens the menu, any other key
	// goes on, whether the in-game keys are on or off.  The poller sees the
	// key in the frame's host poll while the screen draws; the interface
	// samples its types from that same poll only at the frame's end, so the
	// screen decides at its next frame, once the key's type reads pressed.
	auto text_screen = [this, &poller, &message, &background, &menu_requested, &quit_requested, &key_went_down] (render_container &container) -> s32
	{
		draw_text_in_box(container, message, ui_text_flow::justify::left, 0.5f, 0.5f, background);
		ui_input_manager &input = m_machine.ui_input();
		if (input.pressed(IPT_UI_CANCEL))
		{
			// The question is not asked from inside the handler; the flag is acted on after the
			// loop, when the screen has been closed.
			quit_requested = true;
			return HANDLER_CANCEL;
		}
		if (input.pressed(IPT_UI_CONFIGURE))
		{
			menu_requested = true;
			return HANDLER_CANCEL;
		}
		if (key_went_down)
			return HANDLER_CANCEL;
		key_went_down = poller.poll() != input_code();
		return 0;
	};

	// Screen 0 is the system information, 1 the warnings and 2 the request for missing images. One
	// that has nothing to show leaves the in-game handler in place and passes after a single
	// frame.
	for (int screen = 0; (screen < 3) && !pending(); ++screen)
	{
		background = m_colors.background_color();
		message.clear();
		key_went_down = false;

		if (screen == 0)
		{
			if (show_info)
				message = m_flags_info ? m_flags_info->system_info_text() : std::string();
			if (!message.empty())
			{
				// The hint is added after the test for an empty message, as it would otherwise
				// make a screen out of nothing.
				message.append(lang_translate("\n\nPress any key to continue"));
				set_ui_handler(handler_kind::modal, text_screen);
			}
		}
		else if (screen == 1)
		{
			message = m_flags_info ? m_flags_info->warnings_text() : std::string();
			m_has_warnings = !message.empty();
			bool show = m_has_warnings;
			if (show_warnings)
			{
				s64 const now = wall_seconds();
				// Severe warnings are shown at every start, and a system without warnings has
				// nothing to remember. Both cases drop the history, where -1 stands for "never".
				if (m_flags_info->has_severe_warnings() || !m_has_warnings)
				{
					m_unemulated_features.clear();
					m_imperfect_features.clear();
					m_last_launch_time = m_last_warning_time = -1;
				}
				else
				{
					feature_set unemulated, imperfect;
					collect_feature_pairs(unemulated, imperfect);
					// Each empty branch leaves the warnings to be shown; they are hidden only if
					// every test fails. That takes unchanged features, no ROM warnings, known
					// times, the skip option, a launch in the last 7 days (604800 seconds) and a
					// showing in the last 14 (1209600). Launched 3 and warned 10 days ago hides
					// them; warned 15 days ago does not.
					if ((unemulated != m_unemulated_features) || (imperfect != m_imperfect_features))
						m_last_launch_time = -1;
					else if (m_machine.rom_load().warnings() > 0)
						;
					else if ((m_last_launch_time == -1) || (m_last_warning_time == -1))
						;
					else if (!m_ui_options.skip_warnings())
						;
					else if (m_last_launch_time + 604800 < now)
						;
					else if (m_last_warning_time + 1209600 < now)
						;
					else
						show = false;
					m_unemulated_features = std::move(unemulated);
					m_imperfect_features = std::move(imperfect);
					// The time is renewed only when the warnings really appear, so the 14 days run
					// from the last showing and not from the last start.
					if (show)
						m_last_warning_time = now;
				}
				if (show)
				{
					message.append(lang_translate("\n\nPress any key to continue"));
					set_ui_handler(handler_kind::modal, text_screen);
					// text_screen refers to background and message by reference, so setting the
					// colour after the handler still takes effect: the first frame is drawn later,
					// below.
					background = m_flags_info->warnings_background_colour();
				}
			}
		}
		else if (show_warnings)
		{
			std::vector<std::string> const missing = unmounted_required_images();
			if (!missing.empty())
			{
				message = lang_translate("This system requires media images to be mounted for the following device(s): ");
				// The names are put in quotes and separated by commas, so two of them come out as
				// "cart","flop".
				for (std::size_t i = 0; i < missing.size(); ++i)
					message.append(i ? ",\"" : "\"").append(missing[i]).append("\"");
				ui::menu_file_manager::force_open(*this, m_machine.render().ui_container(), message.c_str());
			}
		}

		// Keys that are already down are used up here, so the key that closed one screen does not
		// close the next as well.
		poller.reset();
		while (poller.poll() != input_code()) { }

		// The frames are run from here until the screen is done: text_screen returns
		// HANDLER_CANCEL, frame_update_and_draw() then installs the in-game handler, and the kind
		// is no longer modal. An exit, a hard reset or a root menu ends the wait too.
		if (m_handler_kind == handler_kind::modal)
		{
			while (!m_machine.exit_pending() && !m_machine.hard_reset_pending() && !menus.stack_has_root_menu() && (m_handler_kind == handler_kind::modal))
				m_machine.video().frame_update();
		}

		// a screen ended by the menu key or cancel leads straight to the
		// menu or the quit question: a frame of the in-game keys between
		// them would let a key typed at once after (Escape for the menu)
		// come and go before anything that reads it had come
		if (menu_requested || quit_requested)
			break;
		set_ui_handler(handler_kind::general, [this] (render_container &c) { return handler_ingame(c); });
		m_machine.video().frame_update();
	}

	// without -confirm_quit the exit is asked for at once: no launch is noted
	if (quit_requested)
		ask_to_quit();
	// The launch counts only if the user went on past the warnings. While it is -1 config_save()
	// writes nothing, so quitting at a first warning brings it back at the next start.
	if (m_has_warnings && show_warnings && !m_machine.exit_pending() && !m_machine.hard_reset_pending())
		m_last_launch_time = wall_seconds();

	// A root menu only needs its handler here; its frames come from the caller's normal running.
	// The other branch runs frames itself until the menu or viewer has given way to the in-game
	// handler.
	if (menus.stack_has_root_menu())
	{
		activate_menu_ui();
	}
	else if (quit_requested || menu_requested || (m_handler_kind != handler_kind::general))
	{
		// the question's box (-confirm_quit), or the menu, before the
		// machine runs; also what the in-game keys opened
		if (menu_requested)
			activate_menu_ui();
		while ((m_handler_kind != handler_kind::general) && !m_machine.exit_pending() && !m_machine.hard_reset_pending())
			m_machine.video().frame_update();
	}
}


//**************************************************************************
//  WARNING BOOKKEEPING
//**************************************************************************

void vorn_ui_manager::config_load(config_pass pass, config_match match, xml_tree_node const *parentnode)
{
	// The history belongs to a single system, so the other configuration passes are ignored. Old
	// values are cleared before the node is tested, so a system without a saved section starts
	// with none.
	if (pass != config_pass::SYSTEM)
		return;
	m_unemulated_features.clear();
	m_imperfect_features.clear();
	if (!parentnode)
	{
		m_last_launch_time = m_last_warning_time = -1;
		return;
	}
	m_last_launch_time = parentnode->attribute_as_integer("launched", -1);
	m_last_warning_time = parentnode->attribute_as_integer("warned", -1);
	for (xml_tree_node const *node = parentnode->first_child_named("feature"); node; node = node->next_sibling_named("feature"))
	{
		char const *const device = node->attribute_text("device");
		char const *const type = node->attribute_text("type");
		char const *const status = node->attribute_text("status");
		// A feature needs all three attributes to be present and not empty; an incomplete one, or
		// one with a status other than the two below, is passed over.
		if (!device || !*device || !type || !*type || !status || !*status)
			continue;
		if (!std::strcmp(status, "unemulated"))
			m_unemulated_features.emplace(device, type);
		else if (!std::strcmp(status, "imperfect"))
			m_imperfect_features.emplace(device, type);
	}
}

void vorn_ui_manager::config_save(config_pass pass, xml_tree_node *parentnode)
{
	if ((pass != config_pass::SYSTEM) || !parentnode)
		return;
	// Both times are needed for the warnings to be hidden. If either is unknown no section content
	// is written, and the next start loads -1 for both and shows the warnings.
	if ((m_last_launch_time == -1) || (m_last_warning_time == -1))
		return;
	parentnode->store_attribute_integer("launched", m_last_launch_time);
	parentnode->store_attribute_integer("warned", m_last_warning_time);
	// Writes the element and attribute names that config_load() looks for; the two functions have
	// to be changed together, or saved features would no longer match and the warnings would
	// return.
	auto write = [parentnode] (feature_set const &set, char const *status)
	{
		for (auto const &[device, type] : set)
		{
			xml_tree_node *const node = parentnode->append_child("feature");
			if (!node)
				continue;
			node->store_attribute("device", device);
			node->store_attribute("type", type);
			node->store_attribute("status", status);
		}
	};
	write(m_unemulated_features, "unemulated");
	write(m_imperfect_features, "imperfect");
}
