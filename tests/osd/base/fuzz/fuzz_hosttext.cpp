// Arbitrary bytes through the host text conversions and the Windows path
// reader.  The first byte picks what the rest is: UTF-16 units (little-
// endian pairs) or UTF-8 bytes.  Whatever the input:
//  - wide text to UTF-8 and back gives the wide text with each unpaired
//    surrogate replaced by U+FFFD, and the UTF-8 form converts back to itself;
//  - UTF-8 to wide text gives well-formed UTF-16 that survives the way back;
//  - a path splits into its root (a prefix of the path) and non-empty
//    components without separators, found in the path in order after the
//    root; its folder part is shorter than the path and ends before a
//    separator; "%NAME%" expansion with nothing defined changes nothing.
// Any broken rule aborts, which the fuzzer reports.

#include "strconv.h"
#include "winpath.h"
#include "utility/fuzz/fuzz_runner.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool ok)
{
	if (!ok)
		std::abort();
}

bool is_high(char16_t c) { return (c >= 0xd800) && (c <= 0xdbff); }
bool is_low(char16_t c) { return (c >= 0xdc00) && (c <= 0xdfff); }

std::u16string with_unpaired_replaced(std::u16string const &text)
{
	std::u16string result;
	for (std::size_t i = 0; i < text.size(); ++i)
	{
		if (is_high(text[i]) && (i + 1 < text.size()) && is_low(text[i + 1]))
		{
			result += text[i];
			result += text[++i];
		}
		else if (is_high(text[i]) || is_low(text[i]))
		{
			result += char16_t(0xfffd);
		}
		else
		{
			result += text[i];
		}
	}
	return result;
}

bool well_formed(std::u16string const &text)
{
	return with_unpaired_replaced(text) == text;
}

void exercise_wide(std::uint8_t const *data, std::size_t size)
{
	std::u16string wide;
	for (std::size_t i = 0; i + 1 < size; i += 2)
		wide += char16_t(data[i] | (data[i + 1] << 8));
	std::string const narrow = utf8_from_wide_view(wide);
	std::u16string const back = wide_from_utf8_view(narrow);
	check(back == with_unpaired_replaced(wide));
	check(utf8_from_wide_view(back) == narrow);
}

void exercise_narrow(std::string const &text)
{
	std::u16string const wide = wide_from_utf8_view(text);
	check(well_formed(wide));
	std::string const narrow = utf8_from_wide_view(wide);
	check(wide_from_utf8_view(narrow) == wide);
	// the NUL-terminated forms stop at the first NUL
	std::string const until_nul(text.c_str());
	check(wide_from_utf8(text.c_str()) == wide_from_utf8_view(until_nul));
}

void exercise_path(std::string const &path)
{
	win_path_parts const parts = win_split_path(path);
	check(parts.root.data() == path.data());
	bool const verbatim = (parts.kind == win_path_root::VERBATIM) || (parts.kind == win_path_root::VERBATIM_UNC);
	char const *at = path.data() + parts.root.size();
	for (std::string_view const component : parts.components)
	{
		check(!component.empty());
		check(component.data() >= at);
		for (char c : component)
			check(verbatim ? (c != '\\') : !win_is_separator(c));
		at = component.data() + component.size();
	}
	check(at <= path.data() + path.size());

	std::size_t const parent = win_parent_length(path);
	if (parent != std::string::npos)
	{
		check(parent >= parts.root.size());
		check(parent < path.size());
		check(path[parent] == '\\' || (!verbatim && path[parent] == '/'));
		check(!parts.components.empty());
	}

	std::string const native = win_native_separators(path);
	check(native.size() == path.size());
	check(win_split_path(native).components.size() == parts.components.size());

	check(win_expand_references(path, [] (std::string_view) { return std::optional<std::string>(); }) == path);
}

void exercise(std::uint8_t const *data, std::size_t size)
{
	if (!size)
		return;
	if (data[0] & 1)
	{
		exercise_wide(data + 1, size - 1);
	}
	else
	{
		std::string const text(reinterpret_cast<char const *>(data + 1), size - 1);
		exercise_narrow(text);
		exercise_path(text);
	}
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	exercise(data, size);
	return 0;
}

#ifndef VORN_LIBFUZZER
int main(int argc, char **argv)
{
	return vorn_test::run_fuzz_inputs(argc, argv, exercise);
}
#endif
