// A square-wave line: a configured frequency (the device clock) or period,
// with a duty cycle or a pulse width.
#pragma once

#include "device/devcb.h"
#include "device/device.h"
#include "device/dilinetime.h"

class scheduler_timer;

class clock_device : public device_t, public device_clock_source_interface
{
public:
	clock_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// configuration
	clock_device &set_period(attotime const &period) { m_period = period; reinit(); return *this; }
	clock_device &set_duty_cycle(double duty) { m_duty = duty; reinit(); return *this; }
	clock_device &set_pulse_width(attotime const &pw) { m_pw = pw; reinit(); return *this; }
	auto signal_handler() { return m_signal_handler.bind(); }

	// Read as a value, by a reader on the signal line (a UART that spends
	// long stretches on edges that change nothing): found through the
	// signal line itself, see device/dilinetime.h.  The wave keeps its exact
	// timing while its edges pass unseen.  While it has two phases its edges
	// fall a whole cycle apart for as long as its shape stays; the reader
	// hears of a change of shape or period before the new wave takes effect.
	clock_wave wave() const override;
	// read as a value by the reader on the signal line: the tick timer
	// waits for the reader's edge, and the edges before it pass unseen
	attotime arm_reader_event(attotime const &synced, int level, u64 edges) override;
	attotime reader_synced() const override;
	attotime reader_event() const override;

	// the current wave level and the level last sent
	int signal() const { return m_signal; }
	int output() const { return m_output; }
	attotime const &high_time() const { return m_thigh; }
	attotime const &low_time() const { return m_tlow; }

protected:
	clock_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);

	void check_device_validity(validity_checker &valid) const override;
	void on_start() override;
	void on_reset() override;
	void on_clock_change() override;

private:
	bool steady() const;
	void reinit();
	void clock_init(s32 param);
	void clock_tick(s32 param);
	bool read_as_value() const { return m_skipping && clock_reader(); }
	// after an edge delivered, the reader takes in the edges from it on;
	// before a change of the wave, the edges go to it one by one again
	void start_reading_as_value();
	void stop_reading_as_value();

	s32 m_signal = 0;
	s32 m_output = -1;
	double m_duty = 0.5;
	attotime m_period = attotime::never;
	attotime m_pw = attotime::never;
	attotime m_thigh = attotime::zero;
	attotime m_tlow = attotime::zero;
	devcb_write_line m_signal_handler;
	// Read as a value, saved as a stretch of edges passing unseen: from the
	// last edge the reader took in, the edge it waits for (the tick timer's
	// expiry) lies 2 * cycles + half + 1 edges on, cycles ~0 for none
	u8 m_skipping = 0;                       // read as a value
	bool m_delivering = false;               // an edge is being sent out
	u32 m_skip_cycles = 0;
	u8 m_skip_half = 0;
	attotime m_skip_start = attotime::zero;  // the last edge taken in
	scheduler_timer *m_init_timer = nullptr;
	scheduler_timer *m_tick_timer = nullptr;
};

DECLARE_DEVICE_TYPE(CLOCK, clock_device)
