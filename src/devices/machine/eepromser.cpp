// Serial EEPROMs.

#include "machine/eepromser.h"

#include "runtime/machine.h"
#include "runtime/save.h"
#include "strformat.h"

namespace {

// the bit order within each byte of a word reversed
constexpr u8 reverse8(u8 v)
{
	u8 r = 0;
	// Bit i lands in bit 7 - i: 0x13 becomes 0xC8.
	for (int i = 0; i < 8; ++i)
		if (v & (1 << i))
			r |= u8(0x80 >> i);
	return r;
}

} // anonymous namespace


//**************************************************************************
//  PROTOCOL ENGINE
//**************************************************************************

eeprom_serial_base_device::eeprom_serial_base_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner)
	: eeprom_base_device(mconfig, type, tag, owner)
	, m_do_cb(*this)
{
}

void eeprom_serial_base_device::on_start()
{
	// Zero means no separate command address width was configured, so the one derived from the
	// cell count is taken. The decoders and the count of command bits depend on it.
	if (!m_command_address_bits)
		m_command_address_bits = address_bits();
	eeprom_base_device::on_start();
	m_do_cb.bind_targets();
	set_do(1);

	m_state = STATE_IN_RESET;
	// This engine refuses erases and writes until an UNLOCK command arrives.
	m_locked = 1;
	m_bits_accum = 0;
	m_command_address_accum = 0;
	m_command = COMMAND_INVALID;
	m_address = 0;
	m_shift_register = 0;

	save_item(m_state, "m_state");
	save_item(m_cs_state, "m_cs_state");
	save_item(m_oe_state, "m_oe_state");
	save_item(m_clk_state, "m_clk_state");
	save_item(m_di_state, "m_di_state");
	save_item(m_locked, "m_locked");
	save_item(m_bits_accum, "m_bits_accum");
	save_item(m_command_address_accum, "m_command_address_accum");
	save_item(m_command, "m_command");
	save_item(m_address, "m_address");
	save_item(m_shift_register, "m_shift_register");
	machine().save().add_load_check_callback(save_check_delegate(VORN_FUNC(eeprom_serial_base_device::check_loaded_state), this));
}

// The engine state and command select the steps; the address indexes the cells.
std::string eeprom_serial_base_device::check_loaded_state() const
{
	// These limits are the highest values accepted, so a state or command added beyond them would
	// make valid save states fail to load.
	if (m_state > STATE_WAIT_FOR_COMPLETION)
		return util::string_format("%s: engine state %u out of range", tag(), m_state);
	if (m_command > COMMAND_COPY_RAM_TO_EEPROM)
		return util::string_format("%s: command %u out of range", tag(), m_command);
	// In this state the last data bit leads to execute_write_command(), which knows just these two
	// commands.
	if (m_state == STATE_WAIT_FOR_DATA && m_command != COMMAND_WRITE && m_command != COMMAND_WRITEALL)
		return util::string_format("%s: waiting for data without a write command", tag());
	// an address the decoder cannot produce; cells are reached modulo their number
	if (m_command_address_bits < 32 && m_address >= (1U << m_command_address_bits))
		return util::string_format("%s: address 0x%X out of range", tag(), m_address);
	if (m_bits_accum > 64)
		return util::string_format("%s: bit count %u out of range", tag(), m_bits_accum);
	return std::string();
}

// Turns line levels into edges: a repeated level returns early, and just bit 0 counts. The new
// level is stored before the engine runs.
void eeprom_serial_base_device::write_cs(int state)
{
	u8 const level = state & 1;
	if (level == m_cs_state)
		return;
	m_cs_state = level;
	if (level)
		m_last_cs_rising_edge_time = machine().time();
	handle_event(level ? EVENT_CS_RISING_EDGE : EVENT_CS_FALLING_EDGE);
}

// The engine samples DI on rising clock edges, so the emulated software has to set DI before it
// raises the clock.
void eeprom_serial_base_device::write_clk(int state)
{
	u8 const level = state & 1;
	if (level == m_clk_state)
		return;
	m_clk_state = level;
	handle_event(level ? EVENT_CLK_RISING_EDGE : EVENT_CLK_FALLING_EDGE);
}

