// The sample player.

#include "sound/samples.h"

#include "audio/sound.h"
#include "emucore.h"
#include "media/fileio.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/save.h"

#include "byteorder.h"
#include "corefile.h"
#include "flac.h"
#include "osdprint.h"
#include "osdfile.h"
#include "strformat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

DEFINE_DEVICE_TYPE(SAMPLES, samples_device, "samples", "Samples")

namespace {

// a FLAC stream longer than this many samples is taken for a corrupt one
constexpr u64 MAX_FLAC_SAMPLES = u64(1) << 28;

// reads exactly length bytes
bool read_exact(util::core_file &file, void *buffer, std::size_t length)
{
	std::size_t actual = 0;
	// A read that ends early need not report an error, so the count is checked too: 3 bytes out of
	// 4 must fail.
	return !file.read(buffer, length, actual) && actual == length;
}

// Builds the number byte by byte, so the result doesn't depend on the host's byte order: 10 27 00
// 00 gives 10000. On failure value keeps what it held.
bool read_le32(util::core_file &file, u32 &value)
{
	u8 bytes[4];
	if (!read_exact(file, bytes, 4))
		return false;
	// Each byte is widened first, because a u8 promotes to int and 0x80 or more shifted by 24
	// would not fit one.
	value = u32(bytes[0]) | (u32(bytes[1]) << 8) | (u32(bytes[2]) << 16) | (u32(bytes[3]) << 24);
	return true;
}

bool read_le16(util::core_file &file, u16 &value)
{
	u8 bytes[2];
	if (!read_exact(file, bytes, 2))
		return false;
	value = util::get_u16le(bytes);
	return true;
}

// skips a chunk body with its pad byte; false when the file ends first
bool skip_chunk(util::core_file &file, u32 length)
{
	// Chunk bodies are padded to an even size, so 5 bytes take up 6. The sum needs 64 bits:
	// 0xffffffff plus its pad byte would wrap to 0 in 32.
	u64 const padded = u64(length) + (length & 1);
	return !file.seek(s64(padded), SEEK_CUR);
}

// walks the chunks until one with the tag; false at the end of the
// chunks, of the file, or of the RIFF length
bool find_chunk(util::core_file &file, char const *tag, u32 riff_length, u64 &offset, u32 &length)
{
	// On a match the file stands at the chunk's body, and offset counts the header but not the
	// body. The caller must pass the body and add its size before it searches again.
	for (;;)
	{
		char name[4];
		if (!read_exact(file, name, 4) || !read_le32(file, length))
			return false;
		offset += 8;
		if (std::memcmp(name, tag, 4) == 0)
			return true;
		if (!skip_chunk(file, length))
			return false;
		offset += u64(length) + (length & 1);
		if (offset >= riff_length)
			return false;
		// A seek may succeed beyond the end of the file, so the position is compared with the real
		// length. This stops the walk after a corrupt chunk length.
		std::uint64_t position = 0, total = 0;
		if (file.tell(position) || file.length(total) || position >= total)
			return false;
	}
}

} // anonymous namespace


//**************************************************************************
//  CONSTRUCTION AND LOADING
//**************************************************************************

samples_device::samples_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: samples_device(mconfig, SAMPLES, tag, owner, clock)
{
}

samples_device::samples_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, type, tag, owner, clock)
	, device_sound_interface(mconfig, *this)
{
}

// Fills m_sample so that a sample's number is its place in m_names, not counting a set name. For
// "*shared", "boom", "zap" and the closing null, boom is 0 and zap is 1.
bool samples_device::load_sample_files()
{
	if (machine().options().value_integer("samples") == 0)
		return false;

	// a first entry "*name" names the shared set
	char const *set_name = nullptr;
	char const *const *names = m_names;
	if (names && names[0] && names[0][0] == '*')
	{
		set_name = names[0] + 1;
		names++;
	}
	std::size_t count = 0;
	while (names && names[count])
		count++;
	// Channels hold raw pointers into these samples, so this must not run while one is playing.
	m_sample.clear();
	m_sample.resize(count);

	bool ok = true;
	char const *const system = machine().system().name;
	for (std::size_t index = 0; index < count; index++)
	{
		emu_file file(machine().options().value_text("samplepath") ? machine().options().value_text("samplepath") : "", OPEN_FLAG_FOR_READ);
		std::error_condition err = file.open(util::string_format("%s/%s.flac", system, names[index]));
		// FLAC is tried in both sets before WAV in either, so a shared FLAC file wins over the
		// system's own WAV file.
		if (err && set_name)
			err = file.open(util::string_format("%s/%s.flac", set_name, names[index]));
		if (err)
			err = file.open(util::string_format("%s/%s.wav", system, names[index]));
		if (err && set_name)
			err = file.open(util::string_format("%s/%s.wav", set_name, names[index]));
		if (err)
		{
			logerror("Error opening sample '%s' (%s:%d %s)\n", names[index], err.category().name(), err.value(), err.message());
			ok = false;
			// The slot stays in place, empty, so the numbers of the later samples don't shift.
			continue;
		}
		read_sample(file, m_sample[index], file.filename());
	}
	return ok;
}

