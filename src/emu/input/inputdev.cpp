// Host input classes, devices and items.

#include "input/inputdev.h"

#include "input/input.h"

#include "emucore.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "osdprint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// the cell each character of a map text stands for
u8 map_cell_for_char(char ch, bool &valid)
{
	// The caller has to look at valid, not at the returned cell: an unknown character gives 0 with
	// valid false. Digits lie as on a numeric keypad, so 7 is up and left, 3 is down and right.
	valid = true;
	switch (ch)
	{
	case '5': return joystick_map::JOYSTICK_MAP_NEUTRAL;
	case '4': return joystick_map::JOYSTICK_MAP_LEFT;
	case '6': return joystick_map::JOYSTICK_MAP_RIGHT;
	case '8': return joystick_map::JOYSTICK_MAP_UP;
	case '2': return joystick_map::JOYSTICK_MAP_DOWN;
	case '7': return joystick_map::JOYSTICK_MAP_UP | joystick_map::JOYSTICK_MAP_LEFT;
	case '9': return joystick_map::JOYSTICK_MAP_UP | joystick_map::JOYSTICK_MAP_RIGHT;
	case '1': return joystick_map::JOYSTICK_MAP_DOWN | joystick_map::JOYSTICK_MAP_LEFT;
	case '3': return joystick_map::JOYSTICK_MAP_DOWN | joystick_map::JOYSTICK_MAP_RIGHT;
	case 's': return joystick_map::JOYSTICK_MAP_STICKY;
	default: valid = false; return 0;
	}
}

// Reverse of map_cell_for_char, used to print a map. The question mark stands for combinations
// such as left with right, which parse cannot store because mirroring a valid cell gives another
// valid cell.
char map_char_for_cell(u8 cell)
{
	switch (cell)
	{
	case joystick_map::JOYSTICK_MAP_NEUTRAL: return '5';
	case joystick_map::JOYSTICK_MAP_LEFT: return '4';
	case joystick_map::JOYSTICK_MAP_RIGHT: return '6';
	case joystick_map::JOYSTICK_MAP_UP: return '8';
	case joystick_map::JOYSTICK_MAP_DOWN: return '2';
	case joystick_map::JOYSTICK_MAP_UP | joystick_map::JOYSTICK_MAP_LEFT: return '7';
	case joystick_map::JOYSTICK_MAP_UP | joystick_map::JOYSTICK_MAP_RIGHT: return '9';
	case joystick_map::JOYSTICK_MAP_DOWN | joystick_map::JOYSTICK_MAP_LEFT: return '1';
	case joystick_map::JOYSTICK_MAP_DOWN | joystick_map::JOYSTICK_MAP_RIGHT: return '3';
	case joystick_map::JOYSTICK_MAP_STICKY: return 's';
	default: return '?';
	}
}

// mirrored cells: left and right, or up and down, exchanged (a sticky cell
// stays sticky)
u8 swap_left_right(u8 cell)
{
	// Both direction bits are cleared first and then set from the old cell, so the two tests
	// cannot disturb each other: the cell of '7' becomes that of '9', and '8' stays as it is.
	return (cell & ~(joystick_map::JOYSTICK_MAP_LEFT | joystick_map::JOYSTICK_MAP_RIGHT))
			| ((cell & joystick_map::JOYSTICK_MAP_LEFT) ? joystick_map::JOYSTICK_MAP_RIGHT : 0)
			| ((cell & joystick_map::JOYSTICK_MAP_RIGHT) ? joystick_map::JOYSTICK_MAP_LEFT : 0);
}

// Gives the lower half of a map from its upper half: the cell of '7' becomes that of '1', while
// '4', '5' and '6' are unchanged.
u8 swap_up_down(u8 cell)
{
	return (cell & ~(joystick_map::JOYSTICK_MAP_UP | joystick_map::JOYSTICK_MAP_DOWN))
			| ((cell & joystick_map::JOYSTICK_MAP_UP) ? joystick_map::JOYSTICK_MAP_DOWN : 0)
			| ((cell & joystick_map::JOYSTICK_MAP_DOWN) ? joystick_map::JOYSTICK_MAP_UP : 0);
}

