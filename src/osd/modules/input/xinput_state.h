// XInput pad state as the core reads it, free of the host's headers, and
// the product keys of XInput pads found in Plug and Play device ids.
#pragma once

#include "osdcomm.h"

#include <optional>
#include <string>
#include <string_view>

// the pad fields of an XInput state record
struct xinput_gamepad
{
	u16 buttons;
	u8 left_trigger;
	u8 right_trigger;
	s16 thumb_lx;
	s16 thumb_ly;
	s16 thumb_rx;
	s16 thumb_ry;
};

struct xinput_pad_values
{
	// A, B, X, Y, LB, RB, Start, Back, LS, RS: 0xff pressed
	u8 buttons[10] = { };
	// Up, Down, Left, Right
	u8 dpad[4] = { };
	s32 left_trigger = 0, right_trigger = 0;   // 0 released to -65536 pulled
	s32 left_x = 0, left_y = 0, right_x = 0, right_y = 0;   // Y up is negative

	void map(xinput_gamepad const &pad);

	// One poll: the pad as read, or null when the read failed, which keeps
	// the values as the last poll left them.  True when any value differs
	// from before, which the pad counts as one change; so for a clear.
	bool poll(xinput_gamepad const *pad);
	bool clear();

	bool operator==(xinput_pad_values const &) const = default;
};

// the name and id of the pad of a player slot (0 to 3)
std::string xinput_player_name(unsigned player);

// The product key of an XInput pad's Plug and Play device id (one that
// contains "IG_"): the vendor number after "VID_" in the low 16 bits, the
// product number after "PID_" in the high 16 bits, each up to four
// hexadecimal digits and 0 when missing.  None for another device.
std::optional<u32> xinput_product_key_from_device_id(std::u16string_view id);
