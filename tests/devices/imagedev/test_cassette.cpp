// Cassette deck: identity and extensions, playing a WAV tape through the
// signal input, recording and reading the recording back, the position,
// tape end and start, seeking, motor and speaker, the status text, mount
// errors, the read-only fallback of formats that cannot save, and the
// speaker sound of the stream.

#include "imagedev/cassette.h"

#include "wavfile.h"

#include "emu/allocation_counter.h"
#include "emu/bare_root_device.h"
#include "emu/device_test_support.h"
#include "emu/runtime/state_patch.h"
#include "osd/scratch_folder.h"

#include "audio/sound.h"
#include "runtime/driver.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

DEFINE_DEVICE_TYPE(CASSTEST_ROOT, vorn_test::bare_root_device, "casstest_root", "Cassette Test System")

namespace {

game_driver const s_driver{
	CASSTEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "casstest" };

void put16(std::string &out, u16 v) { out += char(v); out += char(v >> 8); }
void put32(std::string &out, u32 v) { put16(out, u16(v)); put16(out, u16(v >> 16)); }
u16 get16(std::string const &in, std::size_t at) { return u16(u8(in[at]) | (u8(in[at + 1]) << 8)); }
u32 get32(std::string const &in, std::size_t at) { return u32(get16(in, at)) | (u32(get16(in, at + 2)) << 16); }

// a PCM WAV file of 16-bit samples, channels interleaved
std::string wav16(u32 rate, u16 channels, std::vector<s16> const &samples)
{
	std::string data;
	for (s16 s : samples)
		put16(data, u16(s));
	std::string out("RIFF");
	put32(out, u32(36 + data.size()));
	out += "WAVEfmt ";
	put32(out, 16);
	put16(out, 1);
	put16(out, channels);
	put32(out, rate);
	put32(out, rate * channels * 2);
	put16(out, u16(channels * 2));
	put16(out, 16);
	out += "data";
	put32(out, u32(data.size()));
	return out + data;
}

// a silent mono tape of the given length
std::string silent_tape(u32 rate, double seconds)
{
	return wav16(rate, 1, std::vector<s16>(std::size_t(rate * seconds + 0.5), 0));
}


// A tape format that cannot save: "TAPE" then one unsigned 8-bit sample per
// tenth of a second.
int ro_identify(cassette_container &cassette, cassette_options &opts)
{
	char magic[4];
	std::size_t actual = 0;
	if (cassette.read_bytes_at(magic, 0, 4, actual) || (actual != 4) || std::memcmp(magic, "TAPE", 4))
		return CASSETTE_ERROR_INVALID_IMAGE;
	opts.channels = 1;
	opts.bits_per_sample = 8;
	opts.sample_frequency = 10;
	return CASSETTE_ERROR_SUCCESS;
}

int ro_load(cassette_container &cassette)
{
	std::uint64_t const count = cassette.stream_length() - 4;
	return cassette.read_samples(1, 0.0, double(count) / 10.0, std::size_t(count), 4, CASSETTE_WAVEFORM_8BIT | CASSETTE_WAVEFORM_UNSIGNED);
}

cassette_format const s_ro_format = { "tap,wav", ro_identify, ro_load, nullptr };
cassette_format const *const s_ro_formats[] = { &s_ro_format, &wavfile_format, nullptr };

// A format whose identification answers what the case sets; with success
// it gives a tape of no sample frequency.
int g_identify_result = 0;
int err_identify(cassette_container &, cassette_options &opts)
{
	opts.channels = 1;
	opts.bits_per_sample = 16;
	opts.sample_frequency = 0;
	return g_identify_result;
}
int err_load(cassette_container &) { return CASSETTE_ERROR_SUCCESS; }
int err_save(cassette_container &, cassette_info const &) { return CASSETTE_ERROR_SUCCESS; }

cassette_format const s_err_format = { "err", err_identify, err_load, err_save };
cassette_format const *const s_err_formats[] = { &s_err_format, nullptr };


class CassetteTest : public devtest::machine_test
{
protected:
	CassetteTest() { m_options.assign_value("throttle", "0", OPTION_PRIORITY_CMDLINE); }

