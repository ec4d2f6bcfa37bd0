// FLAC encoding to memory and decoding from a stream or from raw frames,
// through libFLAC's stream encoder and decoder.

#include "flac.h"

#include "byteorder.h"
#include "ioprocs.h"

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cstring>
#include <new>

//**************************************************************************
//  ENCODER
//**************************************************************************

struct flac_encoder::impl
{
	FLAC__StreamEncoder *encoder = nullptr;
	u8 *buffer = nullptr;
	u32 capacity = 0;
	u32 offset = 0;          // bytes produced, stored or not
	u32 skip = 0;            // metadata bytes still to leave out
	bool audio = false;      // frames have begun

	// With metadata stripped, the magic and every metadata block (found by
	// their headers) are dropped, so only frames reach the buffer.
	static FLAC__StreamEncoderWriteStatus write_cb(FLAC__StreamEncoder const *, FLAC__byte const buffer[], size_t bytes, uint32_t, uint32_t, void *data)
	{
		impl &self = *static_cast<impl *>(data);
		while (bytes)
		{
			// The skip count is tested before the audio flag because the last metadata header sets
			// both: its body must still be dropped before frames are stored. The count survives
			// the call, so a body may arrive over several writes.
			if (self.skip)
			{
				std::size_t const dropped = std::min<std::size_t>(self.skip, bytes);
				self.skip -= u32(dropped);
				buffer += dropped;
				bytes -= dropped;
			}
			else if (self.audio)
			{
				// A write that does not fit is left out whole but still counted. With capacity 100
				// and offset 90, 20 bytes store nothing and make the offset 110, so later writes
				// fail the test too and finish() returns more than the capacity. The sum is 64-bit
				// so that it cannot wrap.
				if ((std::uint64_t(self.offset) + bytes) <= self.capacity)
					std::memcpy(self.buffer + self.offset, buffer, bytes);
				self.offset += u32(bytes);
				bytes = 0;
			}
			else if (bytes >= 4)
			{
				// a metadata block header: the last one has bit 7 set
				self.audio = (buffer[0] & 0x80) != 0;
				// The block length is 24 bits, big-endian, and excludes the header: 00 00 22
				// leaves 34 bytes to skip.
				self.skip = (u32(buffer[1]) << 16) | (u32(buffer[2]) << 8) | buffer[3];
				buffer += 4;
				bytes -= 4;
			}
			else
			{
				// A header is not pieced together across writes, so fewer than four bytes where
				// one is due stops the encoder.
				return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
			}
		}
		return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
	}
};

flac_encoder::flac_encoder()
	: m_impl(std::make_unique<impl>())
{
	m_impl->encoder = FLAC__stream_encoder_new();
	if (!m_impl->encoder)
		throw std::bad_alloc();
}

flac_encoder::~flac_encoder()
{
	FLAC__stream_encoder_delete(m_impl->encoder);
}

bool flac_encoder::start(u8 *buffer, u32 capacity)
{
	impl &self = *m_impl;
	// These fields must be set before the init call below, which already sends the magic and
	// metadata through write_cb.
	self.buffer = buffer;
	self.capacity = capacity;
	self.offset = 0;
	self.skip = m_strip_metadata ? 4 : 0;     // the "fLaC" magic
	self.audio = !m_strip_metadata;

	FLAC__StreamEncoder *const e = self.encoder;
	if (FLAC__stream_encoder_get_state(e) != FLAC__STREAM_ENCODER_UNINITIALIZED)
		FLAC__stream_encoder_finish(e);
	// libFLAC takes settings only before init and puts its defaults back on finish, so each start
	// sets them all again.
	FLAC__stream_encoder_set_verify(e, false);
	FLAC__stream_encoder_set_compression_level(e, 8);
	FLAC__stream_encoder_set_channels(e, m_channels);
	FLAC__stream_encoder_set_bits_per_sample(e, 16);
	FLAC__stream_encoder_set_sample_rate(e, m_sample_rate);
	FLAC__stream_encoder_set_total_samples_estimate(e, 0);
	// Lifting the subset limits allows block sizes that the streamable subset forbids. A block
	// size of 0 leaves the choice to libFLAC.
	FLAC__stream_encoder_set_streamable_subset(e, false);
	FLAC__stream_encoder_set_blocksize(e, m_block_size);
	// With no seek callback, libFLAC cannot go back to update the header, so output only moves
	// forward and write_cb can simply append.
	return FLAC__stream_encoder_init_stream(e, &impl::write_cb, nullptr, nullptr, nullptr, &self) == FLAC__STREAM_ENCODER_INIT_STATUS_OK;
}

