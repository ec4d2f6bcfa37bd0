// How the native debugger's windows are moved.

#include "windowplacement.h"

// Shifts a window's edges by its parent's top-left corner and compares two rectangles, which must
// share one coordinate system, to tell what a move can leave alone.
window_edges window_relative_to(window_edges const &window, window_edges const *parent)
{
	if (!parent)
		return window;
	return window_edges{ window.left - parent->left, window.top - parent->top, window.right - parent->left, window.bottom - parent->top };
}

u32 window_placement_flags(window_edges const &current, window_edges const &wanted)
{
	u32 flags = 0;
	if ((current.left == wanted.left) && (current.top == wanted.top))
	{
		flags |= WINDOW_PLACE_NOMOVE;
		// Reached only with a matching corner: moving 0,0,10,10 to 5,0,15,10 gives no flags.
		if (((current.right - current.left) == (wanted.right - wanted.left)) && ((current.bottom - current.top) == (wanted.bottom - wanted.top)))
			flags |= WINDOW_PLACE_NOSIZE;
	}
	return flags;
}
