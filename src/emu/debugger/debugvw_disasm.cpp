// The disassembly view: every recompute disassembles the whole list of 1000
// lines afresh through a new disassembly buffer, so changed memory, comments,
// breakpoints and visited PCs show at once; only the visible rows are drawn.

#include "debugger/debugvw_disasm.h"

#include "debugger/debugbuf.h"
#include "debugger/debugcpu.h"
#include "device/didisasm.h"
#include "device/dimemory.h"
#include "device/distate.h"
#include "memory/emumem.h"
#include "runtime/machine.h"
#include "strformat.h"

#include <algorithm>
#include <new>

namespace {

template <typename Visitor>
void walk_devices(device_t &device, int depth, Visitor &&visitor)
{
	visitor(device);
	if (depth < 255)
		for (device_t *child = device.first_child(); child; child = child->next())
			walk_devices(*child, depth + 1, visitor);
}

// the comments are looked up only where one is filed: finding one reads
// the instruction bytes for their CRC
bool has_comment_at(device_debug const &debug, offs_t address)
{
	auto const &comments = debug.comment_list();
	if (comments.empty())
		return false;
	// lower_bound() gives the first comment not ordered before the probe, which may belong to a
	// later address. With comments at 0x100 and 0x200, a probe for 0x180 stops at 0x200, hence the
	// comparison below.
	auto const found = comments.lower_bound(device_debug::comment{ address, 0, std::string(), 0 });
	return (found != comments.end()) && (found->address == address);
}

} // anonymous namespace


//**************************************************************************
//  SOURCES
//**************************************************************************

debug_view_disasm_source::debug_view_disasm_source(std::string &&name, device_t &device) :
	debug_view_source(std::move(name), &device),
	m_space(&device.memory_interface()->space(0)),
	m_opcode_space(m_space),
	m_pc_base_entry(nullptr)
{
	// a separate opcode space when the device declares one
	device_memory_interface &memory = *device.memory_interface();
	if ((memory.max_space_count() > 3) && memory.has_space(3))
		m_opcode_space = &memory.space(3);

	device_state_interface *state;
	if (device.interface(state))
		m_pc_base_entry = state->state_find_entry(STATE_GENPCBASE);
}

// The mask brings the PC into the range of logical addresses, so it can match a line: a 16-bit
// mask turns 0x12345 into 0x2345. A device without the state entry reports 0.
offs_t debug_view_disasm_source::current_pc() const
{
	return m_pc_base_entry ? (offs_t(m_pc_base_entry->current_value()) & m_space->logaddrmask()) : 0;
}


//**************************************************************************
//  CONSTRUCTION AND SETTINGS
//**************************************************************************

debug_view_disasm::debug_view_disasm(running_machine &machine, debug_view_update_func callback, void *user_data) :
	debug_view(machine, DVT_DISASSEMBLY, callback, user_data),
	m_expression(machine)
{
	// Called from the body, once m_expression exists, because choosing the first source sets that
	// expression's symbols and radix.
	build_source_list();
	if (m_source_list.empty())
		throw std::bad_alloc();
	m_total.y = TOTAL_LINES;
	m_supports_cursor = true;
}

void debug_view_disasm::build_source_list()
{
	m_source_list.clear();
	// The clear() above destroyed the object this pointed to.
	m_source = nullptr;
	walk_devices(machine().root_device(), 0, [this] (device_t &device)
	{
		device_disasm_interface *disasm;
		device_memory_interface *const memory = device.memory_interface();
		if (device.interface(disasm) && memory && memory->has_space(0))
			m_source_list.emplace_back(std::make_unique<debug_view_disasm_source>(util::string_format("%s '%s'", device.name(), device.tag()), device));
	});

	// the first source is chosen without a recompute: the view is not
	// complete yet
	if (!m_source_list.empty())
	{
		m_source = m_source_list.front().get();
		on_notify(VIEW_NOTIFY_SOURCE_CHANGED);
	}
}

void debug_view_disasm::set_expression(std::string_view expression)
{
	begin_update();
	m_expression.set_string(expression);
	// Without this flag "curpc" could keep the window where it was scrolled. Any other expression
	// returns to the top through its own dirty flag.
	m_recompute = true;
	m_update_pending = true;
	finish_update();
}

void debug_view_disasm::set_right_column(int mode)
{
	begin_update();
	m_right_column = mode;
	m_update_pending = true;
	finish_update();
}