// an option fraction (0 to 1 of full deflection) in axis units; a value the
// option parser let through outside the range is held to it
s32 axis_units_from_option(float fraction)
{
	// Written as a negated comparison so that a NaN, for which every comparison is false, also
	// ends up as 0 instead of reaching the cast to integer. A fraction of 0.5 gives 32768.
	if (!(fraction >= 0.0f))
		fraction = 0.0f;
	else if (fraction > 1.0f)
		fraction = 1.0f;
	return s32(fraction * 65536.0f);
}

constexpr s32 AXIS_FULL = INPUT_AXIS_FULL;

} // anonymous namespace


//**************************************************************************
//  JOYSTICK MAP
//**************************************************************************

joystick_map::joystick_map()
{
	// parse leaves m_map alone when it fails, so the cells get a defined value before the default
	// text is read.
	for (auto &row : m_map)
		row.fill(JOYSTICK_MAP_NEUTRAL);
	parse(DEFAULT_MAP);
}

// Reads nine rows of nine cells, top row first, filling in what the text leaves out. With
// "7778...4445" the first row becomes 777888999 and the next two dots repeat it. The fourth row
// becomes 444555666 and the fifth copies it, since the text has ended. The last four mirror the
// rows above the middle, giving 444555666 and then three times 111222333. Returns false for an
// empty first row or an unknown character.
bool joystick_map::parse(std::string_view text)
{
	// The cells are built in a local copy, so a text that fails halfway leaves the current map and
	// its source text as they were.
	std::array<std::array<u8, 9>, 9> cells{ };
	std::size_t pos = 0;
	auto at_end = [&] { return pos >= text.size(); };

	for (int row = 0; row < 9; ++row)
	{
		if (at_end() || text[pos] == '.')
		{
			// a row not given repeats the one above, or mirrors the top
			// half once the text has ended
			if (row == 0)
				return false;
			// The middle row, 4, has no counterpart to mirror, so it copies row 3 even when the
			// text has ended. From row 5 on, row 8 - row lies in the part already filled.
			if (row < 5 || !at_end())
				cells[row] = cells[row - 1];
			else
				for (int col = 0; col < 9; ++col)
					cells[row][col] = swap_up_down(cells[8 - row][col]);
		}
		else
		{
			for (int col = 0; col < 9; ++col)
			{
				// Column 0 needs no test because the branch above has already ruled out the end of
				// the text and a dot. Later columns take a character only while the current row
				// still has one.
				if (col == 0 || (!at_end() && text[pos] != '.'))
				{
					bool valid;
					cells[row][col] = map_cell_for_char(text[pos++], valid);
					if (!valid)
						return false;
				}
				else if (col <= 4)
				{
					// Up to the middle column a missing cell repeats its left neighbour, so a row
					// given as one character fills columns 0 to 4 with it.
					cells[row][col] = cells[row][col - 1];
				}
				else
				{
					// Right of the middle the row mirrors itself: column 5 takes column 3 and
					// column 8 takes column 0, with left and right exchanged. The source column is
					// at most 3, so it is already set.
					cells[row][col] = swap_left_right(cells[row][8 - col]);
				}
			}
		}

		// one dot ends a row
		if (!at_end() && text[pos] == '.')
			++pos;
	}

	// Reached only when all nine rows were read. Text left over after the ninth row is ignored but
	// stays in m_origstring.
	m_map = cells;
	m_origstring = std::string(text);
	return true;
}

// Gives the map as it was written, followed by the nine expanded rows, so a log shows how a
// shortened text was filled in.
std::string joystick_map::to_string() const
{
	std::string result = m_origstring;
	result += '\n';
	for (auto const &row : m_map)
	{
		result += "  ";
		for (u8 const cell : row)
			result += map_char_for_cell(cell);
		result += '\n';
	}
	return result;
}

