// The DAC family and the beeper, heard through their streams.

#include "emu/audio/sound_test_fixture.h"

#include "sound/beep.h"
#include "sound/dac.h"

#include "emu/runtime/state_patch.h"

#include <cstring>
#include <limits>

namespace {

using namespace sound_test;

// The tests share one pattern: a configuration function builds the machine, steps run at set times
// inside it, and each step finds its device again by tag, so the tags used when adding and when
// looking up must agree.
class DacBeep : public fixture
{
protected:
	// the DAC tagged "dac" routed to a speaker, plus what the case adds
	static std::function<void (machine_config &, device_t &)> dac(device_type type, std::function<void (machine_config &, device_t &, dac_device_base &)> more = nullptr)
	{
		// The hook runs last, when the speaker and the DAC are already added, so a case can route
		// a further device to either of them. A null hook leaves the plain DAC and speaker.
		return [&type, more] (machine_config &config, device_t &owner)
		{
			add<speaker_device>(config, owner, "speaker", SPEAKER);
			auto &d = add<dac_device_base>(config, owner, "dac", type);
			route(config, owner, d, 0, "speaker", 1.0);
			if (more)
				more(config, owner, d);
		};
	}

	static dac_device_base &the_dac(running_machine &machine) { return dynamic_cast<dac_device_base &>(*machine.root_device().subdevice("dac")); }

