// The A/V Huffman codec: frame coder, frame decoder and the CHD wrappers.
//
// Compressed frame: m, c, s, w, h (as in the frame header, without the
// magic), the audio table size (0xFFFF: FLAC audio; 0: plain 16-bit
// deltas; otherwise the bytes of two Huffman tables for the high and low
// bytes of the deltas), each channel's block size, the metadata, the audio
// tables, the channel blocks, then the video block: a byte with bit 7 set,
// the Y, Cb and Cr tables (run-length form, each from a byte boundary) and
// the codes of every row.

#include "avhuff.h"

#include "chd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Turns raw movie frames into compressed blocks and back, and fits both directions to the hunk
// interface of CHD files. On the way in, the header is checked, each channel goes through FLAC,
// and the pixels become delta and run codes whose histograms must be complete before Huffman trees
// can be fitted and the codes written. On the way out, results go into a rebuilt frame or into
// targets set beforehand with configure. Encoder and decoder share only the format, so their plane
// order, byte boundaries and resets of the run and previous-value state must change together.
[[noreturn]] void throw_chd(chd_error code) { throw make_chd_error(code); }

constexpr std::uint32_t VIDEO_CODES = 272;     // 256 deltas, 8 short runs, 8 long runs
constexpr std::uint32_t AVAV_METADATA_TAG = chd_codec_tag('A', 'V', 'A', 'V');
constexpr char AVAV_METADATA_FORMAT[] = "FPS:%d.%06d WIDTH:%d HEIGHT:%d INTERLACED:%d CHANNELS:%d SAMPLERATE:%d";

std::uint16_t be16(std::uint8_t const *p) { return std::uint16_t((p[0] << 8) | p[1]); }
void put_be16(std::uint8_t *p, std::uint32_t v) { p[0] = std::uint8_t(v >> 8); p[1] = std::uint8_t(v); }

// the values a video code repeats: 8 to 15, then 16 to 2048 in powers of two
std::uint32_t run_length(std::uint32_t code)
{
	return (code < 264) ? (code - 248) : (16u << (code - 264));
}

} // anonymous namespace


std::uint32_t avhuff_frame_size(std::uint8_t const *data, std::uint32_t length) noexcept
{
	if ((length < 12) || std::memcmp(data, "chav", 4))
		return 0;
	std::uint32_t const metasize = data[4];
	std::uint32_t const channels = data[5];
	std::uint32_t const samples = be16(data + 6);
	std::uint32_t const width = be16(data + 8);
	std::uint32_t const height = be16(data + 10) & 0x7fff;
	// Samples and pixels take two bytes each. With no metadata, 2 channels of 800 samples and 720
	// x 480 pixels this is 12 + 2 * (1600 + 345600) = 694412.
	return 12 + metasize + 2 * (channels * samples + width * height);
}


//**************************************************************************
//  ENCODER
//**************************************************************************

std::vector<std::uint16_t> avhuff_plane_codes(std::uint8_t const *base, int rows, int count, int step, int pitch)
{
	std::vector<std::uint16_t> codes;
	// The previous value starts at 0 and carries over from one row to the next, and decode_video
	// clears its own just once per block to match. Runs, unlike values, stop at each row's end.
	std::uint8_t prev = 0;
	for (int row = 0; row < rows; ++row)
	{
		std::uint8_t const *const p = base + std::ptrdiff_t(row) * pitch;
		for (int x = 0; x < count; )
		{
			std::uint8_t const value = p[x * step];
			std::uint16_t code;
			int covered = 1;
			if (value != prev)
			{
				// Deltas wrap modulo 256: going from 250 to 4 stores 10, and the decoder's 8-bit
				// addition gets back to 4. The result is never 0 here, which leaves code 0 free
				// for a single repeat.
				code = std::uint8_t(value - prev);
				prev = value;
			}
			else
			{
				int n = 1;
				while ((x + n < count) && (p[(x + n) * step] == prev))
					++n;
				// 20 equal values up to the row's end take one code 271 instead of 264 and four
				// zeros; the decoder drops the rest of its countdown when the next row starts.
				if ((x + n == count) && (n >= 8))
				{
					// to the row's end, where every run stops
					code = 271;
					covered = n;
				}
				else if (n < 8)
				{
					code = 0;
				}
				else if (n < 16)
				{
					code = std::uint16_t(248 + n);
					covered = n;
				}
				else
				{
					int k = 0;
					// Picks the largest power of two that fits and leaves the rest to the next
					// turn: a run of 40 inside a row gives k = 1, so code 265 covers 32 values and
					// the remaining 8 become code 256.
					while ((k < 7) && ((16 << (k + 1)) <= n))
						++k;
					code = std::uint16_t(264 + k);
					covered = 16 << k;
				}
			}
			codes.push_back(code);
			x += covered;
		}
	}
	return codes;
}

