// The emulated machine's inputs: the ports devices declare, their fields,
// settings and conditions, the builder that port-construction functions
// call, and the manager that keeps the machine's ports by tag.
//
// This is the part of the input system the device model relies on: ports
// are declared, collected, found by tag and read.  The live state of fields
// (host inputs, analog controls, recording) is built on top of it.
#pragma once

#include "input/inputtypes.h"

#include "osdcomm.h"
#include "emufwd.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using ioport_value = u32;

class ioport_field;
class ioport_port;


//**************************************************************************
//  INPUT TYPES
//**************************************************************************

// The input type of a field; the numbers are fixed (configuration files and
// checks use them).
enum ioport_type : u32
{
	IPT_INVALID = 0,
	IPT_UNUSED = 1,
	IPT_UNKNOWN = 3,
	IPT_DIPSWITCH = 5,
	IPT_CONFIG = 6,

	// machine-wide switches
	IPT_START1 = 7, IPT_START2, IPT_START3, IPT_START4, IPT_START5, IPT_START6, IPT_START7, IPT_START8,
	IPT_COIN1 = 17, IPT_COIN2, IPT_COIN3, IPT_COIN4, IPT_COIN5, IPT_COIN6, IPT_COIN7, IPT_COIN8,
	IPT_COIN9, IPT_COIN10, IPT_COIN11, IPT_COIN12,
	IPT_BILL1 = 29,
	IPT_SERVICE1 = 30, IPT_SERVICE2, IPT_SERVICE3, IPT_SERVICE4,
	IPT_TILT1 = 34, IPT_TILT2, IPT_TILT3, IPT_TILT4,
	IPT_POWER_ON = 38,
	IPT_POWER_OFF,
	IPT_SERVICE,
	IPT_TILT,
	IPT_INTERLOCK,
	IPT_MEMORY_RESET,
	IPT_VOLUME_UP,
	IPT_VOLUME_DOWN,
	IPT_START = 46,
	IPT_SELECT,
	IPT_KEYPAD = 48,
	IPT_KEYBOARD = 49,

	// digital joysticks: (type - 51) / 4 is the stick (main, right, left),
	// (type - 51) % 4 the direction (up, down, left, right)
	IPT_DIGITAL_JOYSTICK_FIRST = 51,
	IPT_JOYSTICK_UP = 51, IPT_JOYSTICK_DOWN, IPT_JOYSTICK_LEFT, IPT_JOYSTICK_RIGHT,
	IPT_JOYSTICKRIGHT_UP, IPT_JOYSTICKRIGHT_DOWN, IPT_JOYSTICKRIGHT_LEFT, IPT_JOYSTICKRIGHT_RIGHT,
	IPT_JOYSTICKLEFT_UP, IPT_JOYSTICKLEFT_DOWN, IPT_JOYSTICKLEFT_LEFT, IPT_JOYSTICKLEFT_RIGHT,
	IPT_DIGITAL_JOYSTICK_LAST = 62,

	IPT_BUTTON1 = 64, IPT_BUTTON2, IPT_BUTTON3, IPT_BUTTON4, IPT_BUTTON5, IPT_BUTTON6, IPT_BUTTON7, IPT_BUTTON8,
	IPT_BUTTON9, IPT_BUTTON10, IPT_BUTTON11, IPT_BUTTON12, IPT_BUTTON13, IPT_BUTTON14, IPT_BUTTON15, IPT_BUTTON16,

