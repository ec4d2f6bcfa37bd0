// Fuzzing harness of the plugin menus' flag words: arbitrary bytes read as
// an item's flag words and as a menu's processing-flag words.  The results
// must stay within the flags the words can give; unknown words only print.
//
// As a plain program:  fuzz_plugin_flags [runs] [seed]
// As a libFuzzer target (-DPLUGIN_FLAGS_LIBFUZZER=ON with clang): each input
// is one text.

#include "fuzz_support.h"
#include "osd/output_capture.h"

#include "menu.h"
#include "pluginmenu.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ui_fuzz::check;

int run_once(std::uint8_t const *data, std::size_t size)
{
	// the messages of unknown words go nowhere
	vorn_test::output_capture quiet;
	std::string_view const words(reinterpret_cast<char const *>(data), size);
	u32 const item = ui::plugin_item_flags(words, int(size), words);
	check(!(item & ~u32(ui::FLAG_LEFT_ARROW | ui::FLAG_RIGHT_ARROW | ui::FLAG_ALT_COLOUR | ui::FLAG_DISABLE | ui::FLAG_HEADING)), "item flags");
	bool idle = false;
	u32 const process = ui::plugin_process_flags(words, idle);
	check(!(process & ~u32(ui::PROCESS_SKIP_KEY_INPUT | ui::PROCESS_LR_ALWAYS | ui::PROCESS_LR_REPEAT | ui::PROCESS_REPORT_NAVIGATION | ui::PROCESS_PAUSE_KEY_IGNORED)), "process flags");
	check(!(process & ui::PROCESS_SKIP_KEY_INPUT) || idle, "nokeys asks for idle calls");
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
	std::vector<std::string> const words = { "l", "r", "lr", "invert", "off", "on", "heading", "idle", "nokeys", "lralways", "lrrepeat", "customnav", "ignorepause", " ", "  ", "\t", "%s%d", "\xff" };
	unsigned const runs = ui_fuzz::run_random_inputs(argc, argv, 20000, [&words] (std::mt19937 &random, unsigned)
	{
		std::string text;
		for (unsigned n = random() % 10; n; --n)
		{
			if (random() % 4)
				text += words[random() % words.size()];
			else
				text += char(random());
			if (random() % 2)
				text += ' ';
		}
		return text;
	}, run_once);
	std::printf("%u flag texts without a finding\n", runs);
	return 0;
}

#endif
