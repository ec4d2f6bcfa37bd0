// COMX PL-80 plotter card: the frame of a pen plotter on the printer port.
// It declares the plotter's ROMs, its panel switches and its font-pack
// choice, keeps the plotter state for save states and latches the data
// lines; nothing is drawn and nothing is sent back to the host.
#pragma once

#include "bus/centronics/ctronics.h"
#include "device/devfind.h"

class comx_pl80_device : public device_t, public device_centronics_data_latch_interface
{
public:
	comx_pl80_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);


	u8 received_data() const { return m_data; }

protected:
	compact_rom_entry const *rom_definition() const override;
	ioport_constructor input_port_definition() const override;
	void on_start() override;

private:
	void set_data_bit(int bit, int state) override { m_data = with_data_bit(m_data, bit, state); }

	required_memory_region m_font;
	required_ioport m_font_pack;
	required_ioport m_sw;

	u16 m_font_addr = 0;
	u8 m_x_motor_phase = 0;
	u8 m_y_motor_phase = 0;
	u8 m_z_motor_phase = 0;
	u8 m_plotter_data = 0;
	int m_plotter_ack = 0;
	int m_plotter_online = 0;
	u8 m_data = 0;
};

DECLARE_DEVICE_TYPE(COMX_PL80, comx_pl80_device)
