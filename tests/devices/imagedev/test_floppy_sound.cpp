// Drive noises: a drive that asks for sounds plays the motor's start, loop
// and end samples and the head's step and seek samples, all given here as
// small WAV files whose every value tells which sample and position it is.

#include "emu/audio/sound_test_fixture.h"

#include "imagedev/floppy.h"

#include <cmath>
#include <filesystem>

namespace {

using namespace sound_test;

// sample k holds (k + 1) * 1000 + position, so a value names its source
constexpr int LENGTHS[10] = { 300, 300, 200, 200, 250, 1000, 150, 150, 150, 150 };
char const *const NAMES[10] = {
	"spin_start_empty", "spin_start_loaded", "spin_empty", "spin_loaded", "spin_end",
	"step_1_1", "seek_2ms", "seek_6ms", "seek_12ms", "seek_20ms" };

void put32(std::string &out, u32 v) { for (int i = 0; i < 4; i++) out += char(v >> (8 * i)); }
void put16(std::string &out, u16 v) { out += char(v); out += char(v >> 8); }

std::string wav(int k)
{
	std::string data;
	for (int i = 0; i < LENGTHS[k]; i++)
		put16(data, u16((k + 1) * 1000 + i));
	std::string fmt;
	put16(fmt, 1);
	put16(fmt, 1);
	put32(fmt, 44100);
	put32(fmt, 88200);
	put16(fmt, 2);
	put16(fmt, 16);
	std::string out("RIFF");
	put32(out, u32(4 + 8 + fmt.size() + 8 + data.size()));
	out += "WAVEfmt ";
	put32(out, u32(fmt.size()));
	out += fmt + "data";
	put32(out, u32(data.size()));
	return out + data;
}

// one output sample of 44.1 kHz, rounded up so that a time lands just
// after the sample boundary it names, never before
constexpr attoseconds_t PERIOD = ATTOSECONDS_PER_SECOND / 44100 + 1;
attotime at(s64 n) { return attotime(0, n * PERIOD); }

class FloppySound : public fixture
{
protected:
	FloppySound()
	{
		m_options.assign_value("samplepath", m_folder.path(), OPTION_PRIORITY_CMDLINE);
		std::filesystem::create_directories(m_folder.file("floppy"));
		for (int k = 0; k < 10; k++)
			m_folder.write(std::string("floppy/525_") + NAMES[k] + ".wav", wav(k));
	}

	// drive 0 asks for sounds; drive 1 (3.5" option name) too, without
	// samples of its own; drive 2 does not ask and gets no sound device
	static void drives(machine_config &config, device_t &owner)
	{
		auto &a = add<floppy_connector>(config, owner, "0", FLOPPY_CONNECTOR);
		a.add_card_option("525dd", FLOPPY_525_DD);
		a.set_default_option("525dd");
		a.enable_sound(true);
		auto &b = add<floppy_connector>(config, owner, "1", FLOPPY_CONNECTOR);
		b.add_card_option("35dd", FLOPPY_35_DD);
		b.set_default_option("35dd");
		b.enable_sound(true);
		auto &c = add<floppy_connector>(config, owner, "2", FLOPPY_CONNECTOR);
		c.add_card_option("525dd", FLOPPY_525_DD);
		c.set_default_option("525dd");
	}

	static floppy_image_device &drive(running_machine &m, char const *tag = "0:525dd") { return dynamic_cast<floppy_image_device &>(*m.root_device().subdevice(tag)); }
	static floppy_sound_device &sound(running_machine &m, char const *tag = "0:525dd") { return dynamic_cast<floppy_sound_device &>(*drive(m, tag).subdevice("floppysound")); }

	static void step(floppy_image_device &d, int dir)
	{
		d.dir_w(dir);
		d.stp_w(0);
		d.stp_w(1);
	}

