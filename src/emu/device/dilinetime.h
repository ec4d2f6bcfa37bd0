// Clock line timing: a device stepped on a periodic clock reads the clock
// as a value (its wave: a rising edge, the high phase and the period)
// instead of being sent every edge.  It counts the edges between the last
// one it took in and the moment it is read or written, runs them then,
// and arms the clock's timer for the one edge it must see on time (its
// next step that acts outside the chip).  Nothing is wired for it: the
// clock finds the device through the level line it already drives, when
// that line's lone target is the clock input the device reads (a line
// bound to anything else, to another input, or inverted, keeps every
// edge).  Serial data lines are in device/serialline.h.
#pragma once

#include "attotime.h"
#include "device/devcb.h"
#include "device/device.h"

class device_clock_reader_interface;

// A periodic clock as a value its consumers read: a rising edge at `rise`
// and one every `period` before and after it, each falling `high` later;
// the period is never while the wave has no steady shape.
struct clock_wave
{
	attotime rise = attotime::zero;
	attotime high = attotime::zero;
	attotime period = attotime::never;

	bool steady() const { return !period.is_never(); }
	// the rising edges after `from` up to `to`, one at `to` itself included
	u64 rising_edges(attotime const &from, attotime const &to) const { return (steady() && to > from) ? u64(rises_to(to) - rises_to(from)) : 0; }
	// the rising edges after `rise` up to a moment, negative for one before
	// it (0 for a wave that is not steady)
	s64 rises_to(attotime const &t) const;
	// the last edge at or before a moment of a steady wave, and the level it
	// leaves
	attotime last_edge(attotime const &t, int &level) const;
	// the edge `count` edges after `edge` (of level `level`), 1 the next one
	attotime edge_after(attotime const &edge, int level, u64 count) const;
};

// The source of a clock line.
class device_clock_source_interface : public device_interface
{
public:
	device_clock_source_interface(machine_config const &mconfig, device_t &device);
	virtual ~device_clock_source_interface();

	// the wave as it is now, steady while it keeps its shape and runs: its
	// `rise` is a rising edge of it
	virtual clock_wave wave() const = 0;
	// Read as a value: the reader has taken in the edges up to `synced` (an
	// edge, leaving the line at `level`) and runs the `edges`-th edge after
	// it on its time (0: none until the reader asks again); returns that
	// edge's time.  The source calls the reader's clock_event there.
	virtual attotime arm_reader_event(attotime const &synced, int level, u64 edges) = 0;
	// the last edge the reader took in, never while the edges reach it one
	// by one; the edge it waits for, never for none
	virtual attotime reader_synced() const = 0;
	virtual attotime reader_event() const = 0;

	device_clock_reader_interface *clock_reader() const { return m_reader; }

protected:
	// at start, after the line is bound: the reader its lone target is, if any
	void connect_clock_reader(devcb_write_line const &line);

private:
	device_clock_reader_interface *m_reader = nullptr;
};

// A device that reads its clock as a value: it counts the edges between
// the last one it took in and the moment it is read or written, runs them
// then, and has the clock call it at the one edge it must see on time.
class device_clock_reader_interface : public device_interface
{
	friend class device_clock_source_interface;

public:
	device_clock_reader_interface(machine_config const &mconfig, device_t &device);
	virtual ~device_clock_reader_interface();

	// true when the line (bound, its lone target a method of this device)
	// drives the clock input the device reads as a value
	virtual bool reads_clock_as_value(devcb_write_line const &line) = 0;
	// the edge armed has come (the source's time is that edge): the edges
	// before it are taken in, it runs on its time, the next one is armed
	void clock_event();
	// the wave is about to change its shape or period: the reader takes in
	// the edges up to now, which then come one by one through its clock
	// input until the new wave is steady
	virtual void clock_wave_changing();

	device_clock_source_interface *clock_source() const { return m_source; }

protected:
	// What the device implements: the level its clock input was left at by
	// the last edge taken in; its stepping routine over `rising` rising
	// edges from there, which leave the input at `level`; one edge on its
	// time, through its clock input; and the edges from the last one taken
	// in to the next that acts outside the device (1 the next, 0 none until
	// a pin or register changes).
	virtual int clock_level() const = 0;
	virtual void clock_edges(u32 rising, int level) = 0;
	virtual void clock_edge(int level) = 0;
	virtual u64 edges_to_next_action() = 0;

	// Before a pin or register changes: the edges up to a moment (never the
	// one armed) taken in; after it: the next edge that acts armed.  Both
	// do nothing while an edge runs (it plans when it is done), or while
	// the edges come one by one.
	void sync_to(attotime const &now);
	void plan();
	// the last edge taken in as the source holds it: false while the edges
	// come one by one
	bool read_synced();
	// the wave counted from the last edge taken in (of level `level`): its
	// rising edge is that one or the one before it
	clock_wave synced_wave(int level);
	// the wave is read again (its shape changed, or a state was loaded)
	void forget_wave() { m_wave = clock_wave{}; }
	// the last edge taken in, never while the edges come one by one
	attotime const &synced() const { return m_synced; }
	// the edge armed
	attotime const &armed_edge() const { return m_event; }

private:
	device_clock_source_interface *m_source = nullptr;
	attotime m_synced = attotime::never;
	attotime m_event = attotime::never;
	bool m_running = false;
	// the source's wave as last read: its shape holds while it is read as
	// a value (a change of it is told first)
	clock_wave m_wave;
};
