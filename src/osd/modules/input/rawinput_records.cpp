// RawInput records, the device state they change, and device names.

#include "modules/input/rawinput_records.h"

#include "modules/host_registry.h"
#include "modules/input/input_common.h"

#include <algorithm>
#include <cstring>

// Turns raw input packets into device state, poll by poll, and interface paths into readable
// names. A copied record goes to the apply of a keyboard, mouse or light gun state between
// begin_poll and end_poll, and end_poll compares the result with the copy kept from the last poll.
// Mouse and light gun share the button, wheel and comparison helpers but take different records:
// the mouse those with no mouse flag set, the light gun those with the absolute flag. The naming
// functions work apart from that state, turning a path into a registry key and then looking for a
// description there.
rawinput_record rawinput_record::from_bytes(void const *data, std::size_t length)
{
	rawinput_record record;
	// Zeroing first lets the fixed-offset readers see zeros beyond a short input. Null data leaves
	// the whole record zero, and its type() then equals TYPE_MOUSE.
	std::memset(record.bytes, 0, SIZE);
	if (data)
		std::memcpy(record.bytes, data, std::min(length, SIZE));
	return record;
}


//**************************************************************************
//  DEVICE STATE
//**************************************************************************

namespace {

// Seven bits of make code with the E0 flag as the eighth give 0 to 255, so the index always fits
// the key array. Make code 0x2a with E0 becomes 0xaa, the one index that the keyboard's apply
// ignores.
int key_index(rawinput_record const &record)
{
	return (record.make_code() & 0x7f) | ((record.key_flags() & rawinput_record::KEY_E0) ? 0x80 : 0x00);
}

} // anonymous namespace

void rawinput_keyboard_state::apply(rawinput_record const &record)
{
	int const index = key_index(record);
	// the E0 left shift comes with the cursor keys of a shifted keypad
	if (index == 0xaa)
		return;
	m_rules.apply(keys, !(record.key_flags() & rawinput_record::KEY_BREAK), index);
}

bool rawinput_keyboard_state::waits_for_next_poll(rawinput_record const &record) const
{
	return m_rules.waits_for_next_poll(!(record.key_flags() & rawinput_record::KEY_BREAK), key_index(record));
}

bool rawinput_keyboard_state::end_poll()
{
	if (std::memcmp(keys, m_last, sizeof(keys)) == 0)
		return false;
	std::memcpy(m_last, keys, sizeof(keys));
	return true;
}

bool rawinput_keyboard_state::clear()
{
	std::memset(keys, 0, sizeof(keys));
	// Ending the poll here also brings m_last to zero, so the next poll is compared with released
	// keys and not with those held before the clear.
	return end_poll();
}

void rawinput_apply_buttons(u8 (&buttons)[8], rawinput_record const &record)
{
	u16 const flags = record.button_flags();
	for (int n = 0; n < 5; ++n)
	{
		// Each button owns two neighbouring bits, down at 2n and up at 2n + 1: button index 2 uses
		// 0x0010 and 0x0020. A button with neither bit set keeps its state, and entries 5 to 7 are
		// not touched.
		if (flags & (1u << (2 * n)))
			buttons[n] = 0x80;
		if (flags & (2u << (2 * n)))
			buttons[n] = 0x00;
	}
}

namespace {

s32 wheel_units(rawinput_record const &record)
{
	if (!(record.button_flags() & rawinput_record::MOUSE_WHEEL))
		return 0;
	// The data word is unsigned, so the s16 cast restores the direction of the wheel: 0xff88
	// counts as -120, not 65416.
	return s32(s16(record.button_data())) * INPUT_RELATIVE_PER_PIXEL;
}

// true when the pointer's state differs from the last one, which it becomes
template <typename State>
bool take_pointer_reading(State const &state, rawinput_pointer_reading &last)
{
	rawinput_pointer_reading now{ state.x, state.y, state.z, { } };
	std::memcpy(now.buttons, state.buttons, sizeof(now.buttons));
	if (now == last)
		return false;
	last = now;
	return true;
}

} // anonymous namespace

void rawinput_mouse_state::apply(rawinput_record const &record)
{
	// A record with a flag set is dropped whole, its buttons and wheel included.
	if (record.mouse_flags() != 0)
		return;
	// sums in 64 bits and kept in range: a hostile device cannot wrap them
	auto const add = [] (s32 &axis, s64 delta) { axis = s32(std::clamp<s64>(s64(axis) + delta, INT32_MIN, INT32_MAX)); };
	add(x, s64(record.last_x()) * INPUT_RELATIVE_PER_PIXEL);
	add(y, s64(record.last_y()) * INPUT_RELATIVE_PER_PIXEL);
	add(z, wheel_units(record));
	rawinput_apply_buttons(buttons, record);
}