// one video plane: its codes in the order they are written, and the code
// built from their histogram
struct avhuff_encoder::plane_coder
{
	std::uint32_t histogram[VIDEO_CODES];
	huffman_node nodes[VIDEO_CODES * 2];
	// The context is given pointers to arrays of this same object, so a plane_coder must stay at
	// one address; the encoder holds it by unique_ptr.
	huffman_context context{ VIDEO_CODES, 16, nullptr, histogram, nodes };
	std::vector<std::uint16_t> codes;
	std::size_t next = 0;
	std::uint32_t countdown = 0;

	// Gathers the codes of the whole plane before anything is written, since the tree is fitted to
	// their histogram. The histogram is cleared first because the object is used again for the
	// next frame.
	void build(std::uint8_t const *base, int rows, int count, int step, int pitch)
	{
		codes = avhuff_plane_codes(base, rows, count, step, pitch);
		next = 0;
		std::fill(std::begin(histogram), std::end(histogram), 0);
		for (std::uint16_t code : codes)
			histogram[code]++;
	}

	void emit(bitstream_writer &writer)
	{
		// emit is called once per value of the plane, not per code: while a run lasts it writes
		// nothing, because the run's code already stands for this value. After code 256 the next 7
		// calls are silent.
		if (countdown)
		{
			--countdown;
			return;
		}
		std::uint16_t const code = (next < codes.size()) ? codes[next++] : 0;
		context.encode_one(writer, code);
		if (code >= 256)
			countdown = run_length(code) - 1;
	}
};

avhuff_encoder::avhuff_encoder()
{
	for (auto &plane : m_planes)
		plane = std::make_unique<plane_coder>();
	// These settings must match what decode_data passes to the FLAC decoder: 48000, one channel
	// and a block size equal to the sample count.
	m_flac.set_sample_rate(48000);
	m_flac.set_num_channels(1);
	m_flac.set_strip_metadata(true);
}

avhuff_encoder::~avhuff_encoder()
{
}

avhuff_status avhuff_encoder::encode_data(std::uint8_t const *source, std::uint32_t srclength, std::uint8_t *dest, std::uint32_t destcapacity, std::uint32_t &complength)
{
	complength = 0;
	std::uint32_t const framesize = avhuff_frame_size(source, srclength);
	if (!framesize || (framesize > srclength))
		return avhuff_status::INVALID_DATA;
	int const metasize = source[4];
	int const channels = source[5];
	int const samples = be16(source + 6);
	int const width = be16(source + 8);
	int const height = be16(source + 10);
	if ((channels > AVHUFF_MAX_CHANNELS) || (height >= 32768))
		return avhuff_status::INVALID_DATA;

	std::uint32_t const header = 10 + 2 * channels;
	// The size fields and metadata are stored without a capacity check of their own, so their room
	// is checked up front; audio and video then get only what is left.
	if (header + metasize > destcapacity)
		return avhuff_status::COMPRESS_ERROR;
	std::memcpy(dest, source + 4, 8);     // m, c, s, w, h
	put_be16(dest + 8, channels ? 0xffff : 0);
	std::memcpy(dest + header, source + 12, metasize);
	std::uint32_t offset = header + metasize;

	if (channels)
	{
		std::uint32_t audiolength = 0;
		avhuff_status const status = encode_audio(source + 12 + metasize, channels, samples, dest + offset, destcapacity - offset, dest + 10, audiolength);
		if (status != avhuff_status::NONE)
			return status;
		offset += audiolength;
	}

	if (width && height)
	{
		std::uint32_t videolength = 0;
		avhuff_status const status = encode_video(source + 12 + metasize + 2 * channels * samples, width, height, dest + offset, destcapacity - offset, videolength);
		if (status != avhuff_status::NONE)
			return status;
		offset += videolength;
	}
	complength = offset;
	return avhuff_status::NONE;
}

