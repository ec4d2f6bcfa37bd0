// The video menus.

#include "videomenu.h"

#include "display/video.h"
#include "emucore.h"
#include "render/render.h"
#include "render/rendlay.h"
#include "runtime/machine.h"

#include "language.h"
#include "strformat.h"

namespace ui {

namespace {

// entry refs of the options menu
constexpr std::uintptr_t REF_ROTATE = 256;
constexpr std::uintptr_t REF_ZOOM = 257;
constexpr std::uintptr_t REF_SCALING = 258;
constexpr std::uintptr_t REF_ASPECT = 259;
// Refs fall into ranges: 256 to 259 are single settings, 512 and up are toggles, 768 and up are
// views. handle() tests them from the top down, so a new setting must stay below 512.
constexpr std::uintptr_t REF_TOGGLE = 512;
constexpr std::uintptr_t REF_VIEW = 768;

// orientation bits: flip x, flip y, swap x and y
constexpr int ORIENT_SWAP = 4;

// The pointer is a number in disguise and is not dereferenced. It must not be zero, since handle()
// ignores a null ref.
void *int_ref(std::uintptr_t value) { return reinterpret_cast<void *>(value); }

} // anonymous namespace


menu_video_targets::menu_video_targets(vorn_ui_manager &ui, render_container &container)
	: menu(ui, container)
{
	set_heading(lang_translate("Video Options"));
}

void menu_video_targets::populate(float &extra_top, float &extra_bottom)
{
	render_manager &render = machine().render();
	// The target's address serves as the ref, which handle() casts back; the first null target
	// ends the list.
	for (int n = 0; render_target *const target = render.nth_visible_target(n); ++n)
		add_item(util::string_format(lang_translate("Screen #%d"), n), std::string(), 0, target);
	if (render_target *const snapshot = machine().video().snapshot_target())
		add_item("Snapshot", std::string(), 0, snapshot);
	add_separator();
}

void menu_video_targets::handle(menu_action const *action)
{
	if (!action || !action->ref || (action->key != IPT_UI_SELECT) || !action->entry)
		return;
	render_target &target = *reinterpret_cast<render_target *>(action->ref);
	// Comparing addresses tells the options menu whether it edits the snapshot target, which gets
	// fewer entries and refuses changes while a movie is recorded.
	push_new_menu<menu_video_options>(ui(), container(), action->entry->text, target, &target == machine().video().snapshot_target());
}


menu_video_options::menu_video_options(vorn_ui_manager &ui, render_container &container, std::string title, render_target &target, bool snapshot)
	: menu(ui, container)
	, m_target(target)
	, m_is_snapshot_target(snapshot)
{
	set_heading(util::string_format(lang_translate("Video Options: %1$s"), title));
	if (!views_hidden())
	{
		// populate() lists the views first and in view order, so a view's number is also its item
		// index; with the views hidden that would not hold.
		set_selected_index(int(target.view()));
		clear_items(1);
	}
}

bool menu_video_options::views_hidden() const
{
	// native snapshots take each screen's own view
	return m_is_snapshot_target && machine().video().snap_native();
}

void menu_video_options::populate(float &extra_top, float &extra_bottom)
{
	if (!views_hidden())
	{
		// View 2 gets ref 770, from which handle() subtracts 768 to pass 2 to select_view(). A
		// null label ends the list.
		for (unsigned i = 0; char const *const label = m_target.view_label(i); ++i)
			add_item(label, std::string(), 0, int_ref(REF_VIEW + i));
		add_separator();
	}

	layout_view *const view = m_target.current_view();
	if (view && !view->visibility_toggles().empty())
	{
		auto const &toggles = view->visibility_toggles();
		u32 const state = m_target.visibility_mask();
		for (std::size_t i = 0; i < toggles.size(); ++i)
		{
			// a toggle inside an earlier one that is off cannot be seen
			bool hidden = false;
			// Toggle i is hidden when its mask holds all the bits of an earlier toggle j that is
			// off: with masks 0x1 and 0x3 and bit 0 of the state clear, toggle 1 is hidden. The
			// state has one bit per toggle index, not per mask bit.
			for (std::size_t j = 0; (j < i) && !hidden; ++j)
				hidden = ((toggles[j].mask & ~toggles[i].mask) == 0) && !(state & (u32(1) << j));
			bool const on = state & (u32(1) << i);
			if (hidden)
				add_on_off_item(toggles[i].name, on, FLAG_DISABLE | FLAG_ALT_COLOUR, nullptr);
			else
				add_on_off_item(toggles[i].name, on, 0, int_ref(REF_TOGGLE + i));
		}
		add_separator();
	}

	char const *rotation = "";
	// 3 is both flips, 5 is the swap with flip x, 6 the swap with flip y. The mirrored
	// orientations 1, 2, 4 and 7 show no text.
	switch (m_target.orientation())
	{
	case 0: rotation = "None"; break;
	case 3: rotation = "180°"; break;
	case 5: rotation = "CW 90°"; break;
	case 6: rotation = "CCW 90°"; break;
	default: break;
	}
	add_item(lang_translate("Rotate"), rotation, FLAG_LEFT_ARROW | FLAG_RIGHT_ARROW, int_ref(REF_ROTATE));

	// When zooming is not possible the entry still shows the setting, but its null ref makes
	// handle() return before acting on it.
	bool const zoomable = view && view->has_art() && view->visible_screen_count();
	if (zoomable)
		add_on_off_item(lang_translate("Zoom to Screen Area"), m_target.zoom_to_screen(), 0, int_ref(REF_ZOOM));
	else
		add_on_off_item(lang_translate("Zoom to Screen Area"), m_target.zoom_to_screen(), FLAG_DISABLE | FLAG_ALT_COLOUR, nullptr);

	if (!m_is_snapshot_target)
	{
		static char const *const modes[] = { "On", "X Only", "Y Only", "X or Y (Auto)", "Off" };
		int const mode = m_target.scale_mode();
		add_item(lang_translate("Non-Integer Scaling"), ((mode >= 0) && (mode <= 4)) ? lang_translate(modes[mode]) : "", FLAG_LEFT_ARROW | FLAG_RIGHT_ARROW, int_ref(REF_SCALING));
		add_on_off_item(lang_translate("Maintain Aspect Ratio"), m_target.keepaspect(), 0, int_ref(REF_ASPECT));
	}
	add_separator();
}

void menu_video_options::handle(menu_action const *action)
{
	if (!action || !action->ref)
		return;
	std::uintptr_t const ref = reinterpret_cast<std::uintptr_t>(action->ref);
	bool const leftright = (action->key == IPT_UI_LEFT) || (action->key == IPT_UI_RIGHT);

	// the picture of a movie being recorded keeps its shape
	if (m_is_snapshot_target && machine().video().is_recording() && (leftright || (ref >= REF_TOGGLE)))
	{
		// Refused are left and right on the settings, and whatever key arrives for a toggle or a
		// view.
		machine().show_popup_message("%s", lang_translate("Cannot change options while recording!"));
		return;
	}

	bool changed = false;
	if (ref >= REF_VIEW)
	{
		if (action->key == IPT_UI_SELECT)
		{
			m_target.select_view(unsigned(ref - REF_VIEW));
			changed = true;
		}
	}
	else if (ref >= REF_TOGGLE)
	{
		if (leftright)
		{
			m_target.set_toggle(unsigned(ref - REF_TOGGLE), action->key == IPT_UI_RIGHT);
			changed = true;
		}
	}
	else if (leftright)
	{
		bool const right = action->key == IPT_UI_RIGHT;
		switch (ref)
		{
		case REF_ROTATE:
			{
				// Once x and y are swapped the two flips trade places, so the step becomes its
				// counterpart (5 ^ 3 = 6). Pressing right from 0 gives 0 ^ 5 = 5, then 5 ^ 6 = 3,
				// 3 ^ 5 = 6 and 6 ^ 6 = 0, a full turn.
				int const plain = right ? 5 : 6;
				int const delta = (m_target.orientation() & ORIENT_SWAP) ? (plain ^ 3) : plain;
				m_target.set_orientation(m_target.orientation() ^ delta);
				if (m_target.is_ui_target())
				{
					// the UI turns the other way, so that it stays upright
					render_container::user_settings settings = container().get_user_settings();
					int const ui_plain = (right ? 6 : 5) ^ 3;
					int const ui_delta = (settings.m_orientation & ORIENT_SWAP) ? (ui_plain ^ 3) : ui_plain;
					settings.m_orientation ^= ui_delta;
					container().apply_user_settings(settings);
				}
			}
			break;
		case REF_ZOOM:
			m_target.set_zoom_to_screen(right);
			m_target.refresh_view_layout();
			break;
		case REF_SCALING:
			// Adding 4 modulo 5 steps back by one without going negative: left from 0 gives 4, and
			// right from 4 gives 0.
			m_target.set_scale_mode(right ? ((m_target.scale_mode() + 1) % 5) : ((m_target.scale_mode() + 4) % 5));
			break;
		case REF_ASPECT:
			m_target.set_keepaspect(right);
			break;
		default:
			return;
		}
		changed = true;
	}
	if (changed)
		clear_items(2);
}

} // namespace ui
