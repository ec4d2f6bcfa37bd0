// WAV cassette images: the RIFF chunk walk, the "fmt " checks, loading the
// "data" chunk, and the 44-byte header of a saved tape.

#include "wavfile.h"

#include "byteorder.h"

#include <algorithm>
#include <cstring>

cassette_format const wavfile_format = {
	"wav",
	wavfile_identify,
	wavfile_load,
	wavfile_save };

namespace {

constexpr std::uint16_t WAV_FORMAT_PCM = 1;
constexpr std::uint32_t WAV_HEADER_BYTES = 44;

// every channel of a tape takes sample blocks of a megabyte; a file that
// claims more channels than any tape has is not taken as one
constexpr unsigned WAV_MAX_CHANNELS = 16;

// Walks the chunks of a RIFF WAVE file: checks the format, fills the
// options, and with load set reads the sample data into the container.
int wavfile_find_chunk(cassette_container &cassette, cassette_options &opts, bool load)
{
	std::uint8_t header[12];
	std::size_t actual = 0;
	if (cassette.read_bytes_at(header, 0, sizeof(header), actual) || (actual != sizeof(header)))
		return CASSETTE_ERROR_INVALID_IMAGE;
	if (std::memcmp(header, "RIFF", 4) || std::memcmp(header + 8, "WAVE", 4))
		return CASSETTE_ERROR_INVALID_IMAGE;

	std::uint64_t const stream_length = cassette.stream_length();
	std::uint64_t const end = std::min<std::uint64_t>(stream_length, std::uint64_t(util::get_u32le(header + 4)) + 8);

	bool got_format = false;
	int waveform_flags = 0;
	std::uint64_t offset = 12;
	while (offset < end)
	{
		std::uint8_t chunk[8];
		if (cassette.read_bytes_at(chunk, offset, sizeof(chunk), actual) || (actual != sizeof(chunk)))
			break;
		std::uint32_t const length = util::get_u32le(chunk + 4);

		if (!std::memcmp(chunk, "fmt ", 4))
		{
			if (got_format || (length < 16))
				return CASSETTE_ERROR_INVALID_IMAGE;
			std::uint8_t format[16];
			if (cassette.read_bytes_at(format, offset + 8, sizeof(format), actual) || (actual != sizeof(format)))
				return CASSETTE_ERROR_INVALID_IMAGE;
			std::uint16_t const format_tag = util::get_u16le(format);
			std::uint16_t const channels = util::get_u16le(format + 2);
			std::uint32_t const rate = util::get_u32le(format + 4);
			std::uint32_t const byte_rate = util::get_u32le(format + 8);
			std::uint16_t const bits = util::get_u16le(format + 14);

			if ((format_tag != WAV_FORMAT_PCM) || !channels || (channels > WAV_MAX_CHANNELS) || !rate || (rate > 0x7fffffff))
				return CASSETTE_ERROR_INVALID_IMAGE;
			if ((std::uint64_t(channels) * bits * rate / 8) != byte_rate)
				return CASSETTE_ERROR_INVALID_IMAGE;
			switch (bits)
			{
			case 8: waveform_flags = CASSETTE_WAVEFORM_8BIT | CASSETTE_WAVEFORM_UNSIGNED; break;
			case 16: waveform_flags = CASSETTE_WAVEFORM_16BIT; break;
			case 32: waveform_flags = CASSETTE_WAVEFORM_32BIT; break;
			default: return CASSETTE_ERROR_INVALID_IMAGE;
			}
			opts.channels = channels;
			opts.bits_per_sample = bits;
			opts.sample_frequency = int(rate);
			got_format = true;
		}
		else if (!std::memcmp(chunk, "data", 4))
		{
			if (!got_format)
				return CASSETTE_ERROR_INVALID_IMAGE;
			if (load)
			{
				// a chunk that claims more than the file holds is cut to what is there
				std::uint64_t const start = offset + 8;
				std::uint64_t const present = (start < stream_length) ? std::min<std::uint64_t>(length, stream_length - start) : 0;
				std::uint64_t const count = present / (opts.bits_per_sample / 8) / opts.channels;
				int const err = cassette.read_samples(opts.channels, 0.0, double(count) / opts.sample_frequency, std::size_t(count), start, waveform_flags);
				if (err)
					return err;
			}
		}
		offset += 8 + std::uint64_t(length);
	}

	// a tape needs its format; a file with no samples loads as empty
	return got_format ? CASSETTE_ERROR_SUCCESS : CASSETTE_ERROR_INVALID_IMAGE;
}

} // anonymous namespace


int wavfile_identify(cassette_container &cassette, cassette_options &opts)
{
	return wavfile_find_chunk(cassette, opts, false);
}

int wavfile_load(cassette_container &cassette)
{
	cassette_options opts{ 0, 0, 0 };
	return wavfile_find_chunk(cassette, opts, true);
}

int wavfile_save(cassette_container &cassette, cassette_info const &info)
{
	// the RIFF sizes are 32 bits wide
	std::uint64_t const data_bytes = std::uint64_t(info.channels) * info.sample_count * 2;
	if ((info.channels <= 0) || (info.sample_frequency <= 0) || (data_bytes + 36 > 0xffffffffU) || (info.channels > 0xffff))
		return CASSETTE_ERROR_UNSUPPORTED;

	std::uint8_t header[WAV_HEADER_BYTES];
	std::memcpy(header, "RIFF", 4);
	util::put_u32le(header + 4, std::uint32_t(data_bytes + 36));
	std::memcpy(header + 8, "WAVE", 4);
	std::memcpy(header + 12, "fmt ", 4);
	util::put_u32le(header + 16, 16);
	util::put_u16le(header + 20, WAV_FORMAT_PCM);
	util::put_u16le(header + 22, std::uint16_t(info.channels));
	util::put_u32le(header + 24, std::uint32_t(info.sample_frequency));
	util::put_u32le(header + 28, std::uint32_t(info.channels) * std::uint32_t(info.sample_frequency) * 2);
	util::put_u16le(header + 32, std::uint16_t(info.channels * 2));
	util::put_u16le(header + 34, 16);
	std::memcpy(header + 36, "data", 4);
	util::put_u32le(header + 40, std::uint32_t(data_bytes));
	if (cassette.write_bytes_at(header, 0, sizeof(header)))
		return CASSETTE_ERROR_IO;

	return cassette.write_samples(info.channels, 0.0, double(info.sample_count) / info.sample_frequency, std::size_t(info.sample_count), WAV_HEADER_BYTES, CASSETTE_WAVEFORM_16BIT);
}
