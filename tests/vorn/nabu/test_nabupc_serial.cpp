// The NABU PC's serial card in option slots 1 and 4, with a pseudo terminal
// card on its port: a host program on the terminal's slave side and the
// Z80's I/O space exchange bytes both ways through the card's 8251; a
// received byte raises the slot's interrupt line until the byte is read;
// a serial setting changed while running takes effect at once.

#include "nabu/nabupc.h"
#include "vorn/nabu/nabupc_machine.h"
#include "vorn/nabu/nabupc_rs232.h"

#include "cpu/z80/z80.h"

#include "devices/bus/loopback_peer.h"
#include "emu/input/fake_input.h"
#include "osd/output_capture.h"
#include "osd/scratch_folder.h"
#include "vorn/nabu/host_terminal.h"

#include "emucore.h"
#include "input/ioport.h"
#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using nabupc_rs232::DIVISOR_1200;
using nabupc_rs232::DIVISOR_9600;

class NabuSerial : public nabupc_rs232::card_fixture<nabupc_test::nabupc_machine>
{
protected:
	// bytes cross host pseudo terminals in host time: emulated time keeps
	// pace with it
	NabuSerial() { throttled = true; }

	void SetUp() override
	{
		options.select_system(&driver_nabupc);
		for (char const *slot : { "option1", "option4" })
			nabupc_rs232::plug(options, slot, "pty");
		boot();
	}

	// the machine started on the homebrew boot ROM, its HCCA line on an
	// idle loopback peer
	void boot()
	{
		options.image_option_by_name("bitbanger").assign_value(peer.path());
		nabupc_machine::boot(nabupc_test::homebrew_rom());
	}

	std::string host_receive(vorn_test::host_terminal &host, size_t count, attotime const &limit)
	{
		std::string got;
		attotime const end = machine->time() + limit;
		while (got.size() < count && machine->time() < end)
		{
			run_for(attotime::from_usec(500));
			got += host.receive();
		}
		return got;
	}

	void set_setting(char const *slot, char const *port, ioport_value value)
	{
		input_test::set_user_setting(*machine, nabupc_rs232::card_tag(slot) + ":pty:" + port, value);
	}

	bustest::loopback_peer peer;
};

TEST_F(NabuSerial, ByteReceivedRaisesTheSlotsInterruptUntilRead)
{
	struct slot_case { char const *slot; u8 base; u8 bit; };
	for (slot_case const &c : { slot_case{ "option1", 0xc0, 0x08 }, slot_case{ "option4", 0xf0, 0x01 } })
	{
		SCOPED_TRACE(c.slot);
		ASSERT_TRUE(pty(c.slot).is_opened());
		vorn_test::host_terminal host(pty(c.slot).slave_name());
		ASSERT_TRUE(host.is_open());
		setup_card(c.base, DIVISOR_9600);
		EXPECT_EQ(0, state->int_lines() & c.bit);

		ASSERT_TRUE(host.send("N"));
		// one 10-bit frame at 9,600 baud is 1.04 ms, plus the card's poll
		attotime const limit = machine->time() + attotime::from_msec(20);
		while (!(state->int_lines() & c.bit) && machine->time() < limit)
			run_for(attotime::from_usec(100));
		EXPECT_EQ(c.bit, state->int_lines() & c.bit);
		// only this slot's line
		EXPECT_EQ(0, state->int_lines() & (0x09 & ~c.bit));
		// the line stays up while the byte waits
		run_for(attotime::from_msec(5));
		EXPECT_EQ(c.bit, state->int_lines() & c.bit);
		EXPECT_EQ('N', io().read_8(c.base));
		EXPECT_EQ(0, state->int_lines() & c.bit);
	}
}

TEST_F(NabuSerial, BytesPassBothWaysThroughThePseudoTerminal)
{
	vorn_test::host_terminal host(pty("option1").slave_name());
	ASSERT_TRUE(host.is_open());
	setup_card(0xc0, DIVISOR_9600);

	// board to host, bytes of all kinds
	std::string const out("NABU\x00\x10\xff\r\n", 9);
	uart_send(0xc0, out);
	EXPECT_EQ(out, host_receive(host, out.size(), attotime::from_msec(100)));

	// host to board: sent back to back by the card's pump
	std::string const in("pc\x00\x7f\x80\xfe", 6);
	ASSERT_TRUE(host.send(in));
	EXPECT_EQ(in, uart_receive(0xc0, in.size(), attotime::from_msec(100)));
	// nothing more: no echo
	EXPECT_EQ("", host_receive(host, 1, attotime::from_msec(10)));
}

