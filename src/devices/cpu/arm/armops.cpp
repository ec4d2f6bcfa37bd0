// ARM processor: single and block data transfers, and the coprocessor
// instructions (the VL86C020's registers, or the BCD arithmetic unit).

#include "arm.h"

#include "runtime/machine.h"

#include <cstdio>


//**************************************************************************
//  SINGLE DATA TRANSFER
//**************************************************************************

void arm_cpu_device::execute_single_transfer(u32 insn)
{
	bool const pre = insn & 0x01000000;
	bool const up = insn & 0x00800000;
	bool const byte = insn & 0x00400000;
	bool const writeback = insn & 0x00200000;
	bool const load = insn & 0x00100000;
	unsigned const rn = (insn >> 16) & 0xf;
	unsigned const rd = (insn >> 12) & 0xf;

	u32 offset;
	// Bit 25 set selects a shifted register as offset. The shifter's carry is not wanted, since a
	// transfer leaves the flags alone.
	if (insn & 0x02000000)
	{
		u32 unused;
		offset = decode_shifted_operand(insn, false, unused);
	}
	else
	{
		offset = insn & 0xfff;
	}

	// R15 as base reads 8 bytes ahead, and its status bits are stripped so that they do not enter
	// the address arithmetic.
	u32 const base = (rn == 15) ? (r15() & PC_MASK) + 8 : reg(rn);
	u32 const address = pre ? (up ? base + offset : base - offset) : base;

	if (load)
	{
		m_icount -= 3;
		if (byte)
		{
			reg(rd) = read_byte(address);
		}
		else
		{
			// An unaligned word load rotates the aligned word so that the addressed byte comes
			// lowest: 0x11223344 read at an address ending in 1 gives 0x44112233.
			u32 const value = read_word_rotated(address);
			if (rd != 15)
			{
				reg(rd) = value;
			}
			else
			{
				// only the PC field is loaded; the execute loop adds 4 after
				r15() = (r15() & STATUS_MASK) | (value & PC_MASK);
				if (m_copro_type == coprocessor_type::vl86c020 || (read_word_rotated(address) & 3) == 0)
					r15() = pc_add(r15(), u32(-4));
				m_icount -= 2;
			}
		}
	}
	else
	{
		m_icount -= 2;
		if (byte)
			write_byte(address, u8(rd == 15 ? r15() : reg(rd)));
		else
			write_word(address, (rd == 15) ? r15() + 8 : reg(rd));
	}

	if (pre)
	{
		// When a load targets its own base register, the loaded value wins over the writeback.
		if (writeback && !(load && rd == rn))
			reg(rn) = address;
	}
	else if (rd != rn)
	{
		if (writeback && up)
			logerror("%08x:  RegisterWritebackIncrement %d %d %d\n", r15(), 0, 1, 1);
		// Post-indexing updates the base whether or not the writeback bit is set; here the bit
		// only adds a log line.
		reg(rn) = up ? address + offset : address - offset;
		if (writeback && !up)
			logerror("%08x:  RegisterWritebackDecrement %d %d %d\n", r15(), 0, 1, 0);
	}
}


//**************************************************************************
//  BLOCK DATA TRANSFER
//**************************************************************************

int arm_cpu_device::load_block_incrementing(u32 mask, u32 address, bool s_flag)
{
	int count = 0;
	for (unsigned i = 0; i < 16; ++i)
	{
		if (!(mask & (1u << i)))
			continue;
		// The address is advanced before each access, so the caller passes a start 4 below the
		// first word. The lowest register comes from the lowest address.
		address += 4;
		u32 const value = read_word_rotated(address);
		if (i != 15)
			reg(i) = value;
		else if (s_flag)
			r15() = value;
		else
			r15() = (r15() & STATUS_MASK) | (value & PC_MASK);
		++count;
	}
	return count;
}

int arm_cpu_device::load_block_decrementing(u32 mask, u32 address, bool s_flag, u32 &r15_value, bool &r15_loaded)
{
	int count = 0;
	r15_loaded = false;
	// Going down from R15 keeps the highest register at the highest address. R15 therefore comes
	// first, and storing it at once could switch banks for the registers still to load.
	for (int i = 15; i >= 0; --i)
	{
		if (!(mask & (1u << i)))
			continue;
		address -= 4;
		u32 const value = read_word_rotated(address);
		if (i != 15)
		{
			reg(i) = value;
		}
		else
		{
			// held back until the writeback is done
			r15_value = s_flag ? value : (r15() & STATUS_MASK) | (value & PC_MASK);
			r15_loaded = true;
		}
		++count;
	}
	return count;
}

