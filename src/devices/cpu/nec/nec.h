// NEC V-series processors: the V20 (8-bit bus), the V30 (16-bit bus) and
// the V33 and V33A (16-bit bus, 24-bit physical addresses through a page
// table at I/O ports FF00-FF7F).  One core serves them all; the chips
// differ in their bus, prefetch queue, cycle column and address width.
//
// Input lines: 0 INT (level), 20 POLL, 64 NMI (edge).  Spaces: "program"
// (0) and "io" (2).
#pragma once

#include "necdasm.h"

#include "device/devcpu.h"
#include "memory/emumem.h"

#include <array>
#include <utility>

// Runs native V-series opcodes and emulated 8080 opcodes on one register file, through two
// 256-entry tables of member function pointers. Handlers take their operand bytes from
// fetch_byte() and fetch_word(), reach memory through helpers that turn a linear address into a
// physical one, and charge their time against m_cycles_left. The effective address and the segment
// override are scratch fields shared between helpers, so the order of calls within one instruction
// matters. Flags are held as raw result values and become bits only when something asks for them.
class nec_common_device : public cpu_device, public nec_disassembler::config
{
public:
	using handler = void (nec_common_device::*)();

	// input lines
	static constexpr int NEC_INPUT_LINE_INTP = 0;
	static constexpr int NEC_INPUT_LINE_POLL = 20;

	// word registers, byte registers, segment registers
	enum { AW = 0, CW, DW, BW, SP, BP, IX, IY };
	// These number the bytes of m_regs.b, low half before high half of each word, and not the
	// register field of an opcode, which goes through s_byte_index first. With w[CW] = 0x1234,
	// b[CL] (index 2) is 0x34 and b[CH] (index 3) is 0x12, on a host that stores the low byte
	// first.
	enum { AL = 0, AH, CL, CH, DL, DH, BL, BH };
	enum { DS1 = 0, PS, SS, DS0 };

	static handler const native_opcode_table[256];
	// A std::array because emulation_table_of() returns the table by value, which a plain array
	// does not allow. Entry n is i_8080<n>.
	static std::array<handler, 256> const emulation_opcode_table;

