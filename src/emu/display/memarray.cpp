// Memory arrays: one accessor pair per entry size, word width and byte order.

#include "display/memarray.h"

#include "emucore.h"
#include "memory/emumem.h"

#include "byteorder.h"

namespace {

// The host is little-endian: byte n lies at offset n, and the n-th 16-bit
// or 32-bit host word covers bytes 2n.. or 4n..
inline u8 *bytes_of(memory_array const &array) { return static_cast<u8 *>(array.base()); }
inline u16 *words_of(memory_array const &array) { return static_cast<u16 *>(array.base()); }
inline u32 *dwords_of(memory_array const &array) { return static_cast<u32 *>(array.base()); }

// a byte entry inside a wider word: big-endian words put byte 0 last
template <u32 Swizzle>
u32 read8(memory_array const &array, u32 index) { return bytes_of(array)[index ^ Swizzle]; }
template <u32 Swizzle>
void write8(memory_array const &array, u32 index, u32 value) { bytes_of(array)[index ^ Swizzle] = u8(value); }

// a 16-bit entry over 8-bit memory
u32 read16_8le(memory_array const &array, u32 index) { u8 const *p = bytes_of(array) + 2 * index; return util::get_u16le(p); }
u32 read16_8be(memory_array const &array, u32 index) { u8 const *p = bytes_of(array) + 2 * index; return util::get_u16be(p); }
void write16_8le(memory_array const &array, u32 index, u32 value) { u8 *p = bytes_of(array) + 2 * index; util::put_u16le(p, u16(value)); }
void write16_8be(memory_array const &array, u32 index, u32 value) { u8 *p = bytes_of(array) + 2 * index; util::put_u16be(p, u16(value)); }

// a 16-bit entry inside a word of 16 bits or more
template <u32 Swizzle>
u32 read16(memory_array const &array, u32 index) { return words_of(array)[index ^ Swizzle]; }
template <u32 Swizzle>
void write16(memory_array const &array, u32 index, u32 value) { words_of(array)[index ^ Swizzle] = u16(value); }

// a 32-bit entry over 8-bit memory
u32 read32_8le(memory_array const &array, u32 index)
{
	u8 const *p = bytes_of(array) + 4 * index;
	return util::get_u32le(p);
}
u32 read32_8be(memory_array const &array, u32 index)
{
	u8 const *p = bytes_of(array) + 4 * index;
	return util::get_u32be(p);
}
void write32_8le(memory_array const &array, u32 index, u32 value)
{
	u8 *p = bytes_of(array) + 4 * index;
	util::put_u32le(p, value);
}
void write32_8be(memory_array const &array, u32 index, u32 value)
{
	u8 *p = bytes_of(array) + 4 * index;
	util::put_u32be(p, value);
}

// a 32-bit entry over 16-bit memory
u32 read32_16le(memory_array const &array, u32 index) { u16 const *p = words_of(array) + 2 * index; return p[0] | (u32(p[1]) << 16); }
u32 read32_16be(memory_array const &array, u32 index) { u16 const *p = words_of(array) + 2 * index; return (u32(p[0]) << 16) | p[1]; }
void write32_16le(memory_array const &array, u32 index, u32 value) { u16 *p = words_of(array) + 2 * index; p[0] = u16(value); p[1] = u16(value >> 16); }
void write32_16be(memory_array const &array, u32 index, u32 value) { u16 *p = words_of(array) + 2 * index; p[0] = u16(value >> 16); p[1] = u16(value); }

// a 32-bit entry inside a word of 32 bits or more
template <u32 Swizzle>
u32 read32(memory_array const &array, u32 index) { return dwords_of(array)[index ^ Swizzle]; }
template <u32 Swizzle>
void write32(memory_array const &array, u32 index, u32 value) { dwords_of(array)[index ^ Swizzle] = value; }

} // anonymous namespace


void memory_array::set(void *base, u32 bytes, int membits, int endianness, int bpe)
{
	m_base = base;
	m_bytes = bytes;
	m_membits = membits;
	m_endianness = endianness;
	m_bytes_per_entry = bpe;

	int const key = bpe * 1000 + membits * 10 + (endianness ? 1 : 0);
	switch (key)
	{
	case 1080: case 1081: m_read = &read8<0>; m_write = &write8<0>; break;
	case 1160: m_read = &read8<0>; m_write = &write8<0>; break;
	case 1161: m_read = &read8<1>; m_write = &write8<1>; break;
	case 1320: m_read = &read8<0>; m_write = &write8<0>; break;
	case 1321: m_read = &read8<3>; m_write = &write8<3>; break;
	case 1640: m_read = &read8<0>; m_write = &write8<0>; break;
	case 1641: m_read = &read8<7>; m_write = &write8<7>; break;

	case 2080: m_read = &read16_8le; m_write = &write16_8le; break;
	case 2081: m_read = &read16_8be; m_write = &write16_8be; break;
	case 2160: case 2161: m_read = &read16<0>; m_write = &write16<0>; break;
	case 2320: m_read = &read16<0>; m_write = &write16<0>; break;
	case 2321: m_read = &read16<1>; m_write = &write16<1>; break;
	case 2640: m_read = &read16<0>; m_write = &write16<0>; break;
	case 2641: m_read = &read16<3>; m_write = &write16<3>; break;

	case 4080: m_read = &read32_8le; m_write = &write32_8le; break;
	case 4081: m_read = &read32_8be; m_write = &write32_8be; break;
	case 4160: m_read = &read32_16le; m_write = &write32_16le; break;
	case 4161: m_read = &read32_16be; m_write = &write32_16be; break;
	case 4320: case 4321: m_read = &read32<0>; m_write = &write32<0>; break;
	case 4640: m_read = &read32<0>; m_write = &write32<0>; break;
	case 4641: m_read = &read32<1>; m_write = &write32<1>; break;

	default:
		throw emu_fatalerror("Illegal memory bits/bus width combo in memory_array");
	}

	// entries at least as wide as the memory word's unit of their own size
	// are host units with a swizzled index
	m_inline_size = 0;
	m_swizzle = 0;
	if (bpe == 1 || membits >= bpe * 8)
	{
		m_inline_size = u32(bpe);
		u32 const units_per_word = (membits >= bpe * 8) ? u32(membits / (bpe * 8)) : 1;
		m_swizzle = endianness ? units_per_word - 1 : 0;
		if (membits == bpe * 8)
			m_swizzle = 0;
	}
}

void memory_array::set_from_share(memory_share &share, int bpe)
{
	set(share.ptr(), u32(share.bytes()), share.bitwidth(), share.big_endian() ? 1 : 0, bpe);
}