// Turns a stick position into direction bits. A sticky cell has no direction of its own and
// repeats the last result, so the answer depends on earlier calls, and each call on another kind
// of cell changes what a later sticky cell reports.
u8 joystick_map::update(s32 xaxisval, s32 yaxisval)
{
	// the host delivers -65536..65536; anything beyond is held to the edge
	// so that the lookup stays inside the 9 x 9 cells
	xaxisval = std::clamp(xaxisval, -AXIS_FULL, AXIS_FULL);
	yaxisval = std::clamp(yaxisval, -AXIS_FULL, AXIS_FULL);
	// Dividing by one more than the full width keeps the far edge in the last cell: 65536 gives 9
	// * 131072 / 131073 = 8, the centre 0 gives 4 and -65536 gives 0. The products fit in 32 bits
	// only because the values were clamped first.
	int const column = 9 * (xaxisval + AXIS_FULL) / (2 * AXIS_FULL + 1);
	int const row = 9 * (yaxisval + AXIS_FULL) / (2 * AXIS_FULL + 1);

	u8 const cell = m_map[row][column];
	if (cell != JOYSTICK_MAP_STICKY)
		m_lastmap = cell;
	return m_lastmap;
}


//**************************************************************************
//  ITEMS
//**************************************************************************

input_device_item::input_device_item(input_device &device, std::string_view name, void *host_object, int itemid, item_read_func read_callback, input_item_class itemclass)
	: m_device(device)
	, m_devclass(device.device_class())
	, m_name(name)
	, m_host_object(host_object)
	, m_device_host_object(device.host_object())
	, m_itemid(itemid)
	, m_itemclass(itemclass)
	, m_read_callback(read_callback)
{
	// the standard token of the id, else the name without spaces and
	// underscores (underscores separate the parts of a code's token)
	char const *const standard = (itemid <= ITEM_ID_LAST_STANDARD) ? input_item_standard_token(itemid) : nullptr;
	if (standard)
	{
		m_token = standard;
	}
	else
	{
		// Only ASCII letters are raised to upper case, whatever the locale. A name such as
		// "My_Axis 1" becomes "MYAXIS1".
		for (char const ch : m_name)
			if (ch != ' ' && ch != '_')
				m_token += char((ch >= 'a' && ch <= 'z') ? (ch - 'a' + 'A') : ch);
	}
}

// The device index is fetched at each call, so after remap_device_index the same item yields a
// code with its new index.
input_code input_device_item::code() const
{
	return input_code(m_device.device_class(), m_device.devindex(), m_itemclass, ITEM_MODIFIER_NONE, m_itemid);
}


input_device_switch_item::input_device_switch_item(input_device &device, std::string_view name, void *host_object, int itemid, item_read_func read_callback)
	: input_device_item(device, name, host_object, itemid, read_callback, ITEM_CLASS_SWITCH)
{
}

s32 input_device_switch_item::value_as_switch(input_item_modifier modifier)
{
	// light guns with off-screen reload: the second button is the first
	// button fired off the screen
	if (m_devclass == DEVICE_CLASS_LIGHTGUN && m_device.offscreen_reload())
	{
		// Its state is reported through the first button below, so reporting it here too would
		// count one press twice.
		if (m_itemid == ITEM_ID_BUTTON2)
			return 0;
		if (m_itemid == ITEM_ID_BUTTON1)
		{
			if (input_device_item *const button2 = m_device.item(ITEM_ID_BUTTON2))
			{
				// This uses read and not value_as_switch, which would answer 0 for the second
				// button. Both buttons are read before they are combined, so neither keeps an old
				// state.
				s32 const reload = button2->read();
				return reload | read();
			}
		}
	}

	// keyboards with steadykey report the state settled at the last frame
	if (m_devclass == DEVICE_CLASS_KEYBOARD && m_device.steadykey())
		return m_steady_state;

	return read();
}

// Polls the key and tells whether bit 0 differs from the previous call, so it must run once per
// frame for each key. For a press lasting one frame, the first call sees 0 become 1 and leaves the
// steady state at 0. The second sees 1 become 0 and sets the steady state to 1, which holds until
// the next quiet frame.
bool input_device_switch_item::steadykey_changed()
{
	s32 const previous = m_previous_state;
	m_previous_state = read();

	if (((m_current ^ previous) & 1) == 0)
		return false;

	// a key that went up before its press was ever reported still counts
	// as one press
	if (((m_current | m_steady_state) & 1) == 0)
		m_steady_state = 1;
	return true;
}


input_device_absolute_item::input_device_absolute_item(input_device &device, std::string_view name, void *host_object, int itemid, item_read_func read_callback)
	: input_device_item(device, name, host_object, itemid, read_callback, ITEM_CLASS_ABSOLUTE)
{
}

