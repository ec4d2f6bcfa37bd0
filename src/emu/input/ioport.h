// The emulated machine's inputs: the ports devices declare, their fields,
// settings and conditions, the builder that port-construction functions
// call, and the manager that keeps the machine's ports by tag.
//
// This is the part of the input system the device model relies on: ports
// are declared, collected, found by tag and read.  The live state of fields
// (host inputs, analog controls, recording) is built on top of it.
#pragma once

#include "input/inputtypes.h"

#include "attotime.h"
#include "device/devdelegate.h"
#include "osdcomm.h"
#include "emufwd.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using ioport_value = u32;

class analog_field_state;
class digital_joystick;
class emu_file;
class input_manager;
class ioport_field;
class ioport_manager;
class ioport_port;
class xml_tree_node;
enum class config_pass : int;
enum class config_match : int;
namespace util { class read_stream; class write_stream; }

// what a field calls: its read function gives the field's bits, its write
// function is told of new bits (field, parameter, old value, new value)
// and its crosshair mapper maps a linear crosshair position
using ioport_field_read_delegate = emu::device_delegate<ioport_value ()>;
using ioport_field_write_delegate = emu::device_delegate<void (ioport_field &, u32, ioport_value, ioport_value)>;
using ioport_field_crossmap_delegate = emu::device_delegate<float (float)>;
// what a device is told when one of its ports reads differently at a frame
// update (the port)
using ioport_port_changed_delegate = delegate<void (ioport_port &)>;

// which crosshair coordinate an analog field drives
enum crosshair_axis_t : u32
{
	CROSSHAIR_AXIS_NONE = 0,
	CROSSHAIR_AXIS_X,
	CROSSHAIR_AXIS_Y
};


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
	INPUT_STRING_Flip_Screen = 52,
	INPUT_STRING_USA = 61,
	INPUT_STRING_French = 74,
	INPUT_STRING_German = 75,
	INPUT_STRING_Italian = 76,
	INPUT_STRING_Spanish = 78,
	INPUT_STRING_Normal = 84,
	INPUT_STRING_None = 121
};

// a built-in name given by its number, as port definitions pass it
inline char const *input_string_token(unsigned index) { return reinterpret_cast<char const *>(std::uintptr_t(index)); }

// Characters of keyboard fields beyond Unicode: the key that selects the
// first shift state, the key of the second, and the host key of an item id.
constexpr char32_t UCHAR_PRIVATE = 0x100000;
constexpr char32_t UCHAR_SHIFT_1 = UCHAR_PRIVATE + 0;
constexpr char32_t UCHAR_SHIFT_2 = UCHAR_PRIVATE + 1;
constexpr char32_t host_key_char(int itemid) { return UCHAR_PRIVATE + 2 + char32_t(itemid); }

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

	// finds the other port, relative to the declaring device
	void initialize(device_t &device);

	// Reads the other port and compares.  A condition whose port was not
	// found holds (the validity check reports the missing port).
	bool holds() const { return m_condition == ALWAYS || !m_port || compare_port(); }

	// same kind, mask, value and tag text
	bool operator==(ioport_condition const &that) const;

private:
	bool compare_port() const;
public:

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
	bool enabled() const { return m_condition.holds(); }

private:
	ioport_field &m_field;
	ioport_value m_value;
	char const *m_name;
	ioport_condition m_condition;
};

// Where one bit of a DIP switch field sits: switch name, position and
// whether the switch reads inverted.
struct ioport_diplocation
{
	std::string name;
	u8 number;
	bool inverted;
};


//**************************************************************************
//  FIELDS
//**************************************************************************

// What menus and scripts read from a field and give back to it.
struct ioport_field_user_settings
{
	ioport_value value = 0;
	std::array<osd::input_seq, SEQ_TYPE_TOTAL> seq;
	std::array<std::string, SEQ_TYPE_TOTAL> cfg;
	s32 sensitivity = 0;
	s32 delta = 0;
	s32 centerdelta = 0;
	bool reverse = false;
	bool toggle = false;
};

// The run-time state of a field, made when the machine starts.
struct ioport_field_live
{
	ioport_field_live(ioport_field &field, analog_field_state *analogstate);

