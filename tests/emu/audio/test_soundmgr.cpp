// The sound manager: block sizes at each speed, the compressor, clipping,
// muting, WAV recording, the "mixer" section and the speakers' reports.

#include "emu/audio/sound_test_fixture.h"
#include "emu/runtime/state_patch.h"

#include "display/video.h"
#include "render/render.h"

#include "osd/output_capture.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <fstream>
#include <iterator>

namespace {

using namespace sound_test;

class SoundManager : public fixture
{
protected:
	// a source of the given samples routed to a centre speaker at 48 kHz
	static std::function<void (machine_config &, device_t &)> source(std::function<float (int, s64)> generator, double x = 0.0, u32 rate = 48000)
	{
		return [generator, x, rate] (machine_config &config, device_t &owner)
		{
			add<speaker_device>(config, owner, "speaker", SPEAKER).set_position(x, 0.0, 1.0);
			auto &src = add<source_device>(config, owner, "src", SOUND_TEST_SOURCE, rate);
			src.set_generator(generator);
			route(config, owner, src, 0, "speaker", 1.0);
		};
	}
	static step exit_at(int msec) { return step{ attotime::from_msec(msec), nullptr }; }
};

TEST_F(SoundManager, BlockSizeFollowsTheSpeed)
{
	struct { char const *speed; int frames; } const cases[] = { { "1.0", 960 }, { "2.0", 480 }, { "0.5", 1920 }, { "0.01", 96000 } };
	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.speed);
		m_host.block_sizes.clear();
		m_host.streamed.clear();
		m_options.assign_value("speed", c.speed, OPTION_PRIORITY_CMDLINE);
		ASSERT_EQ(0, run(source([] (int, s64 n) { return 0.25f; }), { exit_at(70) }));
		ASSERT_EQ(3u, m_host.block_sizes.size());
		for (int frames : m_host.block_sizes)
			EXPECT_EQ(c.frames, frames);
		EXPECT_EQ(3 * c.frames, m_host.recorded_frames);
		EXPECT_EQ(8191, m_host.streamed.back());
		m_host.recorded_frames = 0;
	}
}

TEST_F(SoundManager, NoSoundModeStillRecords)
{
	m_host.disabled = true;
	ASSERT_EQ(0, run(source([] (int, s64) { return 0.25f; }), { exit_at(50) }));
	EXPECT_TRUE(m_host.block_sizes.empty());
	EXPECT_EQ(2 * 960, m_host.recorded_frames);
	EXPECT_EQ(2, m_manager.sound_updates);
}

TEST_F(SoundManager, CompressorDropsHoldsAndRecovers)
{
	std::vector<float> scales;
	// 2.0 during the first update, 0.1 after it
	ASSERT_EQ(0, run(source([] (int, s64 n) { return (n < 960) ? 2.0f : 0.1f; }), {
		{ attotime::from_msec(10), [&scales, this] (running_machine &machine) { m_manager.on_update = [&scales, &machine] { scales.push_back(machine.sound().compressor_scale()); }; } },
		exit_at(290) }));
	ASSERT_GE(scales.size(), 14u);
	EXPECT_EQ(0.5f, scales[0]);
	for (int i = 1; i <= 10; i++)
		EXPECT_EQ(0.5f, scales[i]) << i;
	EXPECT_FLOAT_EQ(0.505f, scales[11]);
	EXPECT_FLOAT_EQ(0.505f * 1.01f, scales[12]);
	// the first block is scaled to full scale: 2.0 x 0.5, stepping from 1.0
	EXPECT_EQ(32767, m_host.streamed[0]);
}

TEST_F(SoundManager, WithoutTheCompressorSamplesClipSymmetrically)
{
	m_options.assign_value_int("compressor", 0, OPTION_PRIORITY_CMDLINE);
	ASSERT_EQ(0, run(source([] (int, s64 n) { return (n & 1) ? -1.5f : 1.5f; }), { exit_at(30) }));
	ASSERT_EQ(4u * 960 / 2, m_host.streamed.size());
	EXPECT_EQ(32767, m_host.streamed[0]);
	EXPECT_EQ(32767, m_host.streamed[1]);
	EXPECT_EQ(-32767, m_host.streamed[2]);
	EXPECT_EQ(-32767, m_host.streamed[3]);
}