	// 1 in native mode, 0 in the 8080 emulation mode
	int current_mode() const override { return m_MF; }

protected:
	nec_common_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock,
			bool is_16bit, u8 queue_size, u8 queue_fetch_cycles, u32 cycle_shift, address_map_delegate internal_port_map = address_map_delegate());

	// device
	void on_start() override;
	void on_reset() override;

	// execution
	u32 minimum_cycles() const noexcept override { return 1; }
	u32 maximum_cycles() const noexcept override { return 80; }
	u32 input_line_count() const noexcept override { return 1; }
	int default_interrupt_vector(int linenum) const noexcept override { return 0xff; }
	bool is_edge_triggered(int linenum) const noexcept override { return linenum == INPUT_LINE_NMI; }
	void run_cycles() override;
	void apply_input_line(int linenum, int state) override;

	// memory
	space_config_vector memory_space_config() const override;

	// state
	void import_state_value(device_state_entry const &entry) override;
	void export_state_value(device_state_entry const &entry) override;
	void export_state_text(device_state_entry const &entry, std::string &text) override;

	// disassembly
	std::unique_ptr<util::disasm_interface> make_disassembler() override;

	// ports, overridable by a chip with ports of its own
	virtual u8 port_read_8(u16 port);
	virtual u16 port_read_16(u16 port);
	virtual void port_write_8(u16 port, u8 data);
	virtual void port_write_16(u16 port, u16 data);

	// The cycle column doubles as the chip test: a shift of 0 selects the V33 count and also turns
	// on address translation in to_physical(). A shift of 0 can therefore not be picked for its
	// timing alone.
	bool is_v33() const { return m_cycle_shift == 0; }

	// cycles: a V20/V30/V33 triple packed into one constant
	static constexpr u32 triple(u32 v20, u32 v30, u32 v33) { return (v20 << 16) | (v30 << 8) | v33; }
	// The mask keeps 7 bits, so each count in a triple must stay at or below 127. triple(12, 8, 5)
	// is 0x0c0805: a shift of 16 charges 12, a shift of 8 charges 8 and a shift of 0 charges 5.
	void clk(u32 packed) { m_cycles_left -= (packed >> m_cycle_shift) & 0x7f; }
	void clk(u32 v20, u32 v30, u32 v33) { clk(triple(v20, v30, v33)); }
	void clkm(u8 modrm, u32 reg, u32 mem) { clk(modrm >= 0xc0 ? reg : mem); }
	// For a memory operand m_ea_address must already hold this instruction's address, because its
	// bit 0 picks the even or the odd cost.
	void clkw(u8 modrm, u32 reg, u32 even, u32 odd) { clk(modrm >= 0xc0 ? reg : (m_ea_address & 1) ? odd : even); }

	// addresses and memory
	u32 linear_pc() const { return (u32(m_sregs[PS]) << 4) + m_ip; }
	u32 v33_translate(u32 linear) const;
	u32 to_physical(u32 linear) const { return is_v33() ? v33_translate(linear) : linear; }
	u8 read_mem_byte(u32 linear) { return m_program->read_8(to_physical(linear)); }
	u16 read_mem_word(u32 linear) { return m_program->read_16_unaligned(to_physical(linear)); }
	void write_mem_byte(u32 linear, u8 data) { m_program->write_8(to_physical(linear), data); }
	void write_mem_word(u32 linear, u16 data) { m_program->write_16_unaligned(to_physical(linear), data); }
	// An active override replaces whichever segment the caller names. push_word() and pop_word()
	// read m_sregs[SS] directly instead, so a segment prefix does not move the stack.
	u32 segment_base(int seg) const { return m_override_active ? m_override_base : (u32(m_sregs[seg]) << 4); }
	// Steps to the next word inside the same 64K block: the low 16 bits wrap and bits 16 to 19
	// stay. 0x1fffe gives 0x10000, not 0x20000.
	u32 second_word_address(u32 address) const { return ((address + 2) & 0xffff) | (address & 0xf0000); }
	// SP moves before the write and wraps as a u16, so a push with SP = 0 stores at offset 0xfffe.
	void push_word(u16 data) { m_regs.w[SP] -= 2; write_mem_word((u32(m_sregs[SS]) << 4) + m_regs.w[SP], data); }
	u16 pop_word() { u16 const data = read_mem_word((u32(m_sregs[SS]) << 4) + m_regs.w[SP]); m_regs.w[SP] += 2; return data; }
	u8 fetch_byte();
	// The first fetch is a statement of its own to fix the order. With both calls in one
	// expression the compiler could run either first and swap the two halves.
	u16 fetch_word() { u8 const low = fetch_byte(); return u16(low | (fetch_byte() << 8)); }

	// operands
	void compute_ea(u8 modrm);
	u16 &reg_word(u8 modrm) { return m_regs.w[(modrm >> 3) & 7]; }
	u8 &reg_byte(u8 modrm) { return m_regs.b[s_byte_index[(modrm >> 3) & 7]]; }
	u16 &rm_reg_word(u8 modrm) { return m_regs.w[modrm & 7]; }
	u8 &rm_reg_byte(u8 modrm) { return m_regs.b[s_byte_index[modrm & 7]]; }
	// The memory form leaves its address in m_ea_address, where write_rm_byte() and clkw() pick it
	// up.
	u8 read_rm_byte(u8 modrm) { if (modrm >= 0xc0) return rm_reg_byte(modrm); compute_ea(modrm); return read_mem_byte(m_ea_address); }
	u16 read_rm_word(u8 modrm) { if (modrm >= 0xc0) return rm_reg_word(modrm); compute_ea(modrm); return read_mem_word(m_ea_address); }
	// Does not compute an address: it reuses m_ea_address. A read-modify-write handler gets that
	// from read_rm_byte(), while a handler that only stores must call compute_ea() itself when
	// modrm is below 0xc0.
	void write_rm_byte(u8 modrm, u8 data) { if (modrm >= 0xc0) rm_reg_byte(modrm) = data; else write_mem_byte(m_ea_address, data); }
	void write_rm_word(u8 modrm, u16 data) { if (modrm >= 0xc0) rm_reg_word(modrm) = data; else write_mem_word(m_ea_address, data); }

	// flags
	bool CF() const { return m_CarryVal != 0; }
	bool PF() const { return s_parity[m_ParityVal & 0xff]; }
	bool AF() const { return m_AuxVal != 0; }
	bool ZF() const { return m_ZeroVal == 0; }
	bool SF() const { return m_SignVal < 0; }
	bool OF() const { return m_OverVal != 0; }
	u16 compose_psw() const;
	void expand_psw(u16 psw);
	// One sign-extended result feeds three flags. The extension matters because SF() tests the
	// sign of the whole 32-bit value: 0x80 is stored as -128 and reads as negative, while a plain
	// 0x80 would read as positive.
	void set_szp_byte(s32 r) { m_SignVal = m_ZeroVal = m_ParityVal = s8(r); }
	void set_szp_word(s32 r) { m_SignVal = m_ZeroVal = m_ParityVal = s16(r); }
	u32 add_byte(u32 a, u32 b);
	u32 add_word(u32 a, u32 b);
	u32 sub_byte(u32 a, u32 b);
	u32 sub_word(u32 a, u32 b);
	void logic_byte(u32 r) { m_CarryVal = m_OverVal = m_AuxVal = 0; set_szp_byte(r); }
	void logic_word(u32 r) { m_CarryVal = m_OverVal = m_AuxVal = 0; set_szp_word(r); }
	u8 inc_byte(u8 a);
	u16 inc_word(u16 a);
	u8 dec_byte(u8 a);
	u16 dec_word(u16 a);
	template <int Op> u32 alu_byte(u32 a, u32 b);
	template <int Op> u32 alu_word(u32 a, u32 b);

	// interrupts and modes
	void enter_interrupt(int vector, int kind);
	void enter_emulation_mode(int vector);
	void trap_after_next();

	void log_at(char const *text) { logerror("%06x: %s", linear_pc(), text); }

	// the instructions (necinstr.cpp)
	template <int Op, int Form> void i_alu();
	template <int Seg> void i_push_seg();
	template <int Seg> void i_pop_seg();
	template <int Seg> void i_seg_prefix();
	void i_0f();
	void i_adj4a();
	void i_adj4s();
	void i_adjba();
	void i_adjbs();
	template <int R> void i_inc_reg();
	template <int R> void i_dec_reg();
	template <int R> void i_push_reg();
	template <int R> void i_pop_reg();
	void i_push_r();
	void i_pop_r();
	void i_chkind();
	void i_invalid();
	void i_push_imm16();
	void i_push_imm8();
	void i_imul_imm16();
	void i_imul_imm8();
	template <int Width, bool Out, bool Step> void i_string_port();
	template <int Cond> void i_jcc();
	template <int Width, bool Sext> void i_group_imm();
	template <int Width> void i_test_rm();
	template <int Width> void i_xch_rm();
	template <int Width, bool ToRm> void i_mov_rm();
	void i_mov_rm_sreg();
	void i_ldea();
	void i_mov_sreg_rm();
	void i_pop_rm();
	template <int R> void i_xch_aw();
	void i_nop();
	void i_cvtbw();
	void i_cvtwl();
	void i_call_far();
	void i_poll();
	void i_push_psw();
	void i_pop_psw();
	void i_mov_psw_ah();
	void i_mov_ah_psw();
	template <int Width, bool Store> void i_mov_direct();
	void i_movbkb();
	void i_movbkw();
	void i_cmpbkb();
	void i_cmpbkw();
	template <int Width> void i_test_acc_imm();
	void i_stmb();
	void i_stmw();
	void i_ldmb();
	void i_ldmw();
	void i_cmpmb();
	void i_cmpmw();
	template <int R> void i_mov_reg8_imm();
	template <int R> void i_mov_reg16_imm();
	template <int Width, int Count> void i_shift();
	void i_ret_imm();
	void i_ret();
	template <int Seg> void i_mov_pointer();
	template <int Width> void i_mov_rm_imm();
	void i_prepare();
	void i_dispose();
	void i_retf_imm();
	void i_retf();
	void i_brk3();
	void i_brk();
	void i_brkv();
	void i_reti();
	void i_cvtbd();
	void i_cvtdb();
	void i_setalc();
	void i_trans();
	void i_escape();
	template <int Kind> void i_loop();
	template <int Width, bool Out, bool Dw> void i_port();
	void i_call_near();
	void i_br_near();
	void i_br_far();
	void i_br_short();
	void i_buslock();
	template <int Kind> void i_repeat();
	void i_halt();
	void i_not1_cy();
	template <int Width> void i_group_unary();
	void i_clr1_cy();
	void i_set1_cy();
	void i_di();
	void i_ei();
	void i_clr1_dir();
	void i_set1_dir();
	void i_group_fe();
	void i_group_ff();
	template <int Op> void i_8080();
	template <std::size_t... I> static constexpr std::array<handler, 256> emulation_table_of(std::index_sequence<I...>);
	bool run_string_primitive(u8 op);

	// the chained step: what the loop runs next without taking interrupts
	enum : u8 { CHAIN_NONE = 0, CHAIN_FETCH, CHAIN_FETCHED };

	address_space_settings m_program_config;
	address_space_settings m_io_config;

	union
	{
		u16 w[8];
		u8 b[16];
	} m_regs;
	u16 m_sregs[4] = { };
	u16 m_ip = 0;
	u16 m_prev_ip = 0;
	u8 m_TF = 0, m_IF = 0, m_DF = 0, m_MF = 1;
	// Carry, auxiliary carry and overflow count as set when their value is non-zero, sign when it
	// is negative, and zero when it is 0. That inverted sense is why m_ZeroVal starts at 1, which
	// leaves ZF clear.
	s32 m_SignVal = 0, m_AuxVal = 0, m_OverVal = 0, m_ZeroVal = 1, m_CarryVal = 0, m_ParityVal = 1;
	u32 m_pending_irq = 0;
	s32 m_nmi_state = 0, m_irq_state = 0, m_poll_state = 1;
	u8 m_no_interrupt = 0;
	u8 m_halted = 0;
	s8 m_prefetch_count = 0;
	// The 8080 handlers set this beside each write of m_ip for a jump, call, return or restart
	// that is taken.
	u8 m_prefetch_reset = 0;
	u8 m_xa = 0;
	// While this is non-zero, the emulation mode's POP PSW sets m_MF to 1; while it is zero, that
	// instruction leaves the mode as it was. RETEM sets it before restoring the flags word.
	u8 m_native_lock = 1;

	// prefix and operand scratch
	u8 m_override_active = 0;
	// Already shifted into a linear base, unlike the values in m_sregs, so segment_base() returns
	// it unchanged.
	u32 m_override_base = 0;
	u32 m_ea_address = 0;
	u16 m_ea_offset = 0;
	u16 m_ea_disp16 = 0;

	// a step that prefixes, repeats and the trap spread over several
	// dispatches, and the cycles it has used so far
	u8 m_chain = CHAIN_NONE;
	u8 m_chained_op = 0;
	u8 m_chain_native = 0;
	u8 m_chain_parts = 0;
	u8 m_trap_pending = 0;
	s32 m_step_used = 0;

	u8 m_queue_size;
	u8 m_queue_fetch_cycles;
	u32 m_cycle_shift;
	// Signed because clk() subtracts without a check, so the last instruction of a slice can take
	// it below zero.
	s32 m_cycles_left = 0;
	u32 m_debugger_pc = 0;

	address_space *m_program = nullptr;
	address_space *m_io = nullptr;
	cached_space_accessor<0, 0, ENDIANNESS_LITTLE> m_fetch_cache_8;
	cached_space_accessor<1, 0, ENDIANNESS_LITTLE> m_fetch_cache_16;
	u16 *m_xa_table = nullptr;

	static u8 const s_byte_index[8];
	static u8 s_parity[256];
};


class v20_device : public nec_common_device
{
public:
	v20_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class v30_device : public nec_common_device
{
public:
	v30_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class v33_base_device : public nec_common_device
{
public:
	void v33_internal_port_map(address_map &map);
	u16 xam_r();

protected:
	v33_base_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock, address_map_delegate internal_port_map);

	bool memory_translate(int spacenum, int intention, offs_t &address, address_space *&target_space) override;
};

class v33_device : public v33_base_device
{
public:
	v33_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class v33a_device : public v33_base_device
{
public:
	v33a_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};


DECLARE_DEVICE_TYPE(V20, v20_device)
DECLARE_DEVICE_TYPE(V30, v30_device)
DECLARE_DEVICE_TYPE(V33, v33_device)
DECLARE_DEVICE_TYPE(V33A, v33a_device)
