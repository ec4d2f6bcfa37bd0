// The questions a processor asks the device behind a handler before it
// counts the rounds of a waiting loop at once: would this access, made
// again now, change anything?
#pragma once

#include "device/devdelegate.h"
#include "osdcomm.h"

// A device's answers for one of its map entries (address_map_entry::quiet_r
// and quiet_w), each given the offset the entry's handler hands the device:
// a read made now would change nothing (no state, no callback, log, sound or
// timer) and would give `data`, from the device's state alone (no time, no
// source that may change unseen); a write of `data` made now would leave the
// device as it is and be seen by no one.  Asking changes nothing.  A round
// of a loop whose every access answers so would leave the machine as it
// found it, and so would each round after it until an event.
using quiet_read_query = emu::device_delegate<bool (offs_t offset, u8 &data)>;
using quiet_write_query = emu::device_delegate<bool (offs_t offset, u8 data)>;
