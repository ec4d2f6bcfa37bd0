// The barcode reader: turns a typed EAN-13, UPC-A or EAN-8 number into the
// bar pattern a reader would scan, one module per entry (1 = space, 0 = bar),
// with the check digit worked out afresh.
#pragma once

#include "device/device.h"

#include <string_view>

class barcode_reader_device : public device_t
{
public:
	static constexpr int MAX_DIGITS = 13;
	static constexpr int MAX_MODULES = 100;

	barcode_reader_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

	// true for 8, 12 or 13 characters that are all digits 0-9
	static bool valid_code(std::string_view code);

	// Stores the code (a 12-digit UPC-A code with a leading 0 added) and
	// builds its pattern; a code that valid_code refuses changes nothing
	// and gives false.
	bool write_code(std::string_view code);

	// what a reader of the data sees
	u8 const *byte_data() const { return m_byte_data; }
	u8 const *pixel_data() const { return m_pixel_data; }
	int byte_length() const { return m_byte_length; }
	int pixel_length() const { return m_pixel_length; }
	int byte_count() const { return m_byte_count; }
	int pixel_count() const { return m_pixel_count; }
	int new_code() const { return m_new_code; }

protected:
	void on_start() override;

private:
	void encode(int digits);

	u8 m_byte_data[MAX_DIGITS] = { };
	u8 m_pixel_data[MAX_MODULES] = { };
	s32 m_byte_length = 0;
	s32 m_pixel_length = 0;
	s32 m_byte_count = 0;
	s32 m_pixel_count = 0;
	s32 m_new_code = 0;
};

DECLARE_DEVICE_TYPE(BARCODE_READER, barcode_reader_device)