	analog_field_state *analog;                     // the analog state, none for digital fields
	digital_joystick *joystick = nullptr;           // the stick of a joystick direction
	std::array<osd::input_seq, SEQ_TYPE_TOTAL> seq; // user sequences (may hold the default marker)
	ioport_value value;                             // settings, toggles and DIP switches
	u8 impulse = 0;                                 // frames left of an impulse press
	bool last = false;                              // pressed in the previous frame
	bool toggle;                                    // the field toggles
	u8 joydir = 4;                                  // 0 up, 1 down, 2 left, 3 right, 4 none
	bool lockout = false;                           // host input ignored (natural keyboard)
	bool held_back = false;                         // pressed while a menu showed, ignored until let go
	std::string name;                               // a name given at run time
	std::array<std::string, SEQ_TYPE_TOTAL> cfg;    // configuration texts of the sequences
};

// what a field's frame update reads from the machine, read once for a port
struct ioport_frame_state
{
	input_manager &input;
	bool menu_showing;
	int coin_impulse;
	bool joystick_contradictory;
};

class ioport_field
{
	friend class ioport_manager;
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

	// field classes for menus
	enum type_class_t : int
	{
		CLASS_INTERNAL = 0,
		CLASS_KEYBOARD,
		CLASS_CONTROLLER,
		CLASS_CONFIG,
		CLASS_DIPSWITCH,
		CLASS_MISC
	};

	ioport_field(ioport_port &port, ioport_type type, ioport_value defvalue, ioport_value mask, char const *name);
	~ioport_field();

	ioport_field(ioport_field const &) = delete;
	ioport_field &operator=(ioport_field const &) = delete;

	ioport_port &port() const { return m_port; }
	device_t &device() const;
	ioport_manager &manager() const;
	running_machine &machine() const;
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
	std::vector<ioport_diplocation> const &diplocations() const { return m_diplocations; }
	ioport_value minval() const { return m_min; }
	ioport_value maxval() const { return m_max; }
	s32 sensitivity() const { return m_sensitivity; }
	s32 delta() const { return m_delta; }
	s32 centerdelta() const { return m_centerdelta; }
	u8 impulse() const { return m_impulse; }
	u8 way() const { return m_way; }
	bool optional() const { return (m_flags & FIELD_FLAG_OPTIONAL) != 0; }
	bool cocktail() const { return (m_flags & FIELD_FLAG_COCKTAIL) != 0; }
	bool rotated() const { return (m_flags & FIELD_FLAG_ROTATED) != 0; }
	bool analog_reverse() const { return (m_flags & ANALOG_FLAG_REVERSE) != 0; }
	bool analog_reset() const { return (m_flags & ANALOG_FLAG_RESET) != 0; }
	bool analog_wraps() const { return (m_flags & ANALOG_FLAG_WRAPS) != 0; }
	bool analog_invert() const { return (m_flags & ANALOG_FLAG_INVERT) != 0; }
	bool toggle() const { return (m_flags & FIELD_FLAG_TOGGLE) != 0; }
	bool is_analog() const { return m_type >= IPT_ANALOG_FIRST && m_type <= IPT_ANALOG_LAST; }
	bool is_digital_joystick() const { return m_type >= IPT_DIGITAL_JOYSTICK_FIRST && m_type <= IPT_DIGITAL_JOYSTICK_LAST; }
	bool enabled() const { return m_condition.holds(); }
	char_slot const &chars(unsigned slot) const { return m_chars[slot]; }
	crosshair_axis_t crosshair_axis() const { return m_crosshair_axis; }
	float crosshair_scale() const { return m_crosshair_scale; }
	float crosshair_offset() const { return m_crosshair_offset; }
	float crosshair_altaxis() const { return m_crosshair_altaxis; }
	u16 full_turn_count() const { return m_full_turn_count; }
	ioport_value const *remap_table() const { return m_remap_table; }
	u32 write_param() const { return m_write_param; }
	bool has_read() const { return !m_read.isnull(); }
	bool has_write() const { return !m_write.isnull(); }
	bool has_crosshair_mapper() const { return !m_crosshair_mapper.isnull(); }
	bool digital_value() const { return m_digital_value; }

