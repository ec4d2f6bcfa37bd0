// FLAC decoding through libFLAC's stream decoder, fed from a core file.

#include "flac.h"

#include "byteorder.h"
#include "corefile.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>

struct flac_decoder::impl
{
	util::core_file &file;
	FLAC__StreamDecoder *decoder = nullptr;
	bool ok = false;
	bool error = false;
	u32 sample_rate = 0;
	u8 channels = 0;
	u8 bits_per_sample = 0;
	u64 total_samples = 0;

	// where decoded samples go while decoding
	s16 *dest = nullptr;
	u32 wanted = 0;     // frames still wanted
	bool swap = false;

	explicit impl(util::core_file &f) : file(f) { }

	static FLAC__StreamDecoderReadStatus read_cb(FLAC__StreamDecoder const *, FLAC__byte buffer[], size_t *bytes, void *data)
	{
		impl &self = *static_cast<impl *>(data);
		std::size_t actual = 0;
		if (*bytes == 0)
			return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
		std::error_condition const err = self.file.read(buffer, *bytes, actual);
		*bytes = actual;
		if (err)
			return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
		return actual ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
	}

	static FLAC__StreamDecoderSeekStatus seek_cb(FLAC__StreamDecoder const *, FLAC__uint64 offset, void *data)
	{
		impl &self = *static_cast<impl *>(data);
		return self.file.seek(std::int64_t(offset), SEEK_SET) ? FLAC__STREAM_DECODER_SEEK_STATUS_ERROR : FLAC__STREAM_DECODER_SEEK_STATUS_OK;
	}

	static FLAC__StreamDecoderTellStatus tell_cb(FLAC__StreamDecoder const *, FLAC__uint64 *offset, void *data)
	{
		impl &self = *static_cast<impl *>(data);
		std::uint64_t pos = 0;
		if (self.file.tell(pos))
			return FLAC__STREAM_DECODER_TELL_STATUS_ERROR;
		*offset = pos;
		return FLAC__STREAM_DECODER_TELL_STATUS_OK;
	}

	static FLAC__StreamDecoderLengthStatus length_cb(FLAC__StreamDecoder const *, FLAC__uint64 *length, void *data)
	{
		impl &self = *static_cast<impl *>(data);
		std::uint64_t len = 0;
		if (self.file.length(len))
			return FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR;
		*length = len;
		return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
	}

	static FLAC__bool eof_cb(FLAC__StreamDecoder const *, void *data)
	{
		return static_cast<impl *>(data)->file.at_end();
	}

	static FLAC__StreamDecoderWriteStatus write_cb(FLAC__StreamDecoder const *, FLAC__Frame const *frame, FLAC__int32 const *const buffer[], void *data)
	{
		impl &self = *static_cast<impl *>(data);
		if (!self.dest)
			return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
		u32 const count = std::min<u32>(frame->header.blocksize, self.wanted);
		u32 const chans = frame->header.channels;
		int const shift = int(frame->header.bits_per_sample) - 16;
		for (u32 i = 0; i < count; i++)
			for (u32 c = 0; c < chans; c++)
			{
				s32 value = buffer[c][i];
				value = (shift >= 0) ? (value >> shift) : (value << -shift);
				u16 bits = u16(s16(value));
				if (self.swap)
					bits = util::swap_u16(bits);
				*self.dest++ = s16(bits);
			}
		self.wanted -= count;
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
		self.total_samples = metadata->data.stream_info.total_samples;
	}

	static void error_cb(FLAC__StreamDecoder const *, FLAC__StreamDecoderErrorStatus, void *data)
	{
		static_cast<impl *>(data)->error = true;
	}
};

flac_decoder::flac_decoder(util::core_file &file)
	: m_impl(std::make_unique<impl>(file))
{
	impl &self = *m_impl;
	self.decoder = FLAC__stream_decoder_new();
	if (!self.decoder)
		return;
	if (FLAC__stream_decoder_init_stream(self.decoder, &impl::read_cb, &impl::seek_cb, &impl::tell_cb, &impl::length_cb, &impl::eof_cb,
			&impl::write_cb, &impl::metadata_cb, &impl::error_cb, &self) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
		return;
	if (!FLAC__stream_decoder_process_until_end_of_metadata(self.decoder))
		return;
	self.ok = !self.error && self.sample_rate != 0 && self.channels != 0;
}

flac_decoder::~flac_decoder()
{
	if (m_impl->decoder)
	{
		FLAC__stream_decoder_finish(m_impl->decoder);
		FLAC__stream_decoder_delete(m_impl->decoder);
	}
}

bool flac_decoder::ok() const { return m_impl->ok; }
u32 flac_decoder::sample_rate() const { return m_impl->sample_rate; }
u8 flac_decoder::channels() const { return m_impl->channels; }
u8 flac_decoder::bits_per_sample() const { return m_impl->bits_per_sample; }
u64 flac_decoder::total_samples() const { return m_impl->total_samples; }

bool flac_decoder::decode_interleaved(s16 *buffer, u32 num_samples, bool swap_endian)
{
	impl &self = *m_impl;
	if (!self.ok)
		return false;
	self.dest = buffer;
	self.wanted = num_samples;
	self.swap = swap_endian;
	while (self.wanted > 0)
	{
		if (!FLAC__stream_decoder_process_single(self.decoder) || self.error)
			break;
		FLAC__StreamDecoderState const state = FLAC__stream_decoder_get_state(self.decoder);
		if (state == FLAC__STREAM_DECODER_END_OF_STREAM || state == FLAC__STREAM_DECODER_ABORTED)
			break;
	}
	self.dest = nullptr;
	return self.wanted == 0 && !self.error;
}

bool flac_decoder::finish()
{
	return m_impl->decoder && FLAC__stream_decoder_finish(m_impl->decoder);
}