// Answers whether the axis is pushed the way the modifier names. Joystick directions use the 9 x 9
// map when the device has both an X and a Y axis. Other cases look at the sign of the shaped
// value, and a modifier without a direction gives 0.
s32 input_device_absolute_item::value_as_switch(input_item_modifier modifier)
{
	s32 const value = shaped(read());

	// joystick directions come from the stick's map, at the raw position
	if (m_devclass == DEVICE_CLASS_JOYSTICK && modifier >= ITEM_MODIFIER_LEFT && modifier <= ITEM_MODIFIER_DOWN)
	{
		input_device_item *const xaxis = m_device.item(ITEM_ID_XAXIS);
		input_device_item *const yaxis = m_device.item(ITEM_ID_YAXIS);
		if (xaxis && yaxis)
		{
			// The map needs both axes from the same moment. One was read at the top of this
			// method, so the other is read here before current() is used.
			if (m_itemid == ITEM_ID_XAXIS)
				yaxis->read();
			else
				xaxis->read();
			auto &joystick = static_cast<input_device_joystick &>(m_device);
			// The modifiers from left to down are numbered 4 to 7 and select bits 0 to 3 of the
			// cell, so down shifts by 3. A diagonal cell has two bits set and answers yes for both
			// of its directions.
			return (joystick.joymap().update(xaxis->current(), yaxis->current()) >> (modifier - ITEM_MODIFIER_LEFT)) & 1;
		}
	}

	switch (modifier)
	{
	case ITEM_MODIFIER_POS:
	case ITEM_MODIFIER_RIGHT:
	case ITEM_MODIFIER_DOWN:
		return value > 0;
	case ITEM_MODIFIER_NEG:
	case ITEM_MODIFIER_LEFT:
	case ITEM_MODIFIER_UP:
		return value < 0;
	default:
		return 0;
	}
}

bool input_device_absolute_item::axis_moved_since(input_item_modifier modifier, s32 remembered)
{
	s32 const value = value_as_absolute(modifier);

	// a light gun off the screen has not been aimed
	if (m_devclass == DEVICE_CLASS_LIGHTGUN && (value == -AXIS_FULL || value == AXIS_FULL))
		return false;
	// The move must exceed 32768, a quarter of the range from -65536 to 65536. The difference is
	// taken in 64 bits so that no pair of 32-bit values can overflow it.
	return std::abs(s64(value) - s64(remembered)) > 0x8000;
}


input_device_relative_item::input_device_relative_item(input_device &device, std::string_view name, void *host_object, int itemid, item_read_func read_callback)
	: input_device_item(device, name, host_object, itemid, read_callback, ITEM_CLASS_RELATIVE)
{
}

s32 input_device_relative_item::value_as_relative(input_item_modifier modifier)
{
	s32 const value = read();
	return (modifier == ITEM_MODIFIER_REVERSE) ? -value : value;
}

// A relative axis acts as a switch while it moves: the sign of the value just read decides, and no
// movement answers no in both directions. There is no dead zone here.
s32 input_device_relative_item::value_as_switch(input_item_modifier modifier)
{
	switch (modifier)
	{
	case ITEM_MODIFIER_POS:
	case ITEM_MODIFIER_RIGHT:
	case ITEM_MODIFIER_DOWN:
		return read() > 0;
	case ITEM_MODIFIER_NEG:
	case ITEM_MODIFIER_LEFT:
	case ITEM_MODIFIER_UP:
		return read() < 0;
	default:
		return 0;
	}
}

bool input_device_relative_item::axis_moved_since(input_item_modifier modifier, s32 remembered)
{
	// A change of exactly 10240 does not count yet. The value passes through value_as_relative, so
	// remembered has to come from a reading with the same modifier.
	return std::abs(s64(value_as_relative(modifier)) - s64(remembered)) > 10240;
}


//**************************************************************************
//  DEVICES
//**************************************************************************

input_device::input_device(input_manager &manager, std::string_view name, std::string_view id, void *host_object)
	: m_manager(manager)
	, m_name(name)
	, m_id(id)
	, m_items(std::make_unique<std::unique_ptr<input_device_item>[]>(ITEM_ID_COUNT))
	, m_host_object(host_object)
	, m_steadykey(manager.machine().options().steady_key())
	, m_offscreen_reload(manager.machine().options().offscreen_reload())
{
}