void eeprom_serial_base_device::write_di(int state)
{
	if (unsigned(state) > 1)
		logerror("EEPROM: Unexpected data at input 0x%X treated as %d\n", unsigned(state), state & 1);
	m_di_state = state & 1;
}

// Works the level out from the engine state. During a read it is bit 31 of the shift register,
// which is 0 before the first data clock because the READ command clears the register. After chip
// select rises, a low level means that the last write or erase is still running, so software can
// poll for the end.
int eeprom_serial_base_device::read_do()
{
	if (m_state == STATE_READING_DATA && !(m_shift_register & 0x80000000U))
		return 0;
	if (m_state == STATE_WAIT_FOR_START_BIT && !is_ready())
		return 0;
	return 1;
}

// Advances the protocol by one edge. A usual access goes from reset to the start bit on a rise of
// chip select, then through the command bits to execute_command(), and from there to reading data,
// waiting for data or waiting for completion. In the states after reset, a fall of chip select
// calls reset_engine().
void eeprom_serial_base_device::handle_event(eeprom_event event)
{
	switch (m_state)
	{
	case STATE_IN_RESET:
		if (event == EVENT_CS_RISING_EDGE)
		{
			set_state(STATE_WAIT_FOR_START_BIT);
			set_do(1);
		}
		break;

	case STATE_WAIT_FOR_START_BIT:
		// a start bit in the same instant as the chip select rise is ignored
		if (event == EVENT_CLK_RISING_EDGE && m_di_state && is_ready() && machine().time() > m_last_cs_rising_edge_time)
		{
			set_state(STATE_WAIT_FOR_COMMAND);
			m_command_address_accum = 0;
			m_bits_accum = 0;
			set_do(1);
		}
		else if (event == EVENT_CS_FALLING_EDGE)
			reset_engine();
		break;

	case STATE_WAIT_FOR_COMMAND:
		if (event == EVENT_CLK_RISING_EDGE)
		{
			// Bits arrive highest first, two for the opcode and then the address. A 16-bit 93C46
			// has 6 address bits, so the command runs on the eighth clock after the start bit.
			m_command_address_accum = (m_command_address_accum << 1) | m_di_state;
			if (++m_bits_accum == u32(2 + m_command_address_bits))
				execute_command();
		}
		else if (event == EVENT_CS_FALLING_EDGE)
			reset_engine();
		break;

	case STATE_READING_DATA:
		if (event == (m_output_on_falling_clock_enabled ? EVENT_CLK_FALLING_EDGE : EVENT_CLK_RISING_EDGE))
		{
			u32 const width = u32(data_bits());
			// n counts data clocks from 0. The first loads a word, left-aligned so that its top
			// bit is at bit 31; later ones shift. With streaming, each multiple of the width loads
			// the next cell: at width 16 and address 5, n = 16 gives 17 / 16 + 5 = 6. Without
			// streaming, the ones shifted in keep the line high once the word is out.
			u32 const n = m_bits_accum++;
			if ((n % width) == 0 && (n == 0 || m_streaming_enabled))
				m_shift_register = read_cell(((n + 1) / width + m_address) % cells()) << (32 - width);
			else
				m_shift_register = (m_shift_register << 1) | 1;
			set_do((m_shift_register >> 31) & 1);
		}
		else if (event == EVENT_CS_FALLING_EDGE)
		{
			reset_engine();
			u32 const width = u32(data_bits());
			if (!m_streaming_enabled)
			{
				if (m_bits_accum > width + 1)
					logerror("EEPROM: Overclocked read by %d bits\n", int(m_bits_accum - width));
				else if (m_bits_accum < width)
					logerror("EEPROM: CS deasserted in READING_DATA after %d bits\n", int(m_bits_accum));
			}
			else
			{
				if (m_bits_accum > width + 1 && (m_bits_accum % width) > 2)
					logerror("EEPROM: Overclocked read by %d bits\n", int(m_bits_accum % width));
				else if (m_bits_accum < width)
					logerror("EEPROM: CS deasserted in READING_DATA after %d bits\n", int(m_bits_accum));
			}
		}
		break;

	case STATE_WAIT_FOR_DATA:
		if (event == EVENT_CLK_RISING_EDGE)
		{
			// Data arrives highest bit first, and the write starts on the clock of its last bit
			// without waiting for chip select to fall.
			m_shift_register = (m_shift_register << 1) | m_di_state;
			if (++m_bits_accum == u32(data_bits()))
				execute_write_command();
		}
		else if (event == EVENT_CS_FALLING_EDGE)
		{
			reset_engine();
			logerror("EEPROM: CS deasserted in STATE_WAIT_FOR_DATA after %d bits\n", int(m_bits_accum));
		}
		break;

	case STATE_WAIT_FOR_COMPLETION:
		// Further clocks are ignored until chip select falls. The busy time isn't waited for here;
		// it holds back the next start bit instead.
		if (event == EVENT_CS_FALLING_EDGE)
			reset_engine();
		break;

	default:
		reset_engine();
		break;
	}
}