// Cursor rows and m_lines share one index. Inside an open bracket the pending recompute does not
// run, and the address comes from the list as last built. A result of 0 can also mean that the
// cursor is outside the list.
offs_t debug_view_disasm::selected_address()
{
	// a pending recompute runs first
	begin_update();
	finish_update();
	if (m_cursor.y < 0 || size_t(m_cursor.y) >= m_lines.size())
		return 0;
	return m_lines[size_t(m_cursor.y)].m_address;
}

void debug_view_disasm::on_notify(debug_view_notification type)
{
	if (type == VIEW_NOTIFY_CURSOR_CHANGED)
	{
		// A hidden cursor moves without scrolling the window. m_topleft changes here without a
		// request of its own, so the caller holds the bracket and sets m_update_pending.
		if (m_cursor_visible)
			adjust_visible_y_for_cursor();
	}
	else if (type == VIEW_NOTIFY_SOURCE_CHANGED)
	{
		// the expression names the new device's registers, in its radix
		auto const &source = static_cast<debug_view_disasm_source const &>(*m_source);
		device_debug *const debug = source.device()->debug();
		m_expression.set_context(debug ? &debug->symtable() : nullptr);
		// The text "10" thus means 8 in an octal space and 16 elsewhere.
		m_expression.set_default_base(source.space().is_octal() ? 8 : 16);
		m_recompute = true;
	}
}


//**************************************************************************
//  KEYS AND CLICKS
//**************************************************************************

void debug_view_disasm::on_char(int key)
{
	s32 const last = std::max(m_total.y - 1, 0);
	s32 const old = std::clamp(m_cursor.y, 0, last);
	s32 row = old;
	switch (key)
	{
	case 1:   // up
		if (row > 0)
			row--;
		break;
	case 2:   // down
		if (row < last)
			row++;
		break;
	case 5:   // page up
		row = std::max(row - m_visible.y + 3, 0);
		break;
	case 6:   // page down
		row = std::min(row + m_visible.y - 3, last);
		break;
	case 7:   // home: the line about to run, when it is listed
		{
			offs_t const pc = static_cast<debug_view_disasm_source const &>(*m_source).current_pc();
			// Searching from the end makes the later line win when an address is listed twice. A
			// PC that is not listed leaves the row as it was.
			for (size_t i = m_lines.size(); i-- > 0; )
			{
				if (m_lines[i].m_address == pc)
				{
					row = s32(i);
					break;
				}
			}
		}
		break;
	case 8:   // control+home
		row = 0;
		break;
	case 10:  // control+end
		row = last;
		break;
	default:
		break;
	}
	row = std::clamp(row, 0, last);

	// Compared with the stored cursor, not the clamped one, so even a key with no effect brings a
	// stray cursor back: row 1500 in a list of 1000 becomes 999.
	if (row != m_cursor.y)
	{
		begin_update();
		m_cursor.y = row;
		on_notify(VIEW_NOTIFY_CURSOR_CHANGED);
		m_update_pending = true;
		finish_update();
	}
}

void debug_view_disasm::on_click(int button, debug_view_xy pos)
{
	// a click past the list lands on its last line
	pos.x = std::max(pos.x, 0);
	pos.y = std::clamp(pos.y, 0, std::max(m_total.y - 1, 0));

	begin_update();
	// Has to come before m_cursor is overwritten: a click on the cursor's own row toggles it, a
	// click elsewhere shows it. The row is one of the list, not of the window.
	m_cursor_visible = (pos.y == m_cursor.y) ? !m_cursor_visible : true;
	m_cursor = pos;
	on_notify(VIEW_NOTIFY_CURSOR_CHANGED);
	m_update_pending = true;
	finish_update();
}


//**************************************************************************
//  THE LINES
//**************************************************************************

int debug_view_disasm::line_index_of(offs_t address) const
{
	for (size_t i = 0; i < m_lines.size(); i++)
		if (m_lines[i].m_address == address)
			return int(i);
	return -1;
}

// On return the address is that of the following instruction, so repeated calls walk forward. The
// scratch m_text has been moved from and must be assigned before it is read again.
void debug_view_disasm::append_line(debug_disasm_buffer const &buffer, offs_t &address)
{
	offs_t next;
	u32 size, info;
	buffer.disassemble(address, m_text, next, size, info);
	m_lines.emplace_back(address, size, std::move(m_text));
	address = next;
}

