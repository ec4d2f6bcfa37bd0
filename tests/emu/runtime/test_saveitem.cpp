// Saved items registered by type: the element size, count, blocks and
// stride come from the member's type; a declared range refuses a state
// holding a value outside it before any item is applied.

#include "emu/runtime/save_test_system.h"
#include "emu/runtime/state_patch.h"

#include "emucore.h"
#include "palette.h"

#include "emu/fatal_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using save_test::test_machine;

// Its underlying type is u16, so an item of this type is expected to have 2-byte elements.
enum class mode_select : u16 { off, on };

// Four bytes, one byte and three of padding make 8, the stride expected for items that pick one
// member out of an array of channels.
struct channel
{
	u32 period;
	u8 volume;
};

// The parts of a registered item that are derived from its type, copied out for comparison.
struct shape
{
	std::string name;
	u32 element_size;
	u32 element_count;
	u32 block_count;
	u32 stride;
	void const *base;
};

// Finds an item by its full name. A missing one records a failure and gives an empty shape, so the
// test goes on to the remaining items.
shape shape_of(save_state_registry const &save, std::string const &name)
{
	for (auto const &item : save.items())
		if (item->name == name)
			return shape{ item->name, item->element_size, item->element_count, item->block_count, item->stride, item->base };
	ADD_FAILURE() << "no item " << name;
	return shape{};
}

TEST(saveitem, the_type_gives_the_shape)
{
	test_machine m(save_test::driver_savetest);
	save_state_registry &save = m.save();

	u8 byte = 0;
	s16 word = 0;
	u64 wide = 0;
	bool flag = false;
	double scale = 1.0;
	mode_select mode = mode_select::off;
	u8 bytes[5] = { };
	u32 grid[2][3] = { };
	std::array<u16, 4> words{};
	// The item takes the vector's data pointer and size at registration, so the vector must not be
	// resized afterwards.
	std::vector<s32> list(7);
	channel channels[3] = { };
	std::array<channel, 2> pair{};
	// The raw pointer is registered with an explicit count, as its type tells no length; the
	// unique_ptr below owns the memory.
	u16 *const run = new u16[6];
	std::unique_ptr<u16[]> const owned(run);
	rgb_t colours[2];

	save.save_item(nullptr, "m", nullptr, 0, byte, "byte");
	save.save_item(nullptr, "m", nullptr, 0, word, "word");
	save.save_item(nullptr, "m", nullptr, 0, wide, "wide");
	save.save_item(nullptr, "m", nullptr, 0, flag, "flag");
	save.save_item(nullptr, "m", nullptr, 0, scale, "scale");
	save.save_item(nullptr, "m", nullptr, 0, mode, "mode");
	save.save_item(nullptr, "m", nullptr, 0, bytes, "bytes");
	// Both dimensions fold into one block: 2 x 3 elements of 4 bytes, with a stride of 24.
	save.save_item(nullptr, "m", nullptr, 0, grid, "grid");
	save.save_item(nullptr, "m", nullptr, 0, words, "words");
	save.save_item(nullptr, "m", nullptr, 0, list, "list");
	// One member of each structure is saved: one element a block, a block for each of the 3
	// channels, 8 bytes apart.
	save.save_item(nullptr, "m", nullptr, 0, channels, &channel::period, "channels.period");
	save.save_item(nullptr, "m", nullptr, 0, channels, &channel::volume, "channels.volume");
	save.save_item(nullptr, "m", nullptr, 0, pair, &channel::volume, "pair.volume");
	save.save_pointer(nullptr, "m", nullptr, 0, run, 6, "run");
	save.save_item(nullptr, "m", nullptr, 0, colours, "colours");
	// Replaces only the stride derived from the type; the 6 elements and the single block stay.
	save.register_item(nullptr, "m", nullptr, 0, "unstrided", save_shape_of(grid).with_stride(0));

	// one block's stride is its own size, a member's the size of its structure
	shape const expected[] = {
		{ "m/0/byte", 1, 1, 1, 1, &byte },
		{ "m/0/word", 2, 1, 1, 2, &word },
		{ "m/0/wide", 8, 1, 1, 8, &wide },
		{ "m/0/flag", 1, 1, 1, 1, &flag },
		{ "m/0/scale", 8, 1, 1, 8, &scale },
		{ "m/0/mode", 2, 1, 1, 2, &mode },
		{ "m/0/bytes", 1, 5, 1, 5, bytes },
		{ "m/0/grid", 4, 6, 1, 24, grid },
		{ "m/0/words", 2, 4, 1, 8, words.data() },
		{ "m/0/list", 4, 7, 1, 28, list.data() },
		{ "m/0/channels.period", 4, 1, 3, 8, &channels[0].period },
		{ "m/0/channels.volume", 1, 1, 3, 8, &channels[0].volume },
		{ "m/0/pair.volume", 1, 1, 2, 8, &pair[0].volume },
		{ "m/0/run", 2, 6, 1, 12, run },
		{ "m/0/colours", 4, 2, 1, 8, colours },
		{ "m/0/unstrided", 4, 6, 1, 0, grid } };
	// Comparing the counts also catches an item registered beyond those listed.
	ASSERT_EQ(save.item_count(), std::size(expected));
	for (shape const &e : expected)
	{
		shape const s = shape_of(save, e.name);
		EXPECT_EQ(s.element_size, e.element_size) << e.name;
		EXPECT_EQ(s.element_count, e.element_count) << e.name;
		EXPECT_EQ(s.block_count, e.block_count) << e.name;
		EXPECT_EQ(s.stride, e.stride) << e.name;
		EXPECT_EQ(s.base, e.base) << e.name;
	}
}

