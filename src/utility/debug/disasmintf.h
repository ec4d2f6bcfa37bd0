// The contract every processor disassembler implements.
//
// A disassembler turns the bytes at one address into text and reports the
// instruction's length and its control-flow character, so that the debugger
// can step over calls and out of subroutines without knowing the processor.
// Optional capabilities are announced through capability flags and served by
// operations whose defaults refuse loudly.
#pragma once

#include <cstdint>
#include <iosfwd>


namespace util {

class disasm_interface
{
public:
	// capability flags returned by capability_flags()
	static constexpr std::uint32_t NONLINEAR_PC = 0x01;          // needs pc_linear_to_real and pc_real_to_linear
	static constexpr std::uint32_t PAGED = 0x02;                 // needs page_address_bits
	static constexpr std::uint32_t PAGED_TWO_LEVELS = 0x04;      // with PAGED; needs page2_address_bits
	static constexpr std::uint32_t DECRYPTS = 0x08;              // needs the decrypt operations
	static constexpr std::uint32_t SPLIT_DECRYPTION = 0x10;      // with DECRYPTS: opcodes and parameters differ

	// fields of the word returned by disassemble()
	static constexpr std::uint32_t LENGTH_MASK = 0x0000ffff;     // length in address units
	static constexpr unsigned DELAY_SLOTS_SHIFT = 26;
	static constexpr std::uint32_t DELAY_SLOTS_MASK = 0x0c000000;
	static constexpr std::uint32_t CONDITIONAL = 0x10000000;     // the call or return happens only on a condition
	static constexpr std::uint32_t STEP_OVER = 0x20000000;       // calls a subroutine
	static constexpr std::uint32_t STEP_OUT = 0x40000000;        // returns from a subroutine
	static constexpr std::uint32_t SUPPORTED = 0x80000000;       // set for every instruction handled, illegal ones included

	// the delay-slot field for a count of 0 to 3 slots
	static constexpr std::uint32_t delay_slots(unsigned count) noexcept { return (std::uint32_t(count) << DELAY_SLOTS_SHIFT) & DELAY_SLOTS_MASK; }
	static constexpr unsigned delay_slots_of(std::uint32_t result) noexcept { return (result & DELAY_SLOTS_MASK) >> DELAY_SLOTS_SHIFT; }
	static constexpr std::uint32_t length_of(std::uint32_t result) noexcept { return result & LENGTH_MASK; }

	// reader over the debugger's windows of opcodes or parameters; takes an
	// address in the buffer's own granularity and returns the value in the
	// processor's byte order
	class data_buffer
	{
	public:
		virtual ~data_buffer() = default;
		virtual std::uint8_t r8(std::uint32_t pc) const = 0;
		virtual std::uint16_t r16(std::uint32_t pc) const = 0;
		virtual std::uint32_t r32(std::uint32_t pc) const = 0;
		virtual std::uint64_t r64(std::uint32_t pc) const = 0;
	};

	virtual ~disasm_interface() = default;

	virtual std::uint32_t capability_flags() const;
	virtual std::uint32_t page_address_bits() const;
	virtual std::uint32_t page2_address_bits() const;
	virtual std::uint32_t pc_linear_to_real(std::uint32_t pc) const;
	virtual std::uint32_t pc_real_to_linear(std::uint32_t pc) const;
	virtual std::uint8_t decrypt8(std::uint8_t value, std::uint32_t pc, bool opcode) const;
	virtual std::uint16_t decrypt16(std::uint16_t value, std::uint32_t pc, bool opcode) const;
	virtual std::uint32_t decrypt32(std::uint32_t value, std::uint32_t pc, bool opcode) const;
	virtual std::uint64_t decrypt64(std::uint64_t value, std::uint32_t pc, bool opcode) const;
	virtual std::uint32_t instruction_alignment() const;

	// write the instruction at pc to the stream; returns its length with the
	// flag bits above
	virtual std::uint32_t disassemble(std::ostream &stream, std::uint32_t pc, data_buffer const &opcodes, data_buffer const &params) = 0;
};

} // namespace util
