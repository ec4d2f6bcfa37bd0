// While no generator reaches its output the AY-3-8910 advances its tone,
// noise and envelope counters in one go instead of sample by sample.  Two
// chips get the same register writes, one of them stepping every sample,
// and a recorder takes both chips' samples as they are made: silent
// stretches of every kind are followed by writes that let a generator
// through, so a counter left in the wrong place is heard.

#include "emu/audio/sound_test_fixture.h"

#include "render/render.h"
#include "sound/ay8910.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using namespace sound_test;

class Ay8910Bulk : public fixture
{
protected:
	static void write(running_machine &machine, char const *tag, u8 reg, u8 value)
	{
		auto &chip = dynamic_cast<ay8910_device &>(*machine.root_device().subdevice(tag));
		chip.write_register_bus(0, reg);
		chip.write_register_bus(1, value);
	}

	// two recordings of one program: the same samples, at least min_samples
	// of them, and not one level all along
	static void expect_same_samples(std::vector<float> const &expected, std::vector<float> const &actual, std::size_t min_samples)
	{
		ASSERT_EQ(expected.size(), actual.size());
		ASSERT_GT(expected.size(), min_samples);
		EXPECT_NE(std::count(expected.begin(), expected.end(), expected.front()), std::ptrdiff_t(expected.size()));
		std::size_t first_difference = 0;
		while (first_difference < expected.size() && expected[first_difference] == actual[first_difference])
			first_difference++;
		EXPECT_EQ(expected.size(), first_difference);
	}
};

struct chip_case
{
	char const *name;
	device_type type;
	u32 flags;
	int outputs;
};

// (time in ms, register, value), written to both chips
struct write_at
{
	int ms;
	u8 reg, value;
};

write_at const program[] = {
	// silent: tones on at volume 0, envelope 0 alternating fast
	{ 1, 7, 0x38 }, { 1, 0, 0x23 }, { 1, 1, 0x01 }, { 1, 2, 0x0f }, { 1, 4, 0x01 },
	{ 1, 6, 0x00 }, { 1, 11, 0x03 }, { 1, 12, 0x00 }, { 1, 13, 0x0e },
	{ 4, 8, 0x0f },                                   // tone A heard
	{ 5, 8, 0x00 }, { 5, 6, 0x1f }, { 5, 7, 0x00 },   // silent, tones and noise on
	{ 9, 9, 0x0c },                                   // tone B and the noise heard
	{ 10, 9, 0x00 }, { 10, 6, 0x01 }, { 10, 11, 0x01 }, { 10, 13, 0x09 },   // decay, then hold
	{ 14, 10, 0x10 },                                 // the held envelope on C
	{ 15, 10, 0x00 }, { 15, 11, 0x10 }, { 15, 13, 0x0c },                   // sawtooth up, repeating
	{ 25, 10, 0x10 },
	{ 26, 10, 0x00 }, { 26, 11, 0x02 }, { 26, 13, 0x0f },                   // up, flip, hold
	{ 29, 10, 0x10 },
	{ 30, 10, 0x00 }, { 30, 11, 0x00 }, { 30, 13, 0x08 },                   // period 0: every sample
	{ 33, 10, 0x10 },
	// gated channels at full volume: a constant level, not silence
	{ 34, 10, 0x00 }, { 34, 7, 0x3f }, { 34, 8, 0x0f }, { 34, 9, 0x0f }, { 34, 10, 0x0f },
	{ 34, 0, 0xff }, { 34, 1, 0x0f }, { 34, 6, 0x00 },
	{ 37, 0, 0x02 }, { 37, 1, 0x00 },                 // period shorter than the count reached
	{ 38, 7, 0x3e },                                  // tone A let through
	{ 39, 7, 0x07 },                                  // noise on all three
	{ 41, 7, 0x3f },
	{ 45, 7, 0x00 },
	// tone C alone, heard after silences of 1, 2 and 3 ms: its output
	// level after an odd number of periods is heard at once
	{ 46, 7, 0x38 }, { 46, 4, 0x50 }, { 46, 5, 0x00 }, { 46, 8, 0x00 }, { 46, 9, 0x00 }, { 46, 10, 0x00 },
	{ 47, 10, 0x0f }, { 48, 10, 0x00 }, { 50, 10, 0x0f }, { 51, 10, 0x00 }, { 54, 10, 0x0f }, { 55, 10, 0x00 },
	// a triangle (alternating, repeating) heard now and then
	{ 56, 11, 0x01 }, { 56, 12, 0x00 }, { 56, 13, 0x0e },
	{ 58, 10, 0x10 }, { 59, 10, 0x00 }, { 61, 10, 0x10 }, { 62, 10, 0x00 }, { 65, 10, 0x10 }, { 66, 10, 0x00 } };

