// NABU PC.
//
// Memory: the BIOS ROM answers reads of the bottom 4 or 8 KiB (the "BIOS
// Size" setting) until bit 0 of the control register hides it; writes
// always go to the 64 KiB of RAM.
//
// I/O ports:
//   00       control register (write): bit 0 hides the ROM, bit 2 the
//            printer strobe, bits 3 to 5 the CHECK, ALERT and PAUSE lamps
//   40, 41   sound chip data and register address; its port A is the
//            interrupt mask, its port B the status byte
//   80       HCCA UART data
//   90, 91   keyboard UART
//   A0, A1   video processor
//   B0       printer data latch
//   C0-FF    the four option slots, 16 ports each
//
// Interrupts: eight lines, HCCA receive (highest), HCCA transmit, keyboard,
// video, then the four slots (active low), go through the mask in port A to
// a priority encoder; the acknowledge answers the encoder's vector (0x00 to
// 0x0E in steps of 2) for interrupt mode 2.
//
// Front panel: four lamps, the outputs "led0" (ON, lit from reset) to "led3"
// (CHECK); the system's own view ("Default Layout") shows them above the
// screen and is the first a window or a snapshot offers.

#include "nabu/nabupc.h"

#include "bus/centronics/ctronics.h"
#include "bus/nabu/cards.h"
#include "bus/nabu/option.h"
#include "bus/rs232/rs232.h"
#include "cpu/z80/z80.h"
#include "machine/ay31015.h"
#include "machine/clock.h"
#include "machine/i8251.h"
#include "machine/output_latch.h"
#include "machine/ram.h"
#include "sound/ay8910.h"
#include "video/v9938.h"
#include "screen.h"
#include "speaker.h"

#include "device/xtal.h"
#include "emucore.h"
#include "input/ioport.h"
#include "media/romentry.h"
#include "memory/addrmap.h"
#include "render/rendlay.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/save.h"
#include "runtime/systype.h"

#include <zlib.h>

#include <new>
#include <stdexcept>
#include <vector>

DEFINE_SYSTEM_TYPE(NABUPC, nabupc_state, "nabupc", "NABU PC")

namespace {

constexpr XTAL MAIN_CLOCK = XTAL(10'738'635);
constexpr XTAL VIDEO_CLOCK = XTAL(21'477'272);

// the default stream of the HCCA port's null modem: the adapter program
// that NABU owners run listens there
char const DEFAULT_HCCA_STREAM[] = "socket.127.0.0.1:5816";
// what the user is told when nothing answers there
char const DEFAULT_HCCA_STREAM_HINT[] = "no adapter server answered on 127.0.0.1:5816: start one, or run with -hcca hcca_local -npz <file>";

// the HCCA line: 111,900 baud, 8 data bits, no parity, 1 stop bit
input_device_default const hcca_null_modem_defaults[] = {
	{ "RS232_RXBAUD", 0xff, 0x16 },
	{ "RS232_TXBAUD", 0xff, 0x16 },
	{ "RS232_DATABITS", 0xff, 0x03 },
	{ "RS232_PARITY", 0xff, 0x00 },
	{ "RS232_STOPBITS", 0xff, 0x01 },
	{ "FLOW_CONTROL", 0x07, 0x00 },
	{ nullptr, 0, 0 } };

constexpr int bit_of(u32 value, int n) { return int((value >> n) & 1); }

constexpr u32 BIOS(u32 number) { return number << 24; }

compact_rom_entry const nabupc_roms[] = {
	{ "ipl", nullptr, 0, 0x2000, ROMENTRYTYPE_REGION },
	{ "reva", nullptr, 0, 0, ROMENTRYTYPE_DEFAULT_BIOS },
	{ "reva", "4k BIOS", 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | BIOS(1) },
	{ "nabupc-u53-90020060-reva-2732.bin", "R8110bde0S57e5f34645df06d7cb6c202a6d35a442776af2cb", 0, 0x1000, ROMENTRYTYPE_ROM | BIOS(1) },
	{ "ver14", "4k BIOS - Floppy support (V14)", 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | BIOS(2) },
	{ "nabupc-u53-ver14-2732.bin", "Rca5e1ae9Sd713abd5d387a63a287d4ea51196ba5de42db052", 0, 0x1000, ROMENTRYTYPE_ROM | BIOS(2) },
	{ "ver17", "4k BIOS - Floppy support (V17)", 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | BIOS(3) },
	{ "nabupc-u53-ver17-2732.bin", "R24d4f1faS1b9533c709604a21aa5fcc32071d0b0630e89c20", 0, 0x1000, ROMENTRYTYPE_ROM | BIOS(3) },
	{ "revb", "8k BIOS - Floppy support (Rev B)", 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | BIOS(4) },
	{ "nabupc-u53-90020060-revb-2764.bin", "R3088f21bSbf2f1eb5d9f5a8e9d022ce0056f2a5a8526b830e", 0, 0x2000, ROMENTRYTYPE_ROM | BIOS(4) },
	{ "ver29", "8k BIOS - Floppy support (Ver 29)", 0, 0, ROMENTRYTYPE_SYSTEM_BIOS | BIOS(5) },
	{ "nabupc-u53-90037150-ver29-2764.bin", "R3c484e3dSdd10ad6e0a59c54561335272d3c808b0543ba0ef", 0, 0x2000, ROMENTRYTYPE_ROM | BIOS(5) },
	{ nullptr, nullptr, 0, 0, ROMENTRYTYPE_END }
};

void nabupc_configure(machine_config &config, device_t &owner)
{
	nabupc_state::add_device_configuration(config, owner);
}

void nabupc_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	nabupc_state::input_port_definition(owner, portlist, errorbuf);
}