TEST_F(SoundManager, NotANumberMixesAsSilence)
{
	ASSERT_EQ(0, run(source([] (int, s64 n) { return (n == 5) ? std::numeric_limits<float>::quiet_NaN() : 0.25f; }), { exit_at(30) }));
	EXPECT_EQ(0, m_host.streamed[10]);
	EXPECT_EQ(8191, m_host.streamed[12]);
	EXPECT_EQ(1.0f, m_machine->sound().compressor_scale());
}

TEST_F(SoundManager, SystemMuteSilencesOthersOnlyAttenuate)
{
	ASSERT_EQ(0, run(source([] (int, s64) { return 0.25f; }), {
		{ attotime::from_msec(10), [] (running_machine &machine)
		{
			sound_manager &sound = machine.sound();
			sound.set_muted(true, sound_manager::MUTE_REASON_DEBUGGER);
			sound.set_muted(true, sound_manager::MUTE_REASON_UI);       // already muted: nothing sent
			sound.set_muted(false, sound_manager::MUTE_REASON_DEBUGGER);
			sound.set_attenuation(-7.9f);
			sound.set_muted(false, sound_manager::MUTE_REASON_UI);      // the last bit: the stored value
		} },
		{ attotime::from_msec(30), [] (running_machine &machine) { machine.sound().set_muted(true, sound_manager::MUTE_REASON_SYSTEM); } },
		exit_at(50) }));
	// start-up sends the option "volume"; the run's UI unmute changes nothing
	std::vector<int> const expected = { 0, -32, -32, -7, -32 };
	EXPECT_EQ(expected, m_host.attenuations);
	ASSERT_EQ(2u, m_host.block_sizes.size());
	EXPECT_EQ(8191, m_host.streamed[0]);
	EXPECT_EQ(0, m_host.streamed[2 * 960 + 10]);
}

TEST_F(SoundManager, WavwriteRecordsEveryFrameOfTheRun)
{
	std::string const name = m_folder.file("out.wav");
	m_options.assign_value("wavwrite", name, OPTION_PRIORITY_CMDLINE);
	ASSERT_EQ(0, run(source([] (int, s64 n) { return (n % 2) ? 0.25f : -0.25f; }), { exit_at(1010) }));

	std::ifstream file(name, std::ios::binary);
	std::vector<unsigned char> const bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	ASSERT_EQ(44u + 48000u * 4, bytes.size());
	auto le32 = [&bytes] (std::size_t at) { return u32(bytes[at]) | (u32(bytes[at + 1]) << 8) | (u32(bytes[at + 2]) << 16) | (u32(bytes[at + 3]) << 24); };
	EXPECT_EQ(0, std::memcmp(bytes.data(), "RIFF", 4));
	EXPECT_EQ(36u + 192000u, le32(4));
	EXPECT_EQ(0, std::memcmp(&bytes[8], "WAVEfmt ", 8));
	EXPECT_EQ(48000u, le32(24));
	EXPECT_EQ(0, std::memcmp(&bytes[36], "data", 4));
	EXPECT_EQ(192000u, le32(40));
	// left and right of frame 1: 0.25 x 32767
	EXPECT_EQ(8191, s16(bytes[48] | (bytes[49] << 8)));
	EXPECT_EQ(8191, s16(bytes[50] | (bytes[51] << 8)));
}

TEST_F(SoundManager, WavFileThatCannotBeCreatedIsNamedWithTheReason)
{
	vorn_test::output_capture output;
	std::string const name = m_folder.file("missing/folder/out.wav");
	m_options.assign_value("wavwrite", name, OPTION_PRIORITY_CMDLINE);
	ASSERT_EQ(0, run(source(nullptr), { exit_at(30) }));
	EXPECT_FALSE(m_machine->sound().is_recording());
	EXPECT_EQ("Unable to create WAV file '" + name + "' (No such file or directory)\n", output.error());
}

TEST_F(SoundManager, GetSamplesCopiesTheLastBlock)
{
	std::vector<s16> copy(4000, 123);
	u32 count = 0;
	ASSERT_EQ(0, run(source([] (int, s64) { return -0.25f; }), { { attotime::from_msec(30), [&] (running_machine &machine) { count = machine.sound().get_samples(copy.data()); } } }));
	EXPECT_EQ(1920u, count);
	EXPECT_EQ(-8191, copy[0]);
	EXPECT_EQ(-8191, copy[1919]);
	EXPECT_EQ(123, copy[1920]);
}

