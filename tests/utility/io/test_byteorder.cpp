// Byte-order helpers: loads and stores of both orders at every width, and
// byte reversal.

#include "byteorder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using bytes8 = std::array<std::uint8_t, 8>;

// bytes with their top bit set catch a load that sign-extends
constexpr bytes8 SOURCE = { 0x81, 0x92, 0xa3, 0xb4, 0xc5, 0xd6, 0xe7, 0xf8 };

TEST(ByteOrder, LoadsTakeTheBytesInTheirOrder)
{
	EXPECT_EQ(0x9281u, util::get_u16le(SOURCE.data()));
	EXPECT_EQ(0xa39281u, util::get_u24le(SOURCE.data()));
	EXPECT_EQ(0xb4a39281u, util::get_u32le(SOURCE.data()));
	EXPECT_EQ(0xf8e7d6c5b4a39281ull, util::get_u64le(SOURCE.data()));

	EXPECT_EQ(0x8192u, util::get_u16be(SOURCE.data()));
	EXPECT_EQ(0x8192a3u, util::get_u24be(SOURCE.data()));
	EXPECT_EQ(0x8192a3b4u, util::get_u32be(SOURCE.data()));
	EXPECT_EQ(0x8192a3b4c5d6ull, util::get_u48be(SOURCE.data()));
	EXPECT_EQ(0x8192a3b4c5d6e7f8ull, util::get_u64be(SOURCE.data()));

	// any alignment
	EXPECT_EQ(0xc5b4a392u, util::get_u32le(SOURCE.data() + 1));
	EXPECT_EQ(0x92a3b4c5u, util::get_u32be(SOURCE.data() + 1));
}

TEST(ByteOrder, StoresWriteOnlyTheirWidth)
{
	struct store_case
	{
		char const *name;
		void (*store)(std::uint8_t *);
		bytes8 expected;
	};
	// each store goes to offset 1 of a buffer of 0x55, whose other bytes stay
	store_case const cases[] = {
		{ "u16le", [] (std::uint8_t *p) { util::put_u16le(p, 0x1234); }, { 0x55, 0x34, 0x12, 0x55, 0x55, 0x55, 0x55, 0x55 } },
		{ "u32le", [] (std::uint8_t *p) { util::put_u32le(p, 0x12345678); }, { 0x55, 0x78, 0x56, 0x34, 0x12, 0x55, 0x55, 0x55 } },
		{ "u16be", [] (std::uint8_t *p) { util::put_u16be(p, 0x1234); }, { 0x55, 0x12, 0x34, 0x55, 0x55, 0x55, 0x55, 0x55 } },
		{ "u24be", [] (std::uint8_t *p) { util::put_u24be(p, 0xff123456); }, { 0x55, 0x12, 0x34, 0x56, 0x55, 0x55, 0x55, 0x55 } },
		{ "u32be", [] (std::uint8_t *p) { util::put_u32be(p, 0x12345678); }, { 0x55, 0x12, 0x34, 0x56, 0x78, 0x55, 0x55, 0x55 } },
	};
	for (auto const &c : cases)
	{
		bytes8 buffer;
		buffer.fill(0x55);
		c.store(buffer.data() + 1);
		EXPECT_EQ(c.expected, buffer) << c.name;
	}

	// the 64-bit stores fill a whole buffer
	bytes8 buffer{ };
	util::put_u64le(buffer.data(), 0xf8e7d6c5b4a39281ull);
	EXPECT_EQ(SOURCE, buffer);
	buffer = { };
	util::put_u64be(buffer.data(), 0x8192a3b4c5d6e7f8ull);
	EXPECT_EQ(SOURCE, buffer);
}

TEST(ByteOrder, SwapsReverseTheBytes)
{
	EXPECT_EQ(0x3412u, util::swap_u16(0x1234));
	EXPECT_EQ(0x78563412u, util::swap_u32(0x12345678));
	EXPECT_EQ(0xf8e7d6c5b4a39281ull, util::swap_u64(0x8192a3b4c5d6e7f8ull));
	static_assert(util::get_u32be(SOURCE.data()) == util::swap_u32(util::get_u32le(SOURCE.data())));
}

} // anonymous namespace