// Codes the channels one after another and records each block's size in the header field at sizes,
// so that the decoder can step over a channel it does not need. With no samples a channel gets
// size 0 and FLAC is not started.
avhuff_status avhuff_encoder::encode_audio(std::uint8_t const *source, int channels, int samples, std::uint8_t *dest, std::uint32_t capacity, std::uint8_t *sizes, std::uint32_t &length)
{
	// each channel on its own, FLAC frames of one block of s samples
	m_flac.set_block_size(samples);
	std::vector<std::int16_t> channel(samples);
	length = 0;
	for (int ch = 0; ch < channels; ++ch)
	{
		std::uint32_t size = 0;
		if (samples)
		{
			std::uint8_t const *const in = source + 2 * samples * ch;
			for (int i = 0; i < samples; ++i)
				channel[i] = std::int16_t(be16(in + 2 * i));
			std::uint32_t const room = std::min<std::uint32_t>(2 * samples, capacity - length);
			if (!m_flac.start(dest + length, room) || !m_flac.encode_samples(channel.data(), samples))
				return avhuff_status::COMPRESS_ERROR;
			size = m_flac.finish();
			if ((size > room) || (size > 65535))
				return avhuff_status::COMPRESS_ERROR;
		}
		put_be16(sizes + 2 * ch, size);
		length += size;
	}
	return avhuff_status::NONE;
}

avhuff_status avhuff_encoder::encode_video(std::uint8_t const *source, int width, int height, std::uint8_t *dest, std::uint32_t capacity, std::uint32_t &length)
{
	// only whole pixel pairs are coded
	int const pairs = width / 2;
	int const pitch = 2 * width;
	plane_coder &y = *m_planes[0], &cb = *m_planes[1], &cr = *m_planes[2];
	// Luma is every second byte from 0, and each chroma plane every fourth, from 1 and 3. A row of
	// 720 pixels has 720 luma values and 360 of each chroma.
	y.build(source, height, pairs * 2, 2, pitch);
	cb.build(source + 1, height, pairs, 4, pitch);
	cr.build(source + 3, height, pairs, 4, pitch);
	for (auto &plane : m_planes)
		if (plane->context.fit_tree_to_histogram() != huffman_error::NONE)
			return avhuff_status::COMPRESS_ERROR;

	bitstream_writer writer(dest, capacity);
	writer.write(0x80, 8);
	for (auto &plane : m_planes)
	{
		if (plane->context.write_tree_rle(writer) != huffman_error::NONE)
			return avhuff_status::COMPRESS_ERROR;
		writer.flush();
	}
	for (int row = 0; row < height; ++row)
	{
		// Drops what is left of a run coded as 271 at the end of the previous row, so that the new
		// row starts with a fresh code.
		y.countdown = cb.countdown = cr.countdown = 0;
		for (int pair = 0; pair < pairs; ++pair)
		{
			// This order must match the four next calls in decode_video, because nothing in the
			// stream says which plane a code belongs to.
			y.emit(writer);
			cb.emit(writer);
			y.emit(writer);
			cr.emit(writer);
		}
	}
	// The writer goes on counting bytes that did not fit, so one check at the end finds an
	// overflow anywhere in the block.
	length = writer.flush();
	return (length > capacity) ? avhuff_status::COMPRESS_ERROR : avhuff_status::NONE;
}


//**************************************************************************
//  DECODER
//**************************************************************************

struct avhuff_decoder::code
{
	// lookup and nodes must be declared before context, since members are built in this order and
	// the context takes their data pointers. Neither vector may be resized afterwards.
	std::vector<huffman_lookup_value> lookup;
	std::vector<huffman_node> nodes;
	huffman_context context;
	std::uint32_t countdown = 0;
	std::uint8_t prev = 0;

	explicit code(std::uint32_t numcodes)
		: lookup(std::size_t(1) << 16)
		, nodes(numcodes)
		, context(numcodes, 16, lookup.data(), nullptr, nodes.data())
	{
	}

	// one value of a plane: a delta, or the previous value while a run lasts
	std::uint8_t next(bitstream_reader &reader)
	{
		if (countdown)
		{
			--countdown;
			return prev;
		}
		std::uint32_t const value = context.decode_one(reader);
		if (value < 256)
			prev = std::uint8_t(prev + value);
		else
			countdown = run_length(value) - 1;
		return prev;
	}
};

