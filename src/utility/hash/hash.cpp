// ROM hash sets.

#include "hash.h"

#include "byteorder.h"
#include "hashing.h"
#include "ioprocs.h"

#include <algorithm>

namespace {

// Converts ROM hash sets from and to text, compares them and computes them from data. The parser
// fills a set from the internal text, the writers turn it into internal, XML or macro text, and
// the compute functions replace the selected hashes from a file or a buffer. All of them share the
// two presence flags: the writers and the comparison test a hash's flag before they use its value.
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
	// Checking the length first keeps the indexing below inside the view; the caller passes the
	// whole rest of the text, so digits beyond N * 2 are ignored.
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
		if (upper >= 'G' && upper <= 'Z')
		{
			if (upper == 'R')
			{
				std::array<std::uint8_t, 4> bytes;
				m_has_crc = true;
				error = !parse_hex_bytes(text.substr(position + 1), bytes);
				if (!error)
					m_crc = util::get_u32be(bytes.data());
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
			// Digits are counted off against the last hash letter; one left over, such as a ninth
			// after R, belongs to no hash.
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

std::string rom_hash_set::as_internal_text() const
{
	std::string result;
	if (m_has_crc)
		result.append("R").append(crc32_value{ m_crc }.to_text());
	if (m_has_sha1)
		result.append("S").append(sha1_digest{ m_sha1 }.to_text());
	result.append(m_flags);
	return result;
}

std::string rom_hash_set::as_xml_attributes() const
{
	std::string result;
	if (m_has_crc)
		result.append("crc=\"").append(crc32_value{ m_crc }.to_text()).append("\" ");
	if (m_has_sha1)
		result.append("sha1=\"").append(sha1_digest{ m_sha1 }.to_text()).append("\" ");
	if (no_dump())
		result.append("status=\"nodump\"");
	if (bad_dump())
		result.append("status=\"baddump\"");
	// Only the hash attributes end in a space, so there is one to drop just when no status follows
	// them.
	if (!result.empty() && result.back() == ' ')
		result.pop_back();
	return result;
}

std::string rom_hash_set::as_macro_text() const
{
	std::string result;
	if (m_has_crc)
		result.append("CRC(").append(crc32_value{ m_crc }.to_text()).append(") ");
	if (m_has_sha1)
		result.append("SHA1(").append(sha1_digest{ m_sha1 }.to_text()).append(") ");
	if (no_dump())
		result.append("NO_DUMP ");
	if (bad_dump())
		result.append("BAD_DUMP ");
	// Every piece above ends in a space, so any text that is not empty has exactly one to drop.
	if (!result.empty())
		result.pop_back();
	return result;
}

std::string rom_hash_set::hash_types_text() const
{
	std::string result;
	if (m_has_crc)
		result.push_back('R');
	if (m_has_sha1)
		result.push_back('S');
	return result;
}

// Sets are equal when they share at least one hash and every shared hash agrees; flags play no
// part. Two sets without hashes are therefore unequal, and equality is not transitive: a set with
// only a CRC equals two sets that have that CRC but different SHA-1s.
bool rom_hash_set::operator==(rom_hash_set const &that) const
{
	if (m_has_crc && that.m_has_crc && (m_crc != that.m_crc))
		return false;
	if (m_has_sha1 && that.m_has_sha1)
		return m_sha1 == that.m_sha1;
	return m_has_crc && that.m_has_crc;
}

namespace {

bool wants(char const *types, char letter)
{
	// A null list selects every hash; the letters are matched in upper case only.
	return !types || std::string_view(types).find(letter) != std::string_view::npos;
}

} // anonymous namespace

// The hashes are stored only after the loop, so a read error leaves the set as it was, with actual
// telling how many bytes came before it.
std::error_condition rom_hash_set::compute_from_file(util::random_read &file, std::uint64_t offset, std::uint64_t length, std::uint64_t &actual, char const *types)
{
	bool const want_crc = wants(types, 'R');
	bool const want_sha1 = wants(types, 'S');
	crc32_creator crc;
	sha1_creator sha1;
	actual = 0;
	std::uint8_t buffer[2048];
	while (length != 0)
	{
		// The minimum is taken in 64 bits before narrowing, so a length too large for size_t is
		// not cut off.
		std::size_t const chunk = std::size_t(std::min<std::uint64_t>(length, sizeof(buffer)));
		std::size_t got = 0;
		std::error_condition const err = file.read_at_offset(offset, buffer, chunk, got);
		if (err)
			return err;
		// The end of the file is no error: the hashes then cover the bytes read so far, and the
		// caller can compare actual with the length it asked for.
		if (got == 0)
			break;
		if (want_crc)
			crc.append(buffer, std::uint32_t(got));
		if (want_sha1)
			sha1.append(buffer, std::uint32_t(got));
		actual += got;
		offset += got;
		length -= chunk;
	}
	if (want_crc)
		set_crc(crc.finish().value);
	if (want_sha1)
	{
		m_has_sha1 = true;
		m_sha1 = sha1.finish().bytes;
	}
	return std::error_condition();
}

// A hash that types does not select keeps its earlier value and flag.
void rom_hash_set::compute_from_buffer(void const *data, std::uint32_t length, char const *types)
{
	if (wants(types, 'R'))
		set_crc(crc32_creator::simple(data, length).value);
	if (wants(types, 'S'))
	{
		m_has_sha1 = true;
		m_sha1 = sha1_creator::simple(data, length).bytes;
	}
}
