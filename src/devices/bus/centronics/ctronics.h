// Centronics parallel port: a slot for one printer-side card, with 17 signal
// lines and the pin-35 sense line passed through in the same call in either
// direction.  Levels are electrical levels and are never inverted.
#pragma once

#include "device/device.h"
#include "device/devcb.h"
#include "device/dislot.h"

class centronics_device;
class output_latch_device;

class device_centronics_peripheral_interface : public device_interface
{
public:
	device_centronics_peripheral_interface(machine_config const &mconfig, device_t &device);
	virtual ~device_centronics_peripheral_interface();

	virtual void receive_strobe(int state) { }
	virtual void receive_data0(int state) { }
	virtual void receive_data1(int state) { }
	virtual void receive_data2(int state) { }
	virtual void receive_data3(int state) { }
	virtual void receive_data4(int state) { }
	virtual void receive_data5(int state) { }
	virtual void receive_data6(int state) { }
	virtual void receive_data7(int state) { }
	virtual void receive_ack(int state) { }
	virtual void receive_busy(int state) { }
	virtual void receive_perror(int state) { }
	virtual void receive_select(int state) { }
	virtual void receive_autofd(int state) { }
	virtual void receive_fault(int state) { }
	virtual void receive_init(int state) { }
	virtual void receive_select_in(int state) { }
	virtual bool provides_pin35_5v() { return false; }

protected:
	void output_ack(int state);
	void output_busy(int state);
	void output_perror(int state);
	void output_select(int state);
	void output_fault(int state);

	centronics_device *m_slot;
};

// A card that builds its data byte from the eight data lines: each line's
// call arrives in set_data_bit with its bit number.  The card keeps the byte
// (or acts on it at once, as a DAC does), so its saved state stays its own;
// with_data_bit puts one line's level into a byte.
class device_centronics_data_latch_interface : public device_centronics_peripheral_interface
{
public:
	using device_centronics_peripheral_interface::device_centronics_peripheral_interface;

	void receive_data0(int state) override { set_data_bit(0, state); }
	void receive_data1(int state) override { set_data_bit(1, state); }
	void receive_data2(int state) override { set_data_bit(2, state); }
	void receive_data3(int state) override { set_data_bit(3, state); }
	void receive_data4(int state) override { set_data_bit(4, state); }
	void receive_data5(int state) override { set_data_bit(5, state); }
	void receive_data6(int state) override { set_data_bit(6, state); }
	void receive_data7(int state) override { set_data_bit(7, state); }

protected:
	virtual void set_data_bit(int bit, int state) = 0;

	static u8 with_data_bit(u8 data, int bit, int state) { return u8((data & ~(1 << bit)) | ((state ? 1 : 0) << bit)); }
};


class centronics_device : public device_t, public device_slot_interface
{
	friend class device_centronics_peripheral_interface;

public:
	using card_list = void (*)(device_slot_interface &slot);

	centronics_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);
	virtual ~centronics_device();

	void configure(card_list cards, char const *default_card, bool fixed = false);

	auto strobe_handler() { return m_strobe_handler.bind(); }
	auto data0_handler() { return m_data_handler[0].bind(); }
	auto data1_handler() { return m_data_handler[1].bind(); }
	auto data2_handler() { return m_data_handler[2].bind(); }
	auto data3_handler() { return m_data_handler[3].bind(); }
	auto data4_handler() { return m_data_handler[4].bind(); }
	auto data5_handler() { return m_data_handler[5].bind(); }
	auto data6_handler() { return m_data_handler[6].bind(); }
	auto data7_handler() { return m_data_handler[7].bind(); }
	auto ack_handler() { return m_ack_handler.bind(); }
	auto busy_handler() { return m_busy_handler.bind(); }
	auto perror_handler() { return m_perror_handler.bind(); }
	auto select_handler() { return m_select_handler.bind(); }
	auto autofd_handler() { return m_autofd_handler.bind(); }
	auto fault_handler() { return m_fault_handler.bind(); }
	auto init_handler() { return m_init_handler.bind(); }
	auto pin35_handler() { return m_pin35_handler.bind(); }
	auto select_in_handler() { return m_select_in_handler.bind(); }

	// binds the latch's eight bit outputs to the data lines
	void connect_output_latch(output_latch_device &latch);

	// the host's lines towards the card
	void write_strobe(int state);
	void write_data0(int state);
	void write_data1(int state);
	void write_data2(int state);
	void write_data3(int state);
	void write_data4(int state);
	void write_data5(int state);
	void write_data6(int state);
	void write_data7(int state);
	void write_autofd(int state);
	void write_init(int state);
	void write_select_in(int state);

	device_centronics_peripheral_interface *peripheral() const { return m_dev; }

protected:
	void on_config_complete() override;
	void on_start() override;
	void on_reset() override;

private:
	devcb_write_line m_strobe_handler;
	devcb_write_line m_data_handler[8];
	devcb_write_line m_ack_handler;
	devcb_write_line m_busy_handler;
	devcb_write_line m_perror_handler;
	devcb_write_line m_select_handler;
	devcb_write_line m_autofd_handler;
	devcb_write_line m_fault_handler;
	devcb_write_line m_init_handler;
	devcb_write_line m_pin35_handler;
	devcb_write_line m_select_in_handler;

	device_centronics_peripheral_interface *m_dev = nullptr;
};

// the printer port's card list, of the cards this build has
void centronics_options(device_slot_interface &slot);

DECLARE_DEVICE_TYPE(CENTRONICS, centronics_device)
