// The slider list of a running machine and the slider menu.
//
// A slider's value is an integer; settings that are fractions are kept as
// thousandths (hundredths for the beam widths) and read back rounded, so a
// value set is the value shown.

#include "sliders.h"

#include "sysinfo.h"

#include "audio/disound.h"
#include "audio/sound.h"
#include "audio/soundmgr.h"
#include "device/device.h"
#include "device/diexec.h"
#include "emucore.h"
#include "input/input.h"
#include "input/ioport.h"
#include "render/render.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "screen.h"
#include "video/vector.h"

#include "osdepend.h"

#include "language.h"
#include "strformat.h"

#include <algorithm>
#include <cmath>

// Each slider is a ui_slider with a range, a default, a step and a callback that both sets and
// reads: given SLIDER_NOCHANGE it changes nothing and returns the value in force, with its text if
// asked. build_slider_list() makes the sliders through the helpers, keeps them in m_sliders and
// returns menu entries that point at them. The menu uses the same callback to fill its items, to
// move a value and to draw the bar. The callbacks hold references or pointers to devices, fields
// and containers, so they must not be called once the machine they were built for is gone.
std::vector<menu_entry> &slider_menu_items()
{
	// One list for the whole program, made on the first call and handed out by reference, so
	// callers can replace its contents. menu_sliders::populate() follows the pointers in it, so
	// the sliders behind them must still exist by then.
	static std::vector<menu_entry> items;
	return items;
}

namespace {

// Floats seldom hold a decimal fraction exactly: 0.58f times 1000 is about 579.99998, which a
// plain cast would cut to 579, while adding a half first gives 580. The floor is needed for
// negative values: -0.002 gives -2 + 0.5 = -1.5 and so -2, where a cast would give -1.
s32 thousandths(double value) { return s32(std::floor(value * 1000.0 + 0.5)); }
s32 hundredths(double value) { return s32(std::floor(value * 100.0 + 0.5)); }

// a member of a screen container's user settings
using container_member = float render_container::user_settings::*;

} // anonymous namespace


//**************************************************************************
//  THE SLIDER LIST
//**************************************************************************

void vorn_ui_manager::add_slider(std::string &&description, s32 minval, s32 defval, s32 maxval, s32 step, std::function<s32 (std::string *, s32)> &&adjust)
{
	// Each slider is allocated on its own, so its address stays the same while the vector grows.
	// Menu entries and the remembered slider keep that address as their ref.
	m_sliders.push_back(std::make_unique<ui_slider>(std::move(description), minval, defval, maxval, step, std::move(adjust)));
}

