// NEC V-series: the devices, the execute loop with its approximate prefetch
// queue, interrupts, memory access, operand decoding and flags.  The
// instructions are in necinstr.cpp, the 8080 emulation mode in nec80.cpp.

#include "nec.h"

#include "debugger/debugcpu.h"
#include "emucore.h"
#include "memory/addrmap.h"
#include "memory/emumem.h"
#include "runtime/machine.h"
#include "runtime/save.h"

// Runs the processor core shared by four NEC devices, which differ in bus width, queue size, fetch
// cost and address translation. on_start() binds the address spaces, the saved state and the
// debugger's registers, and on_reset() sets the state in which execution begins. run_cycles() then
// fetches opcode bytes, dispatches them through the native or emulation table and charges for the
// prefetch queue after a step. Input lines just record requests, which the loop takes between
// steps. Arithmetic leaves raw results in the flag fields, and compose_psw() and expand_psw()
// convert between those and the packed PSW.
DEFINE_DEVICE_TYPE(V20, v20_device, "v20", "NEC V20")
DEFINE_DEVICE_TYPE(V30, v30_device, "v30", "NEC V30")
DEFINE_DEVICE_TYPE(V33, v33_device, "v33", "NEC V33")
DEFINE_DEVICE_TYPE(V33A, v33a_device, "v33a", "NEC V33A")

u8 const nec_common_device::s_byte_index[8] = { 0, 2, 4, 6, 1, 3, 5, 7 };
// Shared by all instances and filled in on_start(); a second device rewrites the same values.
u8 nec_common_device::s_parity[256];

namespace {

// debugger state indices
enum
{
	// on_start() adds loop counters to NEC_AW, NEC_DS1 and NEC_AL, so each run of names must keep
	// the order of the register arrays and name lists used there.
	NEC_PC = 0, NEC_AW, NEC_CW, NEC_DW, NEC_BW, NEC_SP, NEC_BP, NEC_IX, NEC_IY,
	NEC_DS1, NEC_PS, NEC_SS, NEC_DS0,
	NEC_AL, NEC_AH, NEC_CL, NEC_CH, NEC_DL, NEC_DH, NEC_BL, NEC_BH,
	NEC_PSW, NEC_XA
};

} // anonymous namespace


//**************************************************************************
//  CONSTRUCTION
//**************************************************************************

nec_common_device::nec_common_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock,
		bool is_16bit, u8 queue_size, u8 queue_fetch_cycles, u32 cycle_shift, address_map_delegate internal_port_map) :
	cpu_device(mconfig, type, tag, owner, clock),
	m_program_config("program", ENDIANNESS_LITTLE, is_16bit ? 16 : 8, cycle_shift ? 20 : 24, 0, 20, cycle_shift ? 0 : 14),
	m_io_config("io", ENDIANNESS_LITTLE, is_16bit ? 16 : 8, 16, 0, internal_port_map),
	m_queue_size(queue_size),
	m_queue_fetch_cycles(queue_fetch_cycles),
	m_cycle_shift(cycle_shift)
{
	for (u16 &w : m_regs.w)
		w = 0;
}

// The trailing arguments give an 8-bit bus, a 4-byte queue, 4 cycles per queue fetch and a cycle
// shift of 16. fetch_byte() also uses that shift to recognise the device.
v20_device::v20_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	nec_common_device(mconfig, V20, tag, owner, clock, false, 4, 4, 16)
{
}

v30_device::v30_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	nec_common_device(mconfig, V30, tag, owner, clock, true, 6, 2, 8)
{
}

// A cycle shift of 0 marks this family: the constructor then picks a 24-bit program space, and
// fetch_byte() sends each address through v33_translate().
v33_base_device::v33_base_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock, address_map_delegate internal_port_map) :
	nec_common_device(mconfig, type, tag, owner, clock, true, 6, 1, 0, internal_port_map)
{
}

v33_device::v33_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	v33_base_device(mconfig, V33, tag, owner, clock, address_map_delegate(&v33_base_device::v33_internal_port_map, "v33_device::v33_internal_port_map"))
{
}

v33a_device::v33a_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) :
	v33_base_device(mconfig, V33A, tag, owner, clock, address_map_delegate(&v33_base_device::v33_internal_port_map, "v33a_device::v33_internal_port_map"))
{
}

