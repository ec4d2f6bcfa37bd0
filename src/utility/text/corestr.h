// Text utilities: byte-wise comparison, wildcard matching, similarity ranking
// and small in-place editors over std::string and string views.
//
// Case mapping and white space are the plain ASCII ones: only the letters
// A-Z and a-z change case, every other byte is left alone; white space is
// space, tab, line feed, vertical tab, form feed and carriage return.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// true when the text contains '?' or '*'
bool text_has_wildcard(std::string_view text) noexcept;

// three-way comparison of the lower-cased bytes; on a common prefix the
// shorter text orders first
int compare_text_nocase(std::string_view a, std::string_view b) noexcept;

// bounded comparison of NUL-terminated texts over at most n bytes, stopping
// at the end of a
int compare_text_nocase_n(const char *a, const char *b, std::size_t n) noexcept;

// three-way comparison where '?' in either text matches any one byte and '*'
// in either text matches the whole remainder of the other (whatever follows
// the '*' is ignored)
int compare_text_wildcard(std::string_view a, std::string_view b) noexcept;

// Jaro-Winkler distance between two code-point sequences: 0.0 for identical
// sequences, 1.0 when nothing is in common; callers normalise and case-fold
// first and rank candidates by ascending distance
double jaro_winkler_distance(std::u32string_view a, std::u32string_view b);

// removes every occurrence of the character
std::string &remove_char_from_text(std::string &text, char ch);

// true when the lengths are equal and every byte of a, lower-cased, equals
// the byte of b at the same place (b is expected in lower case already)
bool text_equals_nocase(std::string_view a, std::string_view b) noexcept;

// ASCII letter case conversion of a whole text
std::string to_lower_text(std::string_view text);
std::string to_upper_text(std::string_view text);

// replaces every occurrence of search by replacement, never searching the
// inserted replacement again; returns the number of replacements made (an
// empty search text changes nothing)
int replace_all_in_text(std::string &text, std::string_view search, std::string_view replacement);

// replaces every occurrence of from by to
std::string &replace_char_in_text(std::string &text, char from, char to);

// the view without trailing white space
std::string_view trim_trailing_space(std::string_view text) noexcept;

// the view without leading and trailing white space; an all-space view gives
// an empty view positioned at its end
std::string_view trim_space(std::string_view text) noexcept;

// true when the text is at least as long as the ending and ends with it,
// ignoring ASCII letter case (defined with the path routines)
bool text_ends_with_nocase(std::string_view text, std::string_view ending) noexcept;
