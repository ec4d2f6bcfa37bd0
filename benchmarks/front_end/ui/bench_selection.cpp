// The selection menus' list work over 40,000 synthetic systems: a custom
// filter of Available, Year and Manufacturer tested against every record,
// and the parent/clone sort of the catalogue beside a plain stable sort of
// the same display names as wide text.

#include "catalog.h"
#include "filters.h"
#include "search.h"

#include "emu/bare_root_device.h"

#include "corefile.h"
#include "unicode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds one set of made-up system records on first use and shares it between four benchmarks:
// filter matching, the catalogue sort, a plain string sort to set beside it, and search ranking.
// Each prepares its inputs before its timing loop, so building the records, the filter and the
// keys stays out of the figures. The sorts work on fresh copies, while the search fills key fields
// in the shared records themselves.
constexpr std::size_t SYSTEMS = 40'000;

void no_configuration(machine_config &config, device_t &owner) { }

device_type_record const bench_type{ &emu::detail::create_device<vorn_test::bare_root_device>, typeid(vorn_test::bare_root_device), "bench", "Bench", "src/bench", 0, 0, nullptr, nullptr };

// systems of 200 makers over 30 years; every fourth a clone of the one
// before it, names in random order
struct synthetic_systems
{
	// Works in separate passes because the drivers keep pointers into the strings: each list must
	// be complete before c_str() is taken, as a growing vector would move its strings and leave
	// those pointers dangling.
	synthetic_systems()
	{
		std::mt19937 rng(1984);
		for (std::size_t i = 0; i < SYSTEMS; ++i)
		{
			names.push_back("sys" + std::to_string(100000 + i));
			years.push_back(std::to_string(1970 + i % 30));
			makers.push_back("Maker " + std::to_string(i % 200) + " (Region)");
		}
		for (std::size_t i = 0; i < SYSTEMS; ++i)
		{
			// Indices divisible by 4 pass "0" as the parent; the other three of each group name
			// the system just before them, so 5 names 4, 6 names 5 and 7 names 6.
			char const *const parent = (i % 4) ? names[i - 1].c_str() : "0";
			game_driver &driver = drivers.emplace_back(game_driver{ bench_type, parent, years[i].c_str(), makers[i].c_str(), &no_configuration, nullptr, nullptr, nullptr, nullptr, nullptr, (i % 7) ? 0U : 0x40U, { } });
			// copy() writes no terminator; the nine characters, such as sys100005, end at the
			// zeros left by the initialiser.
			names[i].copy(driver.name, 16);
		}
		for (std::size_t i = 0; i < SYSTEMS; ++i)
		{
			ui_system_info &info = records.emplace_back(drivers[i], int(i), (i % 3) != 0);
			info.display_name = "Title " + std::to_string(rng() % 1'000'000);
			info.sorted_as_clone = (i % 4) != 0;
		}
		for (std::size_t i = 0; i < SYSTEMS; ++i)
			if (records[i].sorted_as_clone)
				records[i].parent_display_name = records[i - 1].display_name;
	}

	std::vector<std::string> names, years, makers;
	// A deque leaves its elements in place as it grows at the end, so pointers and references to
	// drivers and records stay valid.
	std::deque<game_driver> drivers;
	std::deque<ui_system_info> records;
};

synthetic_systems &systems()
{
	static synthetic_systems made;
	return made;
}

void bm_custom_filter(benchmark::State &state)
{
	synthetic_systems &all = systems();
	system_filter_set set;
	for (std::size_t i = 0; i < SYSTEMS; ++i)
	{
		set.add_manufacturer(all.makers[i]);
		set.add_year(all.years[i]);
	}
	set.finish();
	// Year 1984 falls on i % 30 == 14 and maker 14 on i % 200 == 14, so both hold at every 600th
	// record: 14, 614, 1214 and so on.
	std::string const text = "Custom Filter = 3\n  Available = 1\n  Year = 1984\n  Manufacturer = Maker 14\n";
	util::core_file::ptr file;
	util::core_file::open_memory(text.data(), text.size(), OPEN_FLAG_FOR_READ, file);
	ui::machine_filter::ptr const filter = ui::machine_filter::read_from_file(*file, set, 0);
	if (!filter)
	{
		state.SkipWithError("the filter did not read");
		return;
	}

	std::size_t passed = 0;
	for (auto _ : state)
		for (ui_system_info const &system : all.records)
			passed += filter->matches(system) ? 1 : 0;
	benchmark::DoNotOptimize(passed);
	state.SetItemsProcessed(state.iterations() * SYSTEMS);
}
BENCHMARK(bm_custom_filter)->Unit(benchmark::kMillisecond);

void bm_display_order_sort(benchmark::State &state)
{
	std::vector<ui_system_info *> order;
	for (ui_system_info &system : systems().records)
		order.push_back(&system);
	for (auto _ : state)
	{
		// only the sort is timed, not the copy it sorts
		state.PauseTiming();
		// The sort works in place, so without a new copy each later pass would be given an already
		// sorted list.
		std::vector<ui_system_info *> sorted = order;
		state.ResumeTiming();
		system_catalog::sort_in_display_order(sorted);
		benchmark::DoNotOptimize(sorted.data());
	}
	state.SetItemsProcessed(state.iterations() * SYSTEMS);
}
BENCHMARK(bm_display_order_sort)->Unit(benchmark::kMillisecond);

void bm_plain_stable_sort(benchmark::State &state)
{
	std::vector<std::u16string> names;
	for (ui_system_info const &system : systems().records)
		names.push_back(utf8_to_wide_text(system.display_name));
	for (auto _ : state)
	{
		state.PauseTiming();
		std::vector<std::u16string> sorted = names;
		state.ResumeTiming();
		std::stable_sort(sorted.begin(), sorted.end());
		benchmark::DoNotOptimize(sorted.data());
	}
	state.SetItemsProcessed(state.iterations() * SYSTEMS);
}
BENCHMARK(bm_plain_stable_sort)->Unit(benchmark::kMillisecond);

} // anonymous namespace

namespace {

// one search over the short-name and display-name keys of every system:
// two key distances per system
void bm_search_ranking(benchmark::State &state)
{
	std::vector<search_result> results;
	for (ui_system_info &system : systems().records)
	{
		system.key_short_name = utf8_to_codepoints(system.driver->name);
		system.key_display_name = utf8_to_codepoints(system.display_name);
		results.emplace_back(1.0, &system);
	}
	std::u32string const text = U"title 4242";
	for (auto _ : state)
		rank_search_results(results, text, system_catalog::phase_short_keys | system_catalog::phase_name_keys);
	// Two keys for each of 40,000 systems make 80,000 distances a pass; kIsRate divides the total
	// by the elapsed time.
	state.counters["distances/s"] = benchmark::Counter(double(state.iterations()) * 2.0 * SYSTEMS, benchmark::Counter::kIsRate);
}
BENCHMARK(bm_search_ranking)->Unit(benchmark::kMillisecond);

} // anonymous namespace
