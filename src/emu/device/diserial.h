// Serial interface: bit-level asynchronous framing for UARTs, terminals,
// keyboards and other devices that talk over a serial line.
//
// A transmit shift register turns a byte into start bits, data bits (least
// significant first), an optional parity bit and stop bits; a receive shift
// register waits for a start bit on the receive line, samples the bits that
// follow and checks parity and framing.  The bit clocks come either from two
// internal timers (the receive one at twice the bit rate, the transmit one
// on its rising edges only, once a bit) or from clock edges the device
// feeds in itself.
#pragma once

#include "device/device.h"
#include "device/serialline.h"
#include "attotime.h"

#include <array>
#include <string>

class scheduler_timer;

class device_serial_interface : public device_interface, public serial_line::reader
{
public:
	enum parity_t : u8
	{
		PARITY_NONE = 0,
		PARITY_ODD,
		PARITY_EVEN,
		PARITY_MARK,
		PARITY_SPACE
	};

	// how many stop bits a frame ends with; one and a half are sent as two
	enum stop_bits_t : u8
	{
		STOP_BITS_0 = 0,
		STOP_BITS_1 = 1,
		STOP_BITS_1_5 = 2,
		STOP_BITS_2 = 3
	};

	// receive flags
	static constexpr u8 RECEIVE_REGISTER_WAITING_FOR_START_BIT = 0x01;
	static constexpr u8 RECEIVE_REGISTER_SYNCHRONISED = 0x02;
	static constexpr u8 RECEIVE_REGISTER_FULL = 0x04;
	// transmit flags
	static constexpr u8 TRANSMIT_REGISTER_EMPTY = 0x01;

	// the shortest half bit a line is timed at: 1,000,000 bits a second,
	// beyond every serial line and UART here (the fastest, the network
	// adapter's, runs at 111,900); a loaded state that times its clocks
	// faster is refused
	static constexpr attoseconds_t SHORTEST_HALF_BIT = ATTOSECONDS_PER_SECOND / 2'000'000;

	// entry n is 1 when n has an odd number of one bits
	static constexpr std::array<u8, 256> parity_table = []
	{
		std::array<u8, 256> table{};
		for (int n = 0; n < 256; ++n)
		{
			int ones = 0;
			for (int bit = n; bit; bit >>= 1)
				ones += bit & 1;
			table[n] = u8(ones & 1);
		}
		return table;
	}();

	device_serial_interface(machine_config const &mconfig, device_t &device);
	virtual ~device_serial_interface();

	// the receive input of the device
	void set_receive_line(int level);

	// The receive line read ahead (device/serialline.h): a change written
	// ahead by a sender that knows a frame's bits counts as the line going
	// to `level` at `when` (not before now, in time order).  The changes
	// stay on the line and are run from it in turn before anything looks
	// at the receiver, and a timer fires for one that nothing else would
	// reach in time.  A receiver that is not lazily timed does not read
	// ahead: the sender then drives the line at the changes' times.  A card
	// hands the engine to its port as the reader of the line its
	// receive_txd gets.
	bool line_changes_ahead(std::span<serial_line::change const> changes) override;
	void line_cut_after(attotime const &after) override;
	void line_reached_now() override;

	// clock inputs: the internal timers drive these; devices with external
	// clocks call them directly
	void set_receive_clock(int level);
	void set_transmit_clock(int level);

	bool is_transmit_register_empty() const;
	bool is_receive_register_full() const { return (m_rcv_flags & RECEIVE_REGISTER_FULL) != 0; }
	bool is_receive_framing_error() const { return m_rcv_framing_error != 0; }
	bool is_receive_parity_error() const { return m_rcv_parity_error != 0; }
	u8 get_received_byte() const { return m_rcv_byte_received; }

	// when set and no receive timer runs, start-bit detection steps the
	// received count back by one (for devices whose external clock edge
	// arrives with the start bit)
	void set_step_back_on_start_bit(bool step_back) { m_step_back_on_start_bit = step_back; }

	// For a device whose timed clocks only move bits between its line and
	// the shift registers (transmit_bit_ready drives next_transmit_bit()
	// onto the line, the line is sampled by the default receive_line_sample):
	// the transmit timer then fires only on the bits that change the line and
	// on the last bit of a frame, the bits in between repeating the level
	// already out, and the receive timer only on the last sample of a frame,
	// the samples before it taken when the line changes.  Every bit still
	// reaches the line, and every frame completes, at the time it does with
	// a timer firing on every edge; the counts and the clock levels are
	// brought up to date before a state is saved.
	void set_line_changes_only(bool changes_only) { m_line_changes_only = changes_only; }