namespace {

// the overall volume, in decibels of attenuation, and one volume per mixer
// input, as long as the input exists
void add_volume_sliders(vorn_ui_manager &ui, running_machine &machine)
{
	ui.add_slider(lang_translate("Master Volume"), -32, 0, 0, 1, [&machine] (std::string *text, s32 newval)
	{
		// This row is in whole decibels and needs no scaling. The value returned is read back from
		// the sound manager after the change, not copied from the request.
		if (newval != SLIDER_NOCHANGE)
			machine.sound().set_attenuation(float(newval));
		s32 const value = machine.sound().attenuation();
		if (text)
			*text = util::string_format(lang_translate("%1$3ddB"), value);
		return value;
	});

	device_mixer_interface *mixer = nullptr;
	sound_stream *stream = nullptr;
	int input = 0;
	// The lookup fills mixer, stream and input for the given index; the first index that it
	// refuses ends the list.
	for (int item = 0; machine.sound().find_mixer_input(item, mixer, stream, input); ++item)
	{
		stream_output const *const source = stream->input(input).source();
		// An input fed by another stream is named after the device behind that stream; one without
		// a source falls back to the device that owns the input.
		std::string const name = source ? source->stream().device().name() : stream->device().name();
		ui.add_slider(util::string_format(lang_translate("%1$s Volume"), name), 0, 1000, 2000, 20, [&machine, item] (std::string *text, s32 newval)
		{
			// The callback keeps only the index and looks the input up again on each call, so it
			// holds no stream pointer that could go stale. If the input has gone it returns 0 and
			// leaves the text as it was.
			device_mixer_interface *mixer = nullptr;
			sound_stream *stream = nullptr;
			int input = 0;
			if (!machine.sound().find_mixer_input(item, mixer, stream, input))
				return 0;
			s32 const current = thousandths(stream->user_gain(input));
			if (newval != SLIDER_NOCHANGE)
			{
				// a step of a few thousandths up would vanish in the
				// rounding of the gain; it is made a little larger
				s32 const wanted = ((newval > current) && (newval - current <= 4)) ? (newval + 4) : newval;
				// From 1000, a request for 1001 is stored as 1.005 and one for 1020 as 1.020.
				// Requests downwards are stored as they come.
				stream->set_user_gain(input, float(wanted) / 1000.0f);
			}
			float const gain = stream->user_gain(input);
			if (text)
				*text = util::string_format("%4.2f", gain);
			return thousandths(gain);
		});
	}
}

// the adjuster inputs, ports in tag order
void add_adjuster_sliders(vorn_ui_manager &ui, running_machine &machine)
{
	for (auto const &port : machine.ioport().ports())
	{
		for (auto const &fieldptr : port.second->fields())
		{
			ioport_field &field = *fieldptr;
			if (field.type() != IPT_ADJUSTER)
				continue;
			ui.add_slider(field.name(), s32(field.minval()), s32(field.defvalue()), s32(field.maxval()), 1, [&field] (std::string *text, s32 newval)
			{
				// The settings are read whole, one member is changed and the whole is written
				// back, so the field's other user settings are kept.
				ioport_field_user_settings settings;
				field.get_user_settings(settings);
				if (newval != SLIDER_NOCHANGE)
				{
					settings.value = ioport_value(newval);
					field.set_user_settings(settings);
				}
				if (text)
					*text = util::string_format(lang_translate("%1$d%%"), s32(settings.value));
				return s32(settings.value);
			});
		}
	}
}

// with cheats on: the clock of each CPU, and of each sound device that is
// not a CPU and has a clock
void add_overclock_sliders(vorn_ui_manager &ui, running_machine &machine)
{
	auto overclock = [] (device_t &device)
	{
		// The parameter is itself a reference, so the inner lambda binds to the device and stays
		// usable after overclock() has returned.
		return [&device] (std::string *text, s32 newval)
		{
			if (newval != SLIDER_NOCHANGE)
				device.change_clock_scale(double(newval) * 0.001);
			if (text)
				*text = util::string_format(lang_translate("%1$3.0f%%"), std::floor(device.clock_scale() * 100.0 + 0.5));
			return thousandths(device.clock_scale());
		};
	};
	// Two walks over the device tree put all the CPU rows before the sound rows. The value is
	// thousandths of the normal clock, so 100 to 4000 means 10% to 400%.
	visit_devices(machine.root_device(), [&ui, &overclock] (device_t &device)
	{
		device_execute_interface *exec = nullptr;
		if (device.interface(exec))
			ui.add_slider(util::string_format(lang_translate("Overclock CPU %1$s"), device.tag()), 100, 1000, 4000, 10, overclock(device));
	});
	visit_devices(machine.root_device(), [&ui, &overclock] (device_t &device)
	{
		device_execute_interface *exec = nullptr;
		device_sound_interface *sound = nullptr;
		// A device with both interfaces already has its CPU row and would otherwise get two
		// sliders for one clock. A clock of 0 leaves nothing to scale.
		if (device.interface(sound) && !device.interface(exec) && device.clock())
			ui.add_slider(util::string_format(lang_translate("Overclock %1$s sound"), device.tag()), 100, 1000, 4000, 10, overclock(device));
	});
}

// a screen's rows: its refresh rate with cheats on, then the picture and
// position of its container
void add_screen_sliders(vorn_ui_manager &ui, screen_device &screen, bool cheats)
{
	// Without flags_info() there is nothing to name the screen by, and each screen gets the same
	// plain label.
	std::string const label = ui.flags_info() ? ui.flags_info()->screen_label(screen) : std::string(lang_translate("Screen"));

	if (cheats)
	{
		ui.add_slider(util::string_format(lang_translate("%1$s Refresh Rate"), label), -10000, 0, 10000, 1000, [&screen] (std::string *text, s32 newval)
		{
			// The slider holds the distance from this base in thousandths of a hertz, not the rate
			// itself. With a base of 60 Hz, 1000 asks for 61 Hz and -10000 for 50 Hz; the reading
			// takes the current frame period, turns it back into a rate and subtracts the base
			// again.
			double const base = double(ATTOSECONDS_PER_SECOND) / double(screen.refresh_attoseconds());
			if (newval != SLIDER_NOCHANGE)
			{
				// a rate of nothing or less has no period: the timing stays
				double const rate = base + double(newval) * 0.001;
				if (rate > 0.0)
					screen.set_timing(screen.width(), screen.height(), screen.visible_area(), attoseconds_t(double(ATTOSECONDS_PER_SECOND) / rate));
			}
			double const current = double(ATTOSECONDS_PER_SECOND) / double(screen.frame_period_attoseconds());
			if (text)
				*text = util::string_format(lang_translate("%1$.3f\u00a0Hz"), current);
			return s32(std::floor((current - base) * 1000.0 + 0.5));
		});
	}

	// A screen without a container has no picture settings to move, so it gets at most the refresh
	// rate row.
	render_container *const container = screen.container();
	if (container)
	{
		struct row { char const *format; s32 minval, maxval, step; container_member member; };
		// The columns are minimum, maximum and step in thousandths; the default is worked out
		// below. The format doubles as the translation key, so a changed text no longer finds its
		// translation.
		static row const rows[] = {
			{ "%1$s Brightness", 100, 2000, 10, &render_container::user_settings::m_brightness },
			{ "%1$s Contrast", 100, 2000, 50, &render_container::user_settings::m_contrast },
			{ "%1$s Gamma", 100, 3000, 50, &render_container::user_settings::m_gamma },
			{ "%1$s Horiz Stretch", 500, 1500, 2, &render_container::user_settings::m_xscale },
			{ "%1$s Horiz Position", -500, 500, 2, &render_container::user_settings::m_xoffset },
			{ "%1$s Vert Stretch", 500, 1500, 2, &render_container::user_settings::m_yscale },
			{ "%1$s Vert Position", -500, 500, 2, &render_container::user_settings::m_yoffset } };
		for (row const &r : rows)
		{
			// The member pointer picks the setting, which lets one callback body serve all seven
			// rows. It is copied into the callback together with the container pointer.
			container_member const member = r.member;
			// the four position rows return to what the screen had
			// when the machine started; the picture rows to 1
			s32 const defval = thousandths(container->get_user_settings().*member);
			bool const picture = (member == &render_container::user_settings::m_brightness)
					|| (member == &render_container::user_settings::m_contrast)
					|| (member == &render_container::user_settings::m_gamma);
			ui.add_slider(util::string_format(lang_translate(r.format), label), r.minval, picture ? 1000 : defval, r.maxval, r.step, [container, member] (std::string *text, s32 newval)
			{
				// apply_user_settings() takes the complete set, so the callback starts from the
				// current one; starting from a fresh set would reset the other six rows.
				render_container::user_settings settings = container->get_user_settings();
				if (newval != SLIDER_NOCHANGE)
				{
					settings.*member = float(newval) * 0.001f;
					container->apply_user_settings(settings);
				}
				if (text)
					*text = util::string_format(lang_translate("%1$.3f"), settings.*member);
				return thousandths(settings.*member);
			});
		}
	}
}

// the beam of the vector display
void add_vector_sliders(vorn_ui_manager &ui)
{
	using member = float vector_display_settings::*;
	// The unit is the number of slider steps in 1.0 of the setting: with 100.0, a slider value of
	// 250 stands for 2.50. The callback takes the settings from vector_device::settings() on each
	// call, one set without regard to a screen, and so these rows are added once.
	auto beam = [&ui] (char const *name, s32 minval, s32 defval, s32 maxval, s32 step, member which, double unit)
	{
		ui.add_slider(lang_translate(name), minval, defval, maxval, step, [which, unit] (std::string *text, s32 newval)
		{
			vector_display_settings &settings = vector_device::settings();
			if (newval != SLIDER_NOCHANGE)
			{
				float const value = float(double(newval) / unit);
				// The two widths hold each other in order. With a maximum of 2.00, a minimum of
				// 5.00 is stored as 2.00; with a minimum of 3.00, a maximum of 1.00 is stored as
				// 3.00. The return value shows what was stored, not what was asked for.
				if (which == &vector_display_settings::beam_width_min)
					settings.beam_width_min = std::min(settings.beam_width_max, value);
				else if (which == &vector_display_settings::beam_width_max)
					settings.beam_width_max = std::max(settings.beam_width_min, value);
				else if (which == &vector_display_settings::beam_dot_size)
					settings.beam_dot_size = std::max(0.1f, value);
				else
					settings.*which = value;
			}
			if (text)
				*text = util::string_format(lang_translate("%1$1.2f"), settings.*which);
			// The reading must use the same scale as the writing above. The exact comparison holds
			// because the unit comes straight from the literals below.
			return (unit == 100.0) ? hundredths(settings.*which) : thousandths(settings.*which);
		});
	};
	beam("Vector Flicker", 0, 0, 1000, 10, &vector_display_settings::flicker, 1000.0);
	beam("Beam Width Minimum", 100, 100, 1000, 1, &vector_display_settings::beam_width_min, 100.0);
	beam("Beam Width Maximum", 100, 100, 1000, 1, &vector_display_settings::beam_width_max, 100.0);
	beam("Beam Dot Size", 100, 100, 1000, 1, &vector_display_settings::beam_dot_size, 100.0);
	beam("Beam Intensity Weight", -1000, 0, 1000, 10, &vector_display_settings::beam_intensity_weight, 1000.0);
}

} // anonymous namespace