void nabupc_init(device_t &owner)
{
}

} // anonymous namespace

// machine type "computer", orientation 0; not marked as saving its state
game_driver const driver_nabupc{
	NABUPC, "0", "1984", "NABU", &nabupc_configure, &nabupc_ports, &nabupc_init, nabupc_roms, "0", nullptr, 0x18, "nabupc" };

char const nabupc_layout_text[] =
	"<?xml version=\"1.0\"?>\n"
	"<vornlayout version=\"2\">\n"
	"\t<element name=\"yellow\" defstate=\"0\">\n"
	"\t\t<rect state=\"1\"><color red=\"0.75\" green=\"0.75\" blue=\"0.0\" /></rect>\n"
	"\t\t<rect state=\"0\"><color red=\"0.20\" green=\"0.20\" blue=\"0.0\" /></rect>\n"
	"\t</element>\n"
	"\t<element name=\"red\" defstate=\"0\">\n"
	"\t\t<rect state=\"1\"><color red=\"0.75\" green=\"0.0\" blue=\"0.0\" /></rect>\n"
	"\t\t<rect state=\"0\"><color red=\"0.20\" green=\"0.0\" blue=\"0.0\" /></rect>\n"
	"\t</element>\n"
	"\t<element name=\"green\" defstate=\"0\">\n"
	"\t\t<rect state=\"1\"><color red=\"0.0\" green=\"0.75\" blue=\"0.0\" /></rect>\n"
	"\t\t<rect state=\"0\"><color red=\"0.0\" green=\"0.20\" blue=\"0.0\" /></rect>\n"
	"\t</element>\n"
	"\t<element name=\"power\"><text string=\"ON\"><color red=\"1.0\" green=\"1.0\" blue=\"1.0\" /></text></element>\n"
	"\t<element name=\"pause\"><text string=\"PAUSE\"><color red=\"1.0\" green=\"1.0\" blue=\"1.0\" /></text></element>\n"
	"\t<element name=\"alert\"><text string=\"ALERT\"><color red=\"1.0\" green=\"1.0\" blue=\"1.0\" /></text></element>\n"
	"\t<element name=\"check\"><text string=\"CHECK\"><color red=\"1.0\" green=\"1.0\" blue=\"1.0\" /></text></element>\n"
	"\t<view name=\"Default Layout\">\n"
	"\t\t<screen index=\"0\"><bounds x=\"0\" y=\"30\" width=\"800\" height=\"600\" /></screen>\n"
	"\t\t<element name=\"led0\" ref=\"green\"><bounds x=\"30\" y=\"1\" width=\"5\" height=\"15\" /></element>\n"
	"\t\t<element name=\"led1\" ref=\"yellow\"><bounds x=\"60\" y=\"1\" width=\"5\" height=\"15\" /></element>\n"
	"\t\t<element name=\"led2\" ref=\"red\"><bounds x=\"90\" y=\"1\" width=\"5\" height=\"15\" /></element>\n"
	"\t\t<element name=\"led3\" ref=\"green\"><bounds x=\"120\" y=\"1\" width=\"5\" height=\"15\" /></element>\n"
	"\t\t<element name=\"label1\" ref=\"power\"><bounds x=\"25\" y=\"17\" width=\"15\" height=\"13\" /></element>\n"
	"\t\t<element name=\"label2\" ref=\"pause\"><bounds x=\"55\" y=\"17\" width=\"15\" height=\"13\" /></element>\n"
	"\t\t<element name=\"label3\" ref=\"alert\"><bounds x=\"85\" y=\"17\" width=\"15\" height=\"13\" /></element>\n"
	"\t\t<element name=\"label4\" ref=\"check\"><bounds x=\"115\" y=\"17\" width=\"15\" height=\"13\" /></element>\n"
	"\t</view>\n"
	"</vornlayout>\n";

