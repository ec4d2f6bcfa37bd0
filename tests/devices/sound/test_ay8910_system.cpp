// A small system around the sound chip as the NABU PC wires it: a Z80 whose
// I/O ports 0x40 (data) and 0x41 (address) reach an AY-3-8910 with a single
// output, routed with gain 0.3 to a centre speaker.  The processor runs a
// program that sweeps two tones over an envelope and noise; the run is
// recorded with "wavwrite".  Saving a state midway and loading it straight
// back leaves the recording unchanged.

#include "emu/audio/sound_test_fixture.h"

#include "cpu/z80/z80.h"
#include "sound/ay8910.h"

#include "memory/addrmap.h"
#include "memory/emumem.h"

#include "emu/allocation_counter.h"

#include <fstream>
#include <iterator>

namespace {

using namespace sound_test;

// hand-assembled: set up the mixer, levels, envelope and noise, then sweep
// tone A up and tone B down every ~7 ms
u8 const s_program[] = {
	0x3e, 0x07, 0xd3, 0x41, 0x3e, 0x30, 0xd3, 0x40,     // R7 = 0x30: tones on, noise on A
	0x3e, 0x08, 0xd3, 0x41, 0x3e, 0x10, 0xd3, 0x40,     // R8 = 0x10: A follows the envelope
	0x3e, 0x09, 0xd3, 0x41, 0x3e, 0x0f, 0xd3, 0x40,     // R9 = 15
	0x3e, 0x0a, 0xd3, 0x41, 0x3e, 0x0c, 0xd3, 0x40,     // R10 = 12
	0x3e, 0x0c, 0xd3, 0x41, 0x3e, 0x02, 0xd3, 0x40,     // R12 = 2: envelope period 0x200
	0x3e, 0x0d, 0xd3, 0x41, 0x3e, 0x0e, 0xd3, 0x40,     // R13 = 0x0e: triangle
	0x3e, 0x06, 0xd3, 0x41, 0x3e, 0x0f, 0xd3, 0x40,     // R6 = 15: noise period
	0x06, 0x20,                                         // ld b,0x20
	0x0e, 0x80,                                         // ld c,0x80
	// loop (0x3c):
	0x3e, 0x00, 0xd3, 0x41, 0x78, 0xd3, 0x40,           // R0 = b
	0x3e, 0x02, 0xd3, 0x41, 0x79, 0xd3, 0x40,           // R2 = c
	0x04,                                               // inc b
	0x0d,                                               // dec c
	0x21, 0x00, 0x04,                                   // ld hl,0x400
	// delay (0x4f):
	0x2b, 0x7c, 0xb5, 0x20, 0xfb,                       // dec hl / ld a,h / or l / jr nz,delay
	0x18, 0xe6,                                         // jr loop
};

class AY8910System : public fixture
{
protected:
	static void configure(machine_config &config, device_t &owner)
	{
		add<speaker_device>(config, owner, "speaker", SPEAKER).front_center();
		auto &psg = add<ay8910_device>(config, owner, "psg", AY8910, 1'789'772);
		psg.set_flags(ay8910_device::AY8910_SINGLE_STREAM);
		route(config, owner, psg, device_sound_interface::ROUTE_ALL_OUTPUTS, "speaker", 0.3);

		auto &cpu = add<z80_device>(config, owner, "maincpu", Z80, 3'579'545);
		config.set_current_device(&owner);
		cpu.set_address_map(AS_PROGRAM, address_map_delegate([] (address_map &map) { map(0x0000, 0xffff).ram(); }, "program"));
		cpu.set_address_map(AS_IO, address_map_delegate([] (address_map &map)
		{
			map.global_mask(0xff);
			map(0x40, 0x41).w(VORN_FUNC(ay8910_device::data_address_w), ":psg");
			map(0x40, 0x40).r(VORN_FUNC(ay8910_device::data_r), ":psg");
		}, "io"));
		config.set_current_device(nullptr);
	}

	// loads the program at time zero, before the processor's first fetch
	static step load_program()
	{
		return { attotime::zero, [] (running_machine &machine)
		{
			address_space &space = dynamic_cast<device_memory_interface &>(*machine.root_device().subdevice("maincpu")).space(AS_PROGRAM);
			for (std::size_t i = 0; i < sizeof(s_program); i++)
				space.write_8(offs_t(i), s_program[i]);
		} };
	}

	std::vector<u8> record(std::string const &name, std::vector<step> steps)
	{
		std::string const path = m_folder.file(name);
		m_options.assign_value("wavwrite", path, OPTION_PRIORITY_CMDLINE);
		EXPECT_EQ(0, run(&configure, std::move(steps))) << m_log;
		std::ifstream file(path, std::ios::binary);
		return std::vector<u8>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	}
};

TEST_F(AY8910System, ProgramIsHeardAndStateRoundTripKeepsTheRecording)
{
	// updates in the steady state allocate nothing, processor included
	m_host.streamed.reserve(1 << 20);
	m_host.block_sizes.reserve(1000);
	std::size_t at_update_5 = 0, at_update_14 = 0;
	m_manager.on_update = [this, &at_update_5, &at_update_14]
	{
		if (m_manager.sound_updates == 5)
			at_update_5 = allocation_count;
		if (m_manager.sound_updates == 14)
			at_update_14 = allocation_count;
	};
	std::vector<u8> const plain = record("plain.wav", { load_program(), { attotime::from_msec(310), nullptr } });
	// 300 ms of frames behind the 44-byte header
	ASSERT_EQ(44u + 14400u * 4, plain.size());
	EXPECT_NE(0u, at_update_5);
	EXPECT_EQ(at_update_5, at_update_14);
	m_manager.on_update = nullptr;
	int changes = 0;
	s16 peak = 0;
	for (std::size_t i = 44 + 4; i < plain.size(); i += 4)
	{
		s16 const left = s16(plain[i] | (plain[i + 1] << 8));
		s16 const previous = s16(plain[i - 4] | (plain[i - 3] << 8));
		changes += (left != previous);
		peak = std::max(peak, left);
		ASSERT_EQ(left, s16(plain[i + 2] | (plain[i + 3] << 8))) << "centre speaker: both channels";
	}
	EXPECT_GT(changes, 1000);
	// the level tables stay below 0.57, times the route's 0.3
	EXPECT_LE(peak, s16(0.562 * 0.3 * 32767));
	EXPECT_GT(peak, s16(0.3 * 0.3 * 32767));

	bool loaded = false;
	std::vector<u8> const again = record("again.wav", {
		load_program(),
		{ attotime::from_msec(150), [] (running_machine &machine) { machine.request_state_save("mid"); } },
		{ attotime::from_usec(150'500), [&loaded] (running_machine &machine)
		{
			if (!loaded)
				machine.request_state_load("mid");
			loaded = true;
		} },
		{ attotime::from_msec(310), nullptr } });
	EXPECT_TRUE(loaded);
	EXPECT_TRUE(plain == again);
}

} // anonymous namespace