	// the DAC's output a little after the time of the step
	static float level_after(running_machine &machine, attotime const &at)
	{
		// Call this after the write under test: the window starts at the step's own time and
		// reaches 100 us ahead. At 192 kHz that is about 19 samples, and the last of them is read,
		// so a write landing on a sample boundary cannot be missed.
		sound_stream &stream = *the_dac(machine).stream();
		stream_read_view const view = stream.generate_until(at, at + attotime::from_usec(100), 0);
		return view.get(view.samples() - 1);
	}
};

TEST_F(DacBeep, DacCodesMapToLevels)
{
	struct code_case { device_type type; u32 code; float expected; };
	// Most 8-bit levels follow -1 + 2 x code / 256: 0x80 gives 0, and 0xff gives -1 + 510 / 256 =
	// 0.9921875. Two's complement shifts the codes by half the range, so 0x80 is the lowest and
	// 0x00 the middle.
	code_case const cases[] = {
		{ DAC_8BIT_R2R, 0x00, -1.0f },
		{ DAC_8BIT_R2R, 0x80, 0.0f },
		{ DAC_8BIT_R2R, 0xff, 0.9921875f },
		{ DAC_1BIT, 1, 1.0f },
		{ DAC_1BIT, 0, 0.0f },
		{ DAC_1BIT, 0xfe, 0.0f },                     // only bit 0 counts
		{ DAC_8BIT_R2R_TWOS_COMPLEMENT, 0x80, -1.0f },
		{ DAC_8BIT_R2R_TWOS_COMPLEMENT, 0x00, 0.0f },
		{ DAC_2BIT_BINARY_WEIGHTED, 3, 2.0f },        // beyond full scale
		{ DAC_2BIT_ONES_COMPLEMENT, 0, 0.0f },        // 0.5 of the range
		{ DAC_2BIT_ONES_COMPLEMENT, 1, 1.0f },
		{ DAC_2BIT_ONES_COMPLEMENT, 2, -1.0f },
		{ DAC_2BIT_ONES_COMPLEMENT, 3, 0.0f },
		{ DAC_16BIT_R2R, 0x18000, 0.0f },             // bits above 15 ignored
		{ DAC_10BIT_R2R, 0x600, 0.0f },               // bits above 9 ignored
	};
	for (code_case const &c : cases)
	{
		SCOPED_TRACE(util::string_format("%s %X", c.type.shortname, c.code));
		// A level no case expects, so a step that never ran cannot pass as a match.
		float seen = -99.0f;
		ASSERT_EQ(0, run(dac(c.type), { { attotime::from_msec(1), [&c, &seen] (running_machine &machine)
		{
			// The width of the converter decides which interface it has. The pointer casts give
			// null when an interface is absent, while the final reference cast throws if the
			// device is not a word converter either. The u16 cast already cuts 0x18000 to 0x8000,
			// whereas 0x600 reaches the 10-bit DAC whole, and the DAC itself must drop bit 10.
			dac_device_base &d = the_dac(machine);
			if (auto *bits = dynamic_cast<dac_bit_interface *>(&d))
				bits->data_write(u8(c.code));
			else if (auto *bytes = dynamic_cast<dac_byte_interface *>(&d))
				bytes->write(u8(c.code));
			else
				dynamic_cast<dac_word_interface &>(d).write(u16(c.code));
			seen = level_after(machine, attotime::from_msec(1));
		} } })) << m_log;
		EXPECT_FLOAT_EQ(c.expected, seen);
	}
}

TEST_F(DacBeep, WriteLandsAtItsExactTime)
{
	// Code 0xc0 is 192 / 256 of the range, so the level becomes -1 + 1.5 = 0.5. Writing the same
	// code again at 1.5 ms must leave it there, which the check of the view's last sample covers.
	ASSERT_EQ(0, run(dac(DAC_8BIT_R2R), {
		{ attotime::from_usec(1000), [] (running_machine &machine) { dynamic_cast<dac_byte_interface &>(the_dac(machine)).write(0xc0); } },
		{ attotime::from_usec(1500), [] (running_machine &machine) { dynamic_cast<dac_byte_interface &>(the_dac(machine)).write(0xc0); } },
		{ attotime::from_usec(2000), [] (running_machine &machine)
		{
			// 192 kHz: 1 ms is sample 192
			stream_read_view const view = the_dac(machine).stream()->generate_until(attotime::from_usec(900), attotime::from_usec(2000), 0);
			// 900 us is sample 172.8, which falls in sample 172. Index 19 is therefore sample 191,
			// the last before the write, and index 20 is sample 192, the first with the new level.
			int const before = 191 - 172;           // the view starts at sample 172
			EXPECT_FLOAT_EQ(-1.0f, view.get(before));
			EXPECT_FLOAT_EQ(0.5f, view.get(before + 1));
			EXPECT_FLOAT_EQ(0.5f, view.get(view.samples() - 1));
		} } })) << m_log;
}

TEST_F(DacBeep, RoutedHighReferenceMultiplies)
{
	ASSERT_EQ(0, run(dac(DAC_8BIT_R2R, [] (machine_config &config, device_t &owner, dac_device_base &d)
	{
		auto &ref = add<source_device>(config, owner, "ref", SOUND_TEST_SOURCE, 192000);
		// A constant 0.5 replaces the high reference of 1, while the low one stays at -1, so the
		// span shrinks from 2 to 1.5.
		ref.set_generator([] (int, s64) { return 0.5f; });
		route(config, owner, ref, 0, "dac", 1.0, 0);
	}), { { attotime::from_msec(1), [] (running_machine &machine)
	{
		dac_device_base &d = the_dac(machine);
		// Bit 0 alone: only the DAC's input 0 has a route.
		EXPECT_EQ(1u, d.specified_inputs_mask());
		dynamic_cast<dac_byte_interface &>(d).write(0xff);
		// value 255/256: -1 + 0.99609375 x (0.5 + 1)
		EXPECT_FLOAT_EQ(-1.0f + 0.99609375f * 1.5f, level_after(machine, attotime::from_msec(1)));
	} } })) << m_log;
}

// the beeper's sample period at 384 kHz, rounded up, and a time that falls
// exactly on sample 384
constexpr attoseconds_t BEEP_PERIOD = 2'604'166'666'667;
// Rounding up puts the time at or just past the start of sample n, never in sample n - 1: sample
// 384 comes out as 1 ms plus 128 attoseconds. The seconds part is fixed at 0, so n must stay below
// 384,000.
constexpr attotime beep_sample(int n) { return attotime(0, n * BEEP_PERIOD); }

class beep_probe
{
public:
	static beep_device &beep(running_machine &machine) { return dynamic_cast<beep_device &>(*machine.root_device().subdevice("beep")); }
};

std::function<void (machine_config &, device_t &)> beeper(u32 clock)
{
	return [clock] (machine_config &config, device_t &owner)
	{
		add<speaker_device>(config, owner, "speaker", SPEAKER);
		auto &b = add<beep_device>(config, owner, "beep", BEEP, clock);
		route(config, owner, b, 0, "speaker", 1.0);
	};
}

TEST_F(DacBeep, BeepSquareWaveStartsHighAndFlipsEveryHalfPeriod)
{
	std::vector<float> wave;
	// The second write, 16 samples into the wave, must not restart it. If it did, the level would
	// be low from index 17 to 64, and the check for +1 at index 49 would fail.
	ASSERT_EQ(0, run(beeper(4000), {
		{ beep_sample(384), [] (running_machine &machine) { beep_probe::beep(machine).write_state(1); } },
		{ beep_sample(400), [] (running_machine &machine) { beep_probe::beep(machine).write_state(1); } },   // no change
		{ attotime::from_msec(3), [&wave] (running_machine &machine)
		{
			// The step runs at 3 ms but reads samples 384 to 767, which end at about 2 ms, so
			// index 0 is the first sample after switching on.
			stream_read_view const view = beep_probe::beep(machine).stream()->generate_until(beep_sample(384), beep_sample(768), 0);
			for (int i = 0; i < view.samples(); i++)
				wave.push_back(view.get(i));
		} } })) << m_log;
	ASSERT_EQ(384u, wave.size());
	// one sample at +1, then 48 samples per level
	EXPECT_EQ(1.0f, wave[0]);
	EXPECT_EQ(-1.0f, wave[1]);
	EXPECT_EQ(-1.0f, wave[48]);
	EXPECT_EQ(1.0f, wave[49]);
	EXPECT_EQ(1.0f, wave[96]);
	EXPECT_EQ(-1.0f, wave[97]);
}

TEST_F(DacBeep, BeepOffIsSilenceAndFastFlipsCancel)
{
	std::vector<float> off, fast;
	ASSERT_EQ(0, run(beeper(384000), {
		{ beep_sample(384), [&off] (running_machine &machine)
		{
			// The silent stretch is read before the beeper is switched on in the same step; its
			// end is the sample at which the tone begins.
			stream_read_view const view = beep_probe::beep(machine).stream()->generate_until(beep_sample(192), beep_sample(384), 0);
			for (int i = 0; i < view.samples(); i++)
				off.push_back(view.get(i));
			beep_probe::beep(machine).write_state(1);
		} },
		{ attotime::from_msec(2), [&fast] (running_machine &machine)
		{
			stream_read_view const view = beep_probe::beep(machine).stream()->generate_until(beep_sample(384), beep_sample(768), 0);
			for (int i = 0; i < view.samples(); i++)
				fast.push_back(view.get(i));
		} } })) << m_log;
	for (float v : off)
		ASSERT_EQ(0.0f, v);
	// 384,000 Hz flips twice per sample: the level never changes
	ASSERT_FALSE(fast.empty());
	for (float v : fast)
		ASSERT_EQ(1.0f, v);
}


TEST_F(DacBeep, StatesWithUnusableValuesAreRefused)
{
	// The patch takes an integer, so a float goes in as its 32-bit pattern, not as a converted
	// number.
	auto const bits = [] (float value) { s32 result; std::memcpy(&result, &value, sizeof(result)); return s64(result); };
	std::vector<std::string> failures;
	ASSERT_EQ(0, run(dac(DAC_8BIT_R2R, [] (machine_config &config, device_t &owner, dac_device_base &) {
			auto &b = add<beep_device>(config, owner, "beep", BEEP, 4000);
			route(config, owner, b, 0, "speaker", 1.0);
		}), {
		{ attotime::from_msec(1), [&] (running_machine &machine)
		{
			dac_device_base &d = the_dac(machine);
			beep_device &b = beep_probe::beep(machine);
			dynamic_cast<dac_byte_interface &>(d).write(0xc0);
			b.write_state(1);
			// Taken after the write and before the save, so it is the level the saved state holds,
			// and each refused load must leave it in place.
			float const level = d.value();
			save_state_registry &save = machine.save();
			std::vector<u8> const state = state_patch::save(save);

			std::string const dac_name = util::string_format("%s ':dac': ", d.name());
			std::string const beep_name = util::string_format("%s ':beep': ", b.name());
			// Each row spoils one field just outside what is accepted. The 8-bit DAC's levels are
			// multiples of 1/128, and 0.123 x 128 = 15.744 is none of them. NaN needs its own row
			// because every ordered comparison with it is false, so a plain range check would let
			// it through. The phase runs over 192,000 values, making 192000 the first one too
			// high.
			struct { char const *tag; char const *field; s64 value; std::string message; } const bad[] = {
				{ ":dac", "m_curval", bits(0.123f), dac_name + "level is not one the converter gives" },
				{ ":dac", "m_curval", bits(std::numeric_limits<float>::quiet_NaN()), dac_name + "level is not one the converter gives" },
				{ ":beep", "m_enable", 2, beep_name + "enable flag 2 is neither 0 nor 1" },
				{ ":beep", "m_frequency", -1, beep_name + "frequency -1 is outside 0 to 2147483647" },
				{ ":beep", "m_incr", 192000, beep_name + "phase 192000 is outside 0 to 191999" },
				{ ":beep", "m_incr", -1, beep_name + "phase -1 is outside 0 to 191999" },
				{ ":beep", "m_signal", bits(0.5f), beep_name + "level is neither 1 nor -1" } };
			for (auto const &[tag, field, value, message] : bad)
			{
				// Every row is patched from the same good state, so the rows do not build on one
				// another.
				auto const [result, error] = state_patch::load(save, state_patch::patched(save, state, state_patch::item_name(save, tag, field), value));
				if (result != state_result::read_failed || error != message || d.value() != level)
					failures.push_back(util::string_format("%s %s: %s", tag, field, error));
			}
			// the good state loads
			if (state_patch::load(save, state).first != state_result::ok)
				failures.push_back("the saved state was refused");
		} } })) << m_log;
	// Mismatches are gathered as text and compared once after the run, so one failure shows every
	// row that went wrong.
	EXPECT_EQ(std::vector<std::string>(), failures);
}

} // anonymous namespace