TEST_F(SoundManager, MixerSectionLoadsClampedAndSavesChanges)
{
	m_folder.write("cfg/soundtest.cfg",
			"<?xml version=\"1.0\"?>\n<vornconfig version=\"10\">\n<system name=\"soundtest\">\n<mixer>\n"
			"<attenuation value=\"5\"/>\n"
			"<channel index=\"0\" newvol=\"0.5\" defvol=\"2.0\"/>\n"
			"<channel index=\"1\" defvol=\"2.0\"/>\n"
			"<channel index=\"2\" newvol=\"nan\"/>\n"
			"<channel index=\"99\" newvol=\"0.5\"/>\n"
			"</mixer>\n</system>\n</vornconfig>\n");
	auto config = [] (machine_config &config, device_t &owner)
	{
		add<speaker_device>(config, owner, "speaker", SPEAKER);
		auto &src = add<source_device>(config, owner, "src", SOUND_TEST_SOURCE, 48000);
		src.set_outputs(3);
		route(config, owner, src, device_sound_interface::ROUTE_ALL_OUTPUTS, "speaker", 1.0);
	};
	ASSERT_EQ(0, run(config, { exit_at(1) }));
	sound_stream &mixer = *device<speaker_device>("speaker").mixer_stream();
	EXPECT_EQ(0, m_machine->sound().attenuation());
	EXPECT_EQ(0.25f, mixer.user_gain(0));
	EXPECT_EQ(1.0f, mixer.user_gain(1));
	EXPECT_EQ(1.0f, mixer.user_gain(2));

	// what was saved comes back; an attenuation below -32 is clamped
	std::string saved;
	{
		std::ifstream file(m_folder.file("cfg/soundtest.cfg"));
		saved.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
	}
	EXPECT_NE(std::string::npos, saved.find("<channel index=\"0\" newvol=\"0.25"));
	EXPECT_EQ(std::string::npos, saved.find("attenuation"));

	m_folder.write("cfg/soundtest.cfg",
			"<?xml version=\"1.0\"?>\n<vornconfig version=\"10\">\n<system name=\"soundtest\">\n<mixer>\n"
			"<attenuation value=\"-40\"/>\n</mixer>\n</system>\n</vornconfig>\n");
	ASSERT_EQ(0, run(config, { exit_at(1) }));
	EXPECT_EQ(-32, m_machine->sound().attenuation());
}

TEST_F(SoundManager, AStateWhoseStreamsEndSecondsBehindItsTimeLoadsIntoAHeardRun)
{
	// the state of a build that left unheard streams where they were: every
	// stream's end and the mix's start at 0, the machine at 3.005 s.  Loaded
	// into a run that hears the mix, the streams and the mix start at the
	// state's time, so that no read reaches back past a ring's second: the
	// update at 3.02 s mixes the 15 ms from the load, the source's own
	// samples, and so does the next one its 20 ms
	ASSERT_EQ(0, run(source([] (int, s64) { return 0.25f; }, 0.0, 48000), {
		{ attotime::from_msec(3005), [] (running_machine &machine)
		{
			save_state_registry &save = machine.save();
			std::vector<u8> state = state_patch::save(save);
			int patched = 0;
			for (auto const &item : save.items())
				if (item->name.find("m_last_update") != std::string::npos)
				{
					state = state_patch::patched(save, state, item->name, 0);
					patched++;
				}
			// the mix's start and, for each stream, its end
			EXPECT_GE(patched, 2 * 3);
			EXPECT_EQ(state_result::ok, state_patch::load(save, state).first) << save.last_load_error();
		} },
		{ attotime::from_msec(3025), [] (running_machine &machine)
		{
			s16 const *const mix = machine.sound().final_mix();
			ASSERT_EQ(15u * 48, machine.sound().samples_this_update());
			for (u32 i = 0; i < 2 * 15 * 48; i++)
				ASSERT_EQ(8191, mix[i]) << "sample " << i;
		} },
		{ attotime::from_msec(3045), [] (running_machine &machine)
		{
			s16 const *const mix = machine.sound().final_mix();
			ASSERT_EQ(20u * 48, machine.sound().samples_this_update());
			for (u32 i = 0; i < 2 * 20 * 48; i++)
				ASSERT_EQ(8191, mix[i]) << "sample " << i;
		} },
		exit_at(3050) })) << m_log;
}