namespace {

// the layout as the render layer takes a built-in one: compressed with zlib
// once, when the first configuration asks for it
internal_layout const &nabupc_layout()
{
	struct compressed
	{
		compressed()
		{
			uLong const length = sizeof(nabupc_layout_text) - 1;
			uLongf size = compressBound(length);
			bytes.resize(size);
			if (compress2(bytes.data(), &size, reinterpret_cast<Bytef const *>(nabupc_layout_text), length, Z_BEST_COMPRESSION) != Z_OK)
				throw std::bad_alloc();
			bytes.resize(size);
			record = internal_layout{ length, size, LAYOUT_COMPRESSION_ZLIB, bytes.data() };
		}
		std::vector<u8> bytes;
		internal_layout record;
	};
	static compressed const layout;
	return layout.record;
}

} // anonymous namespace


//**************************************************************************
//  CONSTRUCTION AND CONFIGURATION
//**************************************************************************

nabupc_state::nabupc_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: driver_device(mconfig, NABUPC, tag)
	, m_maincpu(*this, "maincpu")
	, m_vdp(*this, "v9938")
	, m_screen(*this, "screen")
	, m_psg(*this, "ay8910")
	, m_speaker(*this, "speaker")
	, m_kbduart(*this, "kbduart")
	, m_hccauart(*this, "hccauart")
	, m_ram(*this, "ram")
	, m_centronics(*this, "centronics")
	, m_bus(*this, "bus")
	, m_ipl(*this, "ipl")
	, m_config(*this, "CONFIG")
	, m_leds(*this, "led%u", 0U)
{
}

void nabupc_state::add_device_configuration(machine_config &config, device_t &owner)
{
	dynamic_cast<nabupc_state &>(owner).configure(config);
}

