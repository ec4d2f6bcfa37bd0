// IE15 terminal processor: an 8-bit accumulator machine with a 12-bit
// program counter, two banks of sixteen 16-bit registers, carry, a zero
// flag that is set when a result is 0xFF (the machine's inverted logic) and
// a bank flag.  Conditional flow is by skip instructions, which step over
// the next instruction; I/O ports 0x10-0x17 double as eight flag lines that
// the skip instructions test and the flag instructions set.  Every
// instruction takes one cycle; skipped instructions take none.  No
// interrupts.
//
// Address spaces: "program" (14 address bits, 8-bit data) and "io" (8
// address bits, 8-bit data); the board supplies both maps.
#pragma once

#include "device/devcpu.h"
#include "memory/emumem.h"

class ie15_cpu_device : public cpu_device
{
public:
	// debugger state indices
	enum
	{
		IE15_PC = 0,
		IE15_A,
		IE15_R0
	};

	ie15_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// what tests and the debugger look at
	u16 pc() const { return u16(m_PC); }
	u8 a() const { return m_A; }
	u8 cf() const { return m_CF; }
	u8 zf() const { return m_ZF; }
	u8 rf() const { return m_RF; }
	u16 reg(unsigned index) const { return m_REGS[index & 31]; }

protected:
	// device
	void on_start() override;
	void on_reset() override;

	// executes one instruction whose opcode has been fetched
	virtual void execute_one(u8 opcode);

	// execution
	u64 convert_clocks_to_cycles(u64 clocks) const noexcept override { return clocks; }
	u64 convert_cycles_to_clocks(u64 cycles) const noexcept override { return cycles; }
	u32 minimum_cycles() const noexcept override { return 1; }
	u32 maximum_cycles() const noexcept override { return 1; }
	u32 input_line_count() const noexcept override { return 0; }
	int default_interrupt_vector(int linenum) const noexcept override { return 0; }
	bool is_edge_triggered(int linenum) const noexcept override { return false; }
	void run_cycles() override;

	// memory
	space_config_vector memory_space_config() const override;

	// state
	void import_state_value(device_state_entry const &entry) override;
	void export_state_value(device_state_entry const &entry) override;
	void export_state_text(device_state_entry const &entry, std::string &text) override;

	// disassembly
	std::unique_ptr<util::disasm_interface> make_disassembler() override;

	template <bool Debugging> void run_loop();

	u8 fetch_operand() { return m_cache.read_byte(m_PC); }
	u16 &reg_n(unsigned n) { return m_REGS[n + 16 * m_RF]; }
	u8 flag_value(unsigned flag);
	void skip();
	void illegal(u8 opcode);
	void set_zf(u8 value) { m_ZF = (value == 0xff) ? 1 : 0; }

	address_space_settings m_program_config;
	address_space_settings m_io_config;

	u8 m_A = 0;
	u32 m_PC = 0;
	u16 m_REGS[32] = { };
	u8 m_CF = 0;
	u8 m_ZF = 0;
	u8 m_RF = 0;
	u8 m_FLAGS = 0;
	int m_icount = 0;

	cached_space_accessor<0, 0, ENDIANNESS_LITTLE> m_cache;
	direct_space_accessor<0, 0, 0, ENDIANNESS_LITTLE> m_program;
	direct_space_accessor<0, 0, 0, ENDIANNESS_LITTLE> m_io;
};

DECLARE_DEVICE_TYPE(IE15_CPU, ie15_cpu_device)
