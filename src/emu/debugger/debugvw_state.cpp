// The state view: the rows are made from the device's state list when a
// source is chosen; every recompute reads every value, and a value counts as
// changed when it differs from the one read before the device last ran.

#include "debugger/debugvw_state.h"

#include "device/devenum.h"
#include "device/diexec.h"
#include "device/distate.h"
#include "emucore.h"
#include "runtime/machine.h"
#include "screen.h"
#include "strformat.h"

#include <algorithm>
#include <new>

namespace {

// the longest line a row composes; longer ones are cut here
constexpr size_t MAX_LINE = 255;

template <typename Visitor>
void walk_devices(device_t &device, int depth, Visitor &&visitor)
{
	visitor(device);
	if (depth < 255)
		for (device_t *child = device.first_child(); child; child = child->next())
			walk_devices(*child, depth + 1, visitor);
}

} // anonymous namespace

debug_view_state_source::debug_view_state_source(std::string &&name, device_t &device) :
	debug_view_source(std::move(name), &device),
	m_stateintf(nullptr),
	m_execintf(device.execute_interface())
{
	device.interface(m_stateintf);
}

debug_view_state::debug_view_state(running_machine &machine, debug_view_update_func callback, void *user_data) :
	debug_view(machine, DVT_STATE, callback, user_data)
{
	collect_sources();
	if (m_source_list.empty())
		throw std::bad_alloc();
}

void debug_view_state::collect_sources()
{
	m_source_list.clear();
	m_source = nullptr;
	walk_devices(machine().root_device(), 0, [this] (device_t &device)
	{
		device_state_interface *state;
		if (device.interface(state))
			m_source_list.emplace_back(std::make_unique<debug_view_state_source>(util::string_format("%s '%s'", device.name(), device.tag()), device));
	});
	if (!m_source_list.empty())
		m_source = m_source_list.front().get();
	m_recompute = true;
}

void debug_view_state::on_notify(debug_view_notification type)
{
	if (type == VIEW_NOTIFY_SOURCE_CHANGED)
		m_recompute = true;
}

void debug_view_state::reset_rows()
{
	auto const &source = static_cast<debug_view_state_source const &>(*m_source);
	m_rows.clear();
	m_rows.emplace_back("cycles", REG_CYCLES, 8);

	int const screens = device_type_enumerator<screen_device>::count(machine().root_device());
	if (screens == 1)
	{
		m_rows.emplace_back("beamx", REG_BEAMX, 4);
		m_rows.emplace_back("beamy", REG_BEAMY, 4);
		m_rows.emplace_back("frame", REG_FRAME, 6);
	}
	else
	{
		for (int n = 0; n < screens && n < MAX_SCREENS; n++)
		{
			m_rows.emplace_back(util::string_format("beamx%d", n), REG_BEAMX - n, 4);
			m_rows.emplace_back(util::string_format("beamy%d", n), REG_BEAMY - n, 4);
			m_rows.emplace_back(util::string_format("frame%d", n), REG_FRAME - n, 6);
		}
	}

	device_state_interface const *const state = source.state_interface();
	if (device_state_entry const *const flags = state->state_find_entry(STATE_GENFLAGS))
		m_rows.emplace_back("flags", STATE_GENFLAGS, u8(std::clamp(flags->text_width(), 0, 255)));
	m_rows.emplace_back("", REG_DIVIDER, 0);

	for (auto const &entry : state->state_entries())
	{
		if (entry->divider())
			m_rows.emplace_back("", REG_DIVIDER, 0);
		else if (entry->visible())
			m_rows.emplace_back(std::string(entry->symbol()), entry->index(), u8(std::clamp(entry->text_width(), 0, 255)));
	}

	size_t label = 0, value = 0;
	for (state_row const &row : m_rows)
	{
		label = std::max(label, row.m_label.size());
		value = std::max(value, size_t(row.m_width));
	}
	m_divider = int(label + 2);
	m_total = { s32(label + value + 4), s32(m_rows.size()) };
	m_topleft = { 0, 0 };
	m_recompute = false;
}

