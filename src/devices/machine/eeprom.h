// The storage of the emulated EEPROMs: an array of 8-bit or 16-bit cells
// kept in the machine's NVRAM, the contents of a fresh part, and the time a
// write or erase keeps the part busy.
#pragma once

#include "device/device.h"
#include "device/dinvram.h"

#include <memory>

// Offers a common base to EEPROM parts: the setters configure it in a chain, and the protocol code
// of a derived class then works through the cell methods. These don't block while the part is
// busy, so that code has to ask is_ready() itself. The size must be set before start, where the
// array is allocated from it.
class eeprom_base_device : public device_t, public device_nvram_interface
{
public:
	// The constructor lists the default durations in this order, so a reordering here would
	// silently swap them.
	enum timing_type
	{
		WRITE_TIME,
		WRITE_ALL_TIME,
		ERASE_TIME,
		ERASE_ALL_TIME,
		TIMING_COUNT
	};

	// configuration
	eeprom_base_device &set_size(int cells, int cellbits);
	eeprom_base_device &set_default_data(u8 const *data, u32 count);
	eeprom_base_device &set_default_data(u16 const *data, u32 count);
	// The flag lets 0 be a fill value of its own; unset, cells start as all ones.
	eeprom_base_device &set_default_value(u32 value) { m_default_value = value; m_default_value_set = true; return *this; }
	eeprom_base_device &set_timing(timing_type type, attotime const &duration) { m_operation_time[type] = duration; return *this; }
	eeprom_base_device &set_write_time(attotime const &duration) { return set_timing(WRITE_TIME, duration); }
	eeprom_base_device &set_erase_time(attotime const &duration) { return set_timing(ERASE_TIME, duration); }

	// the cells
	u32 read_cell(offs_t address);
	void write_cell(offs_t address, u32 data);
	void write_all_cells(u32 data);
	void erase_cell(offs_t address);
	void erase_all_cells();
	bool is_ready() const;

	u32 cells() const { return m_cells; }
	int address_bits() const { return m_address_bits; }
	int data_bits() const { return m_data_bits; }
	// In bytes: 64 cells of 16 bits give 128.
	u32 data_bytes() const { return m_cells * u32(m_data_bits) / 8; }
	u8 const *data() const { return m_data.get(); }
	attotime const &completion_time() const { return m_completion_time; }

protected:
	eeprom_base_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner);

	void check_device_validity(validity_checker &valid) const override;
	void on_start() override;
	void on_reset() override;

	void load_default_contents() override;
	bool read_contents(util::read_stream &file) override;
	bool write_contents(util::write_stream &file) override;
	bool has_contents_to_save() override { return true; }

private:
	u32 internal_read(offs_t address) const;
	void internal_write(offs_t address, u32 data);
	attotime completion_after(timing_type type) const;

	u32 m_cells = 0;
	int m_address_bits = 0;
	int m_data_bits = 0;
	u8 const *m_default_data8 = nullptr;
	u16 const *m_default_data16 = nullptr;
	u32 m_default_data_count = 0;
	u32 m_default_value = 0;
	bool m_default_value_set = false;
	attotime m_operation_time[TIMING_COUNT];
	// Null until on_start().
	std::unique_ptr<u8 []> m_data;
	// Machine time from which is_ready() holds; the same moment already counts as ready.
	attotime m_completion_time;
};
