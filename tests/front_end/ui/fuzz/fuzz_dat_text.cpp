// Fuzzing harness of the information view's text: arbitrary bytes, with or
// without a directive line ("#jc", "#jr", "#j2" with tabs, unknown ones),
// appended to a layout at widths from 0 and then measured and drawn.  A
// crash, a sanitizer report or a broken invariant is a finding.
//
// As a plain program:  fuzz_dat_text [runs] [seed]
//   appends that many random texts (default 2000).
// As a libFuzzer target (-DDAT_TEXT_LIBFUZZER=ON with clang): each input is
// one text; its first byte chooses the width.

#include "fuzz_support.h"

#include "datmenu.h"
#include "textflow.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ui_fuzz::check;
using ui_fuzz::harness;

int run_once(std::uint8_t const *data, std::size_t size)
{
	if (size < 1)
		return 0;
	vorn_ui_manager &ui = harness().ui();
	render_container &container = harness().container();
	float const width = float(data[0]) / 128.0f;
	std::string_view const text(reinterpret_cast<char const *>(data + 1), size - 1);

	ui_text_flow layout = ui.make_text_flow(container, width, ui_text_flow::justify::left, ui_text_flow::wrap::word);
	ui::append_dat_text(layout, text, 0xffffffff, 1.0f);
	float const total = layout.total_width();
	check(std::isfinite(total) && (total >= 0.0f), "total width");
	float const height = layout.actual_height();
	check(std::isfinite(height) && (height >= 0.0f), "actual height");
	float previous = 0.0f;
	for (std::size_t i = 0; i < layout.lines(); ++i)
	{
		check(layout.line(i).yoffset >= previous - 1e-6f, "lines go down");
		previous = layout.line(i).yoffset;
	}
	container.clear_items();
	layout.draw_to(container, 0.0f, 0.0f);
	container.clear_items();
	return 0;
}

} // anonymous namespace

#if defined(VORN_LIBFUZZER)

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	return run_once(data, (size > 8192) ? 8192 : size);
}

#else

int main(int argc, char **argv)
{
	std::vector<std::string> const heads = { "#jc\n", "#jr\n", "#j2\n", "#j\n", "#jx\n", "#j2", "", "#j2\r\n" };
	std::vector<std::string> const bodies = { "Name\tValue\n", "a\t\tb\n\t\n", "\xe3\x81\x82\t\xff\xfe\n", "no tab\n", "\n\n\n", "\t" };
	unsigned const runs = ui_fuzz::run_random_inputs(argc, argv, 2000, [&heads, &bodies] (std::mt19937 &random, unsigned)
	{
		std::string text(1, char(random()));
		text += heads[random() % heads.size()];
		unsigned const pieces = random() % 8;
		for (unsigned p = 0; p < pieces; ++p)
		{
			if (random() % 3)
				text += bodies[random() % bodies.size()];
			else
				for (unsigned n = random() % 20; n; --n)
					text += char(random());
		}
		return text;
	}, run_once);
	std::printf("%u texts without a finding\n", runs);
	return 0;
}

#endif