TEST_F(Ay8910Bulk, SamplesMatchStepByStepThroughSilentStretches)
{
	static chip_case const chips[] = {
		{ "AY-3-8910, one output", AY8910, ay8910_device::AY8910_SINGLE_STREAM, 1 },
		{ "AY-3-8910, three outputs", AY8910, ay8910_device::AY8910_LEGACY_LEVELS, 3 },
		{ "YM2149", YM2149, ay8910_device::AY8910_LEGACY_LEVELS, 3 },
		{ "AY-3-8914", AY8914, ay8910_device::AY8910_LEGACY_LEVELS, 3 },
		{ "AY8930", AY8930, ay8910_device::AY8910_SINGLE_STREAM, 1 } };

	for (chip_case const &c : chips)
	{
		SCOPED_TRACE(c.name);
		std::vector<step> steps;
		for (write_at const &w : program)
			steps.push_back({ attotime::from_msec(w.ms), [w] (running_machine &machine)
			{
				write(machine, "fast", w.reg, w.value);
				write(machine, "slow", w.reg, w.value);
			} });
		steps.push_back({ attotime::from_msec(90), nullptr });

		u32 const clock = 1'789'772;
		ASSERT_EQ(0, run([&] (machine_config &config, device_t &owner)
		{
			add<speaker_device>(config, owner, "speaker", SPEAKER).front_center();
			// records the chips' samples at their own rate
			auto &recorder = add<source_device>(config, owner, "recorder", SOUND_TEST_SOURCE, clock / 8);
			recorder.set_inputs(2 * c.outputs);
			route(config, owner, recorder, 0, "speaker", 1.0);
			auto &fast = add<ay8910_device>(config, owner, "fast", c.type, clock);
			auto &slow = add<ay8910_device>(config, owner, "slow", c.type, clock);
			fast.set_flags(c.flags);
			slow.set_flags(c.flags).set_step_each_sample(true);
			for (int o = 0; o < c.outputs; o++)
			{
				route(config, owner, fast, o, "recorder", 1.0, o);
				route(config, owner, slow, o, "recorder", 1.0, c.outputs + o);
			}
		}, steps));

		auto &recorder = device<source_device>("recorder");
		for (int o = 0; o < c.outputs; o++)
		{
			// the program at the chip's rate
			SCOPED_TRACE(o);
			expect_same_samples(recorder.seen_inputs[c.outputs + o], recorder.seen_inputs[o], 67 * 223u);
		}
	}
}