TEST_F(SoundManager, NothingIsMixedWhileNobodyCanHearAndTheSourcesStillRun)
{
	// no host output and no display: the updates from 40 ms to 1520 ms mix
	// nothing; the source, resampled from 44.1 kHz, still runs to the
	// present, and once a display is there the mix goes on from there,
	// though more than the source's second of samples went by unheard
	m_host.disabled = true;
	long recorded_before = -1;
	attotime source_end;
	ASSERT_EQ(0, run(source([] (int, s64) { return 0.25f; }, 0.0, 44100), {
		{ attotime::from_msec(30), [&] (running_machine &machine)
		{
			recorded_before = m_host.recorded_frames;
			machine.render().set_no_display(true);
		} },
		{ attotime::from_msec(1530), [&] (running_machine &machine)
		{
			EXPECT_EQ(recorded_before, m_host.recorded_frames);
			source_end = device<source_device>("src").stream()->end_time();
			machine.render().set_no_display(false);
		} },
		{ attotime::from_msec(2005), [] (running_machine &machine)
		{
			s16 const *const mix = machine.sound().final_mix();
			for (u32 i = 0; i < 2 * machine.sound().samples_this_update(); i++)
				ASSERT_EQ(8191, mix[i]) << "sample " << i;
		} },
		exit_at(2010) })) << m_log;
	EXPECT_EQ(960, recorded_before);
	// up to the last unheard update but the resampler's look-ahead: its
	// latency of one 44.1 kHz sample, the sample before it and one for
	// rounding
	EXPECT_GE(source_end, attotime::from_msec(1520) - attotime::from_ticks(3, 44100));
	EXPECT_EQ(25 * 960, m_host.recorded_frames);
}

TEST_F(SoundManager, ASourceThatCanSkipMakesNoSamplesWhileNobodyHears)
{
	// unheard from the update at 40 ms to the one at 1520 ms: the source
	// makes no samples and takes every one on by its skip, also when it is
	// brought up to date between updates (as a chip is before a register
	// write); the first heard update starts from silence up to where the
	// source stands, the next is the source's own
	m_host.disabled = true;
	int calls_unheard = -1;
	attotime end_unheard;
	ASSERT_EQ(0, run([] (machine_config &config, device_t &owner)
	{
		add<speaker_device>(config, owner, "speaker", SPEAKER);
		auto &src = add<source_device>(config, owner, "src", SOUND_TEST_SOURCE, 48000);
		src.set_generator([] (int, s64) { return 0.25f; }).set_skipping(true);
		route(config, owner, src, 0, "speaker", 1.0);
	}, {
		{ attotime::from_msec(30), [] (running_machine &machine) { machine.render().set_no_display(true); } },
		{ attotime::from_msec(45), [&] (running_machine &)
		{
			auto &src = device<source_device>("src");
			calls_unheard = src.calls;
			end_unheard = src.stream()->end_time();
		} },
		{ attotime::from_msec(1530), [&] (running_machine &machine)
		{
			auto &src = device<source_device>("src");
			src.stream()->bring_up_to_date();
			EXPECT_EQ(calls_unheard, src.calls);
			EXPECT_NEAR(1.530, src.stream()->end_time().as_double(), 1.0 / 48000);
			machine.render().set_no_display(false);
		} },
		{ attotime::from_msec(1545), [] (running_machine &machine)
		{
			// the update from 1520 to 1540 ms: silence up to 1530 ms, where
			// the last skip left the source, then its samples
			s16 const *const mix = machine.sound().final_mix();
			u32 const samples = machine.sound().samples_this_update();
			ASSERT_EQ(960u, samples);
			u32 silent = 0;
			while (silent < samples && mix[2 * silent] == 0)
				silent++;
			// 10 ms, to the sample the source's end was rounded up to
			EXPECT_NEAR(480.0, double(silent), 1.0);
			for (u32 i = silent; i < samples; i++)
				ASSERT_EQ(8191, mix[2 * i]) << "sample " << i;
		} },
		{ attotime::from_msec(1565), [] (running_machine &machine)
		{
			s16 const *const mix = machine.sound().final_mix();
			for (u32 i = 0; i < 2 * machine.sound().samples_this_update(); i++)
				ASSERT_EQ(8191, mix[i]) << "sample " << i;
		} },
		exit_at(1570) })) << m_log;
	// every sample from the last heard update, at 20 ms, to the last skip
	auto &src = device<source_device>("src");
	EXPECT_NEAR(0.040, end_unheard.as_double(), 1.0 / 48000);
	EXPECT_NEAR((1530 - 20) * 48, double(src.skipped), 1.0);
}

