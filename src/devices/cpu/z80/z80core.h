// The Z80 instruction engine: register file, bus primitives with their
// T-state accounting, interrupt acceptance and the opcode pages.
//
// The engine is a base class template over the device that owns it.  The
// device supplies the raw bus accesses and the outside lines as plain
// inline functions, so that the hot loop calls nothing virtual; the member
// functions are defined in z80core.ipp and instantiated by the owner's
// source file only.
#pragma once

#include "osdcomm.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>

static_assert(std::endian::native == std::endian::little, "the register pairs assume a little-endian host");

// A 16-bit register in a 32-bit slot whose upper half stays zero, with its
// two bytes: h is the high byte (A, B, D, H, IXh, IYh, W), l the low byte.
union z80_pair
{
	struct { u8 l, h, h2, h3; } b;
	struct { u16 l, h; } w;
	u32 d;
};

template <class Host>
class z80_engine
{
public:
	// flag bits of F
	static constexpr u8 CF = 0x01;
	static constexpr u8 NF = 0x02;
	static constexpr u8 PF = 0x04;
	static constexpr u8 VF = PF;
	static constexpr u8 XF = 0x08;
	static constexpr u8 HF = 0x10;
	static constexpr u8 YF = 0x20;
	static constexpr u8 ZF = 0x40;
	static constexpr u8 SF = 0x80;

	// register file
	z80_pair m_prvpc{}, m_pc{}, m_sp{}, m_af{}, m_bc{}, m_de{}, m_hl{}, m_ix{}, m_iy{}, m_wz{};
	z80_pair m_af2{}, m_bc2{}, m_de2{}, m_hl2{};
	u8 m_r = 0;
	u8 m_r2 = 0;
	u8 m_iff1 = 0;
	u8 m_iff2 = 0;
	u8 m_halt = 0;
	u8 m_im = 0;
	u8 m_i = 0;
	u8 m_nmi_state = 0;
	u8 m_nmi_pending = 0;
	u8 m_irq_state = 0;
	u32 m_wait_state = 0;
	u32 m_busrq_state = 0;
	u8 m_after_ei = 0;
	u8 m_after_ldair = 0;
	u8 m_nsc800_irq_state[4] = { };   // RST A, B, C levels at 1 to 3 (0 stays clear); used by the NSC800 only
	u16 m_ea = 0;
	// The run loop goes on with the next opcode while m_icount stays above
	// this: 0, or no count at all when the loop must look at more before
	// the next instruction (an input line changed, an interrupt may be
	// taken, EI or LD A,I/R left a latch to clear, HALT, a new slice, or the
	// debugger may want its hook).  Raised by whatever may need the look;
	// the look lowers it when nothing is left to watch.  One comparison
	// then tests both the slice's end and the call.
	int m_attention_icount = 0;
	int m_icount = 0;
	u8 m_r_view = 0;

	// cycle tables: base page, CB, ED, DD/FD, DD CB/FD CB, extra
	u8 const *m_cycles_op = nullptr;
	u8 const *m_cycles_cb = nullptr;
	u8 const *m_cycles_ed = nullptr;
	u8 const *m_cycles_xy = nullptr;
	u8 const *m_cycles_xycb = nullptr;
	u8 const *m_cycles_ex = nullptr;

	// m_icount once the current page has charged all it owes; kept apart
	// from m_icount so that the two are never stored as one wide word and
	// read back in halves; a timeslice cut short moves it with m_icount
	// (the device's counter_moved), so settling what is owed never gives
	// back the cycles the cut took away
	int m_icount_end = 0;
	// m_icount where the instruction being run began (before an interrupt
	// it takes first)
	int m_start_icount = 0;