	// the characters of one shift state (up to two, stopping at 0); a slot
	// above 3 is a fatal error
	std::vector<char32_t> keyboard_codes(int which) const;
	// the name of the key a shift state types
	std::string key_name(int which) const;

	// the sequence the field uses by default: its own, else its type's
	osd::input_seq const &default_input_seq(int kind = SEQ_TYPE_STANDARD) const;
	// the sequence in effect: the user's, else the default
	osd::input_seq const &input_seq(int kind = SEQ_TYPE_STANDARD) const;
	void store_default_input_seq(int kind, osd::input_seq const &seq) { m_seq[kind] = seq; note_outside_change(); }
	osd::input_seq const &own_input_seq(int kind) const { return m_seq[kind]; }

	// the display name, the menu class and the live state
	std::string name() const;
	int type_class() const;
	ioport_field_live &live() const { return *m_live; }
	bool has_live() const { return bool(m_live); }
	void set_name(std::string_view name) { m_live->name = name; }

	// what scripts may change on a field
	void set_player(u8 player) { m_player = player; note_outside_change(); }
	void set_crosshair_scale(float scale) { m_crosshair_scale = scale; }
	void set_crosshair_offset(float offset) { m_crosshair_offset = offset; }

	// DIP switch locations from a text such as "SW1:1,!2"; problems go to
	// the error text
	void parse_dip_locations(char const *location, std::string &errorbuf);

	// binds the delegates, makes the live state and finds the conditions'
	// ports; called when the machine starts
	void init_live_state(analog_field_state *analog);

	// settings of DIP switches and configuration fields
	void step_setting_forward();
	void step_setting_backward();
	bool can_step_setting_forward() const;
	bool can_step_setting_backward() const;
	char const *current_setting_name() const;

	// user settings as menus and scripts see them
	void get_user_settings(ioport_field_user_settings &settings) const;
	void set_user_settings(ioport_field_user_settings const &settings);

	// Presses (non-zero) or releases a digital field as if its input did;
	// an analog field takes the value, clamped to its range.  The pressed
	// state reaches the port at the next frame update.  This is how the
	// natural keyboard, the UI and tests press keys.
	void set_value(ioport_value value);
	void clear_value();
	// tells the manager that the field's state changed outside the frame
	// update, so that the next updates run whole
	void note_outside_change();

	// the frame update of one field, OR-ing its pressed bits
	void frame_update(ioport_value &result, ioport_frame_state const &frame);
	// a frame while a menu shows: the field's host keys are noted, so that
	// one pressed now and still held as the menu goes waits until let go
	void menu_frame(input_manager &input);

	// the normalised crosshair coordinate of an analog field
	float crosshair_position();

	// the owner's functions, called by the port
	ioport_value call_read() const { return m_read(); }
	void call_write(ioport_value oldval, ioport_value newval) { m_write(*this, m_write_param, oldval, newval); }

private:
	void expand_diplocation(char const *location, std::string &errorbuf);

	ioport_port &m_port;
	std::unique_ptr<ioport_field_live> m_live;
	int m_modcount;
	std::vector<ioport_setting> m_settings;
	std::vector<ioport_diplocation> m_diplocations;
	ioport_value m_mask;
	ioport_value m_defvalue;
	ioport_condition m_condition;
	ioport_type m_type;
	u8 m_player = 0;
	u32 m_flags = 0;
	u8 m_impulse = 0;
	char const *m_name;
	std::array<osd::input_seq, SEQ_TYPE_TOTAL> m_seq;
	ioport_field_read_delegate m_read;
	ioport_field_write_delegate m_write;
	u32 m_write_param = 0;
	bool m_digital_value = false;
	ioport_value m_min = 0;
	ioport_value m_max;
	s32 m_sensitivity = 0;
	s32 m_delta = 0;
	s32 m_centerdelta = 0;
	crosshair_axis_t m_crosshair_axis = CROSSHAIR_AXIS_NONE;
	float m_crosshair_scale = 1.0f;
	float m_crosshair_offset = 0.0f;
	float m_crosshair_altaxis = 0.0f;
	ioport_field_crossmap_delegate m_crosshair_mapper;
	u16 m_full_turn_count = 0;
	ioport_value const *m_remap_table = nullptr;
	u8 m_way = 0;
	std::array<char_slot, CHAR_SLOTS> m_chars{ };
};


