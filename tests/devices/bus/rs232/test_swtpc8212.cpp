// The SWTPC 8212 terminal on an RS-232 port, with hand-written ROM images
// in a scratch "rompath": a firmware that only loops, so the tests reach the
// chips through the processor's map as the firmware would; synthetic
// character generators; the keypad and keyboard strobes, the DIP switches,
// the bell, the printer port, the control latch and the row renderer, the
// video RAM mirror, the one stop bit patch, and the card's lines and flow
// control.

#include "bus/rs232/rs232.h"
#include "cpu/m6800/m6800.h"
#include "imagedev/printer.h"
#include "video/mc6845.h"

#include "emu/bare_root_device.h"
#include "emu/input/fake_input.h"
#include "emu/machine_builder.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"

#include "input/ioport.h"
#include "media/romentry.h"
#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"
#include "runtime/save.h"
#include "runtime/schedule.h"
#include "screen.h"

#include "osdepend.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

DEFINE_DEVICE_TYPE(SWTPC8212_TEST_ROOT, vorn_test::bare_root_device, "swtpc8212_test_root", "SWTPC 8212 test root")

namespace {

std::function<void (char const *, int)> g_line_sink;

void configure(machine_config &config, device_t &owner)
{
	auto &port = config.add_device<rs232_port_device>(owner, "rs232", RS232_PORT, 0);
	config.set_current_device(nullptr);
	port.configure(rs232_port_options, "swtpc8212");
	port.rxd_handler().set([] (int state) { if (g_line_sink) g_line_sink("rxd", state); }, "rxd");
	port.dcd_handler().set([] (int state) { if (g_line_sink) g_line_sink("dcd", state); }, "dcd");
	port.dsr_handler().set([] (int state) { if (g_line_sink) g_line_sink("dsr", state); }, "dsr");
	port.cts_handler().set([] (int state) { if (g_line_sink) g_line_sink("cts", state); }, "cts");
}

compact_rom_entry const no_roms[] = { { nullptr, nullptr, 0, 0, ROMENTRYTYPE_END } };

game_driver const swtpc8212_test_system{
	SWTPC8212_TEST_ROOT, "0", "2026", "VORN", &configure, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "swtpctest" };

char const *const BOARD = "rs232:swtpc8212:swtpc8212";

// PIA addresses: PIA0 at 0080, PIA1 at 0098; control registers at +1
constexpr offs_t PIA0_A = 0x80, PIA0_CRA = 0x81;
constexpr offs_t PIA1_A = 0x98, PIA1_CRA = 0x99, PIA1_B = 0x9a, PIA1_CRB = 0x9b;
constexpr u8 CR_DATA = 0x04;        // the data register, not the direction
constexpr u8 CR_CA2_LOW = 0x34;     // CA2 an output held low
constexpr u8 CR_CA2_HIGH = 0x3c;    // CA2 an output held high
constexpr u8 CR_IRQ1_FLAG = 0x80;
constexpr offs_t UART_MCR = 0x94;

class Swtpc8212 : public ::testing::Test
{
protected:
	Swtpc8212() : options(emu_options::general_options_only)
	{
		g_line_sink = [this] (char const *line, int level) { seen.push_back(std::string(line) + "=" + std::to_string(level)); };
		options.assign_value("rompath", roms.path(), OPTION_PRIORITY_CMDLINE);
	}
	~Swtpc8212() override
	{
		machine.reset();
		g_line_sink = nullptr;
	}