	// "cass" plain, "ro" with the read-only format first, "err" with the
	// answering format, "stereo" with two outputs
	void build()
	{
		build_machine([] (machine_config &config, device_t &owner)
		{
			devtest::add_device(config, owner, "cass", CASSETTE);
			devtest::add_device<cassette_image_device>(config, owner, "ro", CASSETTE).set_formats(s_ro_formats);
			devtest::add_device<cassette_image_device>(config, owner, "err", CASSETTE).set_formats(s_err_formats);
			devtest::add_device<cassette_image_device>(config, owner, "stereo", CASSETTE).set_stereo();
		}, s_driver);
		start_running();
	}

	// the whole start-up, with the sound and image managers, then running
	void start_running()
	{
		m_machine->start_machine();
		m_machine->soft_reset(0);
	}

	cassette_image_device &deck(char const *tag = "cass") { return dynamic_cast<cassette_image_device &>(*m_machine->root_device().subdevice(tag)); }

	void run_until(attotime const &when)
	{
		bool reached = false;
		attotime const now = sched().current_time();
		if (when > now)
		{
			sched().schedule_after(when - now, timer_expired_delegate([&reached] (s32) { reached = true; }));
			while (!reached)
				sched().run_timeslice();
		}
	}
	void run_for(double seconds) { run_until(sched().current_time() + attotime::from_double(seconds)); }

	std::string put(char const *name, std::string const &contents)
	{
		m_folder.write(name, contents);
		return m_folder.file(name);
	}

	vorn_test::scratch_folder m_folder;
};


TEST_F(CassetteTest, IdentityNamesAndExtensions)
{
	build();
	cassette_image_device &d = deck();
	EXPECT_STREQ("cassette_image", d.type_shortname());
	EXPECT_STREQ("Cassette", d.name());
	EXPECT_STREQ("cassette", d.image_type_name());
	EXPECT_STREQ("cass", d.brief_type_name());
	EXPECT_EQ("cassette1", d.instance_name());
	EXPECT_EQ("cass1", d.brief_instance_name());
	EXPECT_EQ("cassette2", deck("ro").instance_name());
	EXPECT_TRUE(d.is_readable());
	EXPECT_TRUE(d.is_writeable());
	EXPECT_TRUE(d.is_creatable());
	EXPECT_FALSE(d.is_reset_on_load());
	EXPECT_TRUE(d.softlist_extension_is_filetype());
	EXPECT_EQ(nullptr, d.softlist_interface_name());

	// every format's extensions once, in list order
	EXPECT_STREQ("wav", d.supported_extensions());
	EXPECT_STREQ("tap,wav", deck("ro").supported_extensions());
	EXPECT_STREQ("err", deck("err").supported_extensions());

	// at start: the default state, no tape, one output (two for stereo)
	EXPECT_EQ(CASSETTE_PLAY, d.get_state());
	EXPECT_EQ(nullptr, d.get_image());
	EXPECT_EQ(0.0, d.tape_length());
	EXPECT_EQ(1u, d.stream()->output_count());
	EXPECT_EQ(2u, deck("stereo").stream()->output_count());
	EXPECT_EQ(48000u, d.stream()->sample_rate());
	EXPECT_EQ("", d.call_display());
}

TEST_F(CassetteTest, SingleDeckIsPlainCassette)
{
	build_machine([] (machine_config &config, device_t &owner) { devtest::add_device(config, owner, "cass", CASSETTE); }, s_driver);
	cassette_image_device &d = dynamic_cast<cassette_image_device &>(*m_machine->root_device().subdevice("cass"));
	EXPECT_EQ("cassette", d.instance_name());
	EXPECT_EQ("cass", d.brief_instance_name());
}

TEST_F(CassetteTest, PlaysTheTapeThroughTheInput)
{
	build();
	// 1 kHz stereo: channel 0 counts up by 256 from -8192, channel 1 is
	// channel 0 negated
	std::vector<s16> samples;
	for (int n = 0; n < 1000; n++)
	{
		samples.push_back(s16(n * 32 - 8192));
		samples.push_back(s16(8192 - n * 32));
	}
	cassette_image_device &d = deck();
	ASSERT_EQ(IMAGE_INIT_PASS, d.load(put("count.wav", wav16(1000, 2, samples))));
	ASSERT_NE(nullptr, d.get_image());
	EXPECT_EQ(2, d.get_image()->channels());
	EXPECT_DOUBLE_EQ(1.0, d.tape_length());
	EXPECT_TRUE(d.is_playing());
	EXPECT_EQ(0.0, d.position());

	// the sample nearest the position: n = round(t x 1000)
	attotime const start = sched().current_time();
	struct { double at; int sample; } const cases[] = {
		{ 0.0, 0 }, { 0.0004, 0 }, { 0.0006, 1 }, { 0.0105, 11 }, { 0.250, 250 }, { 0.7502, 750 }, { 0.999, 999 },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.at);
		run_until(start + attotime::from_double(c.at));
		double const level = d.input();
		EXPECT_DOUBLE_EQ(double(c.sample * 32 - 8192) / 32768.0, level);
		EXPECT_NEAR(c.at, d.position(), 1e-9);
	}

