// Motorola MC6800 family: the MC6800, MC6802 (128 bytes of RAM at 0000),
// MC6808 (the MC6802 without its RAM) and the NSC8105 (the same machine
// with its opcodes renumbered).  This class is also the base of the
// single-chip MC6801 family (m6801.h), which reuses its registers, loop,
// interrupt entry and instructions.
//
// Inputs: line 0 IRQ (level), line 1 stored only, NMI (edge).  Address
// spaces: "program", and an optional opcode space (number 3) for fetches.
#pragma once

#include "device/devcpu.h"
#include "memory/emumem.h"

class m6800_cpu_device : public cpu_device
{
public:
	// one instruction: runs with PC past the opcode, fetches its operands
	using opcode_handler = void (m6800_cpu_device::*)();

	enum
	{
		M6800_IRQ_LINE = 0,
		M6800_LINE_1 = 1
	};

	// condition-code bits
	static constexpr u8 CC_C = 0x01;
	static constexpr u8 CC_V = 0x02;
	static constexpr u8 CC_Z = 0x04;
	static constexpr u8 CC_N = 0x08;
	static constexpr u8 CC_I = 0x10;
	static constexpr u8 CC_H = 0x20;

	// bits of m_wai_state
	static constexpr u8 WAI_WAITING = 0x08;   // after WAI, registers stacked
	static constexpr u8 WAI_SLEEPING = 0x10;  // after the HD6301's SLP, nothing stacked

	// interrupt vectors
	static constexpr u16 VECTOR_RESET = 0xfffe;
	static constexpr u16 VECTOR_NMI = 0xfffc;
	static constexpr u16 VECTOR_SWI = 0xfffa;
	static constexpr u16 VECTOR_IRQ = 0xfff8;

	m6800_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	~m6800_cpu_device() override;

	// the four instruction sets: handlers and cycles per opcode
	static opcode_handler const m6800_opcode_handlers[256];
	static u8 const m6800_cycle_table[256];
	static opcode_handler const nsc8105_opcode_handlers[256];
	static u8 const nsc8105_cycle_table[256];
	static opcode_handler const m6801_opcode_handlers[256];
	static u8 const m6801_cycle_table[256];
	static opcode_handler const hd6301_opcode_handlers[256];
	static u8 const hd6301_cycle_table[256];

protected:
	// a 16-bit register in the low half of a 32-bit word (little-endian host)
	union pair
	{
		struct { u8 l, h, h2, h3; } b;
		struct { u16 l, h; } w;
		u32 d;
	};

