// Fuzzing harness of the console line editor: terminal bytes of any kind
// (broken escape sequences, bytes that are not UTF-8, control keys) fed to
// editing sessions one after another over one history, with a completion
// function and narrow rows.  A crash, a sanitizer report or a broken
// invariant (the cursor outside the line, a history beyond its length) is a
// finding.
//
// As a plain program:  fuzz_line_keys [runs] [seed]
//   feeds that many random byte strings (default 2000).
// As a libFuzzer target (-DLINE_KEYS_LIBFUZZER=ON with clang): each input
// is a byte string.

#include "lineedit.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

void check(bool condition, char const *what)
{
	if (!condition)
	{
		std::fprintf(stderr, "broken: %s\n", what);
		std::abort();
	}
}

int run_once(std::uint8_t const *data, std::size_t size)
{
	line_edit::history lines;
	lines.set_max_length(4);
	line_edit::completer complete = [] (std::string const &line)
	{
		if (line.empty())
			return std::vector<std::string>{};
		return std::vector<std::string>{ line + "x", "\xc3\xa9" + line, std::string(1, line[0]) };
	};
	std::size_t at = 0;
	while (at < size)
	{
		// the first byte of each session picks its row width and mode
		int const columns = 1 + data[at] % 12;
		bool const multiline = data[at] & 0x80;
		++at;
		line_edit::session s(lines, (columns & 1) ? "> " : "\xe2\x82\xac ", columns, multiline, complete);
		while ((at < size) && !s.feed(data[at++]))
		{
			check(s.cursor() <= s.buffer().size(), "cursor past the line");
			s.take_output();
		}
		if (!s.finished())
			s.end_of_input();
		if (s.result())
			lines.add(*s.result());
		check(lines.lines().size() <= 4, "history beyond its length");
	}
	return 0;
}

} // anonymous namespace

#if defined(VORN_LIBFUZZER)

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	return run_once(data, size);
}

#else

int main(int argc, char **argv)
{
	unsigned const runs = (argc > 1) ? unsigned(std::strtoul(argv[1], nullptr, 10)) : 2000;
	unsigned const seed = (argc > 2) ? unsigned(std::strtoul(argv[2], nullptr, 10)) : 1;
	std::mt19937 random(seed);
	// bytes the editor reacts to come more often than the rest
	static char const likely[] = "\x1b[O~0123456789;ABCDHF\t\r\x01\x02\x03\x04\x05\x06\x08\x0b\x0c\x0e\x10\x14\x15\x17\x7f\xc3\xa9\xe2\x82\xac\xff";
	for (unsigned run = 0; run < runs; ++run)
	{
		std::vector<std::uint8_t> bytes(random() % 400);
		for (std::uint8_t &b : bytes)
			b = (random() % 4) ? std::uint8_t(likely[random() % (sizeof(likely) - 1)]) : std::uint8_t(random());
		run_once(bytes.data(), bytes.size());
	}
	std::printf("%u runs without a finding\n", runs);
	return 0;
}

#endif
