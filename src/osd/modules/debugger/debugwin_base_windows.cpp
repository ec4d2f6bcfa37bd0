// The base of the native debugger's windows and views.

#include "modules/debugger/debugwin_base_windows.h"

#include "windowplacement.h"

// Keeps references to the debugger's shared services and applies wanted rectangles and visibility
// to system windows, skipping calls that would change nothing. The placement helpers report what
// is unchanged as flags that go straight into SetWindowPos, so these asserts tie their values to
// the Windows ones. The waiting flag is held by reference, so a window reads its present state,
// not the one at construction.
static_assert((WINDOW_PLACE_NOMOVE == SWP_NOMOVE) && (WINDOW_PLACE_NOSIZE == SWP_NOSIZE));
static_assert(WINDOW_PLACE_KEEP_ORDER == (SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER));

namespace osd::debugger::win {

debugbase_info::debugbase_info(debugger_windows_interface &debugger)
	: m_debugger(debugger)
	, m_machine(debugger.machine())
	, m_metrics(debugger.metrics())
	, m_waiting(debugger.waiting_flag())
{
}

void debugbase_info::set_window_position_relative(HWND window, HWND parent, RECT const &wanted)
{
	RECT current{};
	GetWindowRect(window, &current);
	window_edges const now{ s32(current.left), s32(current.top), s32(current.right), s32(current.bottom) };
	window_edges relative = now;
	// GetWindowRect answers in screen coordinates while the wanted rectangle is in the parent's,
	// so the two compare only after this conversion.
	if (parent)
	{
		RECT outer{};
		GetWindowRect(parent, &outer);
		window_edges const parent_edges{ s32(outer.left), s32(outer.top), s32(outer.right), s32(outer.bottom) };
		relative = window_relative_to(now, &parent_edges);
	}
	window_edges const target{ s32(wanted.left), s32(wanted.top), s32(wanted.right), s32(wanted.bottom) };
	UINT const flags = window_placement_flags(relative, target);
	if (flags == (WINDOW_PLACE_NOMOVE | WINDOW_PLACE_NOSIZE))
		return;
	SetWindowPos(window, nullptr, wanted.left, wanted.top, wanted.right - wanted.left, wanted.bottom - wanted.top, flags | WINDOW_PLACE_KEEP_ORDER);
}

void debugbase_info::show_window_if_changed(HWND window, bool show)
{
	if ((IsWindowVisible(window) != FALSE) != show)
		ShowWindow(window, show ? SW_SHOW : SW_HIDE);
}

} // namespace osd::debugger::win