// Reports and leaves the address as it is, since the storage wraps it: on a 93C06, with 16 cells
// and 6 address bits, 0x12 ends up at cell 2.
void eeprom_serial_base_device::check_address()
{
	if (m_address >= cells())
		logerror("EEPROM: out-of-range address 0x%X provided (maximum should be 0x%X)\n", m_address, cells() - 1);
}

void eeprom_serial_base_device::execute_command()
{
	decode_command();
	m_bits_accum = 0;

	switch (m_command)
	{
	// Returns early, because the set_do(1) after the switch would overwrite the dummy bit.
	case COMMAND_READ:
		m_shift_register = 0;
		set_state(STATE_READING_DATA);
		set_do(0);   // the dummy zero bit
		return;

	// The lock is tested in execute_write_command(), once the data is in; an erase has no data and
	// is tested here.
	case COMMAND_WRITE:
	case COMMAND_WRITEALL:
		m_shift_register = 0;
		set_state(STATE_WAIT_FOR_DATA);
		break;

	case COMMAND_ERASE:
		if (m_locked)
		{
			logerror("EEPROM: Attempt to erase while locked\n");
			// A refused command leaves the engine in reset with chip select still high, so
			// software has to lower and raise it before the next command.
			set_state(STATE_IN_RESET);
			break;
		}
		erase_cell(m_address);
		set_state(STATE_WAIT_FOR_COMPLETION);
		break;

	case COMMAND_ERASEALL:
		if (m_locked)
		{
			logerror("EEPROM: Attempt to erase all while locked\n");
			set_state(STATE_IN_RESET);
			break;
		}
		erase_all_cells();
		set_state(STATE_WAIT_FOR_COMPLETION);
		break;

	case COMMAND_LOCK:
		m_locked = 1;
		set_state(STATE_IN_RESET);
		break;

	case COMMAND_UNLOCK:
		m_locked = 0;
		set_state(STATE_IN_RESET);
		break;

	default:
		// the emulated software can send opcodes the part does not decode
		logerror("execute_command called with invalid command %d\n", int(m_command));
		set_state(STATE_IN_RESET);
		break;
	}
	set_do(1);
}

void eeprom_serial_base_device::execute_write_command()
{
	switch (m_command)
	{
	case COMMAND_WRITE:
		if (m_locked)
		{
			logerror("EEPROM: Attempt to write to address 0x%X while locked\n", m_address);
			set_state(STATE_IN_RESET);
			break;
		}
		write_cell(m_address, m_shift_register);
		set_state(STATE_WAIT_FOR_COMPLETION);
		break;

	case COMMAND_WRITEALL:
		if (m_locked)
		{
			logerror("EEPROM: Attempt to write all while locked\n");
			set_state(STATE_IN_RESET);
			break;
		}
		// The data is ANDed into the cells, so a bit ends as 1 only where the cell already had it.
		write_all_cells(m_shift_register);
		set_state(STATE_WAIT_FOR_COMPLETION);
		break;

	default:
		// only a write command leads here; a state load that claims
		// otherwise is refused by the load check
		logerror("execute_write_command called with invalid command %d\n", int(m_command));
		set_state(STATE_IN_RESET);
		break;
	}
	set_do(1);
}


//**************************************************************************
//  DECODERS
//**************************************************************************

