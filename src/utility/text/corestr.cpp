// Text utilities.

#include "corestr.h"

#include <algorithm>
#include <vector>

namespace {

constexpr unsigned char lower_byte(char ch) noexcept
{
	auto const c = static_cast<unsigned char>(ch);
	return ((c >= 'A') && (c <= 'Z')) ? (c - 'A' + 'a') : c;
}

constexpr char upper_byte(char ch) noexcept
{
	auto const c = static_cast<unsigned char>(ch);
	return static_cast<char>(((c >= 'a') && (c <= 'z')) ? (c - 'a' + 'A') : c);
}

constexpr bool is_space_byte(char ch) noexcept
{
	return (ch == ' ') || (ch == '\t') || (ch == '\n') || (ch == '\v') || (ch == '\f') || (ch == '\r');
}

} // anonymous namespace


bool text_has_wildcard(std::string_view text) noexcept
{
	return text.find_first_of("?*") != std::string_view::npos;
}


int compare_text_nocase(std::string_view a, std::string_view b) noexcept
{
	std::size_t i = 0;
	for ( ; i < a.size(); ++i)
	{
		if (i >= b.size())
			return 1;
		int const ca = lower_byte(a[i]);
		int const cb = lower_byte(b[i]);
		if (ca != cb)
			return ca - cb;
	}
	return (i < b.size()) ? -1 : 0;
}


int compare_text_nocase_n(const char *a, const char *b, std::size_t n) noexcept
{
	for (std::size_t i = 0; i < n; ++i)
	{
		int const ca = lower_byte(a[i]);
		int const cb = lower_byte(b[i]);
		if (!ca)
			return -cb;
		if (ca != cb)
			return ca - cb;
	}
	return 0;
}


int compare_text_wildcard(std::string_view a, std::string_view b) noexcept
{
	// a single walk: a '*' on either side accepts the rest of the other text
	std::size_t ia = 0;
	std::size_t ib = 0;
	while (true)
	{
		bool const a_end = ia >= a.size();
		bool const b_end = ib >= b.size();
		if ((!a_end && (a[ia] == '*')) || (!b_end && (b[ib] == '*')))
			return 0;
		if (a_end)
			return b_end ? 0 : -1;
		if (b_end)
			return 1;
		int const ca = lower_byte(a[ia++]);
		int const cb = lower_byte(b[ib++]);
		if ((ca != '?') && (cb != '?') && (ca != cb))
			return ca - cb;
	}
}


double jaro_winkler_distance(std::u32string_view a, std::u32string_view b)
{
	// the shorter sequence is walked, the longer one searched; on equal
	// lengths the second argument is the shorter
	bool const a_longer = a.size() >= b.size();
	std::u32string_view const longer = a_longer ? a : b;
	std::u32string_view const shorter = a_longer ? b : a;
	if (shorter.empty())
		return 1.0;

	std::size_t const window = (longer.size() / 2 > 1) ? (longer.size() / 2 - 1) : 0;

	std::vector<bool> short_matched(shorter.size(), false);
	std::vector<bool> long_matched(longer.size(), false);
	std::size_t matches = 0;
	for (std::size_t i = 0; i < shorter.size(); ++i)
	{
		std::size_t const start = (i > window) ? (i - window) : 0;
		std::size_t const end = std::min(longer.size(), i + window + 1);
		for (std::size_t k = start; k < end; ++k)
		{
			if (!long_matched[k] && (longer[k] == shorter[i]))
			{
				long_matched[k] = true;
				short_matched[i] = true;
				++matches;
				break;
			}
		}
	}
	if (!matches)
		return 1.0;

	// count the positions at which the matched values, each taken in the
	// order of its own sequence, disagree
	std::size_t differ = 0;
	std::size_t k = 0;
	for (std::size_t i = 0; i < shorter.size(); ++i)
	{
		if (!short_matched[i])
			continue;
		while (!long_matched[k])
			++k;
		if (shorter[i] != longer[k])
			++differ;
		++k;
	}

	double const m = double(matches);
	double const t = double(differ) / 2.0;
	double const jaro = (m / double(b.size()) + m / double(a.size()) + (m - t) / m) / 3.0;
	if (jaro < 0.7)
		return 1.0 - jaro;

	std::size_t const prefix_limit = std::min<std::size_t>(4, shorter.size());
	std::size_t prefix = 0;
	while ((prefix < prefix_limit) && (a[prefix] == b[prefix]))
		++prefix;
	return 1.0 - (jaro + double(prefix) * 0.1 * (1.0 - jaro));
}


std::string &remove_char_from_text(std::string &text, char ch)
{
	text.erase(std::remove(text.begin(), text.end(), ch), text.end());
	return text;
}


bool text_equals_nocase(std::string_view a, std::string_view b) noexcept
{
	if (a.size() != b.size())
		return false;
	for (std::size_t i = 0; i < a.size(); ++i)
	{
		if (lower_byte(a[i]) != static_cast<unsigned char>(b[i]))
			return false;
	}
	return true;
}


std::string to_lower_text(std::string_view text)
{
	std::string result(text);
	for (char &ch : result)
		ch = static_cast<char>(lower_byte(ch));
	return result;
}


std::string to_upper_text(std::string_view text)
{
	std::string result(text);
	for (char &ch : result)
		ch = upper_byte(ch);
	return result;
}


int replace_all_in_text(std::string &text, std::string_view search, std::string_view replacement)
{
	if (search.empty())
		return 0;
	int count = 0;
	std::string::size_type pos = text.find(search);
	while (pos != std::string::npos)
	{
		text.replace(pos, search.size(), replacement);
		++count;
		pos = text.find(search, pos + replacement.size());
	}
	return count;
}


std::string &replace_char_in_text(std::string &text, char from, char to)
{
	std::replace(text.begin(), text.end(), from, to);
	return text;
}


std::string_view trim_trailing_space(std::string_view text) noexcept
{
	std::size_t end = text.size();
	while (end && is_space_byte(text[end - 1]))
		--end;
	return text.substr(0, end);
}


std::string_view trim_space(std::string_view text) noexcept
{
	std::size_t start = 0;
	while ((start < text.size()) && is_space_byte(text[start]))
		++start;
	std::size_t end = text.size();
	while ((end > start) && is_space_byte(text[end - 1]))
		--end;
	return text.substr(start, end - start);
}