// The address is taken by value, so a caller can pass that of m_lines.front() although clear()
// destroys the line.
void debug_view_disasm::fill_from_address(debug_disasm_buffer const &buffer, offs_t address)
{
	m_lines.clear();
	m_lines.reserve(TOTAL_LINES);
	for (int i = 0; i < TOTAL_LINES; i++)
		append_line(buffer, address);
	m_recompute = false;
}

// Lists the instructions ahead of the PC by decoding forward from an earlier address and checking
// that a boundary falls exactly on the PC. On false m_lines is incomplete, and the caller has to
// fill it again.
bool debug_view_disasm::fill_around_pc(debug_disasm_buffer const &buffer, offs_t pc)
{
	m_lines.clear();
	m_lines.reserve(TOTAL_LINES);
	m_recompute = false;

	// the search starts a number of 64-byte steps back
	auto const &source = static_cast<debug_view_disasm_source const &>(*m_source);
	address_space &space = source.space();
	int const shift = space.addr_shift();
	// Turns 64 bytes into address units: a shift of -1 gives 32, a shift of 3 gives 512.
	u32 const step = (shift < 0) ? (64u >> -shift) : (shift > 0) ? (64u << shift) : 64u;
	u32 const distance = step * m_backward_steps;
	offs_t start = (pc - distance) & space.logaddrmask();
	// A start above the PC means the subtraction wrapped. With a 16-bit mask, 0x40 less 0xc0 gives
	// 0xff80, so decoding begins at 0 instead.
	if (start > pc)
		start = 0;

	device_disasm_interface *disasm;
	source.device()->interface(disasm);
	util::disasm_interface &intf = disasm->disassembler();
	// Here the program counter does not advance in numeric order, so progress is measured on the
	// linear positions.
	if (intf.capability_flags() & util::disasm_interface::NONLINEAR_PC)
	{
		u32 const target = intf.pc_real_to_linear(pc);
		while (intf.pc_real_to_linear(start) < target)
		{
			offs_t const previous = start;
			append_line(buffer, start);
			if (intf.pc_real_to_linear(start) < intf.pc_real_to_linear(previous))
				return false;
		}
	}
	else
	{
		while (start < pc)
		{
			offs_t const previous = start;
			append_line(buffer, start);
			// The address ran past the top of the space and wrapped. Without this exit the loop
			// could go round again and again.
			if (start < previous)
				return false;
		}
	}

	// decoding stepped over the PC: the list cannot hold it
	if (start != pc)
		return false;

	if (m_lines.size() > m_backward_steps)
		m_lines.erase(m_lines.begin(), m_lines.end() - m_backward_steps);

	while (m_lines.size() < size_t(TOTAL_LINES))
		append_line(buffer, start);
	return true;
}

void debug_view_disasm::annotate_lines(debug_disasm_buffer const &buffer, offs_t pc)
{
	device_debug *const debug = m_source->device()->debug();
	for (disasm_line &line : m_lines)
	{
		line.m_address_text = buffer.pc_to_string(line.m_address);
		line.m_opcodes = buffer.data_to_string(line.m_address, line.m_size, true);
		line.m_encrypted = buffer.data_to_string(line.m_address, line.m_size, false);
		line.m_is_pc = (line.m_address == pc);
		if (debug)
		{
			line.m_has_breakpoint = debug->find_breakpoint(line.m_address) != nullptr;
			line.m_visited = debug->pc_visited(line.m_address);
			if (has_comment_at(*debug, line.m_address))
				if (char const *const comment = debug->find_comment(line.m_address))
					line.m_comment = comment;
		}
	}
}


//**************************************************************************
//  RECOMPUTE AND DRAWING
//**************************************************************************

