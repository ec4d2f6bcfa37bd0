// A square-wave buzzer switched on and off by its owner; the tone frequency
// is the device clock.
#pragma once

#include "audio/disound.h"
#include "device/device.h"

class beep_device : public device_t, public device_sound_interface
{
public:
	beep_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void write_state(int state);
	sound_stream *stream() const { return m_stream; }

protected:
	void on_start() override;
	void sound_stream_update(sound_stream &stream, std::vector<stream_read_view> const &inputs, std::vector<stream_write_view> &outputs) override;

private:
	sound_stream *m_stream = nullptr;
	s32 m_enable = 0;
	s32 m_frequency;
	s32 m_incr = 0;
	float m_signal = 1.0f;
};

DECLARE_DEVICE_TYPE(BEEP, beep_device)
