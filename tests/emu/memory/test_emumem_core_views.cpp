// Memory views: views inside view slots, the range a view learns from its
// map, memory for slots installed after start, the selection kept in saved
// states; and the logging of unmapped accesses decided at start.

#include "emu/memory/emumem_fixture.h"
#include "emu/runtime/state_patch.h"

#include "memory/emumem.h"
#include "runtime/save.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace memtest;

namespace {

address_space_settings program8() { return address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0); }

// owns views for the life of a test machine
struct views
{
	std::vector<std::unique_ptr<memory_view>> list;
	memory_view &make(test_machine &tm, char const *name)
	{
		list.push_back(std::make_unique<memory_view>(tm.device(), name));
		return *list.back();
	}
};

TEST(MemoryViews, ViewInsideAViewSlot)
{
	memory_view *outer = nullptr;
	memory_view *inner = nullptr;
	std::vector<u8> rom(0x4000);
	for (std::size_t i = 0; i < rom.size(); ++i)
		rom[i] = u8(i >> 8);
	views v;
	auto tm = std::make_unique<test_machine>(std::vector<space_setup>{ { AS_PROGRAM, program8(), [&] (address_map &map)
		{
			map(0x0000, 0x7fff).ram();
			map(0x8000, 0xffff).view(*outer);
		} } });
	outer = &v.make(*tm, "outer");
	inner = &v.make(*tm, "inner");
	// slot 0: RAM below, the inner view above; slot 1: RAM over everything
	(*outer)[0](0x8000, 0xbfff).ram();
	(*outer)[0](0xc000, 0xffff).view(*inner);
	(*outer)[0](0xf000, 0xffff).nopw();     // after the inner view: back in the outer slot
	(*outer)[1](0x8000, 0xffff).ram();
	(*inner)[5](0xc000, 0xffff).rom().share("innerrom");
	(*inner)[7](0xc000, 0xdfff).ram();
	tm->start();

	address_space &s = tm->space();
	u8 *const shared = static_cast<u8 *>(tm->machine().memory().share_find(":innerrom")->ptr());
	std::memcpy(shared, rom.data(), rom.size());

	// both views disabled: the space's own (unmapped) handlers
	EXPECT_EQ(0, s.read_8(0xc123));
	outer->select_slot(0);
	s.write_8(0x8001, 0x81);
	EXPECT_EQ(0x81, s.read_8(0x8001));
	EXPECT_EQ(0, s.read_8(0xc123));          // inner view disabled: outer slot 0's handlers (unmapped)
	inner->select_slot(5);
	EXPECT_EQ(0x01, s.read_8(0xc123));
	EXPECT_EQ(0x3f, s.read_8(0xff00));
	inner->select_slot(7);
	s.write_8(0xc123, 0x55);
	EXPECT_EQ(0x55, s.read_8(0xc123));
	EXPECT_EQ(0, s.read_8(0xe000));

	// the outer slot 1 hides the inner view; slot 0 shows it again as selected
	outer->select_slot(1);
	s.write_8(0xc123, 0x66);
	EXPECT_EQ(0x66, s.read_8(0xc123));
	s.write_8(0xf000, 0x12);               // the silent writes belong to slot 0 only
	EXPECT_EQ(0x12, s.read_8(0xf000));
	outer->select_slot(0);
	EXPECT_EQ(0x55, s.read_8(0xc123));
	EXPECT_EQ(0x81, s.read_8(0x8001));
	outer->select_none();
	EXPECT_EQ(0, s.read_8(0xc123));

	EXPECT_EQ(0u, tm->reference_errors());
	tm.reset();
}