	// A loop that waits: at a backward relative jump the registers are noted;
	// when the same jump comes round again with every register as noted
	// and nothing in between that anything else could see or that could
	// change what the loop reads (a write, a port access, a read of
	// anything but plain memory, an interrupt, a new slice), each further
	// round would do the same, and whole rounds are counted at once.
	struct loop_registers
	{
		u32 pairs[9];       // PC, AF, BC, DE, HL, SP, IX, IY, WZ
		u16 ea;
		u16 at;             // where the jump is
		bool operator==(loop_registers const &) const = default;
	};
	struct loop_registers_rest
	{
		u32 pairs[4];       // AF', BC', DE', HL'
		u8 bytes[16];
		bool operator==(loop_registers_rest const &) const = default;
	};
	static constexpr int LOOP_SLICE_LEFT = 256;   // T-states left worth a look
	u8 m_loop_noted = 0;    // 0 none, 1 the jump noted, 2 noted twice alike
	static constexpr u8 LOOP_BREAKS_BEFORE_BACKOFF = 8;
	u8 m_loop_breaks = 0;   // rounds of the noted jump broken, or come round unlike, in a row
	// backward jumps are looked at while this much of the slice is left:
	// LOOP_SLICE_LEFT, or no count at all once the noted jump's rounds
	// keep being broken or coming round unlike (a loop that polls a port,
	// writes memory or counts), until the next slice looks again
	int m_loop_look_icount = LOOP_SLICE_LEFT;
	int m_loop_icount = 0;
	u8 m_loop_r = 0;
	loop_registers m_loop_registers{};
	loop_registers_rest m_loop_rest{};
	void loop_registers_now(loop_registers &regs) const
	{
		regs.pairs[0] = m_pc.d; regs.pairs[1] = m_af.d; regs.pairs[2] = m_bc.d; regs.pairs[3] = m_de.d; regs.pairs[4] = m_hl.d;
		regs.pairs[5] = m_sp.d; regs.pairs[6] = m_ix.d; regs.pairs[7] = m_iy.d; regs.pairs[8] = m_wz.d;
		regs.ea = m_ea;
		regs.at = m_prvpc.w.l;
	}
	void loop_rest_now(loop_registers_rest &rest) const;
	[[gnu::noinline]] void note_backward_jump();
	void forget_loop() { m_loop_noted = 0; }
	// the port accesses of the noted loop's round, each to be asked again
	// (the handler the host gave out, the port, the data read or written)
	struct loop_port_access
	{
		void const *handler;
		u16 port;
		u8 data;
		bool write;
	};
	static constexpr int LOOP_PORT_ACCESSES = 4;
	loop_port_access m_loop_ports[LOOP_PORT_ACCESSES]{};
	u8 m_loop_port_count = 0;
	u32 m_loop_port_generation = 0;
	[[gnu::noinline]] u8 read_port_noted(u16 port);
	[[gnu::noinline]] void write_port_noted(u16 port, u8 value);
	void note_port_access(void const *handler, u16 port, u8 data, bool write);
	bool loop_ports_repeat_quietly();
	void begin_loop_round();
	void look_for_loops() { m_loop_look_icount = LOOP_SLICE_LEFT; }

	// the built-in cycle tables, and the shared flag tables (built once)
	static void select_default_cycle_tables(z80_engine &engine);
	static void build_flag_tables();

	// the refresh address: I in the high byte, R with its written bit 7
	u16 refresh_address() const { return u16((m_i << 8) | (m_r & 0x7f) | (m_r2 & 0x80)); }

	// runs whole instructions until the cycle budget is spent
	[[gnu::always_inline]] void execute_cycles();
	// something may need a look before the next instruction
	void call_attention() { m_attention_icount = std::numeric_limits<int>::max(); }

	// interrupt acceptance; the vector of a maskable interrupt comes from
	// the owner
	void accept_nmi();
	void accept_maskable_interrupt();
	void accept_nsc800_rst_interrupt();

	// the HALT state ends on every accepted interrupt
	void leave_halt();

protected:
	Host &host() { return static_cast<Host &>(*this); }

	// The cycle counters as the base page keeps them while it runs: copies
	// of m_icount and m_icount_end in locals, which the compiler keeps in
	// registers (the members would be read back after every byte the page
	// writes to memory, which may alias them).  They go back to the members
	// before anything out of line that may look at the time or move the
	// counters (a port or other handler, an access made apart, a callback,
	// another page, the waiting-loop looks) and are taken up again after
	// it, when a cut timeslice may have moved them.
	struct run_counters
	{
		z80_engine &engine;
		int icount;
		int end;
		// someone watches the internal T-states (bus_no_mreq_watched)
		bool internal_watched;
		[[gnu::always_inline]] void store() { engine.m_icount = icount; engine.m_icount_end = end; }
		[[gnu::always_inline]] void load() { icount = engine.m_icount; end = engine.m_icount_end; }
	};

	// nonzero while any maskable line is asserted: IRQ, or an NSC800 RST
	// line (the unused first entry of their levels is always clear, so the
	// four levels are read as one word)
	u32 irq_lines() const
	{
		u32 rst;
		std::memcpy(&rst, m_nsc800_irq_state, sizeof(rst));
		return rst | m_irq_state;
	}