input_device::~input_device()
{
}

running_machine &input_device::machine() const
{
	return m_manager.machine();
}

// Creates an item, stores it under its id and returns that id, which differs from the requested
// one for the three "other" ids. The device owns the item. A directly requested id that is already
// taken has its earlier item replaced.
int input_device::add_item(std::string_view name, input_item_id itemid, item_read_func read_callback, void *host_object)
{
	if (machine().phase() != MACHINE_PHASE_STARTING)
		throw emu_fatalerror("Can only call input_device::add_item at init time!");

	if (!read_callback)
		throw emu_fatalerror("Input: Item %s on %s has no reader\n", std::string(name), m_name);

	// an extra item takes the first free id from 231 up
	int id = itemid;
	if (itemid >= ITEM_ID_OTHER_SWITCH && itemid <= ITEM_ID_OTHER_AXIS_RELATIVE)
	{
		id = ITEM_ID_FIRST_EXTRA;
		// The bound is tested before the slot, so the search never looks past the 4096 slots. The
		// first extra item of a device gets 231, the next 232, whatever their kinds.
		while (id <= ITEM_ID_MAXIMUM && m_items[id])
			++id;
		if (id > ITEM_ID_MAXIMUM)
			throw emu_fatalerror("Input: No free item id for %s on %s\n", std::string(name), m_name);
	}
	else if (itemid <= ITEM_ID_INVALID || itemid > ITEM_ID_MAXIMUM)
	{
		throw emu_fatalerror("Input: Item id %d of %s on %s is out of range\n", int(itemid), std::string(name), m_name);
	}

	// the kind is decided on the id asked for
	std::unique_ptr<input_device_item> item;
	// The id finally assigned would give the wrong kind: an extra switch is asked for as 227 but
	// may be stored as 231, which a joystick's class would call an absolute axis.
	switch (m_manager.device_class(device_class()).standard_item_class(itemid))
	{
	case ITEM_CLASS_SWITCH:
		item = std::make_unique<input_device_switch_item>(*this, name, host_object, id, read_callback);
		break;
	case ITEM_CLASS_RELATIVE:
		item = std::make_unique<input_device_relative_item>(*this, name, host_object, id, read_callback);
		break;
	default:
		item = std::make_unique<input_device_absolute_item>(*this, name, host_object, id, read_callback);
		break;
	}
	m_items[id] = std::move(item);
	m_highest_item_id = std::max(m_highest_item_id, id);
	return id;
}

// Finds the given text anywhere in the device's id, ignoring the case of ASCII letters. An empty
// text matches every device.
bool input_device::matches_id(std::string_view deviceid) const
{
	auto upper = [] (std::string_view text)
	{
		std::string result(text);
		for (char &ch : result)
			if (ch >= 'a' && ch <= 'z')
				ch = char(ch - 'a' + 'A');
		return result;
	};
	return upper(m_id).find(upper(deviceid)) != std::string::npos;
}


// Holds back the reported key states while keys are still changing, so that keys pressed a frame
// apart appear together. One changed key delays the whole keyboard by a frame.
void input_device_keyboard::apply_steadykey() const
{
	// first pass: read every key and see whether any changed this frame
	bool changed = false;
	// The loop must not stop at the first change, because steadykey_changed also records each
	// key's state for the next frame's comparison. Empty ids and items that are not switches are
	// passed over.
	for (int id = ITEM_ID_FIRST_VALID; id <= highest_item_id(); ++id)
	{
		input_device_item *const item = this->item(id);
		if (item && item->itemclass() == ITEM_CLASS_SWITCH)
			changed |= static_cast<input_device_switch_item *>(item)->steadykey_changed();
	}

	// a quiet frame lets the keys' states through together
	if (!changed)
	{
		for (int id = ITEM_ID_FIRST_VALID; id <= highest_item_id(); ++id)
		{
			input_device_item *const item = this->item(id);
			if (item && item->itemclass() == ITEM_CLASS_SWITCH)
				static_cast<input_device_switch_item *>(item)->steadykey_update_to_current();
		}
	}
}


