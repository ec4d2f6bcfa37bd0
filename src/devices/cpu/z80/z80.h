// Zilog Z80 and National Semiconductor NSC800 processors.
//
// Inputs: line 0 IRQ, lines 1-3 the NSC800's RST A, RST B and RST C, line
// 4 WAIT, line 6 BUSRQ, and NMI.  Outputs: interrupt acknowledge, the
// refresh address of every M1 cycle, the address of every internal T-state
// and HALT.  Address spaces: "program", "io", and an optional "opcodes"
// space for M1 fetches.
#pragma once

#include "device/devcb.h"
#include "device/devcpu.h"
#include "z80core.h"
#include "z80daisy.h"

enum
{
	Z80_INPUT_LINE_IRQ0 = INPUT_LINE_IRQ0,
	NSC800_RSTA = 1,
	NSC800_RSTB = 2,
	NSC800_RSTC = 3,
	Z80_INPUT_LINE_WAIT = 4,
	Z80_INPUT_LINE_BUSRQ = 6
};

class z80_device : public cpu_device, public z80_daisy_chain_interface, public z80_engine<z80_device>
{
	friend class z80_engine<z80_device>;

public:
	z80_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// configuration of the outputs
	auto irqack_cb() { return m_irq_ack_cb.bind(); }
	auto refresh_cb() { return m_refresh_cb.bind(); }
	auto nomreq_cb() { return m_no_mreq_cb.bind(); }
	auto halt_cb() { return m_halt_cb.bind(); }

protected:
	z80_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);

	// device
	void on_start() override;
	void on_reset() override;

	// execution
	u32 minimum_cycles() const noexcept override { return 2; }
	u32 maximum_cycles() const noexcept override { return 16; }
	u32 input_line_count() const noexcept override { return 4; }
	int default_interrupt_vector(int linenum) const noexcept override { return 0xff; }
	bool is_edge_triggered(int linenum) const noexcept override { return linenum == INPUT_LINE_NMI; }
	void run_cycles() override;
	void apply_input_line(int linenum, int state) override;
	// what the instruction still owes stays owed when the slice is cut
	void counter_moved(s32 cycles) noexcept override { m_icount_end -= cycles; }
	// IRQ and NMI are looked at before each instruction only
	bool input_line_sampled_between_instructions(int linenum) const noexcept override { return linenum == INPUT_LINE_IRQ0 || linenum == INPUT_LINE_NMI; }

	// memory
	space_config_vector memory_space_config() const override;

	// state
	void import_state_value(device_state_entry const &entry) override;
	void export_state_value(device_state_entry const &entry) override;
	void export_state_text(device_state_entry const &entry, std::string &text) override;

	// disassembly
	std::unique_ptr<util::disasm_interface> make_disassembler() override;

	// takes the pending interrupt that the processor honours first; called
	// before an instruction only when an interrupt could be pending
	virtual void service_pending_interrupts();

	// the engine's bus: plain inline functions, nothing virtual per access.
	// The spaces are 16 bits wide: every address lies within their masks.
	// An M1 fetch of plain memory is made in place while no one watches the
	// refresh cycles; false leaves it to bus_read_opcode
	[[gnu::always_inline]] bool bus_read_opcode_in_place(u16 address, u8 &value) const { return m_opcodes.read_in_place<false>(address, value); }
	// an M1 fetch and the operand reads of the base page after it, made in
	// place from one window of plain memory: where the opcode lies when
	// the opcode and the two bytes after it lie there (and no one watches
	// the refresh cycles); null leaves them to the fetches one by one.
	// With an opcodes space apart from the program space the operands
	// come from elsewhere, and no span is found
	[[gnu::always_inline]] u8 const *bus_instruction_in_window(u16 address) const { return m_opcodes.span_in_place(address); }
	// plain memory is read in place, anything else through a call
	[[gnu::always_inline]] u8 bus_read_opcode(u16 address)
	{
		u8 value;
		if (m_opcodes.read_in_place<false>(address, value)) [[likely]]
			return value;
		return read_opcode_apart(address);
	}
	u8 bus_peek_opcode(u16 address) { return m_opcodes.read_byte(address); }
	// plain memory is read in place, anything else through a call
	[[gnu::always_inline]] u8 bus_read_operand(u16 address)
	{
		u8 value;
		if (m_args.read_in_place<false>(address, value)) [[likely]]
			return value;
		return read_operand_apart(address);
	}
	// both bytes of an operand word at once, when plain memory holds them
	[[gnu::always_inline]] bool bus_read_operand_pair(u16 address, u8 &low, u8 &high) const { return m_args.read_pair_in_place(address, low, high); }
	// plain memory is read in place, without the call
	[[gnu::always_inline]] u8 bus_read_memory(u16 address)
	{
		u8 value;
		if (m_data.read_in_place<false>(address, value)) [[likely]]
			return value;
		return read_memory_apart(address);
	}
	void bus_write_memory(u16 address, u8 data) { m_data.write_byte(address, data); }
	// a byte of plain memory read or written in place, where nothing else
	// sees the access; false leaves it undone
	[[gnu::always_inline]] bool bus_read_memory_in_place(u16 address, u8 &value) const { return m_data.read_in_place<false>(address, value); }
	[[gnu::always_inline]] bool bus_write_memory_in_place(u16 address, u8 value) const { return m_data.write_in_place<false>(address, value); }
	// a word at the address and the next, when plain memory holds both:
	// then nothing else sees the access, and it is made at once.  A pair
	// from FFFFh, which wraps to 0000h, starts at the end of a piece of
	// plain memory: it is refused like any pair across two pieces
	[[gnu::always_inline]] bool bus_read_memory_pair(u16 address, u8 &low, u8 &high) const { return m_data.read_pair_in_place<false>(address, low, high); }
	[[gnu::always_inline]] bool bus_write_memory_pair(u16 address, u8 low, u8 high) const { return m_data.write_pair_in_place<false>(address, low, high); }
	// ports go straight to their handlers
	u8 bus_read_port(u16 port) { return m_io.read_through_handler(port); }
	void bus_write_port(u16 port, u8 data) { m_io.write_through_handler(port, data); }
	// the same, and the handler when its device can be asked whether the
	// access made again would change nothing (else null), with the
	// question itself; a handler given out stays valid while the ports'
	// generation stays the same
	u8 bus_read_port(u16 port, void const *&asked)
	{
		io_read_type const *handler;
		u8 const data = m_io.read_through_handler(port, handler);
		asked = handler;
		return data;
	}
	void bus_write_port(u16 port, u8 data, void const *&asked)
	{
		io_write_type const *handler;
		m_io.write_through_handler(port, data, handler);
		asked = handler;
	}
	// a run of bytes for one port, as far as the port's handler takes them
	// at once (write_run_handler): how many it took from the first.  Runs
	// reach a port space only while it tells ports apart by their low byte
	// alone, as the rounds of OTIR, which differ in B, all reach one port
	bool bus_port_runs_possible() const { return (m_io.addrmask() & 0xff00) == 0; }
	u32 bus_write_port_run(u16 port, u8 const *data, int step, u32 count) { return m_io.write_run_through_handler(port, data, step, count); }
	// the cycles between the rounds of the run being handed over (0 after it)
	void bus_port_run_round_cycles(u32 cycles) { set_run_round_cycles(cycles); }
	u32 bus_read_port_run(u16 port, u8 *data, int step, u32 count) { return m_io.read_run_through_handler(port, data, step, count); }
	// where the byte at the address lies when its piece is plain memory,
	// with how many bytes of the piece lie from it on in the direction of
	// the step, itself counted; null when it is not plain memory
	[[gnu::always_inline]] u8 const *bus_memory_run_in_place(u16 address, int step, u32 &units) const { return m_data.read_run_in_place<false>(address, step, units); }
	// the same for bytes written in place
	[[gnu::always_inline]] u8 *bus_memory_write_run_in_place(u16 address, int step, u32 &units) const { return m_data.write_run_in_place<false>(address, step, units); }
	// counts the changes of the memory map that the pointers above and the
	// instruction's bytes below depend on: where a count stays the same,
	// the bytes stay where they were found
	[[gnu::always_inline]] u32 bus_memory_generation() const { return m_data.generation() + m_opcodes.generation(); }
	u32 bus_ports_generation() const { return m_io.generation(); }
	bool bus_port_repeats_quietly(void const *handler, u16 port, u8 data, bool write) const
	{
		if (write)
			return m_io.write_repeats_quietly(static_cast<io_write_type const *>(handler), port, data);
		return m_io.read_repeats_quietly(static_cast<io_read_type const *>(handler), port, data);
	}
	bool bus_refresh_watched() const { return m_refresh_bound; }
	void bus_refresh(u16 address) { m_refresh_cb(address, 0, 0xff); }
	void bus_no_mreq(u16 address) { if (m_no_mreq_bound) m_no_mreq_cb(address, 0, 0xff); }
	bool bus_no_mreq_watched() const { return m_no_mreq_bound; }
	// opcode fetches at the address reach plain memory alone, and no one
	// watches the refresh cycles
	bool bus_fetches_are_quiet(u16 address) { return !m_refresh_bound && m_opcodes.reads_plain_memory(address); }
	// where the two opcode bytes at the address lie when their fetches
	// would be made in place (plain memory, nobody watching the refresh),
	// as long as bus_memory_generation stays the same; null when they
	// would not
	[[gnu::always_inline]] u8 const *bus_instruction_in_place(u16 address) const { return m_opcodes.pair_in_place(address); }
	// operand reads at the address reach plain memory alone
	bool bus_operands_are_quiet(u16 address) { return m_args.reads_plain_memory(address); }
	// nobody watches the refresh or internal cycles (the reads a loop makes
	// are followed apart)
	bool bus_loops_are_quiet() const { return !m_refresh_bound && !m_no_mreq_bound; }
	void bus_halt(int state) { m_halt_cb(state); }
	void bus_irq_acknowledge() { if (m_irq_ack_bound) m_irq_ack_cb(1); }
	// the vector of the interrupt taken: the line's own, or a daisy-chained
	// peripheral's, asked apart
	u32 bus_interrupt_vector()
	{
		if (chain_present()) [[unlikely]]
			return chain_interrupt_vector();
		return u32(acknowledge_input_line(INPUT_LINE_IRQ0));
	}
	u32 chain_interrupt_vector();
	// a peripheral of the chain hears RETI, and the end of its service may
	// let a request further down through: looked at before the next
	// instruction
	void bus_reti()
	{
		if (chain_present()) [[unlikely]]
		{
			call_attention();
			notify_reti();
		}
	}
	bool bus_debugger_possible() const;
	bool bus_debugger_active() const;
	void bus_debugger_instruction(u16 pc);
	void bus_log_illegal(u8 first, u8 second, u16 address);
	void bus_log_illegal_ed(u8 second);