	// the channel read is the deck's own; a new mount reads channel 0 again
	d.set_channel(1);
	EXPECT_DOUBLE_EQ(double(8192 - 999 * 32) / 32768.0, d.input());
	ASSERT_EQ(IMAGE_INIT_PASS, d.load(m_folder.file("count.wav")));
	EXPECT_EQ(0, d.channel());
	EXPECT_DOUBLE_EQ(-0.25, d.input());
}

TEST_F(CassetteTest, PlayingStopsAtTheEndAndAtTheStart)
{
	build();
	cassette_image_device &d = deck();
	ASSERT_EQ(IMAGE_INIT_PASS, d.load(put("ten.wav", silent_tape(100, 10.0))));
	EXPECT_DOUBLE_EQ(10.0, d.tape_length());

	// forward from 9.5 s: the position runs on unclamped until an update
	d.seek(9.5, 0);
	run_for(1.0);
	EXPECT_NEAR(10.5, d.position(), 1e-9);
	d.input();
	EXPECT_EQ(10.0, d.position());
	EXPECT_TRUE(d.is_stopped());
	EXPECT_EQ("", d.call_display());
	run_for(1.0);
	EXPECT_EQ(10.0, d.position());

	// backward from 0.3 s
	d.play();
	d.go_reverse();
	EXPECT_EQ(-1, d.direction());
	d.seek(0.3, 0);
	run_for(0.5);
	EXPECT_NEAR(-0.2, d.position(), 1e-9);
	d.input();
	EXPECT_EQ(0.0, d.position());
	EXPECT_TRUE(d.is_stopped());

	// the status text stops a tape it finds past its end, without settling
	d.go_forward();
	d.play();
	d.seek(9.9, 0);
	run_for(0.5);
	EXPECT_NE("", d.call_display());
	EXPECT_TRUE(d.is_stopped());
	EXPECT_EQ(9.9, d.position());
}