void nabupc_state::configure(machine_config &config)
{
	// the screen with the front-panel lamps, offered before the views the
	// render layer makes for the screen alone
	config.set_current_device(this);
	config.set_device_layout(nabupc_layout());

	z80_device &cpu = m_maincpu(config, Z80, (MAIN_CLOCK / 3).value());
	MAIN_CLOCK.check_known("Instantiating device maincpu");
	cpu.set_address_map(AS_PROGRAM, address_map_delegate(VORN_FUNC(nabupc_state::memory_map), this));
	cpu.set_address_map(AS_IO, address_map_delegate(VORN_FUNC(nabupc_state::io_map), this));
	cpu.set_irq_acknowledge_callback(device_execute_interface::irq_acknowledge_delegate(*this, nullptr, VORN_FUNC(nabupc_state::int_ack_cb)));

	m_ram(config, RAM, 0).set_default_size("64K");

	m_screen(config, SCREEN, 0);

	v9938_device &vdp = m_vdp(config, V9938, VIDEO_CLOCK.value());
	VIDEO_CLOCK.check_known("Instantiating device v9938");
	vdp.set_screen("screen");
	vdp.set_is_pal(false);
	vdp.set_vram_size(0x4000);
	vdp.int_cb().set(*this, VORN_FUNC(nabupc_state::vdp_int_w));

	m_speaker(config, SPEAKER, 0).front_center();

	ay8910_device &psg = m_psg(config, AY8910, (MAIN_CLOCK / 6).value());
	psg.set_flags(ay8910_device::AY8910_SINGLE_STREAM);
	psg.port_b_read_callback().set(*this, VORN_FUNC(nabupc_state::psg_portb_r));
	// the interrupt status changes only as the lines into it do
	psg.set_steady_port_input(1);
	psg.port_a_write_callback().set(*this, VORN_FUNC(nabupc_state::psg_porta_w));
	psg.add_output_route(device_sound_interface::ROUTE_ALL_OUTPUTS, "speaker", 0.3);

	i8251_device &kbduart = m_kbduart(config, I8251, (MAIN_CLOCK / 6).value());
	kbduart.rxrdy_handler().set(*this, VORN_FUNC(nabupc_state::rxrdy_w));

	auto &kbd = config.add_device<rs232_port_device>(*this, "kbd", RS232_PORT);
	kbd.configure(bus::nabu::keyboard_port_cards, "nabu_hle");
	kbd.rxd_handler().set("kbduart", VORN_FUNC(i8251_device::write_rxd));

	ay31015_device &hccauart = m_hccauart(config, AY31015, 0);
	hccauart.set_auto_rdav(true);
	// the HCCA port's cards see only the line's levels
	hccauart.set_serial_out_changes_only(true);
	hccauart.data_available_cb().set(*this, VORN_FUNC(nabupc_state::hcca_dr_w));
	hccauart.tx_buffer_empty_cb().set(*this, VORN_FUNC(nabupc_state::hcca_tbre_w));
	hccauart.framing_error_cb().set(*this, VORN_FUNC(nabupc_state::hcca_fe_w));
	hccauart.overrun_cb().set(*this, VORN_FUNC(nabupc_state::hcca_oe_w));
	hccauart.serial_out_cb().set("hcca", VORN_FUNC(rs232_port_device::write_txd));

	auto &hcca = config.add_device<rs232_port_device>(*this, "hcca", RS232_PORT);
	hcca.configure(bus::nabu::hcca_port_cards, "null_modem");
	hcca.card_option("null_modem").input_device_defaults(hcca_null_modem_defaults);
	hcca.rxd_handler().set("hccauart", VORN_FUNC(ay31015_device::write_si));

	auto &prndata = config.add_device<output_latch_device>(*this, "prndata", OUTPUT_LATCH);

	centronics_device &centronics = m_centronics(config, CENTRONICS, 0);
	centronics.configure(centronics_options, nullptr);
	centronics.connect_output_latch(prndata);
	centronics.busy_handler().set(*this, VORN_FUNC(nabupc_state::centronics_busy_handler));

	auto &sclk = config.add_device<clock_device>(*this, "sclk", CLOCK, (MAIN_CLOCK / 96).value());
	// between keyboard characters the receiver's edges change nothing: the
	// clock and the USART agree to skip them across this line
	sclk.signal_handler().set("kbduart", VORN_FUNC(i8251_device::write_rxc));

	auto &pclk = config.add_device<clock_device>(*this, "pclk", CLOCK, (MAIN_CLOCK / 6).value());
	// between characters the UART's edges change nothing, and within one
	// the bits need only sampling: the clock and the UART agree on that
	// across this line, and the UART and the HCCA card hand a character's
	// bits ahead across the serial lines (SO to TxD, RxD to SI)
	pclk.signal_handler().set("hccauart", VORN_FUNC(ay31015_device::write_rcp_tcp));

	bus::nabu::option_bus_device &bus = m_bus(config, NABU_OPTION_BUS, (MAIN_CLOCK / 3).value());
	bus.int_callback<0>().set(*this, VORN_FUNC(nabupc_state::j9_int_w));
	bus.int_callback<1>().set(*this, VORN_FUNC(nabupc_state::j10_int_w));
	bus.int_callback<2>().set(*this, VORN_FUNC(nabupc_state::j11_int_w));
	bus.int_callback<3>().set(*this, VORN_FUNC(nabupc_state::j12_int_w));

	static char const *const slot_tags[4] = { "option1", "option2", "option3", "option4" };
	for (int n = 0; n < 4; n++)
	{
		auto &slot = config.add_device<bus::nabu::option_slot_device>(*this, slot_tags[n], NABU_OPTION_SLOT);
		slot.configure("bus", n, bus::nabu::option_bus_cards, nullptr, false);
	}

	// the stream of the HCCA port's own null modem, unless the user named
	// one; a null modem on another port (an RS-232 option card's) keeps
	// what the user gave it.  The HCCA port comes before the option slots
	// in the device tree, so its stream is the first bitbanger: "bitbanger"
	// alone, or "bitbanger1" beside another one
	slot_option const *const hcca_slot = config.options().slot_option_by_name("hcca");
	if (hcca_slot && (hcca_slot->current_value() == "null_modem"))
	{
		for (char const *const name : { "bitbanger", "bitbanger1" })
		{
			try
			{
				image_setting &stream = config.options().image_option_by_name(name);
				if (stream.value().empty())
					stream.assign_value(DEFAULT_HCCA_STREAM);
				if (stream.value() == DEFAULT_HCCA_STREAM)
					stream.set_failure_hint(DEFAULT_HCCA_STREAM_HINT);
				break;
			}
			catch (std::out_of_range const &)
			{
				// no such image option (yet): the image options are made
				// from a configuration built before this one
			}
		}
	}
}