private:
	// a read of anything but plain memory breaks a waiting loop
	[[gnu::noinline]] u8 read_operand_apart(u16 address) { forget_loop(); return m_args.read_byte(address); }
	[[gnu::noinline]] u8 read_opcode_apart(u16 address) { forget_loop(); return m_opcodes.read_byte(address); }
	[[gnu::noinline]] u8 read_memory_apart(u16 address) { forget_loop(); return m_data.read_byte(address); }

	address_space_settings m_program_config;
	address_space_settings m_opcodes_config;
	address_space_settings m_io_config;

	cached_space_accessor<0, 0, ENDIANNESS_LITTLE> m_args;
	cached_space_accessor<0, 0, ENDIANNESS_LITTLE> m_opcodes;
	direct_space_accessor<1, 0, 0, ENDIANNESS_LITTLE> m_data;
	direct_space_accessor<1, 0, 0, ENDIANNESS_LITTLE> m_io;
	using io_read_type = direct_space_accessor<1, 0, 0, ENDIANNESS_LITTLE>::read_type;
	using io_write_type = direct_space_accessor<1, 0, 0, ENDIANNESS_LITTLE>::write_type;

	devcb_write_line m_irq_ack_cb;
	devcb_write8 m_refresh_cb;
	devcb_write8 m_no_mreq_cb;
	devcb_write_line m_halt_cb;
	bool m_irq_ack_bound = false;
	bool m_refresh_bound = false;
	bool m_no_mreq_bound = false;
};


class nsc800_device : public z80_device
{
public:
	nsc800_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

protected:
	void on_start() override;
	void on_reset() override;
	u32 input_line_count() const noexcept override { return 7; }
	void apply_input_line(int linenum, int state) override;
	void service_pending_interrupts() override;
};


DECLARE_DEVICE_TYPE(Z80, z80_device)
DECLARE_DEVICE_TYPE(NSC800, nsc800_device)
