// Key-matrix scanning: the template's body, instantiated for each row count
// in its own source.
#pragma once

#include "machine/keyboard.h"

#include "input/ioport.h"
#include "runtime/machine.h"
#include "runtime/save.h"
#include "runtime/schedule.h"

template <u8 ROW_COUNT>
device_matrix_keyboard_interface<ROW_COUNT>::device_matrix_keyboard_interface(machine_config const &mconfig, device_t &device, char const *row_format)
	: device_interface(device, "matrix_keyboard")
	, m_key_rows(device, row_format, 0)
	, m_key_states{ }
{
}

template <u8 ROW_COUNT>
void device_matrix_keyboard_interface<ROW_COUNT>::hook_before_start()
{
	device_scheduler &sched = device().machine().scheduler();
	if (!m_scan_timer)
		m_scan_timer = &sched.allocate_timer(timer_expired_delegate(&device_matrix_keyboard_interface::scan_row, "device_matrix_keyboard_interface<ROW_COUNT>::scan_row", this));
	if (!m_typematic_timer)
		m_typematic_timer = &sched.allocate_timer(timer_expired_delegate(&device_matrix_keyboard_interface::typematic, "device_matrix_keyboard_interface<ROW_COUNT>::typematic", this));
	reset_key_state();
	typematic_stop();
}

template <u8 ROW_COUNT>
void device_matrix_keyboard_interface<ROW_COUNT>::hook_after_start()
{
	device().save_item(m_key_states, "m_key_states");
	// the row the next scan reads indexes the key states
	device().save_item(m_next_row, "m_next_row", save_range::index_of(ROW_COUNT));
	device().save_item(m_processing, "m_processing");
	device().save_item(m_typematic_row, "m_typematic_row");
	device().save_item(m_typematic_column, "m_typematic_column");
	device().machine().ioport().notify_port_changes(device(), ioport_port_changed_delegate(&device_matrix_keyboard_interface::ports_changed, "device_matrix_keyboard_interface<ROW_COUNT>::ports_changed", this));
}

template <u8 ROW_COUNT>
void device_matrix_keyboard_interface<ROW_COUNT>::hook_before_save()
{
	// the state holds the timer and the row as scanning every row gives
	wake_scan();
}

template <u8 ROW_COUNT>
void device_matrix_keyboard_interface<ROW_COUNT>::hook_after_load()
{
	// the loaded timer scans on from its row
	m_resting = false;
}

template <u8 ROW_COUNT>
void device_matrix_keyboard_interface<ROW_COUNT>::start_processing(attotime const &period)
{
	m_processing = 1;
	m_resting = false;
	m_scan_timer->arm(period, 0, period);
}

template <u8 ROW_COUNT>
void device_matrix_keyboard_interface<ROW_COUNT>::stop_processing()
{
	m_scan_timer->set_enabled(false);
	m_resting = false;
	m_processing = 0;
}

template <u8 ROW_COUNT>
void device_matrix_keyboard_interface<ROW_COUNT>::set_scan_rests(bool rests)
{
	if (!rests)
		wake_scan();
	m_rests = rests;
}

template <u8 ROW_COUNT>
bool device_matrix_keyboard_interface<ROW_COUNT>::rows_as_seen()
{
	for (u8 row = 0; row < ROW_COUNT; ++row)
	{
		ioport_port &port = *m_key_rows[row];
		if ((port.read() & port.active()) != m_key_states[row])
			return false;
	}
	return true;
}

template <u8 ROW_COUNT>
void device_matrix_keyboard_interface<ROW_COUNT>::wake_scan()
{
	if (!m_resting)
		return;
	m_resting = false;

	// the rows the scan reached while its timer rested, one a tick
	u64 const passed = m_scan_timer->resume_on_schedule();
	m_next_row = u8((m_next_row + passed % ROW_COUNT) % ROW_COUNT);
}

template <u8 ROW_COUNT>
void device_matrix_keyboard_interface<ROW_COUNT>::ports_changed(ioport_port &port)
{
	// a change that leaves every row as seen and the keyboard with nothing
	// to report (a modifier alone) gives the scan nothing to do
	if (m_resting && !(scan_can_rest() && rows_as_seen()))
		wake_scan();
}

template <u8 ROW_COUNT>
void device_matrix_keyboard_interface<ROW_COUNT>::reset_key_state()
{
	for (u32 &state : m_key_states)
		state = 0;
	m_next_row = 0;
}

template <u8 ROW_COUNT>
void device_matrix_keyboard_interface<ROW_COUNT>::typematic_start(u8 row, u8 column, attotime const &delay, attotime const &interval)
{
	m_typematic_row = row;
	m_typematic_column = column;
	m_typematic_timer->arm(delay, 0, interval);
}

template <u8 ROW_COUNT>
void device_matrix_keyboard_interface<ROW_COUNT>::typematic_restart(attotime const &delay, attotime const &interval)
{
	if (m_typematic_row != 0xff && m_typematic_column != 0xff)
		m_typematic_timer->arm(delay, 0, interval);
}

template <u8 ROW_COUNT>
void device_matrix_keyboard_interface<ROW_COUNT>::typematic_stop()
{
	m_typematic_timer->set_enabled(false);
	m_typematic_row = 0xff;
	m_typematic_column = 0xff;
}

template <u8 ROW_COUNT>
bool device_matrix_keyboard_interface<ROW_COUNT>::are_all_keys_up()
{
	for (u32 state : m_key_states)
		if (state)
			return false;
	return true;
}

template <u8 ROW_COUNT>
void device_matrix_keyboard_interface<ROW_COUNT>::on_key_up(u8 row, u8 column)
{
	if (row == m_typematic_row && column == m_typematic_column)
		typematic_stop();
}

template <u8 ROW_COUNT>
void device_matrix_keyboard_interface<ROW_COUNT>::scan_row(s32)
{
	u8 const row = m_next_row;
	before_row_scan(row);

	u32 &state = m_key_states[row];
	// only the bits that are keys of the row count: a recording played
	// back may hold any value for the port
	ioport_port &port = *m_key_rows[row];
	u32 const value = port.read() & port.active();
	u32 const changed = value ^ state;
	for (u8 column = 0; m_processing && (state != value) && (column < 32); ++column)
	{
		u32 const bit = u32(1) << column;
		if (changed & bit)
		{
			state ^= bit;
			if (value & bit)
				on_key_down(row, column);
			else
				on_key_up(row, column);
		}
	}

	m_next_row = u8((row + 1) % ROW_COUNT);
	if (m_next_row == 0)
		after_full_scan();

	// nothing to see until a port changes: the timer stops
	if (m_rests && m_scan_timer->enabled() && scan_can_rest() && rows_as_seen())
	{
		m_resting = true;
		m_scan_timer->set_enabled(false);
	}
}

template <u8 ROW_COUNT>
void device_matrix_keyboard_interface<ROW_COUNT>::typematic(s32)
{
	on_key_repeat(m_typematic_row, m_typematic_column);
}
