// The AY-3-8910 family driven through its bus as a processor does, heard
// through its stream: output levels, register reads, envelope shapes, ports,
// the expanded mode, start-up refusals and the checks of a loaded state.

#include "emu/audio/sound_test_fixture.h"

#include "sound/ay8910.h"

#include "runtime/save.h"

#include "osd/output_capture.h"

#include <cmath>
#include <cstring>

namespace {

using namespace sound_test;

class Ay8910Sound : public fixture
{
protected:
	// one chip tagged "psg" of the given type, clock and flags, routed to a
	// centre speaker
	static std::function<void (machine_config &, device_t &)> chip(device_type type, u32 clock, u32 flags, std::function<void (ay8910_device &)> more = nullptr)
	{
		return [&type, clock, flags, more] (machine_config &config, device_t &owner)
		{
			add<speaker_device>(config, owner, "speaker", SPEAKER).front_center();
			auto &psg = add<ay8910_device>(config, owner, "psg", type, clock);
			psg.set_flags(flags);
			if (more)
				more(psg);
			route(config, owner, psg, device_sound_interface::ROUTE_ALL_OUTPUTS, "speaker", 0.3);
		};
	}

	static ay8910_device &psg(running_machine &machine) { return dynamic_cast<ay8910_device &>(*machine.root_device().subdevice("psg")); }

	static void write(ay8910_device &chip, u8 reg, u8 value)
	{
		chip.write_register_bus(0, reg);
		chip.write_register_bus(1, value);
	}

