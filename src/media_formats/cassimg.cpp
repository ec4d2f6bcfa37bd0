// Cassette tapes in memory: sample blocks, time spans, waveform conversion,
// raw transfers between the stream and the container, opening, creating and
// saving.

#include "cassimg.h"

#include "byteorder.h"
#include "wavfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

// Holds a tape as blocks of 32-bit samples and converts them to and from the byte layouts of a
// container stream. A format opens the way in: open() lets the formats identify the stream, then
// has the accepted one load it, while create() starts with a format the caller names. Reads and
// writes go by time span, which sample_ranges turns into stored positions for get_samples and
// put_samples; the raw transfers call these two chunk by chunk. Storing samples marks the tape
// dirty, and save() or the destructor hands it back to the format. This table, tried in order when
// the caller of open() gives none, must end in nullptr.
cassette_format const *const cassette_default_formats[] = {
	&wavfile_format,
	nullptr };

namespace {

constexpr std::size_t TRANSFER_BUFFER_BYTES = 8192;

// One raw transfer of sample_count frames of interleaved channels, in chunks
// that fit the transfer buffer: chunk(buffer, frames, chunk_time,
// chunk_period, frame_bytes, sample_bytes, offset) for each, offset being
// the chunk's place in the stream; a chunk's error ends the transfer.
template <typename Chunk>
int transfer_in_chunks(int channels, double time_index, double sample_period, std::size_t sample_count, std::uint64_t offset, int waveform_flags, Chunk &&chunk)
{
	if (!sample_count)
		return CASSETTE_ERROR_SUCCESS;
	// Bits 1 and 2 of the flags hold the size as a power of two, so 0, 1, 2 and 3 give 1, 2, 4 and
	// 8 bytes.
	std::size_t const sample_bytes = std::size_t(1) << ((waveform_flags >> 1) & 3);
	// The sign test must come first, since the product is unsigned and a negative count would turn
	// into a huge one. A frame larger than the buffer is refused because chunk_frames would be 0
	// and the loop would never advance.
	if ((channels <= 0) || (channels * sample_bytes > TRANSFER_BUFFER_BYTES))
		return CASSETTE_ERROR_UNSUPPORTED;
	std::size_t const frame_bytes = channels * sample_bytes;
	// Chunks hold whole frames only. With 16-bit stereo a frame is 4 bytes, so 2048 frames fit,
	// and a transfer of 5000 runs as 2048, 2048 and 904.
	std::size_t const chunk_frames = TRANSFER_BUFFER_BYTES / frame_bytes;

	std::uint8_t buffer[TRANSFER_BUFFER_BYTES];
	std::size_t done = 0;
	while (done < sample_count)
	{
		std::size_t const frames = std::min(chunk_frames, sample_count - done);
		// Each chunk's start is worked out from the frames done so far, not by adding up earlier
		// periods, so rounding errors don't build up over a long transfer.
		double const chunk_time = time_index + double(done) * sample_period / double(sample_count);
		double const chunk_period = double(frames) * sample_period / double(sample_count);
		int const err = chunk(buffer, frames, chunk_time, chunk_period, frame_bytes, sample_bytes, offset);
		if (err)
			return err;
		offset += frames * frame_bytes;
		done += frames;
	}
	return CASSETTE_ERROR_SUCCESS;
}

// a time in seconds as a sample position; nothing before the start
std::uint64_t time_to_position(double seconds, int frequency)
{
	// Adding one half makes the later truncation round to the nearest sample: 0.5 seconds at 44100
	// Hz gives 22050.5 and so position 22050.
	double const position = seconds * frequency + 0.5;
	// Written as a negated comparison so that a NaN also ends up at 0.
	if (!(position > 0.0))
		return 0;
	// Converting a double beyond the 64-bit range is undefined, so such times are pinned to the
	// highest position.
	if (position >= 18446744073709551615.0)
		return ~std::uint64_t(0);
	return std::uint64_t(position);
}

// whether the format's comma-separated list holds the extension, without
// regard to case and to a leading dot
bool extension_allowed(char const *list, std::string_view extension)
{
	if (!extension.empty() && extension.front() == '.')
		extension.remove_prefix(1);
	// List items are split at commas, so an extension containing one can't equal any of them.
	if (extension.find(',') != std::string_view::npos)
		return false;
	// A null list counts as one empty item, which matches only an empty extension.
	std::string_view rest(list ? list : "");
	while (true)
	{
		std::size_t const comma = rest.find(',');
		std::string_view const item = rest.substr(0, comma);
		if ((item.size() == extension.size()) && std::equal(item.begin(), item.end(), extension.begin(),
				[] (char a, char b) { return std::tolower(std::uint8_t(a)) == std::tolower(std::uint8_t(b)); }))
			return true;
		if (comma == std::string_view::npos)
			return false;
		rest.remove_prefix(comma + 1);
	}
}

} // anonymous namespace