// the extended-address page table, and the switch's state
void v33_base_device::v33_internal_port_map(address_map &map)
{
	// These 128 bytes hold 64 words, one for each 16K page of a megabyte. The share name must
	// match the one on_start() looks up.
	map(0xff00, 0xff7f).ram().share("v33_transtable");
	map(0xff80, 0xff81).r(&v33_base_device::xam_r, "v33_base_device::xam_r");
}

u16 v33_base_device::xam_r()
{
	return m_xa ? 1 : 0;
}

bool v33_base_device::memory_translate(int spacenum, int intention, offs_t &address, address_space *&target_space)
{
	// Program addresses alone go through the page table; those of other spaces pass unchanged, and
	// the call reports success either way.
	if (spacenum == AS_PROGRAM)
		address = v33_translate(address);
	return true;
}

device_memory_interface::space_config_vector nec_common_device::memory_space_config() const
{
	return space_config_vector{ { AS_PROGRAM, &m_program_config }, { AS_IO, &m_io_config } };
}

std::unique_ptr<util::disasm_interface> nec_common_device::make_disassembler()
{
	return std::make_unique<nec_disassembler>(*this);
}


//**************************************************************************
//  START AND RESET
//**************************************************************************

void nec_common_device::on_start()
{
	// An entry is 1 when the number of set bits is even: index 3 gives 1, index 1 gives 0.
	for (int i = 0; i < 256; ++i)
		s_parity[i] = (__builtin_popcount(i) & 1) ? 0 : 1;

	m_no_interrupt = 0;
	m_prefetch_count = 0;
	m_prefetch_reset = 0;
	m_override_base = 0;
	m_override_active = 0;
	m_ea_address = 0;
	m_ea_offset = 0;
	m_ea_disp16 = 0;
	m_debugger_pc = 0;
	m_ip = 0;
	m_prev_ip = 0;
	for (u16 &w : m_regs.w)
		w = 0;
	for (u16 &s : m_sregs)
		s = 0;
	m_chain = CHAIN_NONE;
	m_step_used = 0;

	save_item(m_regs.w, "m_regs.w");
	save_item(m_sregs, "m_sregs");
	save_item(m_ip, "m_ip");
	save_item(m_prev_ip, "m_prev_ip");
	save_item(m_TF, "m_TF", save_range::up_to(1));
	save_item(m_IF, "m_IF", save_range::up_to(1));
	save_item(m_DF, "m_DF", save_range::up_to(1));
	save_item(m_MF, "m_MF", save_range::up_to(1));
	save_item(m_SignVal, "m_SignVal");
	save_item(m_AuxVal, "m_AuxVal");
	save_item(m_OverVal, "m_OverVal");
	save_item(m_ZeroVal, "m_ZeroVal");
	save_item(m_CarryVal, "m_CarryVal");
	save_item(m_ParityVal, "m_ParityVal");
	// Bit 0 is a pending INTP request and bit 1 a pending NMI, hence the limit of 3.
	save_item(m_pending_irq, "m_pending_irq", save_range::up_to(3));
	save_item(m_nmi_state, "m_nmi_state");
	save_item(m_irq_state, "m_irq_state");
	save_item(m_poll_state, "m_poll_state");
	save_item(m_no_interrupt, "m_no_interrupt");
	save_item(m_halted, "m_halted");
	// The count goes below zero while a step has taken more bytes than were queued, and the upper
	// limit of 6 is the largest queue among these devices.
	save_item(m_prefetch_count, "m_prefetch_count", save_range::between(-128, 6));
	save_item(m_prefetch_reset, "m_prefetch_reset");
	// the mode lock and a step spread over several dispatches (a prefix, a
	// repeat before another byte, the trap step) survive a save
	save_item(m_native_lock, "m_native_lock", save_range::up_to(1));
	save_item(m_override_active, "m_override_active", save_range::up_to(1));
	save_item(m_override_base, "m_override_base");
	save_item(m_chain, "m_chain", save_range::up_to(CHAIN_FETCHED));
	save_item(m_chained_op, "m_chained_op");
	save_item(m_chain_native, "m_chain_native", save_range::up_to(1));
	save_item(m_chain_parts, "m_chain_parts");
	save_item(m_trap_pending, "m_trap_pending", save_range::up_to(1));
	save_item(m_step_used, "m_step_used", save_range::between(-0x100000, 0x100000));

	m_program = &space(AS_PROGRAM);
	// Just one of the two fetch caches is set up, and fetch_byte() must pick the same one. The V20
	// is the device with the 8-bit bus.
	if (m_program->data_width() == 8)
		m_program->cache(m_fetch_cache_8);
	else
	{
		if (is_v33())
			save_item(m_xa, "m_xa", save_range::up_to(1));
		m_program->cache(m_fetch_cache_16);
	}
	m_io = &space(AS_IO);
	// The pointer is kept so that translation needs no port access. v33_translate() tests it
	// before use.
	if (is_v33())
	{
		if (memory_share *const share = find_memory_share("v33_transtable"))
			m_xa_table = static_cast<u16 *>(share->ptr());
	}

	add_state_entry(NEC_PC, "PC", m_ip).set_format_text("%04X");
	// PSW and the generic PC entries share m_debugger_pc as scratch storage, because none of them
	// exists as a plain variable. export_state_value() fills it before a read, and
	// import_state_value() unpacks it after a write.
	add_state_entry(NEC_PSW, "PSW", m_debugger_pc).set_format_text("%04X").set_import().set_export();
	static char const *const word_names[8] = { "AW", "CW", "DW", "BW", "SP", "BP", "IX", "IY" };
	for (int i = 0; i < 8; ++i)
		add_state_entry(NEC_AW + i, word_names[i], m_regs.w[i]).set_format_text("%04X");
	static char const *const segment_names[4] = { "DS1", "PS", "SS", "DS0" };
	for (int i = 0; i < 4; ++i)
		add_state_entry(NEC_DS1 + i, segment_names[i], m_sregs[i]).set_format_text("%04X");
	static char const *const byte_names[8] = { "AL", "AH", "CL", "CH", "DL", "DH", "BL", "BH" };
	for (int i = 0; i < 8; ++i)
		add_state_entry(NEC_AL + i, byte_names[i], m_regs.b[i]).set_hidden();
	if (is_v33())
		add_state_entry(NEC_XA, "XA", m_xa).set_mask(1);
	add_state_entry(STATE_GENPC, "GENPC", m_debugger_pc).set_hidden().set_import().set_export();
	add_state_entry(STATE_GENPCBASE, "CURPC", m_debugger_pc).set_hidden().set_export();
	add_state_entry(STATE_GENFLAGS, "GENFLAGS", m_debugger_pc).set_format_text("%16s").set_hidden();

	set_icountptr(m_cycles_left);
}