// The port registers drive no generator, so a write to them does not bring
// the stream up to date: a chip whose ports are written between the sound
// writes, with values that change, makes the samples of one that never sees
// a port write.  The ports' writes also reach their callback in order.
TEST_F(Ay8910Bulk, PortWritesLeaveTheSamplesAsTheyAre)
{
	static write_at const sound[] = {
		{ 1, 7, 0x7e }, { 1, 0, 0x40 }, { 1, 1, 0x00 }, { 1, 8, 0x0f },   // tone A heard, port A out
		{ 3, 0, 0x23 }, { 5, 8, 0x08 }, { 6, 11, 0x02 }, { 6, 13, 0x0e }, { 6, 8, 0x10 },
		{ 9, 7, 0xbe }, { 11, 0, 0x90 } };                                 // port B out, port A in
	std::vector<step> steps;
	for (write_at const &w : sound)
		steps.push_back({ attotime::from_msec(w.ms), [w] (running_machine &machine)
		{
			write(machine, "ports", w.reg, w.value);
			write(machine, "plain", w.reg, w.value);
		} });
	// port writes between the sound writes, every half millisecond
	for (int i = 1; i < 28; i++)
		steps.push_back({ attotime::from_usec(500 * i + 250), [i] (running_machine &machine)
		{
			write(machine, "ports", (i & 1) ? 14 : 15, u8(i * 37));
		} });
	std::sort(steps.begin(), steps.end(), [] (step const &a, step const &b) { return a.when < b.when; });
	steps.push_back({ attotime::from_msec(60), nullptr });

	std::vector<u8> port_a, port_b;
	u32 const clock = 1'789'772;
	ASSERT_EQ(0, run([&] (machine_config &config, device_t &owner)
	{
		add<speaker_device>(config, owner, "speaker", SPEAKER).front_center();
		auto &recorder = add<source_device>(config, owner, "recorder", SOUND_TEST_SOURCE, clock / 8);
		recorder.set_inputs(2);
		route(config, owner, recorder, 0, "speaker", 1.0);
		auto &ports = add<ay8910_device>(config, owner, "ports", AY8910, clock);
		auto &plain = add<ay8910_device>(config, owner, "plain", AY8910, clock);
		ports.set_flags(ay8910_device::AY8910_SINGLE_STREAM);
		plain.set_flags(ay8910_device::AY8910_SINGLE_STREAM);
		ports.port_a_write_callback().set([&port_a] (u8 data) { port_a.push_back(data); });
		ports.port_b_write_callback().set([&port_b] (u8 data) { port_b.push_back(data); });
		route(config, owner, ports, 0, "recorder", 1.0, 0);
		route(config, owner, plain, 0, "recorder", 1.0, 1);
	}, steps));

	auto &recorder = device<source_device>("recorder");
	expect_same_samples(recorder.seen_inputs[1], recorder.seen_inputs[0], 15 * 223u);

	// both resets write register 7 with 0: each port, an input, gets 0xff.
	// Port A is an output from 1 ms (it gets its latch, written at 0.75 ms)
	// to 9 ms (0xff), and gets the writes of odd i from 1.75 to 8.75 ms;
	// port B from 9 ms (its latch, written at 8.25 ms) and gets those of
	// even i from 9.25 to 13.25 ms
	std::vector<u8> expected_a{ 0xff, 0xff, u8(1 * 37) };
	for (int i = 3; i <= 17; i += 2)
		expected_a.push_back(u8(i * 37));
	expected_a.push_back(0xff);
	EXPECT_EQ(expected_a, port_a);
	std::vector<u8> expected_b{ 0xff, 0xff, u8(16 * 37) };
	for (int i = 18; i <= 26; i += 2)
		expected_b.push_back(u8(i * 37));
	EXPECT_EQ(expected_b, port_b);
}

