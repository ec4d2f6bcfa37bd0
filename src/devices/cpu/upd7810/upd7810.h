// NEC uPD78xx single-chip processors: the uPD7810 and uPD78C10, the
// uPD7807 (the uPD7810 with bit instructions in place of BLOCK and BIT),
// the uPD7801 and the uPD78C05/78C06.  Each carries its peripherals
// inside the core: two 8-bit timers, a 16-bit event counter, a serial
// interface and an A/D converter on the uPD7810 family, a single timer on
// the others.  They are advanced by the cycles of every instruction.
//
// Input lines: 0 INT1, 1 INT2, 64 NMI (uPD7801: 0 INT1, 1 INT2, 2 INT0).
// Ports PA, PB, PC, PD, PF and the input-only PT reach the outside through
// the callbacks below; port C pins can show TxD, RxD, TO, CO0 and CO1.
#pragma once

#include "device/devcb.h"
#include "device/devcpu.h"
#include "memory/emumem.h"

class upd7810_device : public cpu_device
{
public:
	// one instruction: runs with PC past the opcode byte or bytes
	using opcode_handler = void (upd7810_device::*)();

	// one cell of an execution table
	struct opcode_entry
	{
		opcode_handler handler;
		u8 length;           // bytes, prefix included (used when skipped)
		u8 cycles;           // when executed; 0 only in the prefix cells
		u8 skip_cycles;      // when passed over
		u8 psw_clear_mask;   // PSW bits cleared before it runs or is skipped
	};

	// input lines
	enum
	{
		UPD7810_INTF1 = 0,
		UPD7810_INTF2 = 1,
		UPD7801_INTF0 = 2
	};

	// PSW bits
	static constexpr u8 CY = 0x01;
	static constexpr u8 L0 = 0x04;
	static constexpr u8 L1 = 0x08;
	static constexpr u8 HC = 0x10;
	static constexpr u8 SK = 0x20;
	static constexpr u8 Z = 0x40;

	// interrupt request flags (m_irr)
	static constexpr u16 INTNMI = 0x0001;
	static constexpr u16 INTFT0 = 0x0002;
	static constexpr u16 INTFT1 = 0x0004;
	static constexpr u16 INTF1 = 0x0008;
	static constexpr u16 INTF2 = 0x0010;
	static constexpr u16 INTFE0 = 0x0020;
	static constexpr u16 INTFE1 = 0x0040;
	static constexpr u16 INTFEIN = 0x0080;
	static constexpr u16 INTFAD = 0x0100;
	static constexpr u16 INTFSR = 0x0200;
	static constexpr u16 INTFST = 0x0400;
	static constexpr u16 INTER = 0x0800;
	static constexpr u16 INTOV = 0x1000;
	static constexpr u16 INTF0 = 0x2000;

	upd7810_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// configuration of the pins and ports
	auto to_func() { return m_write_to.bind(); }
	auto co0_func() { return m_write_co0.bind(); }
	auto co1_func() { return m_write_co1.bind(); }
	auto txd_func() { return m_write_txd.bind(); }
	auto rxd_func() { return m_read_rxd.bind(); }
	template <std::size_t N> auto an_func() { static_assert(N < 8); return m_read_an[N].bind(); }
	auto pa_in_cb() { return m_read_pa.bind(); }
	auto pb_in_cb() { return m_read_pb.bind(); }
	auto pc_in_cb() { return m_read_pc.bind(); }
	auto pd_in_cb() { return m_read_pd.bind(); }
	auto pf_in_cb() { return m_read_pf.bind(); }
	auto pt_in_cb() { return m_read_pt.bind(); }
	auto pa_out_cb() { return m_write_pa.bind(); }
	auto pb_out_cb() { return m_write_pb.bind(); }
	auto pc_out_cb() { return m_write_pc.bind(); }
	auto pd_out_cb() { return m_write_pd.bind(); }
	auto pf_out_cb() { return m_write_pf.bind(); }

	void upd_internal_256_ram_map(address_map &map);
	void upd_internal_128_ram_map(address_map &map);
	void upd_internal_4096_rom_128_ram_map(address_map &map);

