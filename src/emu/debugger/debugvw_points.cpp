// The point list views: the table is gathered afresh at each recompute and
// each click, so it never holds a point that has been deleted.

#include "debugger/debugvw_points.h"

#include "debugger/debugcpu.h"
#include "debugger/points.h"
#include "device/didisasm.h"
#include "device/dimemory.h"
#include "memory/emumem.h"
#include "runtime/machine.h"
#include "strformat.h"

#include <algorithm>
#include <new>
#include <string_view>

namespace {

// the texts of a watchpoint's access type, by read_or_write value
char const *const point_type_names[] = { "unkn ", "read ", "write", "r/w  " };

template <typename Visitor>
void walk_devices(device_t &device, int depth, Visitor &&visitor)
{
	visitor(device);
	if (depth < 255)
		for (device_t *child = device.first_child(); child; child = child->next())
			walk_devices(*child, depth + 1, visitor);
}

// byte-wise on unsigned bytes; a prefix sorts first
bool text_less(std::string_view a, std::string_view b)
{
	return a.compare(b) < 0;
}

// a condition of exactly "1" always holds and is left out
std::string_view shown_condition(char const *condition)
{
	return std::string_view(condition) == "1" ? std::string_view() : std::string_view(condition);
}

int address_digits(device_t &device)
{
	device_memory_interface *const memory = device.memory_interface();
	if (!memory || !memory->has_space(0))
		return 8;
	return memory->space(0).logaddrchars();
}

} // anonymous namespace


//**************************************************************************
//  THE COMMON TABLE
//**************************************************************************

debug_view_points::debug_view_points(running_machine &machine, debug_view_kind kind, debug_view_update_func callback, void *user_data, std::vector<column> &&columns, int width) :
	debug_view(machine, kind, callback, user_data),
	m_columns(std::move(columns)),
	m_width(width)
{
	collect_sources();
	if (m_source_list.empty())
		throw std::bad_alloc();
}

void debug_view_points::collect_sources()
{
	m_source_list.clear();
	m_source = nullptr;
	walk_devices(machine().root_device(), 0, [this] (device_t &device)
	{
		device_disasm_interface *disasm;
		if (device.interface(disasm))
			m_source_list.emplace_back(std::make_unique<debug_view_source>(util::string_format("%s '%s'", device.name(), device.tag()), &device));
	});
	// chosen directly: a recompute here would call the kinds' own gathering
	// before they are made
	if (!m_source_list.empty())
		m_source = m_source_list.front().get();
}

std::vector<device_t *> debug_view_points::source_devices() const
{
	std::vector<device_t *> devices;
	for (auto const &source : m_source_list)
		if (source->device() && source->device()->debug())
			devices.push_back(source->device());
	return devices;
}

void debug_view_points::pad_to_column(std::string &text, int column)
{
	if (text.size() < size_t(column))
		text.append(size_t(column) - text.size(), ' ');
}

template <typename T, typename Less>
void debug_view_points::sort_rows(std::vector<T> &rows, Less &&less) const
{
	int const column = m_sort_column;
	if (m_descending)
		std::stable_sort(rows.begin(), rows.end(), [&less, column] (T const &a, T const &b) { return less(b, a, column); });
	else
		std::stable_sort(rows.begin(), rows.end(), [&less, column] (T const &a, T const &b) { return less(a, b, column); });
}

void debug_view_points::on_click(int button, debug_view_xy pos)
{
	if (pos.y == m_topleft.y)
	{
		// the header: the column whose span holds the click
		if (pos.x < 0 || pos.x >= m_width)
			return;
		int found = 0;
		for (size_t i = 0; i < m_columns.size(); i++)
			if (pos.x >= m_columns[i].start)
				found = int(i);
		m_descending = (found == m_sort_column) && !m_descending;
		m_sort_column = found;
	}
	else
	{
		collect_points();
		s64 const row = s64(pos.y) - 1;
		if (row < 0 || u64(row) >= point_count())
			return;
		toggle_point(size_t(row));
	}

	begin_update();
	m_update_pending = true;
	finish_update();
}