TEST_F(SoundManager, HeardAgainAfterALongSkipTheMixIsTheOneHeardAllAlong)
{
	// a source that skips while nobody hears, straight at the speaker's
	// rate and through a resampler up and down, unheard from 30 ms to
	// 1130 ms and soft-reset once: the update after the listener is back
	// mixes, from its first frame, what a machine heard all along (and reset
	// alike) mixes.  A reset at 1135 ms leaves the update from 1120 to
	// 1140 ms alike; one at 1125 ms, which catches every stream up from more
	// than a second unheard, skipped the samples up to it, which are silence,
	// and leaves the next update alike.
	struct { u32 rate; char const *name; } const rates[] = { { 48000, "at the speaker's rate" }, { 44100, "resampled up" }, { 223722, "resampled down" } };
	struct { int reset_ms; int update_ms; } const resets[] = { { 1135, 1140 }, { 1125, 1160 } };
	auto const mix_of_update = [this] (u32 rate, bool unheard, int reset_ms, int update_ms)
	{
		m_host.disabled = unheard;
		std::vector<s16> mix;
		std::vector<step> steps = {
			{ attotime::from_msec(reset_ms), [] (running_machine &machine) { machine.request_soft_reset(); } },
			{ attotime::from_msec(update_ms + 5), [&mix] (running_machine &machine)
			{
				s16 const *const final_mix = machine.sound().final_mix();
				mix.assign(final_mix, final_mix + 2 * machine.sound().samples_this_update());
			} },
			exit_at(update_ms + 10) };
		if (unheard)
		{
			steps.push_back({ attotime::from_msec(30), [] (running_machine &machine) { machine.render().set_no_display(true); } });
			steps.push_back({ attotime::from_msec(1130), [] (running_machine &machine) { machine.render().set_no_display(false); } });
			std::sort(steps.begin(), steps.end(), [] (step const &a, step const &b) { return a.when < b.when; });
		}
		EXPECT_EQ(0, run([rate] (machine_config &config, device_t &owner)
		{
			add<speaker_device>(config, owner, "speaker", SPEAKER);
			auto &src = add<source_device>(config, owner, "src", SOUND_TEST_SOURCE, rate);
			// no two neighbours alike, no sample silent
			src.set_generator([] (int, s64 n) { return float(1 + (n * 7919) % 1000) / 4000.0f; }).set_skipping(true);
			route(config, owner, src, 0, "speaker", 1.0);
		}, steps)) << m_log;
		return mix;
	};
	for (auto const &r : rates)
		for (auto const &reset : resets)
		{
			SCOPED_TRACE(::testing::Message() << r.name << ", reset at " << reset.reset_ms << " ms");
			std::vector<s16> const heard = mix_of_update(r.rate, false, reset.reset_ms, reset.update_ms);
			ASSERT_EQ(2u * 960, heard.size());
			EXPECT_EQ(heard, mix_of_update(r.rate, true, reset.reset_ms, reset.update_ms));
		}
}

TEST_F(SoundManager, OrphanStreamsNeverFallASecondBehind)
{
	ASSERT_EQ(0, run([] (machine_config &config, device_t &owner)
	{
		add<speaker_device>(config, owner, "speaker", SPEAKER);
		add<source_device>(config, owner, "lonely", SOUND_TEST_SOURCE, 48000);
	}, { { attotime::from_msec(1500), [] (running_machine &machine)
	{
		auto &lonely = dynamic_cast<source_device &>(*machine.root_device().subdevice("lonely"));
		EXPECT_GE(lonely.stream()->end_time(), attotime::from_msec(1480));
		// nearly a second before now is still readable
		lonely.stream()->generate_until(attotime::from_msec(510), attotime::from_msec(1500), 0);
	} } })) << m_log;
}

TEST_F(SoundManager, SpeakerOnTheLeftLeavesTheRightAlone)
{
	ASSERT_EQ(0, run(source([] (int, s64) { return 0.25f; }, -0.2), { exit_at(30) }));
	for (std::size_t i = 0; i < m_host.streamed.size(); i += 2)
	{
		ASSERT_EQ(8191, m_host.streamed[i]);
		ASSERT_EQ(0, m_host.streamed[i + 1]);
	}
}

