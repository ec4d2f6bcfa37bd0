// Unicode routines.

#include "unicode.h"

#include "byteorder.h"
#include "strconv.h"

#include <utf8proc.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>

// Classifies code points, converts them one at a time to and from UTF-8 and UTF-16, and normalizes
// UTF-8 text through utf8proc. The decoders return the number of units consumed, 0 for null or
// empty input and -1 for a malformed sequence; the encoders return the number of units written or
// -1. The whole-text routines loop over the UTF-8 decoder, advancing by its result. No state is
// kept between calls.
bool unicode_char_is_valid(char32_t ch) noexcept
{
	return (ch < 0xd800) || ((ch >= 0xe000) && (ch <= 0x10ffff));
}


bool unicode_char_is_printable(char32_t ch) noexcept
{
	if (ch < 0x20)
		return false;
	if ((ch >= 0x7f) && (ch <= 0x9f))
		return false;
	if ((ch >= 0xfdd0) && (ch <= 0xfddf))
		return false;
	// The mask ignores the plane bits, so this catches the last two values of each plane: 0x1ffff
	// & 0xfffe is 0xfffe, just as for 0xffff.
	if ((ch & 0xfffe) == 0xfffe)
		return false;
	return true;
}


bool unicode_char_is_digit(char32_t ch) noexcept
{
	return (ch >= '0') && (ch <= '9');
}


// Accepts the long forms of up to six bytes, and surrogate values too, so a caller that needs a
// real code point must also ask unicode_char_is_valid. *out is written only on success and may be
// null when just the length is wanted.
int utf8_decode_char(char32_t *out, const char *bytes, std::size_t count) noexcept
{
	if (!bytes || !count)
		return 0;

	// the lead byte gives the length, its own payload and the smallest value
	// the length may carry; a lead byte of length n has n high bits set and
	// the next one clear
	struct lead_form { unsigned char marker_mask; char32_t minimum; };
	static constexpr lead_form forms[] = {
		{ 0xe0, 0x80 }, { 0xf0, 0x800 }, { 0xf8, 0x10000 }, { 0xfc, 0x200000 }, { 0xfe, 0x4000000 } };

	auto const *src = reinterpret_cast<const unsigned char *>(bytes);
	unsigned char const lead = src[0];
	if (lead < 0x80)
	{
		if (out)
			*out = lead;
		return 1;
	}
	std::size_t length = 0;
	char32_t value = 0;
	char32_t minimum = 0;
	for (std::size_t form = 0; form < std::size(forms); ++form)
	{
		unsigned char const marker_mask = forms[form].marker_mask;
		// Shifting the mask left by one clears its lowest set bit, which gives the required
		// marker: mask 0xf0 becomes 0xe0. Lead byte 0xe2 matches there, at form 1, so the length
		// is 3 and the payload is 2.
		if ((lead & marker_mask) == ((marker_mask << 1) & 0xff))
		{
			length = form + 2;
			value = lead & ~marker_mask & 0xff;
			minimum = forms[form].minimum;
			break;
		}
	}
	if (!length)
		return -1; // a continuation byte, FE or FF

	// Must come before the loop, which reads up to src[length - 1] without further checks.
	if (count < length)
		return -1;
	for (std::size_t i = 1; i < length; ++i)
	{
		if ((src[i] & 0xc0) != 0x80)
			return -1;
		// Each continuation byte adds six low bits: E2 82 AC goes from 2 to 0x82 to 0x20ac.
		value = (value << 6) | (src[i] & 0x3f);
	}
	// Rejects overlong forms, so a value has a single accepted encoding: C0 80 yields 0, below the
	// 0x80 minimum for two bytes.
	if (value < minimum)
		return -1;

	if (out)
		*out = value;
	return int(length);
}


int utf8_decode_char(char32_t *out, std::string_view text) noexcept
{
	return utf8_decode_char(out, text.data(), text.size());
}


