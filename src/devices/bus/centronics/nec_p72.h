// NEC PinWriter P72 on the printer port: the printer's V33 and its 1 MiB
// firmware ROM, which fills the processor's whole program space.  Nothing
// else of the printer exists yet: no RAM, no panel, no mechanism, and no
// line to or from the port.
#pragma once

#include "bus/centronics/ctronics.h"
#include "cpu/nec/nec.h"

#include "device/devfind.h"

class nec_p72_device : public device_t, public device_centronics_peripheral_interface
{
public:
	nec_p72_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);

protected:
	compact_rom_entry const *rom_definition() const override;
	void add_device_configuration(machine_config &config) override;
	void on_start() override { }

private:
	void p72_mem(address_map &map);

	required_device<v33_device> m_maincpu;
};

DECLARE_DEVICE_TYPE(NEC_P72, nec_p72_device)
