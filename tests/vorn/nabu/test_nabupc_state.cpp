// The NABU PC's saved state: values a machine uses as an index, a count, a
// size, a clock or a time are refused when a state holds them out of range,
// with a message naming the item, before anything is applied; the machine
// then runs on as it was.  Values in range load.
//
// With VORN_STATE_LAYOUT_DUMP set to a folder, the layout test also writes
// every item's shape, the layout signature and the state of a fixed run
// there, to compare the layout of two builds by hand.

#include "nabu/nabupc.h"
#include "vorn/nabu/nabupc_machine.h"

#include "emu/runtime/state_patch.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "emucore.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/save.h"
#include "runtime/schedule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

class NabuPCState : public nabupc_test::nabupc_machine
{
protected:
	// the boot ROM, the serial stream an empty file, as a headless run has it
	void boot()
	{
		options.select_system(&driver_nabupc);
		options.reevaluate_slot_and_image_options();
		std::string const stream = folder.file("empty.bin");
		std::ofstream(stream, std::ios::binary).flush();
		options.image_option_by_name("bitbanger").assign_value(stream);
		nabupc_machine::boot(nabupc_test::homebrew_rom());
	}

	save_state_registry &save() { return machine->save(); }

	vorn_test::scratch_folder folder;
};

TEST_F(NabuPCState, LayoutDumpForComparingBuilds)
{
	char const *const folder_path = std::getenv("VORN_STATE_LAYOUT_DUMP");
	if (!folder_path)
		GTEST_SKIP() << "VORN_STATE_LAYOUT_DUMP names no folder";

	boot();
	std::ofstream layout(std::string(folder_path) + "/layout.txt");
	for (auto const &item : save().items())
		layout << item->name << ' ' << int(item->element_size) << ' ' << item->element_count << ' ' << item->block_count << ' ' << item->stride << '\n';
	layout << "crc " << std::hex << save().layout_crc() << '\n';

	// the state of a fixed run: two emulated seconds from reset
	run_until(attotime::from_seconds(2));
	std::vector<u8> const state = state_patch::save(save());
	std::ofstream(std::string(folder_path) + "/state.bin", std::ios::binary).write(reinterpret_cast<char const *>(state.data()), std::streamsize(state.size()));
}

// one saved value of the running machine: the item's tag and field
struct state_case
{
	char const *tag;
	char const *field;
	s64 value;
};

// Values each of which made a run fault, read out of bounds or never end:
// a state holding one is refused naming the item, nothing of it is applied,
// and the machine runs on.
TEST_F(NabuPCState, OutOfRangeValuesAreRefusedNamingTheItem)
{
	state_case const cases[] = {
		{ ":", "m_bios_size", 0xffff },
		{ ":", "m_bios_size", 0 },
		{ ":ay8910", "m_tone.count", 0x7fffffff },
		{ ":ay8910", "m_tone.period", 0xffffffff },
		{ ":ay8910", "m_tone.period", 0x80000000 },
		{ ":ay8910", "m_envelope.count", 0x7fffffff },
		{ ":ay8910", "m_envelope.period", 0xffffffff },
		{ ":ay8910", "m_count_noise", 0xffff },
		{ ":kbd:nabu_hle", "m_next_row", 0x80 },
		{ ":kbd:nabu_hle", "m_next_row", 0xff },
		{ ":v9938", "m_offset_y", 0x7fffffff },
		{ ":v9938", "m_offset_y", 0x80000000 },
		{ ":maincpu", "m_unscaled_clock", 0xffffffff },
		{ "0", "m_sample_rate", 0x7fffffff },
		{ "0", "m_sample_rate", 0x80000000 },
		{ "0", "m_sample_rate", 0 },
		{ "", "m_basetime.seconds", 0x7fffffff },
		{ "screen_device::vblank_begin", "m_expire.seconds", 0x7fffffff },
	};

	boot();
	run_for(attotime::from_msec(100));
	for (state_case const &c : cases)
	{
		std::string const name = state_patch::item_name(save(), c.tag, c.field);
		SCOPED_TRACE(name + " = " + std::to_string(c.value));
		std::vector<u8> const before = state_patch::save(save());
		auto const [result, message] = state_patch::load(save(), state_patch::patched(save(), before, name, c.value));
		EXPECT_EQ(state_result::read_failed, result);
		// the item's name, with the element's index for an array
		EXPECT_EQ(0U, message.find(name)) << message;
		EXPECT_NE(std::string::npos, std::string(": [").find(message.substr(name.size(), 1))) << message;
		EXPECT_EQ(before, state_patch::save(save()));

		// the machine runs on: emulated time and the screen's frames advance
		attotime const then = machine->time();
		run_for(attotime::from_msec(50));
		EXPECT_LE(then + attotime::from_msec(50), machine->time());
	}
}

// The same items hold values the machine itself may give them: the state
// loads.
TEST_F(NabuPCState, InRangeValuesLoad)
{
	state_case const cases[] = {
		{ ":", "m_bios_size", 0x1000 },
		{ ":", "m_bios_size", 0x2000 },
		{ ":ay8910", "m_tone.count", 0 },
		{ ":ay8910", "m_tone.period", 0xfff },
		{ ":kbd:nabu_hle", "m_next_row", 15 },
		{ ":v9938", "m_offset_y", 0 },
		{ ":maincpu", "m_unscaled_clock", 3'579'545 },
		{ "0", "m_sample_rate", 48000 },
		{ "", "m_basetime.seconds", 1 },
	};

	boot();
	run_for(attotime::from_msec(100));
	for (state_case const &c : cases)
	{
		std::string const name = state_patch::item_name(save(), c.tag, c.field);
		SCOPED_TRACE(name + " = " + std::to_string(c.value));
		std::vector<u8> const before = state_patch::save(save());
		auto const [result, message] = state_patch::load(save(), state_patch::patched(save(), before, name, c.value));
		EXPECT_EQ(state_result::ok, result) << message;
		ASSERT_EQ(state_result::ok, save().read_buffer_span(before.data(), before.size()));
	}
}

// A state file refused at load says so on the error channel, where a run
// without a window shows it, naming the item; the machine keeps its value.
TEST_F(NabuPCState, ARefusedStateFileIsSaidOnTheErrorChannel)
{
	boot();
	run_for(attotime::from_msec(100));
	std::string const path = folder.file("bad.sta");
	std::string const name = state_patch::item_name(save(), ":", "m_bios_size");
	u16 &bios_size = const_cast<u16 &>(state_patch::item_value<u16>(save(), ":", "m_bios_size"));
	u16 const kept = bios_size;
	bios_size = 0xffff;
	machine->save_state_immediately(path);
	bios_size = kept;

	vorn_test::output_capture output;
	machine->load_state_immediately(path);
	EXPECT_EQ("Error: state " + path + " was refused: " + name + ": 65535 is outside 4096 to 8192\n", output.error());
	EXPECT_EQ(kept, bios_size);
	attotime const then = machine->time();
	run_for(attotime::from_msec(50));
	EXPECT_LE(then + attotime::from_msec(50), machine->time());
}

} // namespace
