// Host input classes, devices and items.
//
// The host layer describes what it can read as devices in four classes
// (keyboards, mice, light guns, joysticks), each device holding items: one
// switch per key or button, one axis per stick direction or motion.  An
// item keeps no state of its own: it calls the host layer's reader whenever
// a value is asked for, and turns the raw value into what a code's item
// class and modifier ask for.
#pragma once

#include "input/inputcode.h"

#include "osdcomm.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

// full deflection of an absolute axis, either way
constexpr s32 INPUT_AXIS_FULL = 0x10000;

class input_manager;
class input_device;
class running_machine;

// the host layer's reader of an item's raw state, given the device's and
// the item's host objects: switches read non-zero when pressed, absolute
// axes -65536..65536, relative axes a signed motion
using item_read_func = s32 (*)(void *device_host_object, void *item_host_object);


//**************************************************************************
//  JOYSTICK DIRECTION MAP
//**************************************************************************

// Which directions each of 9 x 9 regions of a stick's square means, parsed
// from a text laid out like a numeric keypad ("7778...4445" is the 8-way
// default).  Row 0 is the top, column 0 the left.
class joystick_map
{
public:
	static constexpr u8 JOYSTICK_MAP_NEUTRAL = 0x00;
	static constexpr u8 JOYSTICK_MAP_LEFT = 0x01;
	static constexpr u8 JOYSTICK_MAP_RIGHT = 0x02;
	static constexpr u8 JOYSTICK_MAP_UP = 0x04;
	static constexpr u8 JOYSTICK_MAP_DOWN = 0x08;
	static constexpr u8 JOYSTICK_MAP_STICKY = 0x0f;

	static constexpr char const *DEFAULT_MAP = "7778...4445";
	// the 4-way map with sticky cells between the directions
	static constexpr char const *FOUR_WAY_DIAGONAL_MAP = "4444s8888..444458888.444555888.ss5.222555666.222256666.2222s6666.2222s6666";

	joystick_map();

	// replaces the cells and the text when the text is a valid map
	bool parse(std::string_view text);
	std::string to_string() const;

	std::string const &text() const { return m_origstring; }
	u8 cell(int row, int column) const { return m_map[row][column]; }

	// the bit of a direction modifier (LEFT, RIGHT, UP, DOWN) at a raw stick
	// position; sticky cells repeat the last cell read
	u8 update(s32 xaxisval, s32 yaxisval);
	void reset_last() { m_lastmap = 0; }

private:
	std::array<std::array<u8, 9>, 9> m_map;
	u8 m_lastmap = 0;
	std::string m_origstring;
};


//**************************************************************************
//  ITEMS
//**************************************************************************

class input_device_item
{
public:
	virtual ~input_device_item() = default;

	input_device_item(input_device_item const &) = delete;
	input_device_item &operator=(input_device_item const &) = delete;

	input_device &device() const { return m_device; }
	std::string const &name() const { return m_name; }
	std::string const &token() const { return m_token; }
	void *host_object() const { return m_host_object; }
	int itemid() const { return m_itemid; }
	input_item_class itemclass() const { return m_itemclass; }
	s32 current() const { return m_current; }

	// the item's code: its device's class and index, its class and id
	input_code code() const;

	// calls the host layer's reader and keeps the value
	s32 read() { return m_current = (*m_read_callback)(m_device_host_object, m_host_object); }

	virtual s32 value_as_switch(input_item_modifier modifier) = 0;
	virtual s32 value_as_relative(input_item_modifier modifier) = 0;
	virtual s32 value_as_absolute(input_item_modifier modifier) = 0;
	virtual bool axis_moved_since(input_item_modifier modifier, s32 remembered) = 0;

	// the input pollers remember 0x7fffffff when they remember nothing
	bool axis_moved_if_remembered(input_item_modifier modifier, s32 remembered)
	{
		return (remembered != 0x7fffffff) && axis_moved_since(modifier, remembered);
	}

protected:
	input_device_item(input_device &device, std::string_view name, void *host_object, int itemid, item_read_func read_callback, input_item_class itemclass);

	input_device &m_device;
	input_device_class m_devclass; // the device's class, read on every evaluation
	std::string m_name;
	void *m_host_object;
	void *m_device_host_object;
	int m_itemid;
	input_item_class m_itemclass;
	item_read_func m_read_callback;
	std::string m_token;
	s32 m_current = 0;
};

class input_device_switch_item final : public input_device_item
{
public:
	input_device_switch_item(input_device &device, std::string_view name, void *host_object, int itemid, item_read_func read_callback);

	s32 value_as_switch(input_item_modifier modifier) override;
	s32 value_as_relative(input_item_modifier modifier) override { return 0; }
	s32 value_as_absolute(input_item_modifier modifier) override { return 0; }
	bool axis_moved_since(input_item_modifier modifier, s32 remembered) override { return false; }

