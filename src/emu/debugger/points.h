// The debugger's points: breakpoints (a PC), exception points (an exception
// number), registerpoints (a condition over the device's symbols) and
// watchpoints (accesses to a range of an address space, seen by taps).
#pragma once

#include "osdcomm.h"
#include "debugger/express.h"
#include "memory/emumem.h"

#include "notifier.h"

#include <memory>
#include <string>
#include <string_view>

class device_debug;

class debug_breakpoint
{
public:
	debug_breakpoint(device_debug *debugInterface, symbol_table &symbols, int index, offs_t address, char const *condition, std::string_view action);

	int index() const { return m_index; }
	bool enabled() const { return m_enabled; }
	offs_t address() const { return m_address; }
	char const *condition() const { return m_condition.original_string().c_str(); }
	std::string const &action() const { return m_action; }
	device_debug *debug_interface() const { return m_debugInterface; }

	void set_enabled(bool value) { m_enabled = value; }

	// enabled, at this address, and the condition holds (a condition that
	// cannot be evaluated does not)
	bool hit(offs_t pc);

private:
	device_debug *m_debugInterface;
	int m_index;
	bool m_enabled = true;
	offs_t m_address;
	parsed_expression m_condition;
	std::string m_action;
};

// the same record, with the exception number in place of the address
class debug_exception_point
{
public:
	debug_exception_point(device_debug *debugInterface, symbol_table &symbols, int index, int type, char const *condition, std::string_view action);

	int index() const { return m_index; }
	bool enabled() const { return m_enabled; }
	int type() const { return m_type; }
	char const *condition() const { return m_condition.original_string().c_str(); }
	std::string const &action() const { return m_action; }

	void set_enabled(bool value) { m_enabled = value; }
	bool hit(int exception);

private:
	int m_index;
	bool m_enabled = true;
	int m_type;
	parsed_expression m_condition;
	std::string m_action;
};

class debug_register_point
{
public:
	debug_register_point(symbol_table &symbols, int index, char const *condition, std::string_view action);

	int index() const { return m_index; }
	bool enabled() const { return m_enabled; }
	char const *condition() const { return m_condition.original_string().c_str(); }
	std::string const &action() const { return m_action; }

	void set_enabled(bool value) { m_enabled = value; }
	bool hit();

private:
	int m_index;
	bool m_enabled = true;
	parsed_expression m_condition;
	std::string m_action;
};

class debug_watchpoint
{
public:
	debug_watchpoint(device_debug *debugInterface, symbol_table &symbols, int index, address_space &space, read_or_write type, offs_t address, offs_t length, char const *condition, std::string_view action);
	debug_watchpoint(debug_watchpoint const &) = delete;
	debug_watchpoint &operator=(debug_watchpoint const &) = delete;
	~debug_watchpoint();

	int index() const { return m_index; }
	bool enabled() const { return m_enabled; }
	read_or_write type() const { return m_type; }
	address_space &space() const { return m_space; }
	offs_t address() const { return m_address; }
	offs_t length() const { return m_length; }
	char const *condition() const { return m_condition.original_string().c_str(); }
	std::string const &action() const { return m_action; }
	device_debug *debug_interface() const { return m_debugInterface; }

	void set_enabled(bool value);

	// the bus-word ranges the watch covers, with the data lanes inside it
	offs_t range_start(int i) const { return m_start_address[i]; }
	offs_t range_end(int i) const { return m_end_address[i]; }
	u64 range_mask(int i) const { return m_masks[i]; }

	// what the taps call
	void on_access(int type, offs_t address, u64 data, u64 mem_mask);

private:
	void install_taps(read_or_write mode);
	template <typename T> void install_taps_of_width(read_or_write mode, char const *name);

	device_debug *m_debugInterface;
	memory_passthrough_handler m_read_tap;
	memory_passthrough_handler m_write_tap;
	address_space &m_space;
	int m_index;
	bool m_enabled = true;
	read_or_write m_type;
	offs_t m_address;
	offs_t m_length;
	parsed_expression m_condition;
	std::string m_action;
	util::notifier_subscription m_notifier;
	offs_t m_start_address[3] = { 0, 0, 0 };
	offs_t m_end_address[3] = { 0, 0, 0 };
	u64 m_masks[3] = { 0, 0, 0 };
	bool m_installing = false;
	// what the taps reach this watchpoint through.  A tap taken out of its
	// chain lives on while an access runs through it (an action of a
	// watchpoint on the same bytes may clear this one): it then finds
	// nothing here.
	std::shared_ptr<debug_watchpoint *> m_self = std::make_shared<debug_watchpoint *>(this);
};
