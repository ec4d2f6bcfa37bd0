// General Instrument AY-3-1015 and AY-5-1013 UARTs, modelled at the level of
// their package pins.  The receiver steps on rising edges of RCP and the
// transmitter on falling edges of TCP, 16 pulses per bit; neither has a
// clock or a timer of its own.
#pragma once

#include "device/devcb.h"
#include "device/device.h"
#include "device/dilinetime.h"
#include "device/serialline.h"
#include "attotime.h"

#include <string>

class ay31015_device : public device_t, public device_clock_reader_interface, public serial_line::end, public serial_line::reader
{
public:
	enum input_pin : int
	{
		SWE = 16,   // status word enable, active low
		RCP = 17,   // receiver clock
		RDAV = 18,  // reset data available, active low
		SI = 20,    // serial input
		XR = 21,    // external reset
		CS = 34,    // control strobe
		NP = 35,    // no parity
		TSB = 36,   // two stop bits
		NB2 = 37,   // number of bits, high
		NB1 = 38,   // number of bits, low
		EPS = 39,   // even parity select
		TCP = 40    // transmitter clock
	};

	enum output_pin : int
	{
		PE = 13,    // parity error
		FE = 14,    // framing error
		OR = 15,    // overrun
		DAV = 19,   // data available
		TBMT = 22,  // transmit buffer empty
		EOC = 24,   // end of character
		SO = 25     // serial output
	};

	// status register bits
	static constexpr u8 STATUS_TBMT = 0x01;
	static constexpr u8 STATUS_DAV = 0x02;
	static constexpr u8 STATUS_OR = 0x04;
	static constexpr u8 STATUS_FE = 0x08;
	static constexpr u8 STATUS_PE = 0x10;
	static constexpr u8 STATUS_EOC = 0x20;

	// receiver and transmitter states; their numbers are saved
	enum state_t : u8
	{
		IDLE = 0,
		START_BIT = 1,
		DATA_BITS = 2,
		PARITY_BIT = 3,
		FIRST_STOP_BIT = 4,
		SECOND_STOP_BIT = 5,
		PREP_TIME = 6,   // transmitter: one pulse before the start bit
		WAIT = 6         // receiver: waits for SI to return to 1
	};

	ay31015_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

	// configuration
	auto serial_in_cb() { return m_serial_in_cb.bind(); }
	auto serial_out_cb() { return m_serial_out_cb.bind(); }
	auto parity_error_cb() { return m_parity_error_cb.bind(); }
	auto framing_error_cb() { return m_framing_error_cb.bind(); }
	auto overrun_cb() { return m_overrun_cb.bind(); }
	auto data_available_cb() { return m_data_available_cb.bind(); }
	auto tx_buffer_empty_cb() { return m_tx_buffer_empty_cb.bind(); }
	auto end_of_char_cb() { return m_end_of_char_cb.bind(); }
	// SO reaches serial_out_cb only when its level changes (a line whose far
	// end sees only levels); a clock read as a value then also passes the
	// bits that repeat the level on the line
	ay31015_device &set_serial_out_changes_only(bool changes_only) { m_so_changes_only = changes_only; return *this; }

	// Line timing (device/dilinetime.h, device/serialline.h), found
	// through the level lines: a clock on write_rcp_tcp is read as a value;
	// its edges are taken in when a pin or the data bus moves, and it calls
	// at the next edge that acts; within a character a change of SI pushed
	// in is noted with its count of edges instead of taking them in.  With SO
	// reported at its changes to a line whose far end reads it ahead, a
	// character's changes are written on the line at its start bit with the
	// times of the TCP edges that put them out (the clock's wave being
	// steady), and the line is cut after now when the character is cut
	// short, the wave changes or a state is saved.  SI read ahead: every
	// change written on it stays on the line, and each step reads SI there
	// at the time of its rising edge of RCP (through the clock's wave), on
	// time or caught up; the next edge that acts is planned again when a
	// change written, or a cut, falls before one of the steps up to it that
	// chooses its way by SI.
	void clock_wave_changing() override;
	bool reads_clock_as_value(devcb_write_line const &line) override;
	serial_line::reader *line_reader(devcb_write_line const &output) override;
	bool line_changes_ahead(std::span<serial_line::change const> changes) override;
	void line_cut_after(attotime const &after) override;
	void line_reached_now() override;
	// reading the received byte also resets data available (automatic RDAV)
	ay31015_device &set_clear_dav_on_read(bool clear) { m_clear_dav_on_read = clear; return *this; }
	ay31015_device &set_auto_rdav(bool clear) { return set_clear_dav_on_read(clear); }

