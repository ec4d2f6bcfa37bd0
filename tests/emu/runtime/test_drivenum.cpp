// Tests of the system list and the system enumerator: lookup by name, name
// filters, stepping, the configuration cache and the ranking of systems by
// how closely their names resemble a typed text.

#include "runtime/drivenum.h"

#include "corestr.h"
#include "runtime/emuopts.h"

#include "emu/runtime/options_test_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// driver classes that differ only in their type's full name
class alpha_state : public driver_device
{
public:
	// Only declared here: the body passes ENUM_ALPHA, which the macro below can define only once
	// the class is known.
	alpha_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class beta_state : public driver_device
{
public:
	beta_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class micro_state : public driver_device
{
public:
	micro_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

} // anonymous namespace

// These stand between the two halves of the unnamed namespace because each names a class declared
// above, while the constructors below name the records defined here.
DEFINE_DEVICE_TYPE(ENUM_ALPHA, alpha_state, "enum_alpha", "Zenith Alpha")
DEFINE_DEVICE_TYPE(ENUM_BETA, beta_state, "enum_beta", "Orbit Beta")
DEFINE_DEVICE_TYPE(ENUM_MICRO, micro_state, "enum_micro", "Micro Computer")

namespace {

alpha_state::alpha_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : driver_device(mconfig, ENUM_ALPHA, tag) { }
beta_state::beta_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : driver_device(mconfig, ENUM_BETA, tag) { }
micro_state::micro_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) : driver_device(mconfig, ENUM_MICRO, tag) { }

// The ranking tests depend on these texts. The manufacturer is the same as that of abcy, so in
// "Quasar Zenith Alpha" it is the type's full name that tells the two apart.
game_driver const abcx_record{
	ENUM_ALPHA, "0", "1981", "Quasar", nullptr, nullptr, &opt_test::no_init, opt_test::no_roms, nullptr, nullptr, 0, "abcx" };
game_driver const abcy_record{
	ENUM_BETA, "0", "1982", "Quasar", nullptr, nullptr, &opt_test::no_init, opt_test::no_roms, nullptr, nullptr, 0, "abcy" };
game_driver const micro_record{
	ENUM_MICRO, "0", "1983", "Acme", nullptr, nullptr, &opt_test::no_init, opt_test::no_roms, nullptr, nullptr, 0, "micro" };

// sorted like the system list: '_' orders before the letters
game_driver const *const s_test_table[] = { &driver____empty, &abcx_record, &abcy_record, &micro_record };
// Positions in s_test_table and equally in the fixture's m_table; a system added to one table or
// moved in it needs the same change in the other and here.
constexpr int EMPTY = 0, ABCX = 1, ABCY = 2, MICRO = 3;

// Lists the indices an enumerator steps through, in order. It rewinds first, so the result doesn't
// depend on earlier steps, and it leaves the enumerator past the end.
std::vector<int> included_indices(system_enumerator &enumerator)
{
	std::vector<int> result;
	enumerator.reset();
	while (enumerator.advance())
		result.push_back(enumerator.current());
	return result;
}

// the table above with systems that configure themselves as the small one
class SystemEnumerator : public opt_test::system_test
{
protected:
	emu_options m_options{ emu_options::general_options_only };
	game_driver const &abcx_system = m_systems.small_as(abcx_record);
	game_driver const &abcy_system = m_systems.small_as(abcy_record);
	game_driver const &micro_system = m_systems.small_as(micro_record);
	// Must stay below the three references, since members are initialised in the order of their
	// declaration and this one takes their addresses.
	game_driver const *const m_table[4] = { &driver____empty, &abcx_system, &abcy_system, &micro_system };
};

} // anonymous namespace


//**************************************************************************
//  SYSTEM LIST
//**************************************************************************

TEST(SystemList, IsSortedAndHoldsThePlaceholder)
{
	system_table const table = system_list::table();
	ASSERT_FALSE(table.empty());
	// Strictly less for each neighbouring pair, so two names that differ only in case fail as well
	// as a wrong order.
	for (std::size_t i = 1; i < table.size(); ++i)
		EXPECT_LT(compare_text_nocase(table[i - 1]->name, table[i]->name), 0) << table[i]->name;

	int const empty = system_list::find_index("___empty");
	// Stops the test here if the name is missing, because the -1 would otherwise be used as an
	// index below.
	ASSERT_GE(empty, 0);
	EXPECT_EQ(&driver____empty, &system_list::driver(empty));
	EXPECT_STREQ("No Driver Loaded", system_list::driver(empty).type.fullname);
}

TEST(SystemList, FindIndex)
{
	int const empty = system_list::find_index("___empty");
	EXPECT_EQ(empty, system_list::find_index("___EMPTY"));
	EXPECT_EQ(-1, system_list::find_index("0"));     // the parent of a system without one
	EXPECT_EQ(-1, system_list::find_index(nullptr));
	EXPECT_EQ(-1, system_list::find_index(""));
	// One letter short and one letter long: a lookup wants the whole name, not a common beginning.
	EXPECT_EQ(-1, system_list::find_index("___empt"));
	EXPECT_EQ(-1, system_list::find_index("___emptyx"));

	// A table passed in by the test gives known positions, whatever the built-in list holds. "abc"
	// begins two of its names and "zzz" sorts behind the last one; both give -1.
	EXPECT_EQ(ABCX, system_list::find_index_in(s_test_table, "ABCX"));
	EXPECT_EQ(MICRO, system_list::find_index_in(s_test_table, "micro"));
	EXPECT_EQ(-1, system_list::find_index_in(s_test_table, "abc"));
	EXPECT_EQ(-1, system_list::find_index_in(s_test_table, "zzz"));
}


//**************************************************************************
//  FILTERS AND STEPPING
//**************************************************************************

TEST_F(SystemEnumerator, BuiltInListWithoutAndWithThePlaceholder)
{
	int const empty = system_list::find_index("___empty");

	system_enumerator every(m_options);
	// Without a filter all systems but the placeholder are included, hence the total less one.
	EXPECT_EQ(system_list::total() - 1, every.count());
	EXPECT_FALSE(every.included(empty));

	// The placeholder comes in only when the filter itself begins with its underscore or spells
	// its name.
	system_enumerator underscore(m_options, "_*");
	EXPECT_EQ(1u, underscore.count());
	EXPECT_TRUE(underscore.included(empty));

	system_enumerator named(m_options, "___empty");
	EXPECT_EQ(1u, named.count());
	EXPECT_TRUE(named.included(empty));

	// As a pattern the star would fit "___empty" too, yet it behaves like no filter and leaves the
	// placeholder out.
	system_enumerator star(m_options, "*");
	EXPECT_FALSE(star.included(empty));
	EXPECT_EQ(system_list::total() - 1, star.count());

	// Passing a record instead of a text includes just that system, and this holds for the
	// placeholder too.
	system_enumerator record(m_options, driver____empty);
	EXPECT_EQ(1u, record.count());
	EXPECT_EQ((std::vector<int>{ empty }), included_indices(record));
}

TEST_F(SystemEnumerator, NameFilters)
{
	// A filter must cover the whole name: "abc?" fits abcx and abcy, while "abc" has nothing for
	// the fourth letter and fits neither. Case is ignored, as "ABC*" shows.
	struct { char const *filter; std::vector<int> expected; } const cases[] =
	{
		{ nullptr, { ABCX, ABCY, MICRO } },
		{ "*", { ABCX, ABCY, MICRO } },
		{ "abc?", { ABCX, ABCY } },
		{ "ABC*", { ABCX, ABCY } },
		{ "m*", { MICRO } },
		{ "micro", { MICRO } },
		{ "_*", { EMPTY } },
		{ "nothing", { } },
		{ "abc", { } },
	};
	for (auto const &c : cases)
	{
		// The first case has a null filter, so the trace needs a text to stand for it.
		SCOPED_TRACE(c.filter ? c.filter : "(none)");
		system_enumerator enumerator(m_options, m_table, c.filter);
		EXPECT_EQ(c.expected.size(), enumerator.count());
		EXPECT_EQ(c.expected, included_indices(enumerator));
	}
}

TEST_F(SystemEnumerator, SteppingPastTheEnd)
{
	system_enumerator none(m_options, m_table, "nothing");
	// Before the first step the position is -1; once the steps run out it is the table's size, 4
	// here, even if nothing was included.
	EXPECT_EQ(-1, none.current());
	EXPECT_FALSE(none.advance());
	EXPECT_EQ(4, none.current());

	system_enumerator some(m_options, m_table, "abc?");
	ASSERT_TRUE(some.advance());
	EXPECT_EQ(ABCX, some.current());
	// Compares addresses: the enumerator hands out the table's own record.
	EXPECT_EQ(&abcx_system, &some.driver());
	ASSERT_TRUE(some.advance());
	EXPECT_EQ(ABCY, some.current());
	EXPECT_FALSE(some.advance());
	EXPECT_EQ(4, some.current());
	// A further step at the end fails again and leaves the position at 4 instead of running on or
	// starting over.
	EXPECT_FALSE(some.advance());
	EXPECT_EQ(4, some.current());

	// the systems left out, in order
	some.reset();
	std::vector<int> excluded;
	// From the rewound position this passes over 1 and 2, which "abc?" includes, and stops at 0
	// and 3. The placeholder counts as left out like any other system.
	while (some.advance_excluded())
		excluded.push_back(some.current());
	EXPECT_EQ((std::vector<int>{ EMPTY, MICRO }), excluded);

	some.exclude_all();
	EXPECT_EQ(0u, some.count());
	some.reset();
	EXPECT_FALSE(some.advance());
}


//**************************************************************************
//  CONFIGURATIONS
//**************************************************************************

TEST_F(SystemEnumerator, ConfigurationsAreBuiltOnce)
{
	system_enumerator enumerator(m_options, m_table, nullptr);
	// Asked for by index, with no step taken before.
	auto const first = enumerator.machine_configuration(ABCX, m_options);
	EXPECT_EQ(1, m_systems.configurations_built());
	EXPECT_EQ(&abcx_system, &first->gamedrv());
	EXPECT_EQ(first, enumerator.machine_configuration(ABCX, m_options));
	EXPECT_EQ(1, m_systems.configurations_built());

	// The first included system is abcx, as the placeholder at 0 is skipped, so config() finds the
	// configuration made above and the count stays at 1.
	ASSERT_TRUE(enumerator.advance());
	EXPECT_EQ(first, enumerator.config());
	EXPECT_EQ(1, m_systems.configurations_built());
}

TEST_F(SystemEnumerator, CacheKeepsTheHundredMostRecentlyUsed)
{
	// 101 systems named s000 to s100
	std::vector<game_driver const *> table;
	// One system more than the cache holds. Three digits with leading zeros make the order of the
	// names that of the indices.
	for (int i = 0; i <= 100; ++i)
	{
		game_driver record = opt_test::small_record;
		std::snprintf(record.name, sizeof(record.name), "s%03d", i);
		// Keeps the address of the record that m_systems returns; the local one ends with each
		// pass of the loop.
		table.push_back(&m_systems.small_as(record));
	}

	system_enumerator enumerator(m_options, table, nullptr);
	for (int i = 0; i < 100; ++i)
		enumerator.machine_configuration(i, m_options);
	// The cache is now exactly full, with s000 the one unused for longest.
	EXPECT_EQ(100, m_systems.configurations_built());

	// using s000 again saves it from the eviction that s100 causes; s001 goes
	enumerator.machine_configuration(0, m_options);
	enumerator.machine_configuration(100, m_options);
	EXPECT_EQ(101, m_systems.configurations_built());
	enumerator.machine_configuration(0, m_options);
	// Still 101, so s000 was found in the cache.
	EXPECT_EQ(101, m_systems.configurations_built());
	// Asked for last, because building s001 anew puts another system out of the full cache.
	enumerator.machine_configuration(1, m_options);
	EXPECT_EQ(102, m_systems.configurations_built());
}

TEST_F(SystemEnumerator, AdvancingReleasesTheSoftwareListsOfThePreviousSystem)
{
	// Set before the first configuration is built, so that the list is part of it.
	m_systems.extra = [] (machine_config &config, device_t &owner)
	{
		auto *const list = static_cast<software_list_device *>(config.add_device_by_type("softlist", SOFTWARE_LIST, 0));
		list->set_list_name("disks");
		list->add_item("game", "A Game").add_part("flop1", "floppy");
	};

	system_enumerator enumerator(m_options, m_table, "abc?");
	ASSERT_TRUE(enumerator.advance());
	auto const config = enumerator.config();
	auto *const list = dynamic_cast<software_list_device *>(config->root_device().subdevices().find("softlist"));
	ASSERT_NE(nullptr, list);
	// Reads one item before the step, so that the empty list afterwards shows a release and not a
	// list that never had any.
	EXPECT_EQ(1u, list->items().size());

	// the configuration stays cached, its list is let go
	ASSERT_TRUE(enumerator.advance());
	EXPECT_TRUE(list->items().empty());
	EXPECT_EQ(config, enumerator.machine_configuration(ABCX, m_options));
}


//**************************************************************************
//  CLOSEST MATCHES
//**************************************************************************

TEST_F(SystemEnumerator, ClosestMatchesRankByNames)
{
	system_enumerator enumerator(m_options, m_table, nullptr);
	int results[5];

	// a short name matches exactly; fewer systems than asked pad with -1
	enumerator.closest_matches("micro", 5, results);
	EXPECT_EQ(MICRO, results[0]);
	// Three systems take part, so of the five places the last two hold -1.
	EXPECT_EQ(-1, results[3]);
	EXPECT_EQ(-1, results[4]);

	// the type's full name, case-folded, and the manufacturer with it
	enumerator.closest_matches("ORBIT BETA", 1, results);
	EXPECT_EQ(ABCY, results[0]);
	enumerator.closest_matches("Quasar Zenith Alpha", 1, results);
	EXPECT_EQ(ABCX, results[0]);

	// equal penalties keep index order
	enumerator.closest_matches("abcz", 2, results);
	// "abcz" is one last letter away from both abcx and abcy, so they tie and index 1 comes before
	// index 2.
	EXPECT_EQ(ABCX, results[0]);
	EXPECT_EQ(ABCY, results[1]);

	// only included systems take part
	system_enumerator some(m_options, m_table, "abc?");
	some.closest_matches("micro", 3, results);
	// Two systems for three places. The exact match is outside the filter and must not come back
	// as a result.
	EXPECT_EQ(-1, results[2]);
	EXPECT_NE(MICRO, results[0]);
	EXPECT_NE(MICRO, results[1]);
}

TEST_F(SystemEnumerator, EmptyTextGivesARandomChoiceOfIncludedSystems)
{
	system_enumerator enumerator(m_options, m_table, nullptr);
	// Seven places for three systems: two full rounds and the start of a third.
	int results[7];
	enumerator.closest_matches("", 7, results);

	// each included system once, then the same sequence again
	std::set<int> const first(results, results + 3);
	// The order is random, so the first round is compared as a set; three different members also
	// show that none came twice.
	EXPECT_EQ((std::set<int>{ ABCX, ABCY, MICRO }), first);
	for (int i = 3; i < 7; ++i)
		EXPECT_EQ(results[i % 3], results[i]);
}

TEST_F(SystemEnumerator, NothingIncludedGivesNoMatches)
{
	system_enumerator enumerator(m_options, m_table, "nothing");
	// Filled with 7 beforehand, so that each -1 must have been written by the call.
	int results[3] = { 7, 7, 7 };
	enumerator.closest_matches("micro", 3, results);
	EXPECT_EQ((std::vector<int>{ -1, -1, -1 }), std::vector<int>(results, results + 3));

	// Refilled, since the -1 values left by the first call would let the second check pass by
	// themselves.
	std::fill(results, results + 3, 7);
	enumerator.closest_matches("", 3, results);
	EXPECT_EQ((std::vector<int>{ -1, -1, -1 }), std::vector<int>(results, results + 3));
}