TEST(MemoryViews, RangeLearnedFromTheMap)
{
	memory_view *view = nullptr;
	views v;
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 15, 0), [&] (address_map &map)
		{
			map(0x8000, 0xbfff).view(*view);
		} } });
	view = &v.make(tm, "view");
	(*view)[0](0x0000, 0x3fff).ram();

	// building the map records the space's settings and the declared range
	{
		address_map const map(tm.device(), AS_PROGRAM);
		EXPECT_EQ(tm.device().space_config(AS_PROGRAM), view->space_settings());
		EXPECT_EQ(0x8000u, view->range_start());
		EXPECT_EQ(0xbfffu, view->range_end());
	}

	// a 15-bit bus folds the entry to 0000-3fff before it is installed there
	tm.start();
	EXPECT_EQ(0x0000u, view->range_start());
	EXPECT_EQ(0x3fffu, view->range_end());
	view->select_slot(0);
	tm.space().write_8(0x1234, 0x42);
	EXPECT_EQ(0x42, tm.space().read_8(0x1234));

	// a view recorded at one range refuses another
	memory_view &other = v.make(tm, "other");
	other.set_settings_and_range(tm.space().space_config(), 0x4000, 0x5fff);
	EXPECT_EQ("A memory_view must be installed at its configuration address.",
			fatal_text([&] { tm.space().install_view(0x4000, 0x7fff, other); }));
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryViews, SlotMemoryAfterStart)
{
	views v;
	test_machine tm({ { AS_PROGRAM, program8(), nullptr } });
	tm.start();
	address_space &s = tm.space();

	// while the machine still registers its state, slot RAM is made
	memory_view &early = v.make(tm, "early");
	early[0](0x4000, 0x40ff).ram();
	s.install_view(0x4000, 0x40ff, early);
	early.select_slot(0);
	s.write_8(0x4010, 0x31);
	EXPECT_EQ(0x31, s.read_8(0x4010));

	// afterwards it is too late
	tm.machine().save().set_registration_open(false);
	memory_view &late = v.make(tm, "late");
	late[0](0x5000, 0x50ff).ram();
	EXPECT_EQ("Trying to create memory in range 5000-50FF too late\n", fatal_text([&] { s.install_view(0x5000, 0x50ff, late); }));
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryViews, SlotsWithMemoryAtTheSameRange)
{
	memory_view *view = nullptr;
	views v;
	test_machine tm({ { AS_PROGRAM, program8(), [&] (address_map &map) { map(0xc000, 0xffff).view(*view); } } });
	view = &v.make(tm, "banks");
	(*view)[0](0xc000, 0xffff).ram();
	(*view)[1](0xc000, 0xffff).ram();
	tm.start();

	// each slot's block is saved under its own name
	save_state_registry &save = tm.machine().save();
	save.set_registration_open(false);
	std::vector<std::string> names;
	for (auto const &item : save.items())
		if (item->module == "memory")
			names.push_back(item->name);
	std::vector<std::string> const expected{ "memory/:/0/:banks[0]:c000-ffff", "memory/:/0/:banks[1]:c000-ffff" };
	EXPECT_EQ(expected, names);

	address_space &s = tm.space();
	view->select_slot(0);
	s.write_8(0xc000, 0x0a);
	view->select_slot(1);
	s.write_8(0xc000, 0x0b);
	EXPECT_EQ(0x0b, s.read_8(0xc000));
	view->select_slot(0);
	EXPECT_EQ(0x0a, s.read_8(0xc000));
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryViews, SelectionSurvivesASavedState)
{
	memory_view *view = nullptr;
	views v;
	test_machine tm({ { AS_PROGRAM, program8(), [&] (address_map &map) { map(0xc000, 0xffff).view(*view); } } });
	view = &v.make(tm, "bank");
	memory_view &never = v.make(tm, "never");
	(*view)[3](0xc000, 0xffff).ram();
	(*view)[8](0xc000, 0xffff).nopr();
	tm.start();
	view->register_for_save();
	never.register_for_save();
	save_state_registry &save = tm.machine().save();
	save.set_registration_open(false);

	// items under the view module with the view's absolute tag
	bool slot_item = false, id_item = false;
	for (auto const &item : save.items())
	{
		std::string const &name = item->name;
		slot_item |= name == "view/:bank/0/m_cur_slot";
		id_item |= name == "view/:bank/0/m_cur_id";
	}
	EXPECT_TRUE(slot_item);
	EXPECT_TRUE(id_item);

	address_space &s = tm.space();
	view->select_slot(3);
	s.write_8(0xc000, 0x17);
	std::vector<u8> state(save.total_state_size());
	ASSERT_EQ(state_result::ok, save.write_to_buffer(state.data(), state.size()));

	view->select_slot(8);
	EXPECT_EQ(0, s.read_8(0xc000));
	ASSERT_EQ(state_result::ok, save.read_buffer_span(state.data(), state.size()));
	EXPECT_EQ(3, view->slot());
	EXPECT_EQ(0, view->id());
	EXPECT_EQ(0x17, s.read_8(0xc000));

	// a disabled view reloads disabled; the view that was never installed
	// has nothing to reselect
	view->select_none();
	ASSERT_EQ(state_result::ok, save.write_to_buffer(state.data(), state.size()));
	view->select_slot(3);
	ASSERT_EQ(state_result::ok, save.read_buffer_span(state.data(), state.size()));
	EXPECT_EQ(-1, view->id());
	EXPECT_EQ(0, s.read_8(0xc000));
	EXPECT_EQ(nullptr, never.read_root());
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryViews, LoadedSelectionsAreChecked)
{
	memory_view *view = nullptr;
	views v;
	test_machine tm({ { AS_PROGRAM, program8(), [&] (address_map &map) { map(0xc000, 0xffff).view(*view); } } });
	view = &v.make(tm, "bank");
	(*view)[3](0xc000, 0xffff).ram();
	(*view)[8](0xc000, 0xffff).ram();
	tm.start();
	view->register_for_save();
	save_state_registry &save = tm.machine().save();
	save.set_registration_open(false);
	address_space &s = tm.space();

	view->select_slot(3);
	s.write_8(0xc000, 0x03);
	std::vector<u8> const state = state_patch::save(save);
	view->select_slot(8);
	s.write_8(0xc000, 0x08);

	// slot 3 has id 0 and slot 8 id 1; a refused selection leaves slot 8
	// selected and its memory in place
	struct { char const *item; s64 value; char const *message; } const bad[] = {
		{ "view/:bank/0/m_cur_id", 5, "view ':bank': selection id 5 is not that of slot 3" },
		{ "view/:bank/0/m_cur_id", 1, "view ':bank': selection id 1 is not that of slot 3" },
		{ "view/:bank/0/m_cur_id", -2, "view ':bank': selection id -2 is not that of slot 3" },
		{ "view/:bank/0/m_cur_slot", 4, "view ':bank': slot 4 does not exist" } };
	for (auto const &[item, value, message] : bad)
	{
		auto const [result, error] = state_patch::load(save, state_patch::patched(save, state, item, value));
		EXPECT_EQ(state_result::read_failed, result) << item << " " << value;
		EXPECT_EQ(message, error);
		EXPECT_EQ(8, view->slot());
		EXPECT_EQ(1, view->id());
		EXPECT_EQ(0x08, s.read_8(0xc000));
	}

	// a disabled view may keep any slot it has, but not one that does not exist
	view->select_none();
	std::vector<u8> const disabled = state_patch::save(save);
	view->select_slot(8);
	auto const [result, error] = state_patch::load(save, state_patch::patched(save, disabled, "view/:bank/0/m_cur_slot", 9));
	EXPECT_EQ(state_result::read_failed, result);
	EXPECT_EQ("view ':bank': slot 9 does not exist", error);
	EXPECT_EQ(state_result::ok, state_patch::load(save, state_patch::patched(save, disabled, "view/:bank/0/m_cur_slot", 3)).first);
	EXPECT_EQ(-1, view->id());

	EXPECT_EQ(state_result::ok, state_patch::load(save, state).first);
	EXPECT_EQ(3, view->slot());
	EXPECT_EQ(0x03, s.read_8(0xc000));
	EXPECT_EQ(0u, tm.reference_errors());
}

