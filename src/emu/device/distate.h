// The state interface: the values of a device (registers, program counter,
// flags) that the debugger and the scripting layer may show and edit.
//
// Each value is an entry with an index, a symbol, a data mask and a display
// format.  Entries bound to a variable of the device read and write it
// directly; entries may ask their device to export a value before it is
// read, or to import it after it was written.
#pragma once

#include "device/device.h"

#include <memory>
#include <string>
#include <vector>

class device_state_interface;

// generic entry indices shared by every device
enum
{
	STATE_GENPC = -1,       // program counter as the user sees it
	STATE_GENPCBASE = -2,   // address of the instruction being executed
	STATE_GENFLAGS = -3     // flags as text
};

class device_state_entry
{
	friend class device_state_interface;

public:
	// entry flags
	static constexpr u8 FLAG_NOSHOW = 0x01;          // not listed in the register display
	static constexpr u8 FLAG_IMPORT = 0x02;          // the owner imports a value after it is written
	static constexpr u8 FLAG_IMPORT_SEXT = 0x04;     // written values are sign-extended from the mask's top bit
	static constexpr u8 FLAG_EXPORT = 0x08;          // the owner exports the value before it is read
	static constexpr u8 FLAG_CUSTOM_STRING = 0x10;   // the format holds a string conversion
	static constexpr u8 FLAG_DIVIDER = 0x20;         // a separator, not a value
	static constexpr u8 FLAG_READONLY = 0x40;        // the debugger does not offer to edit it
	static constexpr u8 FLAG_FLOATING_POINT = 0x80;  // a floating-point value

	device_state_entry(device_state_interface &owner, int index, char const *symbol, u8 size, u64 mask, u8 flags);
	virtual ~device_state_entry();

	device_state_entry(device_state_entry const &) = delete;
	device_state_entry &operator=(device_state_entry const &) = delete;

	// configuration, chained after creation
	device_state_entry &set_mask(u64 mask) { m_mask = mask; if (m_default_format) build_default_format(); return *this; }
	device_state_entry &set_format_text(char const *format);
	device_state_entry &set_hidden() { m_flags |= FLAG_NOSHOW; return *this; }
	device_state_entry &set_import() { m_flags |= FLAG_IMPORT; return *this; }
	device_state_entry &set_export() { m_flags |= FLAG_EXPORT; return *this; }
	device_state_entry &set_sign_extend() { m_flags |= FLAG_IMPORT_SEXT; return *this; }
	device_state_entry &set_readonly() { m_flags |= FLAG_READONLY; return *this; }

	// identity
	device_state_interface &owner() const { return m_owner; }
	int index() const { return m_index; }
	u64 mask() const { return m_mask; }
	u8 size() const { return m_size; }
	u8 flags() const { return m_flags; }
	std::string const &symbol() const { return m_symbol; }
	std::string const &format_text() const { return m_format; }
	bool has_default_format() const { return m_default_format; }
	bool visible() const { return !(m_flags & FLAG_NOSHOW); }
	bool divider() const { return m_flags & FLAG_DIVIDER; }
	bool is_float() const { return m_flags & FLAG_FLOATING_POINT; }
	bool needs_export() const { return m_flags & FLAG_EXPORT; }
	bool needs_import() const { return m_flags & FLAG_IMPORT; }

	// value access
	u64 current_value() const;
	void assign_value(u64 value) const;
	double current_dvalue() const;
	void assign_dvalue(double value) const { set_entry_dvalue(value); }

	// text forms
	std::string format_value() const;
	int text_width() const;
	std::string apply_format(std::string const *string, bool maximum) const;

	// the bound variable and its value, for entry kinds that have one
	virtual void *value_address() const { return nullptr; }

protected:
	virtual u64 entry_value() const { return 0; }
	virtual void set_entry_value(u64 value) const { }
	virtual double entry_dvalue() const { return 0.0; }
	virtual void set_entry_dvalue(double value) const;

private:
	void build_default_format();

	device_state_interface &m_owner;
	int m_index;
	u64 m_mask;
	u8 m_size;
	u8 m_flags;
	std::string m_symbol;
	std::string m_format;
	bool m_default_format = true;
};


// An entry bound to an unsigned integer or boolean variable of the device.
template <typename ItemType>
class device_state_register : public device_state_entry
{
	static_assert(std::is_same_v<ItemType, u8> || std::is_same_v<ItemType, u16> || std::is_same_v<ItemType, u32> || std::is_same_v<ItemType, u64> || std::is_same_v<ItemType, bool>,
			"a state register is bound to an unsigned integer or a bool");

public:
	device_state_register(device_state_interface &owner, int index, char const *symbol, ItemType &variable, u64 mask) :
		device_state_entry(owner, index, symbol, sizeof(ItemType), mask, 0),
		m_variable(variable)
	{
	}

	void *value_address() const override { return &m_variable; }

protected:
	u64 entry_value() const override { return u64(m_variable); }
	void set_entry_value(u64 value) const override
	{
		if constexpr (std::is_same_v<ItemType, bool>)
			m_variable = value != 0;
		else
			m_variable = ItemType(value);
	}

private:
	ItemType &m_variable;
};


class device_state_interface : public device_interface
{
public:
	// the fast table covers indices -4 to 256
	static constexpr int FAST_STATE_MIN = -4;
	static constexpr int FAST_STATE_MAX = 256;

	device_state_interface(machine_config const &mconfig, device_t &device);
	virtual ~device_state_interface();

	// the entries in registration order
	std::vector<std::unique_ptr<device_state_entry>> const &state_entries() const { return m_state_list; }

	// look up an entry by index (none when there is no such entry)
	device_state_entry const *state_find_entry(int index) const;

	// values and texts by index; an unknown index reads as 0 and writes nothing
	u64 state_int(int index) const;
	void set_state_int(int index, u64 value) const;
	std::string state_string(int index) const;

	// generic values
	offs_t pc() const { return offs_t(state_int(STATE_GENPC)); }
	offs_t pcbase() const { return offs_t(state_int(STATE_GENPCBASE)); }

	// registration, during the device's start
	template <typename ItemType>
	device_state_entry &add_state_entry(int index, char const *symbol, ItemType &variable)
	{
		u64 const mask = std::is_same_v<ItemType, bool> ? 1 : std::is_same_v<ItemType, u64> ? ~u64(0) : u64((u64(1) << (8 * sizeof(ItemType))) - 1);
		return append_entry(std::make_unique<device_state_register<ItemType>>(*this, index, symbol, variable, mask));
	}
	device_state_entry &append_entry(std::unique_ptr<device_state_entry> &&entry);

	// what the owner supplies for entries that ask for it
	virtual void import_state_value(device_state_entry const &entry) { }
	virtual void export_state_value(device_state_entry const &entry) { }
	virtual void import_state_text(device_state_entry const &entry, std::string const &text) { }
	virtual void export_state_text(device_state_entry const &entry, std::string &text) { }

protected:
	void hook_after_start() override;

private:
	std::vector<std::unique_ptr<device_state_entry>> m_state_list;
	device_state_entry *m_fast_state[FAST_STATE_MAX + 1 - FAST_STATE_MIN] = { };
};