void eeprom_serial_base_device::decode_opcode_command(eeprom_command const (&extended)[4], eeprom_command const (&opcodes)[4])
{
	// For a 16-bit 93C46 the width is 6: the bits 10 000101 form 0x85, which splits into opcode 2
	// and address 5, a read of cell 5.
	u32 const cab = u32(m_command_address_bits);
	m_address = m_command_address_accum & ((1U << cab) - 1);
	u32 const opcode = (m_command_address_accum >> cab) & 3;
	if (opcode == 0)
	{
		// Opcode 0 has no address; the top two address bits pick the command instead. With 6 bits,
		// 00 110000 gives 0x30 >> 4 = 3, the unlock entry in both tables below.
		m_command = extended[(m_address >> (cab - 2)) & 3];
		m_address = 0;
	}
	else
	{
		m_command = opcodes[opcode];
	}
	check_address();
}

void eeprom_serial_93cxx_device::decode_command()
{
	static constexpr eeprom_command extended[4] = { COMMAND_LOCK, COMMAND_WRITEALL, COMMAND_ERASEALL, COMMAND_UNLOCK };
	static constexpr eeprom_command opcodes[4] = { COMMAND_INVALID, COMMAND_WRITE, COMMAND_READ, COMMAND_ERASE };
	decode_opcode_command(extended, opcodes);
}

// the ER5911 has no write-all, and its opcode 3 writes as well
void eeprom_serial_er5911_device::decode_command()
{
	static constexpr eeprom_command extended[4] = { COMMAND_LOCK, COMMAND_INVALID, COMMAND_ERASEALL, COMMAND_UNLOCK };
	static constexpr eeprom_command opcodes[4] = { COMMAND_INVALID, COMMAND_WRITE, COMMAND_READ, COMMAND_WRITE };
	decode_opcode_command(extended, opcodes);
}


//**************************************************************************
//  X24C44
//**************************************************************************

u16 eeprom_serial_x24c44_device::reverse_bytes_bits(u16 value)
{
	// The two bytes keep their places: 0x8001 becomes 0x0180, and a second pass restores 0x8001.
	return u16((reverse8(u8(value >> 8)) << 8) | reverse8(u8(value)));
}

void eeprom_serial_x24c44_device::on_start()
{
	eeprom_serial_base_device::on_start();
	for (unsigned i = 0; i < 16; ++i)
		m_ram_data[i] = u16(read_cell(i));
	m_reading = 0;
	m_store_latch = 0;
	save_item(m_ram_data, "m_ram_data");
	save_item(m_reading, "m_reading");
	save_item(m_store_latch, "m_store_latch");
}

// Runs after six bits, four of address and two of opcode, as a read is known by then. For 0101 11,
// the low bits 3 mean read and the address is 5. Any other value leaves the state alone, and the
// seventh bit completes the command.
void eeprom_serial_x24c44_device::check_read_command()
{
	if ((m_command_address_accum & 3) == 3)
	{
		m_command = COMMAND_READ;
		m_address = (m_command_address_accum >> 2) & 0x0f;
		m_shift_register = 0;
		set_state(STATE_READING_DATA);
		set_do(0);
		m_bits_accum = 0;
		m_reading = 1;
	}
}

void eeprom_serial_x24c44_device::decode_command()
{
	// Seven bits, with the three opcode bits last: 0101 011 is 0x2B, address 5 and opcode 3, a
	// write. Opcodes 6 and 7 don't get here, since check_read_command() takes them one bit
	// earlier.
	m_address = (m_command_address_accum >> 3) & 0x0f;
	switch (m_command_address_accum & 7)
	{
	case 0:
		logerror("Lock eeprom\n");
		m_command = COMMAND_LOCK;
		break;
	case 1:
		logerror("copy ram to eeprom\n");
		m_command = COMMAND_COPY_RAM_TO_EEPROM;
		break;
	case 3:
		logerror("Write to ram\n");
		m_command = COMMAND_WRITE;
		break;
	case 4:
		logerror("Unlock eeprom\n");
		m_command = COMMAND_UNLOCK;
		break;
	case 5:
		logerror("copy eeprom to ram\n");
		m_command = COMMAND_COPY_EEPROM_TO_RAM;
		break;
	default:
		m_command = COMMAND_INVALID;
		break;
	}
}