void nec_common_device::on_reset()
{
	for (u16 &w : m_regs.w)
		w = 0;
	// With the offset at 0, execution starts at linear address 0xffff0.
	m_sregs[PS] = 0xffff;
	m_sregs[SS] = m_sregs[DS0] = m_sregs[DS1] = 0;
	m_ip = 0;
	m_prev_ip = 0;
	m_SignVal = 0;
	m_AuxVal = 0;
	m_OverVal = 0;
	// The flag fields hold results, not flags, so a nonzero value here means Z is clear. The 1 in
	// m_ParityVal has an odd number of set bits and clears P in the same way.
	m_ZeroVal = 1;
	m_CarryVal = 0;
	m_ParityVal = 1;
	m_TF = m_IF = m_DF = 0;
	m_MF = 1;
	// While the lock is set, expand_psw() keeps the mode flag at 1 whatever PSW is loaded.
	// enter_emulation_mode() releases it.
	m_native_lock = 1;
	m_pending_irq = 0;
	m_nmi_state = 0;
	m_irq_state = 0;
	m_poll_state = 1;
	m_halted = 0;
	if (is_v33())
		m_xa = 0;
	m_prefetch_reset = 1;
	m_chain = CHAIN_NONE;
	m_chain_parts = 0;
	m_trap_pending = 0;
	m_override_active = 0;
	m_step_used = 0;
}


//**************************************************************************
//  STATE
//**************************************************************************

void nec_common_device::export_state_value(device_state_entry const &entry)
{
	switch (entry.index())
	{
	// m_prev_ip is the start of the current step, so this address stays on the first prefix while
	// m_ip moves through the instruction.
	case STATE_GENPCBASE: m_debugger_pc = (u32(m_sregs[PS]) << 4) + m_prev_ip; break;
	case STATE_GENPC: m_debugger_pc = (u32(m_sregs[PS]) << 4) + m_ip; break;
	case NEC_PSW: m_debugger_pc = compose_psw(); break;
	default: break;
	}
}