//**************************************************************************
//  LIVE STATE
//**************************************************************************

// The state of an analog control: the host position accumulated in
// internal units, and the scales that map it onto the field's bits.
class analog_field_state
{
	friend class ioport_manager;

public:
	explicit analog_field_state(ioport_field &field);

	ioport_field &field() const { return m_field; }
	u8 shift() const { return m_shift; }
	s32 adjdefvalue() const { return m_adjdefvalue; }
	s32 adjmin() const { return m_adjmin; }
	s32 adjmax() const { return m_adjmax; }
	s32 sensitivity() const { return m_sensitivity; }
	bool reverse() const { return m_reverse; }
	s32 delta() const { return m_delta; }
	s32 centerdelta() const { return m_centerdelta; }
	s32 accum() const { return m_accum; }
	s32 previous() const { return m_previous; }
	s32 minimum() const { return m_minimum; }
	s32 maximum() const { return m_maximum; }
	s32 center() const { return m_center; }
	s32 reverse_val() const { return m_reverse_val; }
	s64 scalepos() const { return m_scalepos; }
	s64 scaleneg() const { return m_scaleneg; }
	s64 keyscalepos() const { return m_keyscalepos; }
	s64 keyscaleneg() const { return m_keyscaleneg; }
	s64 positionalscale() const { return m_positionalscale; }
	bool absolute() const { return m_absolute; }
	bool wraps() const { return m_wraps; }
	bool autocenter() const { return m_autocenter; }
	bool single_scale() const { return m_single_scale; }
	bool interpolate() const { return m_interpolate; }
	bool was_written() const { return m_was_written; }
	s32 written_value() const { return m_written_value; }

	// settings a menu, configuration file or recording may change; a
	// sensitivity below 1 counts as 1
	void set_sensitivity(s32 sensitivity) { m_sensitivity = (sensitivity < 1) ? 1 : sensitivity; }
	void set_reverse(bool reverse) { m_reverse = reverse; }
	void set_delta(s32 delta) { m_delta = delta; }
	void set_centerdelta(s32 delta) { m_centerdelta = delta; }
	void set_accum(s32 accum) { m_accum = accum; }

	// the value in field units of an internal position
	s32 apply_settings(s32 value) const;

	// the once-per-frame accumulation and the merge into a port value
	void frame_update(running_machine &machine);
	void read(ioport_value &value);

	// a value given by the UI or a script, and its removal
	void set_value(s32 value);
	void clear_value();

	// the crosshair coordinate, 0 to 1 over the field's range
	float crosshair_read() const;

private:
	s64 apply_min_max(s64 value) const;
	s64 apply_inverse_sensitivity(s64 value) const;
	static s64 apply_scale(s64 value, s64 scale);

	ioport_field &m_field;
	u8 m_shift;
	s32 m_adjdefvalue;
	s32 m_adjmin;
	s32 m_adjmax;
	s32 m_written_value = 0;
	s32 m_sensitivity;
	bool m_reverse;
	s32 m_delta;
	s32 m_centerdelta;
	s32 m_accum = 0;
	s32 m_previous = 0;
	s32 m_previousanalog = 0;
	s32 m_minimum = -0x10000;
	s32 m_maximum = 0x10000;
	s32 m_center = 0;
	s32 m_reverse_val = 0;
	s64 m_scalepos = 0;
	s64 m_scaleneg = 0;
	s64 m_keyscalepos = 0;
	s64 m_keyscaleneg = 0;
	s64 m_positionalscale = 0;
	bool m_absolute = false;
	bool m_wraps = false;
	bool m_autocenter = false;
	bool m_single_scale = false;
	bool m_interpolate = false;
	bool m_lastdigital = false;
	bool m_was_written = false;
};

// The direction fields of one player's stick, and the directions held.
class digital_joystick
{
public:
	enum direction_t { UP = 0, DOWN, LEFT, RIGHT, DIRECTION_COUNT };
	static constexpr u8 UP_BIT = 1 << UP;
	static constexpr u8 DOWN_BIT = 1 << DOWN;
	static constexpr u8 LEFT_BIT = 1 << LEFT;
	static constexpr u8 RIGHT_BIT = 1 << RIGHT;

