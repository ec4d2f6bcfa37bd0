// Typed accesses split into native bus accesses, in both byte orders.

#include "emu/memory/emumem_fixture.h"
#include "memory/emumem.h"

#include <gtest/gtest.h>

using namespace memtest;

namespace {

// a space whose whole range is one device handler that records every
// native access as (address, data, mask) and reads back a pattern
template <typename T>
struct recorder
{
	// For reads the data field stays 0, so only address and mask carry information there; for
	// writes data is stored as it arrived, including lanes outside the mask.
	struct access { offs_t address; T data; T mask; };
	std::vector<access> reads, writes;
	// Log2 of the addresses per native unit. It has no initial value: make_recorded must set it
	// before the first access.
	int shift;

	// the device sees unit offsets; shift them back to addresses
	T read(offs_t offset, T mask)
	{
		offs_t const a = offset << shift;
		// Record before answering. The answer is the low byte of the unit offset in every lane, so
		// unit 0x801 reads as 0x0101 on a 16-bit bus and a result shows which units it came from.
		reads.push_back({ a, 0, mask });
		return T(0x0101010101010101ULL * ((a >> shift) & 0xff));
	}
	void write(offs_t offset, T data, T mask)
	{
		writes.push_back({ offs_t(offset << shift), data, mask });
	}
};

// Builds and starts a machine whose bus is exactly as wide as T, so each handler call is one
// native access. The handlers hold rec by reference: declare the recorder before the machine so
// that it outlives it.
template <typename T>
std::unique_ptr<test_machine> make_recorded(recorder<T> &rec, int endianness, s8 shift = 0)
{
	constexpr int bits = 8 * sizeof(T);
	auto tm = std::make_unique<test_machine>(std::vector<space_setup>{ { AS_PROGRAM, address_space_settings("program", endianness, u8(bits), 32, shift), nullptr } });
	tm->start();
	rec.shift = (bits == 16) ? 1 : (bits == 32) ? 2 : (bits == 64) ? 3 : 0;
	// With bit addresses a unit spans eight times as many addresses: a u32 unit gets 2 + 3 = 5, so
	// unit offset 1 is recorded as address 0x20.
	if (shift == 3)
		rec.shift += 3;
	tm->space().install_read_handler(0, 0xffffffff, emu::read_delegate_om<T>([&rec] (offs_t o, T m) { return rec.read(o, m); }, "rec"));
	tm->space().install_write_handler(0, 0xffffffff, emu::write_delegate_om<T>([&rec] (offs_t o, T d, T m) { rec.write(o, d, m); }, "rec"));
	return tm;
}

TEST(MemorySplit, Unaligned32OnSixteenBitBus)
{
	for (int endian : { ENDIANNESS_LITTLE, ENDIANNESS_BIG })
	{
		recorder<u16> rec;
		auto tm = make_recorded(rec, endian);
		address_space &s = tm->space();
		// Bytes 0x1001 to 0x1004 touch units 0x800, 0x801 and 0x802, whose patterns are 0x0000,
		// 0x0101 and 0x0202.
		u32 const value = s.read_32_unaligned(0x1001);
		// A fatal assertion, because the lines below index the vector and a short one would be
		// read past its end.
		ASSERT_EQ(3u, rec.reads.size());
		u16 const first = 0x0000, second = 0x0101, third = 0x0202;
		if (endian == ENDIANNESS_LITTLE)
		{
			EXPECT_EQ(0xff00, rec.reads[0].mask);
			EXPECT_EQ(0xffff, rec.reads[1].mask);
			EXPECT_EQ(0x00ff, rec.reads[2].mask);
			// The lowest address supplies the lowest byte, giving 0x02010100; the big-endian
			// branch gives 0x00010102 from the same three units.
			EXPECT_EQ(u32((first >> 8) | (second << 8) | (u32(third) << 24)), value);
		}
		else
		{
			// In big-endian order the odd address is the low lane of its unit, so the partial
			// masks swap ends while the addresses keep their order.
			EXPECT_EQ(0x00ff, rec.reads[0].mask);
			EXPECT_EQ(0xffff, rec.reads[1].mask);
			EXPECT_EQ(0xff00, rec.reads[2].mask);
			EXPECT_EQ(u32((u32(first) << 24) | (second << 8) | (third >> 8)), value);
		}
		EXPECT_EQ(0x1000u, rec.reads[0].address);
		EXPECT_EQ(0x1002u, rec.reads[1].address);
		EXPECT_EQ(0x1004u, rec.reads[2].address);

		s.write_32_unaligned(0x1001, 0x12345678);
		ASSERT_EQ(3u, rec.writes.size());
		if (endian == ENDIANNESS_LITTLE)
		{
			// The lowest byte, 0x78, belongs at 0x1001, which is the high lane of the first unit.
			EXPECT_EQ(0x7800, rec.writes[0].data); EXPECT_EQ(0xff00, rec.writes[0].mask);
			EXPECT_EQ(0x3456, rec.writes[1].data); EXPECT_EQ(0xffff, rec.writes[1].mask);
			EXPECT_EQ(0x0012, rec.writes[2].data); EXPECT_EQ(0x00ff, rec.writes[2].mask);
		}
		else
		{
			EXPECT_EQ(0x0012, rec.writes[0].data); EXPECT_EQ(0x00ff, rec.writes[0].mask);
			EXPECT_EQ(0x3456, rec.writes[1].data); EXPECT_EQ(0xffff, rec.writes[1].mask);
			EXPECT_EQ(0x7800, rec.writes[2].data); EXPECT_EQ(0xff00, rec.writes[2].mask);
		}
	}
}

TEST(MemorySplit, AlignedFormsAndMasks)
{
	recorder<u16> rec;
	auto tm = make_recorded(rec, ENDIANNESS_LITTLE);
	address_space &s = tm->space();

	// the aligned form at an odd address makes only two accesses
	u32 const v = s.read_32(0x1001);
	ASSERT_EQ(2u, rec.reads.size());
	EXPECT_EQ(0xff00, rec.reads[0].mask);
	EXPECT_EQ(0xffff, rec.reads[1].mask);
	// Byte 0x1004 is never fetched. Its pattern would be 0x02, so a zero top byte proves the third
	// unit was left out.
	EXPECT_EQ(0u, v >> 24);

	// a masked write touching one unit writes only that unit
	s.write_32_masked(0x1000, 0xaabbccdd, 0x0000ff00);
	ASSERT_EQ(1u, rec.writes.size());
	EXPECT_EQ(0x1000u, rec.writes[0].address);
	EXPECT_EQ(0xff00, rec.writes[0].mask);
	// Only the lane under the mask is compared; the other byte of the data is left open.
	EXPECT_EQ(0xcc00, rec.writes[0].data & 0xff00);

	// an empty mask over two units makes no access; over one unit it does
	rec.reads.clear();
	EXPECT_EQ(0u, s.read_32_unaligned_masked(0x1001, 0));
	EXPECT_TRUE(rec.reads.empty());
	s.read_16_masked(0x1000, 0);
	EXPECT_EQ(1u, rec.reads.size());
	EXPECT_EQ(0u, tm->reference_errors());
}

TEST(MemorySplit, BytesOnWiderBuses)
{
	{
		recorder<u16> rec;
		auto tm = make_recorded(rec, ENDIANNESS_BIG);
		tm->space().read_8(0x1000);
		tm->space().read_8(0x1001);
		ASSERT_EQ(2u, rec.reads.size());
		EXPECT_EQ(0xff00, rec.reads[0].mask);
		EXPECT_EQ(0x00ff, rec.reads[1].mask);
	}
	{
		recorder<u32> rec;
		auto tm = make_recorded(rec, ENDIANNESS_LITTLE);
		// Bytes 3 and 4 lie on either side of a unit boundary: the top lane of unit 0, then the
		// bottom lane of unit 1, giving 0x0100.
		u16 const v = tm->space().read_16_unaligned(3);
		ASSERT_EQ(2u, rec.reads.size());
		EXPECT_EQ(0xff000000u, rec.reads[0].mask);
		EXPECT_EQ(0x000000ffu, rec.reads[1].mask);
		EXPECT_EQ(u16((0x00000000u >> 24) | (0x01010101u << 8)), v);
	}
	{
		recorder<u32> rec;
		auto tm = make_recorded(rec, ENDIANNESS_BIG);
		// Bytes 1 and 2 both sit inside unit 0, so an odd address alone does not cause a split.
		tm->space().read_16_unaligned(1);
		ASSERT_EQ(1u, rec.reads.size());
		EXPECT_EQ(0x00ffff00u, rec.reads[0].mask);
	}
}

TEST(MemorySplit, BitAddressedBus)
{
	recorder<u32> rec;
	auto tm = make_recorded(rec, ENDIANNESS_LITTLE, 3);
	// Address 3 is a bit position inside byte 0. The low three bits are dropped, which leaves an
	// aligned access.
	tm->space().read_32_unaligned(3);
	ASSERT_EQ(1u, rec.reads.size());
	EXPECT_EQ(0xffffffffu, rec.reads[0].mask);
	rec.reads.clear();
	// 0x13 rounds down to bit 0x10, the middle of unit 0, so half the value comes from each of two
	// units.
	tm->space().read_32_unaligned(0x13);
	ASSERT_EQ(2u, rec.reads.size());
	EXPECT_EQ(0u, rec.reads[0].address);
	EXPECT_EQ(0xffff0000u, rec.reads[0].mask);
	EXPECT_EQ(0x20u, rec.reads[1].address);
	EXPECT_EQ(0x0000ffffu, rec.reads[1].mask);
	EXPECT_EQ(0u, tm->reference_errors());
}

TEST(MemorySplit, EveryWidthAtEveryAlignmentMatchesBytes)
{
	// RAM read through every typed access agrees with byte-wise assembly
	for (int endian : { ENDIANNESS_LITTLE, ENDIANNESS_BIG })
		for (u8 width : { 8, 16, 32, 64 })
		{
			test_machine tm({ { AS_PROGRAM, address_space_settings("program", endian, width, 16, 0), nullptr } });
			tm.start();
			address_space &s = tm.space();
			std::vector<u64> block(0x10000 / 8);
			s.install_ram(0, 0xffff, block.data());
			// Reads start below 0x30 and span up to eight bytes, reaching 0x36 at most, so filling
			// 0x40 bytes covers them all.
			for (offs_t a = 0; a < 0x40; ++a)
				s.write_8(a, u8(a * 7 + 1));
			for (offs_t a = 0; a < 0x30; ++a)
			{
				// Both orders are assembled over eight bytes. Narrower results are the low bits of
				// le but the high bits of be: at address 0 the 32-bit values are 0x160f0801 and
				// 0x01080f16.
				u64 le = 0, be = 0;
				for (int i = 0; i < 8; ++i)
				{
					le |= u64(u8((a + i) * 7 + 1)) << (8 * i);
					be = (be << 8) | u8((a + i) * 7 + 1);
				}
				bool const little = endian == ENDIANNESS_LITTLE;
				EXPECT_EQ(u16(little ? le : (be >> 48)), s.read_16_unaligned(a)) << int(width) << ' ' << a;
				EXPECT_EQ(u32(little ? le : (be >> 32)), s.read_32_unaligned(a)) << int(width) << ' ' << a;
				EXPECT_EQ(little ? le : be, s.read_64_unaligned(a)) << int(width) << ' ' << a;
			}
			// The round trip alone would pass if reads and writes shared the same wrong byte
			// order, so the byte at the first address is checked as well.
			s.write_32_unaligned(0x101, 0x11223344);
			if (endian == ENDIANNESS_LITTLE)
				EXPECT_EQ(0x44, s.read_8(0x101));
			else
				EXPECT_EQ(0x11, s.read_8(0x101));
			EXPECT_EQ(0x11223344u, s.read_32_unaligned(0x101));
			EXPECT_EQ(0u, tm.reference_errors());
		}
}

} // anonymous namespace