// the lines logged by a machine whose program space is wholly unmapped
struct logged_machine
{
	std::vector<std::string> log;
	test_machine tm;

	explicit logged_machine(address_space_settings config = program8())
		: tm({ { AS_PROGRAM, std::move(config), nullptr } })
	{
		tm.machine().add_logerror_callback([this] (char const *text) { log.emplace_back(text); });
	}
};

TEST(MemoryUnmappedLogging, DecidedAtStart)
{
	struct setting { char const *option; bool debugger; bool logs; };
	setting const cases[] = {
		{ nullptr, false, false },
		{ "log", false, true },
		{ "oslog", false, true },
		{ nullptr, true, true } };
	for (setting const &c : cases)
	{
		SCOPED_TRACE(c.option ? c.option : (c.debugger ? "debugger" : "none"));
		logged_machine m;
		if (c.option)
			m.tm.options().assign_value(c.option, "1", 0);
		if (c.debugger)
			m.tm.machine().set_debug_flags(running_machine::DEBUG_FLAG_ENABLED);
		m.tm.start();
		EXPECT_EQ(c.logs, m.tm.space().log_unmap());
		EXPECT_EQ(0, m.tm.space().read_8(0x8000));
		EXPECT_EQ(c.logs ? 1u : 0u, m.log.size());
	}
}

TEST(MemoryUnmappedLogging, MessagesAndTheSideEffectSwitch)
{
	logged_machine m;
	m.tm.options().assign_value("log", "1", 0);
	m.tm.start();
	address_space &s = m.tm.space();

	// the debugger's own reads log nothing
	{
		auto const guard = m.tm.machine().disable_side_effects();
		EXPECT_EQ(0, s.read_8(0x8000));
		s.write_8(0x8000, 1);
	}
	EXPECT_TRUE(m.log.empty());

	auto *const r = static_cast<handler_entry_read<0, 0> *>(s.root_handlers().first);
	auto *const w = static_cast<handler_entry_write<0, 0> *>(s.root_handlers().second);
	r->flags_lookup(0x1234, 0xff);
	w->flags_lookup(0x1234, 0xff);
	s.write_8(0x00ab, 0xcd);
	std::vector<std::string> const expected{
		"[:] (no context): unmapped program memory read flags lookup from 1234 & FF\n",
		"[:] (no context): unmapped program write flags lookup from 1234 & FF\n",
		"[:] (no context): unmapped program memory write to 00AB = CD & FF\n" };
	EXPECT_EQ(expected, m.log);
}

TEST(MemoryUnmappedLogging, OctalSpaces)
{
	address_space_settings config("program", ENDIANNESS_LITTLE, 16, 16, 0);
	config.set_octal(true);
	logged_machine m(config);
	m.tm.options().assign_value("oslog", "1", 0);
	m.tm.start();
	address_space &s = m.tm.space();
	s.read_8(0x8000);
	s.write_16(0x0010, 0x1ff);
	// the address keeps its hexadecimal digit count, octal digits overflow it
	std::vector<std::string> const expected{
		"[:] (no context): unmapped program memory read from 100000 & 0377\n",
		"[:] (no context): unmapped program memory write to 0020 = 0777 & 177777\n" };
	EXPECT_EQ(expected, m.log);
}

} // anonymous namespace