void nec_common_device::import_state_value(device_state_entry const &entry)
{
	switch (entry.index())
	{
	case STATE_GENPC:
	{
		// PS is kept when the address lies within its 64K. The subtraction is unsigned, so an
		// address below the segment also gives a large value. With PS 0x1000, 0x12345 sets the
		// offset to 0x2345, whereas 0x0ffff wraps and becomes PS 0x0fff, offset 0xf.
		u32 const d = m_debugger_pc - (u32(m_sregs[PS]) << 4);
		if (d > 0xffff)
		{
			m_sregs[PS] = u16(m_debugger_pc >> 4);
			m_ip = u16(m_debugger_pc & 0xf);
		}
		else
			m_ip = u16(d);
		m_prev_ip = m_ip;
		break;
	}
	case NEC_PSW:
		expand_psw(u16(m_debugger_pc));
		break;
	default:
		break;
	}
}

void nec_common_device::export_state_text(device_state_entry const &entry, std::string &text)
{
	if (entry.index() == STATE_GENFLAGS)
	{
		u16 const f = compose_psw();
		text = util::string_format("%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c%c",
				(f & 0x8000) ? 'N' : 'E', '?', '?', '?',
				(f & 0x0800) ? 'O' : '.', (f & 0x0400) ? 'D' : '.', (f & 0x0200) ? 'I' : '.', (f & 0x0100) ? 'T' : '.',
				(f & 0x0080) ? 'S' : '.', (f & 0x0040) ? 'Z' : '.', '.', (f & 0x0010) ? 'A' : '.',
				'.', (f & 0x0004) ? 'P' : '.', '.', (f & 0x0001) ? 'C' : '.');
	}
}


//**************************************************************************
//  MEMORY AND PORTS
//**************************************************************************

u32 nec_common_device::v33_translate(u32 linear) const
{
	// Bits 14 to 19 choose the page and the low 14 bits pass through. Linear 0x12345 is page 4,
	// offset 0x2345; if entry 4 holds 0x10, the result is 0x42345.
	if (m_xa && m_xa_table)
		return (u32(m_xa_table[(linear >> 14) & 0x3f]) << 14) | (linear & 0x3fff);
	// With translation off, addresses wrap at one megabyte, so 0x10ffef becomes 0x0ffef.
	return linear & 0xfffff;
}

// hot path: every instruction byte
u8 nec_common_device::fetch_byte()
{
	u32 const linear = linear_pc();
	u8 data;
	if (m_cycle_shift == 16)
		data = m_fetch_cache_8.read_byte(linear);
	else if (m_cycle_shift == 8)
		data = m_fetch_cache_16.read_byte(linear);
	else
		data = m_fetch_cache_16.read_byte(v33_translate(linear));
	m_ip++;
	// This may go negative; run_cycles() charges the shortfall once the step is over.
	m_prefetch_count--;
	return data;
}

u8 nec_common_device::port_read_8(u16 port) { return m_io->read_8(port); }
u16 nec_common_device::port_read_16(u16 port) { return m_io->read_16_unaligned(port); }
void nec_common_device::port_write_8(u16 port, u8 data) { m_io->write_8(port, data); }
void nec_common_device::port_write_16(u16 port, u16 data) { m_io->write_16_unaligned(port, data); }

// the 24 effective-address forms
void nec_common_device::compute_ea(u8 modrm)
{
	// The caller must have just fetched the modrm byte, since displacement bytes are read from the
	// instruction stream here. Register operands, mod 3, have no address and must not be passed
	// in.
	int const mod = modrm >> 6;
	int const rm = modrm & 7;
	u16 disp = 0;
	if (mod == 1)
		disp = u16(s16(s8(fetch_byte())));
	else if (mod == 2 || (mod == 0 && rm == 6))
	{
		m_ea_disp16 = fetch_word();
		disp = m_ea_disp16;
	}
	u16 const bw = m_regs.w[BW], bp = m_regs.w[BP], ix = m_regs.w[IX], iy = m_regs.w[IY];
	// Forms that use BP as a base switch to SS; the rest stay with DS0.
	int seg = DS0;
	u16 offset;
	switch (rm)
	{
	case 0: offset = u16(bw + ix + disp); break;
	case 1: offset = u16(bw + iy + disp); break;
	case 2: offset = u16(bp + ix + disp); seg = SS; break;
	case 3: offset = u16(bp + iy + disp); seg = SS; break;
	case 4: offset = u16(ix + disp); break;
	case 5: offset = u16(iy + disp); break;
	case 6:
		// Mod 0 with rm 6 is a bare 16-bit address. BP without a displacement therefore has to be
		// encoded as mod 1 with a zero byte.
		if (mod == 0)
			offset = disp;
		else
		{
			offset = u16(bp + disp);
			seg = SS;
		}
		break;
	default: offset = u16(bw + disp); break;
	}
	// The offset wraps within 64K before the segment base is added: BW 0xfff0 plus IX 0x0020 gives
	// 0x0010.
	m_ea_offset = offset;
	m_ea_address = segment_base(seg) + offset;
}


