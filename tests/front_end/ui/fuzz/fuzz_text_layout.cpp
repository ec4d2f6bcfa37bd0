// Fuzzing harness of the UI text layout: arbitrary bytes laid out with every
// wrap and justification mode at widths from 0, in pieces of mixed
// justification and size, then measured, hit-tested, restyled and drawn.  A
// crash, a sanitizer report or a broken invariant (checked below) is a
// finding.
//
// As a plain program:  fuzz_text_layout [runs] [seed]
//   lays out that many random byte strings (default 2000).
// As a libFuzzer target (-DTEXT_LAYOUT_LIBFUZZER=ON with clang): each input
// is one byte string; its first bytes choose the modes.

#include "fuzz_support.h"

#include "textflow.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string_view>
#include <vector>

namespace {

using ui_fuzz::check;
using ui_fuzz::harness;

int run_once(std::uint8_t const *data, std::size_t size)
{
	if (size < 4)
		return 0;
	vorn_ui_manager &ui = harness().ui();
	render_container &container = harness().container();

	float const width = float(data[0]) / 128.0f;      // 0 to 2 container widths
	auto const wrap = ui_text_flow::wrap(data[1] % 3);
	auto const justify = ui_text_flow::justify(data[2] % 3);
	std::size_t const pieces = 1 + data[3] % 4;
	data += 4;
	size -= 4;

	ui_text_flow layout = ui.make_text_flow(container, width, justify, wrap);
	std::size_t const step = size / pieces + 1;
	for (std::size_t offset = 0, piece = 0; offset < size; offset += step, ++piece)
	{
		std::string_view const text(reinterpret_cast<char const *>(data + offset), std::min(step, size - offset));
		float const textsize = 0.5f + float(piece % 3) * 0.5f;
		layout.append_text(text, ui_text_flow::justify((piece + data[offset]) % 3), flow_char_style{ 0xffffffff, (piece & 1) ? 0x80000000u : 0u, textsize });
	}

	float const total = layout.total_width();
	check(std::isfinite(total) && (total >= 0.0f), "total width");
	float const left = layout.actual_left();
	check(std::isfinite(left) && (left <= 1.0f), "actual left");
	float const height = layout.actual_height();
	check(std::isfinite(height) && (height >= 0.0f), "actual height");
	float previous = 0.0f;
	for (std::size_t i = 0; i < layout.lines(); ++i)
	{
		check(layout.line(i).yoffset >= previous - 1e-6f, "lines go down");
		previous = layout.line(i).yoffset;
	}

	std::size_t start, span;
	for (int probe = 0; probe < 8; ++probe)
	{
		float const x = float(probe) * total / 7.0f;
		float const y = float(probe) * height / 7.0f;
		if (layout.locate_char(x, y, start, span))
			check(start + span <= size + 3 * layout.lines(), "located character inside the text");
	}
	layout.restyle(size / 3, size / 3, 0xff00ff00u, std::nullopt);

	container.clear_items();
	std::size_t const first = layout.lines() ? (size % (layout.lines() + 2)) : 0;
	layout.draw_lines(container, first, 1 + size % 5, 0.1f, 0.1f);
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
	unsigned const runs = (argc > 1) ? unsigned(std::strtoul(argv[1], nullptr, 10)) : 2000;
	unsigned const seed = (argc > 2) ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 1;
	std::mt19937 random(seed);
	// seeds: text with spaces, hyphens, newlines, wide and invalid UTF-8
	std::vector<std::string> const seeds = {
		"aaa bbb ccc-ddd\neee\n\nfff", "\xe3\x81\x82\xe3\x81\x84\xe4\xb8\x80\xea\xb0\x80 x\xff\xfe", "-----     -----", "\xc3\xa9\xe2\x80\xa6\xf0\x9f\x98\x80" };
	for (unsigned run = 0; run < runs; ++run)
	{
		std::vector<std::uint8_t> bytes(4 + random() % 300);
		for (std::uint8_t &b : bytes)
			b = std::uint8_t(random());
		std::string const &seed_text = seeds[run % seeds.size()];
		for (std::size_t i = 4; i < bytes.size(); ++i)
			if (random() % 3)
				bytes[i] = std::uint8_t(seed_text[i % seed_text.size()]);
		run_once(bytes.data(), bytes.size());
	}
	std::printf("%u layouts without a finding\n", runs);
	return 0;
}

#endif