	// bus primitives
	// T-state accounting: a bus access or internal T-state is charged when
	// it happens; what a page owes beyond its charged T-states is settled
	// by moving m_icount to m_icount_end
	void charge(int cycles) { m_icount -= cycles; }
	void owe(int cycles) { m_icount_end -= cycles; }
	void set_owed(int cycles) { m_icount_end = m_icount - cycles; }
	[[gnu::always_inline]] void internal_cycle(u16 address);
	[[gnu::always_inline]] void internal_cycle(run_counters &c, u16 address);
	[[gnu::always_inline]] void internal_cycles(run_counters &c, u16 address, int count);
	[[gnu::always_inline]] void internal_cycles_ir(run_counters &c, int count);
	[[gnu::always_inline]] void internal_cycles(u16 address, int count);
	[[gnu::always_inline]] void internal_cycles_ir(int count);
	[[gnu::noinline]] void internal_cycles_watched(u16 address, int count);
	[[gnu::always_inline]] u8 fetch_opcode_m1();
	[[gnu::always_inline]] u8 fetch_opcode_m1_settled();
	[[gnu::noinline]] u8 fetch_opcode_m1_apart();
	[[gnu::always_inline]] u8 fetch_operand_byte();
	[[gnu::always_inline]] u16 fetch_operand_word();
	[[gnu::always_inline]] u8 fetch_operand_byte(run_counters &c, u8 const *at);
	[[gnu::always_inline]] u16 fetch_operand_word(run_counters &c, u8 const *at);
	[[gnu::noinline]] u16 fetch_operand_word_apart();
	[[gnu::always_inline]] u8 read_memory_byte(u16 address);
	[[gnu::always_inline]] u8 read_memory_byte(run_counters &c, u16 address);
	[[gnu::always_inline]] u16 read_memory_word(run_counters &c, u16 address);
	[[gnu::always_inline]] void write_memory_byte(run_counters &c, u16 address, u8 value);
	[[gnu::always_inline]] void write_memory_word(run_counters &c, u16 address, u16 value);
	[[gnu::always_inline]] void push_word(run_counters &c, u16 value);
	[[gnu::always_inline]] void push_word_delayed(run_counters &c, u16 value);
	[[gnu::always_inline]] u16 pop_word(run_counters &c);
	[[gnu::always_inline]] u8 read_port(run_counters &c, u16 port);
	[[gnu::always_inline]] void write_port(run_counters &c, u16 port, u8 value);
	u8 read_memory_byte_delayed(u16 address);
	[[gnu::always_inline]] u16 read_memory_word(u16 address);
	[[gnu::noinline]] u16 read_memory_word_apart(u16 address);
	void write_memory_byte(u16 address, u8 value);
	// the stack and word accesses: plain memory in line, anything else
	// apart
	[[gnu::always_inline]] void write_memory_word(u16 address, u16 value);
	[[gnu::noinline]] void write_memory_word_apart(u16 address, u16 value);
	[[gnu::always_inline]] void push_word(u16 value);
	[[gnu::noinline]] void push_word_apart(u16 value);
	[[gnu::always_inline]] void push_word_delayed(u16 value);
	[[gnu::always_inline]] u16 pop_word();
	[[gnu::noinline]] u16 pop_word_apart();
	u8 read_port(u16 port);
	void write_port(u16 port, u8 value);
	void finish_page();
	[[gnu::always_inline]] bool attend(bool debugging);
	[[gnu::noinline]] void finish_halted_fetch();
	[[gnu::noinline]] void repeat_djnz_in_place();
	[[gnu::noinline]] bool djnz_to_itself_apart(u16 pc);
	[[gnu::always_inline]] void jump_relative_back_noted(run_counters &c, u8 const *at);

	// opcode pages
	[[gnu::noinline]] void execute_main(u8 op);
	[[gnu::noinline]] void run_main_apart(u8 op, u8 const *at);
	[[gnu::always_inline]] void run_main_page(run_counters &c, u8 op, u8 const *at);
	[[gnu::noinline]] void run_base_page();
	[[gnu::always_inline]] void owe_base(run_counters &c, u8 op);
	[[gnu::always_inline]] void owe_extra(run_counters &c, u8 op);
	void execute_prefix_cb();
	void execute_prefix_ed();
	template <bool IY> void execute_prefix_xy();
	void execute_prefix_xycb(u16 index);
	void log_illegal_opcode();

