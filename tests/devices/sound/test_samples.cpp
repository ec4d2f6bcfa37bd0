// The sample player: reading WAV and FLAC files (and refusing broken ones
// with the right warning, never hanging), finding files on the search path,
// and playing channels once or looping.

#include "emu/audio/sound_test_fixture.h"

#include "sound/samples.h"

#include "runtime/save.h"

#include "corefile.h"

#include "osd/output_capture.h"

#include <FLAC/stream_encoder.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <fstream>

namespace {

using namespace sound_test;

// Low byte first, as RIFF stores its numbers, whatever the host's own byte order: 8000 (0x1f40)
// becomes 40 1f 00 00.
void put32(std::string &out, u32 v) { for (int i = 0; i < 4; i++) out += char(v >> (8 * i)); }
void put16(std::string &out, u16 v) { out += char(v); out += char(v >> 8); }

// a chunk with its pad byte
std::string chunk(char const *tag, std::string const &body, u32 length_field = 0xffffffff)
{
	std::string out(tag, 4);
	// 0xffffffff stands for "the real size of the body"; any other value is written as given, so a
	// test can declare a length that the body does not have.
	put32(out, (length_field == 0xffffffff) ? u32(body.size()) : length_field);
	out += body;
	// The pad byte is not counted in the length field: the body "odd" is written with length 3 but
	// takes up 4 bytes, so the next tag lands on an even offset.
	if (body.size() & 1)
		out += '\0';
	return out;
}

// The 16-byte PCM layout. The byte rate and the block size follow from the arguments: 8000 Hz,
// mono, 16 bits gives 16000 and 2.
std::string fmt_body(u16 format, u16 channels, u32 rate, u16 bits)
{
	std::string out;
	put16(out, format);
	put16(out, channels);
	put32(out, rate);
	put32(out, rate * channels * bits / 8);
	put16(out, u16(channels * bits / 8));
	put16(out, bits);
	return out;
}

std::string riff(std::string const &chunks, char const *form = "WAVE")
{
	std::string out("RIFF");
	// The RIFF length covers the four form bytes and the chunks, but not "RIFF" or the length
	// field itself.
	put32(out, u32(4 + chunks.size()));
	out += form;
	return out + chunks;
}

// The cast to u16 keeps the two's complement bits, so -2 is stored as fe ff.
std::string pcm16(std::vector<s16> const &values)
{
	std::string out;
	for (s16 v : values)
		put16(out, u16(v));
	return out;
}

struct read_result
{
	bool ok;
	samples_device::sample sample;
	std::string warning;
};

// The capture is set up before the read so that it collects whatever read_sample prints. "x.wav"
// is no file on disk, just the name the expected warnings repeat.
read_result read_bytes(std::string const &bytes)
{
	read_result result;
	vorn_test::output_capture output;
	util::core_file::ptr file;
	EXPECT_FALSE(util::core_file::open_memory(bytes.data(), bytes.size(), OPEN_FLAG_FOR_READ, file));
	result.ok = samples_device::read_sample(*file, result.sample, "x.wav");
	result.warning = output.warning();
	return result;
}

TEST(SampleReader, BrokenFilesGetTheirWarning)
{
	std::string const fmt = chunk("fmt ", fmt_body(1, 1, 8000, 16));
	struct broken { char const *what; std::string bytes; char const *warning; };
	// The inputs fail at successively later stages of the parse, each well formed up to the fault
	// it is named after. "no form" needs its explicit length of 11 because the string holds zero
	// bytes: 4 for the tag, 4 for the length and 3 of the 4 form letters. A fmt chunk of 8 bytes
	// gets the same warning as a missing one, and the length 0x7ffffff0 must end the search
	// instead of sending it beyond the file.
	broken const cases[] = {
		{ "empty", "", "Unable to read x.wav, 0-byte file?\n" },
		{ "unknown", "OggS....", "Unable to read x.wav, corrupt file?\n" },
		{ "no RIFF length", "RIFF", "Unexpected size offset 4 (x.wav)\n" },
		{ "no form", std::string("RIFF\x10\0\0\0WAV", 11), "Unexpected WAVE offset 8 (x.wav)\n" },
		{ "other form", riff(fmt, "AVI "), "Could not find WAVE header (x.wav)\n" },
		{ "no fmt", riff(chunk("LIST", "abc")), "Could not find fmt tag (x.wav)\n" },
		{ "short fmt", riff(chunk("fmt ", "12345678") + chunk("data", "ab")), "Could not find fmt tag (x.wav)\n" },
		{ "chunk past the end", riff(chunk("LIST", "", 0x7ffffff0)), "Could not find fmt tag (x.wav)\n" },
		{ "float", riff(chunk("fmt ", fmt_body(3, 1, 8000, 32))), "unsupported format 3 - only PCM is supported (x.wav)\n" },
		{ "stereo", riff(chunk("fmt ", fmt_body(1, 2, 8000, 16))), "unsupported number of channels 2 - only mono is supported (x.wav)\n" },
		{ "24 bits", riff(chunk("fmt ", fmt_body(1, 1, 8000, 24))), "unsupported bits/sample 24 - only 8 and 16 are supported (x.wav)\n" },
		{ "no data", riff(fmt + chunk("LIST", "a")), "Could not find data tag (x.wav)\n" },
		{ "empty data", riff(fmt + chunk("data", "")), "empty data block (x.wav)\n" },
	};
	for (broken const &c : cases)
	{
		SCOPED_TRACE(c.what);
		read_result const r = read_bytes(c.bytes);
		EXPECT_FALSE(r.ok);
		EXPECT_EQ(c.warning, r.warning);
		// A refused file must leave no partial data behind, even when its fmt chunk was good.
		EXPECT_TRUE(r.sample.data.empty());
	}
}

TEST(SampleReader, WavSamplesAcrossOddChunksAndShortData)
{
	// 8-bit: unsigned bytes around 0x80
	read_result const eight = read_bytes(riff(chunk("LIST", "odd") + chunk("fmt ", fmt_body(1, 1, 11025, 8)) + chunk("data", std::string("\x80\xff\x00", 3))));
	// The three-byte LIST body puts a pad byte before "fmt ", which is found only if the reader
	// skips that byte.
	ASSERT_TRUE(eight.ok) << eight.warning;
	EXPECT_EQ(11025u, eight.sample.frequency);
	// Each byte becomes (byte - 0x80) * 256: 0xff gives 127 * 256 = 32512 and 0x00 gives -32768.
	EXPECT_EQ((std::vector<s16>{ 0, 32512, -32768 }), eight.sample.data);

	// 16-bit, with a fmt chunk longer than 16 bytes and a data length past
	// the end of the file: what the file holds is taken
	std::string fmt18 = fmt_body(1, 1, 22050, 16) + std::string("\0\0", 2);
	std::string const data = pcm16({ 1, -2, 32767 });
	// The data chunk declares 1000 bytes but holds 6, which makes three samples. The two extra fmt
	// bytes must be skipped by the chunk's length, or "data" is not found.
	read_result const sixteen = read_bytes(riff(chunk("fmt ", fmt18) + chunk("data", data, 1000).substr(0, 8 + data.size())));
	ASSERT_TRUE(sixteen.ok) << sixteen.warning;
	EXPECT_EQ((std::vector<s16>{ 1, -2, 32767 }), sixteen.sample.data);
}

// writes a 16-bit mono FLAC file with libFLAC's encoder
bool write_flac(std::string const &path, u32 rate, std::vector<s16> const &values)
{
	FLAC__StreamEncoder *const encoder = FLAC__stream_encoder_new();
	if (!encoder)
		return false;
	// The settings have to come before the init call, as libFLAC refuses to change them on a
	// running encoder.
	FLAC__stream_encoder_set_channels(encoder, 1);
	FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
	FLAC__stream_encoder_set_sample_rate(encoder, rate);
	FLAC__stream_encoder_set_total_samples_estimate(encoder, values.size());
	bool ok = FLAC__stream_encoder_init_file(encoder, path.c_str(), nullptr, nullptr) == FLAC__STREAM_ENCODER_INIT_STATUS_OK;
	// libFLAC takes samples as 32-bit integers whatever their width, with one pointer for each
	// channel.
	std::vector<FLAC__int32> wide(values.begin(), values.end());
	FLAC__int32 const *channels[1] = { wide.data() };
	ok = ok && FLAC__stream_encoder_process(encoder, channels, unsigned(wide.size()));
	// finish stands on the left of && so that it runs even after an earlier failure. It writes out
	// the last block and closes the file, so its own failure counts too.
	ok = FLAC__stream_encoder_finish(encoder) && ok;
	FLAC__stream_encoder_delete(encoder);
	return ok;
}

// A repeatable, jumpy signal over the full 16-bit range: it starts -32768, -24849. 7919 is odd, so
// no value recurs within 65536 entries; the product would overflow an int from a count of about
// 271,000.
std::vector<s16> test_wave(int count)
{
	std::vector<s16> values;
	for (int i = 0; i < count; i++)
		values.push_back(s16((i * 7919) % 65536 - 32768));
	return values;
}

TEST(SampleReader, FlacAndWavOfTheSameSoundMatch)
{
	vorn_test::scratch_folder folder;
	std::vector<s16> const values = test_wave(10000);
	ASSERT_TRUE(write_flac(folder.file("a.flac"), 44100, values));
	folder.write("a.wav", riff(chunk("fmt ", fmt_body(1, 1, 44100, 16)) + chunk("data", pcm16(values))));

	samples_device::sample flac, wav;
	for (auto [name, target] : { std::pair{ "a.flac", &flac }, std::pair{ "a.wav", &wav } })
	{
		util::core_file::ptr file;
		ASSERT_FALSE(util::core_file::open_file(folder.file(name), OPEN_FLAG_FOR_READ, file));
		EXPECT_TRUE(samples_device::read_sample(*file, *target, name)) << name;
	}
	EXPECT_EQ(44100u, flac.frequency);
	// FLAC is lossless, so the values must match exactly, without a tolerance.
	EXPECT_EQ(values, flac.data);
	EXPECT_EQ(values, wav.data);
}

// The entry with the star names the set's folder and takes no sample number, so "hit" is sample 0
// and "quiet" is sample 1. The null pointer ends the list.
char const *const s_names[] = { "*base", "hit", "quiet", nullptr };

class Samples : public fixture
{
protected:
	Samples()
	{
		m_options.assign_value("samplepath", m_folder.path(), OPTION_PRIORITY_CMDLINE);
	}

