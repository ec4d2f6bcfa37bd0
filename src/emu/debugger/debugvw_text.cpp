// The console and log views over the debugger console's text buffers.

#include "debugger/debugvw_text.h"

#include "debugger/debugcon.h"
#include "debugger/debugger.h"
#include "debugger/textbuf.h"
#include "emucore.h"
#include "runtime/machine.h"

#include <algorithm>
#include <cstring>

namespace {

text_buffer &console_buffer(running_machine &machine, bool log)
{
	debugger_console &console = machine.debugger().console();
	text_buffer *const buffer = log ? console.get_errorlog_textbuf() : console.get_console_textbuf();
	if (!buffer)
		throw emu_fatalerror("The debugger console has no %s buffer\n", log ? "log" : "output");
	return *buffer;
}

} // anonymous namespace

debug_view_textbuf::debug_view_textbuf(running_machine &machine, debug_view_kind kind, debug_view_update_func callback, void *user_data, text_buffer &buffer) :
	debug_view(machine, kind, callback, user_data),
	m_textbuf(buffer)
{
}

void debug_view_textbuf::clear()
{
	begin_update();
	m_textbuf.clear();
	m_at_bottom = true;
	m_topseq = 0;
	finish_update();
}

void debug_view_textbuf::on_notify(debug_view_notification type)
{
	if (type != VIEW_NOTIFY_VISIBLE_CHANGED)
		return;

	// the line after the last one within or just below the visible rows
	// keeps the view at the bottom; anywhere else it holds its top line
	m_at_bottom = (m_total.y >= m_topleft.y) && (m_total.y <= m_topleft.y + m_visible.y);
	if (!m_at_bottom)
		m_topseq = m_textbuf.line_index_to_seqnum(u32(std::max(m_topleft.y, 0)));
}

void debug_view_textbuf::recompute()
{
	u32 const lines = m_textbuf.num_lines();
	m_total.x = std::max<s32>(m_textbuf.max_width(), 80);
	m_total.y = s32(lines);

	u32 seq = 0;
	if (!m_at_bottom)
	{
		// a held line that has left the ring sends the view back to the end
		seq = m_topseq;
		if (!m_textbuf.get_seqnum_line(seq))
			m_at_bottom = true;
	}
	s32 const rows = std::max(m_visible.y, 0);
	s32 const cols = std::max(m_visible.x, 0);
	if (m_at_bottom)
	{
		u32 const shown = std::min<u32>(lines, u32(rows));
		seq = lines ? m_textbuf.line_index_to_seqnum(lines - 1) + 1 - shown : m_textbuf.line_index_to_seqnum(0);
	}
	m_topleft.y = s32(seq - m_textbuf.line_index_to_seqnum(0));

	s32 const left = std::max(m_topleft.x, 0);
	debug_view_char *dest = m_viewdata.data();
	for (s32 row = 0; row < rows; row++)
	{
		char const *line = m_textbuf.get_seqnum_line(seq + u32(row));
		size_t const len = line ? std::strlen(line) : 0;
		for (s32 col = 0; col < cols; col++, dest++)
		{
			size_t const index = size_t(left) + size_t(col);
			dest->byte = (index < len) ? u8(line[index]) : ' ';
			dest->attrib = 0;
		}
	}
}

debug_view_console::debug_view_console(running_machine &machine, debug_view_update_func callback, void *user_data) :
	debug_view_textbuf(machine, DVT_CONSOLE, callback, user_data, console_buffer(machine, false))
{
}

debug_view_log::debug_view_log(running_machine &machine, debug_view_update_func callback, void *user_data) :
	debug_view_textbuf(machine, DVT_LOG, callback, user_data, console_buffer(machine, true))
{
}
