// How the native debugger's windows are moved: only the parts of a
// window's rectangle that differ from the wanted one are changed, so the
// layout passes cause no needless window-manager traffic.
#pragma once

#include "osdcomm.h"

struct window_edges
{
	s32 left, top, right, bottom;
};

// the placement flags that keep what already matches
constexpr u32 WINDOW_PLACE_NOSIZE = 0x0001;
constexpr u32 WINDOW_PLACE_NOMOVE = 0x0002;
// never reorder or activate: 0x214 together
constexpr u32 WINDOW_PLACE_KEEP_ORDER = 0x0004 | 0x0010 | 0x0200;

// The window's rectangle relative to its parent's outer top-left corner.
window_edges window_relative_to(window_edges const &window, window_edges const *parent);

// NOMOVE when the corner matches, and NOSIZE as well when the size matches;
// both set means nothing is to be done
u32 window_placement_flags(window_edges const &current, window_edges const &wanted);
