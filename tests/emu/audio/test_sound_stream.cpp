// Streams in a running machine: rates, pulling, unconnected inputs and the
// default resampler, driven through a speaker as the sound manager does.

#include "emu/audio/sound_test_fixture.h"

#include "emucore.h"

#include "emu/fatal_text.h"

#include "runtime/save.h"

#include <cmath>
#include <cstring>

namespace {

using namespace sound_test;

class SoundStream : public fixture { };

// a source of the given rate routed to a centre speaker
std::function<void (machine_config &, device_t &)> source_to_speaker(u32 rate, std::function<float (int, s64)> generator, int outputs = 1)
{
	return [rate, generator, outputs] (machine_config &config, device_t &owner)
	{
		add<speaker_device>(config, owner, "speaker", SPEAKER).front_center();
		auto &src = add<source_device>(config, owner, "src", SOUND_TEST_SOURCE, rate);
		src.set_generator(generator).set_outputs(outputs);
		route(config, owner, src, device_sound_interface::ROUTE_ALL_OUTPUTS, "speaker", 1.0);
	};
}

TEST_F(SoundStream, RateBelowTheMinimumHoldsFortyNineAndNeverCallsBack)
{
	ASSERT_EQ(0, run(source_to_speaker(30, [] (int, s64) { return 1.0f; }), { { attotime::from_msec(110), nullptr } }));
	auto &src = device<source_device>("src");
	EXPECT_EQ(49u, src.stream()->sample_rate());
	EXPECT_EQ(0, src.calls);
	EXPECT_GE(src.stream()->end_time(), attotime::from_msec(100));
	for (s16 value : m_host.streamed)
		ASSERT_EQ(0, value);
}

TEST_F(SoundStream, GenerateUntilClampsItsArgumentsAndGeneratesOnce)
{
	ASSERT_EQ(0, run(source_to_speaker(1000, [] (int o, s64 n) { return float(o * 1000 + n); }, 2), { { attotime::from_msec(5), [] (running_machine &machine)
	{
		auto &src = dynamic_cast<source_device &>(*machine.root_device().subdevice("src"));
		sound_stream &stream = *src.stream();
		int const before = src.calls;
		stream_read_view const first = stream.generate_until(attotime::from_msec(30), attotime::from_msec(30), 1);
		EXPECT_EQ(before + 1, src.calls);
		EXPECT_EQ(0, first.samples());
		// end before start: the view begins at the end
		stream_read_view const back = stream.generate_until(attotime::from_msec(30), attotime::from_msec(28), 1);
		EXPECT_EQ(2, back.samples());       // from 28 ms to the generated end at 30 ms
		EXPECT_EQ(1028.0f, back.get(0));
		// the same end again only builds a view; an output past the last is output 0
		stream_read_view const again = stream.generate_until(attotime::from_msec(25), attotime::from_msec(30), 7);
		EXPECT_EQ(before + 1, src.calls);
		EXPECT_EQ(5, again.samples());
		EXPECT_EQ(25.0f, again.get(0));
		EXPECT_EQ(29.0f, again.get(4));
	} } }));
}

TEST_F(SoundStream, UnconnectedInputReadsSilenceAtTheStreamRate)
{
	ASSERT_EQ(0, run([] (machine_config &config, device_t &owner)
	{
		add<speaker_device>(config, owner, "speaker", SPEAKER);
		auto &src = add<source_device>(config, owner, "src", SOUND_TEST_SOURCE, 8000);
		src.set_inputs(1).set_generator([] (int, s64) { return 0.5f; });
		route(config, owner, src, 0, "speaker", 1.0);
	}, { { attotime::from_msec(50), nullptr } }));
	auto &src = device<source_device>("src");
	ASSERT_FALSE(src.seen_inputs[0].empty());
	for (float value : src.seen_inputs[0])
		ASSERT_EQ(0.0f, value);
	// 40 ms of 8 kHz reached the speaker by the second update
	EXPECT_GE(src.seen_inputs[0].size(), 320u);
}

TEST_F(SoundStream, ResamplerLatencyGrowsAndNeverShrinks)
{
	struct expectation { u32 rate; u32 latency; };
	for (expectation const &e : { expectation{ 44100, 1 }, expectation{ 96000, 3 }, expectation{ 24000, 1 } })
	{
		SCOPED_TRACE(e.rate);
		ASSERT_EQ(0, run(source_to_speaker(e.rate, [] (int, s64) { return 1.0f; }), { { attotime::from_msec(50), nullptr } }));
		auto &speaker = device<speaker_device>("speaker");
		auto &resampler = dynamic_cast<default_resampler_stream &>(speaker.mixer_stream()->input(0).resampler_source()->stream());
		EXPECT_EQ(e.latency, resampler.max_latency());
		EXPECT_EQ(48000u, resampler.sample_rate());
		EXPECT_EQ("Default Resampler ':speaker'", resampler.name());
	}

	// after a 2.0 step, a 0.5 step still uses 3
	ASSERT_EQ(0, run(source_to_speaker(96000, [] (int, s64) { return 1.0f; }), {
		{ attotime::from_msec(30), [] (running_machine &machine) { dynamic_cast<source_device &>(*machine.root_device().subdevice("src")).stream()->set_sample_rate(24000); } },
		{ attotime::from_msec(90), nullptr } }));
	auto &speaker = device<speaker_device>("speaker");
	auto &resampler = dynamic_cast<default_resampler_stream &>(speaker.mixer_stream()->input(0).resampler_source()->stream());
	EXPECT_EQ(24000u, device<source_device>("src").stream()->sample_rate());
	EXPECT_EQ(3u, resampler.max_latency());
}

TEST_F(SoundStream, ResamplerKeepsAConstantLevelAfterItsLatency)
{
	for (u32 rate : { 11025u, 44100u, 96000u, 192000u })
	{
		SCOPED_TRACE(rate);
		m_host.streamed.clear();
		m_options.assign_value_int("compressor", 0, OPTION_PRIORITY_CMDLINE);
		ASSERT_EQ(0, run(source_to_speaker(rate, [] (int, s64) { return 0.5f; }), { { attotime::from_msec(50), nullptr } }));
		std::vector<s16> const &out = m_host.streamed;
		ASSERT_GE(out.size(), 2u * 1920);
		// the first outputs are zeros until the latency has passed
		EXPECT_EQ(0, out[0]);
		for (std::size_t i = 2 * 10; i < 2 * 1920; i++)
			ASSERT_NEAR(16383, out[i], 1) << i;
	}
}

TEST_F(SoundStream, DownsamplingByTwoAveragesPairs)
{
	m_options.assign_value_int("compressor", 0, OPTION_PRIORITY_CMDLINE);
	// 96 kHz alternating 0.0 and 0.5: every output is their mean
	ASSERT_EQ(0, run(source_to_speaker(96000, [] (int, s64 n) { return (n & 1) ? 0.5f : 0.0f; }), { { attotime::from_msec(30), nullptr } }));
	for (std::size_t i = 2 * 10; i < 2 * 960; i++)
		ASSERT_NEAR(8191, m_host.streamed[i], 1) << i;
}

TEST_F(SoundStream, DownsamplingAveragesEachOutputIntervalAcrossTheRingsWrap)
{
	// a ramp over 32768 input samples, each output the mean of the input
	// over its interval [n * step - latency, (n + 1) * step - latency) in
	// input samples, the latency being 1 + the whole part of the step; the
	// run passes the one-second wrap of both rings.  One LSB of the output
	// is one sample of the ramp, so a sample dropped from a sum or read from
	// the wrong place of the ring shows
	constexpr s64 RAMP = 32768;
	auto const level = [] (s64 k) { return double(k % RAMP) / double(RAMP); };
	for (u32 rate : { 96000u, 223721u, 1000000u })
	{
		SCOPED_TRACE(rate);
		m_host.streamed.clear();
		m_options.assign_value_int("compressor", 0, OPTION_PRIORITY_CMDLINE);
		ASSERT_EQ(0, run(source_to_speaker(rate, [level] (int, s64 n) { return float(level(n)); }), { { attotime::from_msec(1300), nullptr } }));
		std::vector<s16> const &out = m_host.streamed;
		ASSERT_GE(out.size(), 2u * 48000 * 13 / 10);
		double const step = double(rate) / 48000.0;
		double const latency = 1.0 + std::floor(step);
		// from the second update on an output may trail by up to the
		// latency again (the look-ahead is measured from where the last
		// update ended); a sample of the ramp is one LSB
		double const slack = latency + 2.0;
		int checked = 0;
		for (std::size_t frame = 8; frame < out.size() / 2; frame++)
		{
			double const from = double(frame) * step - latency;
			double const to = from + step;
			s64 const first = s64(std::floor(from));
			s64 const last = s64(std::floor(to));
			// the ramp's restart inside or beside the interval is skipped
			s64 const margin = s64(2.0 * (latency + step)) + 8;
			if ((first - margin) / RAMP != (last + margin) / RAMP)
				continue;
			double sum = 0.0;
			for (s64 k = first; k <= last; k++)
				sum += level(k) * (std::min(to, double(k + 1)) - std::max(from, double(k)));
			double const expected = sum / step * 32767.0;
			ASSERT_NEAR(expected, out[2 * frame], slack) << frame;
			ASSERT_EQ(out[2 * frame], out[2 * frame + 1]) << frame;
			checked++;
		}
		EXPECT_GT(checked, 48000);
	}
}

TEST_F(SoundStream, SetInputRefusesMissingInputsAndOutputs)
{
	ASSERT_EQ(0, run(source_to_speaker(48000, nullptr), { { attotime::from_msec(1), [] (running_machine &machine)
	{
		auto &speaker = dynamic_cast<speaker_device &>(*machine.root_device().subdevice("speaker"));
		auto &src = dynamic_cast<source_device &>(*machine.root_device().subdevice("src"));
		EXPECT_EQ("stream_set_input attempted to configure nonexistent input 1 (1 max)\n",
				vorn_test::fatal_text([&] { speaker.mixer_stream()->set_input(1, src.stream(), 0); }));
		EXPECT_EQ("stream_set_input attempted to use a nonexistent output 2 (1 max)\n",
				vorn_test::fatal_text([&] { speaker.mixer_stream()->set_input(0, src.stream(), 2); }));
	} } }));
}

TEST_F(SoundStream, NamesAndRoutesDescribeTheGraph)
{
	ASSERT_EQ(0, run(source_to_speaker(48000, nullptr, 2), { { attotime::from_msec(1), nullptr } }));
	auto &speaker = device<speaker_device>("speaker");
	auto &src = device<source_device>("src");
	EXPECT_EQ("Sound Test Source ':src'", src.stream()->name());
	EXPECT_EQ("Speaker ':speaker' <- Sound Test Source ':src' Ch.1", m_machine->sound().describe_routes(speaker.mixer_stream()->input(1)));
}

TEST_F(SoundStream, SynchronousStreamKeepsItselfUpToDate)
{
	ASSERT_EQ(0, run([] (machine_config &config, device_t &owner)
	{
		add<source_device>(config, owner, "src", SOUND_TEST_SOURCE, 1000).set_flags(STREAM_FLAG_SYNCHRONOUS);
	}, { { attotime::from_usec(10'500), [] (running_machine &machine)
	{
		auto &src = dynamic_cast<source_device &>(*machine.root_device().subdevice("src"));
		// one sample period behind at most, without anyone pulling
		EXPECT_GE(src.stream()->end_time(), attotime::from_msec(10));
	} } }));
}

} // anonymous namespace

TEST_F(SoundStream, StateWhoseStreamOrMixRanMoreThanASecondAheadIsRefused)
{
	ASSERT_EQ(0, run(source_to_speaker(1000, [] (int, s64 n) { return float(n); }), { { attotime::from_msec(100), [] (running_machine &machine)
	{
		save_state_registry &save = machine.save();
		std::vector<u8> state(save.total_state_size());
		ASSERT_EQ(state_result::ok, save.write_to_buffer(state.data(), state.size()));

		// where a time's seconds lie in the state
		auto const offset_of = [&save] (std::string const &name) {
			std::size_t offset = save_state_registry::HEADER_SIZE;
			for (auto const &item : save.items())
			{
				if (item->name == name)
					return offset;
				offset += std::size_t(item->state_size());
			}
			return std::size_t(0);
		};
		auto &src = dynamic_cast<source_device &>(*machine.root_device().subdevice("src"));
		std::string const stream_end = "stream.sound_stream/" + std::to_string(src.stream()->number()) + "/0/m_last_update_end_time.seconds";

		// the machine's time is 0.1 s: a stream's end or the mix at 1 s is
		// within the rings' second, at 2 s it is not, and the machine stays
		// as it was
		struct { std::string item; s32 seconds; char const *refusal; } const cases[] = {
			{ stream_end, 1, nullptr },
			{ stream_end, 2, "more than a second after the machine's time" },
			{ stream_end, 0x7fffffff, "more than a second after the machine's time" },
			{ "global/0/m_last_update.seconds", 1, nullptr },
			{ "global/0/m_last_update.seconds", 0x7fffffff, "global/0/m_last_update: mixed up to 2147483647" } };
		for (auto const &c : cases)
		{
			std::size_t const offset = offset_of(c.item);
			ASSERT_NE(0u, offset) << c.item;
			std::vector<u8> changed = state;
			for (int i = 0; i < 4; ++i)
				changed[offset + i] = u8(u32(c.seconds) >> (8 * i));
			EXPECT_EQ(c.refusal ? state_result::read_failed : state_result::ok, save.read_buffer_span(changed.data(), changed.size())) << c.item << " " << c.seconds;
			if (c.refusal)
			{
				EXPECT_NE(std::string::npos, save.last_load_error().find(c.refusal)) << save.last_load_error();
			}
			ASSERT_EQ(state_result::ok, save.read_buffer_span(state.data(), state.size()));
		}
	} } }));
}

TEST_F(SoundStream, StateOfALaterMomentLoadsFromACallbackOfAnEarlierOne)
{
	// a state's mix and streams are measured against the state's own time,
	// not against the moment the load is made at: a step's callback at 2.1 s
	// loads the state of 0.1 s, its time now 0.1 s, then the state of 2.1 s
	// itself, whose mix and streams lie two seconds after that moment
	auto early = std::make_shared<std::vector<u8>>();
	ASSERT_EQ(0, run(source_to_speaker(1000, [] (int, s64 n) { return float(n); }), {
		{ attotime::from_msec(100), [early] (running_machine &machine)
		{
			save_state_registry &save = machine.save();
			early->resize(save.total_state_size());
			ASSERT_EQ(state_result::ok, save.write_to_buffer(early->data(), early->size()));
		} },
		{ attotime::from_msec(2100), [early] (running_machine &machine)
		{
			save_state_registry &save = machine.save();
			std::vector<u8> late(save.total_state_size());
			ASSERT_EQ(state_result::ok, save.write_to_buffer(late.data(), late.size()));
			ASSERT_EQ(state_result::ok, save.read_buffer_span(early->data(), early->size()));
			EXPECT_EQ(attotime::from_msec(100), machine.time());
			EXPECT_EQ(state_result::ok, save.read_buffer_span(late.data(), late.size())) << save.last_load_error();
			EXPECT_EQ(attotime::from_msec(2100), machine.time());
		} } }));
}
