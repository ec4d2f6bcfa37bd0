// RS-232 port: the connector a host board exposes, with one peripheral card
// plugged into it.  The host's outgoing lines (TxD and the control outputs)
// are passed to the card at once; the card's lines come back through eight
// line callbacks.  Levels are the UART-side logic levels: data lines idle at
// 1, control lines asserted at 0.
#pragma once

#include "attotime.h"
#include "device/device.h"
#include "device/devcb.h"
#include "device/dilinetime.h"
#include "device/dislot.h"

#include <array>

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
	// TxD's changes handed in before their time by a host that knows them
	// (false: the card takes none, and gets each at its time), and those
	// after a moment taken back
	virtual bool receive_txd_ahead(attotime const &when, int state) { return false; }
	virtual void retract_txd_after(attotime const &after) { }
	// the host gives back the changes of RxD it took ahead for after a moment
	virtual void rxd_given_back(attotime const &after) { }

	// the card's lines towards the host; every call reaches the host
	void output_rxd(int state);
	void output_dcd(int state);
	void output_dsr(int state);
	void output_ri(int state);
	void output_si(int state);
	void output_cts(int state);
	void output_rxc(int state);
	void output_txc(int state);
	// RxD's changes ahead of their time, for a host that takes them (false:
	// the card drives the change at its time), and those after a moment
	// taken back
	bool output_rxd_ahead(attotime const &when, int state);
	void take_back_rxd(attotime const &after);

protected:
	rs232_port_device *m_port;
};


class rs232_port_device : public device_t, public device_single_card_slot_interface<device_rs232_port_interface>, public device_line_ahead_interface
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

	// Line timing (device/dilinetime.h), found through the level lines:
	// TxD's changes handed ahead by a host on write_txd go to a card that
	// takes them, and RxD's changes a card hands ahead go to a host on
	// rxd_handler that takes them (and come back when it gives them back)
	bool take_line_ahead(attotime const &when, int state) override { return m_card && m_card->receive_txd_ahead(when, state); }
	void retract_line_after(attotime const &after) override { if (m_card) m_card->retract_txd_after(after); }
	void line_given_back(attotime const &after) override;
	bool is_ahead_input(devcb_write_line const &line) override;

	// the levels the card drives (RxD with its changes handed ahead, as
	// far as their time has come)
	int rxd_r() const;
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
	// a change of RxD a card handed ahead and the host took
	struct rxd_change
	{
		attotime when;
		int state;
	};

	// RxD's changes handed ahead reach m_rxd once their time has come;
	// those after a moment the host gives back or the card takes back are
	// dropped, and the card drives them at their time
	void settle_rxd();
	void drop_rxd_after(attotime const &after);

	int m_rxd = 0;
	// the changes handed ahead, oldest first: at most a frame's
	std::array<rxd_change, 16> m_rxd_ahead;
	unsigned m_rxd_ahead_count = 0;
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