	digital_joystick(int player, int number) : m_player(player), m_number(number) { }

	int player() const { return m_player; }
	int number() const { return m_number; }
	u8 current() const { return m_current; }
	u8 current4way() const { return m_current4way; }
	std::vector<ioport_field *> const &fields(int direction) const { return m_field[direction]; }

	// the newest field of a direction comes first
	void add_axis(ioport_field &field, int direction) { m_field[direction].insert(m_field[direction].begin(), &field); }

	void frame_update(input_manager &input);

private:
	int m_player;
	int m_number;
	std::array<std::vector<ioport_field *>, DIRECTION_COUNT> m_field;
	u8 m_current = 0;
	u8 m_current4way = 0;
	u8 m_previous = 0;
};

// A field with a read or write function of its owner.
struct ioport_dynamic_field
{
	ioport_field *field;
	u8 shift;
	ioport_value oldval;
};

// The run-time state of a port.
struct ioport_port_live
{
	explicit ioport_port_live(ioport_port &port);

	std::vector<std::unique_ptr<analog_field_state>> analogs;
	std::vector<ioport_dynamic_field> readers;
	std::vector<ioport_dynamic_field> writers;
	ioport_value defvalue = 0;      // the fields' values folded in
	ioport_value digital = 0;       // bits pressed this frame
	ioport_value outputvalue = 0;   // last value written
	ioport_value framevalue = 0;    // value read at the last frame update
	ioport_manager *manager;        // asked whether reads are safe yet; none while validating
	std::vector<ioport_port_changed_delegate> changed;   // told of a new frame value, in the order they asked
};


//**************************************************************************
//  PORTS
//**************************************************************************

class ioport_port
{
	friend class port_definition_builder;

public:
	ioport_port(device_t &owner, std::string tag);
	~ioport_port();

	ioport_port(ioport_port const &) = delete;
	ioport_port &operator=(ioport_port const &) = delete;

	device_t &device() const { return m_device; }
	ioport_manager &manager() const;
	running_machine &machine() const;
	std::string const &tag() const { return m_tag; }
	int modcount() const { return m_modcount; }
	ioport_value active() const { return m_active; }
	ioport_port_live &live() const { return *m_live; }
	bool has_live() const { return bool(m_live); }

	// the fields in order of their lowest mask bit
	std::vector<std::unique_ptr<ioport_field>> const &fields() const { return m_fields; }
	ioport_field *first_field() const { return m_fields.empty() ? nullptr : m_fields.front().get(); }
	ioport_field *field(ioport_value mask) const;
	ioport_field *first_active_field_for_mask(ioport_value mask) const;

	// Puts a field into the list: an unconditional field whose bits were
	// already claimed is reported, earlier fields it overlaps go (unless
	// both have different conditions), and the list stays ordered by the
	// lowest bit of each mask.
	void insert_field(std::unique_ptr<ioport_field> &&newfield, ioport_value &disallowedbits, std::string &errorbuf);

	// re-sorts the fields after a construction function ran
	void collapse_fields(std::string &errorbuf);

	// the port's current value: the frame's digital bits, the read
	// functions and the analog fields; reading before the ports are live is
	// a fatal error.  Emulated reads land here: no allocation.
	ioport_value read();

	// merges the data under the mask into the port's output value and tells
	// the output fields whose bits changed
	void write(ioport_value data, ioport_value mem_mask = ~ioport_value(0));
	ioport_value output() const { return m_live->outputvalue; }

	// makes the live state of the port and its fields
	void init_live_state();

	// the frame update: the fields' pressed bits into the digital value
	void frame_update(ioport_frame_state const &frame);
	// after the frame update, with the port's new value: the change
	// functions of its input fields, then its device's change function when
	// the value differs from the last frame's
	void update_writers(ioport_value value);
	// the default bits from the enabled fields' current values
	void update_default_bits();

