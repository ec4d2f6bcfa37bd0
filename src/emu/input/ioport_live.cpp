// The emulated machine's inputs at run time: the ports' live state made at
// start, the frame update that turns host input into port values, and the
// reads and writes devices make between frames.

#include "input/ioport.h"

#include "input/input.h"
#include "input/inputdev.h"

#include "device/device.h"
#include "emucore.h"
#include "osdepend.h"
#include "runtime/bookkeeping.h"
#include "runtime/config.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "ui/uimain.h"
#include "media/fileio.h"
#include "ioprocs.h"
#include "xmlfile.h"
#include "osdprint.h"
#include "strformat.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

// the tree is walked at most this deep
constexpr int MAX_DEVICE_DEPTH = 255;

// the joystick map of sticks that are turned with the screen: four ways,
// with the diagonals going to the nearer direction
constexpr char ROTATED_JOYSTICK_MAP[] = "4444s8888..444458888.444555888.ss5.222555666.222256666.2222s6666.2222s6666";

template <typename F>
void walk_devices(device_t &device, int depth, F &&action)
{
	action(device);
	if (depth < MAX_DEVICE_DEPTH)
		for (device_t *child = device.first_child(); child; child = child->next())
			walk_devices(*child, depth + 1, action);
}

s32 saturate_s32(s64 value)
{
	return s32(std::clamp<s64>(value, std::numeric_limits<s32>::min(), std::numeric_limits<s32>::max()));
}

u8 mask_shift(ioport_value mask)
{
	// a field always has a bit; a mask of 0 is taken as no shift
	return mask ? u8(std::countr_zero(mask)) : 0;
}

// The attoseconds of a time difference, clamped to one second either way;
// a difference with "never" counts as a whole second.
s64 clamped_attoseconds(attotime const &delta)
{
	if (delta.is_never())
		return ATTOSECONDS_PER_SECOND;
	if (delta.seconds() == 0)
		return delta.attoseconds();
	if (delta.seconds() == -1)
		return delta.attoseconds() - ATTOSECONDS_PER_SECOND;
	return (delta.seconds() > 0) ? ATTOSECONDS_PER_SECOND : -ATTOSECONDS_PER_SECOND;
}

s64 nanoseconds_between(attotime const &from, attotime const &to)
{
	attotime const delta = to.is_never() ? attotime::never : (to - from);
	return clamped_attoseconds(delta) / ATTOSECONDS_PER_NANOSECOND;
}

} // anonymous namespace


//**************************************************************************
//  LIVE STATE CONSTRUCTION
//**************************************************************************

ioport_field_live::ioport_field_live(ioport_field &field, analog_field_state *analogstate)
	: analog(analogstate)
	, value(field.defvalue())
	, toggle(field.toggle())
{
	for (int kind = SEQ_TYPE_STANDARD; kind < SEQ_TYPE_TOTAL; ++kind)
		seq[kind] = field.own_input_seq(kind);

	// a joystick direction joins its player's stick
	if (field.is_digital_joystick())
	{
		int const offset = int(field.type()) - int(IPT_DIGITAL_JOYSTICK_FIRST);
		joystick = &field.manager().digjoystick(field.player(), offset / 4);
		joydir = u8(offset % 4);
		joystick->add_axis(field, joydir);
	}

	// a key without a declared name is named after the characters it types
	if ((field.type() == IPT_KEYBOARD || field.type() == IPT_KEYPAD) && !field.specific_name())
	{
		std::string built;
		for (int which = 0; which < int(ioport_field::CHAR_SLOTS); ++which)
		{
			if (field.keyboard_codes(which).empty())
				break;
			built += util::string_format("%-*s ", 2, field.key_name(which));
		}
		std::size_t const first = built.find_first_not_of(" \t\r\n");
		std::size_t const last = built.find_last_not_of(" \t\r\n");
		name = (first == std::string::npos) ? std::string("Unnamed Key") : built.substr(first, last - first + 1);
	}
}

ioport_port_live::ioport_port_live(ioport_port &port)
	: manager(port.device().machine_ptr() ? &port.manager() : nullptr)
{
	for (auto const &fieldptr : port.fields())
	{
		ioport_field &field = *fieldptr;
		analog_field_state *analog = nullptr;
		if (field.is_analog())
		{
			analogs.push_back(std::make_unique<analog_field_state>(field));
			analog = analogs.back().get();
		}

		u8 const shift = mask_shift(field.mask());
		if (field.has_read())
			readers.push_back(ioport_dynamic_field{ &field, shift, field.defvalue() >> shift });
		if (field.has_write())
			writers.push_back(ioport_dynamic_field{ &field, shift, field.defvalue() >> shift });

		field.init_live_state(analog);
	}
}