// Picks the format from the first four bytes, not from the file name's extension.
bool samples_device::read_sample(util::core_file &file, sample &result, std::string_view filename)
{
	// Clears the old contents first, so the early returns leave no sample data behind.
	result = sample();
	char tag[4];
	if (!read_exact(file, tag, 4))
	{
		osd_print_warning("Unable to read %s, 0-byte file?\n", filename);
		return false;
	}

	if (std::memcmp(tag, "RIFF", 4) == 0)
		return read_wav_sample(file, result, filename);

	if (std::memcmp(tag, "fLaC", 4) == 0)
	{
		// The tag is part of the stream the decoder parses, so it has to start again from the
		// first byte.
		if (file.seek(0, SEEK_SET))
			return false;
		flac_decoder decoder(file);
		if (!decoder.ok())
			return false;
		result.frequency = decoder.sample_rate();
		if (decoder.channels() != 1 || decoder.bits_per_sample() != 16)
			return false;
		u64 const total = decoder.total_samples();
		// Checked before the buffer is sized, because the count comes from the file. The limit
		// also keeps the cast to u32 below from cutting it.
		if (total > MAX_FLAC_SAMPLES)
		{
			osd_print_warning("Unable to read %s, corrupt file?\n", filename);
			return false;
		}
		result.data.resize(std::size_t(total));
		bool const decoded = decoder.decode_samples(result.data.data(), u32(total));
		decoder.finish();
		// A failed decode may have filled part of the buffer; it is dropped rather than played.
		if (!decoded)
			result.data.clear();
		return decoded;
	}

	osd_print_warning("Unable to read %s, corrupt file?\n", filename);
	return false;
}

// Expects the file just after the "RIFF" tag, where read_sample() leaves it. The fmt chunk must
// come before the data chunk, as the search only goes forward.
bool samples_device::read_wav_sample(util::core_file &file, sample &result, std::string_view filename)
{
	// The four bytes of the tag are already read. Each later step adds to offset only if it
	// succeeds, so a value below 8 or 12 shows which read failed.
	u64 offset = 4;

	u32 riff_length = 0;
	if (read_le32(file, riff_length))
		offset += 4;
	if (offset < 8)
	{
		osd_print_warning("Unexpected size offset %u (%s)\n", unsigned(offset), filename);
		return false;
	}

	char wave[4];
	if (read_exact(file, wave, 4))
		offset += 4;
	if (offset < 12)
	{
		osd_print_warning("Unexpected WAVE offset %u (%s)\n", unsigned(offset), filename);
		return false;
	}
	if (std::memcmp(wave, "WAVE", 4) != 0)
	{
		osd_print_warning("Could not find WAVE header (%s)\n", filename);
		return false;
	}

	u32 length = 0;
	if (!find_chunk(file, "fmt ", riff_length, offset, length))
	{
		osd_print_warning("Could not find fmt tag (%s)\n", filename);
		return false;
	}
	if (length < 16)
	{
		// too short to hold the format fields
		osd_print_warning("Could not find fmt tag (%s)\n", filename);
		return false;
	}

	u16 format = 0, channels = 0, bits = 0;
	u32 rate = 0;
	// Byte rate and block alignment, which follow from the other fields and aren't needed.
	u8 skipped[6];
	if (!read_le16(file, format) || !read_le16(file, channels) || !read_le32(file, rate) || !read_exact(file, skipped, 6) || !read_le16(file, bits))
	{
		osd_print_warning("Could not find fmt tag (%s)\n", filename);
		return false;
	}
	if (format != 1)
	{
		osd_print_warning("unsupported format %u - only PCM is supported (%s)\n", format, filename);
		return false;
	}
	if (channels != 1)
	{
		osd_print_warning("unsupported number of channels %u - only mono is supported (%s)\n", channels, filename);
		return false;
	}
	if (bits != 8 && bits != 16)
	{
		osd_print_warning("unsupported bits/sample %u - only 8 and 16 are supported (%s)\n", bits, filename);
		return false;
	}
	// Sixteen bytes of the chunk are read by now; a longer one, say 18, has 2 left. Taking off an
	// even number keeps the pad byte right.
	if (!skip_chunk(file, length - 16))
	{
		osd_print_warning("Could not find data tag (%s)\n", filename);
		return false;
	}
	offset += length + (length & 1);

	if (!find_chunk(file, "data", riff_length, offset, length))
	{
		osd_print_warning("Could not find data tag (%s)\n", filename);
		return false;
	}
	if (length == 0)
	{
		osd_print_warning("empty data block (%s)\n", filename);
		return false;
	}

	// a data length past the end of the file takes what the file holds
	std::uint64_t position = 0, total = 0;
	// Done before the buffers are allocated, so a corrupt length can't ask for gigabytes. With 100
	// bytes left, a claimed 5000 becomes 100.
	if (!file.tell(position) && !file.length(total))
		length = u32(std::min<u64>(length, (total > position) ? (total - position) : 0));

	result.frequency = rate;
	if (bits == 8)
	{
		std::vector<u8> bytes(length);
		std::size_t actual = 0;
		file.read(bytes.data(), length, actual);
		// Sized by what was really read. The 8-bit samples are unsigned with silence at 128, so 0
		// becomes -32768, 128 becomes 0 and 255 becomes 32512.
		result.data.resize(actual);
		for (std::size_t i = 0; i < actual; i++)
			result.data[i] = s16(bytes[i] * 256 - 32768);
	}
	else
	{
		// An odd last byte is half a sample and is dropped: 7 bytes give 3 samples.
		std::vector<u8> bytes(length & ~1U);
		std::size_t actual = 0;
		file.read(bytes.data(), bytes.size(), actual);
		result.data.resize(actual / 2);
		for (std::size_t i = 0; i < actual / 2; i++)
			result.data[i] = s16(bytes[i * 2] | (bytes[i * 2 + 1] << 8));
	}
	return true;
}


