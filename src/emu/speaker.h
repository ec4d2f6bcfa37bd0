// The speaker device: the end of every sound route.  Sound chips route their
// outputs to it, and the sound manager mixes every speaker into the host's
// left and right channels by the speaker's position.  This is the least
// form the core needs: the device type and the position a machine
// configuration gives it.
#pragma once

#include "device/device.h"

DECLARE_DEVICE_TYPE(SPEAKER, speaker_device)

class speaker_device : public device_t
{
public:
	speaker_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	~speaker_device();

	// position relative to the listener; only x is used: 0.0 is centre
	// (both channels), negative left only, positive right only
	speaker_device &set_position(double x, double y, double z)
	{
		m_x = x;
		m_y = y;
		m_z = z;
		return *this;
	}
	speaker_device &front_center() { return set_position(0.0, 0.0, 1.0); }
	speaker_device &front_left() { return set_position(-0.2, 0.0, 1.0); }
	speaker_device &front_right() { return set_position(0.2, 0.0, 1.0); }

	double x() const { return m_x; }
	double y() const { return m_y; }
	double z() const { return m_z; }

protected:
	void on_start() override;

private:
	double m_x = 0.0;
	double m_y = 0.0;
	double m_z = 0.0;
};
