// ARM processor of the 26-bit generation (ARM2/ARM3, ARMv2 instructions):
// sixteen visible registers, R15 holding the program counter together with
// the flags, the interrupt disables and the mode; user, FIQ, IRQ and
// supervisor modes with banked registers; a barrel shifter on the second
// operand and conditional execution of every instruction.  The
// coprocessor space holds either the VL86C020's registers or a small BCD
// arithmetic unit.
//
// Input lines: 0 IRQ, 1 FIQ (levels).  One address space, "program":
// 26 address bits, 32-bit little-endian data bus.
#pragma once

#include "device/devcpu.h"
#include "memory/emumem.h"

class arm_cpu_device : public cpu_device
{
public:
	enum
	{
		ARM_IRQ_LINE = 0,
		ARM_FIRQ_LINE = 1
	};

	enum class coprocessor_type : u8
	{
		generic = 0,
		vl86c020 = 1
	};

	// R15 fields
	static constexpr u32 N_MASK = 0x80000000;
	static constexpr u32 Z_MASK = 0x40000000;
	static constexpr u32 C_MASK = 0x20000000;
	static constexpr u32 V_MASK = 0x10000000;
	static constexpr u32 I_MASK = 0x08000000;
	static constexpr u32 F_MASK = 0x04000000;
	static constexpr u32 PC_MASK = 0x03fffffc;
	static constexpr u32 STATUS_MASK = 0xfc000003;
	static constexpr u32 IRQ_FIQ_MODE_MASK = 0x0c000003;
	static constexpr u32 FLAGS_MASK = 0xf0000000;
	static constexpr u32 MODE_MASK = 0x00000003;

	enum : u32 { MODE_USER = 0, MODE_FIQ = 1, MODE_IRQ = 2, MODE_SVC = 3 };

	// slot of each register for each mode: rows are modes, columns R0-R15
	static u8 const register_bank_map[4][16];

	arm_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void select_coprocessor(coprocessor_type type) { m_copro_type = type; }

	// packed BCD, eight digits
	static u32 bcd_to_integer(u32 value);
	static u32 integer_to_bcd(u32 value);

protected:
	// device
	void on_start() override;
	void on_reset() override;

	// execution
	u64 convert_clocks_to_cycles(u64 clocks) const noexcept override { return clocks; }
	u64 convert_cycles_to_clocks(u64 cycles) const noexcept override { return cycles; }
	u32 minimum_cycles() const noexcept override { return 3; }
	u32 maximum_cycles() const noexcept override { return 4; }
	u32 input_line_count() const noexcept override { return 2; }
	int default_interrupt_vector(int linenum) const noexcept override { return 0; }
	bool is_edge_triggered(int linenum) const noexcept override { return false; }
	void run_cycles() override;
	void apply_input_line(int linenum, int state) override;

	// memory
	space_config_vector memory_space_config() const override;

	// state
	void export_state_text(device_state_entry const &entry, std::string &text) override;

	// disassembly
	std::unique_ptr<util::disasm_interface> make_disassembler() override;

	// the PC field moved by a fixed amount: it wraps within its 26 bits and
	// never carries into the status bits
	static constexpr u32 pc_add(u32 r15, u32 amount) { return (r15 & STATUS_MASK) | ((r15 + amount) & PC_MASK); }

	u32 &reg(unsigned n) { return m_sArmRegister[register_bank_map[m_sArmRegister[15] & MODE_MASK][n]]; }
	u32 &r15() { return m_sArmRegister[15]; }

	// memory
	u32 read_word(u32 address) { return m_data.read_native(address & PC_MASK); }
	void write_word(u32 address, u32 data) { m_data.write_native(address & PC_MASK, data); }
	u8 read_byte(u32 address) { return m_data.read_byte(address); }
	void write_byte(u32 address, u8 data) { m_data.write_byte(address, data); }
	u32 read_word_rotated(u32 address)
	{
		u32 const value = read_word(address);
		unsigned const shift = (address & 3) * 8;
		return shift ? (value >> shift) | (value << (32 - shift)) : value;
	}

	// instruction classes
	void execute_data_processing(u32 insn);
	void execute_multiply(u32 insn);
	void execute_branch(u32 insn);
	void execute_swi();
	void execute_undefined();
	void execute_single_transfer(u32 insn);
	void execute_block_transfer(u32 insn);
	void execute_coprocessor(u32 insn);
	void execute_vl86c020(u32 insn);
	void execute_bcd_coprocessor(u32 insn);
	u32 decode_shifted_operand(u32 insn, bool want_carry, u32 &carry);
	int load_block_incrementing(u32 mask, u32 address, bool s_flag);
	int load_block_decrementing(u32 mask, u32 address, bool s_flag, u32 &r15_value, bool &r15_loaded);
	int store_block_incrementing(u32 mask, u32 address);
	int store_block_decrementing(u32 mask, u32 address);

	void take_interrupts();

	address_space_settings m_program_config;

	u32 m_sArmRegister[27] = { };
	u32 m_coproRegister[16] = { };
	u8 m_pendingIrq = 0;
	u8 m_pendingFiq = 0;
	int m_icount = 0;
	coprocessor_type m_copro_type = coprocessor_type::generic;

	address_space *m_program = nullptr;
	cached_space_accessor<2, 0, ENDIANNESS_LITTLE> m_cache;
	cached_space_accessor<2, 0, ENDIANNESS_LITTLE> m_data;
};

DECLARE_DEVICE_TYPE(ARM, arm_cpu_device)