//**************************************************************************
//  LIFE CYCLE
//**************************************************************************

void samples_device::on_start()
{
	load_sample_files();

	// Sized once, before the fields are registered for saving; a later resize could move them.
	m_channel.resize(m_channels);
	save_state_registry &save = machine().save();
	for (u32 i = 0; i < m_channel.size(); i++)
	{
		channel &chan = m_channel[i];
		chan.stream = allocate_stream(0, 1, STREAM_RATE_OUTPUT_ADAPTIVE);
		chan.source = nullptr;
		chan.source_num = -1;
		chan.pos = 0.0;
		chan.loop = false;
		chan.paused = false;
		// The number is saved because the source pointer means nothing in another run;
		// on_after_load() finds the pointer again from it.
		save.save_item(this, name(), tag(), i, chan.source_num, "chan.source_num");
		save.save_item(this, name(), tag(), i, chan.source_len, "chan.source_len");
		save.save_item(this, name(), tag(), i, chan.pos, "chan.pos");
		save.save_item(this, name(), tag(), i, chan.loop, "chan.loop");
		save.save_item(this, name(), tag(), i, chan.paused, "chan.paused");
	}
	save.add_load_check_callback(save_check_delegate(VORN_FUNC(samples_device::check_loaded_state), this));

	// Comes last, so the callback finds the samples loaded and the channels ready to start.
	if (m_start_callback)
	{
		m_start_callback.set_tag_reference(*this);
		m_start_callback.bind_by_tag();
		m_start_callback();
	}
}

// Rejects a state whose numbers playback could not use; an empty string means it is accepted. A
// sample number of -1 is valid and stands for an idle channel.
std::string samples_device::check_loaded_state()
{
	for (channel const &chan : m_channel)
	{
		if (chan.source_num < -1 || chan.source_num >= s32(m_sample.size()))
			return util::string_format("%s: sample number %d out of range", tag(), chan.source_num);
		// NaN passes an ordinary range comparison as false, hence the separate test.
		if (!std::isfinite(chan.pos) || chan.pos < 0.0)
			return util::string_format("%s: sample position out of range", tag());
	}
	return std::string();
}

void samples_device::on_reset()
{
	for (channel &chan : m_channel)
	{
		chan.source = nullptr;
		chan.source_num = -1;
	}
}