	// the firmware: BRA * at C000, the reset vector there; FFh elsewhere
	void boot()
	{
		std::string ic1(0x800, '\xff'), ic2(0x800, '\xff');
		ic2[0x000] = char(0x20);
		ic2[0x001] = char(0xfe);
		ic2[0x7fe] = char(0xc0);
		ic2[0x7ff] = char(0x00);
		// chargen1: row r of character c is c XOR r; chargen2 its inverse
		std::string cg1(0x800, '\0'), cg2(0x800, '\0');
		for (int r = 0; r < 16; ++r)
			for (int c = 0; c < 128; ++c)
			{
				cg1[r * 128 + c] = char(c ^ r);
				cg2[r * 128 + c] = char(~(c ^ r));
			}
		std::string const set = "swtpc8212_device/";
		roms.write(set + "8224g_ver.1.1_6oct80.ic1", ic1);
		roms.write(set + "8224g_ver.1.1_6oct80.ic2", ic2);
		roms.write(set + "mcm66750.rom", cg1);
		roms.write(set + "grafix_8x12_22aug80.bin", cg2);
		config = std::make_unique<machine_config>(swtpc8212_test_system, vorn_test::unthrottled(options));
		machine = vorn_test::machine_builder(*config).running();
	}

	std::string tag(char const *sub) const { return std::string(BOARD) + sub; }
	rs232_port_device &port() { return *machine->root_device().subdevice<rs232_port_device>("rs232"); }
	address_space &program() { return machine->root_device().subdevice<m6802_cpu_device>(tag(":maincpu").c_str())->space(AS_PROGRAM); }
	u8 read(offs_t a) { return program().read_8(a); }
	void write(offs_t a, u8 d) { program().write_8(a, d); }

	// a saved member of a device, by the end of its name
	template <typename T> T saved(std::string const &device, char const *name)
	{
		for (auto const &item : machine->save().items())
			if (item->tag == ":" + device && item->name.ends_with(std::string("/") + name))
				return *static_cast<T const *>(item->base);
		ADD_FAILURE() << "no " << name << " in " << device;
		return T();
	}
	int beeping() { return saved<s32>(tag(":beeper"), "m_enable"); }

	void run_for(attotime const &duration) { vorn_test::run_for(*machine, duration); }

	ioport_field &field(std::string const &port_tag, char const *name)
	{
		for (auto const &f : machine->ioport().port(":" + port_tag)->fields())
			if (f->name() == name)
				return *f;
		ADD_FAILURE() << "no field " << name;
		throw std::runtime_error(name);
	}
	void press(ioport_field &f, bool down)
	{
		if (down)
			f.set_value(1);
		else
			f.clear_value();
		machine->ioport().frame_update();
	}
	void set_setting(std::string const &port_tag, ioport_value value)
	{
		input_test::set_user_setting(*machine, port_tag, value);
		machine->ioport().frame_update();
	}

	vorn_test::scratch_folder roms;
	emu_options options;
	std::unique_ptr<machine_config> config;
	std::unique_ptr<running_machine> machine;
	std::vector<std::string> seen;
};

} // anonymous namespace


TEST_F(Swtpc8212, KeypadIndexAndStrobeOnPia0PortA)
{
	boot();
	write(PIA0_CRA, CR_DATA);
	EXPECT_EQ(0x0d, read(PIA0_A)) << "no key since reset: the index reads 0";

	ioport_field &xmit = field(tag(":KEYPAD"), "8 / Xmit");
	press(xmit, true);
	EXPECT_TRUE(read(PIA0_CRA) & CR_IRQ1_FLAG) << "the press strobes CA1";
	EXPECT_EQ(0x2d, read(PIA0_A));

	// two keys: the lower bit wins, whichever went down last
	ioport_field &seven = field(tag(":KEYPAD"), "7 / Form");
	press(seven, true);
	EXPECT_EQ(0x1d, read(PIA0_A));
	press(seven, false);
	EXPECT_FALSE(read(PIA0_CRA) & CR_IRQ1_FLAG) << "a release gives no strobe";
	EXPECT_EQ(0x2d, read(PIA0_A));

	press(xmit, false);
	EXPECT_FALSE(read(PIA0_CRA) & CR_IRQ1_FLAG);
	EXPECT_EQ(0x0d, read(PIA0_A)) << "no key: index 16, cut to the four bits";
}

