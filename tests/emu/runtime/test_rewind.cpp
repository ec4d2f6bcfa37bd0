#include "emu/runtime/save_test_system.h"

#include "runtime/rewind.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "emu/allocation_counter.h"

namespace {

using save_test::test_machine;
using texts = std::vector<std::string>;

char const ERROR_POPUP[] = "Rewind error occured. See error.log for details.";
char const WARNING[] = "Rewind warning: Save states are not officially supported for this machine.\n";

// a machine with one saved value, rewind on, and its pop-ups collected;
// its log stands for error.log unless error_log_file is false (the log of
// -debug, which writes no file)
struct rewind_machine : test_machine
{
	explicit rewind_machine(game_driver const &system, bool rewind = true, int capacity = 100, u32 data_size = 4, bool logging = true, bool error_log_file = true)
		: test_machine(system, rewind, capacity, logging)
		, data(data_size, 0)
	{
		save().rewind().set_popup_handler([this] (std::string const &text) { popups.push_back(text); });
		bool const file = logging && error_log_file;
		save().rewind().set_error_log_file_check([file] { return file; });
		save().register_item(nullptr, "global", nullptr, 0, "m_data", data.data(), 1, u32(data.size()), 1, u32(data.size()));
		save().set_registration_open(false);
	}

	u32 value() const { u32 v; std::memcpy(&v, data.data(), 4); return v; }
	void set_value(u32 v) { std::memcpy(data.data(), &v, 4); }

	// captures with the value set first
	bool capture(u32 v) { set_value(v); return save().rewind().add_snapshot(); }

	rewind_buffer &rewind() { return save().rewind(); }