	// the 33 execution tables (upd7810tbl.ipp, made by maps/make_tables.py)
	static opcode_entry const s_7810_main[256];
	static opcode_entry const s_7807_main[256];
	static opcode_entry const s_7801_main[256];
	static opcode_entry const s_78c05_main[256];
	static opcode_entry const s_78c06_main[256];
	static opcode_entry const s_7810_prefix[7][256];
	static opcode_entry const s_7801_prefix[7][256];
	static opcode_entry const s_78c05_prefix[7][256];
	static opcode_entry const s_78c06_prefix[7][256];

protected:
	// a 16-bit register in the low half of a 32-bit word (little-endian host)
	union pair
	{
		struct { u8 l, h, h2, h3; } b;
		struct { u16 l, h; } w;
		u32 d;
	};

	upd7810_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock, address_map_delegate internal);

	// device
	void on_start() override;
	void on_reset() override;

	// execution
	u64 convert_clocks_to_cycles(u64 clocks) const noexcept override { return (clocks + 2) / 3; }
	u64 convert_cycles_to_clocks(u64 cycles) const noexcept override { return cycles * 3; }
	u32 minimum_cycles() const noexcept override { return 1; }
	u32 maximum_cycles() const noexcept override { return 40; }
	u32 input_line_count() const noexcept override { return 2; }
	int default_interrupt_vector(int linenum) const noexcept override { return 0; }
	bool is_edge_triggered(int linenum) const noexcept override { return true; }
	void run_cycles() override;
	void apply_input_line(int linenum, int state) override;

	// memory
	space_config_vector memory_space_config() const override;

	// state
	void export_state_text(device_state_entry const &entry, std::string &text) override;

	// disassembly
	std::unique_ptr<util::disasm_interface> make_disassembler() override;

	// what the variants change
	virtual void advance_peripherals(int cycles);
	virtual void catch_up_peripherals(int cycles, bool all);
	virtual void take_interrupt();
	virtual void select_opcode_tables();

	void start_common();
	void register_full_state();
	void register_short_state();
	void enter_interrupt(u16 vector);
	bool side_effects_disabled() const;

	// memory access: operands through the cache, data through the direct accessor
	u8 fetch() { return m_opcode_cache.read_byte(m_pc.w.l++); }
	u16 fetch_word() { u8 const low = fetch(); return u16(low | (fetch() << 8)); }
	u8 rm(u16 address) { return m_data_access.read_byte(address); }
	void wm(u16 address, u8 data) { m_data_access.write_byte(address, data); }
	u16 rm16(u16 address) { u8 const low = rm(address); return u16(low | (rm(u16(address + 1)) << 8)); }
	void wm16(u16 address, u16 data) { wm(address, u8(data)); wm(u16(address + 1), u8(data >> 8)); }
	void push(u8 data) { m_sp.w.l--; wm(m_sp.w.l, data); }
	u8 pop() { return rm(m_sp.w.l++); }
	u16 wa_address() { u8 const wa = fetch(); return u16((m_va.b.h << 8) | wa); }

	// The peripherals are given the cycles of the instructions in batches:
	// cycles gather until they reach the deadline, the fewest cycles after
	// which a peripheral would do more than count (match, step, convert,
	// call out).  A batch is then handed over in one go, which leaves every
	// counter as the cycles of each instruction would have; instructions
	// that read or write the peripherals' registers hand it over first.
	// The counters (timers, event counter, serial interface) and the A/D
	// converter keep their own deadlines and take their batches apart.
	void step_peripherals(int cycles)
	{
		m_periph_pending += cycles;
		if (m_periph_pending >= m_periph_deadline)
			flush_peripherals();
	}
	void flush_peripherals()
	{
		int const cycles = m_periph_pending;
		m_periph_pending = 0;
		catch_up_peripherals(cycles, false);
	}
	void sync_peripherals()
	{
		if (m_periph_pending || m_counters_owed || m_adc_owed)
		{
			int const cycles = m_periph_pending;
			m_periph_pending = 0;
			catch_up_peripherals(cycles, true);
		}
	}
	// after a write that may change what the peripherals do next
	void peripherals_changed() { m_periph_deadline = m_counters_deadline = m_adc_deadline = 0; }
	void advance_counters(int cycles);
	int counters_deadline() const;
	int adc_deadline() const;

	// ports and on-chip peripherals
	u8 read_port(int port);
	void write_port(int port, u8 data);
	void update_eom();
	void set_to_output(int level);
	void toggle_to() { set_to_output(m_to ^ 1); }
	void output_co0();
	void output_co1();
	template <int Period> void count_timer0(int cycles);
	template <int Period> void count_timer1(int cycles);
	void advance_event_counter(int cycles);
	void advance_serial(int cycles);
	void serial_transmit_step();
	void serial_receive_step();
	void advance_adc(int cycles);
	int serial_frame_bits() const;
	bool serial_format_valid() const;
	void write_mode_register(u8 &reg, u8 data, int port);

	// operand codes of the instruction templates
	enum : int { R_V = 0, R_A, R_B, R_C, R_D, R_E, R_H, R_L, R_EAH, R_EAL };
	enum : int { P_BC = 1, P_DE, P_HL, P_SP, P_EA, P_VA };
	enum : int
	{
		S_PA = 0, S_PB, S_PC, S_PD, S_PF, S_PT,
		S_MKH, S_MKL, S_ANM, S_SMH, S_SML, S_EOM, S_ETMM, S_TMM, S_MM, S_MCC, S_MA, S_MB, S_MC, S_MF, S_MT,
		S_TXB, S_RXB, S_TM0, S_TM1, S_ZCM, S_CR0, S_CR1, S_CR2, S_CR3, S_MC_7801
	};
	// memory operand forms
	enum : int
	{
		M_BC = 1, M_DE, M_HL, M_DE_INC, M_HL_INC, M_DE_DEC, M_HL_DEC,
		M_DE_BYTE, M_HL_A, M_HL_B, M_HL_EA, M_HL_BYTE, M_DE_INC2, M_HL_INC2
	};
	// 8-bit operations: arithmetic, logic, compares and bit tests
	enum : int
	{
		ALU_ADD, ALU_ADC, ALU_ADCX, ALU_ADDNC, ALU_SUB, ALU_SBB, ALU_SUBNB,
		ALU_ANA, ALU_ORA, ALU_XRA, ALU_GT, ALU_LT, ALU_NE, ALU_EQ, ALU_ONA, ALU_OFFA, ALU_ONI, ALU_OFFI
	};
	// 16-bit operations on EA
	enum : int
	{
		D_ADD, D_ADDNC, D_ADC, D_SUB, D_SUBNB, D_SBB, D_AN, D_OR, D_XR, D_EQ, D_NE, D_LT, D_GT, D_ON, D_OFF
	};
	// shifts
	enum : int { SH_RLL, SH_RLR, SH_SLL, SH_SLR, SH_SLLC, SH_SLRC };

	template <int R> u8 &reg8();
	template <int P> u16 &reg16();
	template <int S> u8 read_sr();
	template <int S> void write_sr(u8 data);
	template <int M> u16 memory_address();
	template <int Op> u8 alu(u8 x, u8 y);
	static constexpr bool alu_stores(int op) { return op <= ALU_XRA; }
	void add_flags(u32 d, u32 r, int c, u32 mask);
	void sub_flags(u32 d, u32 r, int c, u32 mask);
	void set_z(u32 value) { if (value) m_psw &= ~Z; else m_psw |= Z; }

	// instruction handlers (upd7810ops.cpp)
	template <int K> void prefix();
	void illegal_opcode();
	void illegal_opcode2();
	void nop();
	template <int Op, int D, int S> void alu_r_r();
	template <int Op, int D> void alu_r_imm();
	template <int Op, int S> void alu_sr_imm();
	template <int Op, int M> void alu_x();
	template <int Op> void alu_w();
	template <int Op> void alu_iw();
	template <int Op, int P> void alu16();
	template <bool Add, int R> void ea_r();
	template <int D, int S> void mov_r_r();
	template <int S> void mov_a_sr();
	template <int S> void mov_sr_a();
	template <int R> void mvi_r();
	void mvi_a();
	void mvi_l();
	template <int S> void mvi_sr();
	template <int P> void mvix();
	template <int M> void ldax();
	template <int M> void stax();
	template <int M> void ldeax();
	template <int M> void steax();
	void ldaw();
	void staw();
	void mviw();
	template <int R> void mov_r_mem();
	template <int R> void mov_mem_r();
	template <int P> void lxi();
	void lxi_hl();
	template <int P> void lpair();
	template <int P> void spair();
	template <int P> void push_pair();
	template <int P> void pop_pair();
	template <int P> void inx();
	template <int P> void dcx();
	template <int D, int S> void dmov();
	void dmov_ea_ecnt();
	void dmov_ea_ecpt();
	void dmov_etm0_ea();
	void dmov_etm1_ea();
	template <int R> void inr();
	template <int R> void dcr();
	void inrw();
	void dcrw();
	template <int Op, int R> void shift();
	void dsll();
	void dslr();
	void drll();
	void drlr();
	void rld();
	void rrd();
	template <int R> void mul();
	template <int R> void div();
	void daa();
	void nega();
	void stc();
	void clc();
	void ei();
	void di();
	void halt();
	void jmp();
	void jb();
	void jea();
	void jr();
	void jre();
	void call();
	void calf();
	template <int Mask> void calt();
	void calb();
	void softi();
	void ret();
	void rets();
	void reti();
	template <u8 Flag, bool Set> void sk_flag();
	void sk_nv();
	void skn_nv();
	template <u16 Flag, bool Set> void skit();
	template <u16 Flag, bool Set> void skit_itf();
	template <bool Set> void skit_nmi();
	void sknit_f0();
	template <int N> void bit();
	void block();
	void table();
	void exa();
	void exx();
	void exh();
	void exr();
	void stm_7801();
	void stm_78c05();
	void setb_7807();
	void clr_7807();
	template <bool Set> void sk_bit_7807();
	u8 *bit_register_7807(int code);
	void log_in();
	void log_out();
	void log_mov_s();
	void log_pen();
	void log_per();
	void log_pex();
	void log_sio();

	// hot path: the execute loop
	void execute_one();
	void pass_over(opcode_entry const &entry);
	void call_debugger_hook();

	address_space_settings m_program_config;

	// registers
	pair m_ppc;
	pair m_pc;
	pair m_sp;
	u8 m_psw = 0;
	u8 m_op = 0;
	u8 m_op2 = 0;
	u8 m_iff = 0;
	u8 m_iff_pending = 0;
	pair m_ea;
	pair m_va;
	pair m_bc;
	pair m_de;
	pair m_hl;
	pair m_ea2;
	pair m_va2;
	pair m_bc2;
	pair m_de2;
	pair m_hl2;

	// peripherals and ports
	pair m_cnt;
	pair m_tm;
	pair m_ecnt;
	pair m_etm;
	u8 m_ma = 0, m_mb = 0, m_mcc = 0, m_mc = 0, m_mm = 0, m_mf = 0, m_mt = 0;
	u8 m_tmm = 0, m_etmm = 0, m_eom = 0;
	u8 m_sml = 0, m_smh = 0;
	u8 m_panm = 0, m_anm = 0;
	u8 m_mkl = 0, m_mkh = 0;
	u8 m_zcm = 0;
	u8 m_pa_in = 0, m_pb_in = 0, m_pc_in = 0, m_pd_in = 0, m_pf_in = 0;
	u8 m_pa_out = 0, m_pb_out = 0, m_pc_out = 0, m_pd_out = 0, m_pf_out = 0;
	u8 m_cr[4] = { };
	u8 m_txb = 0, m_rxb = 0;
	u8 m_txd = 0, m_rxd = 0, m_sck = 0, m_ti = 0, m_to = 0, m_ci = 0, m_lv0 = 0, m_lv1 = 0, m_co0 = 0, m_co1 = 0;
	u16 m_irr = 0;
	u16 m_itf = 0;
	int m_nmi = 0, m_int1 = 0, m_int2 = 0;
	u16 m_txs = 0, m_rxs = 0;
	u8 m_txcnt = 0, m_rxcnt = 0, m_txbuf = 0;
	s32 m_ovc0 = 0, m_ovc1 = 0, m_ovce = 0, m_ovcf = 0, m_ovcs = 0;
	u8 m_edges = 0;
	u16 m_adcnt = 0;
	u8 m_adtot = 0, m_tmpcr = 0;
	int m_shdone = 0, m_adout = 0, m_adin = 0, m_adrange = 0;
	// length of the HALT or STOP that holds the core (0 while running)
	u8 m_halted = 0;

	u8 m_port_pullups[5] = { 0xff, 0xff, 0xff, 0xff, 0xff };
	opcode_entry const *m_main_opcodes = nullptr;
	opcode_entry const (*m_prefix_opcodes)[256] = nullptr;   // 48, 4C, 4D, 60, 64, 70, 74
	int m_cycles_left = 0;
	int m_periph_pending = 0;    // cycles the peripherals have not been given yet
	int m_periph_deadline = 0;   // hand them over once the pending cycles reach this
	int m_counters_owed = 0, m_counters_deadline = 0;   // the same, kept back from the counters
	int m_adc_owed = 0, m_adc_deadline = 0;             // and from the A/D converter

	devcb_write_line m_write_to, m_write_co0, m_write_co1, m_write_txd;
	devcb_read_line m_read_rxd;
	devcb_read8 m_read_an[8];
	devcb_read8 m_read_pa, m_read_pb, m_read_pc, m_read_pd, m_read_pf, m_read_pt;
	devcb_write8 m_write_pa, m_write_pb, m_write_pc, m_write_pd, m_write_pf;

	cached_space_accessor<0, 0, ENDIANNESS_LITTLE> m_opcode_cache;
	direct_space_accessor<1, 0, 0, ENDIANNESS_LITTLE> m_data_access;
};