	// The default bits a port reads with no field pressed; for a port built
	// by hand (no fields), the value it reads.
	void set_value(ioport_value value) { m_live->defvalue = value; m_live->digital = 0; }
	ioport_value default_value() const;

private:
	device_t &m_device;
	std::vector<std::unique_ptr<ioport_field>> m_fields;
	std::string m_tag;
	int m_modcount = 0;
	ioport_value m_active = 0;
	std::unique_ptr<ioport_port_live> m_live;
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

	// ports; a tag already in the list is a tag_add_exception
	port_definition_builder &begin_port(char const *tag);
	port_definition_builder &select_port_to_modify(char const *tag);

	// fields and settings
	port_definition_builder &alloc_field(ioport_type type, ioport_value defval, ioport_value mask, char const *name = nullptr);
	port_definition_builder &add_onoff_dipswitch(char const *name, ioport_value defval, ioport_value mask, char const *location = nullptr);
	port_definition_builder &alloc_setting(ioport_value value, char const *name);
	port_definition_builder &set_field_condition(int kind, char const *tag, ioport_value mask, ioport_value value);
	port_definition_builder &add_field_char(std::initializer_list<char32_t> chars);
	port_definition_builder &add_field_code(int kind, input_code code);
	port_definition_builder &field_set_diplocation(char const *location);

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
	port_definition_builder &field_set_crosshair(crosshair_axis_t axis, float scale, float offset, float altaxis);
	port_definition_builder &field_set_crossmapper(ioport_field_crossmap_delegate mapper);
	port_definition_builder &field_set_full_turn_count(u16 count);
	port_definition_builder &field_set_remap_table(ioport_value const *table);
	port_definition_builder &field_set_dynamic_read(ioport_field_read_delegate read);
	port_definition_builder &field_set_dynamic_write(ioport_field_write_delegate write, u32 param = 0);

	ioport_port *current_port() const { return m_curport; }
	ioport_field *current_field() const { return m_curfield; }
	device_t &owner() const { return m_owner; }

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

	// Builds the ports of every device of the machine, their live state,
	// the notifiers and configuration section, and starts playback and
	// recording; answers the start time a playback file recorded, 0 without
	// playback.  Collected definition problems are printed ("Input port
	// errors:"); definition mistakes that are fatal errors end the start.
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
	bool type_class_present(int group) const;

	// the number of players the machine's fields use
	int count_players() const;

	// the digital joysticks, one per player and stick
	std::list<digital_joystick> &joysticks() { return m_joystick_list; }
	digital_joystick &digjoystick(int player, int number);

	// Once per frame (the frame notifier, when running and not paused):
	// every port's fields from host input, playback and recording, and the
	// change functions.  Tests call it to step a frame.  The frame notifier
	// lets it skip a quiet frame: one in which the host layer counts no
	// change of its devices since the last two whole updates, which saw the
	// same and left nothing that moves by itself (an impulse running), with
	// no recording or playback, no menu up, no value set from outside, and
	// no field that can change without host input (analog controls, read
	// functions, coin slots, steadykey keyboards).  A host layer that cannot
	// count its changes gets every update whole.
	enum class frame_mode { FULL, SKIP_IF_QUIET };
	void frame_update(frame_mode mode = frame_mode::FULL);
	// something a frame update reads changed other than through host input
	// (a value set by a script or the natural keyboard, a setting, a
	// sequence, a state loaded): the next updates run whole
	void note_outside_change() { m_quiet_frames = 0; }
	// While held, the host's input reaches no field, as while a menu shows
	// (a debugger's command line takes the keys): a key pressed meanwhile
	// reaches the machine once let go and pressed again, one held since
	// before stays held for it.  Letting go notes the keys pressed while
	// held, which a stopped machine's frames never saw.
	void hold_host_input(bool held);
	bool host_input_held() const { return m_host_input_held; }
	// A key that pressed an interface type the interface takes (its pause,
	// its quit, its menu's key) at this frame's sampling: the interface
	// acts on it a frame later, and the machine does not see it in the
	// meantime or after; a field it presses that was not already held
	// reaches the machine only once the key is let go and pressed again,
	// as the key that closed a menu.  Given before the ports' frame
	// notifier runs, taken by it.
	void withhold_key(input_code code) { m_withheld_keys.push_back(code); }
	// Tells the device when one of its ports reads differently at a frame
	// update, whatever field changed it: one function for all the ports the
	// device declared, called after the fields' own change functions.  Each
	// call adds a function: all of them hear, in the order they asked.  The
	// frame update is the only moment a port of digital fields changes; bits
	// a read function or an analog control gives may change between frames
	// too, and are the device's to read.
	void notify_port_changes(device_t &device, ioport_port_changed_delegate const &callback);
	attotime last_frame_time() const { return m_last_frame_time; }
	s64 last_delta_nsec() const { return m_last_delta_nsec; }

