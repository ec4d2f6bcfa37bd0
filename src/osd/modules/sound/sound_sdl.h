// Figures of the SDL sound provider.
#pragma once

#include "osdcomm.h"

// bytes of queued sound allowed: the latency in tenths of a second (at
// least 1) of 16-bit stereo at the rate, rounded down to whole kilobytes,
// never below one
u32 sound_buffer_bytes(int sample_rate, int latency);

// the software gain of an attenuation in dB (clamped to -32..0; -32 is
// silence), in 1/65536 units
s32 sound_gain_for_attenuation(int attenuation);
