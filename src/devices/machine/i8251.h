// Intel 8251 USART and the serial control unit of the NEC V5X processors.
// The chip shifts bits on the edges of its receive and transmit clock
// inputs; it does not time bits by itself.
#pragma once

#include "device/devcb.h"
#include "device/device.h"
#include "device/dilinetime.h"
#include "device/diserial.h"

#include <string>

class i8251_device : public device_t, public device_serial_interface, public device_clock_reader_interface
{
public:
	i8251_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// outputs
	auto txd_handler() { return m_txd_handler.bind(); }
	auto dtr_handler() { return m_dtr_handler.bind(); }
	auto rts_handler() { return m_rts_handler.bind(); }
	auto rxrdy_handler() { return m_rxrdy_handler.bind(); }
	auto txrdy_handler() { return m_txrdy_handler.bind(); }
	auto txempty_handler() { return m_txempty_handler.bind(); }
	auto syndet_handler() { return m_syndet_handler.bind(); }

	// processor side: offset 0 data, any other offset control and status
	virtual u8 read(offs_t offset);
	virtual void write(offs_t offset, u8 data);

	u8 data_r();
	void data_w(u8 data);
	u8 status_r();
	void control_w(u8 data);

	// line inputs
	void write_rxd(int state);
	void write_rxc(int state);
	void write_txc(int state);
	void write_cts(int state);

	// Line timing (device/dilinetime.h): a clock on write_rxc is read as a
	// value.  The rising edges that only count down to the next sample, or
	// shift ones in while the line rests high, are taken in when the line,
	// the mode or the command changes; the clock calls at the next edge that
	// acts.
	bool reads_clock_as_value(devcb_write_line const &line) override;

	// for inspection
	u8 status() const { return m_status; }
	u8 command() const { return m_command; }
	u8 mode_byte() const { return m_mode_byte; }
	int rxc_count() const { return m_rxc_count; }

	// what the next control byte is
	enum : u8
	{
		I8251_EXPECTING_COMMAND = 0,
		I8251_EXPECTING_MODE = 1,
		I8251_EXPECTING_SYNC_BYTE = 2,
		I8251_EXPECTING_SYNC_BYTE_2 = 3
	};

	// status bits
	static constexpr u8 STATUS_TX_READY = 0x01;
	static constexpr u8 STATUS_RX_READY = 0x02;
	static constexpr u8 STATUS_TX_EMPTY = 0x04;
	static constexpr u8 STATUS_PE = 0x08;
	static constexpr u8 STATUS_OE = 0x10;
	static constexpr u8 STATUS_FE = 0x20;
	static constexpr u8 STATUS_SYNDET = 0x40;
	static constexpr u8 STATUS_DSR = 0x80;

protected:
	i8251_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock);

	// the receive clock read as a value
	int clock_level() const override { return m_rxc; }
	void clock_edges(u32 rising, int level) override;
	void clock_edge(int level) override { write_rxc(level); }
	u64 edges_to_next_action() override;
	void bind_device_objects() override;
	void on_start() override;
	void on_reset() override;
	void on_after_load() override;

	void mode_w(u8 data);
	void command_w(u8 data);

private:
	void update_rx_ready();
	void update_tx_ready();
	void update_tx_empty();
	void refresh_outputs();
	void transmit_clock();
	void receive_clock();
	// the stepping of the receiver: any number of rising edges of RxC, one
	// on its own or those a clock skipped
	void receive_edges(u32 edges);
	u32 quiet_receive_edges() const;
	bool is_tx_enabled() const;
	void check_for_tx_start();
	void start_tx();
	void sync1_rxc();
	void sync2_rxc();
	void receive_character(u8 ch);
	void update_syndet(bool voltage);
	std::string check_loaded_state() const;

	devcb_write_line m_txd_handler;
	devcb_write_line m_dtr_handler;
	devcb_write_line m_rts_handler;
	devcb_write_line m_rxrdy_handler;
	devcb_write_line m_txrdy_handler;
	devcb_write_line m_txempty_handler;
	devcb_write_line m_syndet_handler;

	u8 m_flags = 0;
	u8 m_sync_byte_count = 0;
	u8 m_status = 0;
	u8 m_command = 0;
	u8 m_mode_byte = 0;
	u8 m_delayed_tx_en = 0;
	u8 m_sync1 = 0;
	u16 m_sync2 = 0;
	u8 m_sync8 = 0;
	u16 m_sync16 = 0;
	u8 m_cts = 1;
	u8 m_dsr = 1;
	u8 m_rxd = 1;
	u8 m_rxc = 0;
	u8 m_txc = 0;
	int m_rxc_count = 0;
	int m_txc_count = 0;
	int m_br_factor = 1;
	u8 m_rx_data = 0;
	u8 m_tx_data = 0;
	u8 m_syndet_pin = 0;
	u8 m_hunt_on = 0;
	u8 m_ext_syn_set = 0;
	u8 m_rxd_bits = 0;
	u8 m_data_bits_count = 8;
};

class v5x_scu_device : public i8251_device
{
public:
	v5x_scu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// offset 0 data, 1 control and status, 2 mode byte, 3 interrupt mask
	u8 read(offs_t offset) override;
	void write(offs_t offset, u8 data) override;

	u8 simk() const { return m_simk; }

protected:
	void on_start() override;
	void on_reset() override;

private:
	u8 m_simk = 0;
};

DECLARE_DEVICE_TYPE(I8251, i8251_device)
DECLARE_DEVICE_TYPE(V5X_SCU, v5x_scu_device)