class upd78c10_device : public upd7810_device
{
public:
	upd78c10_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};


class upd7807_device : public upd7810_device
{
public:
	upd7807_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

protected:
	void select_opcode_tables() override;
	std::unique_ptr<util::disasm_interface> make_disassembler() override;
};


class upd7801_device : public upd7810_device
{
public:
	upd7801_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

protected:
	void on_reset() override;
	u64 convert_clocks_to_cycles(u64 clocks) const noexcept override { return (clocks + 1) / 2; }
	u64 convert_cycles_to_clocks(u64 cycles) const noexcept override { return cycles * 2; }
	void apply_input_line(int linenum, int state) override;
	void advance_peripherals(int cycles) override;
	void catch_up_peripherals(int cycles, bool all) override { advance_peripherals(cycles); }
	void take_interrupt() override;
	void select_opcode_tables() override;
	std::unique_ptr<util::disasm_interface> make_disassembler() override;
};


class upd78c05_device : public upd7810_device
{
public:
	upd78c05_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

protected:
	upd78c05_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock, address_map_delegate internal);

	void on_start() override;
	void on_reset() override;
	u64 convert_clocks_to_cycles(u64 clocks) const noexcept override { return (clocks + 3) / 4; }
	u64 convert_cycles_to_clocks(u64 cycles) const noexcept override { return cycles * 4; }
	void advance_peripherals(int cycles) override;
	void catch_up_peripherals(int cycles, bool all) override { advance_peripherals(cycles); }
	void select_opcode_tables() override;
	std::unique_ptr<util::disasm_interface> make_disassembler() override;
};


class upd78c06_device : public upd78c05_device
{
public:
	upd78c06_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

protected:
	void select_opcode_tables() override;
};


DECLARE_DEVICE_TYPE(UPD7810, upd7810_device)
DECLARE_DEVICE_TYPE(UPD78C10, upd78c10_device)
DECLARE_DEVICE_TYPE(UPD7807, upd7807_device)
DECLARE_DEVICE_TYPE(UPD7801, upd7801_device)
DECLARE_DEVICE_TYPE(UPD78C05, upd78c05_device)
DECLARE_DEVICE_TYPE(UPD78C06, upd78c06_device)