TEST_F(CassetteTest, SeekFromEachOrigin)
{
	build();
	cassette_image_device &d = deck();
	// nothing happens without a tape
	d.seek(5.0, 0);
	d.stop();
	EXPECT_EQ(0.0, d.position());

	ASSERT_EQ(IMAGE_INIT_PASS, d.load(put("sixty.wav", silent_tape(50, 60.0))));
	d.stop();
	struct { double from; double time; int origin; double expected; } const cases[] = {
		{ 0.0, -5.0, 2, 55.0 },
		{ 0.0, 5.0, 2, 60.0 },
		{ 0.0, -61.0, 2, 0.0 },
		{ 30.0, 10.0, 0, 10.0 },
		{ 30.0, -1.0, 0, 0.0 },
		{ 30.0, 75.0, 0, 60.0 },
		{ 30.0, 5.0, 1, 35.0 },
		{ 30.0, -40.0, 1, 0.0 },
		{ 30.0, 40.0, 1, 60.0 },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.time << " from origin " << c.origin);
		d.seek(c.from, 0);
		d.seek(c.time, c.origin);
		EXPECT_EQ(c.expected, d.position());
	}

	// a time that is no number leaves the tape where it is
	d.seek(20.0, 0);
	d.seek(std::nan(""), 1);
	EXPECT_EQ(20.0, d.position());

	// while playing, "from the current position" counts the time run since
	d.seek(10.0, 0);
	d.play();
	run_for(2.0);
	d.seek(1.0, 1);
	EXPECT_NEAR(13.0, d.position(), 1e-9);
}

TEST_F(CassetteTest, MotorSpeakerAndModeGateThePosition)
{
	build();
	cassette_image_device &d = deck();
	ASSERT_EQ(IMAGE_INIT_PASS, d.load(put("sixty.wav", silent_tape(50, 60.0))));
	run_for(1.0);
	EXPECT_NEAR(1.0, d.position(), 1e-9);

	// the motor off holds the tape; the settled position stays
	d.set_motor(false);
	EXPECT_FALSE(d.motor_on());
	EXPECT_EQ(CASSETTE_PLAY | CASSETTE_MOTOR_DISABLED, d.get_state());
	run_for(1.0);
	EXPECT_NEAR(1.0, d.position(), 1e-9);
	EXPECT_EQ("", d.call_display());
	d.set_motor(true);
	run_for(0.5);
	EXPECT_NEAR(1.5, d.position(), 1e-9);

	// a muted speaker does not stop the tape
	d.set_speaker(false);
	EXPECT_EQ(CASSETTE_PLAY | CASSETTE_SPEAKER_MUTED, d.get_state());
	run_for(0.5);
	EXPECT_NEAR(2.0, d.position(), 1e-9);
	d.set_speaker(true);

	// stopped, the tape holds; the speed scales the run
	d.stop();
	run_for(1.0);
	EXPECT_NEAR(2.0, d.position(), 1e-9);
	d.set_speed(2.0);
	d.play();
	run_for(1.0);
	EXPECT_NEAR(4.0, d.position(), 1e-9);

	// a masked write keeps the other bits; the same state changes nothing
	d.set_state_bits(CASSETTE_RECORD | CASSETTE_MOTOR_DISABLED, CASSETTE_MASK_UISTATE);
	EXPECT_EQ(CASSETTE_RECORD, d.get_state());
	EXPECT_TRUE(d.is_recording());
	d.set_state(CASSETTE_STOPPED | CASSETTE_MOTOR_DISABLED | CASSETTE_SPEAKER_MUTED);
	EXPECT_TRUE(d.is_stopped());
	EXPECT_FALSE(d.speaker_on());

	// unloading stops the tape; the motor and speaker bits stay
	d.set_state(CASSETTE_PLAY | CASSETTE_SPEAKER_MUTED);
	d.unload();
	EXPECT_EQ(CASSETTE_STOPPED | CASSETTE_SPEAKER_MUTED, d.get_state());
	EXPECT_EQ(nullptr, d.get_image());
	EXPECT_EQ(0.0, d.tape_length());

	// mounting applies the default mode only, and rewinds
	ASSERT_EQ(IMAGE_INIT_PASS, d.load(m_folder.file("sixty.wav")));
	EXPECT_EQ(CASSETTE_PLAY | CASSETTE_SPEAKER_MUTED, d.get_state());
	EXPECT_EQ(0.0, d.position());
	EXPECT_EQ(1.0, d.speed());
	EXPECT_EQ(1, d.direction());
}

