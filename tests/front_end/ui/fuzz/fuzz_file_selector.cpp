// Fuzzing harness of the file selector: arbitrary bytes as a path whose
// header is hit-tested at every span, as type-ahead text matched against
// names, as a typed name with characters erased, and as characters typed
// into a live file selector over a folder of odd names (then cancelled).  A
// crash, a sanitizer report or a broken invariant (checked below) is a
// finding.
//
// As a plain program:  fuzz_file_selector [runs] [seed]
//   tries that many random byte strings (default 2000).
// As a libFuzzer target (-DFILE_SELECTOR_LIBFUZZER=ON with clang): each
// input is one byte string.

#include "fuzz_support.h"
#include "osd/scratch_folder.h"

#include "filesel.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ui_fuzz::check;

struct live_selector
{
	live_selector()
	{
		for (char const *name : { "a.dsk", "B.img", "\xc3\xa9t\xc3\xa9.dsk", "x\x01y", "\xff\xfe.bin", "zz.zip" })
			folder.write(name, "");
		folder.write("sub/inner", "");
		harness.start(ui_test::test_system());
		directory = folder.path();
		ui::menu::push_new_menu<ui::menu_file_selector>(harness.ui(), harness.container(), directory, file, true, true, true, result);
		harness.ui().activate_menu_ui();
		harness.frame();
	}

	vorn_test::scratch_folder folder;
	ui_test::ui_harness harness;
	std::string directory;
	std::string file;
	s32 result = -1;
};

live_selector &selector()
{
	static live_selector *const made = new live_selector;
	return *made;
}

unsigned s_live_runs = 0;

int run_once(std::uint8_t const *data, std::size_t size)
{
	std::string_view const bytes(reinterpret_cast<char const *>(data), size);

	// the path header: every span of up to four characters
	for (std::size_t start = 0; start <= size; ++start)
	{
		for (std::size_t count = 0; count < 5; ++count)
		{
			ui::path_component const c = ui::path_component_at(bytes, start, count);
			check(c.highlight_start + c.highlight_count <= size, "highlight inside the path");
			check(c.prefix.size() <= size, "prefix no longer than the path");
			check(bytes.substr(0, c.prefix.size()) == c.prefix, "prefix starts the path");
			check(c.prefix.empty() || (c.prefix.back() == '/'), "prefix ends with a separator");
		}
	}

	// type-ahead: halves of the input matched against each other
	std::string_view const name = bytes.substr(0, size / 2);
	std::string_view const typed = bytes.substr(size / 2);
	std::size_t const n = ui::type_ahead_match_length(name, typed);
	check(n <= name.size() && n <= typed.size(), "match inside both texts");
	for (std::size_t i = 0; i < n; ++i)
		check(std::tolower(u8(name[i])) == std::tolower(u8(typed[i])), "matched bytes agree");

	// erasing characters of a typed name ends with an empty text
	std::string text(bytes);
	std::size_t steps = 0;
	while (ui::erase_last_utf8_char(text))
		check(++steps <= size, "each erase removes something");
	check(text.empty(), "erased to nothing");

	// typed into a live selector: decoded characters, a backspace now and
	// then, and the cancel that clears the text
	live_selector &live = selector();
	if (ui::menu_file_selector *const menu = dynamic_cast<ui::menu_file_selector *>(live.harness.top_menu()))
	{
		++s_live_runs;
		std::u32string const chars = utf8_to_codepoints(bytes.substr(0, 64));
		for (std::size_t i = 0; i < chars.size(); ++i)
		{
			live.harness.machine().ui_input().queue_char(live.harness.target, ((i % 7) == 6) ? U'\b' : chars[i]);
			live.harness.frame();
		}
		check(menu->typed_text().size() <= 4 * chars.size(), "typed text within what was typed");
		bool const typed = !menu->typed_text().empty();
		live.harness.press(ITEM_ID_ESC);
		if (typed)
			check((live.harness.top_menu() == menu) && menu->typed_text().empty(), "the first cancel clears the text only");
	}
	if (!live.harness.top_menu())
	{
		// a cancel with nothing typed closed the selector: a new one
		ui::menu::push_new_menu<ui::menu_file_selector>(live.harness.ui(), live.harness.container(), live.directory, live.file, true, true, true, live.result);
		live.harness.ui().activate_menu_ui();
		live.harness.frame();
	}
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
	// seeds: paths with roots and trailing separators, names with mixed
	// case, wide and invalid UTF-8, control characters
	std::vector<std::string> const seeds = {
		"/home/user/disks/", "//a//b/", "/", "ab\xc3\xa9/\xff\xfe\x80/x", "A.DSKa.dsk", "\x01\x7f\x08 /zz.zip/inner" };
	unsigned const runs = ui_fuzz::run_random_inputs(argc, argv, 2000, [&seeds] (std::mt19937 &random, unsigned run)
	{
		std::string bytes(random() % 120, '\0');
		for (char &b : bytes)
			b = char(random());
		std::string const &seed_text = seeds[run % seeds.size()];
		for (std::size_t i = 0; i < bytes.size(); ++i)
			if (random() % 3)
				bytes[i] = seed_text[i % seed_text.size()];
		return bytes;
	}, run_once);
	std::printf("%u inputs without a finding (%u typed into the selector)\n", runs, s_live_runs);
	return 0;
}

#endif