void ioport_field::init_live_state(analog_field_state *analog)
{
	m_read.bind_by_tag();
	m_write.bind_by_tag();
	m_crosshair_mapper.bind_by_tag();

	m_live = std::make_unique<ioport_field_live>(*this, analog);

	m_condition.initialize(device());
	for (ioport_setting &setting : m_settings)
		setting.condition().initialize(device());
}

void ioport_port::init_live_state()
{
	m_live = std::make_unique<ioport_port_live>(*this);
}


//**************************************************************************
//  ANALOG FIELDS
//**************************************************************************

analog_field_state::analog_field_state(ioport_field &field)
	: m_field(field)
	, m_shift(mask_shift(field.mask()))
	, m_adjdefvalue(s32(field.defvalue() & field.mask()) >> m_shift)
	, m_adjmin(s32(field.minval() & field.mask()) >> m_shift)
	, m_adjmax(s32(field.maxval() & field.mask()) >> m_shift)
	, m_sensitivity(std::max<s32>(field.sensitivity(), 1))
	, m_reverse(field.analog_reverse())
	, m_delta(field.delta())
	, m_centerdelta(field.centerdelta())
{
	bool absolute_scaling = false;
	switch (field.type())
	{
	case IPT_PEDAL:
	case IPT_PEDAL2:
	case IPT_PEDAL3:
		// pedals rest at the bottom of their travel
		m_center = -0x10000;
		m_accum = saturate_s32(s64(-0x10000) * 100 / m_sensitivity);
		[[fallthrough]];
	case IPT_AD_STICK_X:
	case IPT_AD_STICK_Y:
	case IPT_AD_STICK_Z:
	case IPT_PADDLE:
	case IPT_PADDLE_V:
		m_absolute = true;
		m_autocenter = true;
		m_interpolate = !field.analog_reset();
		absolute_scaling = true;
		break;

	case IPT_LIGHTGUN_X:
	case IPT_LIGHTGUN_Y:
		m_absolute = true;
		absolute_scaling = true;
		break;

	case IPT_POSITIONAL:
	case IPT_POSITIONAL_V:
		// positions count from 0 to the raw maximum, exclusive
		m_adjmin = 0;
		m_positionalscale = s64(field.maxval()) * 128;
		m_adjmax = s32(field.maxval()) - 1;
		m_wraps = field.analog_wraps();
		m_autocenter = !m_wraps;
		break;

	case IPT_DIAL:
	case IPT_DIAL_V:
	case IPT_TRACKBALL_X:
	case IPT_TRACKBALL_Y:
	case IPT_MOUSE_X:
	case IPT_MOUSE_Y:
		m_wraps = true;
		m_interpolate = !field.analog_reset();
		break;

	default:
		throw emu_fatalerror("Unknown analog port type -- don't know if it is absolute or not\n");
	}

	if (absolute_scaling)
	{
		s64 const d = m_adjdefvalue, lo = m_adjmin, hi = m_adjmax;
		if (d == lo || d == hi)
		{
			// resting at one end: one scale over the whole travel
			m_single_scale = true;
			m_scalepos = m_scaleneg = (hi - lo) * 128;
			m_reverse_val = 0x10000;
		}
		else
		{
			m_single_scale = false;
			m_scalepos = (hi - d) * 256;
			m_scaleneg = (d - lo) * 256;
			if (lo > hi)
				m_scaleneg = -m_scaleneg;
			m_reverse_val = 0;
		}
	}
	else
	{
		// relative controls: 512 internal units per field unit
		if (m_adjmin > m_adjmax)
			m_adjmin = -m_adjmin;
		if (m_wraps)
			m_adjmax = saturate_s32(s64(m_adjmax) + 1);
		m_minimum = saturate_s32((s64(m_adjmin) - m_adjdefvalue) * 512);
		m_maximum = saturate_s32((s64(m_adjmax) - m_adjdefvalue) * 512);
		m_scalepos = m_scaleneg = 0x8000;
		if (field.analog_reset())
			m_reverse_val = 0;
		else
		{
			s64 reverse = s64(m_minimum) + m_maximum;
			if (m_wraps)
				reverse -= (field.type() == IPT_POSITIONAL || field.type() == IPT_POSITIONAL_V) ? 1 : 512;
			m_reverse_val = saturate_s32(reverse);
		}
	}

	// key steps are taken in field units; a zero scale (no travel) has none
	m_keyscalepos = m_scalepos ? (s64(1) << 48) / m_scalepos : 0;
	m_keyscaleneg = m_scaleneg ? (s64(1) << 48) / m_scaleneg : 0;
}

s64 analog_field_state::apply_scale(s64 value, s64 scale)
{
	// 24 fraction bits; a product beyond 64 bits saturates
	s64 product;
	if (__builtin_mul_overflow(value, scale, &product))
		product = ((value < 0) != (scale < 0)) ? std::numeric_limits<s64>::min() : std::numeric_limits<s64>::max();
	return product / (s64(1) << 24);
}

