// The searchable selector over 10,000 items: the first search normalises
// every item (at least 10 a second), later searches only measure distances
// (at least 50 a second).

#include "front_end/ui/ui_harness.h"

#include "selector.h"

#include <benchmark/benchmark.h>

namespace {

// Times ranking over generated labels, a third of them with an accented capital. One benchmark
// makes a new menu for each pass, the other searches a single menu again and again. Both start the
// harness first, since the menu is built from its UI and container.
std::vector<std::string> ten_thousand()
{
	std::vector<std::string> items;
	for (int i = 0; i < 10000; ++i)
		items.push_back("System number " + std::to_string(i) + ((i % 3) ? " (Europe)" : " (\u00c9tats-Unis)"));
	return items;
}

void BM_SelectorFirstSearch(benchmark::State &state)
{
	ui_test::ui_harness h;
	h.start(ui_test::test_system());
	for (auto _ : state)
	{
		// Making the strings and the menu is not timed; a new menu each pass keeps every rank() a
		// first search.
		state.PauseTiming();
		ui::menu_selector menu(h.ui(), h.container(), "Bench", ten_thousand(), -1, [] (int) { });
		state.ResumeTiming();
		benchmark::DoNotOptimize(menu.rank("number 12"));
	}
	state.counters["searches/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SelectorFirstSearch)->Unit(benchmark::kMillisecond);

void BM_SelectorLaterSearch(benchmark::State &state)
{
	ui_test::ui_harness h;
	h.start(ui_test::test_system());
	ui::menu_selector menu(h.ui(), h.container(), "Bench", ten_thousand(), -1, [] (int) { });
	// Takes the cost of the first search before the loop, so no timed pass includes it.
	menu.rank("warm");
	for (auto _ : state)
		benchmark::DoNotOptimize(menu.rank("etats 77"));
	state.counters["searches/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SelectorLaterSearch)->Unit(benchmark::kMillisecond);

} // anonymous namespace
