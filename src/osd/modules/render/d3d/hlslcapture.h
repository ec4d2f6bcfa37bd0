// Reading the post-processed picture back for snapshots and recordings,
// and writing a snapshot as a PNG file.  The read-back works through
// `hlsl_readback_source`, which the Direct3D 9 side implements over a
// render-target surface and its system-memory copy.
#pragma once

#include "bitmap.h"
#include "osdcomm.h"

#include <cstdint>

class emu_file;
class running_machine;

class hlsl_readback_source
{
public:
	// surface lock flags: read-only, so the copy keeps its contents (a
	// discarding lock leaves them undefined)
	static constexpr std::uint32_t LOCK_READONLY = 0x10;

	virtual ~hlsl_readback_source() = default;

	// the render target's contents into the system-memory copy; an HRESULT
	virtual std::int32_t get_render_target_data() = 0;
	virtual std::int32_t lock(std::uint32_t flags, void const *&bits, int &pitch) = 0;
	virtual std::int32_t unlock() = 0;
};

// copies the picture into `bitmap` (its size: the surface's), true when it
// was read; a failed read-back or lock gives false without a message, a
// failed unlock the verbose "Direct3D: Error %08lX during texture
// UnlockRect call\n"
bool hlsl_read_back(hlsl_readback_source &source, bitmap_rgb32 &bitmap);

// writes a snapshot picture as the next free PNG name in the
// "snapshot_directory" folder, with the "Software" and "System" text
// chunks; a write error gives "Error generating PNG for HLSL snapshot
// (%s)\n" with the host's reason on the error channel
void hlsl_write_snapshot_file(running_machine &machine, bitmap_rgb32 const &bitmap);

// loads a shadow mask or LUT picture along the search path `file` was made
// for; a missing or broken file leaves `bitmap` without pixels, silently
void hlsl_load_texture_bitmap(emu_file &file, char const *name, bitmap_argb32 &bitmap);
