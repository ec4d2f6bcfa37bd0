// Serial EEPROMs: the three-wire protocol of the 93Cxx family and its
// relatives (chip select, clock, data in, data out), with the command
// decoders of the 93Cxx, ER5911 and X24C44 parts.
#pragma once

#include "machine/eeprom.h"

#include "device/devcb.h"

#include <string>

// Keeps the line levels, bit accumulators, decoded command and lock flag that a serial EEPROM
// needs from one line change to the next, and lets a family of parts supply its own command
// decoder. The decoder is pure virtual, so a usable part must derive from a class that has one.
// Event handling and command execution are virtual with base versions: the 93Cxx and ER5911
// families replace just the decoder, while the X24C44 family replaces all three and adds a RAM
// array. The macro at the end declares the device class of each part on top of its family.
class eeprom_serial_base_device : public eeprom_base_device
{
public:
	// engine states and command codes; their numbers are saved
	enum eeprom_state : u8
	{
		STATE_IN_RESET = 0,
		STATE_WAIT_FOR_START_BIT = 1,
		STATE_WAIT_FOR_COMMAND = 2,
		STATE_READING_DATA = 3,
		STATE_WAIT_FOR_DATA = 4,
		STATE_WAIT_FOR_COMPLETION = 5
	};
	enum eeprom_command : u8
	{
		COMMAND_INVALID = 0,
		COMMAND_READ = 1,
		COMMAND_WRITE = 2,
		COMMAND_ERASE = 3,
		COMMAND_LOCK = 4,
		COMMAND_UNLOCK = 5,
		COMMAND_WRITEALL = 6,
		COMMAND_ERASEALL = 7,
		// The two copy commands concern a part with RAM beside its EEPROM; of the classes here,
		// the X24C44 one has such an array.
		COMMAND_COPY_EEPROM_TO_RAM = 8,
		COMMAND_COPY_RAM_TO_EEPROM = 9
	};
	enum eeprom_event : int
	{
		EVENT_CS_RISING_EDGE = 1,
		EVENT_CS_FALLING_EDGE = 2,
		EVENT_CLK_RISING_EDGE = 3,
		EVENT_CLK_FALLING_EDGE = 4
	};

	// configuration
	eeprom_serial_base_device &set_address_bits(int bits) { m_command_address_bits = bits; return *this; }
	// The setters return the base class, so calls chain, but after the first one the expression no
	// longer has the derived part's type.
	eeprom_serial_base_device &enable_streaming(bool enable) { m_streaming_enabled = enable; return *this; }
	eeprom_serial_base_device &enable_output_on_falling_clock(bool enable) { m_output_on_falling_clock_enabled = enable; return *this; }
	auto data_out_cb() { return m_do_cb.bind(); }

	// the lines
	void write_cs(int state);
	void write_clk(int state);
	void write_di(int state);
	int read_do();
	void cs_write(int state) { write_cs(state); }
	void clk_write(int state) { write_clk(state); }
	void di_write(int state) { write_di(state); }
	int do_read() { return read_do(); }

	// for inspection
	u8 state() const { return m_state; }
	// True from construction, since m_locked starts at 1.
	bool locked() const { return m_locked != 0; }

protected:
	eeprom_serial_base_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner);

	void on_start() override;

	virtual void handle_event(eeprom_event event);
	virtual void decode_command() = 0;
	virtual void execute_command();
	void execute_write_command();

	void set_state(eeprom_state state) { m_state = state; }
	void set_do(int state) { m_do_cb(state); }
	// Touches the state and the DO line alone: the accumulators, command, address, shift register
	// and lock flag keep their values, so code that needs them cleared must do it separately.
	void reset_engine() { m_state = STATE_IN_RESET; set_do(1); }
	void check_address();
	// Decodes a command word of two opcode bits above the address: opcode 0
	// takes its command from the address's top two bits (extended, and the
	// address becomes 0), opcodes 1 to 3 name theirs in opcodes[1..3].
	void decode_opcode_command(eeprom_command const (&extended)[4], eeprom_command const (&opcodes)[4]);
	std::string check_loaded_state() const;

	// Stays 0 until set_address_bits() is called or a derived class sets it.
	int m_command_address_bits = 0;
	bool m_streaming_enabled = false;
	bool m_output_on_falling_clock_enabled = false;
	devcb_write_line m_do_cb;

	u8 m_state = STATE_IN_RESET;
	u8 m_cs_state = 0;
	u8 m_oe_state = 0;
	u8 m_clk_state = 0;
	u8 m_di_state = 0;
	u8 m_locked = 1;
	u32 m_bits_accum = 0;
	u32 m_command_address_accum = 0;
	u8 m_command = COMMAND_INVALID;
	u32 m_address = 0;
	u32 m_shift_register = 0;
	attotime m_last_cs_rising_edge_time;
};

class eeprom_serial_93cxx_device : public eeprom_serial_base_device
{
protected:
	using eeprom_serial_base_device::eeprom_serial_base_device;
	void decode_command() override;
};

