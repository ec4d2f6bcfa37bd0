// The memory view's 80-bit extended values: the conversion to the nearest
// double, by hand-worked cases and against the host's own long double where
// the host keeps it in the same 80-bit form.

#include "debugger/debugvw_memory.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

u64 bits_of(double value)
{
	return std::bit_cast<u64>(value);
}

struct extended_case
{
	u16 sign_exponent;
	u64 significand;
	u64 expected;   // the bits of the double
	char const *what;
};

TEST(debugvw_memory_extended, HandWorkedValues)
{
	extended_case const cases[] = {
		{ 0x3fff, 0x8000'0000'0000'0000ULL, 0x3ff0'0000'0000'0000ULL, "1" },
		{ 0xc000, 0xa000'0000'0000'0000ULL, 0xc004'0000'0000'0000ULL, "-2.5" },
		{ 0x0000, 0, 0, "+0" },
		{ 0x8000, 0, 0x8000'0000'0000'0000ULL, "-0" },
		// the integer bit does not count for infinities and NaNs
		{ 0x7fff, 0x8000'0000'0000'0000ULL, 0x7ff0'0000'0000'0000ULL, "infinity" },
		{ 0xffff, 0x0000'0000'0000'0000ULL, 0xfff0'0000'0000'0000ULL, "pseudo-infinity, negative" },
		{ 0x7fff, 0xc000'0000'0000'0001ULL, 0x7ff8'0000'0000'0000ULL, "quiet NaN, low payload dropped" },
		{ 0x7fff, 0x8000'0000'0000'0800ULL, 0x7ff8'0000'0000'0001ULL, "signalling NaN made quiet, payload kept" },
		{ 0xffff, 0xe000'0000'0000'0000ULL, 0xfffc'0000'0000'0000ULL, "NaN, negative, top payload bit" },
		// ties to even at the 53rd bit
		{ 0x3fff, 0x8000'0000'0000'0400ULL, 0x3ff0'0000'0000'0000ULL, "1 + 2^-53: down to even" },
		{ 0x3fff, 0x8000'0000'0000'0c00ULL, 0x3ff0'0000'0000'0002ULL, "1 + 3 x 2^-53: up to even" },
		{ 0x3fff, 0x8000'0000'0000'0401ULL, 0x3ff0'0000'0000'0001ULL, "just over the tie" },
		{ 0x3fff, 0xffff'ffff'ffff'fc00ULL, 0x4000'0000'0000'0000ULL, "rounding carries into the exponent" },
		// the ends of the double's range
		{ 0x43fe, 0xffff'ffff'ffff'f7ffULL, 0x7fef'ffff'ffff'ffffULL, "largest double" },
		{ 0x43fe, 0xffff'ffff'ffff'fc00ULL, 0x7ff0'0000'0000'0000ULL, "rounds past the largest" },
		{ 0x43ff, 0x8000'0000'0000'0000ULL, 0x7ff0'0000'0000'0000ULL, "2^1024" },
		{ 0x3c01, 0x8000'0000'0000'0000ULL, 0x0010'0000'0000'0000ULL, "2^-1022, smallest normal" },
		{ 0x3bcd, 0x8000'0000'0000'0000ULL, 0x0000'0000'0000'0001ULL, "2^-1074, smallest denormal" },
		{ 0x3bcc, 0x8000'0000'0000'0000ULL, 0x0000'0000'0000'0000ULL, "2^-1075: tie, down to 0" },
		{ 0x3bcc, 0xc000'0000'0000'0000ULL, 0x0000'0000'0000'0001ULL, "1.5 x 2^-1075: up" },
		{ 0x3c00, 0xffff'ffff'ffff'ffffULL, 0x0010'0000'0000'0000ULL, "denormal rounding up into the smallest normal" },
		{ 0xbc00, 0xc000'0000'0000'0000ULL, 0x800c'0000'0000'0000ULL, "1.5 x 2^-1023, negative denormal" },
		// extended denormals and unnormals are taken at their value
		{ 0x0000, 0x0000'0000'0000'0001ULL, 0, "smallest extended denormal" },
		{ 0x0000, 0x8000'0000'0000'0000ULL, 0, "pseudo-denormal" },
		{ 0x4000, 0x4000'0000'0000'0000ULL, 0x3ff0'0000'0000'0000ULL, "unnormal: 0.5 x 2^1" },
		{ 0x4001, 0x0000'0000'0000'0003ULL, 0x3c38'0000'0000'0000ULL, "unnormal: 3 x 2^-61" },
	};
	for (extended_case const &c : cases)
		EXPECT_EQ(c.expected, bits_of(extended80_to_double(c.sign_exponent, c.significand))) << c.what;
}

// the host's long double, where it is the 80-bit form, converts the same
// for every value it treats as a number (it refuses unnormals)
TEST(debugvw_memory_extended, AgreesWithTheHostLongDouble)
{
	if (LDBL_MANT_DIG != 64 || sizeof(long double) < 10)
		GTEST_SKIP() << "the host's long double is not the 80-bit form";

	auto host = [] (u16 sign_exponent, u64 significand)
	{
		unsigned char bytes[sizeof(long double)] = { };
		std::memcpy(bytes, &significand, 8);
		bytes[8] = u8(sign_exponent);
		bytes[9] = u8(sign_exponent >> 8);
		long double value;
		std::memcpy(&value, bytes, sizeof(value));
		return double(value);
	};

	// a fixed pseudo-random walk over exponents around the double's range
	// and significands with their integer bit set (zero exponents keep it
	// clear: extended denormals)
	u64 state = 0x0123'4567'89ab'cdefULL;
	auto next = [&state] ()
	{
		state ^= state << 13;
		state ^= state >> 7;
		state ^= state << 17;
		return state;
	};
	int mismatches = 0;
	for (int i = 0; i < 200000; i++)
	{
		u64 const r = next();
		u64 significand = next();
		int exponent;
		switch (r & 7)
		{
		case 0: exponent = 0; break;
		case 1: exponent = 0x7fff; break;
		case 2: exponent = 0x3bc0 + int((r >> 8) % 0x60); break;       // near the double denormals
		case 3: exponent = 0x43f0 + int((r >> 8) % 0x20); break;       // near the largest double
		default: exponent = 0x3c00 + int((r >> 8) % 0x800); break;     // normal doubles
		}
		if (exponent == 0)
			significand &= 0x7fff'ffff'ffff'ffffULL;
		else
			significand |= 0x8000'0000'0000'0000ULL;
		// ties are rare at random: make some
		if ((r >> 40) & 1)
			significand = (significand & ~0x7ffULL) | 0x400;
		u16 const sign_exponent = u16(exponent | (((r >> 3) & 1) << 15));

		double const expected = host(sign_exponent, significand);
		double const actual = extended80_to_double(sign_exponent, significand);
		if (bits_of(expected) != bits_of(actual) && ++mismatches <= 10)
			ADD_FAILURE() << std::hex << "exponent " << sign_exponent << " significand " << significand
					<< ": host " << bits_of(expected) << ", converted " << bits_of(actual);
	}
	EXPECT_EQ(0, mismatches);
}

TEST(debugvw_memory_format, TableRows)
{
	// the valid rows, and the characters each chunk takes
	struct row { int index; u8 bytes; u8 chars; char const *label; };
	row const rows[] = {
		{ 1, 1, 3, "1-byte hexadecimal" }, { 2, 2, 6, "2-byte hexadecimal" }, { 4, 4, 12, "4-byte hexadecimal" },
		{ 8, 8, 24, "8-byte hexadecimal" }, { 9, 4, 16, "32-bit floating point" }, { 10, 8, 32, "64-bit floating point" },
		{ 11, 10, 32, "80-bit floating point" }, { 12, 1, 4, "1-byte octal" }, { 13, 2, 8, "2-byte octal" },
		{ 14, 4, 15, "4-byte octal" }, { 15, 8, 28, "8-byte octal" } };
	for (row const &r : rows)
	{
		memory_view_format const &f = memory_format_table[r.index];
		EXPECT_EQ(r.bytes, f.bytes_per_chunk) << r.index;
		EXPECT_EQ(r.chars, f.chars_per_chunk) << r.index;
		EXPECT_STREQ(r.label, f.label) << r.index;
	}
	for (int index : { 0, 3, 5, 6, 7 })
		EXPECT_EQ(0, memory_format_table[index].bytes_per_chunk) << index;

	// every digit of a digit format lies inside its chunk, each bit once
	for (int index : { 1, 2, 4, 8, 12, 13, 14, 15 })
	{
		memory_view_format const &f = memory_format_table[index];
		int const digit_bits = (index >= 12) ? 3 : 4;
		u64 covered = 0;
		for (int k = 0; k < f.chars_per_chunk; k++)
		{
			u8 const code = f.digit_shifts[k];
			if (code & 0x80)
				continue;
			u64 const bits = ((u64(1) << digit_bits) - 1) << code;
			EXPECT_EQ(0u, covered & bits) << index << " position " << k;
			covered |= bits;
		}
		u64 const chunk = (f.bytes_per_chunk == 8) ? ~u64(0) : ((u64(1) << (f.bytes_per_chunk * 8)) - 1);
		EXPECT_EQ(chunk, covered & chunk) << index;
	}
}

} // anonymous namespace