//**************************************************************************
//  OPENING, CREATING, CLOSING
//**************************************************************************

cassette_container::cassette_container(std::unique_ptr<util::random_read_write> &&stream, int flags)
	: m_stream(std::move(stream))
	, m_flags(flags)
{
}

cassette_container::~cassette_container()
{
	// Runs while the stream member still exists. The result of save() is dropped here, so a caller
	// that needs the error has to call save() itself first; when that succeeds the dirty flag is
	// gone and the tape isn't written twice.
	if ((m_flags & CASSETTE_FLAG_DIRTY) && (m_flags & CASSETTE_FLAG_SAVEONEXIT))
		save();
}

// The first format that fits the extension and accepts the stream decides the outcome: if its load
// fails, later formats are not tried. An empty extension lets every format look at the stream.
// outcassette is assigned only on success.
int cassette_container::open(std::unique_ptr<util::random_read_write> &&stream, std::string_view extension, cassette_format const *const *formats, int flags, ptr &outcassette)
{
	ptr cassette;
	try
	{
		cassette.reset(new cassette_container(std::move(stream), flags));
	}
	catch (std::bad_alloc const &)
	{
		return CASSETTE_ERROR_OUT_OF_MEMORY;
	}

	if (!formats)
		formats = cassette_default_formats;
	for (int i = 0; formats[i]; ++i)
	{
		cassette_format const &format = *formats[i];
		if (!extension.empty() && !extension_allowed(format.extensions, extension))
			continue;

		cassette_options opts{ 0, 0, 0 };
		int err = format.identify(*cassette, opts);
		// Only this code means "not mine, try the next one"; any other error from identify ends
		// the search.
		if (err == CASSETTE_ERROR_INVALID_IMAGE)
			continue;
		if (err)
			return err;

		// a failed open is discarded without saving
		if (!(flags & CASSETTE_FLAG_READONLY) && !format.save)
		{
			cassette->m_flags &= ~CASSETTE_FLAG_SAVEONEXIT;
			return CASSETTE_ERROR_READ_WRITE_UNSUPPORTED;
		}

		// These fields must be set before load, because put_samples refuses a tape without
		// channels and the frequency turns times into positions.
		cassette->m_format = &format;
		cassette->m_channels = opts.channels;
		cassette->m_sample_frequency = opts.sample_frequency;
		try
		{
			err = format.load(*cassette);
		}
		catch (std::bad_alloc const &)
		{
			err = CASSETTE_ERROR_OUT_OF_MEMORY;
		}
		if (err)
		{
			cassette->m_flags &= ~CASSETTE_FLAG_SAVEONEXIT;
			return err;
		}

		// Loading through put_samples marks the tape dirty. Without this reset, a tape that was
		// only opened would be written back on exit.
		cassette->m_flags &= ~CASSETTE_FLAG_DIRTY;
		outcassette = std::move(cassette);
		return CASSETTE_ERROR_SUCCESS;
	}
	cassette->m_flags &= ~CASSETTE_FLAG_SAVEONEXIT;
	return CASSETTE_ERROR_INVALID_IMAGE;
}

int cassette_container::create(std::unique_ptr<util::random_read_write> &&stream, cassette_format const &format, cassette_options const *opts, int flags, ptr &outcassette)
{
	if ((flags & CASSETTE_FLAG_READONLY) || !format.save)
		return CASSETTE_ERROR_INVALID_IMAGE;

	cassette_options const defaults;
	if (!opts)
		opts = &defaults;
	// Checked for the default options as well as for the caller's.
	if ((opts->channels <= 0) || (opts->sample_frequency <= 0))
		return CASSETTE_ERROR_INVALID_IMAGE;
	try
	{
		// On success a cassette already held by outcassette is destroyed here, which may save it.
		// If the allocation throws, the old one stays in place.
		outcassette.reset(new cassette_container(std::move(stream), flags));
	}
	catch (std::bad_alloc const &)
	{
		return CASSETTE_ERROR_OUT_OF_MEMORY;
	}
	outcassette->m_format = &format;
	outcassette->m_channels = opts->channels;
	outcassette->m_sample_frequency = opts->sample_frequency;
	return CASSETTE_ERROR_SUCCESS;
}

