// ROM hash sets.

#include "hash.h"

namespace {

// Reads the compact text of a hash set one character at a time. At a hash letter the parser looks
// ahead and converts the digits at once, then walks over those same digits while a counter runs
// down. A digit's value comes back as 0 to 15 and -1 marks any other character, which is how the
// parser tells digits from flags.
int hex_digit_value(char ch)
{
	if (ch >= '0' && ch <= '9')
		return ch - '0';
	if (ch >= 'a' && ch <= 'f')
		return ch - 'a' + 10;
	if (ch >= 'A' && ch <= 'F')
		return ch - 'A' + 10;
	return -1;
}

// reads exactly count hexadecimal digits into bytes, most significant first
template <std::size_t N>
bool parse_hex_bytes(std::string_view digits, std::array<std::uint8_t, N> &bytes)
{
	if (digits.length() < N * 2)
		return false;
	for (std::size_t index = 0; index < N; ++index)
	{
		int const high = hex_digit_value(digits[index * 2]);
		int const low = hex_digit_value(digits[index * 2 + 1]);
		if (high < 0 || low < 0)
			return false;
		bytes[index] = std::uint8_t((high << 4) | low);
	}
	return true;
}

} // anonymous namespace


void rom_hash_set::reset()
{
	m_flags.clear();
	m_has_crc = false;
	m_has_sha1 = false;
}

bool rom_hash_set::parse_internal_text(std::string_view text)
{
	reset();

	// each hash letter replaces the error state, so the result tells about
	// what follows the last hash
	int skip_digits = 0;
	bool error = false;
	for (std::size_t position = 0; position < text.length(); ++position)
	{
		char const ch = text[position];
		char const upper = (ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch;
		// A to F are left out because they count as digits, so they can be neither hash letters
		// nor flags.
		if (upper >= 'G' && upper <= 'Z')
		{
			if (upper == 'R')
			{
				std::array<std::uint8_t, 4> bytes;
				m_has_crc = true;
				error = !parse_hex_bytes(text.substr(position + 1), bytes);
				if (!error)
					m_crc = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) | bytes[3];
				// The digits are already converted and only need counting off: R0012abcd! gives
				// 0x0012abcd and the flag !, while a ninth digit would be an error.
				skip_digits = 8;
			}
			else if (upper == 'S')
			{
				m_has_sha1 = true;
				error = !parse_hex_bytes(text.substr(position + 1), m_sha1);
				skip_digits = 40;
			}
			else
			{
				skip_digits = 0;
				error = true;
			}
		}
		else if (hex_digit_value(ch) >= 0)
		{
			if (skip_digits > 0)
				--skip_digits;
			else
				error = true;
		}
		else if (skip_digits > 0)
		{
			error = true;
		}
		else
		{
			m_flags.push_back(ch);
		}
	}
	return !error;
}