	// mahjong, hanafuda, gambling, poker and reel panels
	IPT_MAHJONG_A = 81, IPT_MAHJONG_B, IPT_MAHJONG_C, IPT_MAHJONG_D, IPT_MAHJONG_E, IPT_MAHJONG_F, IPT_MAHJONG_G,
	IPT_MAHJONG_H, IPT_MAHJONG_I, IPT_MAHJONG_J, IPT_MAHJONG_K, IPT_MAHJONG_L, IPT_MAHJONG_M, IPT_MAHJONG_N,
	IPT_MAHJONG_O, IPT_MAHJONG_P, IPT_MAHJONG_Q, IPT_MAHJONG_KAN, IPT_MAHJONG_PON, IPT_MAHJONG_CHI,
	IPT_MAHJONG_REACH, IPT_MAHJONG_RON, IPT_MAHJONG_FLIP_FLOP, IPT_MAHJONG_BET, IPT_MAHJONG_SCORE,
	IPT_MAHJONG_DOUBLE_UP, IPT_MAHJONG_BIG, IPT_MAHJONG_SMALL, IPT_MAHJONG_LAST_CHANCE,
	IPT_HANAFUDA_A = 112, IPT_HANAFUDA_B, IPT_HANAFUDA_C, IPT_HANAFUDA_D, IPT_HANAFUDA_E, IPT_HANAFUDA_F,
	IPT_HANAFUDA_G, IPT_HANAFUDA_H, IPT_HANAFUDA_YES, IPT_HANAFUDA_NO,
	IPT_GAMBLE_KEYIN = 124, IPT_GAMBLE_KEYOUT, IPT_GAMBLE_SERVICE, IPT_GAMBLE_BOOK, IPT_GAMBLE_DOOR,
	IPT_GAMBLE_PAYOUT, IPT_GAMBLE_BET, IPT_GAMBLE_DEAL, IPT_GAMBLE_STAND, IPT_GAMBLE_TAKE, IPT_GAMBLE_D_UP,
	IPT_GAMBLE_HALF, IPT_GAMBLE_HIGH, IPT_GAMBLE_LOW,
	IPT_POKER_HOLD1 = 138, IPT_POKER_HOLD2, IPT_POKER_HOLD3, IPT_POKER_HOLD4, IPT_POKER_HOLD5, IPT_POKER_CANCEL,
	IPT_SLOT_STOP1 = 144, IPT_SLOT_STOP2, IPT_SLOT_STOP3, IPT_SLOT_STOP4, IPT_SLOT_STOP_ALL,

	// analog controls: 152 to 161 absolute, 162 and 163 positional, 165 to
	// 170 relative; the whole run 151 to 170 counts as analog
	IPT_ANALOG_FIRST = 151,
	IPT_AD_STICK_X = 152,
	IPT_AD_STICK_Y,
	IPT_AD_STICK_Z,
	IPT_PADDLE,
	IPT_PADDLE_V,
	IPT_PEDAL,
	IPT_PEDAL2,
	IPT_PEDAL3,
	IPT_LIGHTGUN_X,
	IPT_LIGHTGUN_Y,
	IPT_POSITIONAL,
	IPT_POSITIONAL_V,
	IPT_DIAL = 165,
	IPT_DIAL_V,
	IPT_TRACKBALL_X,
	IPT_TRACKBALL_Y,
	IPT_MOUSE_X,
	IPT_MOUSE_Y,
	IPT_ANALOG_LAST = 170,

	IPT_ADJUSTER = 172,

	// user-interface commands
	IPT_UI_FIRST = 174,
	IPT_UI_CONFIGURE = 174, IPT_UI_ON_SCREEN_DISPLAY, IPT_UI_DEBUG_BREAK, IPT_UI_PAUSE, IPT_UI_PAUSE_SINGLE,
	IPT_UI_REWIND_SINGLE, IPT_UI_RESET_MACHINE, IPT_UI_SOFT_RESET, IPT_UI_SHOW_GFX, IPT_UI_FRAMESKIP_DEC,
	IPT_UI_FRAMESKIP_INC, IPT_UI_THROTTLE, IPT_UI_FAST_FORWARD, IPT_UI_SHOW_FPS, IPT_UI_SNAPSHOT,
	IPT_UI_RECORD_MNG, IPT_UI_RECORD_AVI, IPT_UI_TOGGLE_CHEAT, IPT_UI_UP, IPT_UI_DOWN, IPT_UI_LEFT, IPT_UI_RIGHT,
	IPT_UI_HOME, IPT_UI_END, IPT_UI_PAGE_UP, IPT_UI_PAGE_DOWN, IPT_UI_FOCUS_NEXT, IPT_UI_FOCUS_PREV,
	IPT_UI_SELECT, IPT_UI_CANCEL, IPT_UI_DISPLAY_COMMENT, IPT_UI_CLEAR, IPT_UI_ZOOM_IN, IPT_UI_ZOOM_OUT,
	IPT_UI_ZOOM_DEFAULT, IPT_UI_PREV_GROUP, IPT_UI_NEXT_GROUP, IPT_UI_ROTATE, IPT_UI_SHOW_PROFILER,
	IPT_UI_TOGGLE_UI, IPT_UI_RELEASE_POINTER, IPT_UI_PASTE, IPT_UI_SAVE_STATE, IPT_UI_LOAD_STATE,
	IPT_UI_TAPE_START, IPT_UI_TAPE_STOP, IPT_UI_DATS, IPT_UI_FAVORITES, IPT_UI_EXPORT, IPT_UI_AUDIT,
	IPT_UI_LAST = 223,

