// Branch converters, BCJ2 and Delta, decoding direction.  The encoder made
// each call or jump target absolute (target + position), so that repeated
// calls to one routine give repeated bytes; decoding subtracts the position
// again.  Each converter looks only at instructions wholly inside the
// buffer, so one pass over a whole decoded folder gives the same result as
// the encoder's pass over the whole stream.

#include "branch_filters.h"

namespace util::sevenzip {

namespace {

std::uint32_t get_u32le(std::uint8_t const *p) noexcept
{
	return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

void put_u32le(std::uint8_t *p, std::uint32_t v) noexcept
{
	p[0] = std::uint8_t(v);
	p[1] = std::uint8_t(v >> 8);
	p[2] = std::uint8_t(v >> 16);
	p[3] = std::uint8_t(v >> 24);
}

std::uint32_t get_u32be(std::uint8_t const *p) noexcept
{
	return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

void put_u32be(std::uint8_t *p, std::uint32_t v) noexcept
{
	p[0] = std::uint8_t(v >> 24);
	p[1] = std::uint8_t(v >> 16);
	p[2] = std::uint8_t(v >> 8);
	p[3] = std::uint8_t(v);
}

// the top byte of a near call's displacement is 00 or FF
constexpr bool x86_ms_byte(std::uint8_t b) noexcept { return (b == 0x00) || (b == 0xff); }

} // anonymous namespace


// x86: E8 (call) and E9 (jmp) followed by a 32-bit displacement whose top
// byte is 00 or FF.  A mask of the candidate bytes seen in the three bytes
// before keeps the converter from taking the bytes of one converted
// displacement for the opcode of another.
void x86_convert_decode(std::uint8_t *data, std::size_t size, std::uint32_t start) noexcept
{
	static constexpr bool mask_allowed[8] = { true, true, true, false, true, false, false, false };
	static constexpr unsigned mask_bit[8] = { 0, 1, 2, 2, 3, 3, 3, 3 };

	if (size < 5)
		return;
	std::uint32_t const ip = start + 5;
	std::size_t const limit = size - 4;
	std::size_t pos = 0;
	std::size_t prev_pos = std::size_t(0) - 1;
	unsigned prev_mask = 0;

	while (true)
	{
		while ((pos < limit) && ((data[pos] & 0xfe) != 0xe8))
			++pos;
		if (pos >= limit)
			break;

		std::uint8_t *const p = data + pos;
		std::size_t const gap = pos - prev_pos;
		if (gap > 3)
		{
			prev_mask = 0;
		}
		else
		{
			prev_mask = (prev_mask << (gap - 1)) & 7;
			if (prev_mask)
			{
				std::uint8_t const b = p[4 - mask_bit[prev_mask]];
				if (!mask_allowed[prev_mask] || x86_ms_byte(b))
				{
					prev_pos = pos;
					prev_mask = ((prev_mask << 1) & 7) | 1;
					++pos;
					continue;
				}
			}
		}
		prev_pos = pos;

		if (x86_ms_byte(p[4]))
		{
			std::uint32_t src = get_u32le(p + 1);
			std::uint32_t dest;
			while (true)
			{
				dest = src - (ip + std::uint32_t(pos));
				if (!prev_mask)
					break;
				unsigned const index = mask_bit[prev_mask] * 8;
				if (!x86_ms_byte(std::uint8_t(dest >> (24 - index))))
					break;
				src = dest ^ ((std::uint32_t(1) << (32 - index)) - 1);
			}
			// the top byte becomes all copies of bit 24
			dest &= 0x01ffffff;
			dest |= (0U - (dest & 0x01000000)) & 0xff000000;
			put_u32le(p + 1, dest);
			pos += 5;
		}
		else
		{
			prev_mask = ((prev_mask << 1) & 7) | 1;
			++pos;
		}
	}
}

// ARM: BL, condition "always" (byte 3 EB), 24-bit word offset from pc + 8.
void arm_convert_decode(std::uint8_t *data, std::size_t size, std::uint32_t start) noexcept
{
	for (std::size_t i = 0; i + 4 <= size; i += 4)
	{
		if (data[i + 3] != 0xeb)
			continue;
		std::uint32_t const src = ((std::uint32_t(data[i + 2]) << 16) | (std::uint32_t(data[i + 1]) << 8) | data[i]) << 2;
		std::uint32_t const dest = (src - (start + std::uint32_t(i) + 8)) >> 2;
		data[i] = std::uint8_t(dest);
		data[i + 1] = std::uint8_t(dest >> 8);
		data[i + 2] = std::uint8_t(dest >> 16);
	}
}

// Thumb: the two halves of BL (F000 and F800 prefixes) with a 22-bit
// half-word offset from pc + 4.
void armt_convert_decode(std::uint8_t *data, std::size_t size, std::uint32_t start) noexcept
{
	for (std::size_t i = 0; i + 4 <= size; i += 2)
	{
		if (((data[i + 1] & 0xf8) != 0xf0) || ((data[i + 3] & 0xf8) != 0xf8))
			continue;
		std::uint32_t const src = (((std::uint32_t(data[i + 1]) & 7) << 19) | (std::uint32_t(data[i]) << 11) | ((std::uint32_t(data[i + 3]) & 7) << 8) | data[i + 2]) << 1;
		std::uint32_t const dest = (src - (start + std::uint32_t(i) + 4)) >> 1;
		data[i + 1] = std::uint8_t(0xf0 | ((dest >> 19) & 7));
		data[i] = std::uint8_t(dest >> 11);
		data[i + 3] = std::uint8_t(0xf8 | ((dest >> 8) & 7));
		data[i + 2] = std::uint8_t(dest);
		i += 2;
	}
}

// ARM64: BL with its 26-bit word offset, and ADRP when its page offset is
// within +-512 MiB (the others are left alone, as the encoder left them).
void arm64_convert_decode(std::uint8_t *data, std::size_t size, std::uint32_t start) noexcept
{
	for (std::size_t i = 0; i + 4 <= size; i += 4)
	{
		std::uint32_t insn = get_u32le(data + i);
		std::uint32_t const pc = start + std::uint32_t(i);
		if ((insn >> 26) == 0x25)
		{
			insn = 0x94000000 | ((insn - (pc >> 2)) & 0x03ffffff);
			put_u32le(data + i, insn);
		}
		else if ((insn & 0x9f000000) == 0x90000000)
		{
			std::uint32_t const src = ((insn >> 29) & 3) | ((insn >> 3) & 0x001ffffc);
			if ((src + 0x00020000) & 0x001c0000)
				continue;
			std::uint32_t const dest = src - (pc >> 12);
			insn &= 0x9000001f;
			insn |= (dest & 3) << 29;
			insn |= (dest & 0x0003fffc) << 3;
			insn |= (0U - (dest & 0x00020000)) & 0x00e00000;
			put_u32le(data + i, insn);
		}
	}
}

// PowerPC (big-endian): "bl" (opcode 18 with AA clear and LK set).
void ppc_convert_decode(std::uint8_t *data, std::size_t size, std::uint32_t start) noexcept
{
	for (std::size_t i = 0; i + 4 <= size; i += 4)
	{
		if (((data[i] >> 2) != 0x12) || ((data[i + 3] & 3) != 1))
			continue;
		std::uint32_t const src = ((std::uint32_t(data[i]) & 3) << 24) | (std::uint32_t(data[i + 1]) << 16) | (std::uint32_t(data[i + 2]) << 8) | (std::uint32_t(data[i + 3]) & ~std::uint32_t(3));
		std::uint32_t const dest = src - (start + std::uint32_t(i));
		data[i] = std::uint8_t(0x48 | ((dest >> 24) & 3));
		data[i + 1] = std::uint8_t(dest >> 16);
		data[i + 2] = std::uint8_t(dest >> 8);
		data[i + 3] = std::uint8_t((data[i + 3] & 3) | (dest & 0xfc));
	}
}

// SPARC: "call" with a displacement that fits in 22 bits either way.
void sparc_convert_decode(std::uint8_t *data, std::size_t size, std::uint32_t start) noexcept
{
	for (std::size_t i = 0; i + 4 <= size; i += 4)
	{
		if (!((data[i] == 0x40) && ((data[i + 1] & 0xc0) == 0x00)) && !((data[i] == 0x7f) && ((data[i + 1] & 0xc0) == 0xc0)))
			continue;
		std::uint32_t const src = get_u32be(data + i) << 2;
		std::uint32_t dest = (src - (start + std::uint32_t(i))) >> 2;
		dest = (((0U - ((dest >> 22) & 1)) << 22) & 0x3fffffff) | (dest & 0x3fffff) | 0x40000000;
		put_u32be(data + i, dest);
	}
}

// IA-64: 128-bit bundles; the template says which of the three 41-bit slots
// hold branch-unit instructions, and IP-relative branches among them
// (opcode 5, btype 0) get their 21-bit bundle offset converted.
void ia64_convert_decode(std::uint8_t *data, std::size_t size, std::uint32_t start) noexcept
{
	static constexpr std::uint8_t branch_slots[32] = {
		0, 0, 0, 0, 0, 0, 0, 0,
		0, 0, 0, 0, 0, 0, 0, 0,
		4, 4, 6, 6, 0, 0, 7, 7,
		4, 4, 0, 0, 4, 4, 0, 0 };

	for (std::size_t i = 0; i + 16 <= size; i += 16)
	{
		unsigned const mask = branch_slots[data[i] & 0x1f];
		for (unsigned slot = 0; slot < 3; ++slot)
		{
			if (!((mask >> slot) & 1))
				continue;
			unsigned const bit_pos = 5 + 41 * slot;
			unsigned const byte_pos = bit_pos >> 3;
			unsigned const bit_res = bit_pos & 7;
			std::uint64_t insn = 0;
			for (unsigned j = 0; j < 6; ++j)
				insn |= std::uint64_t(data[i + j + byte_pos]) << (8 * j);

			std::uint64_t norm = insn >> bit_res;
			if ((((norm >> 37) & 0xf) != 0x5) || (((norm >> 9) & 0x7) != 0))
				continue;
			std::uint32_t src = std::uint32_t((norm >> 13) & 0xfffff);
			src |= (std::uint32_t(norm >> 36) & 1) << 20;
			src <<= 4;
			std::uint32_t const dest = (src - (start + std::uint32_t(i))) >> 4;
			norm &= ~(std::uint64_t(0x8fffff) << 13);
			norm |= std::uint64_t(dest & 0xfffff) << 13;
			norm |= std::uint64_t(dest & 0x100000) << (36 - 20);
			insn &= (std::uint64_t(1) << bit_res) - 1;
			insn |= norm << bit_res;
			for (unsigned j = 0; j < 6; ++j)
				data[i + j + byte_pos] = std::uint8_t(insn >> (8 * j));
		}
	}
}

// RISC-V: JAL with rd x1 or x5, and AUIPC paired with the instruction after
// it that uses its register.  The encoder stored an AUIPC pair as the
// absolute target in the second word (big-endian) with the pair's register
// numbers packed into the first, or, for an AUIPC it could not pair, swapped
// the two words' fields so that decoding restores them.
void riscv_convert_decode(std::uint8_t *data, std::size_t size, std::uint32_t start) noexcept
{
	if (size < 8)
		return;
	std::size_t const last = size - 8;
	for (std::size_t i = 0; i <= last; i += 2)
	{
		std::uint32_t insn = data[i];
		if (insn == 0xef)
		{
			// JAL: rd in bits 7-11 must be x1 or x5
			std::uint32_t const b1 = data[i + 1];
			if (b1 & 0x0d)
				continue;
			std::uint32_t const b2 = data[i + 2];
			std::uint32_t const b3 = data[i + 3];
			std::uint32_t const pc = start + std::uint32_t(i);
			std::uint32_t addr = ((b1 & 0xf0) << 13) | (b2 << 9) | (b3 << 1);
			addr -= pc;
			data[i + 1] = std::uint8_t((b1 & 0x0f) | ((addr >> 8) & 0xf0));
			data[i + 2] = std::uint8_t(((addr >> 16) & 0x0f) | ((addr >> 7) & 0x10) | ((addr << 4) & 0xe0));
			data[i + 3] = std::uint8_t(((addr >> 4) & 0x7f) | ((addr >> 13) & 0x80));
			i += 4 - 2;
		}
		else if ((insn & 0x7f) == 0x17)
		{
			// AUIPC
			insn |= std::uint32_t(data[i + 1]) << 8;
			insn |= std::uint32_t(data[i + 2]) << 16;
			insn |= std::uint32_t(data[i + 3]) << 24;
			std::uint32_t insn2;
			if (insn & 0xe80)
			{
				// rd is neither x0 nor x2: left as the encoder found it
				// unless the next instruction matches, in which case the
				// encoder swapped the fields
				insn2 = get_u32le(data + i + 4);
				if (((insn << 8) ^ (insn2 - 3)) & 0xf8003)
				{
					i += 6 - 2;
					continue;
				}
				std::uint32_t addr = insn & 0xfffff000;
				addr += insn2 >> 20;
				insn = 0x17 | (2 << 7) | (insn2 << 12);
				insn2 = addr;
			}
			else
			{
				// rd x0 or x2 marks a converted pair
				std::uint32_t const insn2_rs1 = insn >> 27;
				if (std::uint32_t((insn - 0x3117) << 18) >= (insn2_rs1 & 0x1d))
				{
					i += 4 - 2;
					continue;
				}
				std::uint32_t addr = get_u32be(data + i + 4);
				addr -= start + std::uint32_t(i);
				insn2 = (insn >> 12) | (addr << 20);
				insn = 0x17 | (insn2_rs1 << 7) | ((addr + 0x800) & 0xfffff000);
			}
			put_u32le(data + i, insn);
			put_u32le(data + i + 4, insn2);
			i += 8 - 2;
		}
	}
}

void delta_decode(std::uint8_t *data, std::size_t size, unsigned distance) noexcept
{
	// the bytes before the stream count as zero
	for (std::size_t i = distance; i < size; ++i)
		data[i] = std::uint8_t(data[i] + data[i - distance]);
}


//**************************************************************************
//  BCJ2
//**************************************************************************

namespace {

// the binary range decoder of LZMA, with 11-bit probabilities
class bcj2_range_decoder
{
public:
	bcj2_range_decoder(std::uint8_t const *data, std::size_t size) noexcept : m_p(data), m_end(data + size) { }

	bool init() noexcept
	{
		if ((m_end - m_p) < 5)
			return false;
		for (int i = 0; i < 5; ++i)
			m_code = (m_code << 8) | *m_p++;
		return true;
	}

	// -1 when the stream runs out
	int decode_bit(std::uint16_t &prob) noexcept
	{
		std::uint32_t const bound = (m_range >> 11) * prob;
		int bit;
		if (m_code < bound)
		{
			m_range = bound;
			prob += (2048 - prob) >> 5;
			bit = 0;
		}
		else
		{
			m_range -= bound;
			m_code -= bound;
			prob -= prob >> 5;
			bit = 1;
		}
		if (m_range < (1U << 24))
		{
			if (m_p == m_end)
				return -1;
			m_range <<= 8;
			m_code = (m_code << 8) | *m_p++;
		}
		return bit;
	}

private:
	std::uint8_t const *m_p;
	std::uint8_t const *m_end;
	std::uint32_t m_range = 0xffffffff;
	std::uint32_t m_code = 0;
};

// E8, E9, or a 0F 8x conditional jump
constexpr bool bcj2_is_jump(std::uint8_t prev, std::uint8_t b) noexcept
{
	return ((b & 0xfe) == 0xe8) || ((prev == 0x0f) && ((b & 0xf0) == 0x80));
}

} // anonymous namespace

bool bcj2_decode(
		std::uint8_t const *main, std::size_t main_size,
		std::uint8_t const *call, std::size_t call_size,
		std::uint8_t const *jump, std::size_t jump_size,
		std::uint8_t const *rc, std::size_t rc_size,
		std::uint8_t *out, std::size_t out_size) noexcept
{
	// probabilities: one per byte before an E8, one for E9, one for Jcc
	std::uint16_t probs[256 + 2];
	for (std::uint16_t &p : probs)
		p = 1024;
	bcj2_range_decoder range(rc, rc_size);
	if (!range.init())
		return false;

	std::size_t in_pos = 0, out_pos = 0;
	std::uint8_t prev = 0;
	while (out_pos < out_size)
	{
		// plain bytes up to and including the next candidate opcode
		std::uint8_t b = 0;
		bool candidate = false;
		while ((in_pos < main_size) && (out_pos < out_size))
		{
			b = main[in_pos++];
			out[out_pos++] = b;
			if (bcj2_is_jump(prev, b))
			{
				candidate = true;
				break;
			}
			prev = b;
		}
		if (!candidate)
			break;
		if (out_pos == out_size)
			break;

		std::uint16_t &prob = (b == 0xe8) ? probs[prev] : (b == 0xe9) ? probs[256] : probs[257];
		int const bit = range.decode_bit(prob);
		if (bit < 0)
			return false;
		if (!bit)
		{
			prev = b;
			continue;
		}

		std::uint8_t const *target;
		if (b == 0xe8)
		{
			if (call_size < 4)
				return false;
			target = call;
			call += 4;
			call_size -= 4;
		}
		else
		{
			if (jump_size < 4)
				return false;
			target = jump;
			jump += 4;
			jump_size -= 4;
		}
		std::uint32_t const dest = get_u32be(target) - std::uint32_t(out_pos + 4);
		for (int k = 0; (k < 4) && (out_pos < out_size); ++k)
			out[out_pos++] = std::uint8_t(dest >> (8 * k));
		prev = std::uint8_t(dest >> 24);
	}
	return out_pos == out_size;
}

} // namespace util::sevenzip