	m6800_cpu_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock,
			opcode_handler const *handlers, u8 const *cycles, address_map_delegate internal);

	// device
	void on_start() override;
	void on_reset() override;

	// execution
	u64 convert_clocks_to_cycles(u64 clocks) const noexcept override { return clocks; }
	u64 convert_cycles_to_clocks(u64 cycles) const noexcept override { return cycles; }
	u32 minimum_cycles() const noexcept override { return 1; }
	u32 maximum_cycles() const noexcept override { return 12; }
	u32 input_line_count() const noexcept override { return 2; }
	bool is_edge_triggered(int linenum) const noexcept override { return linenum == INPUT_LINE_NMI; }
	void run_cycles() override;
	void apply_input_line(int linenum, int state) override;

	// memory
	space_config_vector memory_space_config() const override;

	// state
	void export_state_text(device_state_entry const &entry, std::string &text) override;

	// disassembly
	std::unique_ptr<util::disasm_interface> make_disassembler() override;

	// what the single-chip family adds around the core
	virtual void check_internal_interrupts();
	virtual void consume_cycles(int cycles);
	virtual void burn_waiting_cycles();
	virtual void prepare_counters();
	virtual void take_trap();

	// the number the disassembler is built with
	virtual int disassembler_variant() const { return 6800; }

	// interrupts
	void check_interrupt_lines();
	void take_interrupt(u16 vector);
	void execute_one_more();
	void run_delayed_instruction();

	// hot path: one instruction
	void execute_one()
	{
		m_ppc = m_pc;
		if (debugger_active())
			debugger_instruction_hook();
		u8 const opcode = m_opcode_cache.read_byte(m_pc.w.l);
		m_pc.w.l++;
		(this->*m_opcode_handlers[opcode])();
		consume_cycles(m_cycle_table[opcode]);
	}
	bool debugger_active() const;
	void debugger_instruction_hook();

	// memory access: operands through the cache, data through the direct accessor
	u8 fetch_byte() { return m_operand_cache.read_byte(m_pc.w.l++); }
	u16 fetch_word()
	{
		// the low byte is read first
		u8 const low = m_operand_cache.read_byte(u16(m_pc.w.l + 1));
		u8 const high = m_operand_cache.read_byte(m_pc.w.l);
		m_pc.w.l += 2;
		return u16((high << 8) | low);
	}
	u8 read_byte(u16 address) { return m_data_access.read_byte(address); }
	void write_byte(u16 address, u8 data) { m_data_access.write_byte(address, data); }
	u16 read_word(u16 address);
	void write_word(u16 address, u16 value);
	void push_byte(u8 data) { write_byte(m_s.w.l, data); m_s.w.l--; }
	u8 pull_byte() { m_s.w.l++; return read_byte(m_s.w.l); }
	void push_word(u16 data) { push_byte(u8(data)); push_byte(u8(data >> 8)); }
	u16 pull_word() { u8 const high = pull_byte(); return u16((high << 8) | pull_byte()); }
	void push_registers();

	// operand kinds of the instruction templates
	enum : int { IMM = 0, DIR, IDX, EXT, ACC_A, ACC_B };
	// branch conditions
	enum : int { BR_BRA = 0, BR_BRN, BR_BHI, BR_BLS, BR_BCC, BR_BCS, BR_BNE, BR_BEQ, BR_BVC, BR_BVS, BR_BPL, BR_BMI, BR_BGE, BR_BLT, BR_BGT, BR_BLE };

	template <int Mode> u16 effective_address();
	template <int Mode> u8 operand8();
	template <int Mode> u16 operand16();
	template <int Reg> u8 &accumulator() { return (Reg == ACC_A) ? m_d.b.h : m_d.b.l; }

	// inherent, branch, stack and read-modify-write instructions
	void nop();
	void tap();
	void tpa();
	void inx();
	void dex();
	void clv();
	void sev();
	void clc();
	void sec();
	void cli();
	void sei();
	void sba();
	void cba();
	void tab();
	void tba();
	void daa();
	void aba();
	void tsx();
	void txs();
	void ins();
	void des();
	void pula();
	void pulb();
	void psha();
	void pshb();
	void rts();
	void rti();
	void wai();
	void swi();
	template <int Cond> void branch();
	template <int Target> void neg_op();
	template <int Target> void com_op();
	template <int Target> void lsr_op();
	template <int Target> void ror_op();
	template <int Target> void asr_op();
	template <int Target> void asl_op();
	template <int Target> void rol_op();
	template <int Target> void dec_op();
	template <int Target> void inc_op();
	template <int Target> void tst_op();
	template <int Target> void clr_op();
	template <int Mode> void jmp();

	// accumulator and index-register instructions
	template <int Reg, int Mode> void sub8();
	template <int Reg, int Mode> void cmp8();
	template <int Reg, int Mode> void sbc8();
	template <int Reg, int Mode> void and8();
	template <int Reg, int Mode> void bit8();
	template <int Reg, int Mode> void ld8();
	template <int Reg, int Mode> void st8();
	template <int Reg, int Mode> void eor8();
	template <int Reg, int Mode> void adc8();
	template <int Reg, int Mode> void or8();
	template <int Reg, int Mode> void add8();
	template <int Mode> void cmpx_6800();
	template <int Mode> void lds();
	template <int Mode> void sts();
	template <int Mode> void ldx();
	template <int Mode> void stx();
	void bsr();
	template <int Mode> void jsr();

	// the NSC8105's own instructions
	void adcx_imm();
	void addx_ext();
	void bitx_imm_idx();
	void stx_imm_idx();

	// the MC6801 family's additions
	void lsrd();
	void asld();
	void pulx();
	void abx();
	void pshx();
	void mul();
	template <int Mode> void subd();
	template <int Mode> void addd();
	template <int Mode> void cmpx_6801();
	template <int Mode> void ldd();
	template <int Mode> void stdd();

	// the HD6301's additions
	void asx();
	void xgdx();
	void slp();
	template <int Mode> void aim();
	template <int Mode> void oim();
	template <int Mode> void eim();
	template <int Mode> void tim();
	void trap();

	// undefined opcodes
	void illegal_1_byte();
	void illegal_2_byte();
	void illegal_3_byte();

	address_space_settings m_program_config;
	address_space_settings m_opcodes_config;

	pair m_ppc;
	pair m_pc;
	pair m_s;
	pair m_x;
	pair m_d;
	u8 m_cc = 0;
	u8 m_wai_state = 0;
	u8 m_nmi_state = 0;
	u8 m_nmi_pending = 0;
	u8 m_irq_state[4] = { };
	u16 m_effective_address = 0;
	int m_cycles_left = 0;

	opcode_handler const *m_opcode_handlers;
	u8 const *m_cycle_table;

	cached_space_accessor<0, 0, ENDIANNESS_BIG> m_opcode_cache;
	cached_space_accessor<0, 0, ENDIANNESS_BIG> m_operand_cache;
	direct_space_accessor<1, 0, 0, ENDIANNESS_BIG> m_data_access;

	// a CLI, SEI or TAP is running the instruction after it
	bool m_in_delayed_instruction = false;
	bool m_delay_again = false;
};


class m6802_cpu_device : public m6800_cpu_device
{
public:
	m6802_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void ram_map(address_map &map);

protected:
	m6802_cpu_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock,
			opcode_handler const *handlers, u8 const *cycles, bool internal_ram);

	u64 convert_clocks_to_cycles(u64 clocks) const noexcept override { return (clocks + 3) / 4; }
	u64 convert_cycles_to_clocks(u64 cycles) const noexcept override { return cycles * 4; }
	int disassembler_variant() const override { return 6802; }

	bool m_internal_ram_enabled;
};


class m6808_cpu_device : public m6802_cpu_device
{
public:
	m6808_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

protected:
	void check_device_validity(validity_checker &valid) const override;
	int disassembler_variant() const override { return 6808; }
};


class nsc8105_cpu_device : public m6802_cpu_device
{
public:
	nsc8105_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

protected:
	int disassembler_variant() const override { return 8105; }
};


DECLARE_DEVICE_TYPE(M6800, m6800_cpu_device)
DECLARE_DEVICE_TYPE(M6802, m6802_cpu_device)
DECLARE_DEVICE_TYPE(M6808, m6808_cpu_device)
DECLARE_DEVICE_TYPE(NSC8105, nsc8105_cpu_device)