int utf16_decode_char(char32_t *out, const char16_t *units, std::size_t count) noexcept
{
	if (!units || !count)
		return 0;

	char32_t const first = units[0];
	if ((first < 0xd800) || (first > 0xdfff))
	{
		if (out)
			*out = first;
		return 1;
	}
	// The count test comes first so that units[1] is not read past the end. A lone high surrogate,
	// or a low one in first place, falls through to -1.
	if ((first <= 0xdbff) && (count >= 2) && (units[1] >= 0xdc00) && (units[1] <= 0xdfff))
	{
		// D83D DE00 gives 0x10000 + (0x3d << 10) + 0x200 = 0x1f600.
		if (out)
			*out = 0x10000 + ((first - 0xd800) << 10) + (char32_t(units[1]) - 0xdc00);
		return 2;
	}
	return -1;
}


int utf16be_decode_char(char32_t *out, const char16_t *units, std::size_t count) noexcept
{
	if (!units || !count)
		return 0;

	// take the bytes of each unit most significant first, whatever the host
	char16_t swapped[2];
	// A character takes at most two units, so converting more would be wasted. With one unit,
	// swapped[1] stays unset, and passing take as the count keeps the decoder from reading it.
	std::size_t const take = (count < 2) ? count : 2;
	for (std::size_t i = 0; i < take; ++i)
	{
		unsigned char bytes[2];
		std::memcpy(bytes, &units[i], 2);
		swapped[i] = char16_t(util::get_u16be(bytes));
	}
	return utf16_decode_char(out, swapped, take);
}


// Writes no terminator, and leaves the buffer untouched when it returns -1.
int utf8_encode_char(char *buffer, std::size_t room, char32_t ch) noexcept
{
	if (!unicode_char_is_valid(ch))
		return -1;

	// Surrogates and values above 0x10ffff are already refused, so four bytes are always enough.
	int const length = (ch < 0x80) ? 1 : (ch < 0x800) ? 2 : (ch < 0x10000) ? 3 : 4;
	if (!buffer || (room < std::size_t(length)))
		return -1;

	auto *dest = reinterpret_cast<unsigned char *>(buffer);
	switch (length)
	{
	case 1:
		dest[0] = (unsigned char)ch;
		break;
	case 2:
		dest[0] = (unsigned char)(0xc0 | (ch >> 6));
		dest[1] = (unsigned char)(0x80 | (ch & 0x3f));
		break;
	case 3:
		dest[0] = (unsigned char)(0xe0 | (ch >> 12));
		dest[1] = (unsigned char)(0x80 | ((ch >> 6) & 0x3f));
		dest[2] = (unsigned char)(0x80 | (ch & 0x3f));
		break;
	default:
		dest[0] = (unsigned char)(0xf0 | (ch >> 18));
		dest[1] = (unsigned char)(0x80 | ((ch >> 12) & 0x3f));
		dest[2] = (unsigned char)(0x80 | ((ch >> 6) & 0x3f));
		dest[3] = (unsigned char)(0x80 | (ch & 0x3f));
		break;
	}
	return length;
}


int utf16_encode_char(char16_t *buffer, std::size_t room, char32_t ch) noexcept
{
	if (!unicode_char_is_valid(ch) || !buffer)
		return -1;

	if (ch < 0x10000)
	{
		if (room < 1)
			return -1;
		buffer[0] = char16_t(ch);
		return 1;
	}
	if (room < 2)
		return -1;
	buffer[0] = char16_t(0xd800 | ((ch - 0x10000) >> 10));
	// Subtracting 0x10000 is not needed here because it leaves the low ten bits unchanged: 0x1f600
	// gives 0xd83d above and 0xde00 here.
	buffer[1] = char16_t(0xdc00 | (ch & 0x3ff));
	return 2;
}


// An invalid code point gives an empty string, while code point 0 gives a string of one NUL
// character.
std::string utf8_from_codepoint(char32_t ch)
{
	char buffer[4];
	int const length = utf8_encode_char(buffer, sizeof(buffer), ch);
	return (length > 0) ? std::string(buffer, length) : std::string();
}


// Skips continuation bytes backwards until it meets any other byte. There is no lower bound, so
// pos must lie beyond the start of the text, with a non-continuation byte somewhere before it.
const char *utf8_step_back(const char *pos) noexcept
{
	--pos;
	while ((static_cast<unsigned char>(*pos) & 0xc0) == 0x80)
		--pos;
	return pos;
}