bool flac_encoder::encode_samples(s16 const *samples, u32 samples_per_channel, bool swap_endian)
{
	FLAC__StreamEncoder *const e = m_impl->encoder;
	u32 const channels = std::max<u32>(FLAC__stream_encoder_get_channels(e), 1);
	// A chunk is counted in samples per channel and keeps count * channels within the array: 1024
	// for stereo, 682 for three channels (2046 values).
	u32 const chunk = std::max<u32>(2048 / channels, 1);
	FLAC__int32 converted[2048 + 16];
	while (samples_per_channel)
	{
		u32 const count = std::min(chunk, samples_per_channel);
		for (u32 i = 0; i < count * channels; ++i)
		{
			u16 const raw = u16(samples[i]);
			// The cast back to s16 extends the sign into libFLAC's 32-bit sample: 0xfffe becomes
			// -2, or -257 when swapped to 0xfeff.
			converted[i] = s16(swap_endian ? util::swap_u16(raw) : raw);
		}
		// A full buffer is no failure here, since write_cb still reports success; only the length
		// from finish() shows it.
		if (!FLAC__stream_encoder_process_interleaved(e, converted, count))
			return false;
		samples += count * channels;
		samples_per_channel -= count;
	}
	return true;
}

u32 flac_encoder::finish()
{
	// Finishing encodes the last partial block through write_cb, so the offset is complete only
	// afterwards and the buffer must stay valid until then.
	FLAC__stream_encoder_finish(m_impl->encoder);
	return m_impl->offset;
}


//**************************************************************************
//  DECODER
//**************************************************************************

struct flac_decoder::impl
{
	FLAC__StreamDecoder *decoder = nullptr;
	util::read_stream *stream = nullptr;
	bool ok = false;
	u32 sample_rate = 0;
	u8 channels = 0;
	u8 bits_per_sample = 0;

	// memory input: the header, then the caller's frames
	u32 input_offset = 0;
	// The two pieces are read as one continuous input, with input_offset running across both.
	// Neither is owned through these pointers.
	u8 const *first = nullptr;
	u32 first_length = 0;
	u8 const *second = nullptr;
	u32 second_length = 0;
	std::array<u8, 42> header{ };

	// where decoded samples go
	s16 *output = nullptr;
	// Offset and length count samples per channel; write_cb multiplies by the channel count to
	// index the output.
	u32 output_offset = 0;
	u32 output_length = 0;
	bool swap = false;

	// Fewer bytes than asked means the end: libFLAC is never left waiting
	// for input that will not come.
	static FLAC__StreamDecoderReadStatus read_cb(FLAC__StreamDecoder const *, FLAC__byte buffer[], size_t *bytes, void *data)
	{
		impl &self = *static_cast<impl *>(data);
		std::size_t const wanted = *bytes;
		std::size_t given = 0;
		if (self.stream)
		{
			// A read error counts as no data, which ends the stream for libFLAC.
			if (self.stream->read(buffer, wanted, given))
				given = 0;
			self.input_offset += u32(given);
		}
		else
		{
			if (self.input_offset < self.first_length)
			{
				std::size_t const n = std::min<std::size_t>(wanted, self.first_length - self.input_offset);
				std::memcpy(buffer, self.first + self.input_offset, n);
				given += n;
			}
			// One read can span both pieces: with a 42-byte header, 1000 bytes of frames and 8192
			// wanted, it gives 42 + 1000. If the read stops inside the header this subtraction
			// wraps, but then given equals wanted and the value goes unused.
			std::uint64_t const into_second = std::uint64_t(self.input_offset) + given - self.first_length;
			if ((given < wanted) && (std::uint64_t(self.input_offset) + given >= self.first_length) && (into_second < self.second_length))
			{
				std::size_t const n = std::min<std::size_t>(wanted - given, self.second_length - into_second);
				std::memcpy(buffer + given, self.second + into_second, n);
				given += n;
			}
			self.input_offset += u32(given);
		}
		*bytes = given;
		return (given < wanted) ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
	}