input_device_joystick::input_device_joystick(input_manager &manager, std::string_view name, std::string_view id, void *host_object)
	: input_device(manager, name, id, host_object)
{
	emu_options &options = manager.machine().options();
	m_deadzone = axis_units_from_option(options.joystick_deadzone());
	m_saturation = axis_units_from_option(options.joystick_saturation());

	// the reciprocal of the span for the division in shape_absolute_value:
	// rounded up, it gives the exact quotient of any 32-bit numerator by a
	// divisor below 2^17 (the error n * (m * d - 2^64) stays below 2^64)
	s64 const span = s64(m_saturation) - s64(m_deadzone);
	// A span of 1 is left out because its reciprocal, 2^64, would wrap to 0. Zero or negative
	// spans, where the dead zone reaches the saturation, are left out too. With options of 0.25
	// and 0.75 the span is 32768 and the reciprocal 2^49.
	if (span > 1 && span < (s64(1) << 17))
		m_span_reciprocal = ~u64(0) / u64(span) + 1;

	// "auto" or nothing means the default map
	char const *const mapopt = options.joystick_map();
	std::string_view const mapstring = mapopt ? mapopt : "";
	if (!mapstring.empty() && mapstring != "auto")
	{
		if (!m_joymap.parse(mapstring))
		{
			osd_print_error("Invalid joystick map: %s\n", std::string(mapstring));
			m_joymap.parse(joystick_map::DEFAULT_MAP);
		}
		else
		{
			osd_print_verbose("Input: Default joystick map = %s\n", m_joymap.to_string());
		}
	}
}

bool input_device_joystick::set_joystick_map(joystick_map const &map)
{
	manager().note_setup_change();
	m_joymap = map;
	// Drops the remembered direction, which would otherwise come from another map and be repeated
	// if the stick first lands on a sticky cell.
	m_joymap.reset_last();
	return true;
}


//**************************************************************************
//  CLASSES
//**************************************************************************

input_class::input_class(input_manager &manager, input_device_class devclass, char const *name, bool enabled, bool multi)
	: m_manager(manager)
	, m_devclass(devclass)
	, m_name(name)
	, m_enabled(enabled)
	, m_multi(multi)
{
}

input_class::~input_class()
{
}

running_machine &input_class::machine() const
{
	return m_manager.machine();
}

// Puts a new device of this class in the lowest free slot. The class owns it and the caller gets a
// reference. Devices can be added only while the machine is starting.
input_device &input_class::add_device(std::string_view name, std::string_view id, void *host_object)
{
	if (machine().phase() != MACHINE_PHASE_STARTING)
		throw emu_fatalerror("Can only call input_class::add_device at init time!");

	for (int index = 0; index < DEVICE_SLOTS; ++index)
	{
		if (m_device[index])
			continue;

		m_device[index] = create_class_device(name, id, host_object);
		input_device &device = *m_device[index];
		// Item codes carry this index, so it has to equal the slot number. The log shows it
		// counted from 1.
		device.set_devindex(index);
		m_highest_index = std::max(m_highest_index, index);

		if (id.empty())
			osd_print_verbose("Input: Adding %s #%d: %s\n", m_name, index + 1, std::string(name));
		else
			osd_print_verbose("Input: Adding %s #%d: %s (device id: %s)\n", m_name, index + 1, std::string(name), std::string(id));
		return device;
	}

	throw emu_fatalerror("Input: Too many %s devices\n", m_name);
}

input_item_class input_class::standard_item_class(int itemid) const
{
	// This test comes before the one for the mouse, so that mouse buttons stay switches. It covers
	// the keys up to 120 and the run from 129 to 194: buttons, start, select, hats and additional
	// switches.
	if (itemid == ITEM_ID_OTHER_SWITCH || itemid <= ITEM_ID_CANCEL || (itemid >= ITEM_ID_BUTTON1 && itemid <= ITEM_ID_ADD_SWITCH16))
		return ITEM_CLASS_SWITCH;
	// On a mouse everything that is not a switch is relative, even an axis requested as absolute.
	// On other classes only the relative ids are, and what remains, such as 121 to 128 or 195 to
	// 210, is absolute.
	if (m_devclass == DEVICE_CLASS_MOUSE || itemid == ITEM_ID_OTHER_AXIS_RELATIVE || (itemid >= ITEM_ID_ADD_RELATIVE1 && itemid <= ITEM_ID_ADD_RELATIVE16))
		return ITEM_CLASS_RELATIVE;
	return ITEM_CLASS_ABSOLUTE;
}

