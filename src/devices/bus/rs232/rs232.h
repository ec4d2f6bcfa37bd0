// RS-232 port: the connector a host board exposes, with one peripheral card
// plugged into it.  The host's outgoing lines (TxD and the control outputs)
// are passed to the card at once; the card's lines come back through eight
// line callbacks.  Levels are the UART-side logic levels: data lines idle at
// 1, control lines asserted at 0.
#pragma once

#include "attotime.h"
#include "device/device.h"
#include "device/devcb.h"
#include "device/dislot.h"
#include "device/serialline.h"

class rs232_port_device;

// The card side: every card of an RS-232 port implements it.
class device_rs232_port_interface : public device_interface
{
public:
	device_rs232_port_interface(machine_config const &mconfig, device_t &device);
	virtual ~device_rs232_port_interface();

	// the host's lines; ignored unless the card listens
	virtual void receive_txd(int state) { }
	virtual void receive_dtr(int state) { }
	virtual void receive_rts(int state) { }
	virtual void receive_etc(int state) { }
	virtual void receive_spds(int state) { }
	// the card's reader of TxD ahead (device/serialline.h), if it reads it:
	// the host's line then reaches it through the port
	serial_line::reader *txd_reader() const { return m_txd_reader; }

	// the card's lines towards the host; every call reaches the host
	void output_rxd(int state);
	void output_dcd(int state);
	void output_dsr(int state);
	void output_ri(int state);
	void output_si(int state);
	void output_cts(int state);
	void output_rxc(int state);
	void output_txc(int state);
	// RxD as a line the card may write ahead (device/serialline.h), with
	// the host's reader at its far end; nullptr for a card on no port
	serial_line *rxd_line() const;

protected:
	// the card's receiver reads TxD ahead (set in the constructor)
	void set_txd_reader(serial_line::reader &reader) { m_txd_reader = &reader; }

	rs232_port_device *m_port;

private:
	serial_line::reader *m_txd_reader = nullptr;
};


class rs232_port_device : public device_t, public device_single_card_slot_interface<device_rs232_port_interface>, public serial_line::end
{
	friend class device_rs232_port_interface;

public:
	using card_list = void (*)(device_slot_interface &slot);

	rs232_port_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);
	rs232_port_device(machine_config const &mconfig, char const *tag, device_t *owner, card_list cards, char const *default_card);
	virtual ~rs232_port_device();

	// fills the card options and the default after construction
	void configure(card_list cards, char const *default_card, bool fixed = false);

	auto rxd_handler() { return m_rxd_handler.bind(); }
	auto dcd_handler() { return m_dcd_handler.bind(); }
	auto dsr_handler() { return m_dsr_handler.bind(); }
	auto ri_handler() { return m_ri_handler.bind(); }
	auto si_handler() { return m_si_handler.bind(); }
	auto cts_handler() { return m_cts_handler.bind(); }
	auto rxc_handler() { return m_rxc_handler.bind(); }
	auto txc_handler() { return m_txc_handler.bind(); }

	// the host's lines towards the card
	void write_txd(int state);
	void write_dtr(int state);
	void write_rts(int state);
	void write_etc(int state);
	void write_spds(int state);

	// The data lines pass through (device/serialline.h): a host's line on
	// write_txd is read ahead by the card's reader, and the RxD line the
	// card writes by the host's reader on rxd_handler.
	serial_line::reader *line_reader(devcb_write_line const &output) override;

	// the levels the card drives (RxD with its changes written ahead, as
	// far as their time has come)
	int rxd_r() const { return m_rxd_line.level(); }
	int dcd_r() const { return m_dcd; }
	int dsr_r() const { return m_dsr; }
	int ri_r() const { return m_ri; }
	int si_r() const { return m_si; }
	int cts_r() const { return m_cts; }
	int rxc_r() const { return m_dce_rxc; }
	int txc_r() const { return m_dce_txc; }

	device_rs232_port_interface *card_interface() const { return m_card; }

protected:
	void on_config_complete() override;
	void bind_device_objects() override;
	void on_start() override;
	void on_reset() override;
	void on_before_save() override;
	void on_after_load() override;

private:
	// RxD: the card writes it, the host reads it; m_rxd is its level
	// settled (what is saved)
	serial_line m_rxd_line;
	int m_rxd = 0;
	int m_dcd = 0;
	int m_dsr = 0;
	int m_ri = 0;
	int m_si = 0;
	int m_cts = 0;
	int m_dce_rxc = 0;
	int m_dce_txc = 0;

	devcb_write_line m_rxd_handler;
	devcb_write_line m_dcd_handler;
	devcb_write_line m_dsr_handler;
	devcb_write_line m_ri_handler;
	devcb_write_line m_si_handler;
	devcb_write_line m_cts_handler;
	devcb_write_line m_rxc_handler;
	devcb_write_line m_txc_handler;

	device_rs232_port_interface *m_card = nullptr;
};

// the general card list, of the cards this build has
void rs232_port_options(device_slot_interface &slot);

DECLARE_DEVICE_TYPE(RS232_PORT, rs232_port_device)
