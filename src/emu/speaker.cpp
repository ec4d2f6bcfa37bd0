// The speaker device.

#include "speaker.h"

DEFINE_DEVICE_TYPE(SPEAKER, speaker_device, "speaker", "Speaker")

speaker_device::speaker_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, SPEAKER, tag, owner, clock)
{
}

speaker_device::~speaker_device()
{
}

void speaker_device::on_start()
{
}