	// steadykey: reads the raw state and tells whether bit 0 changed
	bool steadykey_changed();
	void steadykey_update_to_current() { m_steady_state = m_current; }

private:
	s32 m_steady_state = 0;
	s32 m_previous_state = 0;
};

class input_device_absolute_item final : public input_device_item
{
public:
	input_device_absolute_item(input_device &device, std::string_view name, void *host_object, int itemid, item_read_func read_callback);

	s32 value_as_switch(input_item_modifier modifier) override;
	s32 value_as_relative(input_item_modifier modifier) override { return 0; }
	s32 value_as_absolute(input_item_modifier modifier) override;
	bool axis_moved_since(input_item_modifier modifier, s32 remembered) override;

private:
	// the device's dead zone and saturation; only joysticks shape their axes
	s32 shaped(s32 raw) const;
};

class input_device_relative_item final : public input_device_item
{
public:
	input_device_relative_item(input_device &device, std::string_view name, void *host_object, int itemid, item_read_func read_callback);

	s32 value_as_switch(input_item_modifier modifier) override;
	s32 value_as_relative(input_item_modifier modifier) override;
	s32 value_as_absolute(input_item_modifier modifier) override { return 0; }
	bool axis_moved_since(input_item_modifier modifier, s32 remembered) override;
};


//**************************************************************************
//  DEVICES
//**************************************************************************

class input_device
{
public:
	input_device(input_manager &manager, std::string_view name, std::string_view id, void *host_object);
	virtual ~input_device();

	input_device(input_device const &) = delete;
	input_device &operator=(input_device const &) = delete;

	input_manager &manager() const { return m_manager; }
	running_machine &machine() const;
	std::string const &name() const { return m_name; }
	std::string const &id() const { return m_id; }
	int devindex() const { return m_devindex; }
	void *host_object() const { return m_host_object; }
	input_device_item *item(int itemid) const { return ((itemid >= 0) && (itemid < ITEM_ID_COUNT)) ? m_items[itemid].get() : nullptr; }
	int highest_item_id() const { return m_highest_item_id; }
	bool steadykey() const { return m_steadykey; }

	bool offscreen_reload() const { return m_offscreen_reload; }

	void set_devindex(int devindex) { m_devindex = devindex; }

	// Adds an item, replacing any item at its id.  An extra-item id asks for
	// the first free id from 231 up; the id used is returned.  Items are
	// added only while the machine starts.
	virtual int add_item(std::string_view name, input_item_id itemid, item_read_func read_callback, void *host_object = nullptr);

	virtual input_device_class device_class() const = 0;

	// the joystick applies its dead zone and saturation
	virtual s32 shape_absolute_value(s32 raw) const { return raw; }

	// whether the id contains the text, both upper-cased; an empty text
	// matches every device
	bool matches_id(std::string_view deviceid) const;

private:
	input_manager &m_manager;
	std::string m_name;
	std::string m_id;
	int m_devindex = -1;
	std::unique_ptr<std::unique_ptr<input_device_item>[]> m_items;
	int m_highest_item_id = 0;
	void *m_host_object;
	bool m_steadykey;
	bool m_offscreen_reload;
};

class input_device_keyboard : public input_device
{
public:
	using input_device::input_device;
	input_device_class device_class() const override { return DEVICE_CLASS_KEYBOARD; }

	// one frame of steadykey: new key states are taken over only after a
	// frame in which none of the keyboard's keys changed
	void apply_steadykey() const;
};

class input_device_mouse : public input_device
{
public:
	using input_device::input_device;
	input_device_class device_class() const override { return DEVICE_CLASS_MOUSE; }
};

class input_device_lightgun : public input_device
{
public:
	using input_device::input_device;
	input_device_class device_class() const override { return DEVICE_CLASS_LIGHTGUN; }
};

class input_device_joystick : public input_device
{
public:
	input_device_joystick(input_manager &manager, std::string_view name, std::string_view id, void *host_object);

	input_device_class device_class() const override { return DEVICE_CLASS_JOYSTICK; }
	s32 shape_absolute_value(s32 raw) const final;

	joystick_map &joymap() { return m_joymap; }
	bool set_joystick_map(joystick_map const &map);
	s32 deadzone() const { return m_deadzone; }
	s32 saturation() const { return m_saturation; }

private:
	joystick_map m_joymap;
	s32 m_deadzone;
	s32 m_saturation;
	u64 m_span_reciprocal = 0; // 0 where the plain division is used
};


//**************************************************************************
//  CLASSES
//**************************************************************************

class input_class
{
public:
	static constexpr int DEVICE_SLOTS = DEVICE_INDEX_MAXIMUM;

	input_class(input_manager &manager, input_device_class devclass, char const *name, bool enabled, bool multi);
	virtual ~input_class();

	input_class(input_class const &) = delete;
	input_class &operator=(input_class const &) = delete;

