/*
 * Exercises the save-state registry from registration to the writing of a state. A typical test
 * builds a test_machine, registers the addresses of local variables through its registry, closes
 * registration and checks the items, the layout CRC, the sizes or the fatal text. Closing is the
 * turning point: it sorts the items, stops on duplicate names and makes later registrations late,
 * so the order of calls decides what a test sees. Items hold pointers to the variables, not copies
 * of them, so the storage has to outlive its use by the registry. The byte swap is tested on an
 * item built by hand, without a registry.
 */
#include "emu/runtime/save_test_system.h"

#include "emucore.h"
#include "osdcore.h"
#include "runtime/rewind.h"

#include "emu/fatal_text.h"
#include "osd/output_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using save_test::test_machine;

// Gives the text of the fatal error raised by closing registration. When nothing is raised
// fatal_text returns "(no error)", so a stop that fails to happen shows up as a text mismatch.
std::string fatal_text_of_closing(save_state_registry &save)
{
	return vorn_test::fatal_text([&save] { save.set_registration_open(false); });
}

// Lists the names in the registry's present order: the order of registration while it is open,
// byte order once it has closed.
std::vector<std::string> names_of(save_state_registry const &save)
{
	std::vector<std::string> result;
	for (auto const &item : save.items())
		result.push_back(item->name);
	return result;
}

// Counts its calls. The callbacks test also puts presave in the after-load list, so presaves
// counts calls from both lists.
struct callback_target
{
	int presaves = 0;
	int postloads = 0;
	void presave() { ++presaves; }
	void postload() { ++postloads; }
};


// A full name is module, tag, index in upper-case hex and item name, joined by slashes: index 31
// becomes 1F. A null tag drops its part together with the slash.
TEST(save, item_names)
{
	test_machine m(save_test::driver_savetest);
	save_state_registry &save = m.save();
	u32 value = 0;
	save.register_item(nullptr, "M", "T", 31, "N", &value, 4, 1, 1, 4);
	save.register_item(nullptr, "M", nullptr, 31, "N", &value, 4, 1, 1, 4);
	save.register_item(nullptr, "global", nullptr, 0, "m_rand_seed", &value, 4, 1, 1, 4);
	save.register_item(nullptr, "output", ":maincpu", 0xabcdef12, "m_x", &value, 4, 1, 1, 4);
	// Registration is still open, so nothing is sorted yet: in byte order "M/1F/N" would come
	// before "M/T/1F/N".
	EXPECT_EQ(names_of(save), (std::vector<std::string>{ "M/T/1F/N", "M/1F/N", "global/0/m_rand_seed", "output/:maincpu/ABCDEF12/m_x" }));

	ASSERT_EQ(save.item_count(), 4U);
	EXPECT_EQ(save.items()[0]->tag, "T");
	// A null tag is kept as an empty string, so readers of an item need no null check for it.
	EXPECT_EQ(save.items()[1]->tag, "");
	EXPECT_EQ(save.items()[1]->module, "M");
	EXPECT_EQ(save.items()[1]->index, 31U);

	auto const info = save.item_at(3);
	ASSERT_TRUE(info.has_value());
	EXPECT_EQ(info->name, "output/:maincpu/ABCDEF12/m_x");
	EXPECT_EQ(info->base, &value);
	// The valid positions are 0 to 3. The count itself and a negative position both give an empty
	// result rather than an error.
	EXPECT_FALSE(save.item_at(4).has_value());
	EXPECT_FALSE(save.item_at(-1).has_value());
}

// The items share one byte of storage, since only names have to differ. The time adds two items to
// the seven named in the loop, so nine are sorted.
TEST(save, closing_sorts_by_bytes)
{
	test_machine m(save_test::driver_savetest);
	save_state_registry &save = m.save();
	u8 data[8] = { };
	attotime time;
	for (char const *name : { "b", "ba", "B", "a", "_", "a0", "Z" })
		save.register_item(nullptr, "m", nullptr, 0, name, data, 1, 1, 1, 1);
	save.register_attotime_item(nullptr, "m", nullptr, 0, time, "t");
	save.set_registration_open(false);

	// a prefix comes first, upper case before lower case, '_' between them
	EXPECT_EQ(names_of(save), (std::vector<std::string>{
			"m/0/B", "m/0/Z", "m/0/_", "m/0/a", "m/0/a0", "m/0/b", "m/0/ba", "m/0/t.attoseconds", "m/0/t.seconds" }));
	EXPECT_FALSE(save.registration_open());
}