TEST_F(Swtpc8212, DefaultDipSwitchesOnPia1PortB)
{
	boot();
	write(PIA1_CRB, CR_DATA);
	EXPECT_EQ(0x19, read(PIA1_B));

	// a baud rate with no setting, from a hand-edited configuration, reads
	// as stored
	set_setting(tag(":DIP_SWITCHES"), 0x03);
	EXPECT_EQ(0x03, read(PIA1_B));
}

TEST_F(Swtpc8212, KeyboardByteOnPortBWithCb1Strobe)
{
	boot();
	write(PIA0_CRA + 2, CR_DATA);
	EXPECT_EQ(0x00, read(PIA0_A + 2));
	// "A" is row 2, column 1 of the generic keyboard
	ioport_field *a = machine->ioport().port(":" + tag(":keyboard:GENKBD_ROW2"))->field(0x02);
	ASSERT_NE(nullptr, a);
	press(*a, true);
	run_for(attotime::from_msec(100));
	EXPECT_TRUE(read(PIA0_CRA + 2) & CR_IRQ1_FLAG) << "CB1 strobed";
	EXPECT_EQ('a', read(PIA0_A + 2) | 0x20);

	// the strobe falls and rises again: with CB1 on its rising edge the
	// next key sets the flag too
	EXPECT_FALSE(read(PIA0_CRA + 2) & CR_IRQ1_FLAG) << "the data read cleared it";
	write(PIA0_CRA + 2, CR_DATA | 0x02);
	press(*a, false);
	run_for(attotime::from_msec(100));
	EXPECT_FALSE(read(PIA0_CRA + 2) & CR_IRQ1_FLAG) << "a release sends nothing";
	press(*a, true);
	run_for(attotime::from_msec(100));
	EXPECT_TRUE(read(PIA0_CRA + 2) & CR_IRQ1_FLAG) << "CB1 rose";
}

TEST_F(Swtpc8212, BellSounds250msAfterTheLastFallOfCa2)
{
	boot();
	EXPECT_EQ(0, beeping());
	write(PIA0_CRA, CR_CA2_HIGH);
	write(PIA0_CRA, CR_CA2_LOW);
	EXPECT_EQ(1, beeping());
	run_for(attotime::from_msec(100));
	write(PIA0_CRA, CR_CA2_HIGH);
	write(PIA0_CRA, CR_CA2_LOW);
	run_for(attotime::from_msec(249));
	EXPECT_EQ(1, beeping()) << "the second fall restarted the 250 ms";
	run_for(attotime::from_msec(2));
	EXPECT_EQ(0, beeping());
}

TEST_F(Swtpc8212, PrinterTakesOneByteOnTheFirstFallAfterARise)
{
	boot();
	printer_image_device &printer = *machine->root_device().subdevice<printer_image_device>(tag(":printer").c_str());
	ASSERT_FALSE(printer.create(roms.file("out.prn")));
	write(PIA1_A, 0xff);                 // port A all outputs
	write(PIA1_CRA, CR_CA2_HIGH);
	write(PIA1_A, 'X');
	write(PIA1_CRA, CR_CA2_LOW);         // prints X
	write(PIA1_A, 'Y');
	write(PIA1_CRA, CR_CA2_LOW);         // still low: no new fall
	write(PIA1_CRA, CR_CA2_HIGH);
	write(PIA1_CRA, CR_CA2_LOW);         // prints Y
	printer.unload();
	EXPECT_EQ("XY", roms.read("out.prn"));
}

TEST_F(Swtpc8212, VideoRamMirrorAndOneStopBitPatch)
{
	boot();
	write(0x5801, 0x5a);
	EXPECT_EQ(0x5a, read(0x4001));
	EXPECT_EQ(0x5a, read(0x4801));
	EXPECT_EQ(0x02, read(0xb9ad)) << "the patched byte of the first ROM";
	EXPECT_EQ(0xff, read(0xb9ae));
}