void nabupc_state::input_port_definition(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);
	b.begin_port("CONFIG");
	b.alloc_field(IPT_CONFIG, 0x02, 0x03, "BIOS Size");
	b.alloc_setting(0x02, "4k BIOS");
	b.alloc_setting(0x01, "8k BIOS");
}

void nabupc_state::memory_map(address_map &map)
{
	map(0x0000, 0xffff).r(VORN_FUNC(nabupc_state::read_mem)).w(VORN_FUNC(ram_device::write), "ram");
}

void nabupc_state::io_map(address_map &map)
{
	map.global_mask(0xff);
	map.unmap_value_high();
	map(0x00, 0x00).w(VORN_FUNC(nabupc_state::control_w));
	map(0x40, 0x40).r(VORN_FUNC(ay8910_device::data_r), "ay8910").quiet_r(VORN_FUNC(ay8910_device::data_r_quiet), "ay8910");
	map(0x40, 0x41).w(VORN_FUNC(ay8910_device::data_address_w), "ay8910").quiet_w(VORN_FUNC(ay8910_device::data_address_w_quiet), "ay8910");
	map(0x80, 0x80).r(VORN_FUNC(ay31015_device::receive), "hccauart").w(VORN_FUNC(ay31015_device::transmit), "hccauart");
	map(0x90, 0x91).r(VORN_FUNC(i8251_device::read), "kbduart").w(VORN_FUNC(i8251_device::write), "kbduart");
	map(0xa0, 0xa1).r(VORN_FUNC(v9938_device::read), "v9938").w(VORN_FUNC(v9938_device::write), "v9938").run_r(VORN_FUNC(v9938_device::read_run), "v9938").run_w(VORN_FUNC(v9938_device::write_run), "v9938");
	map(0xb0, 0xb0).w(VORN_FUNC(output_latch_device::write), "prndata");
	map(0xc0, 0xcf).r(VORN_FUNC(bus::nabu::option_bus_device::read<0>), "bus").w(VORN_FUNC(bus::nabu::option_bus_device::write<0>), "bus");
	map(0xd0, 0xdf).r(VORN_FUNC(bus::nabu::option_bus_device::read<1>), "bus").w(VORN_FUNC(bus::nabu::option_bus_device::write<1>), "bus");
	map(0xe0, 0xef).r(VORN_FUNC(bus::nabu::option_bus_device::read<2>), "bus").w(VORN_FUNC(bus::nabu::option_bus_device::write<2>), "bus");
	map(0xf0, 0xff).r(VORN_FUNC(bus::nabu::option_bus_device::read<3>), "bus").w(VORN_FUNC(bus::nabu::option_bus_device::write<3>), "bus");
}


//**************************************************************************
//  LIFE CYCLE
//**************************************************************************

void nabupc_state::on_machine_start()
{
	// the HCCA line: no parity, 8 data bits, one stop bit, status outputs on
	m_hccauart->write_np(1);
	m_hccauart->write_nb2(1);
	m_hccauart->write_nb1(1);
	m_hccauart->write_eps(0);
	m_hccauart->write_tsb(0);
	m_hccauart->write_cs(1);
	m_hccauart->write_swe(0);

	save_item(m_irq_in_prio, "m_irq_in_prio");
	save_item(m_int_lines, "m_int_lines");
	save_item(m_porta, "m_porta");
	save_item(m_portb, "m_portb");
	save_item(m_control, "m_control");
	// the boot ROM covers the first 4 or 8 KiB, and never more than its region
	save_item(m_bios_size, "m_bios_size", save_range::between(0x1000, 0x2000));
	save_state_registry &save = machine().save();
	save.add_after_load_callback(save_prepost_delegate(VORN_FUNC(nabupc_state::map_program), this));
}

