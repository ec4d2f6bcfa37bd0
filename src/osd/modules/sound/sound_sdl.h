// Figures of the SDL sound provider.
#pragma once

#include "modules/sound/sound_buffers.h"

// the software gain of an attenuation in dB (clamped to -32..0; -32 is
// silence), in 1/65536 units
s32 sound_gain_for_attenuation(int attenuation);
