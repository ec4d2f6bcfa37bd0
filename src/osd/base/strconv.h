// Host text conversions. Text is UTF-8 everywhere inside the system; the
// host's wide text is UTF-16 in char16_t units. The host code page is UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 to wide text; a malformed sequence becomes one U+FFFD for each of
// its maximal valid prefixes (or single bytes), so nothing is lost silently
// and nothing is read past the view
std::u16string wide_from_utf8_view(std::string_view text);
std::u16string wide_from_utf8(const char *text);

// wide text to UTF-8; an unpaired surrogate becomes U+FFFD
std::string utf8_from_wide_view(std::u16string_view text);
std::string utf8_from_wide(const char16_t *text);

// Decodes one character of the host code page (UTF-8) from the start of the
// bytes. Returns the number of bytes used (at most count, 0 only when count
// is 0). The code point is the character's value, or 0 when the bytes are not
// a well-formed character; a malformed sequence uses the bytes of its longest
// valid beginning, at least one, so that decoding resumes at the first byte
// that cannot belong to it.
int decode_local_codepage_char(char32_t *codepoint, const char *bytes, std::size_t count) noexcept;
