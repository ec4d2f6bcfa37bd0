// The run entries a device may offer for its reads and writes: a
// processor's block input or output instruction hands it a whole run of
// bytes for one address at once instead of one call a byte.
#pragma once

#include "device/devdelegate.h"
#include "osdcomm.h"

// A device's run entry for one of its map entries (address_map_entry::
// run_w), given the offset the entry's handler hands the device: the bytes
// data[0], data[step], ... data[(count - 1) * step] written to that offset
// one after another, each in the cycle of its own access.  The device takes
// from the first on only the bytes whose write, made now, would do what it
// does at its own cycle and would be seen by nothing outside the device (no
// line it drives, no callback, timer or time it looks at), and returns how
// many it took; the rest, from the first it leaves, are written one by one
// as ever.  Returning 0 takes none.
using write_run_handler = emu::device_delegate<u32 (offs_t offset, u8 const *data, int step, u32 count)>;

// The same for reads (address_map_entry::run_r): the bytes read from that
// offset one after another go to data[0], data[step], ...; the device takes
// from the first on only the reads that, made now, would read what they
// read at their own cycles and would be seen by nothing outside the device.
using read_run_handler = emu::device_delegate<u32 (offs_t offset, u8 *data, int step, u32 count)>;
