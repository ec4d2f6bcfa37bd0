// What every host input provider shares: the window input events, the
// keyboard key table, axis scaling, host devices with their event queues,
// and the readers the core calls for an item's value.
#pragma once

#include "osdcomm.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

class input_device;
class input_module;
class running_machine;

typedef std::uint32_t input_code_value;


//**************************************************************************
//  WINDOW INPUT EVENTS
//**************************************************************************

// the kinds of event the window layer offers to the input modules
enum class window_input_event : int
{
	KEYDOWN = 0,
	KEYUP = 1,
	RAWINPUT = 2,
	DEVICE_ARRIVAL = 3,
	DEVICE_REMOVAL = 4,
	MOUSE_BUTTON = 5
};

// a key going down or up: the scan-code index is the set-1 scan code with
// 0x80 added for keys sent with the E0 prefix
struct KeyPressEventArgs
{
	std::int32_t event_id;      // 0 down, 1 up
	std::uint8_t vkey;
	std::uint8_t scancode;
};

// a mouse button going down or up at client coordinates of the window
struct MouseButtonEventArgs
{
	std::int32_t button;        // 0 left, 1 right, 2 middle, 3 extra
	std::int32_t keydown;       // 1 down, 0 up
	std::int32_t xpos;
	std::int32_t ypos;
};


//**************************************************************************
//  KEYBOARD KEY TABLE
//**************************************************************************

struct key_trans_entry
{
	std::int32_t item_id;      // the core's item id
	std::int32_t scan_code;     // set-1 scan code, 0x80 added for E0 keys
	std::uint8_t virtual_key;   // the PC virtual key of the key
	std::uint8_t ascii_key;
	char const *item_name;
	char const *key_name;
};

class keyboard_key_table
{
public:
	keyboard_key_table(key_trans_entry const *table, std::size_t count) : m_table(table), m_count(count) { }

	// the one built-in table of 128 rows
	static keyboard_key_table const &instance();

	std::size_t size() const { return m_count; }
	key_trans_entry const &operator[](std::size_t index) const { return m_table[index]; }

	// the first row with this scan code; the other-switch id when none
	int item_for_scancode(int scancode) const;
	// the first row with exactly this item name; 0 when none
	int item_for_name(std::string_view name) const;
	// the virtual key of a keyboard switch code; 0 for any other code
	int vkey_for_code(input_code_value code) const;
	// the first row with this item id, none when absent
	key_trans_entry const *entry_for_item(int itemid) const;

private:
	key_trans_entry const *m_table;
	std::size_t m_count;
};


// The scan-code index of an SDL scancode (a USB HID usage), 0 for keys the
// PC keyboard set does not have.
int sdl_scancode_to_index(int sdl_scancode);
// The SDL scancode of a scan-code index, 0 when none maps to it.
int index_to_sdl_scancode(int index);


//**************************************************************************
//  AXES
//**************************************************************************

constexpr std::int32_t INPUT_ABSOLUTE_MIN = -65536;
constexpr std::int32_t INPUT_ABSOLUTE_MAX = 65536;
// relative motion: one host pixel is this many core units
constexpr std::int32_t INPUT_RELATIVE_PER_PIXEL = 512;

// maps a host range onto -65536..65536 around its centre
int scale_to_absolute_range(double raw, double minimum, double maximum);

// the default names of axes by number and of buttons
char const *default_axis_name(int axis);
std::string default_button_name(int button);


//**************************************************************************
//  HOST DEVICES
//**************************************************************************

// The host's input events queued to the devices so far, all devices
// together: each event a device queues is numbered with the count as it
// comes (the first is 1), so that a catch-up can take the events up to one
// and leave those after it to the polls.
std::uint64_t host_input_events_queued();
// counts one event more: its number
std::uint64_t number_next_host_input_event();
// the last event a poll applies, until the next catch-up, which lifts it
// (every event, as at start)
void limit_host_input_polls(std::uint64_t up_to);
std::uint64_t host_input_poll_limit();

// One host device of a module, registered with the core as an input device.
class device_info
{
public:
	// a catch-up of every event queued, the later ones too
	static constexpr std::uint64_t EVERY_EVENT = ~std::uint64_t(0);

	device_info(running_machine &machine, std::string &&name, std::string &&id, int devclass, input_module &module);
	virtual ~device_info() = default;

	device_info(device_info const &) = delete;
	device_info &operator=(device_info const &) = delete;

	virtual void poll_state() = 0;
	virtual void clear_state() = 0;
	// applies at once every event a poll held back for the polls after it,
	// up to the one numbered up_to (host_input_events_queued), the later
	// ones left queued; a device read as the host shows it holds none
	virtual void catch_up_state(std::uint64_t up_to = EVERY_EVENT) { }

