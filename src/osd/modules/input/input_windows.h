// What the Windows input providers share beyond the common module base.
//
// The window layer passes the raw input, device arrival and device removal
// events with the message's lParam itself as the event data (the raw input
// handle or the device handle cast to a pointer), not a pointer to it.
#pragma once

#include "osdcomm.h"

#include <string>

// The name of the key at a scan-code index (set-1 scan code, 0x80 added for
// E0 keys) as the host keyboard layout calls it; "Scan%03d" when it has none.
std::string windows_key_name(int index);