// While nobody hears the mix the chip makes no samples: its generators are
// taken on in one go at each update and before each register write.  Heard
// again, what it plays from the update after is what a chip heard all along
// plays: tones, noise and a repeating envelope running since before the
// unheard stretch, with writes during it, make every counter's phase heard.
// The noise runs at its slowest and fastest rates, through short and long
// stretches, with either shift register tap (the AY8930's outside its
// expanded mode).
TEST_F(Ay8910Bulk, HeardAgainTheChipPlaysWhatItWouldHavePlayed)
{
	static write_at const sound[] = {
		{ 1, 0, 0x23 }, { 1, 1, 0x01 }, { 1, 2, 0xab }, { 1, 6, 0x11 }, { 1, 11, 0x50 }, { 1, 13, 0x0e },
		{ 1, 8, 0x0f }, { 1, 9, 0x10 }, { 1, 10, 0x0b }, { 1, 7, 0x1c },   // tones A, B, noise C
		{ 22, 0, 0x77 }, { 33, 6, 0x05 }, { 37, 11, 0x31 }, { 41, 6, 0x00 }, { 44, 2, 0x40 },
		{ 71, 0, 0x23 }, { 93, 7, 0x18 }, { 207, 6, 0x1f }, { 263, 6, 0x01 } };
	struct chip_case { char const *name; device_type type; u32 flags; int unheard_until_ms; };
	static chip_case const chips[] = {
		{ "AY-3-8910, one output", AY8910, ay8910_device::AY8910_SINGLE_STREAM, 50 },
		{ "YM2149, three outputs", YM2149, ay8910_device::AY8910_LEGACY_LEVELS, 50 },
		{ "AY8930, three outputs", AY8930, ay8910_device::AY8910_LEGACY_LEVELS, 50 },
		{ "AY-3-8910, one output, a long stretch", AY8910, ay8910_device::AY8910_SINGLE_STREAM, 330 },
		{ "AY8930, three outputs, a long stretch", AY8930, ay8910_device::AY8910_LEGACY_LEVELS, 330 } };

	// the final mix of each update, by the time it ends
	auto const mixes = [this] (chip_case const &c, bool unheard_at_first)
	{
		m_host.disabled = unheard_at_first;
		std::vector<step> steps;
		for (write_at const &w : sound)
			steps.push_back({ attotime::from_msec(w.ms), [w] (running_machine &machine) { write(machine, "psg", w.reg, w.value); } });
		if (unheard_at_first)
		{
			// no display from the start: the updates before the stretch's
			// end are unheard, the one after it starts from silence
			steps.insert(steps.begin(), step{ attotime::from_usec(500), [] (running_machine &machine) { machine.render().set_no_display(true); } });
			steps.push_back({ attotime::from_msec(c.unheard_until_ms), [] (running_machine &machine) { machine.render().set_no_display(false); } });
			std::sort(steps.begin(), steps.end(), [] (step const &a, step const &b) { return a.when < b.when; });
		}
		steps.push_back({ attotime::from_msec(c.unheard_until_ms + 75), nullptr });
		std::vector<std::pair<int, std::vector<s16>>> result;
		m_manager.on_update = [this, &result] ()
		{
			s16 const *const mix = m_machine->sound().final_mix();
			result.emplace_back(int(m_machine->time().as_double() * 1000 + 0.5), std::vector<s16>(mix, mix + 2 * m_machine->sound().samples_this_update()));
		};
		EXPECT_EQ(0, run([&] (machine_config &config, device_t &owner)
		{
			add<speaker_device>(config, owner, "speaker", SPEAKER).front_center();
			auto &psg = add<ay8910_device>(config, owner, "psg", c.type, 1'789'772);
			psg.set_flags(c.flags);
			for (int o = 0; o < ((c.flags & ay8910_device::AY8910_SINGLE_STREAM) ? 1 : 3); o++)
				route(config, owner, psg, o, "speaker", 0.3);
		}, steps));
		m_manager.on_update = nullptr;
		return result;
	};

	for (chip_case const &c : chips)
	{
		SCOPED_TRACE(c.name);
		auto const heard = mixes(c, false);
		auto const late = mixes(c, true);
		ASSERT_EQ(heard.size(), late.size());
		int compared = 0;
		for (std::size_t i = 0; i < heard.size(); i++)
		{
			ASSERT_EQ(heard[i].first, late[i].first);
			if (heard[i].first < c.unheard_until_ms + 30)
				continue;
			SCOPED_TRACE(heard[i].first);
			EXPECT_NE(std::count(heard[i].second.begin(), heard[i].second.end(), heard[i].second.front()), std::ptrdiff_t(heard[i].second.size()));
			EXPECT_EQ(heard[i].second, late[i].second);
			compared++;
		}
		EXPECT_EQ(3, compared);
	}
}

} // anonymous namespace