std::vector<menu_entry> vorn_ui_manager::build_slider_list()
{
	running_machine &machine = m_machine;
	// This frees the sliders of the previous call, so entries returned earlier point at nothing
	// from here on and must be replaced by the new ones.
	m_sliders.clear();

	add_volume_sliders(*this, machine);
	add_adjuster_sliders(*this, machine);
	bool const cheats = machine.options().cheat();
	if (cheats)
		add_overclock_sliders(*this, machine);

	// the screens, each with all of its rows before the next one's
	bool has_vector = false;
	visit_devices(machine.root_device(), [this, cheats, &has_vector] (device_t &device)
	{
		screen_device *const screenptr = dynamic_cast<screen_device *>(&device);
		if (!screenptr)
			return;
		add_screen_sliders(*this, *screenptr, cheats);
		if (screenptr->screen_type() == SCREEN_TYPE_VECTOR)
			has_vector = true;
	});

	// the beam of the vector display, once, after every screen's rows
	if (has_vector)
		add_vector_sliders(*this);

	// The entries don't own their sliders: ref is a bare pointer into m_sliders, and
	// MENU_SLIDER_ITEM is what tells the menu that it may cast the ref back to a ui_slider.
	std::vector<menu_entry> entries;
	for (auto const &slider : m_sliders)
	{
		menu_entry entry;
		entry.text = slider->description;
		entry.ref = slider.get();
		entry.type = MENU_SLIDER_ITEM;
		entries.push_back(std::move(entry));
	}
	return entries;
}