	// commands the host layer defines
	IPT_OSD_1 = 224, IPT_OSD_2, IPT_OSD_3, IPT_OSD_4, IPT_OSD_5, IPT_OSD_6, IPT_OSD_7, IPT_OSD_8,
	IPT_OSD_9, IPT_OSD_10, IPT_OSD_11, IPT_OSD_12, IPT_OSD_13, IPT_OSD_14, IPT_OSD_15, IPT_OSD_16,

	IPT_OTHER = 241,
	IPT_SPECIAL = 242,
	IPT_OUTPUT = 244,

	// the number of type numbers the type lookup covers
	IPT_COUNT = 245
};

// number of built-in setting names; a name given as a number from 1 to this
// stands for the built-in text
constexpr unsigned INPUT_STRING_COUNT = 121;

// built-in setting names the core refers to by number
enum : unsigned
{
	INPUT_STRING_Off = 1,
	INPUT_STRING_On = 2,
	INPUT_STRING_No = 3,
	INPUT_STRING_Yes = 4,
	INPUT_STRING_Demo_Sounds = 8,
	INPUT_STRING_9C_1C = 12,
	INPUT_STRING_1C_9C = 47,
	INPUT_STRING_Upright = 50,
	INPUT_STRING_Cocktail = 51,
	INPUT_STRING_Flip_Screen = 52
};

// a built-in name given by its number, as port definitions pass it
inline char const *input_string_token(unsigned index) { return reinterpret_cast<char const *>(std::uintptr_t(index)); }

// A table of default overrides a configuration gives a device: rows of
// (port tag relative to the device, mask, value), ended by a null tag.
struct input_device_default
{
	char const *tag;
	ioport_value mask;
	ioport_value defvalue;
};


//**************************************************************************
//  CONDITIONS AND SETTINGS
//**************************************************************************

// When a field or setting is enabled: always (kind 0), or when the value of
// another port under the mask compares with the value.
class ioport_condition
{
public:
	enum condition_t
	{
		ALWAYS = 0,
		EQUALS,
		NOTEQUALS,
		GREATERTHAN,
		NOTGREATERTHAN,
		LESSTHAN,
		NOTLESSTHAN
	};

	ioport_condition() = default;
	ioport_condition(int kind, char const *tag, ioport_value mask, ioport_value value) : m_condition(kind), m_tag(tag), m_mask(mask), m_value(value) { }

	int condition() const { return m_condition; }
	char const *tag() const { return m_tag; }
	ioport_value mask() const { return m_mask; }
	ioport_value value() const { return m_value; }
	ioport_port *port() const { return m_port; }
	bool none() const { return m_condition == ALWAYS; }

	void set(int kind, char const *tag, ioport_value mask, ioport_value value)
	{
		m_condition = kind;
		m_tag = tag;
		m_mask = mask;
		m_value = value;
		m_port = nullptr;
	}

	// same kind, mask, value and tag text
	bool operator==(ioport_condition const &that) const;

private:
	int m_condition = ALWAYS;
	char const *m_tag = nullptr;      // relative to the declaring device
	ioport_port *m_port = nullptr;    // resolved when the machine starts
	ioport_value m_mask = 0;
	ioport_value m_value = 0;
};

// A named value of a DIP switch or configuration field.
class ioport_setting
{
public:
	ioport_setting(ioport_field &field, ioport_value value, char const *name);

	ioport_field &field() const { return m_field; }
	ioport_value value() const { return m_value; }
	char const *name() const { return m_name; }
	ioport_condition &condition() { return m_condition; }
	ioport_condition const &condition() const { return m_condition; }

private:
	ioport_field &m_field;
	ioport_value m_value;
	char const *m_name;
	ioport_condition m_condition;
};


//**************************************************************************
//  FIELDS
//**************************************************************************

class ioport_field
{
	friend class ioport_port;
	friend class port_definition_builder;

public:
	// flags
	static constexpr u32 FIELD_FLAG_OPTIONAL = 0x01;
	static constexpr u32 FIELD_FLAG_COCKTAIL = 0x02;
	static constexpr u32 FIELD_FLAG_TOGGLE = 0x04;
	static constexpr u32 FIELD_FLAG_ROTATED = 0x08;
	static constexpr u32 ANALOG_FLAG_REVERSE = 0x10;
	static constexpr u32 ANALOG_FLAG_RESET = 0x20;
	static constexpr u32 ANALOG_FLAG_WRAPS = 0x40;
	static constexpr u32 ANALOG_FLAG_INVERT = 0x80;

