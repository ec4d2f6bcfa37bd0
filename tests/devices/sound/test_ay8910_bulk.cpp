// While no generator reaches its output the AY-3-8910 advances its tone,
// noise and envelope counters in one go instead of sample by sample.  Two
// chips get the same register writes, one of them stepping every sample,
// and a recorder takes both chips' samples as they are made: silent
// stretches of every kind are followed by writes that let a generator
// through, so a counter left in the wrong place is heard.

#include "emu/audio/sound_test_fixture.h"

#include "sound/ay8910.h"

#include <gtest/gtest.h>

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
			std::vector<float> const &fast = recorder.seen_inputs[o], &slow = recorder.seen_inputs[c.outputs + o];
			ASSERT_EQ(slow.size(), fast.size());
			// the program at the chip's rate, and not one level all along
			ASSERT_GT(slow.size(), 67 * 223u);
			EXPECT_NE(std::count(slow.begin(), slow.end(), slow.front()), std::ptrdiff_t(slow.size()));
			std::size_t first_difference = 0;
			while (first_difference < slow.size() && slow[first_difference] == fast[first_difference])
				first_difference++;
			EXPECT_EQ(slow.size(), first_difference) << "output " << o;
		}
	}
}

} // anonymous namespace