avhuff_decoder::avhuff_decoder()
	: m_ycontext(std::make_unique<code>(VIDEO_CODES))
	, m_cbcontext(std::make_unique<code>(VIDEO_CODES))
	, m_crcontext(std::make_unique<code>(VIDEO_CODES))
	, m_audiohi(std::make_unique<code>(256))
	, m_audiolo(std::make_unique<code>(256))
{
}

avhuff_decoder::~avhuff_decoder()
{
}

void avhuff_decoder::configure(avhuff_decode_config const &config)
{
	// The struct holds plain pointers and only these are copied, so the buffers and counters
	// behind them must stay alive while frames are decoded into them.
	m_config = config;
	if (config.video)
		m_video.wrap(*config.video, config.video->cliprect());
	else
		m_video.reset();
}

// dest comes without a length, so the caller must know that the whole frame fits, as
// chd_avhuff_decompressor::decompress checks. Bad input is reported by status, except that a FLAC
// block that fails to decode throws DECOMPRESSION_ERROR.
avhuff_status avhuff_decoder::decode_data(std::uint8_t const *source, std::uint32_t complength, std::uint8_t *dest)
{
	if (complength < 10)
		return avhuff_status::INVALID_DATA;
	std::uint32_t const metasize = source[0];
	std::uint32_t const channels = source[1];
	std::uint32_t const samples = be16(source + 2);
	std::uint32_t const width = be16(source + 4);
	std::uint32_t const height = be16(source + 6);
	std::uint32_t const tablesize = be16(source + 8);
	if ((channels > AVHUFF_MAX_CHANNELS) || (height >= 32768) || (complength < 10 + 2 * channels))
		return avhuff_status::INVALID_DATA;

	// every part but the video must lie in the source (a frame without
	// video may end exactly at its end)
	std::uint64_t total = 10 + 2 * channels + metasize + ((tablesize == 0xffff) ? 0 : tablesize);
	for (std::uint32_t ch = 0; ch < channels; ++ch)
		total += be16(source + 10 + 2 * ch);
	if (total > complength)
		return avhuff_status::INVALID_DATA;

	// the targets
	std::uint8_t *metadest = nullptr;
	std::uint8_t *audiodest = nullptr;
	std::uint8_t *videodest = nullptr;
	bool const want_video = dest ? true : (m_config.video != nullptr);
	if (dest)
	{
		std::memcpy(dest, "chav", 4);
		std::memcpy(dest + 4, source, 8);
		metadest = dest + 12;
		audiodest = dest + 12 + metasize;
		videodest = audiodest + 2 * channels * samples;
	}
	else
	{
		// Sizes are checked before any target is written, and a target that was not requested is
		// not checked.
		if (m_config.video && width && height && ((std::int64_t(width) > m_video.width()) || (std::int64_t(height) > m_video.height())))
			return avhuff_status::VIDEO_TOO_LARGE;
		for (std::uint32_t ch = 0; ch < channels; ++ch)
			if (m_config.audio[ch] && (m_config.maxsamples < samples))
				return avhuff_status::AUDIO_TOO_LARGE;
		if (m_config.metadata && (m_config.maxmetalength < metasize))
			return avhuff_status::METADATA_TOO_LARGE;
		if (m_config.actsamples)
			*m_config.actsamples = samples;
		if (m_config.actmetalength)
			*m_config.actmetalength = metasize;
		metadest = m_config.metadata;
	}

	std::uint32_t offset = 10 + 2 * channels;
	if (metadest)
		std::memcpy(metadest, source + offset, metasize);
	offset += metasize;

	// audio: each channel into its target, big-endian in a frame
	m_samples.resize(samples);
	auto store = [&] (std::uint32_t ch)
	{
		if (dest)
		{
			for (std::uint32_t i = 0; i < samples; ++i)
				put_be16(audiodest + 2 * (ch * samples + i), std::uint16_t(m_samples[i]));
		}
		else
		{
			std::copy(m_samples.begin(), m_samples.end(), m_config.audio[ch]);
		}
	};
	auto has_target = [&] (std::uint32_t ch) { return dest || m_config.audio[ch]; };

	if (channels && (tablesize != 0) && (tablesize != 0xffff))
	{
		bitstream_reader tables(source + offset, tablesize);
		if (m_audiohi->context.read_tree_rle(tables) != huffman_error::NONE)
			return avhuff_status::INVALID_DATA;
		tables.flush();
		if (m_audiolo->context.read_tree_rle(tables) != huffman_error::NONE)
			return avhuff_status::INVALID_DATA;
		if (tables.flush() != tablesize)
			return avhuff_status::INVALID_DATA;
		offset += tablesize;
	}

	for (std::uint32_t ch = 0; ch < channels; ++ch)
	{
		std::uint32_t const size = be16(source + 10 + 2 * ch);
		// Each channel block decodes on its own, so one without a target is passed over by adding
		// its size to offset, and its contents are not checked.
		if (has_target(ch))
		{
			std::uint8_t const *const block = source + offset;
			if (tablesize == 0xffff)
			{
				bool const decoded = samples
						? (m_flac.start(48000, 1, samples, block, size) && m_flac.decode_samples(m_samples.data(), samples))
						: true;
				if (samples)
					m_flac.finish();
				if (!decoded)
					throw_chd(chd_error::DECOMPRESSION_ERROR);
			}
			else if (tablesize == 0)
			{
				if (size < 2 * samples)
					return avhuff_status::INVALID_DATA;
				std::uint16_t sum = 0;
				// Each value is the difference from the sample before, added modulo 65536: 0x0064
				// then 0xfffe give 100 and 98.
				for (std::uint32_t i = 0; i < samples; ++i)
					m_samples[i] = std::int16_t(sum += be16(block + 2 * i));
			}
			else
			{
				bitstream_reader bits(block, size);
				std::uint16_t sum = 0;
				for (std::uint32_t i = 0; i < samples; ++i)
				{
					std::uint32_t const hi = m_audiohi->context.decode_one(bits);
					std::uint32_t const lo = m_audiolo->context.decode_one(bits);
					m_samples[i] = std::int16_t(sum += std::uint16_t((hi << 8) | lo));
				}
				// Past its end the reader delivers zero bits, so the loop always completes and a
				// block that was too short shows only here.
				if (bits.overflow())
					return avhuff_status::INVALID_DATA;
			}
			store(ch);
		}
		offset += size;
	}

	if (width && height && want_video)
		return decode_video(width, height, source + offset, complength - offset, videodest);
	return avhuff_status::NONE;
}

