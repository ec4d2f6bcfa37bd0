// Text routines over file names.

#include "path.h"

namespace {

constexpr char path_separator = '/';

constexpr unsigned char lower_byte(char ch) noexcept
{
	auto const c = static_cast<unsigned char>(ch);
	return ((c >= 'A') && (c <= 'Z')) ? (c - 'A' + 'a') : c;
}

} // anonymous namespace


std::string_view path_file_name_part(std::string_view path, bool strip_extension) noexcept
{
	std::string_view::size_type const separator = path.rfind(path_separator);
	std::string_view name = (separator == std::string_view::npos) ? path : path.substr(separator + 1);
	if (name.empty() || !strip_extension)
		return name;

	// a name whose only dot is its first character (".ini") keeps it
	std::string_view::size_type const dot = name.rfind('.');
	if ((dot != std::string_view::npos) && dot)
		name = name.substr(0, dot);
	return name;
}


std::string_view path_extension_part(std::string_view name, bool strip_dot) noexcept
{
	std::string_view::size_type const dot = name.rfind('.');
	if (dot == std::string_view::npos)
		return std::string_view();
	return name.substr(strip_dot ? (dot + 1) : dot);
}


bool text_ends_with_nocase(std::string_view text, std::string_view ending) noexcept
{
	if (text.size() < ending.size())
		return false;
	std::string_view const tail = text.substr(text.size() - ending.size());
	for (std::string_view::size_type i = 0; i < tail.size(); ++i)
	{
		if (lower_byte(tail[i]) != lower_byte(ending[i]))
			return false;
	}
	return true;
}