TEST_F(CassetteTest, StatusText)
{
	build();
	cassette_image_device &d = deck();
	ASSERT_EQ(IMAGE_INIT_PASS, d.load(put("ninety.wav", silent_tape(10, 90.0))));
	d.seek(65.7, 0);
	EXPECT_EQ("\u2572 \u25ba 01:05 (0065) [01:30 (0090)]", d.call_display());

	// the spinner turns with the whole seconds; recording shows its symbol
	struct { double at; char const *text; } const cases[] = {
		{ 64.0, "\u2500 \u25cf 01:04 (0064) [01:30 (0090)]" },
		{ 66.9, "\u2502 \u25cf 01:06 (0066) [01:30 (0090)]" },
		{ 7.5, "\u2571 \u25cf 00:07 (0007) [01:30 (0090)]" },
	};
	d.record();
	for (auto const &c : cases)
	{
		d.seek(c.at, 0);
		EXPECT_EQ(c.text, d.call_display());
	}
	d.stop();
	EXPECT_EQ("", d.call_display());
}

TEST_F(CassetteTest, RecordingIsSavedAndPlaysBack)
{
	build();
	cassette_image_device &d = deck();
	std::string const path = m_folder.file("new.wav");
	ASSERT_EQ(IMAGE_INIT_PASS, d.create(path));
	ASSERT_NE(nullptr, d.get_image());
	EXPECT_EQ(&wavfile_format, d.get_image()->format());
	EXPECT_EQ(44100, d.get_image()->sample_frequency());
	EXPECT_TRUE(d.is_playing());

	// 10 ms at half level, 10 ms at minus a quarter: samples 0-440 and 441-881
	d.record();
	d.output(0.5);
	run_for(0.010);
	d.output(-0.25);
	run_for(0.010);
	d.stop();
	// stopped, the level is not recorded
	d.output(1.0);
	run_for(0.010);
	EXPECT_EQ(0x7fffffff, d.value());
	EXPECT_NEAR(0.020, d.tape_length(), 1e-12);
	d.unload();

	std::string const file = m_folder.read("new.wav");
	ASSERT_EQ(44u + 882 * 2, file.size());
	EXPECT_EQ("RIFF", file.substr(0, 4));
	EXPECT_EQ(36u + 882 * 2, get32(file, 4));
	EXPECT_EQ("WAVEfmt ", file.substr(8, 8));
	EXPECT_EQ(1u, get16(file, 22));
	EXPECT_EQ(44100u, get32(file, 24));
	EXPECT_EQ(16u, get16(file, 34));
	EXPECT_EQ(882u * 2, get32(file, 40));
	for (int n = 0; n < 882; n++)
		ASSERT_EQ((n < 441) ? 0x4000 : 0xe000, get16(file, 44 + 2 * n)) << n;

	// the recording plays back
	ASSERT_EQ(IMAGE_INIT_PASS, d.load(path));
	EXPECT_NEAR(0.020, d.tape_length(), 1e-12);
	run_for(0.005);
	EXPECT_DOUBLE_EQ(0.5, d.input());
	run_for(0.010);
	EXPECT_DOUBLE_EQ(-0.25, d.input());
	// past the end the tape is silent and stops
	run_for(0.010);
	EXPECT_EQ(0.0, d.input());
	EXPECT_TRUE(d.is_stopped());
}

TEST_F(CassetteTest, RecordingWhileReversingAndWithTheMotorOff)
{
	build();
	cassette_image_device &d = deck();
	std::string const path = m_folder.file("back.wav");
	ASSERT_EQ(IMAGE_INIT_PASS, d.create(path));
	d.stop();
	d.seek(0.0, 0);

	// 10 ms of 0.5 forward, then the motor off for 10 ms at -0.5 (nothing
	// written), then 5 ms backward at -0.5 over the end of the first stretch
	d.record();
	d.output(0.5);
	run_for(0.010);
	d.set_motor(false);
	d.output(-0.5);
	run_for(0.010);
	d.go_reverse();
	d.set_motor(true);
	run_for(0.005);
	d.set_motor(false);
	EXPECT_NEAR(0.005, d.position(), 1e-9);
	d.unload();

	std::string const file = m_folder.read("back.wav");
	ASSERT_EQ(44u + 441 * 2, file.size());
	EXPECT_EQ(0x4000u, get16(file, 44));
	EXPECT_EQ(0x4000u, get16(file, 44 + 2 * 219));
	EXPECT_EQ(0xc000u, get16(file, 44 + 2 * 221));
	EXPECT_EQ(0xc000u, get16(file, 44 + 2 * 440));
}

