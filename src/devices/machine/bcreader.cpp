// The barcode reader.
//
// An EAN-13 symbol is a start guard, six left digits, a centre guard, six
// right digits (the last the check digit) and an end guard: 95 modules.  The
// first digit is not drawn; it picks which of the left digits use the odd
// (L) set and which the even (G) set.  EAN-8 has four left digits, all L,
// and four right ones: 67 modules.  A UPC-A code is an EAN-13 code whose
// first digit is 0.

#include "machine/bcreader.h"

#include "runtime/machine.h"
#include "runtime/save.h"

DEFINE_DEVICE_TYPE(BARCODE_READER, barcode_reader_device, "bcreader", "Barcode Reader")

namespace {

constexpr int MODULES_PER_DIGIT = 7;

// The digit sets with this reader's polarity (1 = space, 0 = bar).
constexpr u8 L_CODE[10][MODULES_PER_DIGIT] = {
	{ 1, 1, 1, 0, 0, 1, 0 }, { 1, 1, 0, 0, 1, 1, 0 }, { 1, 1, 0, 1, 1, 0, 0 }, { 1, 0, 0, 0, 0, 1, 0 }, { 1, 0, 1, 1, 1, 0, 0 },
	{ 1, 0, 0, 1, 1, 1, 0 }, { 1, 0, 1, 0, 0, 0, 0 }, { 1, 0, 0, 0, 1, 0, 0 }, { 1, 0, 0, 1, 0, 0, 0 }, { 1, 1, 1, 0, 1, 0, 0 } };
constexpr u8 G_CODE[10][MODULES_PER_DIGIT] = {
	{ 1, 0, 1, 1, 0, 0, 0 }, { 1, 0, 0, 1, 1, 0, 0 }, { 1, 1, 0, 0, 1, 0, 0 }, { 1, 0, 1, 1, 1, 1, 0 }, { 1, 1, 0, 0, 0, 1, 0 },
	{ 1, 0, 0, 0, 1, 1, 0 }, { 1, 1, 1, 1, 0, 1, 0 }, { 1, 1, 0, 1, 1, 1, 0 }, { 1, 1, 1, 0, 1, 1, 0 }, { 1, 1, 0, 1, 0, 0, 0 } };
constexpr u8 R_CODE[10][MODULES_PER_DIGIT] = {
	{ 0, 0, 0, 1, 1, 0, 1 }, { 0, 0, 1, 1, 0, 0, 1 }, { 0, 0, 1, 0, 0, 1, 1 }, { 0, 1, 1, 1, 1, 0, 1 }, { 0, 1, 0, 0, 0, 1, 1 },
	{ 0, 1, 1, 0, 0, 0, 1 }, { 0, 1, 0, 1, 1, 1, 1 }, { 0, 1, 1, 1, 0, 1, 1 }, { 0, 1, 1, 0, 1, 1, 1 }, { 0, 0, 0, 1, 0, 1, 1 } };

// EAN-13: for each first digit, whether left digits 2 to 7 take the L set
// (true) or the G set (false).
constexpr bool L_PARITY[10][6] = {
	{ true, true,  true,  true,  true,  true  },
	{ true, true,  false, true,  false, false },
	{ true, true,  false, false, true,  false },
	{ true, true,  false, false, false, true  },
	{ true, false, true,  true,  false, false },
	{ true, false, false, true,  true,  false },
	{ true, false, false, false, true,  true  },
	{ true, false, true,  false, true,  false },
	{ true, false, true,  false, false, true  },
	{ true, false, false, true,  false, true  } };

constexpr u8 SIDE_GUARD[3] = { 0, 1, 0 };
constexpr u8 CENTRE_GUARD[5] = { 1, 0, 1, 0, 1 };

template <std::size_t N>
int put(u8 *pixels, int at, u8 const (&modules)[N])
{
	for (std::size_t i = 0; i < N; ++i)
		pixels[at + i] = modules[i];
	return at + int(N);
}

} // anonymous namespace

barcode_reader_device::barcode_reader_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, BARCODE_READER, tag, owner, clock)
{
}

void barcode_reader_device::on_start()
{
	save_item(m_byte_data, "DATACH/m_byte_data");
	save_item(m_pixel_data, "DATACH/m_pixel_data");
	save_item(m_byte_length, "DATACH/m_byte_length");
	save_item(m_pixel_length, "DATACH/m_pixel_length");
	save_item(m_byte_count, "DATACH/m_byte_count");
	save_item(m_pixel_count, "DATACH/m_pixel_count");
	save_item(m_new_code, "DATACH/m_new_code");
}

bool barcode_reader_device::valid_code(std::string_view code)
{
	if (code.size() != 8 && code.size() != 12 && code.size() != 13)
		return false;
	for (char const c : code)
		if (c < '0' || c > '9')
			return false;
	return true;
}

bool barcode_reader_device::write_code(std::string_view code)
{
	// anything else would index the digit sets out of bounds
	if (!valid_code(code))
		return false;

	// a UPC-A code is the EAN-13 code with first digit 0
	int const first = (code.size() == 12) ? 1 : 0;
	if (first)
		m_byte_data[0] = 0;
	for (std::size_t i = 0; i < code.size(); ++i)
		m_byte_data[first + i] = u8(code[i] - '0');

	encode(first + int(code.size()));
	m_new_code = 1;
	return true;
}

void barcode_reader_device::encode(int digits)
{
	u8 const *const d = m_byte_data;
	u8 *const pixels = m_pixel_data;
	int at = put(pixels, 0, SIDE_GUARD);
	int sum;

	if (digits == 13)
	{
		for (int i = 1; i < 7; ++i)
			at = put(pixels, at, L_PARITY[d[0]][i - 1] ? L_CODE[d[i]] : G_CODE[d[i]]);
		at = put(pixels, at, CENTRE_GUARD);
		for (int i = 7; i < 12; ++i)
			at = put(pixels, at, R_CODE[d[i]]);
		sum = d[0] + d[2] + d[4] + d[6] + d[8] + d[10] + 3 * (d[1] + d[3] + d[5] + d[7] + d[9] + d[11]);
	}
	else
	{
		for (int i = 0; i < 4; ++i)
			at = put(pixels, at, L_CODE[d[i]]);
		at = put(pixels, at, CENTRE_GUARD);
		for (int i = 4; i < 7; ++i)
			at = put(pixels, at, R_CODE[d[i]]);
		sum = 3 * (d[0] + d[2] + d[4] + d[6]) + d[1] + d[3] + d[5];
	}

	// the pattern carries the check digit that belongs to the code, whatever
	// was typed in its place
	int const check = (10 - sum % 10) % 10;
	if (check != d[digits - 1])
		logerror("WARNING: wrong checksum detected in the barcode! chksum %d last digit %d\n", check, d[digits - 1]);
	at = put(pixels, at, R_CODE[check]);
	at = put(pixels, at, SIDE_GUARD);

	m_pixel_length = at;
	m_byte_length = digits;
}