bool rawinput_mouse_state::end_poll()
{
	return take_pointer_reading(*this, m_last);
}

bool rawinput_mouse_state::clear()
{
	x = y = z = 0;
	std::memset(buttons, 0, sizeof(buttons));
	return end_poll();
}

void rawinput_lightgun_state::apply(rawinput_record const &record)
{
	if (!(record.mouse_flags() & rawinput_record::MOUSE_MOVE_ABSOLUTE))
		return;
	// Position is replaced while the wheel is summed, so the last absolute record of a poll
	// decides x and y.
	x = scale_to_absolute_range(record.last_x(), 0, 65536);
	y = scale_to_absolute_range(record.last_y(), 0, 65536);
	z = s32(std::clamp<s64>(s64(z) + wheel_units(record), INT32_MIN, INT32_MAX));
	rawinput_apply_buttons(buttons, record);
}

bool rawinput_lightgun_state::end_poll()
{
	return take_pointer_reading(*this, m_last);
}

bool rawinput_lightgun_state::clear()
{
	x = y = z = 0;
	std::memset(buttons, 0, sizeof(buttons));
	return end_poll();
}


//**************************************************************************
//  DEVICE NAMES
//**************************************************************************

namespace {

constexpr std::u16string_view ENUM_ROOT = u"SYSTEM\\CurrentControlSet\\Enum\\";

bool starts_with(std::u16string_view text, std::u16string_view prefix)
{
	// substr shortens its count to the text, so a text shorter than the prefix just compares
	// unequal. An empty prefix matches any text, which is why the USB search tests for one first.
	return text.substr(0, prefix.size()) == prefix;
}

} // anonymous namespace

bool rawinput_is_remote_device(std::u16string_view path)
{
	return path.find(u"Root#RDP_") != std::u16string_view::npos;
}

std::u16string rawinput_registry_key(std::u16string_view path)
{
	if (!starts_with(path, u"\\\\?\\") && !starts_with(path, u"\\??\\"))
		return std::u16string();
	std::u16string key(ENUM_ROOT);
	// Both accepted prefixes are four characters long. With them cut off,
	// "HID#VID_1234#7&1a2b#{class}" becomes "HID\VID_1234\7&1a2b\{class}" below the root, and the
	// resize then drops "\{class}".
	key.append(path.substr(4));
	std::replace(key.begin() + ENUM_ROOT.size(), key.end(), u'#', u'\\');
	std::size_t const last = key.find_last_of(u'\\');
	// The root itself ends in a backslash, so a path without "#" finds that one, at
	// ENUM_ROOT.size() - 1, and has no part to drop.
	if (last < ENUM_ROOT.size())
		return std::u16string();
	key.resize(last);
	return key;
}

std::u16string rawinput_description_name(std::u16string_view description)
{
	std::size_t const semicolon = description.find_last_of(u';');
	return std::u16string((semicolon == std::u16string_view::npos) ? description : description.substr(semicolon + 1));
}

std::u16string rawinput_device_name(host_registry const &registry, std::u16string_view path)
{
	std::u16string const key = rawinput_registry_key(path);
	if (key.empty())
		return std::u16string(path);

	std::u16string const description = registry.read_text(key, u"DeviceDesc").value_or(std::u16string());
	// A missing description and an empty one are treated alike: both go on to the USB search or
	// the plain path.
	if (!description.empty())
		return rawinput_description_name(description);

	if (key.find(u"HID") != std::u16string::npos)
	{
		// The last part of the key is the instance id, such as "7&1a2b&0&0000", which a parent
		// prefix of "7&1a2b" would match.
		std::u16string const instance = key.substr(key.find_last_of(u'\\') + 1);
		std::u16string const usb = u"SYSTEM\\CurrentControlSet\\Enum\\USB";
		if (registry.has_key(usb))
		{
			for (std::uint32_t i = 0; ; ++i)
			{
				std::optional<std::u16string> const device = registry.subkey_name(usb, i);
				if (!device)
					break;
				std::u16string const device_key = usb + u"\\" + *device;
				if (!registry.has_key(device_key))
					break;
				for (std::uint32_t j = 0; ; ++j)
				{
					std::optional<std::u16string> const child = registry.subkey_name(device_key, j);
					if (!child)
						break;
					std::u16string const child_key = device_key + u"\\" + *child;
					std::optional<std::u16string> const prefix = registry.read_text(child_key, u"ParentIdPrefix");
					if (!prefix)
						return std::u16string(path);
					if (!prefix->empty() && starts_with(instance, *prefix))
					{
						// A matching parent without a description does not end the search; the
						// loop goes on to the next child.
						std::u16string const candidate = registry.read_text(child_key, u"DeviceDesc").value_or(std::u16string());
						if (!candidate.empty())
							return rawinput_description_name(candidate);
					}
				}
			}
		}
	}
	return std::u16string(path);
}
