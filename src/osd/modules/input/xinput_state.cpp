// XInput pad state and the product keys of XInput pads.

#include "modules/input/xinput_state.h"

#include "modules/input/input_common.h"

#include "strformat.h"

// Converts a pad report into the button, trigger and stick values kept between polls, and builds
// names and product keys for pads. Both poll and clear copy the whole object before changing it
// and compare afterwards, so a change in any field counts, and a failed read leaves everything as
// it was.
void xinput_pad_values::map(xinput_gamepad const &pad)
{
	static constexpr u16 button_bits[10] = { 0x1000, 0x2000, 0x4000, 0x8000, 0x0100, 0x0200, 0x0010, 0x0020, 0x0040, 0x0080 };
	static constexpr u16 dpad_bits[4] = { 0x0001, 0x0002, 0x0004, 0x0008 };
	for (int i = 0; i < 10; ++i)
		buttons[i] = (pad.buttons & button_bits[i]) ? 0xff : 0x00;
	for (int i = 0; i < 4; ++i)
		dpad[i] = (pad.buttons & dpad_bits[i]) ? 0xff : 0x00;

	// Y is negated in int: the stick's -32768 becomes +32768, not a wrap
	left_x = scale_to_absolute_range(pad.thumb_lx, -32767, 32767);
	left_y = scale_to_absolute_range(-int(pad.thumb_ly), -32767, 32767);
	right_x = scale_to_absolute_range(pad.thumb_rx, -32767, 32767);
	right_y = scale_to_absolute_range(-int(pad.thumb_ry), -32767, 32767);

	// The product is taken before the division to keep precision, and fits an int at 255 * 65536.
	// A trigger of 255 gives -65536 and one of 128 gives -32896.
	left_trigger = -(int(pad.left_trigger) * 65536 / 255);
	right_trigger = -(int(pad.right_trigger) * 65536 / 255);
}

bool xinput_pad_values::poll(xinput_gamepad const *pad)
{
	if (!pad)
		return false;
	xinput_pad_values const before = *this;
	map(*pad);
	return !(*this == before);
}

bool xinput_pad_values::clear()
{
	xinput_pad_values const before = *this;
	*this = xinput_pad_values();
	return !(*this == before);
}

std::string xinput_player_name(unsigned player)
{
	// Slots count from 0 but names from 1, so slot 0 is "XInput Player 1".
	return util::string_format("XInput Player %u", player + 1);
}

namespace {

int hex_digit(char16_t c)
{
	if ((c >= u'0') && (c <= u'9'))
		return c - u'0';
	if ((c >= u'a') && (c <= u'f'))
		return c - u'a' + 10;
	if ((c >= u'A') && (c <= u'F'))
		return c - u'A' + 10;
	return -1;
}

u32 number_after(std::u16string_view id, std::u16string_view marker)
{
	std::size_t const at = id.find(marker);
	if (at == std::u16string_view::npos)
		return 0;
	u32 value = 0;
	std::u16string_view const rest = id.substr(at + marker.size());
	for (std::size_t i = 0; (i < rest.size()) && (i < 4); ++i)
	{
		int const digit = hex_digit(rest[i]);
		// The number ends at the first character that is no hexadecimal digit, so "VID_12&" gives
		// 0x12.
		if (digit < 0)
			break;
		value = (value << 4) | u32(digit);
	}
	return value;
}

} // anonymous namespace

std::optional<u32> xinput_product_key_from_device_id(std::u16string_view id)
{
	if (id.find(u"IG_") == std::u16string_view::npos)
		return std::nullopt;
	u32 const vendor = number_after(id, u"VID_");
	u32 const product = number_after(id, u"PID_");
	// Four digits at most keep each number within 16 bits, so the halves cannot overlap: vendor
	// 0x1234 and product 0x5678 give 0x56781234.
	return (product << 16) | vendor;
}
