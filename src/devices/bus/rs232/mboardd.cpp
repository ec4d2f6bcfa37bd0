// Sweet Micro Systems Mockingboard D.
//
// The firmware puts a byte in the latch at C000, then pulses one of the
// four low bits of port 1 to hand it to a sound chip: bit 3 is the second
// chip's address strobe, bit 2 its data strobe, bits 1 and 0 the same for
// the first chip.  The strobes are decoded by priority, so with several
// bits set the highest one alone acts.  The card keeps no state of its own
// worth saving: the processor and the sound chips save theirs.

#include "bus/rs232/mboardd.h"

#include "cpu/m6800/m6801.h"
#include "sound/ay8910.h"

#include "media/romentry.h"
#include "memory/addrmap.h"
#include "runtime/mconfig.h"
#include "speaker.h"

DEFINE_DEVICE_TYPE(SERIAL_MOCKINGBOARD_D, mockingboard_d_device, "mockingboardd", "Sweet Micro Systems Mockingboard D")

namespace {

using namespace romdef;

compact_rom_entry const mockingboard_d_rom[] = {
	region("mbcpu", 0x800),
	load("mockingboard d rom.bin", 0x000, 0x800, "R" "277b1813" "S" "e8d20f4b59fe867ff76434d35a14d2cbdc8533e3"),
	end()
};

constexpr u32 CPU_CLOCK = 4'915'200;
constexpr u32 PSG_CLOCK = 1'022'727;

// port 1 strobes
constexpr u8 P1_AY2_ADDRESS = 0x08;
constexpr u8 P1_AY2_DATA = 0x04;
constexpr u8 P1_AY1_ADDRESS = 0x02;
constexpr u8 P1_AY1_DATA = 0x01;

// port 2 bit 3 is the SCI receive pin
constexpr int P2_RX_BIT = 3;

} // anonymous namespace

mockingboard_d_device::mockingboard_d_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, SERIAL_MOCKINGBOARD_D, tag, owner, clock)
	, device_rs232_port_interface(mconfig, *this)
	, m_cpu(*this, "mbdcpu")
	, m_ay1(*this, "ay1")
	, m_ay2(*this, "ay2")
{
}

mockingboard_d_device::~mockingboard_d_device()
{
}

compact_rom_entry const *mockingboard_d_device::rom_definition() const
{
	return mockingboard_d_rom;
}

void mockingboard_d_device::add_device_configuration(machine_config &config)
{
	m6803_cpu_device &cpu = m_cpu(config, M6803, CPU_CLOCK);
	cpu.set_address_map(AS_PROGRAM, address_map_delegate(VORN_FUNC(mockingboard_d_device::mbd_map), this));
	cpu.in_p2_cb().set(*this, VORN_FUNC(mockingboard_d_device::p2_r));
	cpu.out_p1_cb().set(*this, VORN_FUNC(mockingboard_d_device::p1_w));
	cpu.out_ser_tx_cb().set(*this, VORN_FUNC(mockingboard_d_device::ser_tx_w));

	config.add_device<speaker_device>(*this, "lspeaker", SPEAKER, 0).set_position(-0.2, 0.0, 1.0);
	config.add_device<speaker_device>(*this, "rspeaker", SPEAKER, 0).set_position(0.2, 0.0, 1.0);
	m_ay1(config, AY8913, PSG_CLOCK).add_output_route(device_sound_interface::ROUTE_ALL_OUTPUTS, "lspeaker", 0.5);
	m_ay2(config, AY8913, PSG_CLOCK).add_output_route(device_sound_interface::ROUTE_ALL_OUTPUTS, "rspeaker", 0.5);
}

// the ROM is named after the region, not the processor
void mockingboard_d_device::mbd_map(address_map &map)
{
	map(0x8000, 0x83ff).ram();
	map(0xc000, 0xc000).w(VORN_FUNC(mockingboard_d_device::c000_w));
	map(0xf800, 0xffff).rom().region("mbcpu", 0);
}

void mockingboard_d_device::on_reset()
{
	// carrier, data set ready and clear to send asserted; RxD is the
	// processor's serial output
	output_dcd(0);
	output_dsr(0);
	output_cts(0);
}


//**************************************************************************
//  BOARD LOGIC
//**************************************************************************

void mockingboard_d_device::c000_w(u8 data)
{
	m_latch = data;
}

void mockingboard_d_device::p1_w(u8 data)
{
	if (data & P1_AY2_ADDRESS)
		m_ay2->write_address(m_latch);
	else if (data & P1_AY2_DATA)
		m_ay2->write_data(m_latch);
	else if (data & P1_AY1_ADDRESS)
		m_ay1->write_address(m_latch);
	else if (data & P1_AY1_DATA)
		m_ay1->write_data(m_latch);
}

u8 mockingboard_d_device::p2_r()
{
	return u8(m_rx_state << P2_RX_BIT);
}

void mockingboard_d_device::ser_tx_w(int state)
{
	output_rxd(state);
}

void mockingboard_d_device::receive_txd(int state)
{
	m_rx_state = u8(state & 1);
}
