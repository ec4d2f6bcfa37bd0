// The stream format both Windows sound providers play: 16-bit stereo
// linear PCM at the sample rate, four bytes a frame.
#pragma once

#include <windows.h>
#include <mmsystem.h>

inline WAVEFORMATEX host_stream_format(int sample_rate)
{
	WAVEFORMATEX format{};
	format.wFormatTag = WAVE_FORMAT_PCM;
	format.nChannels = 2;
	format.nSamplesPerSec = DWORD(sample_rate);
	format.wBitsPerSample = 16;
	format.nBlockAlign = 4;
	format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
	format.cbSize = 0;
	return format;
}