	std::vector<u8> data;
	texts popups;
};


TEST(rewind, disabled)
{
	rewind_machine m(save_test::driver_savetest, false);
	EXPECT_FALSE(m.rewind().enabled());
	EXPECT_FALSE(m.capture(1));
	EXPECT_TRUE(m.popups.empty());
	EXPECT_TRUE(m.log.empty());

	EXPECT_FALSE(m.rewind().step_back());
	EXPECT_EQ(m.popups, texts{ ERROR_POPUP });
	EXPECT_EQ(m.log, texts{ "Rewind error: Rewind is disabled.\n" });
}

TEST(rewind, state_larger_than_the_capacity)
{
	// 2 MiB of data and a 1 MB buffer
	rewind_machine m(save_test::driver_savetest, true, 1, 2 * 1048576);
	EXPECT_FALSE(m.rewind().enabled());
	EXPECT_EQ(m.popups, texts{ "Rewind has been disabled. See error.log for details" });
	EXPECT_EQ(m.log, (texts{
			"Rewind has been disabled, because rewind capacity is smaller than savestate size.\n",
			"Rewind buffer size: 1048576 bytes. Savestate size: 2097184 bytes.\n" }));

	// off for good: captures say nothing
	m.popups.clear();
	EXPECT_FALSE(m.capture(1));
	EXPECT_TRUE(m.popups.empty());
}

// Without an error log the message carries the details itself, instead of
// naming a file nobody writes.
TEST(rewind, state_larger_than_the_capacity_without_a_log)
{
	rewind_machine m(save_test::driver_savetest, true, 1, 2 * 1048576, false);
	EXPECT_FALSE(m.rewind().enabled());
	EXPECT_EQ(m.popups, texts{ "Rewind has been disabled, because rewind capacity is smaller than savestate size "
			"(rewind buffer size: 1048576 bytes, savestate size: 2097184 bytes)" });
	EXPECT_TRUE(m.log.empty());
}

// A step back that fails without an error log says what failed in its
// pop-up, not "See error.log"
TEST(rewind, failed_step_without_a_log)
{
	rewind_machine m(save_test::driver_savetest, true, 100, 4, false);
	EXPECT_FALSE(m.rewind().step_back());
	EXPECT_EQ(m.popups, texts{ "Rewind error: No rewind state to load." });
	EXPECT_TRUE(m.log.empty());
}

// A log that is not error.log (the debugger's error log window) gets the
// lines, and the pop-up still carries them, since no error.log holds them
TEST(rewind, failures_with_a_log_but_no_error_log_file)
{
	rewind_machine m(save_test::driver_savetest, true, 100, 4, true, false);
	EXPECT_FALSE(m.rewind().step_back());
	EXPECT_EQ(m.popups, texts{ "Rewind error: No rewind state to load." });
	EXPECT_EQ(m.log, texts{ "Rewind error: No rewind state to load.\n" });
	EXPECT_EQ("Rewind error: No rewind state to load.", m.rewind().take_last_failure());
	EXPECT_EQ("", m.rewind().take_last_failure());

	rewind_machine big(save_test::driver_savetest, true, 1, 2 * 1048576, true, false);
	EXPECT_EQ(big.popups, texts{ "Rewind has been disabled, because rewind capacity is smaller than savestate size "
			"(rewind buffer size: 1048576 bytes, savestate size: 2097184 bytes)" });
	EXPECT_EQ(2u, big.log.size());
}

TEST(rewind, capture_and_step_back)
{
	rewind_machine m(save_test::driver_savetest);
	EXPECT_EQ(m.rewind().current(), -1);
	EXPECT_TRUE(m.capture(100));
	EXPECT_TRUE(m.capture(200));
	EXPECT_TRUE(m.capture(300));
	EXPECT_EQ(m.popups, (texts{ "Rewind state 1 captured.\n", "Rewind state 2 captured.\n", "Rewind state 3 captured.\n" }));
	EXPECT_EQ(m.rewind().current(), 2);
	EXPECT_EQ(m.rewind().first_invalid(), -1);

	m.popups.clear();
	m.set_value(999);
	EXPECT_TRUE(m.rewind().step_back());
	EXPECT_EQ(m.value(), 200U);
	EXPECT_TRUE(m.rewind().step_back());
	EXPECT_EQ(m.value(), 100U);
	EXPECT_EQ(m.popups, (texts{ "Rewind state 2 loaded.\n", "Rewind state 1 loaded.\n" }));

	m.popups.clear();
	EXPECT_FALSE(m.rewind().step_back());
	EXPECT_EQ(m.value(), 100U);
	EXPECT_EQ(m.popups, texts{ ERROR_POPUP });
	EXPECT_EQ(m.log, texts{ "Rewind error: No rewind state to load.\n" });
}

TEST(rewind, capture_after_stepping_back)
{
	rewind_machine m(save_test::driver_savetest);
	m.capture(100);
	m.capture(200);
	m.capture(300);
	m.rewind().step_back();
	m.rewind().step_back();
	ASSERT_EQ(m.rewind().current(), 0);

	// the capture overwrites the state at the current position
	EXPECT_TRUE(m.capture(150));
	EXPECT_EQ(m.rewind().count(), 3);
	EXPECT_EQ(m.rewind().current(), 1);
	EXPECT_EQ(m.rewind().first_invalid(), 2);
	EXPECT_EQ(m.popups.back(), "Rewind state 2 captured.\n");

	m.set_value(999);
	EXPECT_TRUE(m.rewind().step_back());
	EXPECT_EQ(m.rewind().current(), 0);
	EXPECT_EQ(m.value(), 150U);
	EXPECT_FALSE(m.rewind().step_back());

	// states of an abandoned future are never loaded
	rewind_machine n(save_test::driver_savetest);
	n.capture(1);
	n.capture(2);
	n.capture(3);
	n.rewind().step_back();
	n.rewind().step_back();
	n.rewind().drop_future_states();
	EXPECT_EQ(n.rewind().first_invalid(), 0);
	n.set_value(7);
	EXPECT_FALSE(n.rewind().step_back());
	EXPECT_EQ(n.value(), 7U);
}

TEST(rewind, trimming_to_the_capacity)
{
	// 256 KiB of data: a state is 262176 bytes; four of them pass 1 MB
	rewind_machine m(save_test::driver_savetest, true, 1, 262144);
	ASSERT_TRUE(m.rewind().enabled());
	for (u32 v = 1; v <= 4; ++v)
		EXPECT_TRUE(m.capture(v));
	EXPECT_EQ(m.rewind().count(), 4);
	EXPECT_EQ(m.rewind().current(), 3);
	EXPECT_TRUE(m.log.empty());

	// the fifth is one whole state too many: the oldest goes
	EXPECT_TRUE(m.capture(5));
	EXPECT_EQ(m.rewind().count(), 4);
	EXPECT_EQ(m.rewind().current(), 3);
	EXPECT_EQ(m.rewind().first_invalid(), -1);
	EXPECT_EQ(m.popups.back(), "Rewind state 4 captured.\n");
	EXPECT_EQ(m.log, (texts{
			"Rewind note: Capacity has been reached. Old savestates will be erased.\n",
			"Capacity: 1048704 bytes. Savestate size: 262176 bytes. Savestate count: 4.\n" }));

	// the note comes once per machine
	EXPECT_TRUE(m.capture(6));
	EXPECT_EQ(m.rewind().count(), 4);
	EXPECT_EQ(m.log.size(), 2U);

	// a full buffer reuses the storage of the state it drops
	std::size_t const large_before = large_allocation_count;
	for (u32 v = 7; v <= 10; ++v)
		EXPECT_TRUE(m.capture(v));
	EXPECT_EQ(large_allocation_count, large_before);
	EXPECT_EQ(m.rewind().count(), 4);

	// stepping back reaches ever older states
	for (u32 expected : { 9U, 8U, 7U })
	{
		EXPECT_TRUE(m.rewind().step_back());
		EXPECT_EQ(m.value(), expected);
	}
	EXPECT_FALSE(m.rewind().step_back());
	EXPECT_EQ(m.value(), 7U);
}

// States of different sizes (an item written on demand, 512 KiB, beside
// 64 KiB written always: 65,568 and 589,856 bytes): each counts its own
// size against the 1 MB buffer, and one large state may take the place of
// several small ones.
TEST(rewind, trimming_states_of_different_sizes)
{
	test_machine m(save_test::driver_savetest, true, 1);
	std::vector<u8> data(65536, 0), rows(524288, 0);
	bool ask = false;
	m.save().register_item(nullptr, "global", nullptr, 0, "m_data", data.data(), 1, u32(data.size()), 1, u32(data.size()));
	m.save().save_optional_pointer(nullptr, "global", nullptr, 0, rows.data(), rows.size(), "m_rows");
	m.save().set_generation_on_demand(1);
	m.save().add_before_save_callback(save_prepost_delegate([&] { if (ask) m.save().write_generation(1); }, "ask"));
	m.save().set_registration_open(false);
	rewind_buffer &rewind = m.save().rewind();
	ASSERT_TRUE(rewind.enabled());
	auto const capture = [&] (u8 value, bool large)
	{
		data[0] = value;
		rows[0] = large ? value : 0;
		ask = large;
		return rewind.add_snapshot();
	};

	// four small ones, 262,272 bytes, then a large one: 852,128
	for (u8 v = 1; v <= 4; ++v)
		EXPECT_TRUE(capture(v, false));
	EXPECT_TRUE(capture(5, true));
	EXPECT_EQ(rewind.count(), 5);
	EXPECT_EQ(rewind.current(), 4);
	// a second large one passes the buffer by 393,408: the four small ones
	// go, and the two large ones stay (1,179,712, within one state of it)
	EXPECT_TRUE(capture(6, true));
	EXPECT_EQ(rewind.count(), 2);
	EXPECT_EQ(rewind.current(), 1);
	EXPECT_EQ(rewind.first_invalid(), -1);
	// a small one fits beside them within one state
	EXPECT_TRUE(capture(7, false));
	EXPECT_EQ(rewind.count(), 3);
	EXPECT_EQ(rewind.current(), 2);

	// stepping back loads each with what it holds
	data[0] = 99;
	rows[0] = 99;
	EXPECT_TRUE(rewind.step_back());
	EXPECT_EQ(data[0], 6);
	EXPECT_EQ(rows[0], 6);
	EXPECT_TRUE(rewind.step_back());
	EXPECT_EQ(data[0], 5);
	EXPECT_EQ(rows[0], 5);
	EXPECT_FALSE(rewind.step_back());
}

// Each state holds storage of its own size, and counts it: a small state
// captured into the storage a large one left holds no more than itself, and
// a large one after small ones gets room of its size, not a doubling of it.
// A state larger than the whole buffer is not kept, with a word; the
// states before it stay and a step back reaches them.
TEST(rewind, states_hold_their_own_size_and_a_state_larger_than_the_buffer_is_not_kept)
{
	test_machine m(save_test::driver_savetest, true, 1);
	std::vector<u8> data(65536, 0), rows(524288, 0), more(1048576, 0);
	int generation = 0;
	m.save().register_item(nullptr, "global", nullptr, 0, "m_data", data.data(), 1, u32(data.size()), 1, u32(data.size()));
	m.save().save_optional_pointer(nullptr, "global", nullptr, 0, rows.data(), rows.size(), "m_rows", save_range(), 1);
	m.save().save_optional_pointer(nullptr, "global", nullptr, 0, more.data(), more.size(), "m_more", save_range(), 2);
	m.save().set_generation_on_demand(1);
	m.save().add_before_save_callback(save_prepost_delegate([&] { if (generation) m.save().write_generation(generation); }, "ask"));
	texts popups;
	m.save().rewind().set_popup_handler([&] (std::string const &text) { popups.push_back(text); });
	m.save().rewind().set_error_log_file_check([] { return false; });
	m.save().set_registration_open(false);
	rewind_buffer &rewind = m.save().rewind();
	ASSERT_TRUE(rewind.enabled());
	auto const capture = [&] (u8 value, int asked)
	{
		data[0] = value;
		generation = asked;
		return rewind.add_snapshot();
	};
	u64 const small = 32 + 65536, large = small + 524288;

	EXPECT_TRUE(capture(1, 0));
	EXPECT_EQ(small, rewind.held());
	EXPECT_TRUE(capture(2, 1));
	EXPECT_EQ(small + large, rewind.held());
	// a second large one passes the buffer: the small one goes, and its
	// storage takes the next capture, a small one, within one state of it
	EXPECT_TRUE(capture(3, 1));
	EXPECT_EQ(2, rewind.count());
	EXPECT_TRUE(capture(4, 0));
	EXPECT_EQ(3, rewind.count());
	u64 const counted = large + large + small;
	EXPECT_EQ(counted, rewind.held());

	// a state of 1,638,432 bytes does not fit in 1 MB at all
	popups.clear();
	m.log.clear();
	EXPECT_FALSE(capture(5, 2));
	EXPECT_EQ(3, rewind.count());
	EXPECT_EQ(counted, rewind.held());
	char const line[] = "Rewind error: A state of 1638432 bytes does not fit in the rewind capacity of 1048576 bytes; it is not kept, nor any later state that does not fit.";
	EXPECT_EQ(m.log, texts{ std::string(line) + "\n" });
	EXPECT_EQ(popups, texts{ line });
	// another says nothing more, and is not kept either
	EXPECT_FALSE(capture(6, 2));
	EXPECT_EQ(3, rewind.count());
	EXPECT_EQ(m.log, texts{ std::string(line) + "\n" });
	EXPECT_EQ(popups, texts{ line });
	EXPECT_EQ(line, rewind.take_last_failure());
	// the states before it are there to step back to
	EXPECT_TRUE(rewind.step_back());
	EXPECT_EQ(3, data[0]);
	EXPECT_TRUE(rewind.step_back());
	EXPECT_EQ(2, data[0]);
	EXPECT_FALSE(rewind.step_back());
}

TEST(rewind, warning_for_systems_without_save_support)
{
	rewind_machine m(save_test::driver_nosave);
	m.capture(1);
	m.capture(2);
	std::string const captured2 = std::string("Rewind state 2 captured.\n") + WARNING;
	EXPECT_EQ(m.popups, (texts{ std::string("Rewind state 1 captured.\n") + WARNING, captured2 }));
	EXPECT_TRUE(m.log.empty());

	EXPECT_TRUE(m.rewind().step_back());
	EXPECT_EQ(m.popups.back(), std::string("Rewind state 1 loaded.\n") + WARNING);
	EXPECT_EQ(m.log, texts{ WARNING });

	// after the first load it is neither shown nor logged again
	m.capture(3);
	EXPECT_EQ(m.popups.back(), "Rewind state 2 captured.\n");
	EXPECT_TRUE(m.rewind().step_back());
	EXPECT_EQ(m.popups.back(), "Rewind state 1 loaded.\n");
	EXPECT_EQ(m.log.size(), 1U);
}

TEST(rewind, failed_operations)
{
	// a load refused by a check of the loaded values
	{
		test_machine m(save_test::driver_savetest, true);
		texts popups;
		m.save().rewind().set_popup_handler([&popups] (std::string const &text) { popups.push_back(text); });
		m.save().rewind().set_error_log_file_check([] { return true; });
		struct checked { u8 value = 0; std::string check() const { return (value > 9) ? "value too large" : ""; } } item;
		m.save().register_item(nullptr, "global", nullptr, 0, "m_value", &item.value, 1, 1, 1, 1);
		m.save().add_load_check_callback(save_check_delegate(VORN_FUNC(checked::check), &item));
		m.save().set_registration_open(false);
		item.value = 20;
		m.save().rewind().add_snapshot();
		item.value = 5;
		m.save().rewind().add_snapshot();
		m.log.clear();
		EXPECT_FALSE(m.save().rewind().step_back());
		EXPECT_EQ(item.value, 5);
		EXPECT_EQ(popups.back(), ERROR_POPUP);
		EXPECT_EQ(m.log, (texts{ "State refused: value too large\n", "Rewind error: Unable to load state due to a read error.\n" }));
	}

	// late registrations stop captures and steps
	{
		rewind_machine m(save_test::driver_nosave);
		m.capture(1);
		m.capture(2);
		u8 late = 0;
		m.save().register_item(nullptr, "global", nullptr, 0, "late", &late, 1, 1, 1, 1);
		m.log.clear();
		m.popups.clear();
		EXPECT_FALSE(m.capture(3));
		EXPECT_EQ(m.rewind().count(), 2);
		EXPECT_EQ(m.rewind().current(), 1);
		EXPECT_FALSE(m.rewind().step_back());
		EXPECT_EQ(m.value(), 3U);
		EXPECT_EQ(m.log, (texts{ "Rewind error: Unable to save state due to illegal registrations.", "Rewind error: Unable to load state due to illegal registrations." }));
		EXPECT_EQ(m.popups, (texts{ ERROR_POPUP, ERROR_POPUP }));
	}

	// the remaining outcomes of a report
	{
		rewind_machine m(save_test::driver_savetest);
		struct report_case { state_result result; rewind_buffer::operation op; char const *log; };
		report_case const cases[] = {
			{ state_result::header_mismatch, rewind_buffer::operation::load, "Rewind error: Unable to load state due to an invalid header. Make sure the save state is correct for this machine.\n" },
			{ state_result::write_failed, rewind_buffer::operation::save, "Rewind error: Unable to save state due to a write error.\n" },
			{ state_result(42), rewind_buffer::operation::save, "Error: Unknown error during state save.\n" },
		};
		for (auto const &c : cases)
		{
			m.log.clear();
			m.popups.clear();
			m.rewind().report_status(c.result, c.op);
			EXPECT_EQ(m.log, texts{ c.log });
			EXPECT_EQ(m.popups, texts{ ERROR_POPUP });
		}
		m.popups.clear();
		m.rewind().report_status(state_result::nothing_saved, rewind_buffer::operation::save);
		m.rewind().report_status(state_result::rewind_off, rewind_buffer::operation::save);
		EXPECT_TRUE(m.popups.empty());
	}
}

} // anonymous namespace
