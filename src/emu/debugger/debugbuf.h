// The disassembly buffer: hands a device's disassembler the opcode and
// parameter units at any PC through cached windows over the device's address
// spaces, and turns PCs and unit values into text in the device's own
// address format.  A buffer lives for one operation (one traced instruction,
// one view recompute) and shows memory as it was when each address was first
// loaded.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"
#include "disasmintf.h"

#include <functional>
#include <string>
#include <vector>

class address_space;
class device_memory_interface;

class debug_disasm_buffer
{
public:
	// One growing window over one address space, or a decrypting view of
	// another buffer; the per-layout functions are chosen once, at set-up.
	class debug_data_buffer : public util::disasm_interface::data_buffer
	{
	public:
		explicit debug_data_buffer(util::disasm_interface &intf);
		~debug_data_buffer() override;

		u8 r8(u32 pc) const override { return m_read8(pc & m_pc_mask); }
		u16 r16(u32 pc) const override { return m_read16(pc & m_pc_mask); }
		u32 r32(u32 pc) const override { return m_read32(pc & m_pc_mask); }
		u64 r64(u32 pc) const override { return m_read64(pc & m_pc_mask); }

		// the buffer mirrors a space, or decrypts another buffer's units
		void set_source(address_space &space);
		void set_source(debug_data_buffer &back, bool opcode);
		bool active() const { return m_space || m_back; }
		address_space *get_underlying_space() const;

		std::string data_to_string(u32 pc, u32 size) const { return m_format_units(pc, size); }
		void data_get(u32 pc, u32 size, std::vector<u8> &data) const { m_collect_bytes(pc, size, data); }

		// makes the window cover [pc, pc + size)
		void ensure_window(u32 pc, u32 size) const;

		// the window, for inspection
		u32 window_start() const { return m_window_start; }
		u32 window_end() const { return m_window_end; }
		bool window_wraps() const { return m_window_wraps; }

	private:
		void setup_methods();
		struct data_layout;
		int check_layout(data_layout const &l);
		void choose_advance(data_layout const &l);
		void choose_space_loader(data_layout const &l);
		void choose_decrypting_loader(data_layout const &l);
		void choose_readers(data_layout const &l);
		void choose_formatters(data_layout const &l);
		u64 unit_at(u32 address) const;
		void store_unit(u32 address, u64 value) const;

		util::disasm_interface &m_intf;

		std::function<u32 (u32)> m_units_to_bytes;
		std::function<void (u32, u32)> m_loader;
		std::function<u8 (u32)> m_read8;
		std::function<u16 (u32)> m_read16;
		std::function<u32 (u32)> m_read32;
		std::function<u64 (u32)> m_read64;
		std::function<std::string (u32, u32)> m_format_units;
		std::function<void (u32, u32, std::vector<u8> &)> m_collect_bytes;
		std::function<u32 (u32, u32)> m_advance_wrap;

		address_space *m_space = nullptr;
		debug_data_buffer *m_back = nullptr;
		bool m_opcode = true;
		u32 m_page_mask = 0;
		u32 m_pc_mask = 0;
		int m_shift = 0;
		u32 m_unit_bytes = 1;
		mutable u32 m_window_start = 0;
		mutable u32 m_window_end = 0;
		mutable bool m_window_wraps = false;
		mutable std::vector<u8> m_buffer;
	};

	explicit debug_disasm_buffer(device_t &device);

	void disassemble(u32 pc, std::string &instruction, u32 &next_pc, u32 &size, u32 &info) const;
	u32 disassemble_info(u32 pc) const;
	std::string pc_to_string(u32 pc) const { return m_pc_to_string(pc); }
	std::string data_to_string(u32 pc, u32 size, bool opcode) const;
	void data_get(u32 pc, u32 size, bool opcode, std::vector<u8> &data) const;
	u32 next_pc(u32 pc, u32 step) const { return m_next_pc(pc, step); }
	u32 next_pc_wrap(u32 pc, u32 step) const { return m_next_pc_wrap(pc, step); }

private:
	util::disasm_interface::data_buffer const &params() const { return m_buf_params.active() ? static_cast<util::disasm_interface::data_buffer const &>(m_buf_params) : m_buf_opcodes; }

	util::disasm_interface &m_intf;
	device_memory_interface *m_memory;

	std::function<u32 (u32, u32)> m_next_pc;
	std::function<u32 (u32, u32)> m_next_pc_wrap;
	std::function<std::string (u32)> m_pc_to_string;

	debug_data_buffer m_buf_raw;
	debug_data_buffer m_buf_opcodes;
	debug_data_buffer m_buf_params;
	u32 m_flags;
	u32 m_page_mask;
	u32 m_pc_mask;
};