void eeprom_serial_x24c44_device::execute_command()
{
	decode_command();
	m_bits_accum = 0;
	switch (m_command)
	{
	// Returns before the reset_engine() below, which would end the access before its 16 data bits
	// arrive.
	case COMMAND_WRITE:
		m_shift_register = 0;
		set_state(STATE_WAIT_FOR_DATA);
		set_do(1);
		return;

	case COMMAND_LOCK:
		m_locked = 1;
		m_store_latch = 0;
		break;

	case COMMAND_UNLOCK:
		m_locked = 0;
		m_store_latch = 1;
		break;

	case COMMAND_COPY_EEPROM_TO_RAM:
		for (unsigned i = 0; i < 16; ++i)
			m_ram_data[i] = u16(read_cell(i));
		m_store_latch = 1;
		break;

	// The store latch allows one store: an unlock or a recall sets it and the store uses it up, so
	// a second store in a row is logged and skipped.
	case COMMAND_COPY_RAM_TO_EEPROM:
		if (m_store_latch)
		{
			for (unsigned i = 0; i < 16; ++i)
				write_cell(i, m_ram_data[i]);
			m_store_latch = 0;
		}
		else
			logerror("Store command with store latch not set!\n");
		break;

	default:
		logerror("execute_command called with invalid command %d\n", int(m_command));
		break;
	}
	reset_engine();
}

// Replaces the base handling of the command, read and data states, because the opcode follows the
// address here and data passes through the RAM copy; the remaining states go to the base class.
void eeprom_serial_x24c44_device::handle_event(eeprom_event event)
{
	switch (m_state)
	{
	case STATE_WAIT_FOR_COMMAND:
		if (event == EVENT_CLK_RISING_EDGE)
		{
			m_command_address_accum = (m_command_address_accum << 1) | m_di_state;
			++m_bits_accum;
			if (m_bits_accum == 6)
				check_read_command();
			else if (m_bits_accum == 7 && !m_reading)
				execute_command();
		}
		else if (event == EVENT_CS_FALLING_EDGE)
			reset_engine();
		break;

	case STATE_READING_DATA:
		if (event == EVENT_CLK_RISING_EDGE)
		{
			if (m_bits_accum == 0)
				m_shift_register = u32(reverse_bytes_bits(m_ram_data[m_address & 15])) << 16;
			else
				m_shift_register = (m_shift_register << 1) | 1;
			++m_bits_accum;
			set_do((m_shift_register >> 31) & 1);
		}
		else if (event == EVENT_CS_FALLING_EDGE)
		{
			reset_engine();
			m_reading = 0;
		}
		break;

	case STATE_WAIT_FOR_DATA:
		if (event == EVENT_CLK_RISING_EDGE)
		{
			m_shift_register = (m_shift_register << 1) | m_di_state;
			if (++m_bits_accum == 16)
			{
				// Changes just the RAM word; the EEPROM cells follow on a store command. The bit
				// reversal undoes itself on a read, so software gets the bits back in the order
				// sent.
				m_ram_data[m_address & 15] = reverse_bytes_bits(u16(m_shift_register));
				set_state(STATE_WAIT_FOR_COMPLETION);
			}
		}
		else if (event == EVENT_CS_FALLING_EDGE)
			reset_engine();
		break;

	default:
		eeprom_serial_base_device::handle_event(event);
		break;
	}
}


//**************************************************************************
//  TYPES
//**************************************************************************