	// the output of drive 0's sound between two sample numbers, as the
	// original 16-bit values
	static std::vector<int> output(running_machine &m, s64 from, s64 to)
	{
		stream_read_view const view = sound(m).output_stream()->generate_until(at(from), at(to), 0);
		std::vector<int> values;
		for (int i = 0; i < view.samples(); i++)
			values.push_back(int(std::lround(view.get(i) * 32768.0f)));
		return values;
	}
};

TEST_F(FloppySound, MotorPlaysStartLoopAndEndSamples)
{
	s64 const on = 441, off = on + 300 + 650, on2 = 4410;
	ASSERT_EQ(0, run(drives, {
		{ at(on), [] (running_machine &m) {
			EXPECT_TRUE(sound(m).samples_loaded());
			ASSERT_NE(nullptr, sound(m).output_stream());
			EXPECT_EQ(-1, sound(m).spin_sample());
			drive(m).mon_w(0);
			EXPECT_EQ(0, sound(m).spin_sample());   // start, no disk
		} },
		{ at(off), [] (running_machine &m) {
			sound(m).output_stream()->bring_up_to_date();
			EXPECT_EQ(2, sound(m).spin_sample());   // the loop
			drive(m).mon_w(1);
			EXPECT_EQ(4, sound(m).spin_sample());   // the end, at once
		} },
		{ at(off + 400), [=] (running_machine &m) {
			sound(m).output_stream()->bring_up_to_date();
			EXPECT_EQ(-1, sound(m).spin_sample());
			std::vector<int> const v = output(m, on - 10, off + 400);
			ASSERT_EQ(off + 400 - on + 10, s64(v.size()));
			std::vector<int> expected(10, 0);
			for (int i = 0; i < 300; i++)
				expected.push_back(1000 + i);
			for (int i = 0; i < 650; i++)
				expected.push_back(3000 + i % 200);
			// the end sample goes on from the loop's position (50)
			for (int i = 50; i < 250; i++)
				expected.push_back(5000 + i);
			expected.resize(v.size(), 0);
			EXPECT_EQ(expected, v);
		} },
		// with a disk: the loaded start and loop; a motor-off during the
		// start lets the start and one loop finish before the end
		{ at(on2), [this] (running_machine &m) {
			ASSERT_FALSE(drive(m).create(m_folder.file("d.img")));
			drive(m).mon_w(0);
			EXPECT_EQ(1, sound(m).spin_sample());
			drive(m).mon_w(1);
			EXPECT_EQ(1, sound(m).spin_sample());
		} },
		{ at(on2 + 450), [] (running_machine &m) {
			sound(m).output_stream()->bring_up_to_date();
			EXPECT_EQ(3, sound(m).spin_sample());
		} },
		{ at(on2 + 550), [=] (running_machine &m) {
			sound(m).output_stream()->bring_up_to_date();
			EXPECT_EQ(4, sound(m).spin_sample());
			std::vector<int> const v = output(m, on2, on2 + 550);
			ASSERT_EQ(550u, v.size());
			EXPECT_EQ(2000, v[0]);
			EXPECT_EQ(2299, v[299]);
			EXPECT_EQ(4000, v[300]);
			EXPECT_EQ(4199, v[499]);
			EXPECT_EQ(5000, v[500]);
		} },
	})) << m_log;
}

TEST_F(FloppySound, StepsSoundAndFastStepsSeek)
{
	s64 const a = 441, b = 4410, c = 8820;
	ASSERT_EQ(0, run(drives, {
		{ at(a - 10), [] (running_machine &m) {
			step(drive(m), 1);   // out at cylinder 0: no move, no sound
			EXPECT_EQ(-1, sound(m).step_sample());
		} },
		{ at(a), [] (running_machine &m) {
			step(drive(m), 0);
			EXPECT_EQ(1, drive(m).get_cyl());
			EXPECT_EQ(0, sound(m).step_sample());
			EXPECT_EQ(0, sound(m).step_position());
			EXPECT_EQ(-1, sound(m).seek_sample());
		} },
		// a second step 50 samples later: the fast seek noise at pitch 1
		// for twice that interval, then the step sound 441 samples on
		{ at(a + 50), [=] (running_machine &m) {
			sound(m).output_stream()->bring_up_to_date();
			EXPECT_EQ(50, sound(m).step_position());
			step(drive(m), 0);
			EXPECT_EQ(1, sound(m).seek_sample());
			EXPECT_EQ(1.0, sound(m).seek_pitch());
			EXPECT_EQ(100, sound(m).seek_timeout());
			EXPECT_EQ(50, sound(m).step_position());
		} },
		{ at(a + 1200), [=] (running_machine &m) {
			std::vector<int> const v = output(m, a, a + 1200);
			ASSERT_EQ(1200u, v.size());
			std::vector<int> expected;
			for (int i = 0; i < 50; i++)
				expected.push_back(6000 + i);
			for (int i = 0; i < 99; i++)
				expected.push_back(7000 + i);
			for (int p = 491; p < 1000; p++)
				expected.push_back(6000 + p);
			expected.resize(1200, 0);
			EXPECT_EQ(expected, v);
			EXPECT_EQ(-1, sound(m).step_sample());
			EXPECT_EQ(-1, sound(m).seek_sample());
		} },
		// steps 2000 samples apart: each restarts the step sound
		{ at(b), [] (running_machine &m) {
			step(drive(m), 0);
			EXPECT_EQ(-1, sound(m).seek_sample());
			EXPECT_EQ(0, sound(m).step_position());
		} },
		{ at(b + 2000), [] (running_machine &m) {
			sound(m).output_stream()->bring_up_to_date();
			step(drive(m), 1);
			EXPECT_EQ(-1, sound(m).seek_sample());
			EXPECT_EQ(0, sound(m).step_position());
		} },
		// 200 samples apart: the second seek noise, pitched 265 / 200
		{ at(c), [] (running_machine &m) { step(drive(m), 0); } },
		{ at(c + 200), [] (running_machine &m) {
			sound(m).output_stream()->bring_up_to_date();
			step(drive(m), 0);
			EXPECT_EQ(2, sound(m).seek_sample());
			EXPECT_DOUBLE_EQ(265.0 / 200, sound(m).seek_pitch());
			EXPECT_EQ(400, sound(m).seek_timeout());
		} },
		{ at(c + 203), [=] (running_machine &m) {
			// the seek sample (8000 + position) at 1.325 positions a sample
			std::vector<int> const v = output(m, c + 200, c + 203);
			EXPECT_EQ((std::vector<int>{ 8000, 8001, 8002 }), v);
		} },
	})) << m_log;
}

TEST_F(FloppySound, DrivesWithoutSamplesOrWithoutTheWishStaySilent)
{
	ASSERT_EQ(0, run(drives, {
		{ at(441), [] (running_machine &m) {
			// the 3.5" option name looks for 3.5" samples, which are missing
			EXPECT_FALSE(sound(m, "1:35dd").samples_loaded());
			EXPECT_EQ(nullptr, sound(m, "1:35dd").output_stream());
			drive(m, "1:35dd").mon_w(0);
			EXPECT_EQ(-1, sound(m, "1:35dd").spin_sample());

			// a drive that does not ask for sounds has no sound device
			EXPECT_EQ(nullptr, drive(m, "2:525dd").subdevice("floppysound"));
			EXPECT_EQ(nullptr, drive(m, "2:525dd").subdevice("flopsndout"));
			drive(m, "2:525dd").mon_w(0);
			step(drive(m, "2:525dd"), 0);
		} },
	})) << m_log;
	EXPECT_NE(std::string::npos, m_log.find("Error opening sample '35_spin_start_empty'")) << m_log;

	// one missing 5.25" file: no stream at all
	std::filesystem::remove(m_folder.file("floppy/525_seek_20ms.wav"));
	ASSERT_EQ(0, run(drives, {
		{ at(441), [] (running_machine &m) {
			EXPECT_FALSE(sound(m).samples_loaded());
			EXPECT_EQ(nullptr, sound(m).output_stream());
			drive(m).mon_w(0);
			step(drive(m), 0);
			EXPECT_EQ(-1, sound(m).spin_sample());
			EXPECT_EQ(-1, sound(m).step_sample());
		} },
	})) << m_log;
}

} // namespace