avhuff_status avhuff_decoder::decode_video(int width, int height, std::uint8_t const *source, std::uint32_t length, std::uint8_t *dest)
{
	if (!length || !(source[0] & 0x80))
		return avhuff_status::INVALID_DATA;
	bitstream_reader bits(source + 1, length - 1);
	for (code *plane : { m_ycontext.get(), m_cbcontext.get(), m_crcontext.get() })
	{
		if (plane->context.read_tree_rle(bits) != huffman_error::NONE)
			return avhuff_status::INVALID_DATA;
		bits.flush();
		plane->prev = 0;
	}

	code &y = *m_ycontext, &cb = *m_cbcontext, &cr = *m_crcontext;
	int const pairs = width / 2;
	for (int row = 0; row < height; ++row)
	{
		y.countdown = cb.countdown = cr.countdown = 0;
		std::uint8_t *const out = dest ? (dest + std::ptrdiff_t(row) * 2 * width) : nullptr;
		for (int pair = 0; pair < pairs; ++pair)
		{
			std::uint8_t const y0 = y.next(bits);
			std::uint8_t const u = cb.next(bits);
			std::uint8_t const y1 = y.next(bits);
			std::uint8_t const v = cr.next(bits);
			if (out)
			{
				out[4 * pair + 0] = y0;
				out[4 * pair + 1] = u;
				out[4 * pair + 2] = y1;
				out[4 * pair + 3] = v;
			}
			else
			{
				// The bitmap takes whole 16-bit pixels with luma in the high byte: y0 = 0x10 and u
				// = 0x80 give 0x1080.
				m_video.pix(row, 2 * pair) = std::uint16_t((y0 << 8) | u);
				m_video.pix(row, 2 * pair + 1) = std::uint16_t((y1 << 8) | v);
			}
		}
	}

	// the codes end exactly with the block
	std::uint32_t const used = bits.flush();
	// used does not count the leading flag byte, hence the 1. Leftover bytes are refused as well
	// as missing ones.
	if (bits.overflow() || (used + 1 != length))
		return avhuff_status::INVALID_DATA;
	return avhuff_status::NONE;
}


//**************************************************************************
//  CHD CODECS
//**************************************************************************