//**************************************************************************
//  FLAGS
//**************************************************************************

u16 nec_common_device::compose_psw() const
{
	// Bits 1 and 12 to 14 read as 1 whatever the state. The control flags are shifted straight
	// into place, so they must hold just 0 or 1.
	return u16((CF() ? 0x0001 : 0) | 0x0002 | (PF() ? 0x0004 : 0) | (AF() ? 0x0010 : 0) | (ZF() ? 0x0040 : 0) | (SF() ? 0x0080 : 0)
			| (m_TF << 8) | (m_IF << 9) | (m_DF << 10) | (OF() ? 0x0800 : 0) | 0x7000 | (m_MF << 15));
}

void nec_common_device::expand_psw(u16 psw)
{
	// Stores values that stand in for a result with the requested flags. Z and P are inverted
	// because a result of zero, which also has even parity, is what sets them.
	m_CarryVal = psw & 0x0001;
	m_ParityVal = (psw & 0x0004) ? 0 : 1;
	m_AuxVal = psw & 0x0010;
	m_ZeroVal = (psw & 0x0040) ? 0 : 1;
	m_SignVal = (psw & 0x0080) ? -1 : 0;
	m_TF = (psw >> 8) & 1;
	m_IF = (psw >> 9) & 1;
	m_DF = (psw >> 10) & 1;
	m_OverVal = psw & 0x0800;
	m_MF = ((psw & 0x8000) || m_native_lock) ? 1 : 0;
}

u32 nec_common_device::add_byte(u32 a, u32 b)
{
	// Both operands must fit in 8 bits, so that bit 8 of the sum is the carry. Overflow means the
	// result's sign differs from both operands: 0x7f + 0x01 = 0x80 sets overflow and the auxiliary
	// carry but not the carry.
	u32 const r = a + b;
	m_CarryVal = r & 0x100;
	m_OverVal = (r ^ a) & (r ^ b) & 0x80;
	m_AuxVal = (r ^ a ^ b) & 0x10;
	set_szp_byte(r);
	return r & 0xff;
}

u32 nec_common_device::add_word(u32 a, u32 b)
{
	u32 const r = a + b;
	m_CarryVal = r & 0x10000;
	m_OverVal = (r ^ a) & (r ^ b) & 0x8000;
	m_AuxVal = (r ^ a ^ b) & 0x10;
	set_szp_word(r);
	return r & 0xffff;
}

u32 nec_common_device::sub_byte(u32 a, u32 b)
{
	// A borrow wraps the 32-bit difference and sets bit 8, as in 0x10 - 0x20. Overflow needs
	// operands of different sign and a result whose sign differs from a: 0x80 - 0x01 = 0x7f.
	u32 const r = a - b;
	m_CarryVal = r & 0x100;
	m_OverVal = (a ^ b) & (a ^ r) & 0x80;
	m_AuxVal = (r ^ a ^ b) & 0x10;
	set_szp_byte(r);
	return r & 0xff;
}

u32 nec_common_device::sub_word(u32 a, u32 b)
{
	u32 const r = a - b;
	m_CarryVal = r & 0x10000;
	m_OverVal = (a ^ b) & (a ^ r) & 0x8000;
	m_AuxVal = (r ^ a ^ b) & 0x10;
	set_szp_word(r);
	return r & 0xffff;
}

u8 nec_common_device::inc_byte(u8 a)
{
	// The carry is left untouched here and in the other increment and decrement helpers. Overflow
	// has a single case, 0x7f becoming 0x80.
	u32 const r = a + 1;
	m_OverVal = (a == 0x7f) ? 1 : 0;
	m_AuxVal = (a ^ r) & 0x10;
	set_szp_byte(r);
	return u8(r);
}

