// The NABU PC: a Z80 home computer with a V9938 video processor, an
// AY-3-8910 sound chip, an 8251 UART for the keyboard, an AY-3-1015 UART for
// the HCCA network port, a Centronics printer port and four option slots.
#pragma once

// the classes of the finders' targets are complete here: every file that
// uses the driver's class instantiates its finders
#include "bus/centronics/ctronics.h"
#include "bus/nabu/option.h"
#include "cpu/z80/z80.h"
#include "machine/ay31015.h"
#include "machine/i8251.h"
#include "machine/ram.h"
#include "sound/ay8910.h"
#include "video/v9938.h"
#include "screen.h"
#include "speaker.h"

#include "device/devfind.h"
#include "runtime/driver.h"

#include <string>

class address_map;

class nabupc_state : public driver_device
{
public:
	nabupc_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	static void add_device_configuration(machine_config &config, device_t &owner);
	static void input_port_definition(device_t &owner, ioport_list &portlist, std::string &errorbuf);

	// the state the tests and the debugger look at
	u8 int_lines() const { return m_int_lines; }
	u8 porta() const { return m_porta; }
	u8 portb() const { return m_portb; }
	u8 control() const { return m_control; }
	u16 bios_size() const { return m_bios_size; }
	u16 irq_in_prio() const { return m_irq_in_prio; }

	// handlers
	u8 read_mem(offs_t offset);
	void control_w(u8 data);
	void psg_porta_w(u8 data);
	u8 psg_portb_r();
	int int_ack_cb(device_t &device, int irqline);
	void hcca_dr_w(int state);
	void hcca_tbre_w(int state);
	void rxrdy_w(int state);
	void vdp_int_w(int state);
	void j9_int_w(int state);
	void j10_int_w(int state);
	void j11_int_w(int state);
	void j12_int_w(int state);
	void hcca_fe_w(int state);
	void hcca_oe_w(int state);
	void centronics_busy_handler(int state);

protected:
	void on_machine_start() override;
	void on_machine_reset() override;

private:
	void memory_map(address_map &map);
	void io_map(address_map &map);
	void configure(machine_config &config);
	void set_int_line(int bit, int state);
	void map_program();
	void evaluate_interrupts();

	required_device<z80_device> m_maincpu;
	required_device<v9938_device> m_vdp;
	required_device<screen_device> m_screen;
	required_device<ay8910_device> m_psg;
	required_device<speaker_device> m_speaker;
	required_device<i8251_device> m_kbduart;
	required_device<ay31015_device> m_hccauart;
	required_device<ram_device> m_ram;
	required_device<centronics_device> m_centronics;
	required_device<bus::nabu::option_bus_device> m_bus;
	required_memory_region m_ipl;
	required_ioport m_config;
	output_finder<4> m_leds;

	u16 m_irq_in_prio = 0x00ff;
	u8 m_int_lines = 0;
	u8 m_porta = 0;
	u8 m_portb = 0;
	u8 m_control = 0;
	u16 m_bios_size = 0;
};

extern game_driver const driver_nabupc;
extern device_type_record const &NABUPC;

// the built-in layout document: the screen with the four front-panel lamps
extern char const nabupc_layout_text[];
