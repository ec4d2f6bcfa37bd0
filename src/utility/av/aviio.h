// AVI movies: a writer of uncompressed 24-bit RGB or packed YUV video with
// an optional 16-bit PCM audio stream (RIFF, with the OpenDML extension for
// files beyond 2 GiB), and a reader of existing files (uncompressed RGB,
// I420, packed YUV and HuffYUV video, 8 and 16-bit PCM audio) with a dump of
// the chunk tree.  Audio is written about three quarters of a second ahead
// of the video: placeholders of the right size go in line with the frames
// and are filled in place as the sound arrives.
#pragma once

#include "bitmap.h"
#include "osdcomm.h"
#include "osdfile.h"

#include <memory>
#include <system_error>
#include <string>

// the movie description; the writer keeps the two counts up to date
struct avi_movie_info
{
	u32 video_format = 0;       // four-character code as a little-endian value; 0 = uncompressed RGB
	u32 video_timescale = 0;    // seconds per frame = sample time / timescale
	u32 video_sampletime = 0;
	u32 video_numsamples = 0;   // frames
	u32 video_width = 0;
	u32 video_height = 0;
	u32 video_depth = 0;        // bits per pixel

	u32 audio_format = 0;       // 0 = PCM
	u32 audio_timescale = 0;
	u32 audio_sampletime = 0;
	u32 audio_numsamples = 0;   // sample frames
	u32 audio_channels = 0;
	u32 audio_samplebits = 0;
	u32 audio_samplerate = 0;
};

// the description of a movie of uncompressed 24-bit frames at time_scale /
// 1000 frames per second with 16-bit stereo sound at the sample rate
avi_movie_info avi_rgb_movie_info(u32 time_scale, u32 width, u32 height, u32 sample_rate);

// four-character codes as they are read from a file, first character lowest
constexpr u32 avi_fourcc(char a, char b, char c, char d)
{
	return u32(u8(a)) | (u32(u8(b)) << 8) | (u32(u8(c)) << 16) | (u32(u8(d)) << 24);
}

class avi_file
{
public:
	enum class error : int
	{
		NONE = 0,
		END,
		INVALID_DATA,
		NO_MEMORY,
		READ_ERROR,
		WRITE_ERROR,
		STACK_TOO_DEEP,
		UNSUPPORTED_FEATURE,
		CANT_OPEN_FILE,
		INCOMPATIBLE_AUDIO_STREAMS,
		INVALID_SAMPLERATE,
		INVALID_STREAM,
		INVALID_FRAME,
		INVALID_BITMAP,
		UNSUPPORTED_VIDEO_FORMAT,
		UNSUPPORTED_AUDIO_FORMAT,
		EXCEEDED_SOUND_BUFFER
	};

	using ptr = std::unique_ptr<avi_file>;

	// Creates a file for writing (replacing an existing one, making missing
	// folders).  On success the pointer holds the new file; a failed
	// creation leaves no file behind, and gives the host's reason where
	// there is one (a full disk, a folder that is a file).
	static error create_file(std::string const &filename, avi_movie_info const &info, ptr &file, std::error_condition *reason = nullptr);
	// The same into a host file opened for it, which the movie takes over
	// (a file made anew, a replacement beside the file of its name, a FIFO
	// or a device).
	static error create_file(osd_file::ptr &&host, avi_movie_info const &info, ptr &file, std::error_condition *reason = nullptr);

	// Opens an existing file for reading.
	static error open_file(std::string const &filename, ptr &file);

	static char const *error_text(error err) noexcept;

	// a file created for writing is completed and closed; finish() does the
	// same and says how it went
	virtual ~avi_file() = default;

	// completes a file created for writing (sound flushed, indexes and
	// headers written) and closes it; returns the first error, and NONE for
	// a file that is already complete or was opened for reading
	virtual error finish() = 0;

	// prints the chunk tree of a file being read on the info channel
	virtual void dump_chunks() = 0;

	virtual avi_movie_info const &movie_info() const = 0;
	virtual u32 first_sample_of_frame(u32 framenum) const = 0;

	virtual error read_rgb_frame(u32 framenum, bitmap_argb32 &bitmap) = 0;
	virtual error read_yuv_frame(u32 framenum, bitmap_yuy16 &bitmap) = 0;
	virtual error read_sound(int channel, u32 firstsample, u32 numsamples, s16 *output) = 0;

	virtual error append_rgb_frame(bitmap_rgb32 const &bitmap) = 0;
	virtual error append_yuv_frame(bitmap_yuy16 const &bitmap) = 0;
	virtual error append_sound(int channel, s16 const *samples, u32 numsamples, u32 sampleskip) = 0;

	// the host's reason for the last WRITE_ERROR (a full disk, a stream
	// whose reader does not keep up); none where the host gave none
	virtual std::error_condition write_failure() const noexcept { return std::error_condition(); }

protected:
	avi_file() = default;
};
