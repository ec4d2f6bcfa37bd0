// EEPROM storage.

#include "machine/eeprom.h"

#include "emucore.h"
#include "ioprocs.h"
#include "memory/emumem.h"
#include "osdprint.h"
#include "runtime/machine.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Holds the cells as one byte array that the cell operations reach through internal_read() and
// internal_write(), so address wrap and byte order are settled there. Each operation takes effect
// at once; a write or erase then just records when the part would be done, and no timer runs. The
// array is allocated at start from the configured size, and the NVRAM overrides fill it from a
// saved file, or from the default contents when the file fails to read or has the wrong length.
eeprom_base_device::eeprom_base_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner)
	: device_t(mconfig, type, tag, owner, 0)
	, device_nvram_interface(mconfig, *this)
	, m_operation_time{ attotime::from_usec(1750), attotime::from_usec(8000), attotime::from_usec(1000), attotime::from_usec(8000) }
{
}

eeprom_base_device &eeprom_base_device::set_size(int cells, int cellbits)
{
	m_cells = u32(cells);
	m_data_bits = cellbits;
	// the bit length of the highest address
	int bits = 0;
	// Counting from the highest address gives 6 for 64 cells (63 is 111111 in binary) and 7 for
	// 100, a size that check_device_validity() then reports, as 1 << 7 is not 100.
	for (u32 top = m_cells ? (m_cells - 1) : 0; top; top >>= 1)
		++bits;
	m_address_bits = bits;
	return *this;
}

eeprom_base_device &eeprom_base_device::set_default_data(u8 const *data, u32 count)
{
	m_default_data8 = data;
	m_default_data16 = nullptr;
	m_default_data_count = count;
	return *this;
}

eeprom_base_device &eeprom_base_device::set_default_data(u16 const *data, u32 count)
{
	m_default_data16 = data;
	m_default_data8 = nullptr;
	m_default_data_count = count;
	return *this;
}

void eeprom_base_device::check_device_validity(validity_checker &valid) const
{
	if ((u64(1) << m_address_bits) != m_cells)
		osd_print_error("Invalid EEPROM size %d specified\n", int(m_cells));
	if (m_data_bits != 8 && m_data_bits != 16)
		osd_print_error("Invalid EEPROM data width %d specified\n", m_data_bits);
}

void eeprom_base_device::on_start()
{
	// At least one byte is allocated, so a size of zero still gives a valid pointer; the save
	// state covers just the real data_bytes().
	u32 const bytes = std::max<u32>(data_bytes(), 1);
	m_data = std::make_unique<u8 []>(bytes);
	std::fill_n(m_data.get(), bytes, u8(0));
	save_pointer(m_data.get(), data_bytes(), "m_data");
	save_item(m_completion_time, "m_completion_time");
}

void eeprom_base_device::on_reset()
{
	// Zero is never later than machine time, so the part is ready after a reset; the cells keep
	// their contents.
	m_completion_time = attotime::zero;
}

u32 eeprom_base_device::internal_read(offs_t address) const
{
	address %= std::max<u32>(m_cells, 1);
	// A 16-bit cell lies low byte first: cell 3 holding 0x1234 has 0x34 at byte 6 and 0x12 at byte
	// 7.
	if (m_data_bits == 16)
		return u32(m_data[address * 2]) | (u32(m_data[address * 2 + 1]) << 8);
	return m_data[address];
}

void eeprom_base_device::internal_write(offs_t address, u32 data)
{
	address %= std::max<u32>(m_cells, 1);
	if (m_data_bits == 16)
	{
		m_data[address * 2] = u8(data);
		m_data[address * 2 + 1] = u8(data >> 8);
	}
	else
		m_data[address] = u8(data);
}

attotime eeprom_base_device::completion_after(timing_type type) const
{
	// the sum saturates at never
	return machine().time() + m_operation_time[type];
}

bool eeprom_base_device::is_ready() const
{
	return machine().time() >= m_completion_time;
}

