// FLAC through libFLAC: an encoder of 16-bit samples into a memory buffer,
// which can leave out the stream's magic and metadata so that only raw
// frames are stored (as CHD hunks store them), and a decoder of a whole
// FLAC stream read from a stream object (sound samples) or of raw frames in
// memory, in front of which it puts a stream header of its own making.
//
// Both report failures by their results; neither throws.
#pragma once

#include "osdcomm.h"

#include <array>
#include <memory>

namespace util { class read_stream; }

class flac_encoder
{
public:
	flac_encoder();
	~flac_encoder();

	flac_encoder(flac_encoder const &) = delete;
	flac_encoder &operator=(flac_encoder const &) = delete;

	// settings for the next stream
	void set_sample_rate(u32 rate) noexcept { m_sample_rate = rate; }
	void set_num_channels(u8 channels) noexcept { m_channels = channels; }
	void set_block_size(u32 size) noexcept { m_block_size = size; }
	void set_strip_metadata(bool strip) noexcept { m_strip_metadata = strip; }

	// a new stream into the buffer
	bool start(u8 *buffer, u32 capacity);
	// samples per channel, interleaved by channel; swap_endian reads each
	// sample byte-swapped
	bool encode_samples(s16 const *samples, u32 samples_per_channel, bool swap_endian = false);
	// ends the stream; the bytes produced, which exceed the capacity when
	// the output did not fit (the bytes past it are lost)
	u32 finish();

private:
	struct impl;
	std::unique_ptr<impl> m_impl;
	u32 m_sample_rate = 44100;
	u8 m_channels = 2;
	u32 m_block_size = 0;
	bool m_strip_metadata = false;
};


class flac_decoder
{
public:
	flac_decoder();
	// a whole stream, prepared at once: the accessors tell what its
	// metadata said (ok() whether it had any)
	explicit flac_decoder(util::read_stream &stream);
	~flac_decoder();

	flac_decoder(flac_decoder const &) = delete;
	flac_decoder &operator=(flac_decoder const &) = delete;

	// raw frames in memory behind a stream header made from the three values
	bool start(u32 sample_rate, u8 channels, u32 block_size, void const *data, u32 length);

	bool ok() const noexcept;
	u32 sample_rate() const noexcept;
	u8 channels() const noexcept;
	u8 bits_per_sample() const noexcept;
	// from the stream's metadata; 0 when it does not say
	u64 total_samples() const noexcept;

	// samples per channel, interleaved; swap_endian stores each sample
	// byte-swapped.  False when the stream fails or ends first.
	bool decode_samples(s16 *buffer, u32 num_samples, bool swap_endian = false);
	// ends the stream; the bytes of the caller's frames used so far (0 when
	// libFLAC cannot tell)
	u32 finish();

	// the stream header put in front of raw frames
	static std::array<u8, 42> header_template(u32 sample_rate, u8 channels, u32 block_size) noexcept;

private:
	struct impl;
	std::unique_ptr<impl> m_impl;
};
