// What the selection menus share with the menus they open, for the whole
// run of the program: which side panels they show, and whether the system
// list must be rebuilt (the selection screen restarts when it is next
// active).
#pragma once

#include "osdcomm.h"

// 0 both panels, 1 no filter panel, 2 no information and image panel,
// 3 neither
inline u16 selection_panel_mode = 0;

// set by the settings menus after changes that need a fresh selection screen
inline bool selection_reload_requested = false;
