// RawInput records and the device state they change, free of the host's
// headers: a record is kept as its first 48 bytes (the header and the
// keyboard or mouse data of a 64-bit host), read at fixed offsets.  Also
// the readable names of RawInput devices, looked up in the host registry
// from their interface paths.
#pragma once

#include "osdcomm.h"
#include "modules/input/input_common.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class host_registry;

//**************************************************************************
//  RECORDS
//**************************************************************************

struct rawinput_record
{
	static constexpr std::size_t SIZE = 48;
	static constexpr std::size_t HEADER_SIZE = 24;

	// device types of the header
	static constexpr u32 TYPE_MOUSE = 0;
	static constexpr u32 TYPE_KEYBOARD = 1;

	// keyboard flags
	static constexpr u16 KEY_BREAK = 1;
	static constexpr u16 KEY_E0 = 2;

	// mouse flags and button flags
	static constexpr u16 MOUSE_MOVE_ABSOLUTE = 1;
	static constexpr u16 MOUSE_WHEEL = 0x0400;

	u8 bytes[SIZE];

	// the first 48 bytes of a record of any length; a shorter record is
	// zero-padded, never read past
	static rawinput_record from_bytes(void const *data, std::size_t length);

	// header
	u32 type() const { return read32(0); }
	u32 size() const { return read32(4); }
	u64 device() const { return read64(8); }

	// keyboard data
	u16 make_code() const { return read16(24); }
	u16 key_flags() const { return read16(26); }
	u16 vkey() const { return read16(30); }

	// mouse data
	u16 mouse_flags() const { return read16(24); }
	u16 button_flags() const { return read16(28); }
	u16 button_data() const { return read16(30); }
	s32 last_x() const { return s32(read32(36)); }
	s32 last_y() const { return s32(read32(40)); }

private:
	u16 read16(std::size_t at) const { return u16(bytes[at] | (bytes[at + 1] << 8)); }
	u32 read32(std::size_t at) const { return u32(read16(at)) | (u32(read16(at + 2)) << 16); }
	u64 read64(std::size_t at) const { return u64(read32(at)) | (u64(read32(at + 4)) << 32); }
};


//**************************************************************************
//  DEVICE STATE
//**************************************************************************

// A poll is begin_poll, the records it takes, then end_poll, which tells
// whether the poll changed anything the items read from what the last poll
// or clear left; so does clear.  A record that changes nothing (a key's
// repeat, a press and release in one record, a move back to where the last
// poll saw the pointer) leaves a poll unchanged.

struct rawinput_keyboard_state
{
	u8 keys[256] = { };

	void begin_poll() { m_rules.begin_poll(); }
	// one key record: E0 keys are stored at 0x80 and up; the E0-prefixed
	// left shift (the fake shift some keys send) changes nothing
	void apply(rawinput_record const &record);
	// within one poll no release follows a press, and no key let go is
	// pressed again (poll_key_rules): such a record, and every one after
	// it, waits for the next
	bool waits_for_next_poll(rawinput_record const &record) const;
	bool end_poll();
	bool clear();

private:
	u8 m_last[256] = { };
	poll_key_rules m_rules;
};

// Buttons 1 to 5 of a mouse record: each down flag presses, then each up
// flag releases, so a record with both leaves the button released.
void rawinput_apply_buttons(u8 (&buttons)[8], rawinput_record const &record);

// what a mouse's or light gun's items read
struct rawinput_pointer_reading
{
	s32 x, y, z;
	u8 buttons[8];
	bool operator==(rawinput_pointer_reading const &) const = default;
};

struct rawinput_mouse_state
{
	s32 x = 0, y = 0, z = 0;   // relative, 1/512 units, since the last poll
	u8 buttons[8] = { };

	// a poll reports the movement since the previous one
	void begin_poll() { x = y = z = 0; }
	// relative records only; absolute ones belong to the light gun
	void apply(rawinput_record const &record);
	bool end_poll();
	bool clear();

private:
	rawinput_pointer_reading m_last{};
};

struct rawinput_lightgun_state
{
	s32 x = 0, y = 0;          // absolute, -65536..65536
	s32 z = 0;                 // the wheel, relative since the last poll
	u8 buttons[8] = { };

	void begin_poll() { z = 0; }
	// absolute records only
	void apply(rawinput_record const &record);
	bool end_poll();
	bool clear();

private:
	rawinput_pointer_reading m_last{};
};


//**************************************************************************
//  DEVICE NAMES
//**************************************************************************

// whether an interface path is a remote-desktop device
bool rawinput_is_remote_device(std::u16string_view path);

// The registry key of a device interface path ("\\?\" or "\??\" and then
// parts separated by "#"): the parts below "SYSTEM\CurrentControlSet\Enum\"
// without the trailing interface class.  Empty for another kind of path or
// one without a part to drop.
std::u16string rawinput_registry_key(std::u16string_view path);

// the part of a device description after its last ';'
std::u16string rawinput_description_name(std::u16string_view description);

// The readable name of a device path: its key's description, or for a HID
// device without one the description of the USB device whose parent id
// prefix starts the instance id; the path itself when none is found.
std::u16string rawinput_device_name(host_registry const &registry, std::u16string_view path);
