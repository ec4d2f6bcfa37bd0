// ROM hash sets: what is known about the content of a ROM, disk or media
// file, its CRC-32 and SHA-1 and the flag characters that mark a missing or
// bad dump, read from the compact text that ROM definitions carry.
//
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace util { class random_read; }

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

	// the internal text: 'R' and the CRC digits, 'S' and the SHA-1 digits,
	// then the flags
	std::string as_internal_text() const;
	// the attributes of a ROM in the XML system list
	std::string as_xml_attributes() const;
	// the text of audit messages: CRC(...) SHA1(...) NO_DUMP BAD_DUMP
	std::string as_macro_text() const;
	// the letters of the hash types present, in the order R, S
	std::string hash_types_text() const;

	// Equal when the hash types both sets have agree and there is at least
	// one of them; flags take no part.
	bool operator==(rom_hash_set const &that) const;

	// Adds the hashes of the listed types ('R' CRC-32, 'S' SHA-1; null for
	// both) computed over a range of a file or over a buffer.  A read error
	// is returned and leaves the set unchanged.
	std::error_condition compute_from_file(util::random_read &file, std::uint64_t offset, std::uint64_t length, std::uint64_t &actual, char const *types);
	void compute_from_buffer(void const *data, std::uint32_t length, char const *types);

	bool flag(char ch) const { return m_flags.find(ch) != std::string::npos; }
	bool no_dump() const { return flag('!'); }
	bool bad_dump() const { return flag('^'); }
	void set_crc(std::uint32_t crc) { m_has_crc = true; m_crc = crc; }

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