TEST_F(CassetteTest, OutputLevelsAsSamples)
{
	build();
	cassette_image_device &d = deck();
	struct { double level; s32 value; } const cases[] = {
		{ 0.0, 0 }, { 0.5, 0x40000000 }, { -0.25, -0x20000000 }, { -1.0, INT32_MIN }, { 1.0, INT32_MAX },
		{ 7.0, INT32_MAX }, { -7.0, INT32_MIN }, { std::nan(""), 0 },
	};
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.level);
		d.output(c.level);
		EXPECT_EQ(c.value, d.value());
	}
}

TEST_F(CassetteTest, EmptyFileBecomesAWavTape)
{
	build();
	cassette_image_device &d = deck();
	std::string const path = put("blank.wav", "");
	ASSERT_EQ(IMAGE_INIT_PASS, d.load(path));
	EXPECT_FALSE(d.is_readonly());
	ASSERT_NE(nullptr, d.get_image());
	EXPECT_EQ(&wavfile_format, d.get_image()->format());
	EXPECT_EQ(0.0, d.tape_length());
	d.record();
	d.output(-1.0);
	run_for(0.001);
	d.unload();
	std::string const file = m_folder.read("blank.wav");
	ASSERT_EQ(44u + 44 * 2, file.size());
	EXPECT_EQ("RIFF", file.substr(0, 4));
	EXPECT_EQ(0x8000u, get16(file, 44));

	// an untouched empty tape leaves the file as it was
	std::string const other = put("other.wav", "");
	ASSERT_EQ(IMAGE_INIT_PASS, d.load(other));
	d.unload();
	EXPECT_EQ("", m_folder.read("other.wav"));
}

TEST_F(CassetteTest, MountErrors)
{
	build();
	cassette_image_device &d = deck();
	std::string const good = wav16(100, 1, std::vector<s16>(10, 0));
	std::string rate0 = good;
	rate0[24] = rate0[25] = rate0[26] = rate0[27] = 0;
	std::string bits24 = good;
	bits24[34] = 24;
	struct { char const *name; std::string contents; } const files[] = {
		{ "text.wav", "this is no tape at all" },
		{ "riff.wav", good.substr(0, 12) },                  // no format chunk
		{ "short.wav", good.substr(0, 30) },                 // format chunk cut
		{ "rate0.wav", rate0 },
		{ "bits24.wav", bits24 },
		{ "compressed.wav", [&good] { std::string s = good; s[20] = 2; return s; }() },
	};
	for (auto const &f : files)
	{
		SCOPED_TRACE(f.name);
		std::string const path = put(f.name, f.contents);
		EXPECT_EQ(IMAGE_INIT_FAIL, d.load(path));
		EXPECT_EQ("Invalid image", d.error_text());
		EXPECT_FALSE(d.exists());
		EXPECT_EQ(nullptr, d.get_image());
		EXPECT_EQ(0.0, d.tape_length());
		EXPECT_EQ(f.contents, m_folder.read(f.name));
	}

	// a data chunk longer than the file keeps what is there
	ASSERT_EQ(IMAGE_INIT_PASS, d.load(put("cut.wav", good.substr(0, 44 + 10))));
	EXPECT_DOUBLE_EQ(0.05, d.tape_length());
	d.unload();

	// the container's errors by number
	g_identify_result = 0;
	cassette_image_device &e = deck("err");
	struct { int err; char const *text; } const cases[] = {
		{ CASSETTE_ERROR_SUCCESS, "Invalid image" },         // a tape of no sample frequency
		{ CASSETTE_ERROR_UNSUPPORTED, "Internal error" },
		{ CASSETTE_ERROR_IO, "Unsupported operation" },
		{ CASSETTE_ERROR_OUT_OF_MEMORY, "Cannot allocate memory" },
		{ CASSETTE_ERROR_READ_WRITE_UNSUPPORTED, "Unspecified error" },
		{ 99, "Unspecified error" },
	};
	std::string const path = put("x.err", "anything");
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.err);
		g_identify_result = c.err;
		EXPECT_EQ(IMAGE_INIT_FAIL, e.load(path));
		EXPECT_EQ(c.text, e.error_text());
		EXPECT_EQ(nullptr, e.get_image());
	}
	g_identify_result = 0;
}