s64 analog_field_state::apply_inverse_sensitivity(s64 value) const
{
	return value * 100 / m_sensitivity;
}

s64 analog_field_state::apply_min_max(s64 value) const
{
	s64 const adjmin = apply_inverse_sensitivity(m_minimum);
	s64 const adjmax = apply_inverse_sensitivity(m_maximum);
	return std::clamp(value, std::min(adjmin, adjmax), std::max(adjmin, adjmax));
}

s32 analog_field_state::apply_settings(s32 rawvalue) const
{
	s64 value = rawvalue;
	if (!m_wraps)
		value = apply_min_max(value);

	// sensitivity in percent, rounded to the nearest unit, halves away from 0
	value = s64(std::llround(double(m_sensitivity) * double(value) / 100.0));

	if (m_reverse)
		value = s64(m_reverse_val) - value;
	else if (m_single_scale)
		value += 0x10000;

	value = s64(m_adjdefvalue) + apply_scale(value, (value >= 0) ? m_scalepos : m_scaleneg);

	if (m_wraps)
	{
		s64 const range = s64(m_adjmax) - m_adjmin;
		if (range <= 0)
			value = m_adjmin;
		else
		{
			s64 offset = (value - m_adjmin) % range;
			if (offset < 0)
				offset += range;
			value = m_adjmin + offset;
		}
	}
	return saturate_s32(value);
}

void analog_field_state::frame_update(running_machine &machine)
{
	// a position outside the range (a changed sensitivity) comes back in
	if (!m_wraps)
	{
		s64 const hi = apply_inverse_sensitivity(m_maximum);
		s64 const lo = apply_inverse_sensitivity(m_minimum);
		if (m_accum > hi)
			m_accum = saturate_s32(hi);
		else if (m_accum < lo)
			m_accum = saturate_s32(lo);
	}
	m_previous = m_accum;

	input_manager &input = machine.input();
	bool const reset = m_field.analog_reset();
	input_item_class itemclass;
	s32 const rawvalue = input.seq_axis_value(m_field.input_seq(SEQ_TYPE_STANDARD), itemclass);
	s64 delta = 0;

	if (itemclass == ITEM_CLASS_ABSOLUTE)
	{
		if (!m_absolute && !m_positionalscale)
		{
			// an absolute axis on a relative control moves it by an eighth
			if (rawvalue != 0)
			{
				m_accum = saturate_s32(s64(reset ? 0 : m_accum) + rawvalue / 8);
				m_lastdigital = false;
				return;
			}
		}
		else if (rawvalue != m_previousanalog)
		{
			m_previousanalog = rawvalue;
			if (m_absolute || reset)
				m_accum = saturate_s32(apply_inverse_sensitivity(rawvalue));
			else
			{
				s64 position = apply_scale(s64(rawvalue) + 0x10000, m_positionalscale) * 512 + m_minimum;
				position = std::min<s64>(position, m_maximum);
				m_accum = saturate_s32(apply_inverse_sensitivity(position));
			}
			m_lastdigital = false;
			return;
		}
	}
	else if (itemclass == ITEM_CLASS_RELATIVE && rawvalue != 0)
	{
		delta = rawvalue;
		m_lastdigital = false;
	}

	// the increment and decrement keys move by the key delta per frame, or
	// by one unit per press without one
	s64 const keyscale = (m_accum >= 0) ? m_keyscalepos : m_keyscaleneg;
	bool keypressed = false;
	if (input.seq_pressed(m_field.input_seq(SEQ_TYPE_DECREMENT)))
	{
		keypressed = true;
		if (m_delta)
			delta -= apply_scale(m_delta, keyscale);
		else if (!m_lastdigital)
			delta -= apply_scale(1, keyscale);
		m_lastdigital = true;
	}
	if (input.seq_pressed(m_field.input_seq(SEQ_TYPE_INCREMENT)))
	{
		keypressed = true;
		if (m_delta)
			delta += apply_scale(m_delta, keyscale);
		else if (!m_lastdigital)
			delta += apply_scale(1, keyscale);
		m_lastdigital = true;
	}

	m_accum = saturate_s32(s64(reset ? 0 : m_accum) + delta);

	// after the keys are let go, a centring control drifts back
	if (m_autocenter)
	{
		s64 const center = apply_inverse_sensitivity(m_center);
		if (m_lastdigital && !keypressed)
		{
			if (m_accum >= center)
			{
				s64 const moved = s64(m_accum) - apply_scale(m_centerdelta, m_keyscalepos);
				m_accum = saturate_s32(moved);
				if (moved < center)
				{
					m_accum = saturate_s32(center);
					m_lastdigital = false;
				}
			}
			else
			{
				s64 const moved = s64(m_accum) + apply_scale(m_centerdelta, m_keyscaleneg);
				m_accum = saturate_s32(moved);
				if (moved > center)
				{
					m_accum = saturate_s32(center);
					m_lastdigital = false;
				}
			}
		}
	}
	else if (!keypressed)
	{
		m_lastdigital = false;
	}
}