TEST_F(SoundManager, SpeakersMixAcrossTheEndOfTheirSecondOfSamples)
{
	// a square wave of 480 samples at 0.5 and 480 at 0.25: past the first
	// second the speaker's window wraps around its ring of samples, and the
	// runs stay 480 frames long on both channels (a run is one frame longer
	// where an update starts a sample late, as the update period is rounded
	// down and the sample period up)
	ASSERT_EQ(0, run(source([] (int, s64 n) { return ((n / 480) % 2) ? 0.25f : 0.5f; }), { exit_at(1500) }));
	std::vector<s16> left;
	for (std::size_t i = 0; i + 1 < m_host.streamed.size(); i += 2)
	{
		ASSERT_EQ(m_host.streamed[i], m_host.streamed[i + 1]) << i;
		left.push_back(m_host.streamed[i]);
	}
	ASSERT_GT(left.size(), 70000u);
	// runs between the first change and the last one
	std::size_t i = 1;
	while (i < left.size() && left[i] == left[i - 1])
		i++;
	int runs = 0;
	int late = 0;
	while (i < left.size())
	{
		std::size_t const begin = i;
		while (i < left.size() && left[i] == left[begin])
			i++;
		if (i == left.size())
			break;
		std::size_t const length = i - begin;
		EXPECT_TRUE(length == 480 || length == 481) << length << " frames at frame " << begin;
		if (length == 481)
			late++;
		EXPECT_TRUE(left[begin] == 8191 || left[begin] == 16383) << left[begin];
		runs++;
	}
	EXPECT_GT(runs, 140);
	EXPECT_LE(late, 3);
}

TEST_F(SoundManager, SpeakerReportListsPeaksPerTenthOfASecond)
{
	struct report_case
	{
		int level;
		std::function<float (int, s64)> generator;
		std::vector<std::string> lines;
	};
	std::string const stars(60, '*');
	std::string const blanks(60, ' ');
	// buckets of 4,800 samples: 0.5, 0.25, 0.25 and the unfinished one at 0;
	// every update after the first starts at the sample the update before
	// ended on (the update period is rounded down, the sample period up), so
	// the speaker's sample 4,800 is the source's sample 4,799
	auto quiet = [] (int, s64 n) { return (n < 4799) ? 0.5f : (n < 14399) ? 0.25f : 0.0f; };
	// 2.0, 0.5, 0.5 and the unfinished one at 0
	auto loud = [] (int, s64 n) { return (n < 4799) ? 2.0f : (n < 14399) ? 0.5f : 0.0f; };
	report_case const cases[] = {
		{ 1, quiet, { } },
		{ 3, quiet, { } },
		{ 2, quiet, { "Speaker \":speaker\" - max = 0.50000 (gain *= 2.000) - clipped in 0/4 (0%) buckets\n" } },
		{ 4, quiet, {
			"Speaker \":speaker\" - max = 0.50000 (gain *= 2.000) - clipped in 0/4 (0%) buckets\n",
			"   0.0:   0.50000 |", stars.substr(0, 30), blanks.substr(0, 30), "|\n",
			"   0.1:   0.25000 |", stars.substr(0, 15), blanks.substr(0, 45), "|\n",
			"   0.2:   0.25000 |", stars.substr(0, 15), blanks.substr(0, 45), "|\n",
			"   0.3:   0.00000 |", blanks + "|\n" } },
		{ 3, loud, {
			"Speaker \":speaker\" - max = 2.00000 (gain *= 0.500) - clipped in 1/4 (25%) buckets\n",
			"   0.0:   2.00000 |", stars.substr(0, 30) + "|" + stars.substr(0, 30) + "\n" } },
	};
	for (report_case const &c : cases)
	{
		SCOPED_TRACE(c.level);
		m_options.assign_value_int("speaker_report", c.level, OPTION_PRIORITY_CMDLINE);
		vorn_test::output_capture output;
		ASSERT_EQ(0, run(source(c.generator), { exit_at(310) }));
		EXPECT_EQ(c.lines, output.messages(OSD_OUTPUT_CHANNEL_INFO));
	}
}

} // anonymous namespace