void debug_view_disasm::recompute()
{
	std::fill(m_viewdata.begin(), m_viewdata.end(), debug_view_char{ ' ', 0 });
	if (!m_source)
		return;

	auto const &source = static_cast<debug_view_disasm_source const &>(*m_source);
	debug_disasm_buffer const buffer(*source.device());
	offs_t const pc = source.current_pc();
	offs_t const previous = m_previous_pc;
	m_previous_pc = pc;

	if (m_expression.string() == "curpc")
	{
		// the window keeps its first address while the PC line stays well
		// inside it, scrolls when the PC is listed further down, and is
		// built around the PC otherwise
		bool placed = false;
		if (!m_recompute && !m_lines.empty() && (line_index_of(pc) >= 0))
		{
			// Memory may have changed since the old list was built, which can shift the
			// instruction boundaries, so the PC is looked up again after the refill.
			fill_from_address(buffer, m_lines.front().m_address);
			int const pos = line_index_of(pc);
			if (pos >= 0)
			{
				// While the PC has not moved, the scroll position stands, even with the PC out of
				// sight.
				if (pc == previous)
					placed = true;
				else if ((m_topleft.y <= pos) && (pos < m_topleft.y + m_visible.y - 2))
					placed = true;
				else if (pos < m_total.y - m_visible.y)
				{
					// With 10 visible rows from 0, a PC that moves to rows 0 to 7 leaves the
					// window still. On row 8, with m_backward_steps at 3, the top becomes 5.
					m_topleft = { 0, std::max(pos - s32(m_backward_steps), 0) };
					placed = true;
				}
			}
		}
		if (!placed)
		{
			m_topleft = { 0, 0 };
			if (!fill_around_pc(buffer, pc))
				fill_from_address(buffer, pc);
		}
	}
	else
	{
		// Read before recompute() clears the flag. A value that changes by itself, such as a
		// register, moves the list but keeps the scroll position.
		if (m_expression.dirty())
			m_topleft = { 0, 0 };
		m_expression.recompute();
		fill_from_address(buffer, offs_t(m_expression.value()) & source.space().logaddrmask());
	}

	annotate_lines(buffer, pc);
	draw_lines();
}

// Columns run from start up to but not including end, before scrolling, and blanks pad the text so
// the attribute covers them all. With m_topleft.x at 5 and start at 0, c0 is -5 and the first cell
// shows text[5]. The row is not checked and must lie within the visible height.
void debug_view_disasm::put_text(s32 row, std::string_view text, s32 start, s32 end, u8 attrib)
{
	s32 const cols = m_visible.x;
	s32 const c0 = start - m_topleft.x;
	s32 const c1 = end - m_topleft.x;
	if (c1 < 0 || c0 >= cols)
		return;
	debug_view_char *const dest = &m_viewdata[size_t(row) * size_t(cols)];
	for (s32 j = std::max(c0, 0); j < std::min(c1, cols); j++)
	{
		size_t const index = size_t(j - c0);
		dest[j].byte = (index < text.size()) ? u8(text[index]) : u8(' ');
		dest[j].attrib = attrib;
	}
}

void debug_view_disasm::draw_lines()
{
	using namespace debug_view_attribute;
	if (m_lines.empty())
		return;

	// The first line's address sets the width for all. With 8 digits and m_dasm_width at 50, the
	// dividers fall at 10 and 62 and the total width is 113.
	s32 const divider1 = s32(m_lines.front().m_address_text.size()) + 2;
	s32 const divider2 = divider1 + s32(m_dasm_width) + 2;
	m_total.x = divider2 + 51;

	s32 const cols = m_visible.x;
	for (s32 row = 0; row < m_visible.y; row++)
	{
		// The top row is not clamped when it is set, so it can be negative or past the end. Such
		// rows keep the blanks recompute() filled in.
		s64 const index = s64(m_topleft.y) + row;
		if (index < 0 || u64(index) >= m_lines.size())
			continue;
		disasm_line const &line = m_lines[size_t(index)];

		// The PC takes precedence over a breakpoint on the same line, while the selected and
		// visited bits are added to either.
		u8 attrib = line.m_is_pc ? current : line.m_has_breakpoint ? changed : 0;
		if (m_cursor_visible && (index == m_cursor.y))
			attrib |= selected;
		if (line.m_visited)
			attrib |= visited;

		m_text.assign(" ").append(line.m_address_text);
		put_text(row, m_text, 0, divider1, attrib | auxiliary);
		m_text.assign(" ").append(line.m_text);
		put_text(row, m_text, divider1, divider2, attrib);

		if (m_right_column == RIGHT_RAW || m_right_column == RIGHT_ENCRYPTED)
		{
			m_text.assign(" ").append((m_right_column == RIGHT_RAW) ? line.m_opcodes : line.m_encrypted);
			put_text(row, m_text, divider2, cols, attrib | auxiliary);
			// bytes that do not fit end in an ellipsis at the right edge
			if (s64(m_text.size()) > s64(cols) - divider2)
				put_text(row, "...", std::max(m_total.x - 3, divider2), cols, attrib | auxiliary);
		}
		else
		{
			if (!line.m_comment.empty())
				m_text.assign(" // ").append(line.m_comment);
			else
				m_text.clear();
			// Drawn even when there is no comment, so that the column still gets its attributes.
			put_text(row, m_text, divider2, cols, attrib | comment | auxiliary);
		}
	}
}
