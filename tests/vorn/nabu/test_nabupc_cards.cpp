// Peripheral cards on the NABU PC's ports, driven by the probe ROM: the
// serial terminal on the RS-232 card's port shows what the card's 8251
// sends and sends back what is typed on it; a serial printer writes what
// the card sends; the Covox on the printer port takes the printer latch.

#include "nabupc_probe.h"
#include "nabupc_rs232.h"

#include "bus/rs232/terminals/terminal.h"
#include "sound/dac.h"

#include "osd/scratch_folder.h"

#include "media/diimage.h"

#include <string>

namespace {

using namespace nabupc_probe;

class NabuCards : public nabupc_rs232::card_fixture<ProbeMachine>
{
protected:
	void serial_card_with(char const *card)
	{
		choose([card] (emu_options &o) { nabupc_rs232::plug(o, "option1", card); });
	}
};

TEST_F(NabuCards, TerminalShowsTheCardsBytesAndSendsWhatIsTyped)
{
	serial_card_with("terminal");
	bytes steps = outs(nabupc_rs232::card_setup(0xc0, nabupc_rs232::DIVISOR_9600));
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
		nabupc_rs232::plug(o, "option1", "printer");
		o.image_option_by_name("printout").assign_value(printout);
	});
	bytes steps = outs(nabupc_rs232::card_setup(0xc0, nabupc_rs232::DIVISOR_9600));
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
	card<device_image_interface>("printer:printer").unload();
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
