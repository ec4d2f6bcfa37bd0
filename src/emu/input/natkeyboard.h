// The natural keyboard: types text into the emulated keyboards.  Each
// keyboard field says which characters it produces in which shift state;
// from these every emulated keyboard gets a map from character to the keys
// that type it.  Posted text waits in a queue; a timer presses one key per
// tick through the fields' programmatic value and then releases them.
#pragma once

#include "attotime.h"
#include "input/ioport.h"

#include "osdcomm.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class device_t;
class running_machine;
class scheduler_timer;

class natural_keyboard
{
public:
	explicit natural_keyboard(running_machine &machine);
	~natural_keyboard();

	natural_keyboard(natural_keyboard const &) = delete;
	natural_keyboard &operator=(natural_keyboard const &) = delete;

	running_machine &machine() const { return m_machine; }

	// the queue
	bool empty() const { return m_queue_read == m_queue_write; }
	bool full() const;
	bool can_post() const { return m_has_char_keys; }
	bool is_posting() const { return !empty(); }

	// natural keyboard mode: the host's keys no longer drive keyboard fields
	bool in_use() const { return m_natural_mode; }
	void change_in_use(bool on);

	// the emulated keyboards, ordered by device tag
	std::size_t keyboard_count() const { return m_keyboards.size(); }
	device_t &keyboard_device(std::size_t index) const { return *m_keyboards[index].device; }
	bool keyboard_is_keyboard(std::size_t index) const { return m_keyboards[index].has_keyboard; }
	bool keyboard_is_keypad(std::size_t index) const { return m_keyboards[index].has_keypad; }
	bool keyboard_enabled(std::size_t index) const { return m_keyboards[index].enabled; }
	void set_keyboard_enabled(std::size_t index, bool enable);

	// Posting: UTF-8 text (a length of 0 means up to the NUL), with a
	// pacing per key (zero: 50 ms, 200 ms for a carriage return).  Text
	// posted with post_coded may name keys in braces ("{ENTER}", "{F1}").
	void post(char const *text, std::size_t length = 0, attotime const &rate = attotime::zero);
	void post(std::string_view text, attotime const &rate = attotime::zero) { post_text(text, rate); }
	void post_coded(char const *text, std::size_t length = 0, attotime const &rate = attotime::zero);
	void post_coded(std::string_view text, attotime const &rate = attotime::zero) { post_coded_text(text, rate); }
	void queue_char(char32_t ch, bool normalize_crlf = false);
	void paste();

	// every keyboard and its character map, as text
	std::string dump() const;

	// the characters still to be typed, first to last
	std::u32string queued() const;

	// a character's name in the dump: escapes, the character, a host key's
	// name or "U+%04X"
	std::string unicode_to_string(char32_t ch) const;

private:
	// one way of typing a character: shift keys, then the key
	struct key_mapping
	{
		std::array<ioport_field *, 3> fields{ };
		unsigned shift = 0;
		ioport_condition condition;
	};

	struct keyboard_entry
	{
		device_t *device = nullptr;
		std::vector<ioport_field *> keyfields;
		std::unordered_map<char32_t, std::vector<key_mapping>> codemap;
		// the control codes no key types of its own: the keyboard's Control
		// key held with the key of the code's letter
		std::unordered_map<char32_t, key_mapping> control_codes;
		bool has_keyboard = false;
		bool has_keypad = false;
		bool enabled = false;
	};

	void build_codes();
	static void build_control_codes(keyboard_entry &keyboard);
	void apply_lockout(keyboard_entry &keyboard);
	// the keys that type a character: its own key, or Control with the key
	// of its letter (find_key: its own key only)
	key_mapping const *find_code(char32_t ch) const;
	key_mapping const *find_key(char32_t ch) const;
	void post_text(std::string_view text, attotime const &rate);
	void post_coded_text(std::string_view text, attotime const &rate);
	void type_char(char32_t ch);
	bool apply_line_end_rule(char32_t &ch);
	void internal_post(char32_t ch);
	attotime choose_delay(char32_t ch) const;
	void timer(s32 param);

	running_machine &m_machine;
	std::vector<keyboard_entry> m_keyboards;
	bool m_has_char_keys = false;
	bool m_natural_mode = false;
	std::vector<char32_t> m_queue;
	u32 m_queue_read = 0;
	u32 m_queue_write = 0;
	key_mapping const *m_current_mapping = nullptr;
	int m_key_step = 0;
	bool m_releasing = false;
	scheduler_timer *m_pace_timer = nullptr;
	attotime m_post_rate;
	bool m_after_cr = false;
};