	// pins
	void drive_input_pin(int pin, int level);
	int pin_level(int pin) const { return (pin > 0 && pin <= 40) ? m_pins[pin] : 0; }
	void write_si(int state) { drive_input_pin(SI, state); }
	// the clock pins take the short way: they arrive millions of times a second
	void write_rcp(int state)
	{
		s32 const level = state ? 1 : 0;
		if (!m_pins[RCP] && level)
			receive_clock_tick();
		m_pins[RCP] = level;
	}
	void write_tcp(int state)
	{
		s32 const level = state ? 1 : 0;
		if (m_pins[TCP] && !level)
			transmit_clock_tick();
		m_pins[TCP] = level;
	}
	// both clock pins on one clock: the receiver's edge, then the transmitter's
	void write_rcp_tcp(int state)
	{
		write_rcp(state);
		write_tcp(state);
	}
	void write_swe(int state) { drive_input_pin(SWE, state); }
	void write_cs(int state) { drive_input_pin(CS, state); }
	void write_np(int state) { drive_input_pin(NP, state); }
	void write_tsb(int state) { drive_input_pin(TSB, state); }
	void write_nb2(int state) { drive_input_pin(NB2, state); }
	void write_nb1(int state) { drive_input_pin(NB1, state); }
	void write_eps(int state) { drive_input_pin(EPS, state); }
	void write_xr(int state) { drive_input_pin(XR, state); }
	void write_rdav(int state) { drive_input_pin(RDAV, state); }

	// the data bus
	u8 receive();
	void transmit(u8 data);

	// for inspection
	u8 status() const { return m_status_reg; }
	u8 control() const { return m_control_reg; }
	u8 rx_state() const { return m_rx.state; }
	u8 tx_state() const { return m_tx.state; }

protected:
	ay31015_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);

	// the clock read as a value: the edges taken in run the receiver's and
	// the transmitter's steps, the plan looks at them ahead
	int clock_level() const override { return m_pins[RCP]; }
	void clock_edges(u32 rising, int level) override;
	void clock_edge(int level) override { write_rcp_tcp(level); }
	u64 edges_to_next_action() override;
	void bind_device_objects() override;
	void on_start() override;
	void on_reset() override;
	void on_after_load() override;

	// the framing reset: what both types do, then the type's own part
	virtual void reset_framing();
	void reset_framing_common();

