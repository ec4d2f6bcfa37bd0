// Host text conversions between UTF-8 and UTF-16.

#include "strconv.h"

namespace {

constexpr char32_t replacement_char = 0xfffd;

// Decodes one well-formed UTF-8 character (shortest form, no surrogates,
// nothing above U+10FFFF). Returns the bytes used and sets ok; a malformed
// sequence uses the bytes of its longest beginning that could still have
// become a well-formed character, at least one.
std::size_t decode_strict_utf8(const unsigned char *bytes, std::size_t count, char32_t &value, bool &ok) noexcept
{
	ok = false;
	unsigned char const lead = bytes[0];
	if (lead < 0x80)
	{
		value = lead;
		ok = true;
		return 1;
	}

	// the length and the allowed range of the second byte narrow the
	// sequences to the well-formed ones
	std::size_t length;
	unsigned char low = 0x80, high = 0xbf;
	char32_t result;
	if ((lead >= 0xc2) && (lead <= 0xdf))
	{
		length = 2;
		result = lead & 0x1f;
	}
	else if ((lead >= 0xe0) && (lead <= 0xef))
	{
		length = 3;
		result = lead & 0x0f;
		if (lead == 0xe0)
			low = 0xa0; // shorter forms are over-long
		else if (lead == 0xed)
			high = 0x9f; // D800-DFFF are surrogates
	}
	else if ((lead >= 0xf0) && (lead <= 0xf4))
	{
		length = 4;
		result = lead & 0x07;
		if (lead == 0xf0)
			low = 0x90; // shorter forms are over-long
		else if (lead == 0xf4)
			high = 0x8f; // nothing above U+10FFFF
	}
	else
	{
		return 1;
	}

	std::size_t used = 1;
	for ( ; used < length; ++used)
	{
		if (used >= count)
			return used;
		unsigned char const next = bytes[used];
		if ((next < low) || (next > high))
			return used;
		low = 0x80;
		high = 0xbf;
		result = (result << 6) | (next & 0x3f);
	}
	value = result;
	ok = true;
	return used;
}

void append_utf16(std::u16string &result, char32_t ch)
{
	if (ch < 0x10000)
	{
		result.push_back(char16_t(ch));
	}
	else
	{
		ch -= 0x10000;
		result.push_back(char16_t(0xd800 | (ch >> 10)));
		result.push_back(char16_t(0xdc00 | (ch & 0x3ff)));
	}
}

void append_utf8(std::string &result, char32_t ch)
{
	if (ch < 0x80)
	{
		result.push_back(char(ch));
	}
	else if (ch < 0x800)
	{
		result.push_back(char(0xc0 | (ch >> 6)));
		result.push_back(char(0x80 | (ch & 0x3f)));
	}
	else if (ch < 0x10000)
	{
		result.push_back(char(0xe0 | (ch >> 12)));
		result.push_back(char(0x80 | ((ch >> 6) & 0x3f)));
		result.push_back(char(0x80 | (ch & 0x3f)));
	}
	else
	{
		result.push_back(char(0xf0 | (ch >> 18)));
		result.push_back(char(0x80 | ((ch >> 12) & 0x3f)));
		result.push_back(char(0x80 | ((ch >> 6) & 0x3f)));
		result.push_back(char(0x80 | (ch & 0x3f)));
	}
}

} // anonymous namespace

std::u16string wide_from_utf8_view(std::string_view text)
{
	std::u16string result;
	result.reserve(text.size());
	auto const *bytes = reinterpret_cast<const unsigned char *>(text.data());
	std::size_t pos = 0;
	while (pos < text.size())
	{
		char32_t ch = 0;
		bool ok;
		pos += decode_strict_utf8(bytes + pos, text.size() - pos, ch, ok);
		append_utf16(result, ok ? ch : replacement_char);
	}
	return result;
}

std::u16string wide_from_utf8(const char *text)
{
	return text ? wide_from_utf8_view(std::string_view(text)) : std::u16string();
}

std::string utf8_from_wide_view(std::u16string_view text)
{
	std::string result;
	result.reserve(text.size());
	std::size_t pos = 0;
	while (pos < text.size())
	{
		char32_t ch = text[pos++];
		if ((ch >= 0xd800) && (ch <= 0xdbff) && (pos < text.size()) && (text[pos] >= 0xdc00) && (text[pos] <= 0xdfff))
			ch = 0x10000 + ((ch - 0xd800) << 10) + (text[pos++] - 0xdc00);
		else if ((ch >= 0xd800) && (ch <= 0xdfff))
			ch = replacement_char;
		append_utf8(result, ch);
	}
	return result;
}

std::string utf8_from_wide(const char16_t *text)
{
	return text ? utf8_from_wide_view(std::u16string_view(text)) : std::string();
}

int decode_local_codepage_char(char32_t *codepoint, const char *bytes, std::size_t count) noexcept
{
	char32_t value = 0;
	std::size_t used = 0;
	if (bytes && count)
	{
		bool ok;
		used = decode_strict_utf8(reinterpret_cast<const unsigned char *>(bytes), count, value, ok);
		if (!ok)
			value = 0;
	}
	if (codepoint)
		*codepoint = value;
	return int(used);
}