// A time is split into two items, one for each of its members, with the attoseconds registered
// first.
TEST(save, attotime_items)
{
	test_machine m(save_test::driver_savetest);
	save_state_registry &save = m.save();
	attotime time(5, 123);
	save.register_attotime_item(nullptr, "global", nullptr, 0, time, "m_basetime");
	ASSERT_EQ(save.item_count(), 2U);

	save_state_item const &atto = *save.items()[0];
	EXPECT_EQ(atto.name, "global/0/m_basetime.attoseconds");
	EXPECT_EQ(atto.base, &time.m_attoseconds);
	EXPECT_EQ(atto.element_size, 8U);
	// The stride is the size of the whole attotime, 16, although the member takes only 8 bytes;
	// the seconds item below has the same stride with 4 bytes.
	EXPECT_EQ(atto.stride, 16U);
	save_state_item const &secs = *save.items()[1];
	EXPECT_EQ(secs.name, "global/0/m_basetime.seconds");
	EXPECT_EQ(secs.base, &time.m_seconds);
	EXPECT_EQ(secs.element_size, 4U);
	EXPECT_EQ(secs.element_count, 1U);
	EXPECT_EQ(secs.block_count, 1U);
	EXPECT_EQ(secs.stride, 16U);
	// The header takes 32 bytes and the members 8 and 4, 44 in all. The padding inside attotime is
	// not stored.
	EXPECT_EQ(save.total_state_size(), 32U + 8U + 4U);
}

TEST(save, duplicate_names_stop_the_machine)
{
	// One case: the names in order of registration, the messages expected on the error channel,
	// and the fatal text that ends the closing.
	struct duplicate_case { std::vector<char const *> names; std::vector<std::string> errors; char const *fatal; };
	// Each entry that repeats the one before it in sorted order is reported, so three of a name
	// give two messages. In the last case y is repeated first, yet x is reported first, because
	// the check runs on the sorted list.
	duplicate_case const cases[] = {
		{ { "x", "y", "x" }, { "Duplicate save state registration entry (m/0/x)\n" }, "1 duplicate save state entries found.\n" },
		{ { "x", "x", "x" }, { "Duplicate save state registration entry (m/0/x)\n", "Duplicate save state registration entry (m/0/x)\n" }, "2 duplicate save state entries found.\n" },
		{ { "x", "y", "y", "x" }, { "Duplicate save state registration entry (m/0/x)\n", "Duplicate save state registration entry (m/0/y)\n" }, "2 duplicate save state entries found.\n" },
	};
	for (auto const &c : cases)
	{
		// Items add up in a registry, so each case needs a machine of its own.
		test_machine m(save_test::driver_savetest);
		u8 data = 0;
		for (char const *name : c.names)
			m.save().register_item(nullptr, "m", nullptr, 0, name, &data, 1, 1, 1, 1);
		vorn_test::output_capture capture;
		EXPECT_EQ(fatal_text_of_closing(m.save()), c.fatal);
		EXPECT_EQ(capture.messages(OSD_OUTPUT_CHANNEL_ERROR), c.errors);
	}

	// the same name under another index or tag is no duplicate
	test_machine m(save_test::driver_savetest);
	// The full names are m/0/x, m/1/x and m/:a/0/x. Sharing the address of data does not make them
	// duplicates either.
	u8 data = 0;
	m.save().register_item(nullptr, "m", nullptr, 0, "x", &data, 1, 1, 1, 1);
	m.save().register_item(nullptr, "m", nullptr, 1, "x", &data, 1, 1, 1, 1);
	m.save().register_item(nullptr, "m", ":a", 0, "x", &data, 1, 1, 1, 1);
	EXPECT_NO_THROW(m.save().set_registration_open(false));
}

