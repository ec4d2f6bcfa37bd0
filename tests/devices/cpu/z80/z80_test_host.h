// A Z80 engine on a flat 64 KiB memory with a recording port bus, for the
// instruction tests and the test programs.  It records what the processor
// puts on its bus, each event with the T-state at which it happened
// (counted from the start of the current run).
#pragma once

#include "cpu/z80/z80core.h"
#include "cpu/z80/z80core.ipp"

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class z80_test_host : public z80_engine<z80_test_host>
{
public:
	enum class event_kind { opcode, read, write, port_read, port_write, refresh, no_mreq, halt, irq_ack, reti };

	struct bus_event
	{
		event_kind kind;
		u16 address;
		u8 data;
		int tstate;   // T-states consumed before the event

		bool operator==(bus_event const &) const = default;
	};

	z80_test_host()
	{
		build_flag_tables();
		select_default_cycle_tables(*this);
		m_af.d = 0x0040;
		m_ix.d = m_iy.d = 0xffff;
	}

	// runs with a budget of T-states; returns the T-states consumed
	int run(int budget)
	{
		m_budget = budget;
		m_icount = budget;
		execute_cycles();
		return budget - m_icount;
	}

	// hands a maskable interrupt to the engine the way the device does
	void service_pending_interrupts()
	{
		if (m_nmi_pending)
			accept_nmi();
		else if (m_nsc800 && (m_nsc800_irq_state[1] | m_nsc800_irq_state[2] | m_nsc800_irq_state[3]) && m_iff1 && !m_after_ei)
			accept_nsc800_rst_interrupt();
		else if (m_irq_state && m_iff1 && !m_after_ei)
			accept_maskable_interrupt();
	}

	// bus of the engine
	// every fetch is counted and recorded: none is made in place
	bool bus_read_opcode_in_place(u16, u8 &) const { return false; }
	// an unrecorded run fetches an instruction that does not wrap round
	// the top of memory from memory at once, opcode and operands (the
	// fetch is counted all the same)
	u8 const *bus_instruction_in_window(u16 address)
	{
		if (record || address > 0xfffd)
			return nullptr;
		++opcode_reads;
		return &memory[address];
	}
	u8 bus_read_opcode(u16 address) { ++opcode_reads; note(event_kind::opcode, address, memory[address]); return memory[address]; }
	u8 bus_read_operand(u16 address) { note(event_kind::read, address, memory[address]); return memory[address]; }
	// an unrecorded run reads operand words in one step, as plain memory does
	bool bus_read_operand_pair(u16 address, u8 &low, u8 &high) const { return read_pair(address, low, high); }
	u8 bus_read_memory(u16 address) { note(event_kind::read, address, memory[address]); return memory[address]; }
	void bus_write_memory(u16 address, u8 data) { note(event_kind::write, address, data); memory[address] = data; }
	// an unrecorded run reads and writes memory words in one step, as
	// plain memory does
	bool bus_read_memory_pair(u16 address, u8 &low, u8 &high) const { return read_pair(address, low, high); }
	bool bus_write_memory_pair(u16 address, u8 low, u8 high)
	{
		if (record || address == 0xffff)
			return false;
		memory[address] = low;
		memory[address + 1] = high;
		return true;
	}
	// an unrecorded run reads and writes single bytes in place too
	bool bus_read_memory_in_place(u16 address, u8 &value) const
	{
		if (record)
			return false;
		value = memory[address];
		return true;
	}
	bool bus_write_memory_in_place(u16 address, u8 value)
	{
		if (record)
			return false;
		memory[address] = value;
		return true;
	}
	u8 bus_peek_opcode(u16 address) { return memory[address]; }
	u8 bus_read_port(u16 port)
	{
		u8 const data = port_reader ? port_reader(port) : 0xff;
		note(event_kind::port_read, port, data);
		return data;
	}
	void bus_write_port(u16 port, u8 data)
	{
		note(event_kind::port_write, port, data);
		if (port_writer)
			port_writer(port, data);
	}
	// an unrecorded run may ask port_repeats whether an access made again
	// would change nothing; a recorded one sees every access
	u8 bus_read_port(u16 port, void const *&asked)
	{
		asked = (!record && port_repeats) ? this : nullptr;
		return bus_read_port(port);
	}
	void bus_write_port(u16 port, u8 data, void const *&asked)
	{
		asked = (!record && port_repeats) ? this : nullptr;
		bus_write_port(port, data);
	}
	// a run of bytes for one port goes to port_run when there is one, as
	// far as it takes them; memory is one piece of plain memory to an
	// unrecorded run
	bool bus_port_runs_possible() const { return port_run || port_read_run; }
	u32 bus_write_port_run(u16 port, u8 const *data, int step, u32 count) { return port_run ? port_run(port, data, step, count) : 0; }
	void bus_port_run_round_cycles(u32) { }
	u32 bus_read_port_run(u16 port, u8 *data, int step, u32 count) { return port_read_run ? port_read_run(port, data, step, count) : 0; }
	u8 *bus_memory_write_run_in_place(u16 address, int step, u32 &units)
	{
		if (record)
			return nullptr;
		units = (step > 0) ? 0x10000u - address : address + 1u;
		return &memory[address];
	}
	u8 const *bus_memory_run_in_place(u16 address, int step, u32 &units) const
	{
		if (record)
			return nullptr;
		units = (step > 0) ? 0x10000u - address : address + 1u;
		return &memory[address];
	}
	u32 bus_memory_generation() const { return memory_generation; }
	u32 bus_ports_generation() const { return ports_generation; }
	bool bus_port_repeats_quietly(void const *, u16 port, u8 data, bool write) const { return port_repeats(port, data, write); }
	bool bus_refresh_watched() const { return record_cycles; }
	void bus_refresh(u16 address) { note(event_kind::refresh, address, 0); }
	void bus_no_mreq(u16 address) { if (record_cycles) note(event_kind::no_mreq, address, 0); }
	bool bus_no_mreq_watched() const { return record_cycles; }
	bool bus_fetches_are_quiet(u16) const { return !record; }
	bool bus_operands_are_quiet(u16) const { return !record; }
	u8 const *bus_instruction_in_place(u16 address) const { return (record || address == 0xffff) ? nullptr : &memory[address]; }
	bool bus_loops_are_quiet() const { return !record && !record_cycles; }
	void bus_halt(int state) { note(event_kind::halt, 0, u8(state)); }
	void bus_irq_acknowledge() { note(event_kind::irq_ack, 0, 0); }
	u32 bus_interrupt_vector() { return vector; }
	void bus_reti() { note(event_kind::reti, 0, 0); }
	bool bus_debugger_possible() const { return false; }
	bool bus_debugger_active() const { return false; }
	void bus_debugger_instruction(u16 pc) { }
	void bus_log_illegal(u8 first, u8 second, u16 address)
	{
		char text[64];
		std::snprintf(text, sizeof(text), "Z80 ill. opcode $%02x $%02x ($%04x)\n", first, second, address);
		log.emplace_back(text);
	}
	void bus_log_illegal_ed(u8 second)
	{
		char text[64];
		std::snprintf(text, sizeof(text), "Z80 ill. opcode $ed $%02x\n", second);
		log.emplace_back(text);
	}

	// the events of the given kinds
	std::vector<bus_event> events_of(std::initializer_list<event_kind> kinds) const
	{
		std::vector<bus_event> result;
		for (auto const &e : events)
			for (auto k : kinds)
				if (e.kind == k)
					result.push_back(e);
		return result;
	}

	void load(u16 address, std::initializer_list<u8> bytes)
	{
		for (u8 b : bytes)
			memory[address++] = b;
	}

	std::array<u8, 0x10000> memory{};
	std::function<u8 (u16)> port_reader;
	std::function<void (u16, u8)> port_writer;
	std::function<bool (u16 port, u8 data, bool write)> port_repeats;
	std::function<u32 (u16 port, u8 const *data, int step, u32 count)> port_run;
	std::function<u32 (u16 port, u8 *data, int step, u32 count)> port_read_run;
	u32 ports_generation = 0;    // a change of what serves the ports
	u32 memory_generation = 0;   // a change of the memory map
	std::vector<bus_event> events;
	std::vector<std::string> log;
	u32 vector = 0xff;
	bool record = true;          // record bus events at all
	bool record_cycles = true;   // also the refresh and internal T-states
	bool m_nsc800 = false;
	int opcode_reads = 0;        // every opcode fetch, recorded or not

private:
	// two bytes in one step, when the run is unrecorded and they do not wrap
	bool read_pair(u16 address, u8 &low, u8 &high) const
	{
		if (record || address == 0xffff)
			return false;
		low = memory[address];
		high = memory[address + 1];
		return true;
	}

	void note(event_kind kind, u16 address, u8 data)
	{
		if (record)
			events.push_back(bus_event{ kind, address, data, m_budget - m_icount });
	}

	int m_budget = 0;
};