TEST_F(CassetteTest, FormatThatCannotSaveMountsReadOnly)
{
	build();
	cassette_image_device &d = deck("ro");
	std::string const tape = std::string("TAPE") + char(0x80) + char(0xc0) + char(0x40);
	std::string const path = put("x.tap", tape);
	ASSERT_EQ(IMAGE_INIT_PASS, d.load(path));
	EXPECT_TRUE(d.is_readonly());
	ASSERT_NE(nullptr, d.get_image());
	EXPECT_EQ(&s_ro_format, d.get_image()->format());
	EXPECT_DOUBLE_EQ(0.3, d.tape_length());
	// sample 1 at 0.1 s: (0xc0 - 0x80) / 0x80
	run_for(0.1);
	EXPECT_DOUBLE_EQ(0.5, d.input());

	// recording changes the tape in memory; the file stays
	d.record();
	d.output(0.5);
	run_for(0.1);
	d.unload();
	EXPECT_EQ(tape, m_folder.read("x.tap"));

	// a WAV file in the same deck is taken by its extension and stays writable
	ASSERT_EQ(IMAGE_INIT_PASS, d.load(put("y.wav", silent_tape(100, 1.0))));
	EXPECT_FALSE(d.is_readonly());
	EXPECT_EQ(&wavfile_format, d.get_image()->format());
}

TEST_F(CassetteTest, SpeakerSoundFollowsTheTape)
{
	build();
	// one second at the machine's rate; sample n is ((n mod 4096) - 2048) x 8
	std::vector<s16> samples(48000);
	for (int n = 0; n < 48000; n++)
		samples[n] = s16(((n % 4096) - 2048) * 8);
	std::string const path = put("tone.wav", wav16(48000, 1, samples));
	auto expected = [&samples] (int n) { return float(samples[n]) / 32768.0f; };

	// the stereo deck: both outputs carry channel 0 from the position on
	cassette_image_device &s = deck("stereo");
	ASSERT_EQ(IMAGE_INIT_PASS, s.load(path));
	attotime const start = sched().current_time();
	attotime const until = start + attotime::from_msec(100);
	run_until(until);
	// an update made now covers what the stream has not made yet, from the
	// tape position on: output sample j is tape sample round(position x 48000) + j
	attotime const made = s.stream()->end_time();
	int const first = int(std::lround(s.position() * 48000));
	EXPECT_EQ(4800, first);
	for (u32 o = 0; o < 2; o++)
	{
		SCOPED_TRACE(o);
		stream_read_view const view = s.stream()->generate_until(made, made + attotime::from_msec(20), o);
		ASSERT_GE(view.samples(), 960);
		for (int j = 0; j < view.samples(); j++)
			ASSERT_EQ(expected(first + j), view.get(j)) << j;
	}

	// muted, with the motor off, or stopped: silence
	struct { int state; } const quiet[] = { { CASSETTE_PLAY | CASSETTE_SPEAKER_MUTED }, { CASSETTE_PLAY | CASSETTE_MOTOR_DISABLED }, { CASSETTE_STOPPED }, { CASSETTE_RECORD } };
	attotime at = until + attotime::from_msec(20);
	for (auto const &q : quiet)
	{
		SCOPED_TRACE(q.state);
		s.set_state(q.state);
		at += attotime::from_msec(10);
		run_until(at);
		stream_read_view const view = s.stream()->generate_until(at - attotime::from_msec(5), at, 0);
		ASSERT_GT(view.samples(), 0);
		for (int j = 0; j < view.samples(); j++)
			ASSERT_EQ(0.0f, view.get(j));
	}

	// without a tape: silence
	s.set_state(CASSETTE_PLAY);
	s.unload();
	s.set_state(CASSETTE_PLAY);
	at += attotime::from_msec(10);
	run_until(at);
	stream_read_view const view = s.stream()->generate_until(at - attotime::from_msec(5), at, 1);
	for (int j = 0; j < view.samples(); j++)
		ASSERT_EQ(0.0f, view.get(j));
}

