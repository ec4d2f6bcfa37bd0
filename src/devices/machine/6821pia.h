// Motorola 6821 peripheral interface adapter: two 8-bit ports with data
// direction registers, control registers, control lines CA1/CA2 and
// CB1/CB2, and two interrupt outputs.
#pragma once

#include "device/devcb.h"
#include "device/device.h"

// Keeps the state of both ports and connects it to the rest of a machine through handlers. A
// machine binds these through the configuration methods. After that the CPU side goes through read
// and write, and level changes on CA1 and CB1 come in through ca1_w and cb1_w. Each port has its
// own data, direction, control and interrupt members, so the two halves share no register. The
// inspection getters return stored members and change nothing.
class pia6821_device : public device_t
{
public:
	pia6821_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

	// configuration
	auto port_a_in() { return m_in_a_handler.bind(); }
	auto port_b_in() { return m_in_b_handler.bind(); }
	auto ca1_in() { return m_in_ca1_handler.bind(); }
	auto cb1_in() { return m_in_cb1_handler.bind(); }
	auto ca2_in() { return m_in_ca2_handler.bind(); }
	auto port_a_out() { return m_out_a_handler.bind(); }
	auto port_b_out() { return m_out_b_handler.bind(); }
	auto port_b_float_in() { return m_ts_b_handler.bind(); }
	auto ca2_out() { return m_ca2_handler.bind(); }
	auto cb2_out() { return m_cb2_handler.bind(); }
	auto irq_a_out() { return m_irqa_handler.bind(); }
	auto irq_b_out() { return m_irqb_handler.bind(); }
	// port A output pins in the mask read back the pin level
	pia6821_device &set_port_a_input_overrides_output_mask(u8 mask) { m_a_readback_mask = mask; return *this; }

	u8 read(offs_t offset);
	void write(offs_t offset, u8 data);

	// Forwards to ca1_w, so either name has the same effect; a change in behaviour belongs in
	// ca1_w.
	void write_ca1(int state) { ca1_w(state); }
	void write_cb1(int state) { cb1_w(state); }
	void ca1_w(int state);
	void cb1_w(int state);

	// for inspection
	u8 ctl_a() const { return m_ctl_a; }
	u8 ctl_b() const { return m_ctl_b; }
	int irq_a_state() const { return m_irq_a_state; }
	int irq_b_state() const { return m_irq_b_state; }
	// Returns the stored level without looking at the control register, so the value alone does
	// not tell whether CA2 is set up as an output.
	int ca2_output() const { return m_out_ca2; }
	int cb2_output() const { return m_out_cb2; }

protected:
	void bind_device_objects() override;
	void on_start() override;
	void on_reset() override;

private:
	void update_interrupts();
	u8 get_in_a_value();
	u8 get_in_b_value();
	u8 get_out_a_value() const;
	u8 get_out_b_value();
	void set_out_ca2(int data);
	void set_out_cb2(int data);
	u8 port_a_r();
	u8 ddr_a_r() const { return m_ddr_a; }
	u8 control_a_r();
	u8 port_b_r();
	u8 ddr_b_r() const { return m_ddr_b; }
	u8 control_b_r();
	void send_to_out_a_func(char const *message);
	void send_to_out_b_func(char const *message);
	void port_a_w(u8 data);
	void ddr_a_w(u8 data);
	void port_b_w(u8 data);
	void ddr_b_w(u8 data);
	void control_a_w(u8 data);
	void control_b_w(u8 data);
	// CB2 counts as undriven while bit 5 of control register B is clear: 0x04 & 0x20 is 0, giving
	// true, while 0x34 & 0x20 is 0x20, giving false. It is computed at each call, so it follows
	// m_ctl_b at once.
	bool cb2_output_z() const { return !(m_ctl_b & 0x20); }

	devcb_read8 m_in_a_handler;
	devcb_read8 m_in_b_handler;
	devcb_read_line m_in_ca1_handler;
	devcb_read_line m_in_cb1_handler;
	devcb_read_line m_in_ca2_handler;
	devcb_write8 m_out_a_handler;
	devcb_write8 m_out_b_handler;
	devcb_read8 m_ts_b_handler;
	devcb_write_line m_ca2_handler;
	devcb_write_line m_cb2_handler;
	devcb_write_line m_irqa_handler;
	devcb_write_line m_irqb_handler;

	u8 m_in_a = 0;
	u8 m_in_ca1 = 1;
	u8 m_in_ca2 = 1;
	u8 m_out_a = 0;
	u8 m_out_ca2 = 0;
	u8 m_ddr_a = 0;
	u8 m_ctl_a = 0;
	u8 m_irq_a1 = 0;
	u8 m_irq_a2 = 0;
	u8 m_irq_a_state = 0;

	u8 m_in_b = 0;
	// CB1 and CB2 start low, whereas CA1 and CA2 start high; the two halves are not
	// interchangeable here.
	u8 m_in_cb1 = 0;
	u8 m_in_cb2 = 0;
	u8 m_out_b = 0;
	u8 m_out_cb2 = 0;
	u8 m_last_out_cb2_z = 0;
	u8 m_ddr_b = 0;
	u8 m_ctl_b = 0;
	u8 m_irq_b1 = 0;
	u8 m_irq_b2 = 0;
	u8 m_irq_b_state = 0;

	u8 m_in_a_pushed = 0;
	u8 m_out_a_needs_pulled = 0;
	u8 m_in_ca1_pushed = 0;
	u8 m_in_ca2_pushed = 0;
	u8 m_out_ca2_needs_pulled = 0;
	u8 m_in_b_pushed = 0;
	u8 m_out_b_needs_pulled = 0;
	u8 m_in_cb1_pushed = 0;
	u8 m_in_cb2_pushed = 0;
	u8 m_out_cb2_needs_pulled = 0;

	// each missing-handler warning is logged once
	bool m_logged_port_a_not_connected = false;
	bool m_logged_port_b_not_connected = false;
	bool m_logged_ca1_not_connected = false;
	bool m_logged_ca2_not_connected = false;
	bool m_logged_cb1_not_connected = false;
	bool m_logged_cb2_not_connected = false;

	// With the initial 0 no pin is selected; 0x81 selects pins 7 and 0. The setter replaces the
	// whole mask, so a second call drops the pins of the first.
	u8 m_a_readback_mask = 0;
};

DECLARE_DEVICE_TYPE(PIA6821, pia6821_device)