	// With only line changes timed, for a device whose transmit_complete
	// does nothing but load the next byte queued: a frame whose last bits
	// repeat the level on the line, with nothing queued behind it, ends
	// without a timer event.  The register counts as empty from the frame's
	// last edge on, and a byte queued before that edge arms the timer for it
	// as it would have been armed anyway.
	void set_quiet_frame_end(bool quiet) { m_quiet_frame_end = quiet; }

	// With only line changes timed, for a device whose transmit_bit_ready
	// drives `line` (device/serialline.h): when a byte is loaded, its whole
	// frame, start bit included, is written ahead on the line with the
	// times of its edges, and the timer fires only at the frame's end (or
	// not at all, with a quiet frame end).  A frame the line's reader does
	// not take then goes out from its first bit on the timer as before,
	// that bit's edge writing the rest ahead.  A frame cut short cuts the
	// line; before a state is saved the line is cut after now and the
	// frame's changes still to come go out at their times, a frame whose
	// first bit is still to come on the timer's edge for that bit (a saved
	// state holds no change written ahead).
	void set_transmit_line(serial_line *line);

	// the frame and the bit periods
	void configure_frame(int start_bits, int data_bits, parity_t parity, stop_bits_t stop_bits);
	void set_receive_rate(attotime const &bit_period);
	void set_transmit_rate(attotime const &bit_period);

	// receive shift register
	void shift_in_bit(int level);
	void extract_received_byte();
	void reset_receiver();

	// transmit shift register
	void load_transmit_byte(u8 byte);
	int next_transmit_bit();
	void reset_transmitter();

	// the frame fields, for devices and tests that look at them
	int start_bit_count() const { return m_df_start_bit_count; }
	u8 word_length() const { return m_df_word_length; }
	u8 parity() const { return m_df_parity; }
	u8 stop_bit_count() const { return m_df_stop_bit_count; }
	u8 receive_bit_count() const { return m_rcv_bit_count; }
	u8 receive_flags() const { return m_rcv_flags; }
	u16 receive_register() const { return m_rcv_register_data; }
	u16 transmit_register() const { return m_tra_register_data; }
	u8 transmit_bit_count() const { return m_tra_bit_count; }
	attotime const &receive_rate() const { return m_rcv_rate; }
	attotime const &transmit_rate() const { return m_tra_rate; }
	scheduler_timer *receive_timer() const { return m_rcv_clock; }
	scheduler_timer *transmit_timer() const { return m_tra_clock; }

	// a start bit's wait for its first sample: one and a half receive clock
	// periods, rounded as `span * 3 / 2` rounds
	static attotime one_and_a_half(attotime const &span);

protected:
	// the transmit clock has a bit ready: the device drives it, normally
	// next_transmit_bit(), onto its output
	virtual void transmit_bit_ready() { }
	// the receive clock samples the line
	virtual void receive_line_sample();
	// the last bit of the transmit register has gone out
	virtual void transmit_complete() { }
	// a whole frame has been received
	virtual void receive_complete() { }
	// whether a byte waits to go out after the one being sent
	virtual bool transmit_queued() const { return true; }

	virtual void hook_before_start() override;
	virtual void hook_after_start() override;

	// a frame ending without a timer event (set_quiet_frame_end) is over
	// once its last edge has passed, else timed by the timer again
	void resume_quiet_frame_end();

private:
	std::string check_frame_load() const;
	void receive_clock_expired(s32 param);
	void transmit_clock_expired(s32 param);
	void settle_transmit_clock();
	void stop_timer(scheduler_timer *timer);
	// the lazily timed clocks (set_line_changes_only)
	int transmit_register_bit(int index) const;
	void arm_next_transmit_change();
	// the first bit from `from` on that changes the line, else the last bit
	int next_transmit_change(int from, bool &changes) const;
	bool write_frame_ahead(attotime const &start, int from);
	bool cut_before_first_bit();
	void cut_frame_ahead();
	void drive_rest_of_frame();
	bool catch_up_transmit();
	// the stepping of the transmitter: any number of rising edges of its
	// clock, the one the timer fires on or those that passed unseen
	void transmit_rising_edges(u32 edges, bool presents_last);
	void catch_up_receive(bool including_now);
	void catch_up_receive_at(attotime const &now, bool including_now);
	// the stepping of the receiver: any number of edges of its clock, one
	// on its own or those that passed unseen
	void receive_clock_edges(u32 edges);
	// `count` samples of one level in turn
	void shift_in_bits(int level, u32 count);
	// the line changing at `when`, now or earlier
	void apply_receive_line(attotime const &when, int level);
	// runs the changes written ahead that are due by `until` (those at
	// `until` itself when including it), then times the first one left;
	// with `catch_up` the receive clock's edges up to `until` may run in
	// the same pass (as catch_up_receive_at), and then it returns true
	bool run_line_changes(attotime const &until, bool including, bool catch_up = false);
	// of those, the ones within a frame timed to its last sample, in one
	// pass: how many it ran
	unsigned run_changes_within_frame(serial_line &line, attotime const &until, bool including, bool catch_up, bool &caught_up);
	void arm_line_change_timer();
	void arm_line_change_timer(attotime const &first);
	bool has_line_changes() const { return read_line() && read_line()->unread(); }
	void line_change_timer_expired(s32 param);
	u32 receive_edges_passed(attotime const &last, attotime const &now, u32 edges, bool including_now) const;
	void resume_receive_timer_every_edge();
	void bring_up_to_date();

