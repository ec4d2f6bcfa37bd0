// The DIP switch and machine configuration menus.

#include "confmenu.h"

#include "inputmenu.h"

#include "device/device.h"
#include "emucore.h"
#include "input/ioport.h"
#include "render/render.h"
#include "runtime/machine.h"

#include "language.h"

#include <algorithm>

namespace ui {

namespace {

constexpr u32 FLAGS_PLAIN = 0x100;
// the ref of "Reset System": no field lives at this address
constexpr std::uintptr_t RESET_REF = 1;

} // anonymous namespace


//**************************************************************************
//  THE LIST
//**************************************************************************

menu_confswitch::menu_confswitch(vorn_ui_manager &ui, render_container &container, int type)
	: menu(ui, container)
	, m_field_type(type)
{
}

// A bank is known by its device and its name together, so two devices that both call a bank "SW1"
// get one each. The device is compared by address, the name by its text.
menu_confswitch::switch_bank *menu_confswitch::find_bank(device_t &device, std::string const &name)
{
	for (switch_bank &bank : m_switch_banks)
		if ((bank.device == &device) && (*bank.name == name))
			return &bank;
	return nullptr;
}

void menu_confswitch::populate(float &extra_top, float &extra_bottom)
{
	// Fields and banks are gathered only while the field list is empty; later calls use them
	// again. A bank borrows the name string of the field location that made it, so the fields must
	// outlive the menu's use of them.
	if (m_switch_fields.empty())
	{
		for (auto const &port : machine().ioport().ports())
		{
			for (auto const &fieldptr : port.second->fields())
			{
				ioport_field &field = *fieldptr;
				if (int(field.type()) != m_field_type)
					continue;
				m_switch_fields.push_back(&field);
				for (ioport_diplocation const &location : field.diplocations())
				{
					if (find_bank(field.device(), location.name))
						continue;
					switch_bank bank;
					bank.name = &location.name;
					bank.device = &field.device();
					m_switch_banks.push_back(bank);
				}
			}
		}
	}

	// Which fields are enabled can differ from one call to the next, so the bits and the count
	// start from zero. The switches entries are not wiped, so an entry means something only while
	// its bit in present is set.
	m_active_banks = 0;
	for (switch_bank &bank : m_switch_banks)
		bank.present = bank.on = 0;

	device_t *previous = nullptr;
	for (ioport_field *fieldptr : m_switch_fields)
	{
		ioport_field &field = *fieldptr;
		if (!field.enabled())
			continue;
		if (!field.settings().empty())
		{
			// Only the device of the last listed field is compared, so a heading appears wherever
			// the device changes from one listed field to the next.
			if (&field.device() != previous)
			{
				add_item(device_heading(field.device()), std::string(), FLAG_DISABLE | FLAG_HEADING, nullptr);
				previous = &field.device();
			}
			u32 flags = 0;
			if (field.can_step_setting_backward())
				flags |= FLAG_LEFT_ARROW;
			if (field.can_step_setting_forward())
				flags |= FLAG_RIGHT_ARROW;
			char const *const setting = field.current_setting_name();
			add_item(field.name(), setting ? setting : "", flags, &field);
		}

		if (!field.diplocations().empty())
		{
			ioport_field_user_settings settings;
			field.get_user_settings(settings);
			ioport_value mask = field.mask();
			for (ioport_diplocation const &location : field.diplocations())
			{
				// each location drives the lowest bit of the mask left
				ioport_value const bit = mask & ~(mask - 1);
				// The bit is used up before the location is checked, so that a skipped location
				// does not shift the later ones. With mask 0x0c the first location gets 0x04 and
				// the second 0x08, even if the first is skipped.
				mask &= ~bit;
				switch_bank *const bank = find_bank(field.device(), location.name);
				if (!bank || !location.number || (location.number > 32))
					continue;
				// A bank counts as active at its first usable switch. This test must come before
				// present is changed below, or the bank would not be counted.
				if (!bank->present)
					++m_active_banks;
				u32 const place = u32(1) << (location.number - 1);
				bank->switches[location.number - 1].field = &field;
				bank->switches[location.number - 1].bit = bit;
				bank->present |= place;
				// An inverted location is on while its bit is clear. With bit 0x04 and value 0x04,
				// a plain switch is on and an inverted one is off.
				if (((settings.value & bit) != 0) != location.inverted)
					bank->on |= place;
			}
		}
	}

	add_separator();
	add_item(lang_translate("Reset System"), reinterpret_cast<void *>(RESET_REF));
}

void menu_confswitch::handle(menu_action const *action)
{
	if (!action || !action->ref)
		return;
	// This test must come before the cast to a field, as RESET_REF is a mark and not an address
	// that may be read.
	if (reinterpret_cast<std::uintptr_t>(action->ref) == RESET_REF)
	{
		if (action->key == IPT_UI_SELECT)
			machine().request_hard_reset();
		return;
	}

	ioport_field &field = *reinterpret_cast<ioport_field *>(action->ref);
	switch (action->key)
	{
	case IPT_UI_LEFT:
		field.step_setting_backward();
		clear_items(2);
		break;
	case IPT_UI_RIGHT:
		field.step_setting_forward();
		clear_items(2);
		break;
	case IPT_UI_SELECT:
		{
			ioport_field_user_settings settings;
			field.get_user_settings(settings);
			// Select puts the field back to its default value rather than stepping it.
			settings.value = field.defvalue();
			field.set_user_settings(settings);
			clear_items(2);
		}
		break;
	case IPT_UI_PREV_GROUP:
		{
			// past the current device's heading to the one before it
			int headings = 0;
			for (int i = selected_index() - 1; i >= 0; --i)
			{
				// Rows without a ref divide the groups. With headings at rows 0 and 3 and row 5
				// selected, row 3 is the first found and row 0 the second, so row 1 is selected
				// and the view starts at row 0. With fewer than two such rows above, the selection
				// stays.
				if (items()[i].ref)
					continue;
				if (++headings == 2)
				{
					set_selected_index(i + 1);
					m_first_visible = std::max(((i + 1) < 2) ? i : (i - 1), 0);
					break;
				}
			}
		}
		break;
	case IPT_UI_NEXT_GROUP:
		for (int i = selected_index() + 1; i < item_count(); ++i)
		{
			if (items()[i].ref)
				continue;
			// The row after the divider is selected only if it holds a field. A divider followed
			// by "Reset System" is the end of the groups, and the selection stays where it is.
			if ((i + 1 < item_count()) && (reinterpret_cast<std::uintptr_t>(items()[i + 1].ref) != RESET_REF) && items()[i + 1].ref)
			{
				set_selected_index(i + 1);
				m_first_visible = std::max(i - 1, 0);
			}
			break;
		}
		break;
	default:
		break;
	}
}


//**************************************************************************
//  DIP SWITCHES
//**************************************************************************

menu_settings_dip_switches::menu_settings_dip_switches(vorn_ui_manager &ui, render_container &container)
	: menu_confswitch(ui, container, IPT_DIPSWITCH)
{
	set_heading(lang_translate("DIP Switches"));
}

menu_settings_machine_config::menu_settings_machine_config(vorn_ui_manager &ui, render_container &container)
	: menu_confswitch(ui, container, IPT_CONFIG)
{
	set_heading(lang_translate("Machine Configuration"));
}

void menu_settings_dip_switches::populate(float &extra_top, float &extra_bottom)
{
	menu_confswitch::populate(extra_top, extra_bottom);
	if (!m_active_banks)
	{
		m_visible_banks = 0;
		extra_bottom = 0.0f;
		return;
	}
	// Entries go by bank index, not by picture row, so banks without a present switch have one
	// too.
	m_bank_top.resize(m_switch_banks.size(), 0.0f);

	// a bank row is 1.6 lines tall with 0.32 lines between rows; at most
	// 0.7 of the height goes to the picture
	float const line = ui().line_height();
	m_visible_banks = m_active_banks;
	// With a line height of 0.05 a row takes 0.096, so eight banks would need 0.768 and the count
	// falls to seven. The banks beyond that are neither drawn nor open to the pointer.
	if (float(m_active_banks) * 1.92f * line > 0.7f)
		m_visible_banks = u32(0.7f / (1.92f * line));
	extra_bottom = 0.32f * line * float(m_visible_banks - 1) + 1.6f * line * float(m_visible_banks) + 3.0f * ui().box_tb_border();
}

void menu_settings_dip_switches::draw_extra(void *selectedref, float top, float bottom, float x0, float y0, float x1, float y1)
{
	if (!m_visible_banks)
		return;
	float const aspect = machine().render().container_aspect(&container());
	float const line = ui().line_height();
	float const border = ui().box_tb_border();
	// This is the highest switch number present, gaps included: switches 1 and 4 give present 0x9
	// and a count of 4. Zero is handled apart because __builtin_clz has no defined result for it.
	auto const count_of = [] (switch_bank const &bank) { return bank.present ? (32 - __builtin_clz(bank.present)) : 0; };

	m_switch_pitch = 0.8f * line * aspect;
	unsigned most = 0;
	float width = 0.0f;
	for (switch_bank const &bank : m_switch_banks)
	{
		if (!bank.present)
			continue;
		most = std::max(most, unsigned(count_of(bank)));
		width = std::max(width, ui().string_width(*bank.name) + float(most) * m_switch_pitch + line * aspect);
	}
	width = std::min(width, 1.0f - 2.0f * border * aspect);

	float const box_width = std::max(x1 - x0, width + 2.0f * border * aspect);
	ui().draw_bordered_box(container(), (1.0f - box_width) * 0.5f, y1 + border, (1.0f + box_width) * 0.5f, y1 + bottom, ui().colors().background_color());

	float const xb = (1.0f - width) * 0.5f;
	// All rows start their switches at the same x, set by the bank with the most switches, so
	// shorter banks leave room on the right.
	float const xs = xb + width - float(most) * m_switch_pitch;
	float const names = width - float(most) * m_switch_pitch - line * aspect;
	m_knob_width = 0.64f * line * aspect;
	float const knob_offset = (m_switch_pitch + 0.001f - m_knob_width) * 0.5f;
	m_switches_left = xs + knob_offset;
	// The slot is 1.6 lines tall with a margin of 0.08 at each end, which leaves 1.44 lines.
	// pointer_pressed takes this as the height that answers to a press.
	m_knob_travel = 1.44f * line;

	// the switches of the selected field stand out
	std::vector<u32> selected(m_switch_banks.size(), 0);
	if (selectedref && (reinterpret_cast<std::uintptr_t>(selectedref) != RESET_REF))
	{
		ioport_field &field = *reinterpret_cast<ioport_field *>(selectedref);
		// Switches are matched by device, name and number, as in find_bank, so one field spread
		// over several banks is marked in each of them.
		for (ioport_diplocation const &location : field.diplocations())
			for (std::size_t b = 0; b < m_switch_banks.size(); ++b)
				if ((m_switch_banks[b].device == &field.device()) && (*m_switch_banks[b].name == location.name) && location.number && (location.number <= 32))
					selected[b] |= u32(1) << (location.number - 1);
	}

	rgb_t const text(ui().colors().text_color());
	u32 row = 0;
	for (std::size_t b = 0; (b < m_switch_banks.size()) && (row < m_visible_banks); ++b)
	{
		switch_bank const &bank = m_switch_banks[b];
		if (!bank.present)
			continue;
		float const t = y1 + 2.0f * border + float(row) * 1.92f * line;
		int const n = count_of(bank);
		ui().draw_text_block(container(), *bank.name, xb, t + 0.3f * line, names, ui_text_flow::justify::right, ui_text_flow::wrap::never,
				vorn_ui_manager::draw_mode::normal, ui().colors().text_color(), 0);
		ui().draw_bordered_box(container(), xs, t, xs + float(n) * m_switch_pitch, t + 1.6f * line, ui().colors().background_color());
		for (int k = 1; k < n; ++k)
			container().draw_line(xs + float(k) * m_switch_pitch, t, xs + float(k) * m_switch_pitch, t + 1.6f * line, 0.002f, text, FLAGS_PLAIN);

		float const upper = t + 0.002f + 0.08f * line;
		float const lower = t + 1.6f * line - 0.002f - 0.08f * line - 0.64f * line;
		// The position is kept for pointer_pressed and switch_position, which both work from the
		// last drawing.
		m_bank_top[b] = upper;
		for (int k = 0; k < n; ++k)
		{
			float const x = xs + float(k) * m_switch_pitch + knob_offset;
			u32 const place = u32(1) << k;
			if (bank.present & place)
			{
				// An on switch has its knob at the bottom of the slot, an off switch at the top.
				float const y = (bank.on & place) ? lower : upper;
				u32 const colour = (selected[b] & place) ? ui().colors().dipsw_color() : ui().colors().text_color();
				container().draw_quad(x, y, x + m_knob_width, y + 0.64f * line, rgb_t(colour), nullptr, FLAGS_PLAIN);
			}
			else
			{
				// A number inside the row that belongs to no enabled field is filled over the
				// whole slot, so it shows no knob position.
				container().draw_quad(x, upper, x + m_knob_width, lower + 0.64f * line, rgb_t(ui().colors().unavailable_color()), nullptr, FLAGS_PLAIN);
			}
		}
		++row;
	}
}

std::pair<float, float> menu_settings_dip_switches::switch_position(unsigned bank, unsigned number) const
{
	// The bank is an index into banks(), and the number counts from 1. A quarter of 1.44 lines is
	// 0.36, which lies within the upper knob's height of 0.64.
	return { m_switches_left + float(number - 1) * m_switch_pitch + m_knob_width * 0.5f, m_bank_top[bank] + m_knob_travel * 0.25f };
}

bool menu_settings_dip_switches::pointer_pressed(ui_input_event const &event)
{
	if (!m_visible_banks || !event.target)
		return false;
	float x, y;
	if (!event.target->point_to_container(event.mouse_x, event.mouse_y, container(), x, y))
		return false;
	if (x < m_switches_left)
		return false;

	// The walk has to match the one in draw_extra, with the same skipping and the same row limit,
	// or a press could reach a bank that is not drawn.
	u32 row = 0;
	for (std::size_t b = 0; (b < m_switch_banks.size()) && (row < m_visible_banks); ++b)
	{
		switch_bank const &bank = m_switch_banks[b];
		if (!bank.present)
			continue;
		++row;
		if ((y < m_bank_top[b]) || (y >= m_bank_top[b] + m_knob_travel))
			continue;
		for (int k = 0; k < 32; ++k)
		{
			if (!(bank.present & (u32(1) << k)))
				continue;
			float const dx = x - m_switches_left;
			// Only the knob's width answers, so a press in the gap between two slots changes
			// nothing.
			if ((dx >= float(k) * m_switch_pitch) && (dx < float(k) * m_switch_pitch + m_knob_width))
			{
				ioport_field &field = *bank.switches[k].field;
				ioport_field_user_settings settings;
				field.get_user_settings(settings);
				// Flipping the bit moves the knob whether the location is inverted or not, because
				// inversion matters only when the on state is worked out.
				settings.value ^= bank.switches[k].bit;
				field.set_user_settings(settings);
				clear_items(2);
				return true;
			}
		}
	}
	return false;
}

} // namespace ui
