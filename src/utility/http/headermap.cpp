// Header fields of HTTP messages, by name without regard to case.

#include "headermap.h"

#include <algorithm>
#include <cstdint>

namespace webpp {

namespace {

inline char lower(char c) noexcept
{
	return ((c >= 'A') && (c <= 'Z')) ? char(c - 'A' + 'a') : c;
}

} // anonymous namespace


bool equal_no_case(std::string_view a, std::string_view b) noexcept
{
	return (a.size() == b.size()) && std::equal(a.begin(), a.end(), b.begin(), [] (char x, char y) { return lower(x) == lower(y); });
}

std::size_t header_name_hash::operator()(std::string const &name) const noexcept
{
	// each byte's 64-bit FNV-1a hash, combined
	std::uint64_t h = 0;
	for (char const c : name)
	{
		std::uint64_t const f = (0xcbf29ce484222325ULL ^ std::uint8_t(lower(c))) * 0x100000001b3ULL;
		h ^= f + 0x9e3779b9 + (h << 6) + (h >> 2);
	}
	return std::size_t(h);
}

bool header_name_equal::operator()(std::string const &a, std::string const &b) const noexcept
{
	return equal_no_case(a, b);
}

} // namespace webpp
