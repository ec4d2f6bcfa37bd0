// Text routines over file names: base name, extension and suffix tests.
// They take and return views into the caller's text and never copy.
// Paths use the host form: '/' separates the folders.
#pragma once

#include <string_view>

// the part after the last '/' (the whole path when there is none); empty
// when the path ends with a '/'; with strip_extension, the name ends before
// its last '.' unless that dot is the first character of the name
std::string_view path_file_name_part(std::string_view path, bool strip_extension = false) noexcept;

// the part from the last '.' anywhere in the text to its end (without the dot
// when strip_dot is set); empty when there is no dot
std::string_view path_extension_part(std::string_view name, bool strip_dot = false) noexcept;

// true when the text is at least as long as the ending and its last bytes
// equal the ending's bytes, ignoring ASCII letter case
bool text_ends_with_nocase(std::string_view text, std::string_view ending) noexcept;