TEST_F(CassetteTest, PlayingAllocatesNothing)
{
	build();
	cassette_image_device &s = deck("stereo");
	// one second that fills the container's first block of samples exactly
	ASSERT_EQ(IMAGE_INIT_PASS, s.load(put("quiet.wav", silent_tape(262144, 1.0))));
	// the signal and the sound, inside the tape and past its end (the sound
	// reads beyond the end before the next settling stops the tape)
	for (double const at : { 0.2, 0.5, 0.99, 1.3, 2.5 })
	{
		SCOPED_TRACE(at);
		run_until(attotime::from_double(at));
		attotime const made = s.stream()->end_time();
		std::size_t const before = allocation_count;
		s.stream()->generate_until(made, made + attotime::from_msec(20), 0);
		if (at < 1.0)
			s.input();
		EXPECT_EQ(before, allocation_count);
	}
	EXPECT_TRUE(s.is_playing());
	std::size_t const before = allocation_count;
	EXPECT_EQ(0.0, s.input());
	EXPECT_EQ(before, allocation_count);
	EXPECT_TRUE(s.is_stopped());
}

TEST_F(CassetteTest, StateRoundTripAndRefusedValues)
{
	build();
	cassette_image_device &d = deck();
	ASSERT_EQ(IMAGE_INIT_PASS, d.load(put("sixty.wav", silent_tape(50, 60.0))));
	d.seek(12.5, 0);
	d.go_reverse();
	d.set_speaker(false);
	save_state_registry &registry = m_machine->save();
	std::vector<u8> const state = state_patch::save(registry);

	d.go_forward();
	d.stop();
	d.seek(40.0, 0);
	ASSERT_EQ(state_result::ok, state_patch::load(registry, state).first);
	EXPECT_EQ(CASSETTE_PLAY | CASSETTE_SPEAKER_MUTED, d.get_state());
	EXPECT_EQ(-1, d.direction());
	EXPECT_NEAR(12.5, d.position(), 1e-9);

	struct { char const *field; s64 value; } const bad[] = {
		{ "m_state", 3 }, { "m_state", 16 }, { "m_direction", 0 }, { "m_channel", -1 },
	};
	for (auto const &c : bad)
	{
		SCOPED_TRACE(testing::Message() << c.field << " " << c.value);
		std::vector<u8> const patched = state_patch::patched(registry, state, state_patch::item_name(registry, ":cass", c.field), c.value);
		EXPECT_NE(state_result::ok, state_patch::load(registry, patched).first);
	}
	double const nan = std::nan("");
	s64 bits;
	std::memcpy(&bits, &nan, sizeof(bits));
	std::vector<u8> const patched = state_patch::patched(registry, state, state_patch::item_name(registry, ":cass", "m_speed"), bits);
	auto const result = state_patch::load(registry, patched);
	EXPECT_NE(state_result::ok, result.first);
	EXPECT_NE(std::string::npos, result.second.find("not a number")) << result.second;
}

} // anonymous namespace