// Every reader of the registry reads an item's storage as it finds it (the
// state writers and loaders, a debugger's memory view, a script's saved
// items): an item of any data without storage is refused when it is
// registered, and an empty one needs none.
TEST(save, items_have_storage_from_registration)
{
	test_machine m(save_test::driver_savetest);
	save_state_registry &save = m.save();
	EXPECT_EQ("Save state entry m/0/rows registered without storage\n",
			vorn_test::fatal_text([&save] { save.save_optional_pointer(nullptr, "m", nullptr, 0, static_cast<u32 *>(nullptr), 4, "rows", save_range(), 3); }));
	EXPECT_EQ("Save state entry m/0/x registered without storage\n",
			vorn_test::fatal_text([&save] { save.register_item(nullptr, "m", nullptr, 0, "x", nullptr, 1, 1, 1, 1); }));
	// With an element count of 0 the item holds 1 x 0 x 1 = 0 bytes, so the null pointer is
	// accepted.
	EXPECT_EQ("(no error)", vorn_test::fatal_text([&save] { save.register_item(nullptr, "m", nullptr, 0, "none", nullptr, 1, 0, 1, 0); }));
	// Only the empty item is there: the two refused ones left no entry behind.
	EXPECT_EQ(1U, save.item_count());
}

TEST(save, signature_and_size)
{
	{
		// nothing registered
		test_machine m(save_test::driver_savetest);
		m.save().set_registration_open(false);
		// With no items the CRC has no input and stays 0, and the state is the header alone.
		EXPECT_EQ(m.save().layout_crc(), 0U);
		EXPECT_EQ(m.save().total_state_size(), 32U);
	}

	// CRC-32 over "global/0/m_a" 01 00 00 00 04 00 00 00 01 00 00 00 04 00 00 00
	// then "global/0/m_b" 02 00 00 00 03 00 00 00 02 00 00 00 08 00 00 00
	u8 a[4] = { };
	// Registered below as 2 blocks 8 bytes apart, each with 3 elements of 2 bytes: 6 bytes are
	// used and 2 are a gap.
	u16 b[8] = { };
	test_machine m(save_test::driver_savetest);
	// m_b is registered before m_a on purpose. The CRC runs over the sorted items, so the order of
	// registration must not show in it.
	m.save().register_item(nullptr, "global", nullptr, 0, "m_b", b, 2, 3, 2, 8);
	m.save().register_item(nullptr, "global", nullptr, 0, "m_a", a, 1, 4, 1, 4);
	m.save().set_registration_open(false);
	EXPECT_EQ(m.save().layout_crc(), 0x276a3b6dU);
	// the gaps between blocks are not part of the state: 4 + 2 x 3 x 2
	EXPECT_EQ(m.save().total_state_size(), 32U + 4U + 12U);

	{
		test_machine one(save_test::driver_savetest);
		one.save().register_item(nullptr, "global", nullptr, 0, "m_a", a, 1, 4, 1, 4);
		// This is the CRC after the first item only, read while registration is still open; with a
		// single item there is nothing to sort.
		EXPECT_EQ(one.save().layout_crc(), 0xab0c7a4bU);
	}

	// any change of name or shape changes the signature
	struct layout_case { char const *name; u8 size; u32 count; u32 blocks; u32 stride; };
	// Each row differs from m_b's 2, 3, 2, 8 in one respect. The last changes only the stride,
	// which leaves the 12 stored bytes the same size but still has to change the CRC.
	layout_case const changes[] = {
		{ "m_c", 2, 3, 2, 8 }, { "m_b", 1, 3, 2, 8 }, { "m_b", 2, 4, 2, 8 }, { "m_b", 2, 3, 1, 8 }, { "m_b", 2, 3, 2, 6 } };
	for (auto const &change : changes)
	{
		test_machine other(save_test::driver_savetest);
		other.save().register_item(nullptr, "global", nullptr, 0, change.name, b, change.size, change.count, change.blocks, change.stride);
		other.save().register_item(nullptr, "global", nullptr, 0, "m_a", a, 1, 4, 1, 4);
		other.save().set_registration_open(false);
		// The element size is a u8, which a stream would print as a character, hence the int.
		EXPECT_NE(other.save().layout_crc(), 0x276a3b6dU) << change.name << ' ' << int(change.size) << ' ' << change.count << ' ' << change.blocks << ' ' << change.stride;
	}
}