	// the "input" configuration section
	void load_config(config_pass cfg_type, config_match cfg_level, xml_tree_node const *parentnode);
	void save_config(config_pass cfg_type, xml_tree_node *parentnode);

	// input recording and playback
	s64 playback_init();
	void record_init();
	void playback_end(char const *message = nullptr);
	void record_end(char const *message = nullptr);
	bool playing_back() const { return bool(m_playback_stream); }
	bool recording() const { return bool(m_record_stream); }
	u32 playback_frames() const { return m_playback_accumulated_frames; }

private:
	void build_type_table();
	void assign_players();
	void auto_enable_input_class(int first, int last, char const *option, char const *description);
	void pick_joystick_map();
	void on_frame();
	void withhold_taken_keys();
	void on_machine_exit();
	bool fields_can_settle() const;

	// configuration
	void load_remap_table(xml_tree_node const &parentnode);
	bool load_default_config(int type, int player, osd::input_seq const (&newseq)[SEQ_TYPE_TOTAL], std::string const (&text)[SEQ_TYPE_TOTAL]);
	void load_controller_config(xml_tree_node const &portnode, int type, int player, osd::input_seq const (&newseq)[SEQ_TYPE_TOTAL]);
	void load_system_config(xml_tree_node const &portnode, int type, int player, osd::input_seq const (&newseq)[SEQ_TYPE_TOTAL], std::string const (&text)[SEQ_TYPE_TOTAL]);
	void load_deselected_card_config(xml_tree_node const &portnode);
	void load_keyboard_enables(xml_tree_node const &parentnode);
	void save_keyboard_enables(xml_tree_node &parentnode);
	void save_default_inputs(xml_tree_node &parentnode);
	void save_system_config(xml_tree_node &parentnode);
	ioport_field *find_config_field(ioport_port &port, int type, int player, ioport_value mask, ioport_value defvalue) const;

	// recording
	template <typename T> T playback_read(T &result);
	template <typename T> void record_write(T value);
	void playback_frame(attotime const &curtime);
	void record_frame(attotime const &curtime);
	void playback_port(ioport_port &port);
	void record_port(ioport_port &port);

	running_machine &m_machine;
	bool m_safe_to_read = false;
	ioport_list m_portlist;
	std::vector<input_type_entry> m_typelist;
	std::array<std::array<input_type_entry *, MAX_PLAYERS>, IPT_COUNT> m_type_to_entry{ };
	std::list<digital_joystick> m_joystick_list;
	attotime m_last_frame_time;
	s64 m_last_delta_nsec = 0;

	// the quiet-frame rule: what the last whole update saw, and how many
	// whole updates in a row saw the same and settled
	u64 m_host_changes = 0;
	u64 m_setup_changes = 0;
	int m_coin_impulse = 0;
	bool m_menu_showing = false;
	bool m_host_input_held = false;
	std::vector<input_code> m_withheld_keys;   // withhold_key's, for the next frame notifier
	bool m_joystick_contradictory = false;
	int m_quiet_frames = 0;
	int m_can_settle = -1;                 // whether no field moves by itself; -1 until the first update

	std::unique_ptr<emu_file> m_record_file;
	std::unique_ptr<emu_file> m_playback_file;
	std::unique_ptr<util::write_stream> m_record_stream;
	std::unique_ptr<util::read_stream> m_playback_stream;
	u64 m_playback_accumulated_speed = 0;
	u32 m_playback_accumulated_frames = 0;

	std::unique_ptr<xml_tree_node, void (*)(xml_tree_node *)> m_deselected_card_config;
};