cassette_info cassette_container::info() const
{
	cassette_info result;
	result.channels = m_channels;
	// The same two size bits as in the waveform flags: 0 gives 8 bits, 1 gives 16 and 2 gives 32.
	result.bits_per_sample = 8 << ((m_flags >> 1) & 3);
	result.sample_frequency = m_sample_frequency;
	result.sample_count = m_sample_count;
	return result;
}

int cassette_container::save()
{
	if (!m_format || !m_format->save)
		return CASSETTE_ERROR_UNSUPPORTED;
	int err;
	try
	{
		err = m_format->save(*this, info());
	}
	catch (std::bad_alloc const &)
	{
		err = CASSETTE_ERROR_OUT_OF_MEMORY;
	}
	// After a failed save the tape stays dirty, so a later save() or the destructor can try again.
	if (!err)
		m_flags &= ~CASSETTE_FLAG_DIRTY;
	return err;
}


//**************************************************************************
//  SAMPLES
//**************************************************************************

cassette_container::sample_span cassette_container::sample_ranges(int channel, double time_index, double sample_period) const
{
	sample_span span;
	if (channel < 0)
	{
		span.first_channel = 0;
		span.last_channel = m_channels - 1;
	}
	else
	{
		span.first_channel = span.last_channel = channel;
	}
	span.first = time_to_position(time_index, m_sample_frequency);
	// The end goes through the same rounding as the start and is then stepped back to make the
	// span inclusive. At 1000 Hz, 0.010 seconds plus 0.005 gives 10 and 15, so samples 10 to 14; a
	// span starting at 0.015 goes on at 15 without overlap.
	span.last = time_to_position(time_index + sample_period, m_sample_frequency);
	if (span.first < span.last)
		--span.last;
	else
		span.last = span.first;   // a negative or zero span still names one sample
	return span;
}

// Grows the tape as needed, so it is meant for writing. With two channels, block 2 of channel 1
// has index 2 * 2 + 1 = 5. Blocks skipped over stay null and cost only a list entry.
std::int32_t &cassette_container::sample_at(int channel, std::uint64_t position)
{
	// blocks of one channel each, interleaved by channel in the list
	std::uint64_t const index = (position / SAMPLES_PER_BLOCK) * std::uint64_t(m_channels) + std::uint64_t(channel);
	if (index >= m_blocks.size())
		m_blocks.resize(std::size_t(index) + 1);
	auto &block = m_blocks[std::size_t(index)];
	// The trailing parentheses zero the block, so positions not yet written in it are silent.
	if (!block)
		block.reset(new std::int32_t[SAMPLES_PER_BLOCK]());
	return block[position % SAMPLES_PER_BLOCK];
}

std::int32_t cassette_container::sample_value(int channel, std::uint64_t position) const
{
	// a read never grows the tape: where nothing was stored it is silent
	std::uint64_t const index = (position / SAMPLES_PER_BLOCK) * std::uint64_t(m_channels) + std::uint64_t(channel);
	if (index >= m_blocks.size() || !m_blocks[std::size_t(index)])
		return 0;
	return m_blocks[std::size_t(index)][position % SAMPLES_PER_BLOCK];
}