	input_manager &manager() const { return m_manager; }
	running_machine &machine() const;
	input_device_class device_class() const { return m_devclass; }
	char const *name() const { return m_name; }
	// the highest device index that was ever filled, 0 for an empty class
	int highest_index() const { return m_highest_index; }
	bool enabled() const { return m_enabled; }
	bool multi() const { return m_multi; }

	// none for an index outside 0-254 or an empty slot
	input_device *device(int index) const { return (index >= 0 && index < DEVICE_SLOTS) ? m_device[index].get() : nullptr; }

	void enable(bool state = true);
	void set_multi(bool multi = true);

	// the device takes the first empty slot; only while the machine starts
	input_device &add_device(std::string_view name, std::string_view id, void *host_object = nullptr);

	// the item class an id has in this class
	input_item_class standard_item_class(int itemid) const;

	// swaps two device slots and the indexes of their devices
	void remap_device_index(int oldindex, int newindex);

protected:
	virtual std::unique_ptr<input_device> create_class_device(std::string_view name, std::string_view id, void *host_object) = 0;

private:
	input_manager &m_manager;
	std::array<std::unique_ptr<input_device>, DEVICE_SLOTS> m_device;
	input_device_class m_devclass;
	char const *m_name;
	int m_highest_index = 0;
	bool m_enabled;
	bool m_multi;
};

class input_class_keyboard : public input_class
{
public:
	explicit input_class_keyboard(input_manager &manager);

	// the frame notifier of steadykey
	void steadykey_frame_update();

protected:
	std::unique_ptr<input_device> create_class_device(std::string_view name, std::string_view id, void *host_object) override;
};

class input_class_mouse : public input_class
{
public:
	explicit input_class_mouse(input_manager &manager);

protected:
	std::unique_ptr<input_device> create_class_device(std::string_view name, std::string_view id, void *host_object) override;
};

class input_class_lightgun : public input_class
{
public:
	explicit input_class_lightgun(input_manager &manager);

protected:
	std::unique_ptr<input_device> create_class_device(std::string_view name, std::string_view id, void *host_object) override;
};

class input_class_joystick : public input_class
{
public:
	explicit input_class_joystick(input_manager &manager);

	// gives every joystick a new map; false and nothing changes when the
	// text is no valid map
	bool apply_joystick_map_to_all(std::string_view mapstring);

protected:
	std::unique_ptr<input_device> create_class_device(std::string_view name, std::string_view id, void *host_object) override;
};

//**************************************************************************
//  AXIS READINGS
//**************************************************************************

// Defined here so that sequence evaluation, which reads axes for every
// field every frame, can inline the whole reading.

inline s32 input_device_joystick::shape_absolute_value(s32 raw) const
{
	s64 const magnitude = std::abs(s64(raw));
	if (magnitude < m_deadzone)
		return 0;

	// beyond the saturation point, or from the dead zone up when the two
	// meet, the stick reads full
	s64 result;
	if (magnitude >= m_saturation || m_saturation <= m_deadzone)
	{
		result = INPUT_AXIS_FULL;
	}
	else
	{
		// below the saturation point of a full-range stick the product fits
		// 32 bits, and the division becomes a multiplication by the span's
		// reciprocal
		u64 const span = u64(m_saturation - m_deadzone);
		u64 const product = u64(magnitude - m_deadzone) * INPUT_AXIS_FULL;
		if (product <= 0xffffffffU && m_span_reciprocal != 0)
			result = s64((unsigned __int128)product * m_span_reciprocal >> 64);
		else
			result = s64(product / span);
	}
	return s32((raw < 0) ? -result : result);
}

inline s32 input_device_absolute_item::shaped(s32 raw) const
{
	// a known class calls the joystick's shaping directly (it is final),
	// saving an indirect call per axis read
	if (m_devclass == DEVICE_CLASS_JOYSTICK)
		return static_cast<input_device_joystick const &>(m_device).shape_absolute_value(raw);
	return m_device.shape_absolute_value(raw);
}

inline s32 input_device_absolute_item::value_as_absolute(input_item_modifier modifier)
{
	s32 result = shaped(read());

	// light guns with off-screen reload aim off the screen while the
	// reload button is held
	if (m_devclass == DEVICE_CLASS_LIGHTGUN && m_device.offscreen_reload())
	{
		if (input_device_item *const button2 = m_device.item(ITEM_ID_BUTTON2))
			if (button2->read() != 0)
				result = (m_itemid == ITEM_ID_XAXIS) ? -INPUT_AXIS_FULL : INPUT_AXIS_FULL;
	}

	switch (modifier)
	{
	case ITEM_MODIFIER_REVERSE: return -result;
	case ITEM_MODIFIER_POS: return std::max(result, 0) * 2 - INPUT_AXIS_FULL;
	case ITEM_MODIFIER_NEG: return std::max(-result, 0) * 2 - INPUT_AXIS_FULL;
	default: return result;
	}
}