	// the characters a field stands for on the natural keyboard: four shift
	// states, each with up to two characters
	static constexpr unsigned CHAR_SLOTS = 4;
	using char_slot = std::array<char32_t, 2>;

	ioport_field(ioport_port &port, ioport_type type, ioport_value defvalue, ioport_value mask, char const *name);

	ioport_field(ioport_field const &) = delete;
	ioport_field &operator=(ioport_field const &) = delete;

	ioport_port &port() const { return m_port; }
	device_t &device() const;
	int modcount() const { return m_modcount; }
	ioport_type type() const { return m_type; }
	u8 player() const { return m_player; }
	u32 flags() const { return m_flags; }
	ioport_value mask() const { return m_mask; }
	ioport_value defvalue() const { return m_defvalue; }
	char const *specific_name() const { return m_name; }
	ioport_condition &condition() { return m_condition; }
	ioport_condition const &condition() const { return m_condition; }
	std::vector<ioport_setting> const &settings() const { return m_settings; }
	ioport_value minval() const { return m_min; }
	ioport_value maxval() const { return m_max; }
	s32 sensitivity() const { return m_sensitivity; }
	s32 delta() const { return m_delta; }
	s32 centerdelta() const { return m_centerdelta; }
	u8 impulse() const { return m_impulse; }
	u8 way() const { return m_way; }
	bool analog_reset() const { return (m_flags & ANALOG_FLAG_RESET) != 0; }
	bool analog_wraps() const { return (m_flags & ANALOG_FLAG_WRAPS) != 0; }
	bool toggle() const { return (m_flags & FIELD_FLAG_TOGGLE) != 0; }
	bool is_analog() const { return m_type >= IPT_ANALOG_FIRST && m_type <= IPT_ANALOG_LAST; }
	char_slot const &chars(unsigned slot) const { return m_chars[slot]; }

	// the characters of one shift state (up to two, stopping at 0); a slot
	// above 3 is a fatal error
	std::vector<char32_t> keyboard_codes(int which) const;

private:
	ioport_port &m_port;
	int m_modcount;
	std::vector<ioport_setting> m_settings;
	ioport_value m_mask;
	ioport_value m_defvalue;
	ioport_condition m_condition;
	ioport_type m_type;
	u8 m_player = 0;
	u32 m_flags = 0;
	u8 m_impulse = 0;
	char const *m_name;
	ioport_value m_min = 0;
	ioport_value m_max;
	s32 m_sensitivity = 0;
	s32 m_delta = 0;
	s32 m_centerdelta = 0;
	u8 m_way = 0;
	std::array<char_slot, CHAR_SLOTS> m_chars{ };
};


//**************************************************************************
//  PORTS
//**************************************************************************

class ioport_port
{
	friend class port_definition_builder;

public:
	ioport_port(device_t &owner, std::string tag) : m_device(owner), m_tag(std::move(tag)) { }
	~ioport_port();

	ioport_port(ioport_port const &) = delete;
	ioport_port &operator=(ioport_port const &) = delete;

	device_t &device() const { return m_device; }
	std::string const &tag() const { return m_tag; }
	int modcount() const { return m_modcount; }
	ioport_value active() const { return m_active; }

	// the fields in order of their lowest mask bit
	std::vector<std::unique_ptr<ioport_field>> const &fields() const { return m_fields; }
	ioport_field *first_field() const { return m_fields.empty() ? nullptr : m_fields.front().get(); }

	// Puts a field into the list: an unconditional field whose bits were
	// already claimed is reported, earlier fields it overlaps go (unless
	// both have different conditions), and the list stays ordered by the
	// lowest bit of each mask.
	void insert_field(std::unique_ptr<ioport_field> &&newfield, ioport_value &disallowedbits, std::string &errorbuf);

	// re-sorts the fields after a construction function ran
	void collapse_fields(std::string &errorbuf);

	// the port's current value; reading before the ports are live is a
	// fatal error
	ioport_value read();

	// merges the data under the mask into the port's output value
	void write(ioport_value data, ioport_value mem_mask) { m_output = (m_output & ~mem_mask) | (data & mem_mask); }
	ioport_value output() const { return m_output; }

	// The port's value while the fields' live state is not built: what the
	// port reads as.  Collection starts it at the fields' defaults.
	void set_value(ioport_value value) { m_value = value; }
	ioport_value default_value() const;

private:
	device_t &m_device;
	std::vector<std::unique_ptr<ioport_field>> m_fields;
	std::string m_tag;
	int m_modcount = 0;
	ioport_value m_active = 0;
	ioport_value m_value = 0;
	ioport_value m_output = 0;
};

