// Text layout: a long text appended with word wrapping and measured.  The
// aim is 5 million characters a second.

#include "front_end/ui/ui_harness.h"

#include "textflow.h"

#include <benchmark/benchmark.h>

namespace {

void BM_AppendWordWrapped(benchmark::State &state)
{
	ui_test::ui_harness h;
	h.start(ui_test::test_system());
	std::string text;
	while (text.size() < 20000)
		text += "The quick brown fox jumps over the lazy dog, then naps in the sun.\n";
	flow_char_style const style{ 0xffffffff, 0, 1.0f };
	for (auto _ : state)
	{
		ui_text_flow layout = h.ui().make_text_flow(h.container(), 0.5f, ui_text_flow::justify::left, ui_text_flow::wrap::word);
		layout.add_text(text, style);
		benchmark::DoNotOptimize(layout.total_width());
	}
	state.counters["chars/s"] = benchmark::Counter(double(state.iterations() * text.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AppendWordWrapped);

} // anonymous namespace