TEST(save, sizes_beyond_32_bits)
{
	// one block of 2^29 eight-byte elements is 4 GiB: as a 32-bit product it
	// would be 0 and a 32-byte buffer would pass for the whole state
	test_machine m(save_test::driver_savetest);
	// The items claim gigabytes but have only these 8 bytes behind them, so no call in this test
	// may get as far as reading or writing item data.
	u8 never_touched[8] = { };
	m.save().register_item(nullptr, "global", nullptr, 0, "m_huge", never_touched, 8, 0x20000000, 1, 8);
	m.save().register_item(nullptr, "global", nullptr, 0, "m_blocks", never_touched, 4, 0x40000000, 2, 0);
	m.save().set_registration_open(false);
	// After sorting m_blocks comes first: 4 x 0x40000000 is 0x100000000 bytes a block, and its two
	// blocks make 0x200000000.
	EXPECT_EQ(m.save().items()[0]->block_size(), 0x100000000U);
	EXPECT_EQ(m.save().items()[0]->state_size(), 0x200000000U);
	EXPECT_EQ(m.save().items()[1]->state_size(), 0x100000000U);
	EXPECT_EQ(m.save().total_state_size(), 32U + 0x300000000U);

	// Room for the header and nothing else. Both calls have to fail on the size, before they touch
	// an item.
	u8 buffer[32] = { };
	EXPECT_EQ(m.save().write_to_buffer(buffer, sizeof(buffer)), state_result::write_failed);
	EXPECT_EQ(m.save().read_buffer_span(buffer, sizeof(buffer)), state_result::read_failed);
}

// A late item is never added to the list. Whether the machine goes on or stops depends on its
// driver declaring save-state support.
TEST(save, late_items)
{
	u32 value = 0;
	char const *const message = "Attempt to register save state entry after state registration is closed!\nModule global tag :cpu name m_late\n";

	// a system without save-state support goes on, but counts the item
	{
		test_machine m(save_test::driver_nosave);
		m.save().set_registration_open(false);
		m.save().register_item(nullptr, "global", ":cpu", 0, "m_late", &value, 4, 1, 1, 4);
		EXPECT_EQ(m.save().late_item_count(), 1);
		EXPECT_EQ(m.save().item_count(), 0U);
		EXPECT_EQ(m.log, std::vector<std::string>{ message });
	}

	// nothing is formatted without a log
	{
		test_machine m(save_test::driver_nosave, false, 100, false);
		m.save().set_registration_open(false);
		m.save().register_item(nullptr, "global", ":cpu", 0, "m_late", &value, 4, 1, 1, 4);
		EXPECT_EQ(m.save().late_item_count(), 1);
	}

	// a system that declares save-state support stops
	{
		test_machine m(save_test::driver_savetest);
		m.save().set_registration_open(false);
		EXPECT_EQ(message, vorn_test::fatal_text([&] { m.save().register_item(nullptr, "global", ":cpu", 0, "m_late", &value, 4, 1, 1, 4); }));
		EXPECT_EQ(m.save().item_count(), 0U);
	}
}

TEST(save, callbacks)
{
	test_machine m(save_test::driver_savetest);
	save_state_registry &save = m.save();
	// Two objects, because the same method bound to another object counts as another callback.
	callback_target first, second;

	save.add_before_save_callback(save_prepost_delegate(VORN_FUNC(callback_target::presave), &first));
	save.add_before_save_callback(save_prepost_delegate(VORN_FUNC(callback_target::presave), &second));
	// the same delegate may stand in each list once
	save.add_after_load_callback(save_prepost_delegate(VORN_FUNC(callback_target::presave), &first));
	save.add_after_load_callback(save_prepost_delegate(VORN_FUNC(callback_target::postload), &first));

	// The delegate carries a new name but the function and object of one already in the list, so
	// it is the binding that makes a duplicate, not the name. The message gives the name already
	// listed, then the new one.
	EXPECT_EQ("Duplicate save state function (callback_target::presave/callback_target::again)\n", vorn_test::fatal_text([&] { save.add_before_save_callback(save_prepost_delegate(&callback_target::presave, "callback_target::again", &second)); }));

	save.call_before_save_callbacks();
	EXPECT_EQ(first.presaves, 1);
	// A count of 2 here would mean that the refused duplicate had been added after all.
	EXPECT_EQ(second.presaves, 1);
	save.call_after_load_callbacks();
	// One call came from the before-save list and one from the after-load list.
	EXPECT_EQ(first.presaves, 2);
	EXPECT_EQ(first.postloads, 1);

	save.set_registration_open(false);
	// Takes the before-save, after-load and load-check lists in turn. The second object's postload
	// is in none of them, so the closed registration is the only ground for refusing it.
	for (int list = 0; list < 3; ++list)
	{
		EXPECT_EQ("Attempt to register callback function after state registration is closed!\n", vorn_test::fatal_text([&] {
				if (list == 0)
					save.add_before_save_callback(save_prepost_delegate(VORN_FUNC(callback_target::postload), &second));
				else if (list == 1)
					save.add_after_load_callback(save_prepost_delegate(VORN_FUNC(callback_target::postload), &second));
				else
					save.add_load_check_callback(save_check_delegate([] () { return std::string(); }, "check"));
			})) << "list " << list;
	}
}

