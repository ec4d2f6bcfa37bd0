// Data separators of the floppy controllers: they turn the flux transitions
// of a track into cells (1 when a transition falls in the cell) and, when
// writing, cells back into transition times.  The analog one is a phase-
// locked loop with a continuous period; the digital one counts clock steps
// in an 11-bit phase accumulator, as the WD177x does.
#pragma once

#include "attotime.h"
#include "osdcomm.h"

class floppy_image_device;

class fdc_data_pll
{
public:
	attotime ctime, period, min_period, max_period, period_adjust_base, phase_adjust;
	int freq_hist = 0;
	attotime write_start_time = attotime::never;
	attotime write_buffer[32];
	int write_position = 0;

	void set_clock(attotime const &period);
	void reset(attotime const &when);
	int read_next_bit(attotime &tm, attotime const &edge, attotime const &limit);
	int read_next_bit_from_drive(attotime &tm, floppy_image_device *floppy, attotime const &limit);
	bool write_next_bit(bool bit, attotime &tm, floppy_image_device *floppy, attotime const &limit);
	void start_writing(attotime const &when);
	void flush_writes_until(floppy_image_device *floppy, attotime const &when);
	void commit_writes(floppy_image_device *floppy, attotime const &when);
};

class fdc_digital_pll
{
public:
	u16 counter = 0, increment = 128, transition_time = 0xffff;
	u8 history = 0x80, slot = 0, phase_add = 0, phase_sub = 0, freq_add = 0, freq_sub = 0;
	attotime ctime;
	attotime delays[42];
	attotime write_start_time = attotime::never;
	attotime write_buffer[32];
	int write_position = 0;

	void reset(attotime const &step, attotime const &when);
	int read_bit(attotime &tm, floppy_image_device *floppy, attotime const &limit);
	bool write_bit(bool bit, attotime &tm, floppy_image_device *floppy, attotime const &limit);
	void start_writing(attotime const &when);
	void flush_writes_until(floppy_image_device *floppy, attotime const &when);
	void commit_writes(floppy_image_device *floppy, attotime const &when);
};
