// The Z80 interrupt daisy chain.
//
// Zilog-family peripherals share the processor's interrupt line through a
// priority chain: a device that requests or is being serviced holds off
// every device after it, and the acknowledged device supplies the vector.
// device_z80daisy_interface is the peripheral's side; the processor's side,
// z80_daisy_chain_interface, keeps the chain built from a list of tags and
// answers the processor's three questions.
#pragma once

#include "device/device.h"

#include <string>

// one entry of a chain configuration; a list ends with an entry whose tag
// is null
struct z80_daisy_config
{
	char const *devname;
};


class device_z80daisy_interface : public device_interface
{
	friend class z80_daisy_chain_interface;

public:
	// bits of interrupt_state()
	static constexpr int Z80_DAISY_INT = 0x01;   // requesting an interrupt
	static constexpr int Z80_DAISY_IEO = 0x02;   // being serviced: devices after it are held off

	device_z80daisy_interface(machine_config const &mconfig, device_t &device);
	virtual ~device_z80daisy_interface();

	device_z80daisy_interface *daisy_next() const { return m_daisy_next; }
	u8 last_opcode() const { return m_last_opcode; }
	void set_last_opcode(u8 opcode) { m_last_opcode = opcode; }

	// what the peripheral supplies
	virtual int interrupt_state() = 0;
	virtual int acknowledge_interrupt() = 0;
	virtual void return_from_interrupt() = 0;

private:
	device_z80daisy_interface *m_daisy_next = nullptr;
	u8 m_last_opcode = 0;
};


class z80_daisy_chain_interface : public device_interface
{
public:
	z80_daisy_chain_interface(machine_config const &mconfig, device_t &device);
	virtual ~z80_daisy_chain_interface();

	// configuration: a list of device tags, ended by a null tag
	void set_chain_config(z80_daisy_config const *config) { m_chain_config = config; }

	// what the processor asks
	bool chain_present() const { return m_chain != nullptr; }
	int chain_interrupt_state() const;
	device_z80daisy_interface *device_to_acknowledge() const;
	// RETI: with no chain nothing sees it (in line, as every RETI asks)
	void notify_reti() { if (m_chain) notify_chain_of_reti(); }

	// the chain as the tags of its devices joined by " -> "
	std::string chain_text() const;

	// builds the chain from a configuration list
	void resolve_chain(z80_daisy_config const *config);

protected:
	void hook_after_start() override;
	void hook_after_reset() override;

private:
	void notify_chain_of_reti();

	z80_daisy_config const *m_chain_config = nullptr;
	device_z80daisy_interface *m_chain = nullptr;
};