	// Whether every change of what the items read is counted: true only for
	// devices that compare each poll's state with the one the last poll or
	// clear left.  A poll or clear that changes anything an item reads counts
	// one change; one that changes nothing counts none.
	virtual bool counts_changes() const { return false; }
	std::uint64_t changes() const { return m_changes; }

	// whether the device is polled while no window of the program has the
	// focus, where the others read cleared: one whose window layer keeps the
	// keys held as the focus left, and lets them go once the user does
	virtual bool polled_without_focus() const { return false; }

	std::string const &name() const { return m_name; }
	std::string const &id() const { return m_id; }
	running_machine &machine() const { return m_machine; }
	input_module &module() const { return m_module; }
	int device_class() const { return m_devclass; }
	input_device *core_device() const { return m_device; }
	void set_core_device(input_device *device) { m_device = device; }

protected:
	void note_change() { ++m_changes; }

private:
	std::uint64_t m_changes = 0;
	std::string m_name;
	std::string m_id;
	input_device *m_device = nullptr;
	running_machine &m_machine;
	input_module &m_module;
	int m_devclass;
};


// A keyboard's keys (256 state bytes by scan-code index, 0x80 while held)
// as its presses and releases set them, the host's own states, with two
// rules for the events one poll applies, so that every state the keys were
// in between two polls is seen by a poll: no release follows a press (a
// tap, or a chord tapped at once, Alt down, Enter down, Alt up, Enter up,
// is seen held together), and a key let go is not pressed again (a letter
// typed twice is seen let go between).  An event the rules hold back, and
// every one after it, waits for the next poll.
class poll_key_rules
{
public:
	void begin_poll()
	{
		m_pressed = false;
		m_released.fill(false);
	}
	bool waits_for_next_poll(bool down, int index) const
	{
		return down ? m_released[index & 0xff] : m_pressed;
	}
	void apply(std::uint8_t *keys, bool down, int index)
	{
		index &= 0xff;
		keys[index] = down ? 0x80 : 0x00;
		if (down)
			m_pressed = true;
		else
			m_released[index] = true;
	}

private:
	bool m_pressed = false;                 // a key went down in this poll
	std::array<bool, 256> m_released{};     // the keys let go in this poll
};


// A device fed by events that the window layer queues and a poll applies.
template <typename Event>
class event_based_device : public device_info
{
public:
	// a burst typed faster than the polls take it waits here: a poll
	// holds some events back (poll_key_rules), about one key a poll
	static constexpr std::size_t MAX_QUEUED = 256;

	using device_info::device_info;

	// appends the events, each numbered (host_input_events_queued); beyond
	// MAX_QUEUED the oldest are dropped
	void queue_events(Event const *events, std::size_t count)
	{
		std::lock_guard<std::mutex> lock(m_lock);
		for (std::size_t i = 0; i < count; ++i)
			m_events.push_back(queued_event{ number_next_host_input_event(), events[i] });
		while (m_events.size() > MAX_QUEUED)
			m_events.pop_front();
	}

	// applies the queued events, oldest first, up to one that must wait for
	// the next poll (see waits_for_next_poll).  The queue is taken out under
	// the lock and applied outside it, so that an event that asks the module
	// for a poll cannot re-enter a held lock; what waits goes back in front
	// of anything queued meanwhile.
	void poll_state() override
	{
		std::deque<queued_event> pending;
		{
			std::lock_guard<std::mutex> lock(m_lock);
			pending.swap(m_events);
		}
		begin_poll();
		std::uint64_t const limit = host_input_poll_limit();
		while (!pending.empty() && pending.front().number <= limit && !waits_for_next_poll(pending.front().event))
		{
			apply_event(pending.front().event);
			pending.pop_front();
		}
		put_back(pending);
		end_poll();
	}

	// every event queued up to the one numbered up_to applied at once, in
	// order: the state the host gave as it came; those after it wait for
	// the polls, as queued
	void catch_up_state(std::uint64_t up_to = EVERY_EVENT) override
	{
		std::deque<queued_event> pending;
		{
			std::lock_guard<std::mutex> lock(m_lock);
			pending.swap(m_events);
		}
		begin_poll();
		while (!pending.empty() && pending.front().number <= up_to)
		{
			apply_event(pending.front().event);
			pending.pop_front();
		}
		put_back(pending);
		end_poll();
	}

	std::size_t queued() const
	{
		std::lock_guard<std::mutex> lock(m_lock);
		return m_events.size();
	}

protected:
	virtual void apply_event(Event const &event) = 0;

	// a poll starts applying events
	virtual void begin_poll() { }
	// a poll has applied its events: a device that counts its changes
	// compares here what its items read with what the last poll left
	virtual void end_poll() { }