// Resamples by picking stored samples, without interpolation, and averages the channels when
// channel is negative. sample_bytes is the distance between output samples, not their size, which
// lets a caller fill one channel of an interleaved buffer.
int cassette_container::get_samples(int channel, double time_index, double sample_period, std::size_t sample_count, std::size_t sample_bytes, void *samples, int waveform_flags)
{
	if (!sample_count)
		return CASSETTE_ERROR_SUCCESS;
	if ((channel >= m_channels) || (m_channels <= 0))
		return CASSETTE_ERROR_UNSUPPORTED;
	int const size = (waveform_flags >> 1) & 3;
	if (size > 2)
		return CASSETTE_ERROR_UNSUPPORTED;

	try
	{
		sample_span const span = sample_ranges(channel, time_index, sample_period);
		int const channel_count = span.last_channel - span.first_channel + 1;
		auto *dest = static_cast<std::uint8_t *>(samples);
		for (std::size_t i = 0; i < sample_count; ++i)
		{
			// Spreads the outputs evenly over the span. For samples 10 to 14 and ten outputs, i =
			// 3 gives 11.5 and reads sample 11, so each stored sample is used twice.
			double const d = double(span.first) + double(span.last - span.first + 1) * double(i) / double(sample_count);
			std::uint64_t const position = std::uint64_t(d);

			// Summed in 64 bits because two full-scale 32-bit samples would already overflow 32.
			std::int64_t sum = 0;
			for (int ch = span.first_channel; ch <= span.last_channel; ++ch)
				sum += sample_value(ch, position);
			std::int32_t const word = std::int32_t(sum / channel_count);

			std::uint8_t *const out = dest + i * sample_bytes;
			switch (size)
			{
			// Narrower outputs keep the top bits of the stored word, matching put_samples, which
			// places narrow input there.
			case 0:
				*reinterpret_cast<std::int8_t *>(out) = std::int8_t(word >> 24);
				break;
			case 1:
				{
					std::uint16_t v = std::uint16_t(word >> 16);
					if (waveform_flags & CASSETTE_WAVEFORM_ENDIAN_FLIP)
						v = util::swap_u16(v);
					std::memcpy(out, &v, 2);
				}
				break;
			case 2:
				{
					std::uint32_t v = std::uint32_t(word);
					if (waveform_flags & CASSETTE_WAVEFORM_ENDIAN_FLIP)
						v = util::swap_u32(v);
					std::memcpy(out, &v, 4);
				}
				break;
			}
		}
	}
	catch (std::exception const &)
	{
		return CASSETTE_ERROR_OUT_OF_MEMORY;
	}
	return CASSETTE_ERROR_SUCCESS;
}

int cassette_container::put_samples(int channel, double time_index, double sample_period, std::size_t sample_count, std::size_t sample_bytes, const void *samples, int waveform_flags)
{
	// A zero period stores nothing, although sample_ranges would still name one sample for it;
	// get_samples does read that sample.
	if ((sample_period == 0) || !sample_count)
		return CASSETTE_ERROR_SUCCESS;
	if ((channel >= m_channels) || (m_channels <= 0))
		return CASSETTE_ERROR_UNSUPPORTED;
	int const size = (waveform_flags >> 1) & 3;
	if (size > 2)
		return CASSETTE_ERROR_UNSUPPORTED;

	try
	{
		sample_span const span = sample_ranges(channel, time_index, sample_period);
		if (m_sample_count < span.last + 1)
			m_sample_count = span.last + 1;
		// Set before any sample is stored, so a write that fails halfway still counts as a change.
		m_flags |= CASSETTE_FLAG_DIRTY;

		auto const *source = static_cast<std::uint8_t const *>(samples);
		double const span_length = double(span.last - span.first + 1);
		for (std::uint64_t position = span.first; position <= span.last; ++position)
		{
			// The loop walks stored positions and looks up the input for each, so stretching
			// leaves no gaps: with 4 inputs over 8 positions, the sixth position takes 5 * 4 / 8 =
			// 2.5, input 2. With more inputs than positions, some inputs are skipped.
			std::size_t const index = std::size_t(double(position - span.first) * double(sample_count) / span_length);
			std::uint8_t const *const in = source + index * sample_bytes;

			std::int32_t word = 0;
			switch (size)
			{
			case 0:
				// Unsigned bytes are centred on 128, so 0, 128 and 255 become -128, 0 and 127.
				word = (waveform_flags & CASSETTE_WAVEFORM_UNSIGNED) ? (std::int32_t(*in) - 128) : std::int32_t(std::int8_t(*in));
				// Shifted as unsigned because left-shifting a negative signed value is not defined
				// in older C++ standards.
				word = std::int32_t(std::uint32_t(word) << 24);
				break;
			case 1:
				{
					std::uint16_t v;
					// Copied rather than read through a cast, since the input address need not be
					// aligned. The flip flag is relative to the host's byte order.
					std::memcpy(&v, in, 2);
					if (waveform_flags & CASSETTE_WAVEFORM_ENDIAN_FLIP)
						v = util::swap_u16(v);
					word = std::int32_t(std::uint32_t(std::int32_t(std::int16_t(v))) << 16);
				}
				break;
			case 2:
				{
					std::uint32_t v;
					std::memcpy(&v, in, 4);
					if (waveform_flags & CASSETTE_WAVEFORM_ENDIAN_FLIP)
						v = util::swap_u32(v);
					word = std::int32_t(v);
				}
				break;
			}
			for (int ch = span.first_channel; ch <= span.last_channel; ++ch)
				sample_at(ch, position) = word;

			// At the highest position the increment would wrap to 0 and the loop would never end.
			if (position == ~std::uint64_t(0))
				break;
		}
	}
	catch (std::exception const &)
	{
		return CASSETTE_ERROR_OUT_OF_MEMORY;
	}
	return CASSETTE_ERROR_SUCCESS;
}