void nabupc_state::on_machine_reset()
{
	m_irq_in_prio = 0x00ff;
	m_int_lines = 0x40;          // the HCCA transmit buffer counts as empty
	m_porta = 0;
	m_portb = 0;
	m_control = 0;
	m_bios_size = (m_config->read() == 1) ? 0x2000 : 0x1000;
	if (m_leds[0] != 1)
		m_leds[0] = 1;
	map_program();
}


//**************************************************************************
//  MEMORY AND CONTROL
//**************************************************************************

u8 nabupc_state::read_mem(offs_t offset)
{
	if (offset < m_bios_size && !(m_control & 0x01))
		return m_ipl->base()[offset];
	return m_ram->read(offset);
}

// Puts in the program space, as plain memory the processor reads in place,
// what read_mem and the RAM's writes describe: RAM everywhere (repeated when
// smaller than the space; the RAM device offers sizes of powers of two), the
// boot ROM over the first m_bios_size bytes for reads while control bit 0 is
// clear.  Run whenever the ROM's size or bit 0 changes.
void nabupc_state::map_program()
{
	address_space &program = m_maincpu->space(AS_PROGRAM);
	offs_t const size = m_ram->size();
	if (size == 0 || (size & (size - 1)) || size > 0x10000)
		return;   // the one-handler map stays in place
	program.install_ram(0x0000, size - 1, m_ram->pointer(), 0xffff & ~(size - 1));
	if (!(m_control & 0x01))
		program.install_rom(0x0000, m_bios_size - 1, m_ipl->base());
}

void nabupc_state::control_w(u8 data)
{
	bool const rom_changed = (m_control ^ data) & 0x01;
	m_control = data;
	if (rom_changed)
		map_program();
	m_centronics->write_strobe(bit_of(data, 2));
	for (int i = 3; i <= 5; i++)
	{
		int const level = bit_of(m_control, i);
		if (m_leds[6 - i] != level)
			m_leds[6 - i] = level;
	}
}


//**************************************************************************
//  INTERRUPTS
//**************************************************************************

void nabupc_state::psg_porta_w(u8 data)
{
	if (data != m_porta)
	{
		m_porta = data;
		evaluate_interrupts();
	}
}

u8 nabupc_state::psg_portb_r()
{
	return m_portb;
}

int nabupc_state::int_ack_cb(device_t &device, int irqline)
{
	return m_portb & 0x0e;
}

void nabupc_state::set_int_line(int bit, int state)
{
	m_int_lines = (m_int_lines & ~(1 << bit)) | ((state ? 1 : 0) << bit);
	evaluate_interrupts();
}

void nabupc_state::hcca_dr_w(int state) { set_int_line(7, state); }
void nabupc_state::hcca_tbre_w(int state) { set_int_line(6, state); }
void nabupc_state::rxrdy_w(int state) { set_int_line(5, state); }
void nabupc_state::vdp_int_w(int state) { set_int_line(4, state); }
void nabupc_state::j9_int_w(int state) { set_int_line(3, !state); }
void nabupc_state::j10_int_w(int state) { set_int_line(2, !state); }
void nabupc_state::j11_int_w(int state) { set_int_line(1, !state); }
void nabupc_state::j12_int_w(int state) { set_int_line(0, !state); }

void nabupc_state::hcca_fe_w(int state) { m_portb = (m_portb & ~0x20) | (state ? 0x20 : 0); }
void nabupc_state::hcca_oe_w(int state) { m_portb = (m_portb & ~0x40) | (state ? 0x40 : 0); }
void nabupc_state::centronics_busy_handler(int state) { m_portb = (m_portb & ~0x10) | (state ? 0x10 : 0); }

void nabupc_state::evaluate_interrupts()
{
	u8 const active = m_int_lines & m_porta;
	m_irq_in_prio = (m_irq_in_prio & 0xff00) | u8(~active);

	u8 nibble;
	int level;
	if (!active)
	{
		nibble = 0x0e;
		level = CLEAR_LINE;
	}
	else
	{
		int n = 7;
		while (!bit_of(active, n))
			n--;
		nibble = u8(((7 - n) * 2) | 1);
		level = ASSERT_LINE;
	}
	m_portb = (m_portb & 0xf0) | nibble;
	// the line is driven only when its level changes: a level the processor
	// has already been given, with nothing queued on the line, would change
	// nothing but still end the processor's timeslice
	device_execute_interface::device_input const &irq = m_maincpu->input(INPUT_LINE_IRQ0);
	if (irq.pending_count() || irq.state() != level)
		m_maincpu->set_input_line(INPUT_LINE_IRQ0, level);
}
