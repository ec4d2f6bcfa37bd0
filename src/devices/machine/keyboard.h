// Key-matrix scanning for keyboards built from rows of keys read as input
// ports.  One row is read at each tick of the scan timer; every key whose
// bit changed since the row was last seen is reported down or up, in rising
// column order.  Clearing the processing flag pauses the reporting (rows
// are still visited) until it is set again; the differences kept meanwhile
// are reported then.  A typematic timer repeats a held key for keyboards
// that ask for it.
//
// A keyboard that turns resting on lets the scan timer stop while every
// row reads what was last seen and the keyboard's own inputs say nothing
// waits (scan_can_rest): the rows visited meanwhile change nothing.  The
// stopped timer keeps its schedule, one row a tick.  The input system tells
// the keyboard when one of its ports reads differently at a frame update;
// when there is something to see, the scan goes on at the row and tick it
// has reached by then, so that it sees the change when a timer on every row
// would.  A state saved while resting holds the row and the timer's next
// tick as a scan of every row gives (the timer's start is the time of the
// save, not of the last row: nothing reads it).
#pragma once

#include "device/device.h"
#include "device/devfind.h"

class ioport_port;
class scheduler_timer;

template <u8 ROW_COUNT>
class device_matrix_keyboard_interface : public device_interface
{
protected:
	// the row ports' tags are made from the format and the row number
	device_matrix_keyboard_interface(machine_config const &mconfig, device_t &device, char const *row_format);

	void hook_before_start() override;
	void hook_after_start() override;
	void hook_before_save() override;
	void hook_after_load() override;

	// the timers and scanning
	void start_processing(attotime const &period);
	void stop_processing();
	void reset_key_state();
	void typematic_start(u8 row, u8 column, attotime const &delay, attotime const &interval);
	void typematic_restart(attotime const &delay, attotime const &interval);
	void typematic_stop();
	bool is_processing() const { return m_processing != 0; }
	void set_processing(bool processing) { m_processing = processing ? 1 : 0; }
	bool are_all_keys_up();
	void set_scan_rests(bool rests);
	void wake_scan();

	virtual void on_key_down(u8 row, u8 column) = 0;
	virtual void on_key_repeat(u8 row, u8 column) { }
	virtual void on_key_up(u8 row, u8 column);
	virtual void before_row_scan(u8 row) { }
	virtual void after_full_scan() { }
	// while resting, before_row_scan and after_full_scan must have nothing
	// to do for as long as the keyboard's ports stay as they are
	virtual bool scan_can_rest() { return false; }

	u32 key_state(u8 row) const { return m_key_states[row]; }
	u8 next_row() const { return m_next_row; }

private:
	void scan_row(s32 param);
	void typematic(s32 param);
	bool rows_as_seen();
	void ports_changed(ioport_port &port);

	scheduler_timer *m_scan_timer = nullptr;
	scheduler_timer *m_typematic_timer = nullptr;
	required_ioport_array<ROW_COUNT> m_key_rows;
	u32 m_key_states[ROW_COUNT];
	u8 m_next_row = 0;
	u8 m_processing = 0;
	u8 m_typematic_row = 0xff;
	u8 m_typematic_column = 0xff;
	bool m_rests = false;           // resting is allowed
	bool m_resting = false;         // the scan timer is stopped
};

extern template class device_matrix_keyboard_interface<4U>;
extern template class device_matrix_keyboard_interface<8U>;
extern template class device_matrix_keyboard_interface<16U>;
