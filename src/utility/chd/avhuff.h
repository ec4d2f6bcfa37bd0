// The A/V Huffman codec of CHD files: one hunk holds one movie frame
// (laserdisc style) of YUY 4:2:2 video, the audio samples that belong to it
// and a few bytes of metadata.  Audio channels are FLAC coded; video is
// coded per plane (Y, Cb, Cr) as deltas and runs of the previous value with
// three Huffman codes.
//
// Uncompressed frame ("chav"), multi-byte fields big-endian: the magic, the
// metadata length, the channel count, samples per channel, width, height,
// the metadata, each channel's samples, then the rows of pixel pairs
// Y0 Cb Y1 Cr.
#pragma once

#include "chdcodec.h"
#include "flac.h"
#include "huffman.h"

#include "bitmap.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

enum class avhuff_status
{
	NONE = 0,
	INVALID_DATA,
	VIDEO_TOO_LARGE,        // the video target is smaller than the frame
	AUDIO_TOO_LARGE,        // an audio target cannot hold the samples
	METADATA_TOO_LARGE,     // the metadata target cannot hold the metadata
	OUT_OF_MEMORY,
	COMPRESS_ERROR
};

constexpr int AVHUFF_MAX_CHANNELS = 16;

// where a decoded frame goes when the decoder has no destination frame
// (parameter 1 of the decompressor)
struct avhuff_decode_config
{
	bitmap_yuy16 *video = nullptr;               // pixel (Y << 8) | C
	std::uint32_t maxsamples = 0;
	std::uint32_t *actsamples = nullptr;
	std::int16_t *audio[AVHUFF_MAX_CHANNELS] = { };   // native byte order
	std::uint32_t maxmetalength = 0;
	std::uint32_t *actmetalength = nullptr;
	std::uint8_t *metadata = nullptr;
};

constexpr int AVHUFF_APPLY_DECODE_CONFIG = 1;

// the bytes of an uncompressed frame; 0 without the magic
std::uint32_t avhuff_frame_size(std::uint8_t const *data, std::uint32_t length) noexcept;

// The video codes of one plane, in the order they are written: values
// count per row, step bytes apart, rows pitch bytes apart.  0-255 add to the
// previous value; 256-263 repeat it 8 to 15 times, 264-271 16 to 2048 times
// (271 also for a run to the row's end, where every run stops).
std::vector<std::uint16_t> avhuff_plane_codes(std::uint8_t const *base, int rows, int count, int step, int pitch);

class avhuff_encoder
{
public:
	avhuff_encoder();
	~avhuff_encoder();

	avhuff_status encode_data(std::uint8_t const *source, std::uint32_t srclength, std::uint8_t *dest, std::uint32_t destcapacity, std::uint32_t &complength);

private:
	struct plane_coder;
	avhuff_status encode_audio(std::uint8_t const *source, int channels, int samples, std::uint8_t *dest, std::uint32_t capacity, std::uint8_t *sizes, std::uint32_t &length);
	avhuff_status encode_video(std::uint8_t const *source, int width, int height, std::uint8_t *dest, std::uint32_t capacity, std::uint32_t &length);

	std::unique_ptr<plane_coder> m_planes[3];
	flac_encoder m_flac;
};

class avhuff_decoder
{
public:
	avhuff_decoder();
	~avhuff_decoder();

	void configure(avhuff_decode_config const &config);

	// into a whole uncompressed frame at dest, or into the configured
	// targets when dest is null
	avhuff_status decode_data(std::uint8_t const *source, std::uint32_t complength, std::uint8_t *dest);

private:
	struct code;
	avhuff_status decode_video(int width, int height, std::uint8_t const *source, std::uint32_t length, std::uint8_t *dest);

	avhuff_decode_config m_config;
	bitmap_yuy16 m_video;
	std::unique_ptr<code> m_ycontext, m_cbcontext, m_crcontext, m_audiohi, m_audiolo;
	flac_decoder m_flac;
	std::vector<std::int16_t> m_samples;
};

// the CHD codecs; the compressor takes the frame limits from the file's
// "AVAV" metadata
class chd_avhuff_compressor : public chd_compressor
{
public:
	chd_avhuff_compressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy);
	std::uint32_t compress(const std::uint8_t *src, std::uint32_t srclen, std::uint8_t *dest) override;

private:
	void setup();

	avhuff_encoder m_encoder;
	bool m_ready = false;
};

class chd_avhuff_decompressor : public chd_decompressor
{
public:
	chd_avhuff_decompressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy);
	void apply_parameter(int param, void *value) override;
	void decompress(const std::uint8_t *src, std::uint32_t complen, std::uint8_t *dest, std::uint32_t destlen) override;

private:
	avhuff_decoder m_decoder;
};