#define VORN_DEFINE_SERIAL_EEPROM(Base, Name, Type, Short, Full, Cells, Bits, AddrBits) \
	DEFINE_DEVICE_TYPE(Type, eeprom_serial_##Name##_device, Short, Full) \
	eeprom_serial_##Name##_device::eeprom_serial_##Name##_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) \
		: eeprom_serial_##Base##_device(mconfig, Type, tag, owner) \
	{ \
		set_size(Cells, Bits); \
		set_address_bits(AddrBits); \
	}

// The last three arguments are cell count, cell width and command address width. The address width
// can exceed what the cells need: the 16 cells of the 93C06 fit in 4 bits, yet it takes 6, so its
// commands run after 8 clocks.
VORN_DEFINE_SERIAL_EEPROM(93cxx, 93c06_16bit, EEPROM_93C06_16BIT, "93c06_16", "Serial EEPROM 93C06 (16x16)", 16, 16, 6)
VORN_DEFINE_SERIAL_EEPROM(93cxx, 93c46_16bit, EEPROM_93C46_16BIT, "93c46_16", "Serial EEPROM 93C46 (64x16)", 64, 16, 6)
VORN_DEFINE_SERIAL_EEPROM(93cxx, 93c46_8bit, EEPROM_93C46_8BIT, "93c46_8", "Serial EEPROM 93C46 (128x8)", 128, 8, 7)
VORN_DEFINE_SERIAL_EEPROM(93cxx, 93c56_16bit, EEPROM_93C56_16BIT, "93c56_16", "Serial EEPROM 93C56 (128x16)", 128, 16, 8)
VORN_DEFINE_SERIAL_EEPROM(93cxx, 93c56_8bit, EEPROM_93C56_8BIT, "93c56_8", "Serial EEPROM 93C56 (256x8)", 256, 8, 9)
VORN_DEFINE_SERIAL_EEPROM(93cxx, 93c57_16bit, EEPROM_93C57_16BIT, "93c57_16", "Serial EEPROM 93C57 (128x16)", 128, 16, 7)
VORN_DEFINE_SERIAL_EEPROM(93cxx, 93c57_8bit, EEPROM_93C57_8BIT, "93c57_8", "Serial EEPROM 93C57 (256x8)", 256, 8, 8)
VORN_DEFINE_SERIAL_EEPROM(93cxx, 93c66_16bit, EEPROM_93C66_16BIT, "93c66_16", "Serial EEPROM 93C66 (256x16)", 256, 16, 8)
VORN_DEFINE_SERIAL_EEPROM(93cxx, 93c66_8bit, EEPROM_93C66_8BIT, "93c66_8", "Serial EEPROM 93C66 (512x8)", 512, 8, 9)
VORN_DEFINE_SERIAL_EEPROM(93cxx, 93c76_16bit, EEPROM_93C76_16BIT, "93c76_16", "Serial EEPROM 93C76 (512x16)", 512, 16, 10)
VORN_DEFINE_SERIAL_EEPROM(93cxx, 93c76_8bit, EEPROM_93C76_8BIT, "93c76_8", "Serial EEPROM 93C76 (1024x8)", 1024, 8, 11)
VORN_DEFINE_SERIAL_EEPROM(93cxx, 93c86_16bit, EEPROM_93C86_16BIT, "93c86_16", "Serial EEPROM 93C86 (1024x16)", 1024, 16, 10)
VORN_DEFINE_SERIAL_EEPROM(93cxx, 93c86_8bit, EEPROM_93C86_8BIT, "93c86_8", "Serial EEPROM 93C86 (2048x8)", 2048, 8, 11)
VORN_DEFINE_SERIAL_EEPROM(er5911, er5911_16bit, EEPROM_ER5911_16BIT, "er5911_16", "Serial EEPROM ER5911 (64x16)", 64, 16, 8)
VORN_DEFINE_SERIAL_EEPROM(er5911, er5911_8bit, EEPROM_ER5911_8BIT, "er5911_8", "Serial EEPROM ER5911 (128x8)", 128, 8, 9)
VORN_DEFINE_SERIAL_EEPROM(er5911, msm16911_16bit, EEPROM_MSM16911_16BIT, "msm16911_16", "Serial EEPROM MSM16911 (64x16)", 64, 16, 8)
VORN_DEFINE_SERIAL_EEPROM(er5911, msm16911_8bit, EEPROM_MSM16911_8BIT, "msm16911_8", "Serial EEPROM MSM16911 (128x8)", 128, 8, 9)
VORN_DEFINE_SERIAL_EEPROM(s29x90, s29190_16bit, EEPROM_S29190_16BIT, "s29190_16", "Serial EEPROM S29190 (64x16)", 64, 16, 13)
VORN_DEFINE_SERIAL_EEPROM(s29x90, s29290_16bit, EEPROM_S29290_16BIT, "s29290_16", "Serial EEPROM S29290 (128x16)", 128, 16, 13)
VORN_DEFINE_SERIAL_EEPROM(s29x90, s29390_16bit, EEPROM_S29390_16BIT, "s29390_16", "Serial EEPROM S29390 (256x16)", 256, 16, 13)
VORN_DEFINE_SERIAL_EEPROM(x24c44, x24c44_16bit, EEPROM_X24C44_16BIT, "x24c44_16", "Serial EEPROM X24C44 (16x16)", 16, 16, 4)