// Inherits the 93Cxx decoder unchanged and differs in a single setting, made by its constructor.
class eeprom_serial_s29x90_device : public eeprom_serial_93cxx_device
{
protected:
	eeprom_serial_s29x90_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner)
		: eeprom_serial_93cxx_device(mconfig, type, tag, owner)
	{
		// Runs after the base members have taken their defaults, so it replaces the initial false;
		// a later call to the same setter still overrides it.
		enable_output_on_falling_clock(true);
	}
};

class eeprom_serial_er5911_device : public eeprom_serial_base_device
{
protected:
	using eeprom_serial_base_device::eeprom_serial_base_device;
	void decode_command() override;
};

class eeprom_serial_x24c44_device : public eeprom_serial_base_device
{
public:
	// The mask wraps the index into the 16 words, so n = 17 reads word 1 and no index leaves the
	// array.
	u16 ram_word(unsigned n) const { return m_ram_data[n & 15]; }

protected:
	using eeprom_serial_base_device::eeprom_serial_base_device;

	void on_start() override;
	void handle_event(eeprom_event event) override;
	void decode_command() override;
	void execute_command() override;
	virtual void check_read_command();

private:
	static u16 reverse_bytes_bits(u16 value);

	u16 m_ram_data[16] = { };
	u16 m_reading = 0;
	u8 m_store_latch = 0;
};

// Base and Name are pasted between a prefix and a suffix, because names such as 93c46_8bit start
// with a digit and are no identifiers alone. The constructor is only declared, so a new entry also
// needs its definition and that of its device type.
#define VORN_DECLARE_SERIAL_EEPROM(Base, Name, Type) \
	class eeprom_serial_##Name##_device : public eeprom_serial_##Base##_device \
	{ \
	public: \
		eeprom_serial_##Name##_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0); \
	}; \
	DECLARE_DEVICE_TYPE(Type, eeprom_serial_##Name##_device)

// The first argument picks the decoder: the MSM16911 entries use the ER5911 one, the S29x90
// entries the 93Cxx one.
VORN_DECLARE_SERIAL_EEPROM(93cxx, 93c06_16bit, EEPROM_93C06_16BIT)
VORN_DECLARE_SERIAL_EEPROM(93cxx, 93c46_16bit, EEPROM_93C46_16BIT)
VORN_DECLARE_SERIAL_EEPROM(93cxx, 93c46_8bit, EEPROM_93C46_8BIT)
VORN_DECLARE_SERIAL_EEPROM(93cxx, 93c56_16bit, EEPROM_93C56_16BIT)
VORN_DECLARE_SERIAL_EEPROM(93cxx, 93c56_8bit, EEPROM_93C56_8BIT)
VORN_DECLARE_SERIAL_EEPROM(93cxx, 93c57_16bit, EEPROM_93C57_16BIT)
VORN_DECLARE_SERIAL_EEPROM(93cxx, 93c57_8bit, EEPROM_93C57_8BIT)
VORN_DECLARE_SERIAL_EEPROM(93cxx, 93c66_16bit, EEPROM_93C66_16BIT)
VORN_DECLARE_SERIAL_EEPROM(93cxx, 93c66_8bit, EEPROM_93C66_8BIT)
VORN_DECLARE_SERIAL_EEPROM(93cxx, 93c76_16bit, EEPROM_93C76_16BIT)
VORN_DECLARE_SERIAL_EEPROM(93cxx, 93c76_8bit, EEPROM_93C76_8BIT)
VORN_DECLARE_SERIAL_EEPROM(93cxx, 93c86_16bit, EEPROM_93C86_16BIT)
VORN_DECLARE_SERIAL_EEPROM(93cxx, 93c86_8bit, EEPROM_93C86_8BIT)
VORN_DECLARE_SERIAL_EEPROM(er5911, er5911_16bit, EEPROM_ER5911_16BIT)
VORN_DECLARE_SERIAL_EEPROM(er5911, er5911_8bit, EEPROM_ER5911_8BIT)
VORN_DECLARE_SERIAL_EEPROM(er5911, msm16911_16bit, EEPROM_MSM16911_16BIT)
VORN_DECLARE_SERIAL_EEPROM(er5911, msm16911_8bit, EEPROM_MSM16911_8BIT)
VORN_DECLARE_SERIAL_EEPROM(s29x90, s29190_16bit, EEPROM_S29190_16BIT)
VORN_DECLARE_SERIAL_EEPROM(s29x90, s29290_16bit, EEPROM_S29290_16BIT)
VORN_DECLARE_SERIAL_EEPROM(s29x90, s29390_16bit, EEPROM_S29390_16BIT)
VORN_DECLARE_SERIAL_EEPROM(x24c44, x24c44_16bit, EEPROM_X24C44_16BIT)

#undef VORN_DECLARE_SERIAL_EEPROM