TEST(saveitem, a_floating_point_item_takes_no_range)
{
	test_machine m(save_test::driver_savetest);
	double scale = 1.0;
	// The refusal comes from save_item itself, while registration is open, not from a later load.
	EXPECT_EQ("Saved item m/0/scale holds floating-point values and cannot have a range\n",
			vorn_test::fatal_text([&] { m.save().save_item(nullptr, "m", nullptr, 0, scale, "scale", save_range::up_to(2)); }));
}

// A small machine with ranged items among plain ones.  The plain items sort
// before and after the ranged ones, so a refused load shows whether any
// item was written before the check.
struct ranged_state
{
	// Saved as "a_first", which sorts ahead of the ranged items; last is saved as "z_last" and
	// sorts behind them.
	u8 first = 0x11;
	u8 row = 3;                          // an index into 12 rows
	s32 offset = -2;                     // -7 to 8
	u32 rate = 48000;                    // up to 65535, or 0xffffffff for none
	u64 total = 5;                       // up to 1000
	u16 counts[4] = { 1, 2, 3, 4 };      // each up to 100
	channel channels[3] = { { 10, 1 }, { 20, 2 }, { 30, 3 } };   // periods up to 4095
	attotime when = attotime(2, 0);      // seconds up to 10
	u8 last = 0x22;
	int postloads = 0;

	void postload() { ++postloads; }

	// Registers addresses inside this object, so it must stay in place for as long as the registry
	// uses them.
	void register_in(save_state_registry &save)
	{
		save.save_item(nullptr, "d", nullptr, 0, first, "a_first");
		save.save_item(nullptr, "d", nullptr, 0, row, "row", save_range::index_of(12));
		save.save_item(nullptr, "d", nullptr, 0, offset, "offset", save_range::between(-7, 8));
		// The marker is a single value accepted beyond the limit: 65535 and 0xffffffff pass, 65536
		// and 0xfffffffe do not.
		save.save_item(nullptr, "d", nullptr, 0, rate, "rate", save_range::up_to(65535).or_marker(0xffffffff));
		save.save_item(nullptr, "d", nullptr, 0, total, "total", save_range::up_to(1000));
		save.save_item(nullptr, "d", nullptr, 0, counts, "counts", save_range::up_to(100));
		save.save_item(nullptr, "d", nullptr, 0, channels, &channel::period, "channels.period", save_range::up_to(4095));
		// The range applies to the seconds. The attoseconds have a check of their own, that they
		// are less than a second.
		save.save_item(nullptr, "d", nullptr, 0, when, "when", save_range::up_to(10));
		save.save_item(nullptr, "d", nullptr, 0, last, "z_last");
		save.add_after_load_callback(save_prepost_delegate(VORN_FUNC(ranged_state::postload), this));
	}

	// every field but the callback count, to compare two machines' states
	std::vector<u8> bytes() const
	{
		// Copies from the start of the object up to postloads, padding included. A new field has
		// to be declared before postloads to take part in the comparison.
		std::vector<u8> result(reinterpret_cast<u8 const *>(this), reinterpret_cast<u8 const *>(&postloads));
		return result;
	}
};

// the first element of an item written big-endian, in a state marked so
std::vector<u8> patched_big_endian(save_state_registry const &save, std::vector<u8> state, std::string const &name, u64 value)
{
	// Byte 9 of the header holds the flags. The loader goes by this bit, so every element wider
	// than a byte has to be stored to match it.
	state[9] |= save_state_registry::FLAG_BIG_ENDIAN;
	// The data follows the header in the order of the items, so registration must be closed and
	// the order settled before offsets are worked out this way.
	u64 offset = save_state_registry::HEADER_SIZE;
	for (auto const &item : save.items())
	{
		if (item->name == name)
		{
			// Writes the most significant byte first: 12 in a four-byte element becomes 00 00 00
			// 0C. For a negative value the low bytes of its two's complement are taken, so -8
			// becomes FF FF FF F8.
			for (u32 i = 0; i < item->element_size; ++i)
				state[offset + i] = u8(value >> (8 * (item->element_size - 1 - i)));
		}
		else if (item->element_size > 1)
		{
			// every other element goes big-endian too
			for (u32 e = 0; e < item->element_count * item->block_count; ++e)
				std::reverse(state.begin() + offset + e * item->element_size, state.begin() + offset + (e + 1) * item->element_size);
		}
		// The stored size leaves out the gaps between blocks: channels.period takes 3 x 4 = 12
		// bytes here, not 3 x 8.
		offset += item->state_size();
	}
	return state;
}

