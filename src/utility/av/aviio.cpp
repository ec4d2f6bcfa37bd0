// AVI movies: what the reader and the writer share, and the error texts.
// The writer is in aviio_writer.cpp, the reader in aviio_reader.cpp and the
// HuffYUV decoder in aviio_huffyuv.cpp.

#include "aviio.h"

#include "aviio_format.h"

#include <new>

namespace avi_detail {

// Makes m_tempbuffer at least length bytes long. Growing to twice the request spares
// reallocations: asking for 1000 gives 2000, and a later 1500 fits. Growth zeroes the buffer, so
// earlier contents are lost, and it may move, so pointers into it must be fetched again.
error avi_file_base::ensure_tempbuffer(size_t length)
{
	if (length > m_tempbuffer.size())
	{
		try
		{
			m_tempbuffer.assign(length * 2, 0);
		}
		catch (std::bad_alloc const &)
		{
			// Leaves the size at zero, so a later call tries to allocate again.
			m_tempbuffer.clear();
			return error::NO_MEMORY;
		}
	}
	return error::NONE;
}

u32 avi_file_base::first_sample_of_frame(u32 framenum) const
{
	// Widened before multiplying, as the product soon exceeds 32 bits.
	u64 const num = u64(m_info.video_sampletime) * m_info.audio_samplerate * framenum;
	u64 const den = m_info.video_timescale;
	// Rounds up to the first sample at or after the frame's start: 1000 * 44100 / 59940 is about
	// 735.7 for frame 1, giving 736. A zero timescale gives 0 instead of a division by zero.
	return den ? u32((num + den - 1) / den) : 0;
}

} // namespace avi_detail


avi_movie_info avi_rgb_movie_info(u32 time_scale, u32 width, u32 height, u32 sample_rate)
{
	avi_movie_info info;
	info.video_format = 0;
	info.video_timescale = time_scale;
	// Fixed at 1000, so time_scale is the frame rate in thousandths: 60000 means 60 frames per
	// second.
	info.video_sampletime = 1000;
	info.video_numsamples = 0;
	info.video_width = width;
	info.video_height = height;
	info.video_depth = 24;
	info.audio_format = 0;
	// With a sample time of 1, one tick of the audio timescale is one sample frame.
	info.audio_timescale = sample_rate;
	info.audio_sampletime = 1;
	info.audio_numsamples = 0;
	info.audio_channels = 2;
	info.audio_samplebits = 16;
	info.audio_samplerate = sample_rate;
	return info;
}

char const *avi_file::error_text(error err) noexcept
{
	// Without a default case, a value outside the enumeration falls through to the final text. The
	// results are string literals, which callers must not free.
	switch (err)
	{
	case error::NONE:                       return "success";
	case error::END:                        return "hit end of file";
	case error::INVALID_DATA:               return "invalid data";
	case error::NO_MEMORY:                  return "out of memory";
	case error::READ_ERROR:                 return "read error";
	case error::WRITE_ERROR:                return "write error";
	case error::STACK_TOO_DEEP:             return "stack overflow";
	case error::UNSUPPORTED_FEATURE:        return "unsupported feature";
	case error::CANT_OPEN_FILE:             return "unable to open file";
	case error::INCOMPATIBLE_AUDIO_STREAMS: return "found incompatible audio streams";
	case error::INVALID_SAMPLERATE:         return "found invalid sample rate";
	case error::INVALID_STREAM:             return "invalid stream";
	case error::INVALID_FRAME:              return "invalid frame index";
	case error::INVALID_BITMAP:             return "invalid bitmap";
	case error::UNSUPPORTED_VIDEO_FORMAT:   return "unsupported video format";
	case error::UNSUPPORTED_AUDIO_FORMAT:   return "unsupported audio format";
	case error::EXCEEDED_SOUND_BUFFER:      return "sound buffer overflow";
	}
	return "undocumented error";
}
