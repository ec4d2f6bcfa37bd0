// A square-wave line: a configured frequency (the device clock) or period,
// with a duty cycle or a pulse width.
#pragma once

#include "device/devcb.h"
#include "device/device.h"
#include "device/dilinetime.h"

class scheduler_timer;

class clock_device : public device_t, public device_edge_source_interface
{
public:
	clock_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// configuration
	clock_device &set_period(attotime const &period) { m_period = period; reinit(); return *this; }
	clock_device &set_duty_cycle(double duty) { m_duty = duty; reinit(); return *this; }
	clock_device &set_pulse_width(attotime const &pw) { m_pw = pw; reinit(); return *this; }
	auto signal_handler() { return m_signal_handler.bind(); }

	// Edge skipping, for a sink on the signal line (a UART between
	// characters) that spends long stretches on edges that change nothing:
	// found through the signal line itself, see device/dilinetime.h.  The
	// wave keeps its exact timing while its edges pass unseen.
	void wake(int state = 1) override;
	attotime stretch_end() const override;
	// while the wave has two phases its edges fall a whole cycle apart for
	// as long as its shape stays; the sink hears of a change of shape or
	// period before the new wave takes effect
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
	// asks the listener after an edge; true when a stretch began (the timer
	// then armed for its end)
	bool consider_skipping();
	// skips what the skip query answered (all cycles for ~0): the phase
	// under way began at `phase_start`, its closing edge is `to_next_edge` away
	void begin_skipping(u32 answer, attotime phase_start, attotime to_next_edge);
	void catch_up();
	bool read_as_value() const { return m_skipping && clock_reader(); }
	void stop_reading_as_value();
	void start_reading_as_value();
	void resume_skipping();
	// where the wave is now in a stretch: whole cycles since its last edge
	// delivered, whether the first edge of the cycle under way has passed
	// and, when asked for, how far ahead the next edge is
	void skipped_so_far(u32 &cycles, bool &extra, attotime *ahead) const { skipped_by(machine_time(), cycles, extra, ahead); }
	void skipped_by(attotime const &now, u32 &cycles, bool &extra, attotime *ahead) const;
	attotime machine_time() const;

	s32 m_signal = 0;
	s32 m_output = -1;
	double m_duty = 0.5;
	attotime m_period = attotime::never;
	attotime m_pw = attotime::never;
	attotime m_thigh = attotime::zero;
	attotime m_tlow = attotime::zero;
	devcb_write_line m_signal_handler;
	u8 m_skipping = 0;                       // edges pass unseen
	bool m_delivering = false;               // an edge is being sent out
	u32 m_skip_cycles = 0;                   // how many cycles, ~0 until woken
	u8 m_skip_half = 0;                      // and the edge after them
	attotime m_skip_start = attotime::zero;  // the last edge delivered
	scheduler_timer *m_init_timer = nullptr;
	scheduler_timer *m_tick_timer = nullptr;
};

DECLARE_DEVICE_TYPE(CLOCK, clock_device)