TEST_F(Swtpc8212, LatchChoosesCellWidthAndGenerator)
{
	boot();
	mc6845_device &crtc = *machine->root_device().subdevice<mc6845_device>(tag(":crtc").c_str());
	screen_device &screen = *machine->root_device().subdevice<screen_device>(tag(":screen").c_str());
	// 4 characters of 16 scan rows, one row; no cursor on screen
	u8 const regs[] = { 99, 4, 80, 0x2a, 30, 0, 1, 25, 0, 15, 0x20, 15, 0, 0, 0x3f, 0xff };
	for (int r = 0; r < 16; ++r)
	{
		write(0x88, u8(r));
		write(0x89, regs[r]);
	}
	// codes 41h, C1h (bright), 7Fh, 00h at the start of video RAM
	write(0x4000, 0x41);
	write(0x4001, 0xc1);
	write(0x4002, 0x7f);
	write(0x4003, 0x00);

	struct latch_case { u8 latch; int cell; bool chargen2; };
	for (latch_case const &c : { latch_case{ 0x80, 8, false }, latch_case{ 0xc0, 8, true }, latch_case{ 0x40, 9, true } })
	{
		SCOPED_TRACE(c.latch);
		write(0x8c, c.latch);
		bitmap_rgb32 bitmap(1000, 320);
		bitmap.fill(0x12345678);
		pixel_rect const clip(0, 999, 0, 319);
		crtc.screen_update(screen, bitmap, clip);

		// scan row 3 of the first character row is bitmap line 3
		int const ra = 3;
		u8 const codes[] = { 0x41, 0xc1, 0x7f };
		for (int i = 0; i < 3; ++i)
		{
			u8 pattern = u8((codes[i] & 0x7f) ^ ra);
			if (c.chargen2)
				pattern = u8(~pattern);
			u32 const colour = (codes[i] & 0x80) ? 0xff10ff10 : 0xff00d000;
			for (int k = 0; k < 8; ++k)
				EXPECT_EQ(((pattern >> (7 - k)) & 1) ? colour : 0u, u32(bitmap.pix(ra, i * c.cell + k))) << "char " << i << " dot " << k;
			if (c.cell == 9)
			{
				EXPECT_EQ(0x12345678u, u32(bitmap.pix(ra, i * 9 + 8))) << "the ninth dot is not written";
			}
		}
	}
}

TEST_F(Swtpc8212, CardLinesAfterResetAndFlowControl)
{
	boot();
	EXPECT_EQ(1, port().rxd_r());
	EXPECT_EQ(0, port().dcd_r());
	EXPECT_EQ(0, port().dsr_r());
	EXPECT_EQ(1, port().cts_r()) << "the UART's reset raised DTR";

	write(UART_MCR, 0x01);               // DTR asserted
	EXPECT_EQ(0, port().cts_r());
	write(UART_MCR, 0x00);
	EXPECT_EQ(1, port().cts_r());

	seen.clear();
	set_setting("rs232:swtpc8212:FLOW_CONTROL", 0);
	EXPECT_EQ(std::vector<std::string>{ "cts=0" }, seen) << "None asserts CTS at once";
	write(UART_MCR, 0x01);
	write(UART_MCR, 0x00);               // DTR back at 1, stored only
	EXPECT_EQ(0, port().cts_r());
	set_setting("rs232:swtpc8212:FLOW_CONTROL", 1);
	EXPECT_EQ(1, port().cts_r()) << "the stored DTR";
}

TEST_F(Swtpc8212, StartWithoutTheRomsExitsWithCodeTwoNamingTheFiles)
{
	class null_osd : public osd_interface
	{
	public:
		void init_machine(running_machine &) override { }
	};
	vorn_test::output_capture output;
	null_osd osd;
	machine_manager manager(options, osd);
	config = std::make_unique<machine_config>(swtpc8212_test_system, vorn_test::unthrottled(options));
	machine = vorn_test::machine_builder(*config).manager(manager).construct();
	EXPECT_EQ(2, machine->run(false));
	EXPECT_NE(std::string::npos, output.error().find("8224g_ver.1.1_6oct80.ic1 NOT FOUND")) << output.error();
	machine.reset();
}