void analog_field_state::read(ioport_value &result)
{
	if (!m_field.enabled())
		return;

	ioport_value const mask = m_field.mask();
	if (m_was_written)
	{
		result = (result & ~mask) | ((ioport_value(m_written_value) << m_shift) & mask);
		return;
	}

	// smooth movement between frames for controls that interpolate
	s64 value = m_accum;
	ioport_manager &manager = m_field.manager();
	if (m_interpolate && manager.last_delta_nsec() != 0)
	{
		s64 const elapsed = nanoseconds_between(manager.last_frame_time(), m_field.machine().time());
		value = s64(m_previous) + (s64(s32(u32(m_accum) - u32(m_previous))) * elapsed) / manager.last_delta_nsec();
	}

	s64 mapped = apply_settings(saturate_s32(value));
	if (ioport_value const *const remap = m_field.remap_table())
		mapped = remap[ioport_value(mapped)];
	if (m_field.analog_invert())
		mapped = ~mapped;

	result = (result & ~mask) | ((ioport_value(mapped) << m_shift) & mask);
}

void analog_field_state::set_value(s32 value)
{
	m_was_written = true;
	if (value > m_adjmax)
		m_written_value = m_adjmax;
	else if (value < m_adjmin)
		m_written_value = m_adjmin;
	else
		m_written_value = value;
}

void analog_field_state::clear_value()
{
	m_written_value = m_adjdefvalue;
	m_was_written = false;
}

float analog_field_state::crosshair_read() const
{
	s32 const mapped = apply_settings(m_accum);
	s64 const range = s64(m_adjmax) - m_adjmin;
	if (range == 0)
		return 0.0f;
	ioport_value const bits = ioport_value(mapped) & (m_field.mask() >> m_shift);
	return float(s64(s32(bits)) - m_adjmin) / float(range);
}

float ioport_field::crosshair_position()
{
	if (!m_live || !m_live->analog)
		return 0.0f;

	float position = m_live->analog->crosshair_read();
	position = m_crosshair_scale * ((m_crosshair_scale < 0.0f) ? (position - 1.0f) : position) + m_crosshair_offset;
	if (!m_crosshair_mapper.isnull())
		position = m_crosshair_mapper(position);
	return position;
}


//**************************************************************************
//  DIGITAL FIELDS AND JOYSTICKS
//**************************************************************************

void digital_joystick::frame_update(input_manager &input)
{
	m_previous = m_current;
	m_current = 0;

	for (int direction = UP; direction < DIRECTION_COUNT; ++direction)
		for (ioport_field *field : m_field[direction])
			if (input.seq_pressed(field->input_seq(SEQ_TYPE_STANDARD)))
			{
				m_current |= u8(1 << direction);
				break;
			}

	// opposite directions cancel
	if ((m_current & (UP_BIT | DOWN_BIT)) == (UP_BIT | DOWN_BIT))
		m_current &= ~(UP_BIT | DOWN_BIT);
	if ((m_current & (LEFT_BIT | RIGHT_BIT)) == (LEFT_BIT | RIGHT_BIT))
		m_current &= ~(LEFT_BIT | RIGHT_BIT);

	// a 4-way stick takes the newly pressed direction, else the horizontal
	if (m_current != m_previous)
	{
		m_current4way = m_current;
		if ((m_current4way & (UP_BIT | DOWN_BIT)) && (m_current4way & (LEFT_BIT | RIGHT_BIT)))
		{
			m_current4way &= ~m_previous;
			if ((m_current4way & (UP_BIT | DOWN_BIT)) && (m_current4way & (LEFT_BIT | RIGHT_BIT)))
				m_current4way &= ~(UP_BIT | DOWN_BIT);
		}
	}
}

void ioport_field::menu_frame(input_manager &input)
{
	// a key pressed while a menu shows that is still held as the menu goes
	// (the Escape, Tab or Return that closed it, the Backspace typed in it)
	// reaches the machine only once let go and pressed again; a key held
	// since before the menu came is held for it still, through the menu
	// (frame_update)
	if (!has_live() || !enabled() || m_live->analog)
		return;
	if (!input.seq_pressed(input_seq(SEQ_TYPE_STANDARD)))
		m_live->last = m_live->held_back = false;
	else if (!m_live->last)
		m_live->held_back = true;
}