private:
	// the receiver's registers: the chip's own, or a copy run ahead
	struct rx_regs
	{
		u8 state = IDLE;
		u16 pulses = 0;
		u8 data = 0;
		u8 bit_count = 0;
		u8 parity = 0;
		u8 sample = 0;
		// steps that only count: within the data bits those that pass the
		// end of a bit shift on to the next
		void count_down(u32 steps)
		{
			if (state == DATA_BITS && steps)
				bit_count = u8(bit_count + ((pulses - 1) >> 4) - ((pulses - steps - 1) >> 4));
			pulses = u16(pulses - steps);
		}
		bool operator==(rx_regs const &) const = default;
	};
	// the transmitter's
	struct tx_regs
	{
		u8 state = IDLE;
		u16 pulses = 0;
		u8 data = 0;
		u8 parity = 0;
		// an idle transmitter's counter stands still
		void count_down(u32 steps) { if (state != IDLE) pulses = u16(pulses - steps); }
		bool operator==(tx_regs const &) const = default;
	};
	struct si_change;
	struct si_timeline;
	struct rx_on_time;
	struct rx_caught_up;
	struct rx_looked_ahead;
	struct rx_read_ahead;
	struct tx_on_time;
	struct tx_looked_ahead;

	void receive_clock_tick();
	void transmit_clock_tick();
	// one step of the receiver or the transmitter, the steps from here that
	// only count down, and a run of steps: the same framing rules whether a
	// step comes on its edge, is caught up after a stretch of skipped edges,
	// or is looked at ahead on a copy of the registers
	template <typename Input> bool step(rx_regs &r, Input &in);
	template <typename Output> bool step(tx_regs &t, Output &out);
	template <typename Input> u32 counting_steps(rx_regs const &r, Input &in);
	template <typename Output> u32 counting_steps(tx_regs const &t, Output &out);
	template <typename Regs, typename Policy> u32 run_steps(Regs &r, u32 steps, Policy &p, u32 from = 0);
	template <typename Input> u32 data_bits_stride(rx_regs &r, u32 k, u32 steps, Input &in);
	template <typename Output> u32 data_bits_stride(tx_regs &t, u32 k, u32 steps, Output &out);
	static u16 rx_counting_steps(u8 state, u16 pulses);
	// at rest on a line that keeps its level, idle on 1 or waiting on 0:
	// every step only counts down until the line changes
	static bool rests_on(u8 state, s32 si) { return (state == IDLE || state == WAIT) && (state == IDLE) == (si != 0); }
	u32 rx_quiet_steps(bool pushed_input, s32 si, u32 &last_decision, bool &end_unseen);
	[[gnu::noinline]] u32 rx_quiet_steps_read_ahead(si_timeline const &si, u32 &last_decision, bool &end_unseen);
	u32 rx_character_ahead(rx_regs &r, rx_read_ahead &in) const;
	void keep_look_ahead(rx_regs r, u32 quiet, u32 at, bool end_passed, rx_regs const &before_end, u32 end_step, si_timeline const &si);
	bool look_ahead_holds(si_timeline const &si) const;
	// whether a character's end (its stop bit sampled high, the byte and
	// the error bits set) would change none of the output pins
	bool quiet_character_end(rx_regs const &r) const;
	bool note_si_change(s32 level);
	u32 rising_edges_skipped_by(attotime const &when, bool up_to_its_end);
	// SI read on its line: the changes written ahead there that have come
	// by a moment fold into the pin, and those up to a moment as steps
	// from the start of the stretch
	bool si_written_ahead() const { return read_line() && read_line()->unread(); }
	void read_si_until(attotime const &until, bool including);
	si_timeline si_line_timeline();
	void replan_stretch();
	void replan_from_synced();
	void settle_si_changes();
	static u16 tx_counting_steps(u8 state, u16 c);
	u32 tx_quiet_steps();
	u32 tx_character_ahead(tx_regs &t, tx_looked_ahead &out) const;
	void end_of_character(tx_regs &t);
	void after_character(tx_regs &t) const;
	u8 sample_serial_input();
	// SO to a level: a bit that repeats it (SO reported at its changes), or
	// whose change was written ahead, reaches nothing
	void set_so(int level)
	{
		bool const changed = level != m_pins[SO];
		m_pins[SO] = level;
		// a change written ahead has reached the line already
		if (changed && m_so_ahead)
		{
			--m_so_ahead;
			return;
		}
		if (changed || !m_so_changes_only)
			drive_so(level);
	}
	void drive_so(int level);
	void write_character_ahead();
	void cut_serial_out();
	void settle_before_save();
	void refresh_outputs();
	// the status bits the output pins show: with SWE high only EOC
	u8 shown_status() const { return m_pins[SWE] ? STATUS_EOC : u8(STATUS_PE | STATUS_FE | STATUS_OR | STATUS_DAV | STATUS_TBMT | STATUS_EOC); }
	u8 refresh_pin(int pin, u8 bit, devcb_write_line &callback, u8 shown);
	u8 shown_outputs() const;
	std::string check_loaded_state() const;

	s32 m_pins[41] = { };
	// the levels of PE, FE, OR, DAV, TBMT and EOC as status bits (not
	// saved: the pins are)
	u8 m_outputs_shown = 0;
	u8 m_control_reg = 0;
	u8 m_status_reg = 0;
	u16 m_second_stop_bit = 0;
	u16 m_total_pulses = 0;
	rx_regs m_rx;
	u8 m_rx_buffer = 0;
	tx_regs m_tx;
	u8 m_tx_buffer = 0;
	bool m_clear_dav_on_read = false;
	bool m_so_changes_only = false;
	// SI read through serial_in_cb, and EOC bound to nothing (as bound)
	bool m_si_pulled = false;
	bool m_eoc_unheard = true;

	devcb_read_line m_serial_in_cb;
	devcb_write_line m_serial_out_cb;
	devcb_write_line m_parity_error_cb;
	devcb_write_line m_framing_error_cb;
	devcb_write_line m_overrun_cb;
	devcb_write_line m_data_available_cb;
	devcb_write_line m_tx_buffer_empty_cb;
	devcb_write_line m_end_of_char_cb;
	// SO as a line its far end may read ahead
	serial_line m_so_line;
	// changes of SO of the character under way written on the line ahead
	// and not yet put out here (not saved: a save takes them back)
	u8 m_so_ahead = 0;
	// the period of the clock's wave as last read (never: read it again)
	attotime m_tx_period = attotime::never;
	bool m_catching_up = false;

	// changes of SI pushed in before the edge armed, each with the count of
	// rising edges passed before it (not saved: a save takes the edges in)
	struct si_change
	{
		u32 edges_passed;
		s32 level;
	};
	static constexpr unsigned SI_CHANGES = 16;
	si_change m_si_changes[SI_CHANGES] = { };
	unsigned m_si_change_count = 0;
	s32 m_si_before_changes = 1;
	bool m_stretch_open = false;          // an edge armed on our plan
	bool m_wave_read = false;             // its clock's wave, read
	bool m_end_read = false;              // and the edge it ends on
	clock_wave m_stretch_wave;
	attotime m_stretch_end;
	u32 m_si_decided_until = ~u32(0);     // the last step of it that reads SI
	// the stretch passes a quiet character end, whose byte a read of the
	// receiver takes only after a catch-up (not saved: a save plans the
	// stretch with every character end on its edge)
	bool m_end_unseen = false;
	bool m_ends_on_time = false;
	// SI's changes on its line counted in steps of the stretch's wave
	si_change m_si_line[serial_line::ROOM] = { };
	unsigned m_si_line_count = 0;
	attotime m_si_line_first;
	// the receiver's registers a look ahead reached, after its first
	// `m_ahead_step` steps from `m_ahead_from`, and SI as it saw it: the
	// catch-up goes on from there (not saved: a load looks again)
	bool m_ahead_kept = false;
	u32 m_ahead_step = 0;
	rx_regs m_ahead_from;
	rx_regs m_ahead_regs;
	unsigned m_ahead_si_count = 0;
	s32 m_ahead_si_first = 1;
	attotime m_ahead_si_when;
	// the same for the transmitter: its registers after its first `step`
	// steps from `from`, SO and the count of its changes written ahead
	// still to come from `so_from` and `ahead_from` to `so` and `ahead`
	struct
	{
		bool kept = false;
		u32 step = 0;
		tx_regs from;
		tx_regs regs;
		s32 so_from = 1;
		s32 so = 1;
		u8 ahead_from = 0;
		u8 ahead = 0;
	} m_tx_ahead;
};

class ay51013_device : public ay31015_device
{
public:
	ay51013_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

protected:
	void reset_framing() override;
};

DECLARE_DEVICE_TYPE(AY31015, ay31015_device)
DECLARE_DEVICE_TYPE(AY51013, ay51013_device)