chd_avhuff_compressor::chd_avhuff_compressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy)
	: chd_compressor(chd, hunkbytes, lossy)
{
	try
	{
		setup();
	}
	catch (std::error_condition const &)
	{
		// tried again by the first compression, which reports it
	}
}

// the file's "AVAV" metadata must allow frames that fit a hunk
void chd_avhuff_compressor::setup()
{
	std::string text;
	std::error_condition const err = chd().load_metadata(AVAV_METADATA_TAG, 0, text);
	if (err)
		throw err;
	int fps, fpsfrac, width, height, interlaced, channels, rate;
	if (std::sscanf(text.c_str(), AVAV_METADATA_FORMAT, &fps, &fpsfrac, &width, &height, &interlaced, &channels, &rate) != 7)
		throw_chd(chd_error::INVALID_METADATA);
	std::int64_t const framerate = std::int64_t(fps) * 1000000 + fpsfrac;
	if ((framerate <= 0) || (width < 0) || (height < 0) || (channels < 0) || (rate < 0))
		throw_chd(chd_error::INVALID_METADATA);
	// The frame rate is in millionths, so 29 and 970030 become 29970030. The division rounds up
	// because a frame can hold the larger of two neighbouring counts: a rate of 48000 gives
	// 1601.6, so 1602.
	std::int64_t const maxsamples = (std::int64_t(rate) * 1000000 + framerate - 1) / framerate;
	std::int64_t const needed = 12 + 2 * (maxsamples * channels + std::int64_t(width) * height);
	if (std::int64_t(hunk_bytes()) < needed)
		throw_chd(chd_error::INVALID_METADATA);
	m_ready = true;
}

std::uint32_t chd_avhuff_compressor::compress(const std::uint8_t *src, std::uint32_t srclen, std::uint8_t *dest)
{
	if (!m_ready)
		setup();

	// the hunk past the frame must be empty
	std::uint32_t const framesize = avhuff_frame_size(src, srclen);
	// The decompressor fills the hunk after the frame with zeros, so other bytes there would be
	// lost without notice. A missing or overlong frame is left for encode_data to refuse.
	if (framesize && (framesize <= srclen) && std::any_of(src + framesize, src + srclen, [] (std::uint8_t b) { return b != 0; }))
		throw_chd(chd_error::INVALID_DATA);

	std::uint32_t complength = 0;
	if ((m_encoder.encode_data(src, srclen, dest, hunk_bytes(), complength) != avhuff_status::NONE) || (complength > srclen))
		throw_chd(chd_error::COMPRESSION_ERROR);
	return complength;
}

chd_avhuff_decompressor::chd_avhuff_decompressor(chd_file &chd, std::uint32_t hunkbytes, bool lossy)
	: chd_decompressor(chd, hunkbytes, lossy)
{
}

void chd_avhuff_decompressor::apply_parameter(int param, void *value)
{
	// value is cast without any check of its type, so the caller must pass an
	// avhuff_decode_config.
	if ((param != AVHUFF_APPLY_DECODE_CONFIG) || !value)
		throw std::error_condition(std::errc::invalid_argument);
	m_decoder.configure(*static_cast<avhuff_decode_config const *>(value));
}

void chd_avhuff_decompressor::decompress(const std::uint8_t *src, std::uint32_t complen, std::uint8_t *dest, std::uint32_t destlen)
{
	std::uint32_t framesize = 0;
	if (dest)
	{
		// the whole frame must fit the hunk
		if (complen < 8)
			throw_chd(chd_error::DECOMPRESSION_ERROR);
		// Computed in 64 bits so that a header with huge dimensions compares as too large instead
		// of wrapping.
		std::uint64_t const size = 12 + std::uint64_t(src[0]) + 2 * (std::uint64_t(src[1]) * be16(src + 2) + std::uint64_t(be16(src + 4)) * (be16(src + 6) & 0x7fff));
		if (size > destlen)
			throw_chd(chd_error::DECOMPRESSION_ERROR);
		framesize = std::uint32_t(size);
	}
	if (m_decoder.decode_data(src, complen, dest) != avhuff_status::NONE)
		throw_chd(chd_error::DECOMPRESSION_ERROR);
	// The size check above keeps this difference from wrapping. Without the fill, the hunk's tail
	// would keep whatever the buffer held before.
	if (dest)
		std::memset(dest + framesize, 0, destlen - framesize);
}