void ioport_field::frame_update(ioport_value &result, ioport_frame_state const &frame)
{
	if (!enabled())
		return;

	if (m_live->analog)
	{
		m_live->analog->frame_update(machine());
		return;
	}

	// host input does not reach the machine while a menu or a start-up
	// screen is up (frame.menu_showing: the interface withholds the keys),
	// but for a
	// key held since before the menu came, which stays held through it:
	// let go as the menu came and held again as it went, it would read as
	// a second press (a held direction moving twice)
	if (frame.menu_showing)
	{
		menu_frame(frame.input);
		if (m_live->last && !m_live->held_back && !m_live->toggle && (m_impulse == 0))
			result |= m_mask;
		return;
	}

	if (m_live->lockout)
	{
		if (m_digital_value)
			result |= m_mask;
		return;
	}

	bool host = frame.input.seq_pressed(input_seq(SEQ_TYPE_STANDARD));
	if (m_live->held_back)
	{
		if (host)
			host = false;
		else
			m_live->held_back = false;
	}

	bool pressed = m_digital_value || host;
	bool const changed = pressed != m_live->last;
	m_live->last = pressed;

	// the option "coin_impulse" can turn impulses off or lengthen them
	int impulse = m_impulse;
	int const coin_impulse = frame.coin_impulse;
	if (coin_impulse < 0)
		impulse = 0;
	else if (coin_impulse > 0 && ((m_type >= IPT_COIN1 && m_type <= IPT_COIN12) || m_impulse != 0))
		impulse = coin_impulse;

	if (changed && pressed)
	{
		if (impulse != 0 && m_live->impulse == 0)
			m_live->impulse = u8(impulse);
		if (m_live->toggle)
		{
			if (m_settings.empty())
				m_live->value ^= m_mask;
			else
				step_setting_forward();
		}
	}

	if (impulse != 0)
	{
		pressed = m_live->impulse != 0;
		if (m_live->impulse != 0)
			--m_live->impulse;
	}

	// a toggled value reaches the port through the default bits
	if (m_live->toggle)
		pressed = false;
	if (!pressed)
		return;

	// a stick only gives directions its way allows
	if (!m_digital_value && m_live->joystick && m_way != 16 && !frame.joystick_contradictory)
	{
		u8 const held = (m_way == 4) ? m_live->joystick->current4way() : m_live->joystick->current();
		if (!(held & (1 << m_live->joydir)))
			return;
	}

	// a locked coin slot refuses coins, unless the lockout is ignored
	running_machine &mach = machine();
	if (m_type >= IPT_COIN1 && m_type <= IPT_COIN12 && mach.bookkeeping().coin_lockout_state(int(m_type - IPT_COIN1)))
	{
		bool const verbose = mach.options().verbose();
		ui_manager *const ui = mach.ui();
		if (mach.options().coin_lockout())
		{
			if (verbose && ui)
				ui->show_timed_popup(3, util::string_format("Coinlock disabled %s.", name()));
			return;
		}
		if (verbose && ui)
			ui->show_timed_popup(3, util::string_format("Coinlock disabled, but broken through %s.", name()));
	}

	result |= m_mask;
}


//**************************************************************************
//  PORT READ, WRITE AND FRAME UPDATE
//**************************************************************************

ioport_value ioport_port::read()
{
	// emulated reads land here: no allocation
	ioport_port_live *const livestate = m_live.get();
	if (!((livestate && livestate->manager) ? *livestate->manager : manager()).safe_to_read()) [[unlikely]]
		throw emu_fatalerror("Input ports cannot be read at init time!");

	ioport_port_live &live = *livestate;
	ioport_value result = live.digital;
	for (ioport_dynamic_field &dynfield : live.readers)
	{
		ioport_field &field = *dynfield.field;
		if (field.enabled())
		{
			ioport_value const newval = field.call_read();
			dynfield.oldval = newval;
			result = (result & ~field.mask()) | ((newval << dynfield.shift) & field.mask());
		}
	}

	// a pressed field whose default bits are 1 reads 0
	result ^= live.defvalue;

	for (auto &analog : live.analogs)
		analog->read(result);
	return result;
}

void ioport_port::write(ioport_value data, ioport_value mem_mask)
{
	ioport_port_live &live = *m_live;
	live.outputvalue = (data & mem_mask) | (live.outputvalue & ~mem_mask);

	for (ioport_dynamic_field &dynfield : live.writers)
	{
		ioport_field &field = *dynfield.field;
		if (field.type() == IPT_OUTPUT && field.enabled())
		{
			ioport_value const newval = ((field.defvalue() ^ live.outputvalue) & field.mask()) >> dynfield.shift;
			if (newval != dynfield.oldval)
			{
				field.call_write(dynfield.oldval, newval);
				dynfield.oldval = newval;
			}
		}
	}
}

