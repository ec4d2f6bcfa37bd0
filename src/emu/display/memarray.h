// Entries of 1, 2 or 4 bytes in a block of emulated RAM organised as memory
// words of 8, 16, 32 or 64 bits, little- or big-endian, whatever the host's
// byte order.  Palette RAM and tilemap video RAM are read this way: the
// emulated CPU writes bytes or words into a share and the video side reads
// whole entries back.  The accessor pair is picked once, when the layout is
// set, so each access is one indirect call.
#pragma once

#include "osdcomm.h"

class memory_share;

class memory_array
{
public:
	memory_array() = default;
	memory_array(void *base, u32 bytes, int membits, int endianness, int bpe) { set(base, bytes, membits, endianness, bpe); }

	// stores the layout and picks the accessors; throws emu_fatalerror for
	// a combination of entry size and word width that does not exist
	void set(void *base, u32 bytes, int membits, int endianness, int bpe);
	void set_from_share(memory_share &share, int bpe);
	void set_membits(int membits) { set(m_base, m_bytes, membits, m_endianness, m_bytes_per_entry); }
	void set_endianness(int endianness) { set(m_base, m_bytes, m_membits, endianness, m_bytes_per_entry); }

	void *base() const { return m_base; }
	u32 bytes() const { return m_bytes; }
	int membits() const { return m_membits; }
	int endianness() const { return m_endianness; }
	int bytes_per_entry() const { return m_bytes_per_entry; }
	u32 entries() const { return m_bytes_per_entry ? m_bytes / m_bytes_per_entry : 0; }

	// hot path: one entry; the index must lie below bytes / bytes per
	// entry.  An entry that is a whole host unit of its own size (every
	// layout but multi-byte entries over narrower memory words) is read in
	// place, at its index with the byte-order swizzle applied; the others
	// through the chosen accessor
	u32 read_entry(u32 index) const
	{
		// direct branches, which predict without an indirect jump
		if (m_inline_size == 2)
			return static_cast<u16 const *>(m_base)[index ^ m_swizzle];
		if (m_inline_size == 1)
			return static_cast<u8 const *>(m_base)[index ^ m_swizzle];
		if (m_inline_size == 4)
			return static_cast<u32 const *>(m_base)[index ^ m_swizzle];
		return (*m_read)(*this, index);
	}
	void write_entry(u32 index, u32 value) { (*m_write)(*this, index, value); }

private:
	using read_func = u32 (*)(memory_array const &, u32);
	using write_func = void (*)(memory_array const &, u32, u32);

	void *m_base = nullptr;
	u32 m_bytes = 0;
	int m_membits = 0;
	int m_endianness = 0;
	int m_bytes_per_entry = 0;
	read_func m_read = nullptr;
	write_func m_write = nullptr;
	u32 m_inline_size = 0;      // the entry size when read in place, else 0
	u32 m_swizzle = 0;          // the index swizzle of an entry read in place
};