//**************************************************************************
//  THE SLIDER MENU
//**************************************************************************

namespace ui {

// The menuless form starts with the list hidden, has no back item and asks for PROCESS_EXTRA_ONLY,
// so draw_extra() supplies what is seen. Left and right repeat in both forms.
menu_sliders::menu_sliders(vorn_ui_manager &ui, render_container &container, bool menuless)
	: menu(ui, container)
	, m_menuless(menuless)
	, m_hidden(menuless)
{
	set_one_shot(menuless);
	set_needs_back_item(!menuless);
	set_process_flags(PROCESS_LR_REPEAT | (menuless ? u32(PROCESS_EXTRA_ONLY) : 0u));
	set_heading(lang_translate("Slider Controls"));
}

void menu_sliders::menu_suspended()
{
	// The choice is stored outside the menu object because a menuless menu is left by popping it
	// off the stack. The next one opened finds it in populate().
	if (m_menuless)
		ui().get_or_create<remembered>().slider = selected_ref();
}

void menu_sliders::populate(float &extra_top, float &extra_bottom)
{
	auto add_list = [this] (std::vector<menu_entry> const &list)
	{
		for (menu_entry const &entry : list)
		{
			// Entries of other types, or without a ref, are passed through as they are. What
			// remains is cast to ui_slider, so the list from the OSD layer must also use
			// MENU_SLIDER_ITEM for refs to a ui_slider and nothing else.
			if ((entry.type != MENU_SLIDER_ITEM) || !entry.ref)
			{
				add_item(entry.text, entry.subtext, entry.flags, entry.ref, entry.type);
				continue;
			}
			ui_slider &slider = *reinterpret_cast<ui_slider *>(entry.ref);
			std::string text;
			s32 const value = slider.adjust(&text, SLIDER_NOCHANGE);
			u32 flags = 0;
			// An arrow is shown just where there is room to move: at the minimum there is no left
			// arrow, at the maximum no right one, and a slider without a range has neither.
			if (value > slider.minimum)
				flags |= FLAG_LEFT_ARROW;
			if (value < slider.maximum)
				flags |= FLAG_RIGHT_ARROW;
			add_item(slider.description, text, flags, &slider, MENU_SLIDER_ITEM);
		}
	};

	std::vector<menu_entry> const own = slider_menu_items();
	add_list(own);
	add_separator();
	if (osd_interface *const osd = machine().osd_layer())
		add_list(osd->slider_list());

	if (m_menuless)
	{
		// The pointer is handed to select_by_ref() and not followed here. It can be found again
		// because the items use the slider's address as their ref.
		void *const last = ui().get_or_create<remembered>().slider;
		if (last)
			select_by_ref(last);
	}

	// This reserves the height that draw_extra() fills: one line for the bar, one for the caption,
	// and a border above and below.
	extra_bottom = 2.0f * ui().line_height() + 2.0f * ui().box_tb_border();
}

void menu_sliders::handle(menu_action const *action)
{
	if (!action)
		return;

	// This key is handled before the sliders, so it works whatever item is selected. The menuless
	// display closes; the full menu just hides or shows its list and stays open.
	if (action->key == IPT_UI_ON_SCREEN_DISPLAY)
	{
		if (m_menuless)
		{
			stack_pop();
		}
		else
		{
			m_hidden = !m_hidden;
			set_process_flags(m_hidden ? (PROCESS_EXTRA_ONLY | PROCESS_LR_REPEAT) : PROCESS_LR_REPEAT);
		}
		return;
	}

	menu_entry const *const entry = action->entry;
	if (entry && (entry->type == MENU_SLIDER_ITEM) && entry->ref)
	{
		ui_slider &slider = *reinterpret_cast<ui_slider *>(entry->ref);
		// The keys work out a difference from the current value, so that value is read first.
		s32 const value = slider.adjust(nullptr, SLIDER_NOCHANGE);

		input_manager &input = machine().input();
		bool const alt = input.code_pressed(keycode(ITEM_ID_LALT)) || input.code_pressed(keycode(ITEM_ID_RALT));
		bool const control = input.code_pressed(keycode(ITEM_ID_LCONTROL)) || input.code_pressed(keycode(ITEM_ID_RCONTROL));
		bool const shift = input.code_pressed(keycode(ITEM_ID_LSHIFT)) || input.code_pressed(keycode(ITEM_ID_RSHIFT));

		s32 const step = slider.step;
		s64 delta = 0;
		// With a step of 20, a plain press moves by 20, shift by 2, control by 200 and alt with
		// shift by 1, while alt alone goes to the end of the range. Steps of 10 or less move by 1
		// with shift, since a division by ten would give 0 below 10. The difference is 64 bits
		// wide so that a jump across a wide range cannot overflow.
		switch (action->key)
		{
		case IPT_UI_LEFT:
			if (alt && shift)
				delta = -1;
			else if (alt)
				delta = s64(slider.minimum) - value;
			else if (shift)
				delta = (step <= 10) ? -1 : -(step / 10);
			else if (control)
				delta = -10 * s64(step);
			else
				delta = -step;
			break;
		case IPT_UI_RIGHT:
			if (alt && shift)
				delta = 1;
			else if (alt)
				delta = s64(slider.maximum) - value;
			else if (shift)
				delta = (step <= 10) ? 1 : (step / 10);
			else if (control)
				delta = 10 * s64(step);
			else
				delta = step;
			break;
		case IPT_UI_SELECT:
		case IPT_UI_CLEAR:
			delta = s64(slider.default_value) - value;
			break;
		default:
			break;
		}

		if (delta)
		{
			// The sum is held within the range before it is narrowed: at 1990 in a range up to
			// 2000, a step of 20 sets 2000.
			s64 const wanted = std::min<s64>(std::max<s64>(value + delta, slider.minimum), slider.maximum);
			slider.adjust(nullptr, s32(wanted));
			// populate() selects the remembered slider, so without this line the rebuilt list
			// would go back to the one remembered before.
			if (m_menuless)
				ui().get_or_create<remembered>().slider = &slider;
			// The items hold the value and arrows as they were when populate() ran, so they have
			// to be made anew after a change.
			clear_items(2);
		}
		return;
	}

	// while the list is hidden the selection steps over what is not a slider
	if (m_hidden)
	{
		int const last = item_count() - 1;
		switch (action->key)
		{
		case IPT_UI_UP:
		case IPT_UI_PAGE_UP:
			// At either end a jump takes the place of the index change, so the index never becomes
			// -1 or item_count(). Elsewhere fix_selection() gets the direction of the move, so
			// that it goes on the same way.
			if (selected_index() == 0)
			{
				jump_to_last();
			}
			else
			{
				set_selected_index(selected_index() - 1);
				fix_selection(-1);
			}
			break;
		case IPT_UI_DOWN:
		case IPT_UI_PAGE_DOWN:
			if (selected_index() == last)
			{
				jump_to_first();
			}
			else
			{
				set_selected_index(selected_index() + 1);
				fix_selection(1);
			}
			break;
		default:
			break;
		}
	}
}

// The box is placed at the bottom of the container and ignores the menu's own frame coordinates,
// so it looks the same whether the list is shown or hidden.
void menu_sliders::draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1)
{
	menu_entry const *const entry = selected_entry();
	if (!entry || (entry->type != MENU_SLIDER_ITEM) || !entry->ref)
		return;
	ui_slider &slider = *reinterpret_cast<ui_slider *>(entry->ref);

	std::string text;
	s32 const value = slider.adjust(&text, SLIDER_NOCHANGE);
	// a slider without a range stands at its start
	double const range = double(slider.maximum) - double(slider.minimum);
	// For a range of 0 to 2000, a value of 500 fills a quarter of the bar and a default of 1000
	// puts the mark at its middle. The range is taken in doubles, so the subtraction cannot
	// overflow.
	float const fraction = (range > 0.0) ? float((double(value) - slider.minimum) / range) : 0.0f;
	float const default_fraction = (range > 0.0) ? float((double(slider.default_value) - slider.minimum) / range) : 0.0f;
	std::string const caption = slider.description + ' ' + text;

	float const vb = ui().box_tb_border();
	// Scaling by the container's aspect makes the side borders look as wide as the top and bottom
	// ones, since both coordinates run from 0 to 1.
	float const hb = vb * machine().render().container_aspect(&container());
	float const line = ui().line_height();
	u32 const flags = 0x100;

	float const box_top = 1.0f - vb - bottom;
	ui().draw_bordered_box(container(), hb, box_top, 1.0f - hb, 1.0f - vb, ui().colors().background_color());

	float const bx = 2.0f * hb;
	float const w = 1.0f - 4.0f * hb;
	float const by = box_top + vb;
	// The bar takes the middle six eighths of its line. The eighth above and the eighth below are
	// left for the two ticks that mark the default.
	float const bar_top = by + line / 8.0f;
	float const bar_bottom = by + 7.0f * line / 8.0f;
	float const mark = bx + w * default_fraction;
	rgb_t const border(ui().colors().border_color());

	// The filled part is drawn before the outline, so the lines lie on top of it.
	container().draw_quad(bx, bar_top, bx + w * fraction, bar_bottom, rgb_t(ui().colors().slider_color()), nullptr, flags);
	container().draw_line(bx, bar_top, bx + w, bar_top, 0.002f, border, flags);
	container().draw_line(bx, bar_bottom, bx + w, bar_bottom, 0.002f, border, flags);
	container().draw_line(mark, by, mark, bar_top, 0.002f, border, flags);
	container().draw_line(mark, bar_bottom, mark, by + line, 0.002f, border, flags);

	ui().draw_text_block(container(), caption, bx, by + line, w, ui_text_flow::justify::center, ui_text_flow::wrap::word,
			vorn_ui_manager::draw_mode::normal, ui().colors().text_color(), ui().colors().text_bg_color());
}

} // namespace ui