void debug_view_points::recompute()
{
	collect_points();
	m_total = { m_width, std::max(s32(point_count()) + 1, 10) };

	s32 const rows = std::max(m_visible.y, 0);
	s32 const cols = std::max(m_visible.x, 0);
	s32 const left = std::max(m_topleft.x, 0);
	if (rows == 0)
		return;

	auto draw = [this, cols, left] (s32 row, std::string const &text, bool disabled, bool header)
	{
		debug_view_char *dest = &m_viewdata[size_t(row) * size_t(cols)];
		for (s32 col = 0; col < cols; col++, dest++)
		{
			size_t const index = size_t(left) + size_t(col);
			dest->byte = (index < text.size()) ? u8(text[index]) : ' ';
			if (header)
				dest->attrib = debug_view_attribute::auxiliary;
			else
				dest->attrib = (disabled && index >= 5 && index <= 8) ? debug_view_attribute::changed : 0;
		}
	};

	std::string text;
	for (size_t i = 0; i < m_columns.size(); i++)
	{
		text.append(m_columns[i].header);
		if (int(i) == m_sort_column)
			text.append(m_descending ? "/" : "\\");
		pad_to_column(text, (i + 1 < m_columns.size()) ? m_columns[i + 1].start : m_width);
	}
	draw(0, text, false, true);

	for (s32 row = 1; row < rows; row++)
	{
		s64 const point = s64(m_topleft.y) + row - 1;
		if (point >= 0 && u64(point) < point_count())
			draw(row, point_text(size_t(point)), !point_enabled(size_t(point)), false);
		else
			draw(row, std::string(), false, false);
	}
}


//**************************************************************************
//  BREAKPOINTS
//**************************************************************************

debug_view_breakpoints::debug_view_breakpoints(running_machine &machine, debug_view_update_func callback, void *user_data) :
	debug_view_points(machine, DVT_BREAK_POINTS, callback, user_data,
			{ { "ID", 0 }, { "En", 5 }, { "CPU", 9 }, { "Address", 31 }, { "Condition", 45 }, { "Action", 63 } }, 80)
{
}

void debug_view_breakpoints::collect_points()
{
	m_rows.clear();
	for (device_t *device : source_devices())
		for (auto const &bp : device->debug()->breakpoint_list())
			m_rows.push_back(bp.second.get());

	sort_rows(m_rows, [] (debug_breakpoint const *a, debug_breakpoint const *b, int column)
	{
		switch (column)
		{
		case 0: return a->index() < b->index();
		case 1: return !a->enabled() && b->enabled();
		case 2: return text_less(a->debug_interface()->device().tag(), b->debug_interface()->device().tag());
		case 3: return a->address() < b->address();
		case 4: return text_less(a->condition(), b->condition());
		default: return text_less(a->action(), b->action());
		}
	});
}

std::string debug_view_breakpoints::point_text(size_t row) const
{
	debug_breakpoint const &bp = *m_rows[row];
	device_t &device = bp.debug_interface()->device();
	std::string text = util::string_format("%2X", bp.index());
	pad_to_column(text, 5);
	text.append(bp.enabled() ? "X" : "O");
	pad_to_column(text, 9);
	text.append(device.tag());
	pad_to_column(text, 31);
	text.append(util::string_format("%0*X", address_digits(device), bp.address()));
	pad_to_column(text, 45);
	text.append(shown_condition(bp.condition()));
	pad_to_column(text, 63);
	text.append(bp.action());
	pad_to_column(text, 80);
	return text;
}

bool debug_view_breakpoints::point_enabled(size_t row) const
{
	return m_rows[row]->enabled();
}

void debug_view_breakpoints::toggle_point(size_t row)
{
	debug_breakpoint const &bp = *m_rows[row];
	bp.debug_interface()->enable_breakpoint(bp.index(), !bp.enabled());
	machine().debug_view().refresh_views(DVT_DISASSEMBLY);
}


//**************************************************************************
//  WATCHPOINTS
//**************************************************************************

debug_view_watchpoints::debug_view_watchpoints(running_machine &machine, debug_view_update_func callback, void *user_data) :
	debug_view_points(machine, DVT_WATCH_POINTS, callback, user_data,
			{ { "ID", 0 }, { "En", 5 }, { "CPU", 9 }, { "Space", 31 }, { "Addresses", 42 }, { "Type", 60 }, { "Condition", 67 }, { "Action", 86 } }, 100)
{
}

