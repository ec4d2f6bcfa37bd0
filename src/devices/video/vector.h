// The vector display: the device a vector screen uses to hold the points of
// the current frame, and the beam settings every vector screen of the
// program shares (taken from the options at start, changed by the UI's
// sliders while running).
#pragma once

#include "device/device.h"
#include "display/divideo.h"

#include <memory>

// One set per program, not per device: the last vector device to start
// wrote the options into it.
struct vector_display_settings
{
	float beam_width_min = 1.0f;
	float beam_width_max = 1.0f;
	float beam_dot_size = 1.0f;
	float beam_intensity_weight = 0.0f;
	float flicker = 0.0f;
};

class vector_device : public device_t, public device_video_interface
{
public:
	static constexpr int MAX_POINTS = 20000;

	// one beam position of a frame: where, in what colour, how bright
	struct point
	{
		s32 x;
		s32 y;
		u32 colour;
		s32 intensity;
	};
	static_assert(sizeof(point) == 16);

	vector_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);
	~vector_device() override;

	static vector_display_settings &settings();

	// the point list (none before start) and how much of it is in use
	point const *points() const { return m_points.get(); }
	int point_count() const { return m_point_count; }
	int min_intensity() const { return m_min_intensity; }
	int max_intensity() const { return m_max_intensity; }

protected:
	void on_start() override;

private:
	std::unique_ptr<point[]> m_points;
	int m_point_count = 0;
	int m_min_intensity = 255;
	int m_max_intensity = 0;
};

DECLARE_DEVICE_TYPE(VECTOR, vector_device)