	// libFLAC subtracts what it has buffered but not yet used from this offset to get the decode
	// position that finish() needs.
	static FLAC__StreamDecoderTellStatus tell_cb(FLAC__StreamDecoder const *, FLAC__uint64 *offset, void *data)
	{
		*offset = static_cast<impl *>(data)->input_offset;
		return FLAC__STREAM_DECODER_TELL_STATUS_OK;
	}

	static FLAC__StreamDecoderWriteStatus write_cb(FLAC__StreamDecoder const *, FLAC__Frame const *frame, FLAC__int32 const *const buffer[], void *data)
	{
		impl &self = *static_cast<impl *>(data);
		u32 const chans = frame->header.channels;
		// Samples of a block beyond the requested length are dropped, not kept for the next call:
		// asking for 1000 from a block of 1152 loses 152. Callers reading in pieces should ask for
		// whole blocks.
		for (u32 i = 0; (i < frame->header.blocksize) && (self.output_offset < self.output_length); ++i)
		{
			for (u32 c = 0; c < chans; ++c)
			{
				u16 const bits = u16(buffer[c][i]);
				self.output[std::size_t(self.output_offset) * chans + c] = s16(self.swap ? util::swap_u16(bits) : bits);
			}
			++self.output_offset;
		}
		return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
	}

	static void metadata_cb(FLAC__StreamDecoder const *, FLAC__StreamMetadata const *metadata, void *data)
	{
		impl &self = *static_cast<impl *>(data);
		if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
			return;
		self.sample_rate = metadata->data.stream_info.sample_rate;
		self.channels = u8(metadata->data.stream_info.channels);
		self.bits_per_sample = u8(metadata->data.stream_info.bits_per_sample);
	}

	// libFLAC refuses to initialise without an error callback. Nothing is recorded here;
	// decode_samples judges by the samples that arrived.
	static void error_cb(FLAC__StreamDecoder const *, FLAC__StreamDecoderErrorStatus, void *)
	{
	}

