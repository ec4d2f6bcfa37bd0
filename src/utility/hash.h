// ROM hash sets: what is known about the content of a ROM, disk or media
// file, its CRC-32 and SHA-1 and the flag characters that mark a missing or
// bad dump, read from the compact text that ROM definitions carry.
//
// This is the least form the core needs: the set and the reading of its
// internal text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class rom_hash_set
{
public:
	rom_hash_set() = default;

	// clears the flags and both hashes
	void reset();

	// Loads the set from the internal text form: 'R' and 8 hexadecimal
	// digits for the CRC-32, 'S' and 40 for the SHA-1 (letters in either
	// case), other characters kept as flags.  True when the text is well
	// formed; whatever was read stays in the set either way.
	bool parse_internal_text(std::string_view text);

	bool has_crc() const { return m_has_crc; }
	bool has_sha1() const { return m_has_sha1; }
	std::uint32_t crc() const { return m_crc; }
	std::array<std::uint8_t, 20> const &sha1() const { return m_sha1; }
	std::string const &flags() const { return m_flags; }

private:
	std::string m_flags;
	bool m_has_crc = false;
	std::uint32_t m_crc = 0;
	bool m_has_sha1 = false;
	std::array<std::uint8_t, 20> m_sha1{ };
};
