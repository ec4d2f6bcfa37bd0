// Peripheral cards on the NABU PC's ports, driven by the probe ROM: the
// serial terminal on the RS-232 card's port shows what the card's 8251
// sends and sends back what is typed on it; a serial printer writes what
// the card sends; the Covox on the printer port takes the printer latch.

#include "nabupc_probe.h"

#include "bus/rs232/terminals/terminal.h"
#include "sound/dac.h"

#include "osd/scratch_folder.h"

#include "media/diimage.h"

#include <string>

namespace {

using namespace nabupc_probe;

class NabuCards : public ProbeMachine
{
protected:
	// the serial card's 8251 reset and set to asynchronous 8N1 at 16 clocks
	// a bit with receiver and transmitter on; its 8253's counters 0 and 1
	// in square-wave mode dividing by 12: 1,789,772 / 12 / 16 = 9,321
	// baud, within 3 % of the cards' 9,600
	static bytes serial_card_ready(u8 base)
	{
		return script({
			out(base + 1, 0x00), out(base + 1, 0x00), out(base + 1, 0x00),
			out(base + 1, 0x40),       // internal reset
			out(base + 1, 0x4e),       // 1 stop bit, no parity, 8 bits, x16
			out(base + 1, 0x37),       // RTS, error reset, RxE, DTR, TxEN
			out(base + 7, 0x36), out(base + 4, 12), out(base + 4, 0),
			out(base + 7, 0x76), out(base + 5, 12), out(base + 5, 0) });
	}

	void serial_card_with(char const *card)
	{
		choose([card] (emu_options &o) {
			slot(o, "option1", "rs232");
			slot(o, "option1:rs232:rs232", card);
		});
	}

	template <class T>
	T &card(char const *tag) { return dynamic_cast<T &>(*machine->root_device().subdevice(std::string("option1:rs232:rs232:") + tag)); }
};

TEST_F(NabuCards, TerminalShowsTheCardsBytesAndSendsWhatIsTyped)
{
	serial_card_with("terminal");
	bytes steps = serial_card_ready(0xc0);
	bytes const rest = script({
		sync(1),
		in(0xc0),                                  // whatever the receiver made of the line while it settled
		out(0xc0, 'H'), out(0xc0, 'i'),
		sync(2),                                   // the test types a key
		in(0xc0),
		stop() });
	steps.insert(steps.end(), rest.begin(), rest.end());
	boot(steps);

	generic_terminal_device &term = card<generic_terminal_device>("terminal");
	ASSERT_TRUE(run_to_sync(1));
	run_for(attotime::from_msec(2));
	release();

	ASSERT_TRUE(run_to_sync(2));
	run_for(attotime::from_msec(5));
	EXPECT_EQ('H', term.char_at(0, 0));
	EXPECT_EQ('i', term.char_at(1, 0));
	EXPECT_EQ(2, term.cursor_x());

	term.kbd_put('k');
	run_for(attotime::from_msec(3));
	release();
	ASSERT_TRUE(run_to_end());
	bytes const got = log();
	ASSERT_EQ(2u, got.size());
	EXPECT_EQ('k', got[1]);
}

TEST_F(NabuCards, SerialPrinterWritesWhatTheCardSends)
{
	vorn_test::scratch_folder folder;
	std::string const printout = folder.file("serial.prn");
	choose([&printout] (emu_options &o) {
		slot(o, "option1", "rs232");
		slot(o, "option1:rs232:rs232", "printer");
		o.image_option_by_name("printout").assign_value(printout);
	});
	bytes steps = serial_card_ready(0xc0);
	bytes const rest = script({
		sync(1),
		out(0xc0, 'O'), out(0xc0, 'K'),
		sync(2),
		stop() });
	steps.insert(steps.end(), rest.begin(), rest.end());
	boot(steps);

	ASSERT_TRUE(run_to_sync(1));
	run_for(attotime::from_msec(2));
	release();
	ASSERT_TRUE(run_to_sync(2));
	run_for(attotime::from_msec(5));
	release();
	ASSERT_TRUE(run_to_end());
	machine->root_device().subdevice<device_image_interface>("option1:rs232:rs232:printer:printer")->unload();
	EXPECT_EQ("OK", vorn_test::read_file(printout));
}

TEST_F(NabuCards, CovoxTakesThePrinterLatch)
{
	choose([] (emu_options &o) { slot(o, "centronics", "covox"); });
	boot(script({
		out(0xb0, 0x0f),
		sync(1),
		out(0xb0, 0xf0),
		sync(2),
		stop() }));
	dac_device_base &dac = *machine->root_device().subdevice<dac_device_base>("centronics:covox:dac");
	// an unsigned 8-bit R-2R ladder: code / 256 of full scale
	ASSERT_TRUE(run_to_sync(1));
	EXPECT_FLOAT_EQ(15.0f / 256, dac.value());
	release();
	ASSERT_TRUE(run_to_sync(2));
	EXPECT_FLOAT_EQ(240.0f / 256, dac.value());
	release();
	ASSERT_TRUE(run_to_end());
}

} // anonymous namespace