void input_class::enable(bool state)
{
	m_enabled = state;
	m_manager.note_setup_change();
}

void input_class::set_multi(bool multi)
{
	m_multi = multi;
	m_manager.note_setup_change();
}

// Exchanges two slots, either of which may be empty, and gives each moved device its new index.
// Indexes out of range change no slot, though the setup change has been noted by then.
void input_class::remap_device_index(int oldindex, int newindex)
{
	manager().note_setup_change();
	if (oldindex < 0 || oldindex >= DEVICE_SLOTS || newindex < 0 || newindex >= DEVICE_SLOTS)
		return;

	std::swap(m_device[oldindex], m_device[newindex]);
	if (m_device[oldindex])
		m_device[oldindex]->set_devindex(oldindex);
	if (m_device[newindex])
		m_device[newindex]->set_devindex(newindex);
	m_highest_index = std::max(m_highest_index, newindex);
}


input_class_keyboard::input_class_keyboard(input_manager &manager)
	: input_class(manager, DEVICE_CLASS_KEYBOARD, "keyboard", true, manager.machine().options().multi_keyboard())
{
	// Runs the steady key update once per machine frame. The delegate holds a plain pointer to
	// this object.
	manager.machine().add_notifier(MACHINE_NOTIFY_FRAME, machine_notify_delegate(VORN_FUNC(input_class_keyboard::steadykey_frame_update), this));
}

void input_class_keyboard::steadykey_frame_update()
{
	// Slots up to the highest index can be empty after a remap, so each pointer is tested before
	// use.
	for (int index = 0; index <= highest_index(); ++index)
	{
		auto *const keyboard = static_cast<input_device_keyboard *>(device(index));
		if (keyboard && keyboard->steadykey())
			keyboard->apply_steadykey();
	}
}

std::unique_ptr<input_device> input_class_keyboard::create_class_device(std::string_view name, std::string_view id, void *host_object)
{
	return std::make_unique<input_device_keyboard>(manager(), name, id, host_object);
}


input_class_mouse::input_class_mouse(input_manager &manager)
	: input_class(manager, DEVICE_CLASS_MOUSE, "mouse", manager.machine().options().mouse(), manager.machine().options().multi_mouse())
{
}

std::unique_ptr<input_device> input_class_mouse::create_class_device(std::string_view name, std::string_view id, void *host_object)
{
	return std::make_unique<input_device_mouse>(manager(), name, id, host_object);
}


input_class_lightgun::input_class_lightgun(input_manager &manager)
	: input_class(manager, DEVICE_CLASS_LIGHTGUN, "lightgun", manager.machine().options().lightgun(), true)
{
}

std::unique_ptr<input_device> input_class_lightgun::create_class_device(std::string_view name, std::string_view id, void *host_object)
{
	return std::make_unique<input_device_lightgun>(manager(), name, id, host_object);
}


input_class_joystick::input_class_joystick(input_manager &manager)
	: input_class(manager, DEVICE_CLASS_JOYSTICK, "joystick", manager.machine().options().joystick(), true)
{
}

// Gives one map to every joystick present. The text is parsed into a local map first, so an
// invalid one returns false and leaves all sticks unchanged. Each stick gets its own copy and so
// keeps its own last direction.
bool input_class_joystick::apply_joystick_map_to_all(std::string_view mapstring)
{
	joystick_map map;
	if (!map.parse(mapstring))
		return false;

	osd_print_verbose("Input: Changing default joystick map = %s\n", map.to_string());
	for (int index = 0; index <= highest_index(); ++index)
		if (auto *const joystick = static_cast<input_device_joystick *>(device(index)))
			joystick->set_joystick_map(map);
	return true;
}

std::unique_ptr<input_device> input_class_joystick::create_class_device(std::string_view name, std::string_view id, void *host_object)
{
	return std::make_unique<input_device_joystick>(manager(), name, id, host_object);
}
