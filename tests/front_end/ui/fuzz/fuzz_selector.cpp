// Fuzzing harness of the searchable selector: arbitrary bytes become a list
// of items (split at line feeds) and a search text (the first line), ranked
// directly and typed into the menu character by character, malformed UTF-8,
// controls and unprintable characters included.  A crash, a sanitizer
// report or a broken invariant (checked below) is a finding.
//
// As a plain program:  fuzz_selector [runs] [seed]
//   searches that many random byte strings (default 500).
// As a libFuzzer target (-DSELECTOR_LIBFUZZER=ON with clang): each input is
// one byte string.

#include "fuzz_support.h"

#include "selector.h"

#include "unicode.h"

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
	std::string_view const bytes(reinterpret_cast<char const *>(data), size);
	std::vector<std::string> items;
	std::size_t start = 0;
	while (start <= bytes.size())
	{
		std::size_t const end = std::min(bytes.find('\n', start), bytes.size());
		items.emplace_back(bytes.substr(start, end - start));
		start = end + 1;
	}
	std::string const search = items.front();
	std::size_t const count = items.size();

	ui_test::ui_harness &h = harness();
	int answered = -2;
	auto menu = std::make_unique<ui::menu_selector>(h.ui(), h.container(), std::string("Fuzz"), std::move(items), int(size % 7) - 1, [&answered] (int index) { answered = index; });
	ui::menu_selector &selector = *menu;

	std::vector<int> const ranked = selector.rank(search);
	check(ranked.size() == std::min(count, ui::menu_selector::MAX_RESULTS), "one result per item, at most 200");
	for (int index : ranked)
		check((index >= 0) && (std::size_t(index) < count), "results are items");

	ui::menu::get_global_state(h.ui()).push_menu(std::move(menu));
	h.ui().activate_menu_ui();
	h.frame();
	for (std::size_t i = 0; i < std::min<std::size_t>(size, 24); ++i)
	{
		char32_t const ch = (i % 3) ? char32_t(data[i]) : (char32_t(data[i]) << 8 | data[(i + 1) % size]);
		h.machine().ui_input().queue_char(h.target, ch);
		h.frame();
	}
	h.frame();
	check(utf8_text_is_valid(selector.search().c_str()), "the search text is valid UTF-8");
	for (unsigned char c : selector.search())
		check(c >= 32, "no control characters in the search text");
	h.press(ITEM_ID_ENTER);
	check((answered == -2) || ((answered >= 0) && (std::size_t(answered) < count)), "the answer is an item");
	ui::menu::get_global_state(h.ui()).clear_stack();
	h.frame();
	return 0;
}

} // anonymous namespace

#if defined(VORN_LIBFUZZER)

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	return run_once(data, (size > 4096) ? 4096 : size);
}

#else

int main(int argc, char **argv)
{
	std::vector<std::string> const seeds = {
		"abc\nxabc\ncab\nabcx", "\xc3\x89T\xc3\x89\ne\xcc\x81t\xc3\xa9\nzzz", "\xff\xfe\x01\x7f\n\x80\x80\n", "" };
	unsigned const runs = ui_fuzz::run_random_inputs(argc, argv, 500, [&seeds] (std::mt19937 &random, unsigned run)
	{
		std::string input = seeds[run % seeds.size()];
		std::size_t const extra = random() % 96;
		for (std::size_t i = 0; i < extra; ++i)
			input.insert(input.begin() + std::ptrdiff_t(random() % (input.size() + 1)), char(random() % 256));
		return input;
	}, run_once);
	std::printf("%u runs\n", runs);
	return 0;
}

#endif