	static u8 read(ay8910_device &chip, u8 reg)
	{
		chip.write_register_bus(0, reg);
		return chip.read_data();
	}
};

// one table entry of a ladder against a load, not normalised
double ladder_level(double res, double pull_up, double pull_down, double load, bool with_pull_up)
{
	double num = 1.0 / res;
	double den = 1.0 / pull_down + 1.0 / load + 1.0 / res;
	if (with_pull_up)
	{
		num += 1.0 / pull_up;
		den += 1.0 / pull_up;
	}
	return num / den;
}

constexpr double AY_RES[16] = { 15950, 15350, 15090, 14760, 14275, 13620, 12890, 11370, 10600, 8590, 7190, 5985, 4820, 3945, 3017, 2345 };

TEST_F(Ay8910Sound, NabuSingleOutputLevels)
{
	struct level_case { u8 a, b, c; float expected; };
	level_case const cases[] = {
		{ 0, 0, 0, 0.158261f },
		{ 15, 0, 0, 0.356033f },
		{ 15, 15, 15, 0.561901f },
	};
	std::vector<step> steps;
	int t = 1;
	for (level_case const &c : cases)
	{
		steps.push_back({ attotime::from_msec(t), [c] (running_machine &machine)
		{
			ay8910_device &chip = psg(machine);
			write(chip, 7, 0x3f);       // tones and noise off: every channel high
			write(chip, 8, c.a);
			write(chip, 9, c.b);
			write(chip, 10, c.c);
		} });
		steps.push_back({ attotime::from_msec(t + 2), [c, t] (running_machine &machine)
		{
			stream_read_view const view = psg(machine).stream()->generate_until(attotime::from_msec(t + 1), attotime::from_msec(t + 2), 0);
			ASSERT_GT(view.samples(), 200);
			for (int i = 0; i < view.samples(); i++)
				ASSERT_NEAR(c.expected, view.get(i), 0.000001) << int(c.a) << ' ' << i;
		} });
		t += 5;
	}
	ASSERT_EQ(0, run(chip(AY8910, 1'789'772, ay8910_device::AY8910_SINGLE_STREAM), std::move(steps))) << m_log;
	EXPECT_EQ(223'721u, device<ay8910_device>("psg").stream()->sample_rate());
	EXPECT_NE(std::string::npos, m_log.find("AY-3-8910A PSG device using single output!\n"));
}

TEST_F(Ay8910Sound, ThreeOutputLegacyLevels)
{
	ASSERT_EQ(0, run(chip(AY8910, 1'000'000, ay8910_device::AY8910_LEGACY_LEVELS), {
		{ attotime::from_msec(1), [] (running_machine &machine)
		{
			ay8910_device &chip = psg(machine);
			write(chip, 7, 0x3f);
			write(chip, 8, 15);
		} },
		{ attotime::from_msec(3), [] (running_machine &machine)
		{
			sound_stream &stream = *psg(machine).stream();
			EXPECT_FLOAT_EQ(0.375f, stream.generate_until(attotime::from_msec(2), attotime::from_msec(3), 0).get(0));
			EXPECT_FLOAT_EQ(-0.125f, stream.generate_until(attotime::from_msec(2), attotime::from_msec(3), 1).get(0));
		} } })) << m_log;
	EXPECT_NE(std::string::npos, m_log.find("AY-3-8910A PSG using legacy output levels!\n"));
}

TEST_F(Ay8910Sound, ReadsNeedAValidAddressAndMaskByType)
{
	std::vector<u8> seen;
	auto probe = [&seen] (running_machine &machine)
	{
		ay8910_device &chip = psg(machine);
		seen.push_back(chip.read_data());           // after reset: deselected
		write(chip, 1, 0xff);
		seen.push_back(read(chip, 1));
		write(chip, 6, 0xff);
		seen.push_back(read(chip, 6));
		chip.write_register_bus(0, 0x1f);           // upper nibble set: deselected
		chip.write_register_bus(1, 0x55);           // ignored
		seen.push_back(chip.read_data());
		seen.push_back(read(chip, 1));
		seen.push_back(read(chip, 0x0d + 0));       // shape register, after reset 0
	};
	ASSERT_EQ(0, run(chip(AY8910, 1'000'000, 1), { { attotime::from_msec(1), probe } }));
	EXPECT_EQ((std::vector<u8>{ 0xff, 0x0f, 0x1f, 0xff, 0x0f, 0x00 }), seen);
	EXPECT_NE(std::string::npos, m_log.find("warning - AY-3-8910A PSG upper address mismatch\n"));

	seen.clear();
	ASSERT_EQ(0, run(chip(AY8912, 1'000'000, 1), { { attotime::from_msec(1), probe } }));
	EXPECT_EQ((std::vector<u8>{ 0xff, 0xff, 0xff, 0xff, 0xff, 0x00 }), seen);
}

TEST_F(Ay8910Sound, EnvelopeShapes)
{
	// levels of the envelope ladder (AY kind, load 1000, not normalised),
	// one per envelope volume
	double level[16];
	for (int v = 0; v < 16; v++)
		level[v] = ladder_level(AY_RES[v], 800000, 8000000, 1000, true);

	// the volume after d envelope steps, by shape
	struct shape_case { u8 shape; std::function<int (int)> volume; };
	shape_case const cases[] = {
		{ 0x0e, [] (int d) { int const p = d % 32; return (p < 16) ? p : 31 - p; } },      // triangle
		{ 0x0c, [] (int d) { return d % 16; } },                                          // rising saw
		{ 0x08, [] (int d) { return 15 - d % 16; } },                                     // falling saw
		{ 0x04, [] (int d) { return (d < 16) ? d : 0; } },                                // rises once, holds at 0
		{ 0x0b, [] (int d) { return (d < 16) ? 15 - d : 15; } },                          // falls once, holds at 15
	};
	for (shape_case const &c : cases)
	{
		SCOPED_TRACE(int(c.shape));
		// 400 kHz clock: 50,000 samples a second, 20 us each; period 1 steps
		// the envelope every second sample
		ASSERT_EQ(0, run(chip(AY8910, 400'000, 0), {
			{ attotime::from_msec(10), [&c] (running_machine &machine)
			{
				ay8910_device &chip = psg(machine);
				write(chip, 7, 0x3f);
				write(chip, 8, 0x10);           // channel A follows the envelope
				write(chip, 11, 1);
				write(chip, 12, 0);
				write(chip, 13, c.shape);
			} },
			{ attotime::from_msec(13), [&c, &level] (running_machine &machine)
			{
				stream_read_view const view = psg(machine).stream()->generate_until(attotime::from_msec(10), attotime::from_msec(12), 0);
				ASSERT_EQ(100, view.samples());
				for (int k = 0; k < 100; k++)
				{
					// the first sample still has the starting step; then one
					// step every two samples
					int const d = (k + 1) / 2;
					ASSERT_NEAR(level[c.volume(d)], view.get(k), 1e-6) << k;
				}
			} } })) << m_log;
	}
}

TEST_F(Ay8910Sound, PortsFollowTheEnableRegister)
{
	std::vector<int> port_a;
	ASSERT_EQ(0, run(chip(AY8910, 1'000'000, 1, [&port_a] (ay8910_device &chip)
	{
		chip.port_a_write_callback().set([&port_a] (u8 data) { port_a.push_back(data); });
	}), { { attotime::from_msec(1), [] (running_machine &machine)
	{
		ay8910_device &chip = psg(machine);
		write(chip, 14, 0x5a);              // input: only stored
		write(chip, 7, 0x40);               // output: the latch goes out at once
		write(chip, 14, 0x33);              // output: sent
		write(chip, 7, 0x00);               // input again: 0xff
		EXPECT_EQ(0x33, read(chip, 14));    // no input callback: the stored value
	} } })) << m_log;
	// each reset (the sound layer's, then the machine's) wrote register 7
	// with 0: the port, an input, got 0xff
	EXPECT_EQ((std::vector<int>{ 0xff, 0xff, 0x5a, 0x33, 0xff }), port_a);
	EXPECT_NE(std::string::npos, m_log.find("warning - read 8910 Port A\n"));
}

// Asked before an access whether it would change anything, the chip
// answers so that a processor may count a waiting loop around it at once:
// a select of the register already selected, a register read, a read of a
// steady input port that would find the value it holds and any access while
// deselected would not; a select of another register, a data write, and a
// read of a port whose input differs, is not steady, is an output or has no
// source (both logged) would.  Each answer agrees with what the access then
// does, and asking changes nothing.
TEST_F(Ay8910Sound, TheChipTellsWhetherAnAccessWouldChangeAnything)
{
	u8 port_a = 0x21;
	u8 port_b = 0x0e;
	struct access
	{
		char const *what;
		int kind;                            // 0 select, 1 data write, 2 read
		u8 value;
		bool quiet;
	};
	std::vector<access> const accesses = {
		{ "the first select after reset", 0, 15, false },
		{ "the same register again", 0, 15, true },
		{ "port B read: its input differs from the value held", 2, 0, false },
		{ "port B read again", 2, 0, true },
		{ "port B's input changes", 2, 1, false },
		{ "port B read once more", 2, 0, true },
		{ "port A: an input that is not steady", 0, 14, false },
		{ "port A read", 2, 0, false },
		{ "port A read again", 2, 0, false },
		{ "a tone register selected", 0, 3, false },
		{ "its data", 1, 0x0a, false },
		{ "the same data again", 1, 0x0a, false },
		{ "the register read", 2, 0, true },
		{ "the mixer selected", 0, 7, false },
		{ "port B made an output", 1, 0xbf, false },
		{ "port B selected", 0, 15, false },
		{ "port B read as an output", 2, 0, false },
		{ "another chip's select code", 0, 0x1f, false },
		{ "a read while deselected", 2, 0, true },
		{ "a write while deselected", 1, 0x00, true },
		{ "selected again", 0, 0x0f, false },
	};
	std::vector<std::pair<std::string, bool>> answered, expected;
	ASSERT_EQ(0, run(chip(AY8910, 1'000'000, 1, [&] (ay8910_device &chip)
	{
		chip.port_a_read_callback().set([&port_a] () { return port_a; });
		chip.port_b_read_callback().set([&port_b] () { return port_b; });
		chip.set_steady_port_input(1);
	}), { { attotime::from_msec(1), [&] (running_machine &machine)
	{
		ay8910_device &chip = psg(machine);
		for (access const &a : accesses)
		{
			SCOPED_TRACE(a.what);
			bool quiet;
			if (a.kind == 2)
			{
				port_b += a.value;
				u8 would = 0;
				quiet = chip.read_data_quiet(would);
				u8 const data = chip.read_data();
				// a read said quiet gives what the answer said, and the
				// same again
				if (quiet)
				{
					EXPECT_EQ(would, data);
					EXPECT_EQ(data, chip.read_data());
				}
			}
			else
			{
				quiet = chip.write_register_bus_quiet(a.kind, a.value);
				chip.write_register_bus(a.kind, a.value);
			}
			answered.emplace_back(a.what, quiet);
			expected.emplace_back(a.what, a.quiet);
		}
		// the inverted bus of the NABU PC's map: data at offset 0, the
		// select at 1
		EXPECT_TRUE(chip.data_address_w_quiet(1, 0x0f));
		EXPECT_FALSE(chip.data_address_w_quiet(1, 0x0e));
		EXPECT_FALSE(chip.data_address_w_quiet(0, 0x00));
	} } })) << m_log;
	EXPECT_EQ(expected, answered);
	EXPECT_NE(std::string::npos, m_log.find("Port B set as output\n")) << m_log;
}

TEST_F(Ay8910Sound, ExpandedModeClearsBanksAndRedirectsShape)
{
	std::vector<u8> seen;
	ASSERT_EQ(0, run(chip(AY8930, 1'000'000, 1), { { attotime::from_msec(1), [&seen] (running_machine &machine)
	{
		ay8910_device &chip = psg(machine);
		write(chip, 0, 0x12);
		write(chip, 6, 0x34);
		write(chip, 13, 0xa0);              // expanded mode, bank A: clears both banks
		seen.push_back(read(chip, 0));
		seen.push_back(read(chip, 6));
		write(chip, 5, 0x77);
		write(chip, 13, 0xb0);              // bank B: no clearing
		write(chip, 6, 0x99);               // register 22 (duty A)
		seen.push_back(read(chip, 6));
		write(chip, 13, 0xb3);              // address 13 in bank B is register 13
		seen.push_back(read(chip, 13));
		write(chip, 11, 0xff);              // register 27: always 0
		seen.push_back(read(chip, 11));
		write(chip, 15, 0xff);              // register 31: always 0
		seen.push_back(read(chip, 15));
		write(chip, 13, 0xa0);              // back to bank A
		seen.push_back(read(chip, 5));
		seen.push_back(read(chip, 13));
	} } })) << m_log;
	EXPECT_EQ((std::vector<u8>{ 0x00, 0x00, 0x99, 0xb3, 0x00, 0x00, 0x77, 0xa0 }), seen);
}

TEST_F(Ay8910Sound, SampleRateFollowsTheClockSelection)
{
	struct rate_case { device_type type; u32 flags; u32 rate; };
	rate_case const cases[] = {
		{ AY8910, 1, 1'000'000 / 8 },
		{ YM2149, 1, 1'000'000 / 8 },
		{ YM2149, 1 | ay8910_device::AY8910_CLOCK_SELECT_LOW, 1'000'000 / 16 },
		{ SUNSOFT_5B_SOUND, 1, 1'000'000 / 16 },
	};
	for (rate_case const &c : cases)
	{
		ASSERT_EQ(0, run(chip(c.type, 1'000'000, c.flags), { { attotime::from_msec(1), nullptr } }));
		EXPECT_EQ(c.rate, device<ay8910_device>("psg").stream()->sample_rate()) << c.type.shortname;
	}
}

TEST_F(Ay8910Sound, StartRefusesImpossibleConfigurations)
{
	struct refusal { device_type type; u32 flags; bool port_a; char const *message; };
	refusal const cases[] = {
		{ YM2149, ay8910_device::AY8910_RESISTOR_OUTPUT, false, "AY8910_RESISTOR_OUTPUT currently only supported for AY8910 devices." },
		{ AY8913, 1, true, "Device ':psg' is a AY-3-8913 PSG and has no port A!" },
	};
	for (refusal const &c : cases)
	{
		vorn_test::output_capture output;
		EXPECT_NE(0, run(chip(c.type, 1'000'000, c.flags, [&c] (ay8910_device &chip)
		{
			if (c.port_a)
				chip.port_a_read_callback().set([] () -> u8 { return 0; });
		}), { { attotime::from_msec(1), nullptr } }));
		EXPECT_NE(std::string::npos, output.error().find(c.message)) << output.error();
	}
}

TEST_F(Ay8910Sound, LoadedStateWithAnImpossibleIndexIsRefused)
{
	// the state is saved, changed and loaded while the machine runs
	ASSERT_EQ(0, run(chip(AY8910, 1'000'000, 2), { { attotime::from_msec(1), [] (running_machine &machine)
	{
		save_state_registry &save = machine.save();
		std::vector<u8> good(save.total_state_size()), bad(save.total_state_size());
		ASSERT_EQ(state_result::ok, save.write_to_buffer(good.data(), good.size()));

		struct poke { char const *item; std::size_t size; u32 value; };
		poke const pokes[] = { { "m_register_latch", 1, 0x10 }, { "m_envelope.step", 1, 0x20 }, { "m_envelope.volume", 4, 99 } };
		for (poke const &p : pokes)
		{
			SCOPED_TRACE(p.item);
			save_state_item const *target = nullptr;
			for (auto const &item : save.items())
				if (item->name == p.item || item->name.ends_with(std::string("/") + p.item))
					target = item.get();
			ASSERT_NE(nullptr, target);
			u32 old = 0;
			std::memcpy(&old, target->base, p.size);
			std::memcpy(target->base, &p.value, p.size);
			ASSERT_EQ(state_result::ok, save.write_to_buffer(bad.data(), bad.size()));
			std::memcpy(target->base, &old, p.size);
			EXPECT_NE(state_result::ok, save.read_from_buffer(bad.size(), bad.data(), bad.data() + bad.size()));
			EXPECT_NE(std::string::npos, save.last_load_error().find(":psg")) << save.last_load_error();
			EXPECT_EQ(state_result::ok, save.read_from_buffer(good.size(), good.data(), good.data() + good.size()));
		}
	} } })) << m_log;
}

} // anonymous namespace