void debug_view_watchpoints::collect_points()
{
	m_rows.clear();
	for (device_t *device : source_devices())
		for (auto const &space : device->debug()->watchpoint_vector())
			for (auto const &wp : space)
				m_rows.push_back(wp.get());

	sort_rows(m_rows, [] (debug_watchpoint const *a, debug_watchpoint const *b, int column)
	{
		switch (column)
		{
		case 0: return a->index() < b->index();
		case 1: return !a->enabled() && b->enabled();
		case 2: return text_less(a->debug_interface()->device().tag(), b->debug_interface()->device().tag());
		case 3: return text_less(a->space().name(), b->space().name());
		case 4: return a->address() < b->address();
		case 5: return int(a->type()) < int(b->type());
		case 6: return text_less(a->condition(), b->condition());
		default: return text_less(a->action(), b->action());
		}
	});
}

std::string debug_view_watchpoints::point_text(size_t row) const
{
	debug_watchpoint const &wp = *m_rows[row];
	int const digits = wp.space().addrchars();
	int const type = int(wp.type());
	std::string text = util::string_format("%2X", wp.index());
	pad_to_column(text, 5);
	text.append(wp.enabled() ? "X" : "O");
	pad_to_column(text, 9);
	text.append(wp.debug_interface()->device().tag());
	pad_to_column(text, 31);
	text.append(wp.space().name());
	pad_to_column(text, 42);
	text.append(util::string_format("%0*X-%0*X", digits, wp.address(), digits, offs_t(wp.address() + wp.length() - 1)));
	pad_to_column(text, 60);
	text.append(point_type_names[(type >= 0 && type <= 3) ? type : 0]);
	pad_to_column(text, 67);
	text.append(shown_condition(wp.condition()));
	pad_to_column(text, 86);
	text.append(wp.action());
	pad_to_column(text, 100);
	return text;
}

bool debug_view_watchpoints::point_enabled(size_t row) const
{
	return m_rows[row]->enabled();
}

void debug_view_watchpoints::toggle_point(size_t row)
{
	m_rows[row]->set_enabled(!m_rows[row]->enabled());
}


//**************************************************************************
//  REGISTERPOINTS
//**************************************************************************

debug_view_registerpoints::debug_view_registerpoints(running_machine &machine, debug_view_update_func callback, void *user_data) :
	debug_view_points(machine, DVT_REGISTER_POINTS, callback, user_data,
			{ { "ID", 0 }, { "En", 5 }, { "CPU", 9 }, { "Condition", 31 }, { "Action", 49 } }, 66)
{
}

void debug_view_registerpoints::collect_points()
{
	m_rows.clear();
	for (device_t *device : source_devices())
		for (auto const &rp : device->debug()->registerpoint_list())
			m_rows.push_back(row{ device->debug(), rp.get() });

	sort_rows(m_rows, [] (row const &a, row const &b, int column)
	{
		switch (column)
		{
		case 0: return a.point->index() < b.point->index();
		case 1: return !a.point->enabled() && b.point->enabled();
		case 2: return text_less(a.owner->device().tag(), b.owner->device().tag());
		case 3: return text_less(a.point->condition(), b.point->condition());
		default: return text_less(a.point->action(), b.point->action());
		}
	});
}

std::string debug_view_registerpoints::point_text(size_t index) const
{
	row const &r = m_rows[index];
	std::string text = util::string_format("%2X", r.point->index());
	pad_to_column(text, 5);
	text.append(r.point->enabled() ? "X" : "O");
	pad_to_column(text, 9);
	text.append(r.owner->device().tag());
	pad_to_column(text, 31);
	text.append(r.point->condition());
	pad_to_column(text, 49);
	text.append(r.point->action());
	pad_to_column(text, 66);
	return text;
}

bool debug_view_registerpoints::point_enabled(size_t index) const
{
	return m_rows[index].point->enabled();
}

void debug_view_registerpoints::toggle_point(size_t index)
{
	row const &r = m_rows[index];
	r.owner->enable_registerpoint(r.point->index(), !r.point->enabled());
}