void ioport_port::frame_update(ioport_frame_state const &frame)
{
	m_live->digital = 0;
	for (auto const &field : m_fields)
		field->frame_update(m_live->digital, frame);
}

void ioport_port::update_default_bits()
{
	ioport_value bits = 0;
	for (auto const &field : m_fields)
		if (field->enabled())
			bits = (bits & ~field->mask()) | (field->live().value & field->mask());
	m_live->defvalue = bits;
}

void ioport_port::update_writers(ioport_value value)
{
	ioport_port_live &live = *m_live;
	for (ioport_dynamic_field &dynfield : live.writers)
	{
		ioport_field &field = *dynfield.field;
		if (field.type() != IPT_OUTPUT && field.enabled())
		{
			ioport_value const newval = (value & field.mask()) >> dynfield.shift;
			if (newval != dynfield.oldval)
			{
				field.call_write(dynfield.oldval, newval);
				dynfield.oldval = newval;
			}
		}
	}

	if (value != live.framevalue)
	{
		live.framevalue = value;
		for (ioport_port_changed_delegate const &changed : live.changed)
			changed(*this);
	}
}


//**************************************************************************
//  PORT MANAGER: START AND FRAMES
//**************************************************************************

ioport_manager::ioport_manager(running_machine &machine)
	: m_machine(machine)
	, m_deselected_card_config(nullptr, [] (xml_tree_node *document) { if (document) document->free_document(); })
{
}

ioport_manager::~ioport_manager()
{
	m_deselected_card_config.reset();
	m_playback_stream.reset();
	m_record_stream.reset();
	m_playback_file.reset();
	m_record_file.reset();
	m_portlist.clear();
	m_joystick_list.clear();
}

s64 ioport_manager::build_all_ports()
{
	// a machine put together by hand (device tests) has no start phase and
	// no host input: its ports are built and read, nothing more
	if (m_machine.phase() == MACHINE_PHASE_STARTING)
	{
		m_machine.add_notifier(MACHINE_NOTIFY_FRAME, machine_notify_delegate(VORN_FUNC(ioport_manager::on_frame), this));
		m_machine.add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(VORN_FUNC(ioport_manager::on_machine_exit), this));
		m_machine.add_notifier(MACHINE_NOTIFY_RESET, machine_notify_delegate(VORN_FUNC(ioport_manager::note_outside_change), this));
	}

	build_type_table();

	// each device's definition problems are printed once its ports are in
	walk_devices(m_machine.root_device(), 0, [this] (device_t &device)
	{
		std::string errorbuf;
		m_portlist.collect_device_ports(device, errorbuf);
		if (!errorbuf.empty())
			osd_print_error("Input port errors:\n%s", errorbuf);
	});

	assign_players();

	// until the first frame update a port reads its fields' defaults
	for (auto &port : m_portlist)
	{
		port.second->init_live_state();
		port.second->live().defvalue = port.second->default_value();
		port.second->live().framevalue = port.second->live().defvalue;
	}

	// host input classes for the analog controls the machine has
	emu_options &opts = m_machine.options();
	auto_enable_input_class(IPT_AD_STICK_X, IPT_AD_STICK_Z, "adstick_device", "analog joystick");
	auto_enable_input_class(IPT_PADDLE, IPT_PADDLE_V, "paddle_device", "paddle");
	auto_enable_input_class(IPT_PEDAL, IPT_PEDAL3, "pedal_device", "pedal");
	auto_enable_input_class(IPT_LIGHTGUN_X, IPT_LIGHTGUN_Y, "lightgun_device", "lightgun");
	auto_enable_input_class(IPT_POSITIONAL, IPT_POSITIONAL_V, "positional_device", "positional");
	auto_enable_input_class(IPT_DIAL, IPT_DIAL_V, "dial_device", "dial");
	auto_enable_input_class(IPT_TRACKBALL_X, IPT_TRACKBALL_Y, "trackball_device", "trackball");
	auto_enable_input_class(IPT_MOUSE_X, IPT_MOUSE_Y, "mouse_device", "mouse");

	char const *const joymap = opts.joystick_map();
	if (!joymap || !*joymap || std::string_view(joymap) == "auto")
		pick_joystick_map();

	m_machine.configuration().register_section(
			"input",
			config_section_loader(VORN_FUNC(ioport_manager::load_config), this),
			config_section_saver(VORN_FUNC(ioport_manager::save_config), this));

	// a recording is opened only once the machine is known to start (its
	// ROMs found, its devices started): a start that fails leaves the
	// recording that was there as it was
	return playback_init();
}

void ioport_manager::notify_port_changes(device_t &device, ioport_port_changed_delegate const &callback)
{
	for (auto &port : m_portlist)
		if (&port.second->device() == &device && port.second->has_live())
			port.second->live().changed.push_back(callback);
}