	// shared operations
	void add_hl_word(z80_pair &dest, u16 source);
	[[gnu::always_inline]] void add_hl_word(run_counters &c, z80_pair &dest, u16 source);
	void adc_hl_word(u16 source);
	void sbc_hl_word(u16 source);
	[[gnu::always_inline]] void jump_relative(run_counters &c, u8 const *at);
	[[gnu::always_inline]] void decrement_jump_nonzero(run_counters &c, u8 const *at);
	[[gnu::always_inline]] void call_absolute(run_counters &c, u8 const *at);
	[[gnu::always_inline]] void call_conditional(run_counters &c, bool condition, u8 op, u8 const *at);
	[[gnu::always_inline]] void return_conditional(run_counters &c, bool condition, u8 op);
	[[gnu::always_inline]] void restart(run_counters &c, u16 target);
	void exchange_stack_word(z80_pair &pair);
	void decimal_adjust();
	[[gnu::always_inline]] void out_port_immediate(run_counters &c, u8 const *at);
	[[gnu::always_inline]] void in_port_immediate(run_counters &c, u8 const *at);
	void execute_retn();
	void execute_reti();

	// 8-bit arithmetic and logic on A
	void alu_add(u8 value);
	void alu_adc(u8 value);
	void alu_sub(u8 value);
	void alu_sbc(u8 value);
	void alu_and(u8 value);
	void alu_xor(u8 value);
	void alu_or(u8 value);
	void alu_cp(u8 value);
	u8 alu_inc(u8 value);
	u8 alu_dec(u8 value);
	u8 rotate_shift(int operation, u8 value);
	void bit_test(int bit, u8 value, u8 xy_source);

	// block instructions
	void block_ldi(int step);
	void block_cpi(int step);
	void block_ini(int step);
	void block_outi(int step);
	void block_repeat(u8 op, u16 address, bool set_wz);
	[[gnu::always_inline]] void ldi_registers(u8 value, int step);
	[[gnu::always_inline]] void cpi_registers(u8 value, int step);
	[[gnu::noinline]] void repeat_block_in_place(u8 op);
	int block_round_cycles(u8 op, bool repeats) const;
	template <bool RunFirst = false> [[gnu::noinline]] u32 repeat_block_port(u8 op);
	// the try looked at where a port instruction is made, the rest of it
	// apart: with three rounds or more to go (B of 0 counts 256 rounds and
	// has its first round made alone; two rounds, the most common short
	// ones, look at nothing more), while nothing calls for attention, at a
	// port not being passed over (m_tries_to_pass)
	bool first_round_in_a_run(u8 op)
	{
		if (m_bc.b.h < 3 || m_icount <= m_attention_icount)
			return false;
		if (m_tries_to_pass && m_bc.b.l == m_declining_port)
		{
			--m_tries_to_pass;
			return false;
		}
		return run_block_port_from_its_first_round(op);
	}
	[[gnu::noinline]] bool run_block_port_from_its_first_round(u8 op);
	// The port (its low byte) whose handler declined the last try, how many
	// tries it has declined in a row since any handler took one, and how
	// many port instructions' first rounds are still made there alone,
	// without the try, once it declined two in a row: five after the second
	// decline, twice as many after each later one, up to 160.  A port whose
	// handler takes no runs, or a chip that must first run its lines due (as
	// one does at every line while its picture is drawn), declines the next
	// try too, and a declined try costs the run it asked for; a decline alone
	// (a chip whose first line of a frame is due) passes nothing over, and a
	// try taken starts the count again.  Outcomes are the same either way:
	// the try only hands the first round to the same run as the rounds after
	// it.
	static constexpr u8 PORT_TRIES_PASSED = 5;
	u8 m_declining_port = 0;
	u8 m_port_declines = 0;
	u8 m_tries_to_pass = 0;
	void port_took_a_try(bool took)
	{
		u8 const port = m_bc.b.l;
		if (took)
			m_port_declines = 0;
		else if (m_port_declines && port == m_declining_port)
		{
			// 5, 10, 20, 40, 80, then 160 after the second, third ...
			// seventh decline and every one after
			u8 const declines = m_port_declines;
			if (declines < 6)
				m_port_declines = u8(declines + 1);
			m_tries_to_pass = u8(PORT_TRIES_PASSED << (declines - 1));
		}
		else
		{
			m_declining_port = port;
			m_port_declines = 1;
			m_tries_to_pass = 0;
		}
	}
	template <u8 Op> [[gnu::always_inline]] u32 port_rounds(u8 &value, bool run_first);
	template <u8 Op, bool Runs> void run_port_rounds(u16 pc, u8 &value, bool run_first = false);
	template <u8 Op> [[gnu::noinline]] void run_port_rounds_without_runs(u16 pc, u8 &value);
	enum class port_run : u8 { NONE, DECLINED, MORE, FINISHED };
	template <u8 Op> [[gnu::noinline]] port_run port_run_of(u16 pc, u8 &value, u8 const *data, u8 *stored, u32 units);

	// register access by the three-bit operand code (6 is not a register)
	u8 &reg8(int code);
};