	bool prepare()
	{
		// Everything is cleared before the metadata is read, so no values from an earlier stream
		// remain if this one fails.
		input_offset = 0;
		ok = false;
		sample_rate = 0;
		channels = 0;
		bits_per_sample = 0;
		if (FLAC__stream_decoder_get_state(decoder) != FLAC__STREAM_DECODER_UNINITIALIZED)
			FLAC__stream_decoder_finish(decoder);
		if (FLAC__stream_decoder_init_stream(decoder, &read_cb, nullptr, &tell_cb, nullptr, nullptr, &write_cb, &metadata_cb, &error_cb, this) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
			return false;
		// A nonzero rate and channel count show that metadata_cb saw a usable STREAMINFO; a rate
		// of 0 passed to start() therefore fails here.
		ok = FLAC__stream_decoder_process_until_end_of_metadata(decoder) && sample_rate && channels;
		return ok;
	}
};

flac_decoder::flac_decoder()
	: m_impl(std::make_unique<impl>())
{
	m_impl->decoder = FLAC__stream_decoder_new();
	if (!m_impl->decoder)
		throw std::bad_alloc();
}

flac_decoder::flac_decoder(util::read_stream &stream)
	: flac_decoder()
{
	// Only the address is kept, so the stream object must outlive decoding. The result of
	// prepare() is left for ok() to report.
	m_impl->stream = &stream;
	m_impl->prepare();
}

flac_decoder::~flac_decoder()
{
	FLAC__stream_decoder_delete(m_impl->decoder);
}

std::array<u8, 42> flac_decoder::header_template(u32 sample_rate, u8 channels, u32 block_size) noexcept
{
	std::array<u8, 42> h{ };
	std::memcpy(h.data(), "fLaC", 4);
	h[4] = 0x80;                  // the last metadata block, STREAMINFO
	h[7] = 34;
	h[8] = u8(block_size >> 8);
	h[9] = u8(block_size);
	h[10] = u8(block_size >> 8);
	h[11] = u8(block_size);
	// The rate takes 20 bits, followed by three bits of channels minus one. 44100 Hz (0xAC44) in
	// stereo gives 0x0a, 0xc4, 0x42. Bit 0 of the third byte and the top four of the next hold 15,
	// the sample width minus one.
	h[18] = u8(sample_rate >> 12);
	h[19] = u8(sample_rate >> 4);
	h[20] = u8((sample_rate << 4) | ((channels - 1) << 1));
	h[21] = 0xf0;                 // 16 bits per sample, no total sample count
	return h;
}

bool flac_decoder::start(u32 sample_rate, u8 channels, u32 block_size, void const *data, u32 length)
{
	impl &self = *m_impl;
	// A null stream switches read_cb to the memory pieces. The header lives in the impl, but the
	// frames are not copied and must stay valid while decoding.
	self.stream = nullptr;
	self.header = header_template(sample_rate, channels, block_size);
	self.first = self.header.data();
	self.first_length = u32(self.header.size());
	self.second = static_cast<u8 const *>(data);
	self.second_length = length;
	return self.prepare();
}

bool flac_decoder::ok() const noexcept { return m_impl->ok; }
u32 flac_decoder::sample_rate() const noexcept { return m_impl->sample_rate; }
u8 flac_decoder::channels() const noexcept { return m_impl->channels; }
u8 flac_decoder::bits_per_sample() const noexcept { return m_impl->bits_per_sample; }
u64 flac_decoder::total_samples() const noexcept { return FLAC__stream_decoder_get_total_samples(m_impl->decoder); }

bool flac_decoder::decode_samples(s16 *buffer, u32 num_samples, bool swap_endian)
{
	impl &self = *m_impl;
	if (!self.ok)
		return false;
	self.output = buffer;
	self.output_offset = 0;
	self.output_length = num_samples;
	self.swap = swap_endian;
	while (self.output_offset < self.output_length)
	{
		u32 const before = self.output_offset;
		if (!FLAC__stream_decoder_process_single(self.decoder))
			break;
		FLAC__StreamDecoderState const state = FLAC__stream_decoder_get_state(self.decoder);
		// The end is tested after the step, so samples from the last frame still count towards
		// success. A step that adds no samples also stops the loop, which could otherwise run
		// forever.
		if ((state == FLAC__STREAM_DECODER_END_OF_STREAM) || (state == FLAC__STREAM_DECODER_ABORTED) || (self.output_offset == before))
			break;
	}
	self.output = nullptr;
	return self.output_offset == self.output_length;
}

u32 flac_decoder::finish()
{
	impl &self = *m_impl;
	FLAC__uint64 position = 0;
	u32 consumed = 0;
	// The position must be asked for before the decoder is finished, which resets it. A position
	// of 1042 behind the 42-byte header means 1000 bytes of the caller's frames.
	if (FLAC__stream_decoder_get_decode_position(self.decoder, &position))
	{
		// the header in front of raw frames is not the caller's
		u64 const own = self.stream ? 0 : self.first_length;
		consumed = (position > own) ? u32(position - own) : 0;
	}
	FLAC__stream_decoder_finish(self.decoder);
	return consumed;
}