// The ports of a machine (or of a check), keyed by absolute tag in byte order.
class ioport_list : public std::map<std::string, std::unique_ptr<ioport_port>>
{
public:
	// Runs the device's port-construction function into the list and
	// re-sorts the fields of every port; problems are written to the error
	// text, which is emptied first.  A device without ports adds nothing.
	void collect_device_ports(device_t &device, std::string &errorbuf);
};


//**************************************************************************
//  PORT DEFINITIONS
//**************************************************************************

// What a device's port-construction function works through: it declares
// ports, fields and settings one after the other.
class port_definition_builder
{
public:
	port_definition_builder(device_t &owner, ioport_list &portlist, std::string &errorbuf);

	// the text of a built-in name given as a number, or the name itself
	static char const *builtin_string_or_token(char const *name);

	// the built-in text of a number from 1 to 121, or null
	static char const *builtin_string(unsigned index);

	// ports
	port_definition_builder &begin_port(char const *tag);
	port_definition_builder &select_port_to_modify(char const *tag);

	// fields and settings
	port_definition_builder &alloc_field(ioport_type type, ioport_value defval, ioport_value mask, char const *name = nullptr);
	port_definition_builder &add_onoff_dipswitch(char const *name, ioport_value defval, ioport_value mask);
	port_definition_builder &alloc_setting(ioport_value value, char const *name);
	port_definition_builder &set_field_condition(int kind, char const *tag, ioport_value mask, ioport_value value);
	port_definition_builder &add_field_char(std::initializer_list<char32_t> chars);

	// what the current field stores
	port_definition_builder &field_set_name(char const *name);
	port_definition_builder &field_set_player(u8 player);
	port_definition_builder &field_add_flags(u32 flags);
	port_definition_builder &field_set_impulse(u8 impulse);
	port_definition_builder &field_set_min_max(ioport_value minval, ioport_value maxval);
	port_definition_builder &field_set_sensitivity(s32 sensitivity);
	port_definition_builder &field_set_delta(s32 delta);
	port_definition_builder &field_set_centerdelta(s32 delta);
	port_definition_builder &field_set_way(u8 way);

	ioport_port *current_port() const { return m_curport; }
	ioport_field *current_field() const { return m_curfield; }

private:
	ioport_field &require_field(char const *operation) const;

	device_t &m_owner;
	ioport_list &m_portlist;
	std::string &m_errorbuf;
	ioport_port *m_curport = nullptr;
	ioport_field *m_curfield = nullptr;
	ioport_setting *m_cursetting = nullptr;
};


//**************************************************************************
//  PORT MANAGER
//**************************************************************************

class ioport_manager
{
public:
	explicit ioport_manager(running_machine &machine);
	~ioport_manager();

	running_machine &machine() const { return m_machine; }
	ioport_list &ports() { return m_portlist; }
	ioport_port *port(std::string const &tag) const
	{
		auto const found = m_portlist.find(tag);
		return (found != m_portlist.end()) ? found->second.get() : nullptr;
	}

	// Builds the ports of every device of the machine; answers the start
	// time a playback file recorded, 0 without playback.  Collected
	// definition problems are printed ("Input port errors:"); definition
	// mistakes that are fatal errors end the start.
	s64 build_all_ports();

	// ports may be read once the configuration's final phase has loaded
	bool safe_to_read() const { return m_safe_to_read; }
	void set_safe_to_read(bool safe) { m_safe_to_read = safe; }

	// the input types, built with the ports; looked up by (type, player)
	std::vector<input_type_entry> const &types() const { return m_typelist; }
	input_type_entry *type_entry(int type, int player) const;
	std::string input_type_to_token(int type, int player) const;
	ioport_type token_to_input_type(std::string_view token, int &player) const;
	int type_group(int type, int player) const;
	std::string type_name(int type, int player) const;
	bool type_pressed(int type, int player = 0);
	osd::input_seq const &type_seq(int type, int player = 0, int kind = SEQ_TYPE_STANDARD) const;
	void set_type_seq(int type, int player, int kind, osd::input_seq const &seq);

private:
	void build_type_table();

	running_machine &m_machine;
	ioport_list m_portlist;
	bool m_safe_to_read = false;
	std::vector<input_type_entry> m_typelist;
	std::array<std::array<input_type_entry *, MAX_PLAYERS>, IPT_COUNT> m_type_to_entry{ };
};
