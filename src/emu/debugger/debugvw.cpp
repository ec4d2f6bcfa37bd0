// Debug views: the base of every view, the start-address expression and the
// machine's collection of views.

#include "debugger/debugvw.h"

#include "debugger/debugcpu.h"
#include "debugger/debugger.h"
#include "debugger/debugvw_disasm.h"
#include "debugger/debugvw_memory.h"
#include "debugger/debugvw_points.h"
#include "debugger/debugvw_state.h"
#include "debugger/debugvw_text.h"
#include "emucore.h"
#include "runtime/machine.h"

#include <algorithm>

//**************************************************************************
//  DEBUG VIEW
//**************************************************************************

debug_view::debug_view(running_machine &machine, debug_view_kind kind, debug_view_update_func callback, void *user_data) :
	m_kind(kind),
	m_update_callback(callback),
	m_user_data(user_data),
	m_viewdata(size_t(m_visible.x) * m_visible.y),
	m_machine(machine)
{
}

debug_view::~debug_view()
{
}

void debug_view::finish_update()
{
	// the outermost bracket recomputes, as often as the recompute itself
	// changes what is shown (a view that grows its total size, say)
	if (m_update_level == 1)
	{
		// The level stays at 1 while recompute() runs, so a bracket opened inside it closes at
		// level 2, and a change made there only sets m_update_pending for another round. A
		// recompute() that set the flag on every run would never leave this loop.
		while (m_update_pending)
		{
			// Clearing this after recompute() instead would lose a request made during the run.
			m_update_pending = false;
			m_front_end_update_pending = true;
			m_viewdata.resize(size_t(std::max(m_visible.x, 0)) * size_t(std::max(m_visible.y, 0)));
			recompute();
		}
	}
	m_update_level--;
}

void debug_view::set_visible_size(debug_view_xy size)
{
	// a negative size counts as none
	debug_view_xy const clamped{ std::max(size.x, 0), std::max(size.y, 0) };
	if (clamped == m_visible)
		return;
	begin_update();
	m_visible = clamped;
	m_update_pending = true;
	// Sent after the new size is stored and before the bracket closes, so what a concrete view
	// adjusts in reply is part of the same recompute.
	on_notify(VIEW_NOTIFY_VISIBLE_CHANGED);
	finish_update();
}

void debug_view::set_visible_position(debug_view_xy pos)
{
	if (pos == m_topleft)
		return;
	begin_update();
	m_topleft = pos;
	m_update_pending = true;
	on_notify(VIEW_NOTIFY_VISIBLE_CHANGED);
	finish_update();
}

void debug_view::set_cursor_position(debug_view_xy pos)
{
	if (pos == m_cursor)
		return;
	begin_update();
	m_cursor = pos;
	m_update_pending = true;
	on_notify(VIEW_NOTIFY_CURSOR_CHANGED);
	finish_update();
}

void debug_view::set_cursor_visible(bool visible)
{
	if (visible == m_cursor_visible)
		return;
	begin_update();
	m_cursor_visible = visible;
	m_update_pending = true;
	on_notify(VIEW_NOTIFY_CURSOR_CHANGED);
	finish_update();
}

// Only the address is kept, so the source must outlive its selection. It must also be of the type
// the concrete view casts it to in on_notify().
void debug_view::select_source(debug_view_source const &source)
{
	if (&source == m_source)
		return;
	begin_update();
	m_source = &source;
	m_update_pending = true;
	on_notify(VIEW_NOTIFY_SOURCE_CHANGED);
	finish_update();
}

// Falls back to the first source when none belongs to the device; null comes back only when the
// list is empty.
debug_view_source const *debug_view::source_for_device(device_t *device) const
{
	for (auto const &source : m_source_list)
		if (source->device() == device)
			return source.get();
	return m_source_list.empty() ? nullptr : m_source_list.front().get();
}

void debug_view::adjust_visible_x_for_cursor()
{
	if (m_cursor.x < m_topleft.x)
		m_topleft.x = m_cursor.x;
	else if (m_cursor.x >= m_topleft.x + m_visible.x - 1)
		m_topleft.x = m_cursor.x - m_visible.x + 2;
	m_topleft.x = std::max(std::min(m_topleft.x, m_total.x - m_visible.x), 0);
}

// The last visible row counts as outside. With 10 rows from 0 and the cursor at 30, the top
// becomes 30 - 10 + 2 = 22, which puts the cursor on the last row but one.
void debug_view::adjust_visible_y_for_cursor()
{
	if (m_cursor.y < m_topleft.y)
		m_topleft.y = m_cursor.y;
	else if (m_cursor.y >= m_topleft.y + m_visible.y - 1)
		m_topleft.y = m_cursor.y - m_visible.y + 2;
	// The limit of 0 is applied last, so a list shorter than the window starts at 0 and not at a
	// negative row.
	m_topleft.y = std::max(std::min(m_topleft.y, m_total.y - m_visible.y), 0);
}