// Rebuilds pointer and length from the sample number. The files may differ from those present at
// the save, so the length is taken afresh and the position fitted to it.
void samples_device::on_after_load()
{
	for (channel &chan : m_channel)
	{
		if (chan.source_num >= 0 && chan.source_num < s32(m_sample.size()))
		{
			sample &s = m_sample[chan.source_num];
			chan.source = s.data.data();
			chan.source_len = u32(s.data.size());
			if (s.data.empty())
			{
				chan.source = nullptr;
				chan.source_num = -1;
			}
		}
		else
		{
			chan.source = nullptr;
			chan.source_num = -1;
		}

		// sound_stream_update() reads at pos before it checks the end, so pos must lie below the
		// length here.
		if (chan.source && chan.pos >= double(chan.source_len))
		{
			if (chan.loop)
			{
				// Wraps in one step and keeps the fraction: 12.25 in a sample of 5 becomes 2.25.
				// Repeated subtraction could take very long for a huge loaded position.
				double const whole = std::floor(chan.pos);
				chan.pos = std::fmod(whole, double(chan.source_len)) + (chan.pos - whole);
			}
			else
			{
				chan.source = nullptr;
				chan.source_num = -1;
			}
		}
	}
}


//**************************************************************************
//  PLAYBACK
//**************************************************************************

void samples_device::start(u8 index, u32 samplenum, bool loop)
{
	// An unknown channel or sample is ignored, and whatever the channel is playing goes on.
	if (index >= m_channel.size() || samplenum >= m_sample.size())
		return;
	channel &chan = m_channel[index];
	// Output up to this moment must be made from the old state; otherwise the change would reach
	// back to the last update. The other controls do the same.
	chan.stream->bring_up_to_date();
	sample &s = m_sample[samplenum];
	chan.source = s.data.data();
	chan.source_num = s32(samplenum);
	chan.source_len = u32(s.data.size());
	chan.pos = 0.0;
	chan.basefreq = s.frequency;
	chan.curfreq = s.frequency;
	chan.loop = loop;
	chan.paused = false;
}

void samples_device::stop(u8 index)
{
	if (index >= m_channel.size())
		return;
	channel &chan = m_channel[index];
	chan.stream->bring_up_to_date();
	chan.source = nullptr;
	chan.source_num = -1;
}

void samples_device::pause(u8 index, bool pause)
{
	if (index >= m_channel.size())
		return;
	m_channel[index].stream->bring_up_to_date();
	// Position and source are kept, so playback resumes where it stopped.
	m_channel[index].paused = pause;
}

void samples_device::set_frequency(u8 index, u32 frequency)
{
	if (index >= m_channel.size())
		return;
	m_channel[index].stream->bring_up_to_date();
	// Lasts until the next start(), which goes back to the sample's own rate. A frequency of 0
	// holds the current position.
	m_channel[index].curfreq = frequency;
}

void samples_device::sound_stream_update(sound_stream &stream, std::vector<stream_read_view> const &inputs, std::vector<stream_write_view> &outputs)
{
	// hot path: one interpolation per sample of a playing channel
	for (channel &chan : m_channel)
	{
		// Each channel has its own stream, so one call serves just the channel that owns it.
		if (chan.stream != &stream)
			continue;
		stream_write_view &out = outputs[0];
		s32 const samples = out.samples();

		// an empty sample plays silence
		if (!chan.source || chan.paused || chan.source_len == 0)
		{
			out.fill(0.0f);
			return;
		}

		// Source samples per output sample: 11025 Hz played at 44100 Hz gives 0.25, so each source
		// sample spans four outputs.
		double const step = double(chan.curfreq) / double(out.sample_rate());
		s16 const *const source = chan.source;
		u32 const length = chan.source_len;
		for (s32 i = 0; i < samples; i++)
		{
			u32 const p = u32(chan.pos);
			double const f = chan.pos - double(p);
			// After the last sample comes the first, which keeps the read in bounds and joins the
			// ends of a loop. The division is done only there.
			u32 const next = (p + 1 < length) ? (p + 1) : ((p + 1) % length);
			out.put(i, float(((1.0 - f) * source[p] + f * source[next]) / 32768.0));
			chan.pos += step;
			if (chan.pos >= double(length))
			{
				if (chan.loop)
				{
					// A loop, since one step can be longer than a short sample: with length 2, a
					// position of 5.5 takes two passes to reach 1.5.
					while (chan.pos >= double(length))
						chan.pos -= double(length);
				}
				else
				{
					chan.source = nullptr;
					chan.source_num = -1;
					// Sample i is already written, so silence begins at i + 1: ending at i = 9 of
					// 100 leaves 90 to fill.
					out.fill(0.0f, i + 1, samples - i - 1);
					break;
				}
			}
		}
		return;
	}
}