TEST_F(NabuSerial, ChangedSettingsTakeEffectWithoutAReset)
{
	vorn_test::host_terminal host(pty("option1").slave_name());
	ASSERT_TRUE(host.is_open());
	// the board moves to 1,200 baud; so does the terminal, from its menu
	setup_card(0xc0, DIVISOR_1200);
	set_setting("option1", "RS232_TXBAUD", 4);
	set_setting("option1", "RS232_RXBAUD", 4);
	machine->ioport().frame_update();
	run_for(attotime::from_msec(20));
	drain(0xc0);

	std::string const in("slow");
	ASSERT_TRUE(host.send(in));
	EXPECT_EQ(in, uart_receive(0xc0, in.size(), attotime::from_msec(100)));
	uart_send(0xc0, "down");
	EXPECT_EQ("down", host_receive(host, 4, attotime::from_msec(100)));

	// 7 data bits, even parity on the terminal only: the board's 8N1
	// receiver gets 'A' with its parity bit as bit 7 (0x41 has two ones:
	// even parity 0), then 0x43 ('C', three ones: parity 1) as 0xC3
	set_setting("option1", "RS232_DATABITS", 2);
	set_setting("option1", "RS232_PARITY", 2);
	machine->ioport().frame_update();
	run_for(attotime::from_msec(20));
	drain(0xc0);
	ASSERT_TRUE(host.send("AC"));
	EXPECT_EQ(std::string("\x41\xc3", 2), uart_receive(0xc0, 2, attotime::from_msec(100)));
}

// The firmware keyboard in place of the high-level one, running a small
// program of its own: the game ports and port 1 as the firmware sees them,
// kept in the MCU's RAM and sent to the NABU through the MCU's serial
// transmitter at E / 128 (6,991 baud); the boot ROM's keyboard interrupt
// counts the bytes.
class NabuFirmwareKeyboard : public NabuSerial
{
protected:
	void SetUp() override
	{
		options.select_system(&driver_nabupc);
		options.slot_option_by_name("kbd")->specify("nabu");
		options.reevaluate_slot_and_image_options();
		std::string firmware(0x800, char(0x01));      // NOPs
		static u8 const program[] = {
			0x8e, 0x00, 0xff,       // F800 LDS  #$00FF
			0xb6, 0x50, 0x00,       // F803 LDAA $5000     game port 0
			0x97, 0x80,             // F806 STAA $80
			0xb6, 0x51, 0x00,       // F808 LDAA $5100     game port 1
			0x97, 0x81,             // F80B STAA $81
			0xb6, 0x52, 0x00,       // F80D LDAA $5200     game port 2
			0x97, 0x82,             // F810 STAA $82
			0xb6, 0x53, 0x00,       // F812 LDAA $5300     game port 3
			0x97, 0x83,             // F815 STAA $83
			0x4f,                   // F817 CLRA
			0x97, 0x00,             // F818 STAA $00       port 1 all inputs
			0x86, 0xff,             // F81A LDAA #$FF
			0x97, 0x02,             // F81C STAA $02       port 1 data
			0x96, 0x02,             // F81E LDAA $02
			0x97, 0x84,             // F820 STAA $84
			0x86, 0x05,             // F822 LDAA #$05
			0x97, 0x10,             // F824 STAA $10       E / 128, NRZ, internal clock
			0x86, 0x02,             // F826 LDAA #$02
			0x97, 0x11,             // F828 STAA $11       transmitter on
			0x96, 0x84,             // F82A LDAA $84
			0x8d, 0x0c,             // F82C BSR  send
			0x96, 0x80,             // F82E LDAA $80
			0x8d, 0x08,             // F830 BSR  send
			0x86, 0x5a,             // F832 LDAA #$5A
			0x8d, 0x04,             // F834 BSR  send
			0x20, 0xfe,             // F836 BRA  *
			0x01, 0x01,             // F838 NOP; NOP
			0xd6, 0x11,             // F83A send: LDAB $11
			0xc5, 0x20,             // F83C BITB #$20      TDRE
			0x27, 0xfa,             // F83E BEQ  send
			0x97, 0x13,             // F840 STAA $13
			0x39 };                 // F842 RTS
		firmware.replace(0, sizeof(program), reinterpret_cast<char const *>(program), sizeof(program));
		firmware[0x7fe] = char(0xf8);                  // reset vector
		firmware[0x7ff] = char(0x00);
		roms.write("nabupc/nabukeyboard-90020070-reva-2716.bin", firmware);
		vorn_test::output_capture output;              // the checksum warning
		boot();
	}

	u8 mcu_ram(offs_t address)
	{
		device_t *mcu = machine->root_device().subdevice("kbd:nabu:mcu");
		return dynamic_cast<device_memory_interface &>(*mcu).space(AS_PROGRAM).read_8(address);
	}
};

TEST_F(NabuFirmwareKeyboard, SeesNoJoystickPort1ReadsBackAndItsBytesReachTheNabu)
{
	run_for(attotime::from_msec(50));
	for (offs_t a = 0x80; a <= 0x83; a++)
		EXPECT_EQ(0xff, mcu_ram(a)) << "game port " << (a - 0x80);
	// bit 7 of port 1 always reads 0
	EXPECT_EQ(0x7f, mcu_ram(0x84));
	// three bytes through the keyboard UART's interrupt
	EXPECT_EQ(3, machine->root_device().subdevice<z80_device>("maincpu")->space(AS_PROGRAM).read_8(0xc004));
	EXPECT_EQ(0x5a, machine->root_device().subdevice<z80_device>("maincpu")->space(AS_PROGRAM).read_8(0xc005));
}

} // anonymous namespace
