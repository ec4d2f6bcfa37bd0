// Unicode routines: single-character UTF-8 and UTF-16 decoding and encoding,
// whole-text conversions, normalisation and case folding, and character
// classification. Code points are unsigned 32-bit values (char32_t).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Unicode normalisation forms
enum class utf8_normal_form : int
{
	NFC = 0,    // canonical composition
	NFD = 1,    // canonical decomposition
	NFKC = 2,   // compatibility composition
	NFKD = 3    // compatibility decomposition
};

// valid code point: below 0xD800, or 0xE000 to 0x10FFFF
bool unicode_char_is_valid(char32_t ch) noexcept;

// false for the C0 and C1 controls, DEL, the non-characters FDD0-FDDF and
// every code point whose low 16 bits are FFFE or FFFF
bool unicode_char_is_printable(char32_t ch) noexcept;

// true for '0' to '9' only
bool unicode_char_is_digit(char32_t ch) noexcept;

// Decodes one UTF-8 character, accepting the historical five- and six-byte
// forms but no over-long form. Returns the bytes used, 0 for an empty input,
// -1 for malformed or truncated input; *out is written only on success.
// Surrogates and values above 0x10FFFF are not refused here.
int utf8_decode_char(char32_t *out, const char *bytes, std::size_t count) noexcept;
int utf8_decode_char(char32_t *out, std::string_view text) noexcept;

// Decodes one UTF-16 character. Returns the units used (1 or 2), 0 for an
// empty input, -1 for an unpaired surrogate; *out is written only on success.
int utf16_decode_char(char32_t *out, const char16_t *units, std::size_t count) noexcept;

// The same for units stored most significant byte first.
int utf16be_decode_char(char32_t *out, const char16_t *units, std::size_t count) noexcept;

// Encodes a valid code point; returns the bytes (1 to 4) or units (1 or 2)
// written, or -1 for an invalid code point or too little room (nothing is
// written then).
int utf8_encode_char(char *buffer, std::size_t room, char32_t ch) noexcept;
int utf16_encode_char(char16_t *buffer, std::size_t room, char32_t ch) noexcept;

// UTF-8 form of a code point; empty for an invalid code point
std::string utf8_from_codepoint(char32_t ch);

// Position of the first byte of the character that ends just before pos; a
// character must lie before pos.
const char *utf8_step_back(const char *pos) noexcept;
char *utf8_step_back(char *pos) noexcept;

// true when every character of the NUL-terminated text decodes to a valid
// code point (an empty text is valid)
bool utf8_text_is_valid(const char *text) noexcept;

// code points of a UTF-8 text; each byte that does not start a decodable
// character gives U+FFFD
std::u32string utf8_to_codepoints(std::string_view text);

// conversions to and from the host's wide (UTF-16) text
std::u16string utf8_to_wide_text(std::string_view text);
std::string wide_to_utf8_text(std::u16string_view text);

// Unicode normalisation, optionally with case folding; malformed UTF-8 gives
// an empty text. A form outside NFC..NFKD throws std::invalid_argument.
std::string normalize_utf8_core(const char *text, std::size_t length, utf8_normal_form form, bool fold_case, bool null_terminated);
std::string normalize_utf8_string(const char *text, utf8_normal_form form, bool fold_case = false);
std::string normalize_utf8_string(const std::string &text, utf8_normal_form form, bool fold_case = false);
std::string normalize_utf8_view(std::string_view text, utf8_normal_form form, bool fold_case = false);
