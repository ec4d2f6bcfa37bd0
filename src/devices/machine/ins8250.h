// National Semiconductor INS8250 family: the register file of an
// asynchronous communication element over the shared serial engine; the
// NS16550 adds 16-byte receive and transmit FIFOs and a character time-out.
#pragma once

#include "device/devcb.h"
#include "device/device.h"
#include "device/diserial.h"

#include <string>

// Declares the register file shared by the UART family, the 16550 that extends it, and a
// two-channel part that only hands out its two 16550s. The processor uses ins8250_r and ins8250_w,
// the board drives the write_ line inputs, and the serial engine calls the three protected event
// methods; all of them meet in m_regs and m_int_pending. The base class calls virtual FIFO hooks
// that do nothing by themselves, so the 8250 and 16450 need no code beyond a constructor.
class scheduler_timer;

class ins8250_uart_device : public device_t, public device_serial_interface
{
public:
	// configuration
	auto txd_cb() { return m_out_tx_cb.bind(); }
	auto dtr_cb() { return m_out_dtr_cb.bind(); }
	auto rts_cb() { return m_out_rts_cb.bind(); }
	auto int_cb() { return m_out_int_cb.bind(); }
	auto out1_cb() { return m_out_out1_cb.bind(); }
	auto out2_cb() { return m_out_out2_cb.bind(); }

	// the register file, offsets 0 to 7
	u8 ins8250_r(offs_t offset);
	void ins8250_w(offs_t offset, u8 data);

	// line inputs; the modem inputs are active low
	void write_rxd(int state);
	void write_cts(int state);
	void write_dsr(int state);
	void write_dcd(int state);
	void write_ri(int state);

	// for inspection
	u8 lsr() const { return m_regs.lsr; }
	u8 iir() const { return m_regs.iir; }
	u8 msr() const { return m_regs.msr; }
	u8 int_pending() const { return m_int_pending; }
	u16 divisor() const { return m_regs.dl; }

	// pending interrupt causes
	static constexpr u8 COM_INT_PENDING_RECEIVED_DATA_AVAILABLE = 0x01;
	static constexpr u8 COM_INT_PENDING_TRANSMITTER_HOLDING_REGISTER_EMPTY = 0x02;
	static constexpr u8 COM_INT_PENDING_RECEIVER_LINE_STATUS = 0x04;
	static constexpr u8 COM_INT_PENDING_MODEM_STATUS_REGISTER = 0x08;
	// Lies outside the four enable bits of the IER, so it is raised along with the received data
	// cause.
	static constexpr u8 COM_INT_PENDING_CHAR_TIMEOUT = 0x10;

protected:
	// Ordered so that fifo_enabled can compare with >=; a new member must keep FIFO types at or
	// above NS16550.
	enum class dev_type { INS8250 = 0, NS16450 = 2, NS16550 = 3 };

	ins8250_uart_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock, dev_type device_type);

	void on_start() override;
	void on_reset() override;

	// the serial engine's events
	void transmit_bit_ready() override;
	void transmit_complete() override;
	void receive_complete() override;

	// the NS16550's FIFO hooks
	virtual void write_fifo_control(u8 data) { }
	virtual void push_transmit_fifo(u8 data) { }
	virtual u8 pop_receive_fifo() { return 0; }

	// These two change the mask only; IIR and the interrupt line stay as they were until
	// recompute_interrupt is called, so several causes can be altered before one update.
	void trigger_int(u8 cause) { m_int_pending |= cause; }
	void clear_int(u8 cause) { m_int_pending &= ~cause; }
	void recompute_interrupt();
	void update_modem_status();
	void apply_divisor();
	bool fifo_enabled() const { return (m_type >= dev_type::NS16550) && (m_regs.fcr & 0x01); }
	void register_common_items();

	struct registers
	{
		u8 thr = 0;
		u8 rbr = 0;
		u8 ier = 0;
		u16 dl = 0;
		// Low nibble: the reported cause, 1 when there is none. High nibble: FIFO flags.
		u8 iir = 0;
		u8 fcr = 0;
		u8 lcr = 0;
		u8 mcr = 0;
		u8 lsr = 0;
		u8 msr = 0;
		u8 scr = 0;
	};

	dev_type const m_type;
	registers m_regs;
	u8 m_int_pending = 0;
	// Last level sent by the transmitter, also tracked during loopback while the output pin is
	// held at 1.
	s32 m_txd = 1;
	s32 m_rxd = 1;
	s32 m_dcd = 1;
	s32 m_dsr = 1;
	s32 m_ri = 1;
	s32 m_cts = 1;

	devcb_write_line m_out_tx_cb;
	devcb_write_line m_out_dtr_cb;
	devcb_write_line m_out_rts_cb;
	devcb_write_line m_out_int_cb;
	devcb_write_line m_out_out1_cb;
	devcb_write_line m_out_out2_cb;

private:
	u8 read_received_byte();
	void write_transmit_holding(u8 data);
	void write_line_control(u8 data);
	void write_modem_control(u8 data);
};

class ins8250_device : public ins8250_uart_device
{
public:
	ins8250_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class ns16450_device : public ins8250_uart_device
{
public:
	ns16450_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

class ns16550_device : public ins8250_uart_device
{
public:
	ns16550_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// for inspection
	int receive_count() const { return m_rnum; }
	int transmit_count() const { return m_tnum; }
	int trigger_level() const { return m_rintlvl; }
	scheduler_timer *timeout_timer() const { return m_timeout; }

protected:
	void on_start() override;
	void on_reset() override;

	void transmit_complete() override;
	void receive_complete() override;

	void write_fifo_control(u8 data) override;
	void push_transmit_fifo(u8 data) override;
	u8 pop_receive_fifo() override;

private:
	void set_timer();
	void timeout_expired(s32 param);
	std::string check_loaded_state() const;

	// Receive count at which the data interrupt is raised: 1, 4, 8 or 14.
	s32 m_rintlvl = 1;
	u8 m_rfifo[16] = { };
	// Error bits of each byte in m_rfifo at the same index, already in LSR positions.
	u8 m_efifo[16] = { };
	u8 m_tfifo[16] = { };
	s32 m_rhead = 0;
	s32 m_rtail = 0;
	// Needed beside the indices, since head equals tail both at 0 and at 16 entries.
	s32 m_rnum = 0;
	s32 m_thead = 0;
	s32 m_ttail = 0;
	s32 m_tnum = 0;
	// Null until on_start allocates it; on_reset arms it and so depends on that.
	scheduler_timer *m_timeout = nullptr;
};

// two NS16550 channels, "chan0" and "chan1", that the configuration adds
class pc16552_device : public device_t
{
public:
	pc16552_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// Any nonzero number selects the second channel.
	ns16550_device *channel(int n) const { return n ? m_chan1 : m_chan0; }

protected:
	void on_start() override;

private:
	ns16550_device *m_chan0 = nullptr;
	ns16550_device *m_chan1 = nullptr;
};

DECLARE_DEVICE_TYPE(INS8250, ins8250_device)
DECLARE_DEVICE_TYPE(NS16450, ns16450_device)
DECLARE_DEVICE_TYPE(NS16550, ns16550_device)
DECLARE_DEVICE_TYPE(PC16552D, pc16552_device)