u16 nec_common_device::inc_word(u16 a)
{
	u32 const r = a + 1;
	m_OverVal = (a == 0x7fff) ? 1 : 0;
	m_AuxVal = (a ^ r) & 0x10;
	set_szp_word(r);
	return u16(r);
}

u8 nec_common_device::dec_byte(u8 a)
{
	// Zero wraps to 0xff with the auxiliary carry set, and 0x80 becoming 0x7f is the one overflow.
	u32 const r = a - 1;
	m_OverVal = (a == 0x80) ? 1 : 0;
	m_AuxVal = (a ^ r) & 0x10;
	set_szp_byte(r);
	return u8(r);
}

u16 nec_common_device::dec_word(u16 a)
{
	u32 const r = a - 1;
	m_OverVal = (a == 0x8000) ? 1 : 0;
	m_AuxVal = (a ^ r) & 0x10;
	set_szp_word(r);
	return u16(r);
}


//**************************************************************************
//  EXECUTION
//**************************************************************************

// hot path: the execute loop.  A step is one instruction with its
// prefixes; a segment prefix, a repeat prefix before another byte and the
// trap step after POP PSW or RETI each end their dispatch with m_chain
// set, and the loop runs the rest of the step without taking interrupts,
// without host recursion, and returns between parts once the budget is spent.
void nec_common_device::run_cycles()
{
	bool const hooks = (machine().debug_flags() & running_machine::DEBUG_FLAG_CALL_HOOK) != 0;
	if (m_halted)
	{
		// A halted processor uses up its whole budget at once; apply_input_line() wakes it when
		// INTP or NMI is asserted.
		m_cycles_left = 0;
		if (hooks)
			if (device_debug *const debugger = debug())
				debugger->on_instruction(linear_pc());
		return;
	}

	while (m_cycles_left > 0)
	{
		if (m_halted)
		{
			m_cycles_left = 0;
			break;
		}

		if (m_chain == CHAIN_NONE)
		{
			m_prev_ip = m_ip;
			// NMI ignores the interrupt flag and goes first. An INTP pending alongside it waits,
			// because enter_interrupt() clears m_IF. A nonzero m_no_interrupt holds off both.
			if (m_pending_irq && !m_no_interrupt && ((m_pending_irq & 2) || m_IF))
			{
				if (m_pending_irq & 2)
				{
					enter_interrupt(2, 2);
					m_pending_irq &= ~2u;
				}
				else
				{
					enter_interrupt(0, 1);
					m_pending_irq &= ~1u;
					m_irq_state = 0;
				}
			}
			// Counting down after the test above means that a value of 1 protects exactly one
			// step.
			if (m_no_interrupt)
				m_no_interrupt--;
			m_step_used = 0;
			m_chain_parts = 0;
		}

		if (hooks)
			if (device_debug *const debugger = debug())
				debugger->on_instruction(linear_pc());

		s32 const start = m_cycles_left;
		// The chain state is copied and cleared before dispatch, because the handler may set it
		// again for the next part.
		u8 const chain = m_chain;
		bool const native = m_MF || m_chain_native;
		// With CHAIN_FETCHED the byte has already been read, so fetching again would skip one.
		u8 const op = (chain == CHAIN_FETCHED) ? m_chained_op : fetch_byte();
		m_chain = CHAIN_NONE;
		m_chain_native = 0;
		(this->*(native ? native_opcode_table[op] : emulation_opcode_table[op]))();
		m_step_used += start - m_cycles_left;

		if (m_chain != CHAIN_NONE)
		{
			// a long chain of prefixes settles its queue now and then, so
			// that bytes costing nothing still use up the budget
			if (++m_chain_parts < 8)
				continue;
			m_chain_parts = 0;
		}
		else
		{
			// A segment override lasts until the step ends, so it survives the earlier parts of a
			// chain.
			m_override_active = 0;
			// Tested after a complete step, so prefixes on the traced instruction do not trigger
			// the trap early.
			if (m_trap_pending)
			{
				m_trap_pending = 0;
				enter_interrupt(1, 0);
			}
		}

		// prefetch queue: bytes taken beyond the queue cost a bus fetch each
		// unless the step was long enough to hide it; a transfer empties it
		s32 used = m_step_used;
		m_step_used = 0;
		int const q = m_queue_fetch_cycles;
		// With q at 2, a count of -3 and 5 cycles used, the first two bytes are hidden by the
		// step, leaving 1 cycle, and the third costs 2 extra.
		while (m_prefetch_count < 0)
		{
			m_prefetch_count++;
			if (used > q)
				used -= q;
			else
				m_cycles_left -= q;
		}
		if (m_prefetch_reset)
		{
			m_prefetch_count = 0;
			m_prefetch_reset = 0;
		}
		else
		{
			// Cycles left over refill the queue up to its size. After a transfer they are dropped,
			// since they went into bytes from the old path.
			while (used >= q && m_prefetch_count < m_queue_size)
			{
				m_prefetch_count++;
				used -= q;
			}
		}
	}
}