	static std::function<void (machine_config &, device_t &)> player(u8 channels = 2)
	{
		// The channel count is captured by value because the lambda runs after this function has
		// returned.
		return [channels] (machine_config &config, device_t &owner)
		{
			add<speaker_device>(config, owner, "speaker", SPEAKER);
			auto &s = add<samples_device>(config, owner, "samples", SAMPLES);
			s.set_channels(channels).set_samples_names(s_names);
			route(config, owner, s, device_sound_interface::ROUTE_ALL_OUTPUTS, "speaker", 1.0);
		};
	}
	// For the timed actions, which are handed the running machine and look the device up in it.
	static samples_device &player(running_machine &machine) { return dynamic_cast<samples_device &>(*machine.root_device().subdevice("samples")); }
};

TEST_F(Samples, FilesComeFromTheSystemFolderThenTheSetFolder)
{
	std::vector<s16> const values = test_wave(100);
	m_folder.write("base/hit.wav", riff(chunk("fmt ", fmt_body(1, 1, 8000, 16)) + chunk("data", pcm16(values))));
	// libFLAC opens the path as it is given and creates no folders.
	std::filesystem::create_directories(m_folder.file("soundtest"));
	ASSERT_TRUE(write_flac(m_folder.file("soundtest/hit.flac"), 22050, values));
	ASSERT_EQ(0, run(player(), { { attotime::from_msec(1), nullptr } }));
	auto &s = device<samples_device>("samples");
	ASSERT_EQ(2u, s.samples().size());
	// Both files hold the same values, so the rate alone tells which was loaded: 22050 from the
	// FLAC, 8000 from the WAV.
	EXPECT_EQ(22050u, s.samples()[0].frequency);        // the system's FLAC before the set's WAV
	EXPECT_EQ(values, s.samples()[0].data);
	// A sample that was not found keeps its place in the list, so the numbers of the others do not
	// shift.
	EXPECT_TRUE(s.samples()[1].data.empty());
	EXPECT_NE(std::string::npos, m_log.find("Error opening sample 'quiet' (")) << m_log;

	// without samples nothing is loaded
	m_options.assign_value_int("samples", 0, OPTION_PRIORITY_CMDLINE);
	// The files are still in place, so the empty list comes from the option alone.
	ASSERT_EQ(0, run(player(), { { attotime::from_msec(1), nullptr } }));
	EXPECT_TRUE(device<samples_device>("samples").samples().empty());
}

TEST_F(Samples, PlaysOnceThenSilenceAndStepsByFrequency)
{
	std::vector<s16> values;
	for (int i = 0; i < 100; i++)
		values.push_back(s16(i * 300));
	m_folder.write("base/hit.wav", riff(chunk("fmt ", fmt_body(1, 1, 48000, 16)) + chunk("data", pcm16(values))));
	m_folder.write("base/quiet.wav", riff(chunk("fmt ", fmt_body(1, 1, 22050, 16)) + chunk("data", pcm16(values))));

	// 48 kHz: a period of 20,833,333,333,334 attoseconds; start exactly on sample 960
	attotime const at(0, 960 * 20'833'333'333'334LL);
	// The period is rounded up, so 960 of them end 640 attoseconds after 20 ms. The check runs at
	// 25 ms, when the 3 ms it looks at have passed.
	ASSERT_EQ(0, run(player(), {
		{ at, [] (running_machine &machine) { player(machine).start(0, 0); player(machine).start(1, 1, true); } },
		{ attotime::from_msec(25), [&values, at] (running_machine &machine)
		{
			samples_device &s = player(machine);
			stream_read_view const view = s.stream(0)->generate_until(at, at + attotime::from_usec(3000), 0);
			// 3 ms at 48 kHz is 144 output samples: the 100 of the file, then 44 of silence.
			ASSERT_EQ(144, view.samples());
			for (int i = 0; i < 100; i++)
				ASSERT_FLOAT_EQ(values[i] / 32768.0f, view.get(i)) << i;
			for (int i = 100; i < 144; i++)
				ASSERT_EQ(0.0f, view.get(i)) << i;
			EXPECT_FALSE(s.playing(0));

			// 22,050 Hz into 48,000 Hz: 0.459375 samples per output sample
			s.stream(1)->generate_until(at, at + attotime(0, 100 * 20'833'333'333'334LL), 0);
			// 100 steps of 22050 / 48000 come to 45.9375, short of the 100 samples in the file, so
			// the loop has not wrapped yet.
			EXPECT_NEAR(100 * 0.459375, s.position(1), 1e-9);
		} } })) << m_log;
}

TEST_F(Samples, LoadedPositionsWrapOrStopAndBadOnesAreRefused)
{
	std::vector<s16> const values = test_wave(100);
	m_folder.write("base/hit.wav", riff(chunk("fmt ", fmt_body(1, 1, 48000, 16)) + chunk("data", pcm16(values))));
	// the state is saved, changed and loaded while the machine runs
	ASSERT_EQ(0, run(player(), { { attotime::from_msec(1), [] (running_machine &machine)
	{
		samples_device &s = player(machine);
		s.start(0, 0, true);
		s.start(1, 0, false);

		save_state_registry &save = machine.save();
		// Matches the bare name or the end of a longer one after a slash; the index selects the
		// channel.
		auto item = [&save] (char const *name, u32 index) -> save_state_item const *
		{
			for (auto const &i : save.items())
				if ((i->name == name || i->name.ends_with(std::string("/") + name)) && i->index == index)
					return i.get();
			return nullptr;
		};
		ASSERT_NE(nullptr, item("chan.pos", 0));
		double const far = 250.5;
		// base points at the device's live variable, so this moves the channel directly, past the
		// end of its 100 samples. The save below then carries that position into the buffer.
		std::memcpy(item("chan.pos", 0)->base, &far, 8);
		std::memcpy(item("chan.pos", 1)->base, &far, 8);
		std::vector<u8> state(save.total_state_size());
		ASSERT_EQ(state_result::ok, save.write_to_buffer(state.data(), state.size()));
		ASSERT_EQ(state_result::ok, save.read_from_buffer(state.size(), state.data(), state.data() + state.size())) << save.last_load_error();
		// The looping channel drops two whole lengths, 250.5 - 200 = 50.5, while the one that
		// plays once stops.
		EXPECT_DOUBLE_EQ(50.5, s.position(0));
		EXPECT_TRUE(s.playing(0));
		EXPECT_FALSE(s.playing(1));

		// a sample number the machine does not have, a position that is no number
		for (auto const &[name, bytes] : { std::pair{ "chan.source_num", 7.0 }, std::pair{ "chan.pos", -1.0 } })
		{
			SCOPED_TRACE(name);
			// A snapshot from before the damage, loaded at the end of the pass so that the next
			// one starts from a valid state.
			std::vector<u8> good(save.total_state_size());
			ASSERT_EQ(state_result::ok, save.write_to_buffer(good.data(), good.size()));
			void *const base = item(name, 0)->base;
			u8 old[8];
			std::memcpy(old, base, 8);
			if (std::string_view(name) == "chan.source_num")
			{
				// The list has two samples, so 7 is out of range.
				s32 const wrong = 7;
				std::memcpy(base, &wrong, 4);
			}
			else
			{
				// Every ordered comparison with NaN is false, so a check that merely asks whether
				// the position is too low or too high would let it through.
				double const wrong = std::numeric_limits<double>::quiet_NaN();
				std::memcpy(base, &wrong, 8);
			}
			ASSERT_EQ(state_result::ok, save.write_to_buffer(state.data(), state.size()));
			// With the live value put back, the bad one exists only in the buffer, and the refusal
			// must come from loading it.
			std::memcpy(base, old, 8);
			EXPECT_NE(state_result::ok, save.read_from_buffer(state.size(), state.data(), state.data() + state.size()));
			EXPECT_NE(std::string::npos, save.last_load_error().find(":samples")) << save.last_load_error();
			// A refused load must not keep a good state from loading afterwards.
			EXPECT_EQ(state_result::ok, save.read_from_buffer(good.size(), good.data(), good.data() + good.size()));
		}
	} } })) << m_log;
}

} // anonymous namespace