void ioport_manager::assign_players()
{
	// a device's players follow those of the devices before it, so two
	// devices with player 1 controls give players 1 and 2
	int offset = 0;
	walk_devices(m_machine.root_device(), 0, [this, &offset] (device_t &device)
	{
		int players = 0;
		for (auto &port : m_portlist)
		{
			if (&port.second->device() != &device)
				continue;
			for (auto const &field : port.second->fields())
			{
				int const group = type_group(field->type(), field->player());
				if (group >= IPG_PLAYER1 && group <= IPG_PLAYER10)
				{
					players = std::max(players, int(field->player()) + 1);
					field->m_player = u8(field->player() + offset);
				}
			}
		}
		offset += players;
	});
}

void ioport_manager::auto_enable_input_class(int first, int last, char const *option, char const *description)
{
	char const *const value = m_machine.options().value_text(option);
	std::string_view const text = value ? value : "";
	if (text.empty() || text == "none")
		return;

	input_manager &input = m_machine.input();
	input_class *selected = nullptr;
	for (int devclass = DEVICE_CLASS_FIRST_VALID; devclass <= DEVICE_CLASS_LAST_VALID; ++devclass)
	{
		input_class *const candidate = input.class_for(devclass);
		if (candidate && text == candidate->name())
		{
			selected = candidate;
			break;
		}
	}
	if (!selected)
	{
		osd_print_error("Invalid %s value %s; reverting to keyboard\n", option, text);
		selected = &input.device_class(DEVICE_CLASS_KEYBOARD);
	}

	if (selected->enabled())
		return;
	for (auto const &port : m_portlist)
	{
		for (auto const &field : port.second->fields())
		{
			if (int(field->type()) >= first && int(field->type()) <= last)
			{
				osd_print_verbose("Input: Autoenabling %s due to presence of a %s\n", selected->name(), description);
				selected->enable();
				break;
			}
		}
	}
}

void ioport_manager::pick_joystick_map()
{
	// sticks turned with the screen need the rotated 4-way map
	auto &joysticks = static_cast<input_class_joystick &>(m_machine.input().device_class(DEVICE_CLASS_JOYSTICK));
	for (auto const &port : m_portlist)
	{
		for (auto const &field : port.second->fields())
		{
			if (field->has_live() && field->live().joystick && field->rotated())
			{
				joysticks.apply_joystick_map_to_all(ROTATED_JOYSTICK_MAP);
				break;
			}
		}
	}
}

digital_joystick &ioport_manager::digjoystick(int player, int number)
{
	for (digital_joystick &joystick : m_joystick_list)
		if (joystick.player() == player && joystick.number() == number)
			return joystick;
	return m_joystick_list.emplace_back(player, number);
}

int ioport_manager::count_players() const
{
	int result = 0;
	for (auto const &port : m_portlist)
		for (auto const &field : port.second->fields())
		{
			int const group = type_group(field->type(), field->player());
			if (group >= IPG_PLAYER1 && group <= IPG_PLAYER10)
				result = std::max(result, int(field->player()) + 1);
		}
	return result;
}

void ioport_manager::on_frame()
{
	if (!m_machine.paused() && m_machine.phase() == MACHINE_PHASE_RUNNING)
	{
		frame_update(frame_mode::SKIP_IF_QUIET);
		return;
	}
	// the key that paused the machine stays withheld as it goes on
	if (!m_withheld_keys.empty())
		withhold_taken_keys();
	// a menu or a start-up screen before the machine runs, or a menu while
	// it is paused, still notes the keys pressed in it: the key that ends a
	// start-up screen, still held as the machine starts, is not typed into
	// it
	ui_manager *const ui = m_machine.ui();
	if (!m_safe_to_read || !ui || !ui->keys_withheld())
		return;
	input_manager::frame_read_scope const reads(&m_machine.input());
	for (auto const &port : m_portlist)
		for (auto const &field : port.second->fields())
			field->menu_frame(m_machine.input());
}

void ioport_manager::withhold_taken_keys()
{
	// a field that one of the keys presses, not held for the machine
	// already (a key held since before stays held), is held back until the
	// key is let go; the key's other fields too, whatever their groups
	for (auto const &port : m_portlist)
		for (auto const &field : port.second->fields())
		{
			if (!field->has_live() || !field->enabled() || field->live().analog || field->live().last)
				continue;
			osd::input_seq const &seq = field->input_seq(SEQ_TYPE_STANDARD);
			bool negated = false;
			for (std::size_t slot = 0; slot < osd::input_seq::MAX_LENGTH && seq[slot] != osd::input_seq::end_marker; ++slot)
			{
				input_code const code = seq[slot];
				if (code == osd::input_seq::not_operator)
				{
					negated = true;
					continue;
				}
				if (!negated && std::find(m_withheld_keys.begin(), m_withheld_keys.end(), code) != m_withheld_keys.end())
				{
					field->live().held_back = true;
					break;
				}
				negated = false;
			}
		}
	m_withheld_keys.clear();
	m_quiet_frames = 0;
}

