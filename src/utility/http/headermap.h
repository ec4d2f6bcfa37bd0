// Header fields of HTTP messages, kept by name without regard to ASCII
// letter case: "Content-Length" and "content-length" are one name, and a
// name sent several times keeps all its values.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace webpp {

// hashes a name on its lower-cased characters
struct header_name_hash
{
	std::size_t operator()(std::string const &name) const noexcept;
};

// names that differ only in ASCII letter case are equal
struct header_name_equal
{
	bool operator()(std::string const &a, std::string const &b) const noexcept;
};

using header_multimap = std::unordered_multimap<std::string, std::string, header_name_hash, header_name_equal>;

// two texts equal when ASCII letter case is ignored
bool equal_no_case(std::string_view a, std::string_view b) noexcept;

} // namespace webpp
