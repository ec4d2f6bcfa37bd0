// The vector display device.

#include "video/vector.h"

#include "runtime/emuopts.h"
#include "runtime/machine.h"

// Registers the vector device type and, when a device starts, copies the beam options into the
// shared settings and creates an empty point list.
DEFINE_DEVICE_TYPE(VECTOR, vector_device, "vector_device", "VECTOR")

vector_display_settings &vector_device::settings()
{
	// Built on the first call, so a caller that comes before any device start sees the struct's
	// defaults.
	static vector_display_settings s_settings;
	return s_settings;
}

vector_device::vector_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, VECTOR, tag, owner, clock)
	, device_video_interface(mconfig, *this, true)
{
}

vector_device::~vector_device() = default;

void vector_device::on_start()
{
	// an option that does not read as a number counts as 0
	emu_options const &options = machine().options();
	vector_display_settings &beam = settings();
	beam.beam_width_min = options.value_float("beam_width_min");
	beam.beam_width_max = options.value_float("beam_width_max");
	beam.beam_dot_size = options.value_float("beam_dot_size");
	beam.beam_intensity_weight = options.value_float("beam_intensity_weight");
	beam.flicker = options.value_float("flicker");

	m_point_count = 0;
	// 20000 points of 16 bytes, 320000 bytes in all, held only from start onwards.
	m_points = std::make_unique<point[]>(MAX_POINTS);   // value-initialised: all zero
}