void debug_view_state::recompute()
{
	if (!m_source)
		return;
	if (m_recompute)
		reset_rows();

	auto const &source = static_cast<debug_view_state_source const &>(*m_source);
	device_state_interface const *const state = source.state_interface();
	device_execute_interface const *const exec = source.execute_interface();
	u64 const cycles = exec ? exec->cycles_so_far() : 0;
	bool const rollover = cycles != m_last_cycles;

	s32 const rows = std::max(m_visible.y, 0);
	s32 const cols = std::max(m_visible.x, 0);
	s32 const top = m_topleft.y;
	s32 const left = std::max(m_topleft.x, 0);
	std::fill(m_viewdata.begin(), m_viewdata.end(), debug_view_char{ ' ', 0 });

	std::string value;
	std::string line;
	for (size_t i = 0; i < m_rows.size(); i++)
	{
		state_row &row = m_rows[i];
		value.clear();
		auto store = [&row, rollover] (u64 current)
		{
			if (rollover)
				row.m_previous = row.m_current;
			row.m_current = current;
		};

		if (row.m_code == REG_DIVIDER)
		{
			row.m_label.assign(size_t(std::max(m_total.x, 0)), '-');
		}
		else if (row.m_code == REG_CYCLES)
		{
			u64 const left_in_slice = exec ? u64(s64(exec->cycles_remaining())) : 0;
			store(left_in_slice);
			value = util::string_format("%-8d", s32(left_in_slice));
		}
		else if (row.m_code <= REG_BEAMX && row.m_code > REG_BEAMY)
		{
			screen_device *const screen = device_type_enumerator<screen_device>::by_index(machine().root_device(), 255, REG_BEAMX - row.m_code);
			s32 const x = screen ? screen->beam_pixel() : 0;
			store(u64(s64(x)));
			value = util::string_format("%4d", x);
		}
		else if (row.m_code <= REG_BEAMY && row.m_code > REG_FRAME)
		{
			screen_device *const screen = device_type_enumerator<screen_device>::by_index(machine().root_device(), 255, REG_BEAMY - row.m_code);
			s32 const y = screen ? screen->beam_line() : 0;
			store(u64(s64(y)));
			value = util::string_format("%4d", y);
		}
		else if (row.m_code <= REG_FRAME && row.m_code >= REG_FRAME - MAX_SCREENS + 1)
		{
			screen_device *const screen = device_type_enumerator<screen_device>::by_index(machine().root_device(), 255, REG_FRAME - row.m_code);
			u64 const frame = screen ? screen->frame_number() : 0;
			store(frame);
			value = util::string_format("%-6d", frame);
		}
		else
		{
			device_state_entry const *const entry = state->state_find_entry(row.m_code);
			store(entry ? entry->current_value() : 0);
			value = entry ? entry->format_value() : "???";
			value.resize(row.m_width, ' ');
		}

		if (s32(i) < top || s32(i) >= top + rows)
			continue;

		// labels end two columns left of the divider, values start one right of it
		line.clear();
		size_t const labelend = size_t(std::max(m_divider - 1, 0));
		if (row.m_label.size() < labelend)
			line.append(labelend - row.m_label.size(), ' ');
		line.append(row.m_label).append("  ").append(value, 0, row.m_width).append(" ");
		if (line.size() > MAX_LINE)
			line.resize(MAX_LINE);

		u8 const changed = row.changed() ? debug_view_attribute::changed : 0;
		debug_view_char *dest = &m_viewdata[size_t(i - top) * size_t(cols)];
		for (s32 col = 0; col < cols; col++, dest++)
		{
			size_t const index = size_t(left) + size_t(col);
			if (index < line.size())
			{
				dest->byte = u8(line[index]);
				dest->attrib = changed | ((s32(index) < m_divider) ? debug_view_attribute::auxiliary : 0);
			}
		}
	}

	m_last_cycles = cycles;
}