TEST(save, byte_swap)
{
	// An element shape and the 32 bytes expected after the swap. Blocks start at multiples of the
	// stride, and elements follow one another within a block.
	struct swap_case { u8 size; u32 count; u32 blocks; u32 stride; std::array<u8, 32> expected; };
	// the data is 00 01 02 ... 1F before each swap
	swap_case const cases[] = {
		// one-byte and odd-sized elements stay as they are
		{ 1, 8, 2, 16, { 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31 } },
		{ 3, 2, 2, 16, { 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31 } },
		// two four-byte elements per block; the 8 bytes after each block stay
		{ 4, 2, 2, 16, { 3,2,1,0,7,6,5,4,8,9,10,11,12,13,14,15,19,18,17,16,23,22,21,20,24,25,26,27,28,29,30,31 } },
		{ 2, 3, 1, 32, { 1,0,3,2,5,4,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31 } },
		{ 8, 1, 4, 8, { 7,6,5,4,3,2,1,0,15,14,13,12,11,10,9,8,23,22,21,20,19,18,17,16,31,30,29,28,27,26,25,24 } },
	};
	for (auto const &c : cases)
	{
		std::array<u8, 32> data;
		for (int i = 0; i < 32; ++i)
			data[i] = u8(i);
		// Built directly, as the swap needs only the storage and the shape.
		save_state_item item{ data.data(), "x", nullptr, "m", "", 0, c.size, c.count, c.blocks, c.stride, false, false, {}, {}, {} };
		item.swap_byte_order();
		EXPECT_EQ(data, c.expected) << "element size " << int(c.size);
	}
}

TEST(save, rewind_is_made_from_the_options)
{
	test_machine off(save_test::driver_savetest);
	EXPECT_FALSE(off.save().rewind().enabled());
	// The capacity is taken from the options even when rewinding is disabled.
	EXPECT_EQ(off.save().rewind().capacity(), 100);

	test_machine on(save_test::driver_savetest, true, 7);
	EXPECT_TRUE(on.save().rewind().enabled());
	EXPECT_EQ(on.save().rewind().capacity(), 7);
}

TEST(save, registration_closes_before_the_first_reset)
{
	// the driver offers an item while the machine is reset for the first
	// time, after registration closed, and then asks to leave
	u32 late = 0;
	// The exit request is what lets run return in the machine that goes on after the late item.
	auto const offer_late_item = [&late] (save_test::test_state &driver)
	{
		driver.machine().save().register_item(&driver, "test", driver.tag(), 0, "m_late", &late, 4, 1, 1, 4);
		driver.machine().request_exit();
	};
	char const *const message = "Attempt to register save state entry after state registration is closed!\nModule test tag : name m_late\n";

	// without save-state support the machine runs on, but its states are refused
	{
		test_machine m(save_test::driver_nosave);
		m.on_reset(offer_late_item);
		vorn_test::output_capture capture;
		EXPECT_EQ(m.machine->run(true), 0);
		EXPECT_FALSE(m.machine->save().registration_open());
		EXPECT_EQ(m.machine->save().late_item_count(), 1);
		// The log of a full run holds other lines too, so the message is searched for.
		EXPECT_NE(std::find(m.log.begin(), m.log.end(), message), m.log.end());
		EXPECT_TRUE(capture.messages(OSD_OUTPUT_CHANNEL_ERROR).empty());
		// The buffer has exactly the size needed, so the late item is the only reason left for the
		// refusal.
		std::vector<u8> buffer(m.machine->save().total_state_size());
		EXPECT_EQ(m.machine->save().write_to_buffer(buffer.data(), buffer.size()), state_result::late_registration);
	}

	// a system that declares support stops with the message
	{
		test_machine m(save_test::driver_savetest);
		m.on_reset(offer_late_item);
		vorn_test::output_capture capture;
		EXPECT_EQ(m.machine->run(true), 3);
		// The message already ends with a newline and the report adds another.
		EXPECT_EQ(capture.messages(OSD_OUTPUT_CHANNEL_ERROR), std::vector<std::string>{ std::string("Fatal error: ") + message + "\n" });
	}
}

} // anonymous namespace