	bool m_step_back_on_start_bit = false;
	bool m_line_changes_only = false;
	bool m_quiet_frame_end = false;
	serial_line *m_tra_line = nullptr;
	// the frame's bits below this count are on the line ahead, and its first
	// bit went out at m_tra_frame_start (not saved: a saved state holds none)
	u8 m_tra_bits_ahead = 0;
	attotime m_tra_frame_start = attotime::zero;
	// the frame under way ends at m_tra_end_time, on the edge the timer
	// would have fired with m_tra_end_param (not saved: a state is saved
	// with the timer armed for it)
	bool m_tra_end_pending = false;
	s32 m_tra_end_param = 0;
	attotime m_tra_end_time = attotime::never;

	// frame
	int m_df_start_bit_count = 0;
	u8 m_df_word_length = 0;
	u8 m_df_parity = PARITY_NONE;
	u8 m_df_stop_bit_count = 0;

	// receive
	u16 m_rcv_register_data = 0x8000;
	u8 m_rcv_flags = 0;
	u8 m_rcv_bit_count_received = 0;
	u8 m_rcv_bit_count = 0;
	u8 m_rcv_byte_received = 0;
	u8 m_rcv_framing_error = 0;
	u8 m_rcv_parity_error = 0;

	// transmit
	u16 m_tra_register_data = 0;
	u8 m_tra_flags = TRANSMIT_REGISTER_EMPTY;
	u8 m_tra_bit_count_transmitted = 0;
	u8 m_tra_bit_count = 0;

	scheduler_timer *m_rcv_clock = nullptr;
	scheduler_timer *m_tra_clock = nullptr;
	scheduler_timer *m_line_change_timer = nullptr;
	attotime m_rcv_rate = attotime::never;     // half the receive bit period
	attotime m_tra_rate = attotime::never;     // half the transmit bit period
	u8 m_rcv_line = 0;
	int m_tra_clock_state = 0;
	int m_rcv_clock_state = 0;
};


// The serial interface with a transmit queue: bytes queued while the shift
// register is busy go out one after another, and every received frame is
// handed to byte_received.
template <u32 FIFO_LENGTH>
class device_buffered_serial_interface : public device_serial_interface
{
public:
	// queues a byte; a full queue drops it with a log line
	void queue_transmit_byte(u8 byte);

	bool transmit_queue_empty() const { return m_empty != 0; }
	// how many more bytes would be taken now without an overrun (the shift
	// register counts when it is empty)
	u32 transmit_queue_free() const
	{
		u32 const queued = m_empty ? 0 : ((m_head == m_tail) ? FIFO_LENGTH : u32((m_tail - m_head + int(FIFO_LENGTH)) % int(FIFO_LENGTH)));
		return FIFO_LENGTH - queued + ((m_empty && is_transmit_register_empty()) ? 1 : 0);
	}
	// drops everything queued
	void clear_transmit_queue() { m_head = m_tail = 0; m_empty = 1; }

protected:
	device_buffered_serial_interface(machine_config const &mconfig, device_t &device);
	virtual ~device_buffered_serial_interface();

	// a complete frame came in
	virtual void byte_received(u8 byte) = 0;

	virtual bool transmit_queued() const override { return !m_empty; }

	virtual void transmit_complete() override;
	virtual void receive_complete() override;
	virtual void hook_after_start() override;

private:
	u8 m_fifo[FIFO_LENGTH];
	int m_head = 0;
	int m_tail = 0;
	u8 m_empty = 1;      // 0 or 1; a byte, since a state load restores it as one
};

extern template class device_buffered_serial_interface<16U>;