u32 eeprom_base_device::read_cell(offs_t address)
{
	// An early access is logged and still carried out.
	if (!is_ready())
		logerror("EEPROM: Read performed before previous operation completed!\n");
	return internal_read(address);
}

void eeprom_base_device::write_cell(offs_t address, u32 data)
{
	if (!is_ready())
		logerror("EEPROM: Write performed before previous operation completed!\n");
	internal_write(address, data);
	m_completion_time = completion_after(WRITE_TIME);
}

void eeprom_base_device::write_all_cells(u32 data)
{
	if (!is_ready())
		logerror("EEPROM: Write all performed before previous operation completed!\n");
	// Bits can only be cleared here: 0xF0 in a cell and 0x3C as data leave 0x30, whereas
	// write_cell() replaces the whole value.
	for (u32 a = 0; a < m_cells; ++a)
		internal_write(a, internal_read(a) & data);
	m_completion_time = completion_after(WRITE_ALL_TIME);
}

void eeprom_base_device::erase_cell(offs_t address)
{
	if (!is_ready())
		logerror("EEPROM: Erase performed before previous operation completed!\n");
	internal_write(address, ~u32(0));
	m_completion_time = completion_after(ERASE_TIME);
}

void eeprom_base_device::erase_all_cells()
{
	if (!is_ready())
		logerror("EEPROM: Erase all performed before previous operation completed!\n");
	for (u32 a = 0; a < m_cells; ++a)
		internal_write(a, ~u32(0));
	m_completion_time = completion_after(ERASE_ALL_TIME);
}

void eeprom_base_device::load_default_contents()
{
	// Later sources override earlier ones: the fill value, then the driver's array over the first
	// cells, then a memory region over everything.
	u32 const fill = m_default_value_set ? m_default_value : ~u32(0);
	for (u32 a = 0; a < m_cells; ++a)
		internal_write(a, fill);

	if (m_default_data8 || m_default_data16)
	{
		osd_print_verbose("Warning: Driver-specific EEPROM defaults are going away soon.\n");
		u32 const count = std::min(m_default_data_count, m_cells);
		for (u32 a = 0; a < count; ++a)
			internal_write(a, m_default_data8 ? m_default_data8[a] : m_default_data16[a]);
	}

	memory_region *const region = machine().memory().region(tag());
	if (region)
	{
		u32 const expected = data_bytes();
		if (region->bytes() != expected)
			throw emu_fatalerror("eeprom region '%s' wrong size (expected size = 0x%X)\n", tag(), expected);
		if (m_data_bits == 8 && region->bytewidth() != 1)
			throw emu_fatalerror("eeprom region '%s' needs to be an 8-bit region\n", tag());
		if (m_data_bits == 16 && region->bytewidth() != 2)
			throw emu_fatalerror("eeprom region '%s' needs to be a 16-bit region\n", tag());
		osd_print_verbose("Loading data from EEPROM region '%s'\n", tag());
		std::memcpy(m_data.get(), region->base(), expected);
	}
}

bool eeprom_base_device::read_contents(util::read_stream &file)
{
	// the file is the raw array; one of any other length is not this part's
	std::vector<u8> buffer(data_bytes() + 1);
	std::size_t total = 0;
	for (;;)
	{
		std::size_t actual = 0;
		std::error_condition const err = file.read(buffer.data() + total, buffer.size() - total, actual);
		if (err)
		{
			load_default_contents();
			return false;
		}
		total += actual;
		// A read may return less than asked, so the loop runs to the end of the file or a full
		// buffer. The spare byte exposes long files: for 128 bytes of data, a longer file stops at
		// 129 and fails the length test.
		if (!actual || total == buffer.size())
			break;
	}
	if (total != data_bytes())
	{
		load_default_contents();
		return false;
	}
	std::memcpy(m_data.get(), buffer.data(), data_bytes());
	return true;
}

bool eeprom_base_device::write_contents(util::write_stream &file)
{
	std::size_t actual = 0;
	std::error_condition const err = file.write(m_data.get(), data_bytes(), actual);
	return !err && actual == data_bytes();
}
