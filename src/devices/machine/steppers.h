// Four-coil stepper motors driven by their coil patterns: each pattern is
// decoded into one of eight half-step phases, and the change of phase moves
// a position within one revolution and an absolute position that never
// wraps.  An index window drives a one-bit optic sensor.  The fruit-machine
// reel offers twelve coil wirings chosen by its type.
#pragma once

#include "device/devcb.h"
#include "device/devfind.h"

class stepper_device : public device_t
{
public:
	stepper_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

	auto optic_handler() { return m_optic_cb.bind(); }

	// configuration
	stepper_device &set_init_phase(u8 phase) { m_initphase = m_phase = m_old_phase = phase; return *this; }
	stepper_device &set_max_steps(s16 steps) { m_max_steps = steps; return *this; }
	stepper_device &set_index(s16 start, s16 end, s16 pattern) { m_index_start = start; m_index_end = end; m_index_patt = pattern; return *this; }

	// a new coil pattern; 1 when the position within the revolution moved
	int update(u8 pattern);
	void update_index_sensor();

	s16 step_pos() const { return m_step_pos; }
	s32 abs_step_pos() const { return m_abs_step_pos; }
	void set_abs_step_pos(s32 position) { m_abs_step_pos = position; }
	u8 phase() const { return m_phase; }
	u8 optic() const { return m_optic; }

protected:
	stepper_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);

	void on_start() override;
	void on_reset() override;

	// sets the phase from the pattern (and, for two patterns, the old phase)
	virtual void decode_phase();

	u8 m_pattern = 0;
	u8 m_old_pattern = 0;
	u8 m_initphase = 0;
	u8 m_phase = 0;
	u8 m_old_phase = 0;
	s16 m_step_pos = 0;
	s16 m_max_steps = 96;
	s32 m_abs_step_pos = 0;
	s16 m_index_start = 0;
	s16 m_index_end = 0;
	s16 m_index_patt = 0;
	u8 m_optic = 0;

private:
	devcb_write_line m_optic_cb;
};

class reel_device : public stepper_device
{
public:
	reel_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

	reel_device &set_reel_type(u8 type) { m_type = type; return *this; }

protected:
	void on_start() override;
	void decode_phase() override;

private:
	u8 m_type = 0;
};

DECLARE_DEVICE_TYPE(STEPPER, stepper_device)
DECLARE_DEVICE_TYPE(REEL, reel_device)

// a stepper at the finder's tag under the current device, with its initial phase
stepper_device &add_stepper(machine_config &config, required_device<stepper_device> &finder, u8 init_phase);