int arm_cpu_device::store_block_incrementing(u32 mask, u32 address)
{
	int count = 0;
	for (unsigned i = 0; i < 16; ++i)
	{
		if (mask & (1u << i))
		{
			// As in the loads, the step comes before the access, so the start lies one word
			// outside the block.
			address += 4;
			write_word(address, reg(i));
			++count;
		}
	}
	return count;
}

int arm_cpu_device::store_block_decrementing(u32 mask, u32 address)
{
	int count = 0;
	for (int i = 15; i >= 0; --i)
	{
		if (mask & (1u << i))
		{
			// With R0 and R1 in the mask and a start of 0x1000, R1 goes to 0xFFC and R0 to 0xFF8,
			// the same layout in memory as an incrementing store.
			address -= 4;
			write_word(address, reg(i));
			++count;
		}
	}
	return count;
}

void arm_cpu_device::execute_block_transfer(u32 insn)
{
	bool const pre = insn & 0x01000000;
	bool const up = insn & 0x00800000;
	bool const s_flag = insn & 0x00400000;
	bool const writeback = insn & 0x00200000;
	bool const load = insn & 0x00100000;
	unsigned const rn = (insn >> 16) & 0xf;
	u32 const mask = insn & 0xffff;
	bool const with_pc = mask & 0x8000;

	u32 const base = reg(rn);
	// The helpers step before each access, which this start compensates for. With a base of
	// 0x1000, increment-after starts at 0xFFC and first touches 0x1000, while increment-before
	// starts at 0x1000 and first touches 0x1004. The decrementing forms mirror this.
	u32 const start = up ? (pre ? base : base - 4) : (pre ? base : base + 4);

	if (load)
	{
		// the base as seen in the mode the instruction started in
		u32 &base_register = m_sArmRegister[register_bank_map[r15() & MODE_MASK][rn]];
		// The S bit has two meanings on a load: without R15 in the list it loads the user bank,
		// with R15 it restores the status bits along with the PC.
		bool const user_bank = s_flag && !with_pc;
		u32 const old_mode = r15() & MODE_MASK;
		// reg() picks the bank from the mode bits in R15, so clearing them for the transfer
		// redirects it to the user registers. ORing the old mode back is enough, as the bits are
		// zero meanwhile.
		if (user_bank)
			r15() &= ~MODE_MASK;

		int count;
		if (up)
		{
			count = load_block_incrementing(mask, start, s_flag);
			if (user_bank)
				r15() |= old_mode;
			// If the base was in the list, its loaded value is kept. Otherwise the saved reference
			// updates the right bank even when loading R15 has changed the mode.
			if (writeback && !(mask & (1u << rn)))
				base_register += 4 * count;
		}
		else
		{
			u32 r15_value = 0;
			bool r15_loaded = false;
			count = load_block_decrementing(mask, start, s_flag, r15_value, r15_loaded);
			if (user_bank)
				r15() |= old_mode;
			if (writeback)
			{
				if (rn == 15)
					logerror("%08x:  Illegal LDRM writeback to r15\n", r15());
				reg(rn) -= 4 * count;
			}
			if (r15_loaded)
				r15() = r15_value;
		}

		// An empty list transfers nothing and leaves the base as it was, but still costs the two
		// fixed cycles.
		m_icount -= count + 2;
		if (with_pc)
		{
			// This cancels the 4 that the execute loop adds afterwards: a loaded address of 0x8000
			// is held as 0x7FFC for the moment.
			r15() = pc_add(r15(), u32(-4));
			m_icount -= 2;
		}
	}
	else
	{
		// A stored R15 points 12 bytes past the instruction. The change is temporary and is taken
		// back after the transfer; the start address was computed before it.
		if (with_pc)
			r15() = pc_add(r15(), 12);
		u32 const old_mode = r15() & MODE_MASK;
		// Unlike a load, a store with the S bit uses the user bank whether or not R15 is in the
		// list.
		if (s_flag)
			r15() &= ~MODE_MASK;

		int const count = up ? store_block_incrementing(mask, start) : store_block_decrementing(mask, start);

		if (s_flag)
			r15() |= old_mode;
		if (with_pc)
			r15() = pc_add(r15(), u32(-12));
		// The writeback follows the transfer, so a base register in the list is stored with its
		// old value. The mode is already restored, so reg(rn) is the instruction's own base again.
		if (writeback)
		{
			if (up)
				reg(rn) += 4 * count;
			else
				reg(rn) -= 4 * count;
		}
		m_icount -= count + 1;
	}
}