//**************************************************************************
//  START-ADDRESS EXPRESSION
//**************************************************************************

debug_view_expression::debug_view_expression(running_machine &machine) :
	m_machine(machine),
	m_parsed(&machine.debugger().cpu().global_symtable())
{
}

void debug_view_expression::set_context(symbol_table *context)
{
	m_parsed.set_symbols(context ? context : &m_machine.debugger().cpu().global_symtable());
	m_dirty = true;
}

bool debug_view_expression::recompute()
{
	// A new text, context or base is reported as a change even when the value comes out the same.
	bool changed = m_dirty;
	if (m_dirty)
	{
		// a text that does not parse leaves the last good expression in force
		std::string const previous = m_parsed.original_string();
		try
		{
			m_parsed.parse(m_string);
		}
		catch (expression_error const &)
		{
			try
			{
				// The old text is parsed under the current symbols and base, so it can fail too.
				// m_string keeps the rejected text either way.
				m_parsed.parse(previous);
			}
			catch (expression_error const &)
			{
			}
		}
	}

	// Evaluated on every call, dirty or not, because what the expression reads can change by
	// itself. A failing evaluation keeps the previous m_result.
	if (!m_parsed.original_string().empty())
	{
		try
		{
			u64 const result = m_parsed.execute();
			if (result != m_result)
			{
				m_result = result;
				changed = true;
			}
		}
		catch (expression_error const &)
		{
		}
	}

	// Cleared after a failed parse as well, so a bad text is not tried again until a setter marks
	// it dirty.
	m_dirty = false;
	return changed;
}


//**************************************************************************
//  VIEW COLLECTION
//**************************************************************************

debug_view_collection::debug_view_collection(running_machine &machine) :
	m_machine(machine)
{
}

debug_view_collection::~debug_view_collection()
{
	while (m_viewlist)
	{
		debug_view *const oldhead = m_viewlist;
		m_viewlist = oldhead->m_next;
		delete oldhead;
	}
}

debug_view *debug_view_collection::create_view(int kind, debug_view_update_func callback, void *user_data)
{
	std::unique_ptr<debug_view> view;
	switch (kind)
	{
	case DVT_CONSOLE:
		view = std::make_unique<debug_view_console>(m_machine, callback, user_data);
		break;
	case DVT_STATE:
		view = std::make_unique<debug_view_state>(m_machine, callback, user_data);
		break;
	case DVT_DISASSEMBLY:
		view = std::make_unique<debug_view_disasm>(m_machine, callback, user_data);
		break;
	case DVT_MEMORY:
		view = std::make_unique<debug_view_memory>(m_machine, callback, user_data);
		break;
	case DVT_LOG:
		view = std::make_unique<debug_view_log>(m_machine, callback, user_data);
		break;
	case DVT_BREAK_POINTS:
		view = std::make_unique<debug_view_breakpoints>(m_machine, callback, user_data);
		break;
	case DVT_WATCH_POINTS:
		view = std::make_unique<debug_view_watchpoints>(m_machine, callback, user_data);
		break;
	case DVT_REGISTER_POINTS:
		view = std::make_unique<debug_view_registerpoints>(m_machine, callback, user_data);
		break;
	default:
		throw emu_fatalerror("Attempt to create invalid debug view type %d\n", kind);
	}

	// Walking the links themselves makes an empty list and the end of a list the same case. From
	// release() on the collection owns the view, and the returned pointer holds until free_view()
	// or the collection's destructor.
	debug_view **tail = &m_viewlist;
	while (*tail)
		tail = &(*tail)->m_next;
	*tail = view.release();
	return *tail;
}

// A view that is not in the list is left alone, not deleted.
void debug_view_collection::free_view(debug_view &view)
{
	for (debug_view **viewptr = &m_viewlist; *viewptr; viewptr = &(*viewptr)->m_next)
	{
		if (*viewptr == &view)
		{
			*viewptr = view.m_next;
			delete &view;
			return;
		}
	}
}

void debug_view_collection::refresh_views(int kind)
{
	for (debug_view *view = m_viewlist; view; view = view->m_next)
	{
		if (kind == DVT_NONE || kind == view->kind())
		{
			// If a bracket is already open on the view, this only marks it, and the recompute
			// waits for the outermost finish_update().
			view->begin_update();
			view->m_update_pending = true;
			view->finish_update();
		}
	}
}

void debug_view_collection::flush_front_end_updates()
{
	for (debug_view *view = m_viewlist; view; view = view->m_next)
	{
		bool const pending = view->m_front_end_update_pending;
		// Cleared before the call, so a change the callback makes is kept for the next flush. The
		// callback must not free its own view, as the loop reads m_next afterwards.
		view->m_front_end_update_pending = false;
		if (pending && view->m_update_callback)
			view->m_update_callback(*view, view->m_user_data);
	}
}
