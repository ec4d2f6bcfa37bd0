// Stepper motors.
//
// Half-step phases run 0 to 7 around one electrical cycle.  Two patterns
// (two coils next to each other on one side) decode by the phase they come
// from.  Moving to a higher phase number lowers the positions: the change
// is the old phase minus the new one, brought into -4..4 once.

#include "machine/steppers.h"

#include "runtime/mconfig.h"
#include "runtime/save.h"

DEFINE_DEVICE_TYPE(STEPPER, stepper_device, "stepper", "Stepper Motor")
DEFINE_DEVICE_TYPE(REEL, reel_device, "reel", "Fruit Machine Reel")

namespace {

// the phase of each pattern for the wirings of the table; NONE leaves the
// phase as it is, PHASE_A and PHASE_B depend on the old phase
constexpr s8 NONE = -1;
constexpr s8 PHASE_A = -2;     // 7 after phase 0 or 6, else 3
constexpr s8 PHASE_B = -3;     // 5 after phase 4 or 6, else 1

using wiring = s8[16];

constexpr wiring standard_wiring = { NONE, 3, 7, PHASE_A, 5, 4, 6, NONE, 1, 2, 0, NONE, PHASE_B, NONE, NONE, NONE };
constexpr wiring wiring_4_7_8 = { NONE, 7, 5, 6, 3, PHASE_A, 4, NONE, 1, 0, PHASE_B, NONE, 2, NONE, NONE, NONE };
constexpr wiring wiring_6 = { NONE, 1, 3, 2, 5, NONE, 4, PHASE_B, 7, 0, PHASE_A, NONE, 6, NONE, NONE, NONE };
constexpr wiring wiring_10 = { NONE, 3, 1, 2, 5, 4, PHASE_B, NONE, 7, PHASE_A, 0, NONE, 6, NONE, NONE, NONE };
constexpr wiring wiring_11 = { NONE, 5, 7, 6, 1, NONE, 0, NONE, 3, 4, NONE, NONE, 2, NONE, NONE, NONE };
// type 5 decodes only the first four patterns
constexpr wiring wiring_5 = { 0, 2, 6, 4, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE };

constexpr wiring const *reel_wirings[12] = {
	&standard_wiring, &standard_wiring, &standard_wiring, &standard_wiring,
	&wiring_4_7_8, &wiring_5, &wiring_6, &wiring_4_7_8,
	&wiring_4_7_8, &standard_wiring, &wiring_10, &wiring_11 };

// the new phase for the pattern, or the old one where the wiring decodes nothing
u8 decode(wiring const &w, u8 pattern, u8 phase, u8 old_phase)
{
	if (pattern > 15)
		return phase;
	switch (w[pattern])
	{
	case NONE: return phase;
	case PHASE_A: return (old_phase == 0 || old_phase == 6) ? 7 : 3;
	case PHASE_B: return (old_phase == 4 || old_phase == 6) ? 5 : 1;
	default: return u8(w[pattern]);
	}
}

} // anonymous namespace

stepper_device &add_stepper(machine_config &config, required_device<stepper_device> &finder, u8 init_phase)
{
	stepper_device &stepper = finder(config, STEPPER, 0);
	stepper.set_init_phase(init_phase);
	return stepper;
}

stepper_device::stepper_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: stepper_device(mconfig, STEPPER, tag, owner, clock)
{
}

stepper_device::stepper_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, type, tag, owner, clock)
	, m_optic_cb(*this)
{
}

void stepper_device::on_start()
{
	m_optic_cb.bind_targets_or_nothing();

	save_item(m_index_start, "m_index_start");
	save_item(m_index_end, "m_index_end");
	save_item(m_index_patt, "m_index_patt");
	save_item(m_initphase, "m_initphase");
	save_item(m_phase, "m_phase");
	save_item(m_old_phase, "m_old_phase");
	save_item(m_pattern, "m_pattern");
	save_item(m_old_pattern, "m_old_pattern");
	save_item(m_step_pos, "m_step_pos");
	save_item(m_abs_step_pos, "m_abs_step_pos");
	save_item(m_max_steps, "m_max_steps");
}

void stepper_device::on_reset()
{
	m_step_pos = 0;
	m_abs_step_pos = 0;
	m_pattern = 0;
	m_old_pattern = 0;
	m_phase = m_initphase;
	m_old_phase = m_initphase;
	update_index_sensor();
}

void stepper_device::decode_phase()
{
	m_phase = decode(standard_wiring, m_pattern, m_phase, m_old_phase);
}

int stepper_device::update(u8 pattern)
{
	m_pattern = pattern;
	decode_phase();

	int delta = int(m_old_phase) - int(m_phase);
	m_old_phase = m_phase;
	// once each, in this order: a difference of exactly 4 keeps its sign
	if (delta < -4)
		delta += 8;
	if (delta > 4)
		delta -= 8;

	m_old_pattern = m_pattern;

	int position = 0;
	if (m_max_steps != 0)
	{
		m_abs_step_pos += delta;
		position = (delta + m_step_pos + m_max_steps) % m_max_steps;
	}

	int const moved = (position != m_step_pos) ? 1 : 0;
	m_step_pos = s16(position);
	update_index_sensor();
	return moved;
}

void stepper_device::update_index_sensor()
{
	// both bounds are outside the window; a start above the end wraps round
	bool const inside = (m_index_start > m_index_end)
			? (m_step_pos > m_index_start || m_step_pos < m_index_end)
			: (m_index_start < m_step_pos && m_step_pos < m_index_end);
	bool const pattern_ok = m_pattern == m_index_patt || m_index_patt == 0 || (m_pattern == 0 && m_old_pattern == m_index_patt);
	m_optic = (inside && pattern_ok) ? 1 : 0;
	m_optic_cb(m_optic);
}


reel_device::reel_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: stepper_device(mconfig, REEL, tag, owner, clock)
{
}

void reel_device::on_start()
{
	stepper_device::on_start();
	save_item(m_type, "m_type");
}

void reel_device::decode_phase()
{
	if (m_type > 11)
	{
		logerror("No reel type specified!\n");
		return;
	}
	m_phase = decode(*reel_wirings[m_type], m_pattern, m_phase, m_old_phase);
}