	// true when the event, and every one after it, must wait for the next
	// poll: a device whose state a poll shows holds a change back that
	// would undo one the same poll made
	virtual bool waits_for_next_poll(Event const &event) const { return false; }

private:
	struct queued_event
	{
		std::uint64_t number;   // its place among every device's events
		Event event;
	};

	// what a poll or catch-up left goes back in front of anything queued
	// meanwhile
	void put_back(std::deque<queued_event> const &pending)
	{
		if (pending.empty())
			return;
		std::lock_guard<std::mutex> lock(m_lock);
		m_events.insert(m_events.begin(), pending.begin(), pending.end());
		while (m_events.size() > MAX_QUEUED)
			m_events.pop_front();
	}

	mutable std::mutex m_lock;
	std::deque<queued_event> m_events;
};


// A keyboard fed by the windows' key events: one state byte per scan-code
// index, 0x80 while the key is held.
class window_keyboard_device : public event_based_device<KeyPressEventArgs>
{
public:
	using event_based_device::event_based_device;

	// the keys change only through events and clears
	bool counts_changes() const override { return true; }
	void clear_state() override
	{
		m_keys.fill(0);
		count_if_changed();
	}
	u8 const *key(int index) const { return &m_keys[index]; }
	// the window layer keeps the keys held as the focus leaves until the
	// user lets them go (SDL on X11): the keyboard follows it
	void set_polled_without_focus(bool polled) { m_polled_without_focus = polled; }
	bool polled_without_focus() const override { return m_polled_without_focus; }

protected:
	void apply_event(KeyPressEventArgs const &event) override
	{
		m_rules.apply(m_keys.data(), event.event_id == 0, event.scancode);
	}

	void begin_poll() override { m_rules.begin_poll(); }
	// a press of a key already held (a repeat) changes nothing
	void end_poll() override { count_if_changed(); }

	bool waits_for_next_poll(KeyPressEventArgs const &event) const override
	{
		return m_rules.waits_for_next_poll(event.event_id == 0, event.scancode);
	}

private:
	void count_if_changed()
	{
		if (m_keys != m_last)
		{
			m_last = m_keys;
			note_change();
		}
	}

	std::array<u8, 256> m_keys{};
	std::array<u8, 256> m_last{};       // the keys as the last poll or clear left them
	poll_key_rules m_rules;
	bool m_polled_without_focus = false;
};


// A mouse or light gun fed by the windows' button events: X and Y, a wheel
// and eight button bytes, 0x80 while held.  A poll applies the events, then
// reads the pointer (read_pointer), then compares the whole state with the
// one the last poll or clear left.
class window_pointer_device : public event_based_device<MouseButtonEventArgs>
{
public:
	using event_based_device::event_based_device;

	bool counts_changes() const override { return true; }
	void clear_state() override;

	std::int32_t m_x = 0;
	std::int32_t m_y = 0;
	std::int32_t m_z = 0;
	std::array<u8, 8> m_buttons{};

protected:
	// the host's reading of the pointer, after the events
	virtual void read_pointer() { }
	void end_poll() override;

private:
	struct reading
	{
		std::int32_t x, y, z;
		std::array<u8, 8> buttons;
		bool operator==(reading const &) const = default;
	};
	void count_if_changed();

	reading m_last{};                   // as the last poll or clear left it
};


// A mouse: relative X and Y.  The host reads the motion in read_pointer.
class window_mouse_device : public window_pointer_device
{
public:
	using window_pointer_device::window_pointer_device;

protected:
	void apply_event(MouseButtonEventArgs const &event) override;
};


// A light gun aimed over the first window.  One gun follows the pointer;
// two guns share the mouse buttons, gun 1 the left and right ones, gun 2
// the middle and extra ones, and each moves only when it fires.
class window_lightgun_device : public window_pointer_device
{
public:
	// the first window's client area in pixels; false without one
	using client_size_reader = bool (*)(std::int32_t &width, std::int32_t &height);
	// the pointer over the first window in client pixels, and the client
	// area; false when it cannot be read
	using pointer_reader = bool (*)(std::int32_t &x, std::int32_t &y, std::int32_t &width, std::int32_t &height);

	window_lightgun_device(running_machine &machine, std::string &&name, std::string &&id, int devclass, input_module &module,
			bool dual, int index, client_size_reader client_size, pointer_reader pointer);

protected:
	void apply_event(MouseButtonEventArgs const &event) override;
	void read_pointer() override;

private:
	bool const m_dual;
	int const m_index;
	client_size_reader const m_client_size;
	pointer_reader const m_pointer;
};


// The readers the core calls with (device_info, item context).  Both ask
// the owning module for a poll when one is due first.
std::int32_t axis_item_value(void *device_context, void *item_context);
std::int32_t switch_item_value(void *device_context, void *item_context);