TEST(saveitem, out_of_range_values_refuse_the_state_before_anything_is_applied)
{
	struct range_case { char const *item; s64 value; char const *message; };
	// The values lie just past a limit or at an extreme of the type. For offset, 0x80000000 is
	// read back as a signed 32-bit number, -2147483648, while the top bit of total stays part of
	// an unsigned one. For an item with several elements the message gives the position of the bad
	// one.
	range_case const cases[] = {
		{ "d/0/row", 12, "d/0/row: 12 is outside 0 to 11" },
		{ "d/0/row", 255, "d/0/row: 255 is outside 0 to 11" },
		{ "d/0/offset", -8, "d/0/offset: -8 is outside -7 to 8" },
		{ "d/0/offset", 9, "d/0/offset: 9 is outside -7 to 8" },
		{ "d/0/offset", s64(0x80000000), "d/0/offset: -2147483648 is outside -7 to 8" },
		{ "d/0/rate", 65536, "d/0/rate: 65536 is outside 0 to 65535 and is not 4294967295" },
		{ "d/0/rate", 0xfffffffe, "d/0/rate: 4294967294 is outside 0 to 65535 and is not 4294967295" },
		{ "d/0/total", 1001, "d/0/total: 1001 is outside 0 to 1000" },
		{ "d/0/total", s64(0x8000000000000000), "d/0/total: 9223372036854775808 is outside 0 to 1000" },
		{ "d/0/counts", 101, "d/0/counts[0]: 101 is outside 0 to 100" },
		{ "d/0/channels.period", 4096, "d/0/channels.period[0]: 4096 is outside 0 to 4095" },
		{ "d/0/when.seconds", 11, "d/0/when.seconds: 11 is outside 0 to 10" },
		// a time's own checks come first
		{ "d/0/when.seconds", -1, "d/0/when: -1 seconds lies before the start" },
		{ "d/0/when.attoseconds", ATTOSECONDS_PER_SECOND, "d/0/when: 1000000000000000000 attoseconds is not a fraction of a second" } };

	// The range has to be checked on the value after any byte swap, so both byte orders must give
	// the same message.
	for (bool big_endian : { false, true })
	{
		test_machine m(save_test::driver_savetest);
		ranged_state machine_state;
		machine_state.register_in(m.save());
		m.save().set_registration_open(false);
		std::vector<u8> const good = state_patch::save(m.save());

		// the machine moves on from the saved state
		machine_state.first = 0x33;
		machine_state.row = 7;
		machine_state.last = 0x44;
		// Taken after the changes above. Had a refused load written even its first item, first
		// would be back at 0x11 instead of 0x33.
		std::vector<u8> const now = machine_state.bytes();

		for (range_case const &c : cases)
		{
			SCOPED_TRACE(std::string(c.item) + (big_endian ? " (big-endian)" : ""));
			std::vector<u8> const bad = big_endian ? patched_big_endian(m.save(), good, c.item, u64(c.value)) : state_patch::patched(m.save(), good, c.item, c.value);
			auto const [result, message] = state_patch::load(m.save(), bad);
			EXPECT_EQ(result, state_result::read_failed);
			EXPECT_EQ(message, c.message);
			EXPECT_EQ(m.log.back(), "State refused: " + std::string(c.message) + "\n");
			EXPECT_EQ(machine_state.bytes(), now);
			// The after-load callbacks belong to a completed load and must not run for a refused
			// one.
			EXPECT_EQ(machine_state.postloads, 0);
		}
	}
}

TEST(saveitem, values_in_range_load)
{
	struct range_case { char const *item; s64 value; };
	// The limits themselves are part of each range, and so is the marker of rate.
	range_case const cases[] = {
		{ "d/0/row", 0 }, { "d/0/row", 11 },
		{ "d/0/offset", -7 }, { "d/0/offset", 8 },
		{ "d/0/rate", 65535 }, { "d/0/rate", 0xffffffff },
		{ "d/0/total", 1000 },
		{ "d/0/counts", 100 },
		{ "d/0/channels.period", 4095 },
		{ "d/0/when.seconds", 10 } };

	test_machine m(save_test::driver_savetest);
	ranged_state machine_state;
	machine_state.register_in(m.save());
	m.save().set_registration_open(false);
	std::vector<u8> const good = state_patch::save(m.save());
	int loads = 0;
	for (range_case const &c : cases)
	{
		SCOPED_TRACE(c.item);
		// Patched from the good state each time, so a case differs from it in one value only.
		std::vector<u8> const loaded = state_patch::patched(m.save(), good, c.item, c.value);
		auto const [result, message] = state_patch::load(m.save(), loaded);
		EXPECT_EQ(result, state_result::ok) << message;
		EXPECT_TRUE(message.empty());
		// The callback runs exactly once for each accepted load.
		EXPECT_EQ(machine_state.postloads, ++loads);
		// the machine holds the loaded state, the value included
		EXPECT_EQ(state_patch::save(m.save()), loaded);
	}
	// The last case set the seconds to 10, so the value has reached the member itself and not just
	// the registry's view of it.
	EXPECT_EQ(machine_state.when.seconds(), 10);
}

} // anonymous namespace