//**************************************************************************
//  COPROCESSOR
//**************************************************************************

void arm_cpu_device::execute_coprocessor(u32 insn)
{
	m_icount -= 1;
	if (m_copro_type == coprocessor_type::vl86c020)
		execute_vl86c020(insn);
	else
		execute_bcd_coprocessor(insn);
}

void arm_cpu_device::execute_vl86c020(u32 insn)
{
	unsigned const rd = (insn >> 12) & 0xf;
	unsigned const crn = (insn >> 16) & 0xf;
	// Bit 4 separates register transfers from data operations, and bit 20 gives the direction: set
	// moves from the coprocessor to the processor.
	if ((insn & 0x0f100010) == 0x0e100010)
	{
		// MRC; register 0 reads the chip's identification
		reg(rd) = crn ? m_coproRegister[crn] : 0x41560300;
	}
	else if ((insn & 0x0f100010) == 0x0e000010)
	{
		// MCR; register 0 is read-only
		if (crn)
			m_coproRegister[crn] = reg(rd);
	}
	else
	{
		// CDP: the VL86C020 has no data operations
		std::printf("%08x:  Unimplemented VL86C020 copro instruction %08x %d %d\n", r15() & 0x3ffffff, insn, int(rd), int(crn));
		// Standard output may be buffered, so the flush gets the message out before the debugger
		// stops the machine.
		std::fflush(stdout);
		machine().break_into_debugger();
	}
}

u32 arm_cpu_device::bcd_to_integer(u32 value)
{
	u32 result = 0;
	u32 scale = 1;
	for (int k = 0; k < 8; ++k)
	{
		// Digits are not checked: a nibble above 9 simply counts with its full value, so 0x1A
		// gives 20. Even eight nibbles of 15 fit in 32 bits.
		result += ((value >> (4 * k)) & 0xf) * scale;
		scale *= 10;
	}
	return result;
}

u32 arm_cpu_device::integer_to_bcd(u32 value)
{
	u32 result = 0;
	for (int k = 0; k < 8; ++k)
	{
		// Only the low eight decimal digits survive: 123456789 becomes 0x23456789.
		result |= (value % 10) << (4 * k);
		value /= 10;
	}
	return result;
}

void arm_cpu_device::execute_bcd_coprocessor(u32 insn)
{
	unsigned const rd = (insn >> 12) & 0xf;
	unsigned const crn = (insn >> 16) & 0xf;
	u32 *const cr = m_coproRegister;
	if ((insn & 0x0f100010) == 0x0e100010)
	{
		reg(rd) = cr[crn];
	}
	else if ((insn & 0x0f100010) == 0x0e000010)
	{
		cr[crn] = reg(rd);
		// Writing CR2 starts the operation at once, so CR0 and CR1 must be loaded first. The other
		// registers are plain storage.
		if (crn == 2)
		{
			// a command on CR0 and CR1, answer in CR5
			switch (cr[2])
			{
			// A sum beyond eight digits loses its carry: 0x99999999 plus 0x00000001 leaves 0 in
			// CR5.
			case 0: cr[5] = integer_to_bcd(bcd_to_integer(cr[0]) + bcd_to_integer(cr[1])); break;
			case 1: cr[5] = integer_to_bcd(bcd_to_integer(cr[0]) * bcd_to_integer(cr[1])); break;
			case 3: cr[5] = integer_to_bcd(bcd_to_integer(cr[0]) - bcd_to_integer(cr[1])); break;
			// An unknown command leaves the previous answer in CR5.
			default: logerror("Unknown bcd copro command %08x\n", cr[2]); break;
			}
		}
	}
	else
	{
		// CDP: unsigned division of CR0 by CR1
		if (cr[1])
		{
			cr[3] = cr[0] / cr[1];
			cr[4] = cr[0] % cr[1];
		}
		else
		{
			// A zero divisor must not reach the host's division, which would be undefined; both
			// results read as all ones instead.
			cr[3] = cr[4] = 0xffffffff;
		}
	}
}