void ioport_manager::hold_host_input(bool held)
{
	if (held == m_host_input_held)
		return;
	m_host_input_held = held;
	m_quiet_frames = 0;
	if (held || !m_safe_to_read)
		return;
	// the keys pressed while held, as the host's last poll has them
	input_manager::frame_read_scope const reads(&m_machine.input(), true);
	for (auto const &port : m_portlist)
		for (auto const &field : port.second->fields())
			field->menu_frame(m_machine.input());
}

void ioport_manager::on_machine_exit()
{
	playback_end();
	record_end();
}

bool ioport_manager::fields_can_settle() const
{
	// fields whose value moves without host input
	for (auto const &port : m_portlist)
	{
		ioport_port const &p = *port.second;
		if (!p.has_live() || !p.live().analogs.empty() || !p.live().readers.empty())
			return false;
		for (auto const &field : p.fields())
			if (field->type() >= IPT_COIN1 && field->type() <= IPT_COIN12)
				return false;
	}

	// a steadykey keyboard takes new key states a frame late
	input_class const &keyboards = m_machine.input().device_class(DEVICE_CLASS_KEYBOARD);
	for (int index = 0; index <= keyboards.highest_index(); ++index)
		if (input_device const *const device = keyboards.device(index))
			if (device->steadykey())
				return false;
	return true;
}

void ioport_manager::frame_update(frame_mode mode)
{
	if (!m_withheld_keys.empty())
		withhold_taken_keys();

	attotime const curtime = m_machine.time();

	if (m_playback_stream)
		playback_frame(curtime);
	if (m_record_stream)
		record_frame(curtime);

	// the length of the frame, for interpolating analog controls
	attotime const delta = curtime.is_never() ? attotime::never : (curtime - m_last_frame_time);
	m_last_delta_nsec = clamped_attoseconds(delta) / ATTOSECONDS_PER_NANOSECOND;
	m_last_frame_time = curtime;

	// the controls are read as of one moment of the host
	input_manager::frame_read_scope const reads(&m_machine.input());

	// a quiet frame: the last two whole updates saw the same host state,
	// options and setup as this one, and nothing they made moves by itself
	ui_manager *const frameui = m_machine.ui();
	bool const menu_showing = (frameui && frameui->keys_withheld()) || m_host_input_held;
	int const coin_impulse = m_machine.options().coin_impulse();
	bool const contradictory = m_machine.options().joystick_contradictory();
	u64 const setup = m_machine.input().setup_changes();
	u64 host = 0;
	bool const counted = !m_playback_stream && !m_record_stream && !menu_showing && m_machine.input().host_state_changes(host);
	bool const same = counted && host == m_host_changes && setup == m_setup_changes
			&& coin_impulse == m_coin_impulse && contradictory == m_joystick_contradictory && !m_menu_showing;
	if (mode == frame_mode::SKIP_IF_QUIET && same && m_quiet_frames >= 2)
		return;
	m_quiet_frames = same ? m_quiet_frames : 0;
	m_host_changes = host;
	m_setup_changes = setup;
	m_coin_impulse = coin_impulse;
	m_menu_showing = menu_showing;
	m_joystick_contradictory = contradictory;
	if (m_can_settle < 0)
		m_can_settle = fields_can_settle() ? 1 : 0;

	for (digital_joystick &joystick : m_joystick_list)
		joystick.frame_update(m_machine.input());

	// the fields' values as default bits; twice, so that conditions on
	// other ports see the first pass's values
	for (int pass = 0; pass < 2; ++pass)
		for (auto &port : m_portlist)
			port.second->update_default_bits();

	for (auto &port : m_portlist)
	{
		// what every field's update asks, read once for the port: a
		// change function run after a port may change them
		ui_manager *const ui = m_machine.ui();
		ioport_frame_state const frame{
				m_machine.input(),
				(ui && ui->keys_withheld()) || m_host_input_held,
				m_machine.options().coin_impulse(),
				m_machine.options().joystick_contradictory() };

		ioport_port &p = *port.second;
		p.frame_update(frame);

		if (m_playback_stream)
			playback_port(p);
		if (m_record_stream)
			record_port(p);

		p.update_writers(p.read());
	}

	// a running impulse changes the port in the frames to come
	bool settled = counted && m_can_settle > 0;
	for (auto const &port : m_portlist)
		for (auto const &field : port.second->fields())
			if (settled && field->has_live() && field->live().impulse != 0)
				settled = false;
	m_quiet_frames = settled ? m_quiet_frames + 1 : 0;
}