void nec_common_device::apply_input_line(int linenum, int state)
{
	switch (linenum)
	{
	case NEC_INPUT_LINE_INTP:
		// INTP follows its level: releasing the line withdraws a request not yet taken. Asserting
		// it ends a halt even when m_IF is clear.
		m_irq_state = state;
		if (state)
		{
			m_pending_irq |= 1;
			m_halted = 0;
		}
		else
			m_pending_irq &= ~1u;
		break;
	case NEC_INPUT_LINE_POLL:
		m_poll_state = state;
		break;
	case INPUT_LINE_NMI:
		// NMI acts on a change of state, so a line held active requests once. Releasing it does
		// not cancel a request already pending.
		if (state == m_nmi_state)
			break;
		m_nmi_state = state;
		if (state)
		{
			m_pending_irq |= 2;
			m_halted = 0;
		}
		break;
	default:
		break;
	}
}

void nec_common_device::enter_interrupt(int vector, int kind)
{
	// The PSW must be pushed before the flags change, so that the saved copy keeps the old trap,
	// interrupt and mode bits.
	i_push_psw();
	m_TF = 0;
	m_IF = 0;
	m_MF = 1;
	// For kind 1 the vector passed in is ignored, and the acknowledge call supplies it.
	if (kind == 1)
		vector = acknowledge_input_line(NEC_INPUT_LINE_INTP);
	if (machine().debug_flags() & running_machine::DEBUG_FLAG_ENABLED)
		if (device_debug *const debugger = debug())
			debugger->on_exception(vector);

	// Each vector takes four bytes, offset first and then segment: vector 2 reads its offset at 8
	// and its segment at 10. Both words are read before PS and the offset are pushed.
	u32 const entry = u32(vector & 0xff) * 4;
	u16 const new_ip = m_program->read_16_unaligned(is_v33() ? v33_translate(entry) : entry);
	u16 const new_ps = m_program->read_16_unaligned(is_v33() ? v33_translate(entry + 2) : entry + 2);
	push_word(m_sregs[PS]);
	push_word(m_ip);
	m_ip = m_prev_ip = new_ip;
	m_sregs[PS] = new_ps;
	m_prefetch_reset = 1;
}

void nec_common_device::enter_emulation_mode(int vector)
{
	// A V33 saves nothing and keeps its mode; here it just jumps through the vector.
	if (!is_v33())
	{
		// From here on, expand_psw() takes the mode flag from bit 15 of the PSW it is given.
		m_native_lock = 0;
		m_MF = 0;
		i_push_psw();
		push_word(m_sregs[PS]);
		push_word(m_ip);
	}
	u32 const entry = u32(vector & 0xff) * 4;
	u16 const new_ip = m_program->read_16_unaligned(is_v33() ? v33_translate(entry) : entry);
	u16 const new_ps = m_program->read_16_unaligned(is_v33() ? v33_translate(entry + 2) : entry + 2);
	m_ip = m_prev_ip = new_ip;
	m_sregs[PS] = new_ps;
	m_prefetch_reset = 1;
}

// POP PSW and RETI restoring the trap flag: the next instruction runs at
// once, from the native table, and vector 1 is entered after it
void nec_common_device::trap_after_next()
{
	// A chained dispatch skips the interrupt check, so nothing can come between this instruction
	// and the traced one.
	m_chain = CHAIN_FETCH;
	// Needed because the restored PSW may have cleared m_MF, which would otherwise select the
	// emulation table.
	m_chain_native = 1;
	m_trap_pending = 1;
}