int cassette_container::get_sample(int channel, double time_index, double sample_period, std::int32_t &sample)
{
	// With a count of one the stride is never applied, so 0 will do. A negative channel returns
	// the average of all channels.
	return get_samples(channel, time_index, sample_period, 1, 0, &sample, CASSETTE_WAVEFORM_32BIT);
}

int cassette_container::put_sample(int channel, double time_index, double sample_period, std::int32_t sample)
{
	return put_samples(channel, time_index, sample_period, 1, 0, &sample, CASSETTE_WAVEFORM_32BIT);
}


//**************************************************************************
//  RAW TRANSFERS
//**************************************************************************

int cassette_container::read_samples(int channels, double time_index, double sample_period, std::size_t sample_count, std::uint64_t offset, int waveform_flags)
{
	return transfer_in_chunks(channels, time_index, sample_period, sample_count, offset, waveform_flags,
			[this, channels, waveform_flags] (std::uint8_t *buffer, std::size_t frames, double chunk_time, double chunk_period, std::size_t frame_bytes, std::size_t sample_bytes, std::uint64_t at)
			{
				// what a short read leaves unfilled reads as silence
				std::size_t actual = 0;
				if (read_bytes_at(buffer, at, frames * frame_bytes, actual))
					return int(CASSETTE_ERROR_IO);
				std::memset(buffer + actual, 0, frames * frame_bytes - actual);

				for (int ch = 0; ch < channels; ++ch)
				{
					// Takes one channel out of the interleaved chunk: in 16-bit stereo, channel 1
					// starts at byte 2 and advances 4 bytes per frame. Asking for more channels
					// than the tape has fails in put_samples.
					int const err = put_samples(ch, chunk_time, chunk_period, frames, frame_bytes, buffer + ch * sample_bytes, waveform_flags);
					if (err)
						return err;
				}
				return int(CASSETTE_ERROR_SUCCESS);
			});
}

int cassette_container::write_samples(int channels, double time_index, double sample_period, std::size_t sample_count, std::uint64_t offset, int waveform_flags)
{
	return transfer_in_chunks(channels, time_index, sample_period, sample_count, offset, waveform_flags,
			[this, channels, waveform_flags] (std::uint8_t *buffer, std::size_t frames, double chunk_time, double chunk_period, std::size_t frame_bytes, std::size_t sample_bytes, std::uint64_t at)
			{
				// All channels are filled in before the write, so together they cover every byte
				// of the chunk. An error here leaves this chunk unwritten, but earlier chunks are
				// already in the stream.
				for (int ch = 0; ch < channels; ++ch)
				{
					int const err = get_samples(ch, chunk_time, chunk_period, frames, frame_bytes, buffer + ch * sample_bytes, waveform_flags);
					if (err)
						return err;
				}
				if (write_bytes_at(buffer, at, frames * frame_bytes))
					return int(CASSETTE_ERROR_IO);
				return int(CASSETTE_ERROR_SUCCESS);
			});
}


//**************************************************************************
//  STREAM ACCESS
//**************************************************************************

std::error_condition cassette_container::read_bytes_at(void *buffer, std::uint64_t offset, std::size_t length, std::size_t &actual)
{
	// Cleared first so the count is valid even without a stream. A short read is not turned into
	// an error here; the caller has to check actual.
	actual = 0;
	if (!m_stream)
		return std::errc::bad_file_descriptor;
	return m_stream->read_at_offset(offset, buffer, length, actual);
}

std::error_condition cassette_container::write_bytes_at(const void *buffer, std::uint64_t offset, std::size_t length)
{
	if (!m_stream)
		return std::errc::bad_file_descriptor;
	std::size_t actual = 0;
	std::error_condition const err = m_stream->write_at_offset(offset, buffer, length, actual);
	if (err)
		return err;
	// Unlike a read, a short write is reported as an error, so callers need not compare lengths.
	if (actual != length)
		return std::errc::interrupted;
	return std::error_condition();
}

std::uint64_t cassette_container::stream_length()
{
	std::uint64_t length = 0;
	// A missing stream and a failed length query both give 0, which a caller can't tell from an
	// empty stream.
	if (!m_stream || m_stream->length(length))
		return 0;
	return length;
}
