// The disassembly view: a device's program as 1000 disassembled lines with
// an address column, the instruction text and a right column of opcode bytes
// or comments.  With the start expression "curpc" the view follows the
// program counter; the line about to run, breakpoints and visited lines are
// marked.
#pragma once

#include "debugger/debugvw.h"

#include <string>
#include <string_view>
#include <vector>

class address_space;
class debug_disasm_buffer;
class device_state_entry;

class debug_view_disasm_source : public debug_view_source
{
public:
	debug_view_disasm_source(std::string &&name, device_t &device);

	address_space &space() const { return *m_space; }
	address_space &opcode_space() const { return *m_opcode_space; }
	// the address of the instruction the device is about to run, 0 without
	// a PC-base state entry
	offs_t current_pc() const;

private:
	address_space *m_space;
	address_space *m_opcode_space;
	device_state_entry const *m_pc_base_entry;
};

class debug_view_disasm : public debug_view
{
public:
	// what the column right of the instruction shows
	enum right_column_mode : int { RIGHT_NONE = 0, RIGHT_RAW, RIGHT_ENCRYPTED, RIGHT_COMMENTS };

	static constexpr int TOTAL_LINES = 1000;

	debug_view_disasm(running_machine &machine, debug_view_update_func callback, void *user_data);

	std::string const &expression() const { return m_expression.string(); }
	int right_column() const { return m_right_column; }
	u32 backward_steps() const { return m_backward_steps; }
	u32 disasm_width() const { return m_dasm_width; }

	void set_expression(std::string_view expression);
	void set_right_column(int mode);

	// the address of the line under the cursor, after any pending recompute
	offs_t selected_address();

	void on_char(int key) override;
	void on_click(int button, debug_view_xy pos) override;

protected:
	void recompute() override;
	void on_notify(debug_view_notification type) override;

private:
	struct disasm_line
	{
		disasm_line(offs_t address, u32 size, std::string &&text) : m_address(address), m_size(size), m_text(std::move(text)) { }

		offs_t m_address;
		u32 m_size;
		std::string m_address_text;
		std::string m_text;
		std::string m_opcodes;
		std::string m_encrypted;
		std::string m_comment;
		bool m_is_pc = false;
		bool m_has_breakpoint = false;
		bool m_visited = false;
	};

	void build_source_list();
	int line_index_of(offs_t address) const;
	void fill_from_address(debug_disasm_buffer const &buffer, offs_t address);
	bool fill_around_pc(debug_disasm_buffer const &buffer, offs_t pc);
	void annotate_lines(debug_disasm_buffer const &buffer, offs_t pc);
	void draw_lines();
	void put_text(s32 row, std::string_view text, s32 start, s32 end, u8 attrib);
	void append_line(debug_disasm_buffer const &buffer, offs_t &address);

	int m_right_column = RIGHT_RAW;
	u32 m_backward_steps = 3;
	u32 m_dasm_width = 50;
	offs_t m_previous_pc = 1;
	debug_view_expression m_expression;
	std::vector<disasm_line> m_lines;
	std::string m_text;   // kept between lines for its storage
};
