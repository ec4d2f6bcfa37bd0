// NEC uPD78xx disassemblers: one table-driven decoder, four tables.  The
// uPD7810 and uPD7807 write memory operands in parentheses and call
// through a 32-entry CALT table; the uPD7801 and uPD78C05 write them bare
// and have a 64-entry CALT table.
#pragma once

#include "disasmintf.h"

class upd7810_base_disassembler : public util::disasm_interface
{
public:
	// one cell: mnemonic index and operand template, or (mnemonic index 0)
	// the 256-cell table of a prefix byte
	struct dasm_entry
	{
		std::uint8_t mnemonic;
		char const *operands;
		dasm_entry const *prefix;
	};

	std::uint32_t instruction_alignment() const override;
	std::uint32_t disassemble(std::ostream &stream, std::uint32_t pc, data_buffer const &opcodes, data_buffer const &params) override;

	static char const *const s_mnemonics[176];
	static dasm_entry const s_7810_table[256];
	static dasm_entry const s_7807_table[256];
	static dasm_entry const s_7801_table[256];
	static dasm_entry const s_78c05_table[256];

protected:
	upd7810_base_disassembler(dasm_entry const *table, bool short_calt) : m_short_calt(short_calt), m_dasm_table(table) { }

private:
	bool m_short_calt;
	dasm_entry const *m_dasm_table;
};

class upd7810_disassembler : public upd7810_base_disassembler
{
public:
	upd7810_disassembler() : upd7810_base_disassembler(s_7810_table, true) { }
};

class upd7807_disassembler : public upd7810_base_disassembler
{
public:
	upd7807_disassembler() : upd7810_base_disassembler(s_7807_table, true) { }
};

class upd7801_disassembler : public upd7810_base_disassembler
{
public:
	upd7801_disassembler() : upd7810_base_disassembler(s_7801_table, false) { }
};

class upd78c05_disassembler : public upd7810_base_disassembler
{
public:
	upd78c05_disassembler() : upd7810_base_disassembler(s_78c05_table, false) { }
};