char *utf8_step_back(char *pos) noexcept
{
	// The cast to const selects the other overload; without it this function would call itself
	// forever.
	return const_cast<char *>(utf8_step_back(static_cast<const char *>(pos)));
}


bool utf8_text_is_valid(const char *text) noexcept
{
	if (!text)
		return true;

	std::size_t remaining = std::strlen(text);
	while (remaining)
	{
		char32_t ch;
		int const used = utf8_decode_char(&ch, text, remaining);
		// The order matters: ch is set only when used is positive. The second test is needed
		// because the decoder lets ED A0 80 through as 0xd800.
		if ((used < 1) || !unicode_char_is_valid(ch))
			return false;
		text += used;
		remaining -= used;
	}
	return true;
}


std::u32string utf8_to_codepoints(std::string_view text)
{
	std::u32string result;
	// Each step consumes at least one byte and adds one code point, so the byte count is an upper
	// bound and the string never regrows.
	result.reserve(text.size());
	while (!text.empty())
	{
		char32_t ch;
		int const used = utf8_decode_char(&ch, text);
		if (used > 0)
		{
			result.push_back(ch);
			text.remove_prefix(used);
		}
		else
		{
			// One replacement character stands for one bad byte, and decoding resumes at the next
			// byte. A truncated E2 82 therefore gives two of them.
			result.push_back(0xfffd);
			text.remove_prefix(1);
		}
	}
	return result;
}


std::u16string utf8_to_wide_text(std::string_view text)
{
	return wide_from_utf8_view(text);
}


std::string wide_to_utf8_text(std::u16string_view text)
{
	return utf8_from_wide_view(text);
}


// With null_terminated set, length is ignored and the text ends at its first NUL. An unknown form
// throws even when text is null.
std::string normalize_utf8_core(const char *text, std::size_t length, utf8_normal_form form, bool fold_case, bool null_terminated)
{
	int options;
	switch (form)
	{
	case utf8_normal_form::NFC:
		options = UTF8PROC_STABLE | UTF8PROC_COMPOSE;
		break;
	case utf8_normal_form::NFD:
		options = UTF8PROC_STABLE | UTF8PROC_DECOMPOSE;
		break;
	case utf8_normal_form::NFKC:
		options = UTF8PROC_STABLE | UTF8PROC_COMPAT | UTF8PROC_COMPOSE;
		break;
	case utf8_normal_form::NFKD:
		options = UTF8PROC_STABLE | UTF8PROC_COMPAT | UTF8PROC_DECOMPOSE;
		break;
	default:
		throw std::invalid_argument("invalid Unicode normalization form");
	}
	if (fold_case)
		options |= UTF8PROC_CASEFOLD;
	if (null_terminated)
		options |= UTF8PROC_NULLTERM;

	std::string result;
	if (!text)
		return result;

	utf8proc_uint8_t *output = nullptr;
	utf8proc_ssize_t const size = utf8proc_map(
			reinterpret_cast<const utf8proc_uint8_t *>(text),
			null_terminated ? 0 : utf8proc_ssize_t(length),
			&output,
			utf8proc_option_t(options));
	// utf8proc_map returns a negative code on failure, so a failed call gives an empty string, the
	// same as empty input does.
	if (size > 0)
		result.assign(reinterpret_cast<const char *>(output), std::size_t(size));
	// utf8proc allocates the output with malloc, so it must go back through free; a pointer still
	// null is harmless here.
	std::free(output);
	return result;
}


std::string normalize_utf8_string(const char *text, utf8_normal_form form, bool fold_case)
{
	return normalize_utf8_core(text, 0, form, fold_case, true);
}


std::string normalize_utf8_string(const std::string &text, utf8_normal_form form, bool fold_case)
{
	return normalize_utf8_core(text.c_str(), text.size(), form, fold_case, true);
}


std::string normalize_utf8_view(std::string_view text, utf8_normal_form form, bool fold_case)
{
	// A view need not end in a NUL, so its explicit length is used and embedded NULs are processed
	// as text.
	return normalize_utf8_core(text.data(), text.size(), form, fold_case, false);
}
