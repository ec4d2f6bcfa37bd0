// The NABU PC with its RS-232 card in an option slot and one of the RS-232
// port's cards on the card's port, for the tests of what plugs in there:
// the slots chosen, the port's card found by its tag, the card's 8251 and
// 8253 set up for asynchronous 8N1 at 16 clocks a bit, and bytes the Z80
// sends and receives through the 8251 by polling its status.  A mix-in over
// the NABU PC fixture a test starts from (the plain machine or the probe).
#pragma once

#include "vorn/nabu/nabupc_machine.h"

#include "bus/rs232/pty.h"

#include "runtime/emuopts.h"

#include <string>
#include <utility>
#include <vector>

namespace nabupc_rs232 {

// 8251 status bits
constexpr u8 TXRDY = 0x01;
constexpr u8 RXRDY = 0x02;

// the 8253 divisors of the card's bit rates: 1,789,772 Hz / 16 / 12 =
// 9,321 baud, within 3 % of 9,600; 1,789,772 Hz / 16 / 93 = 1,203 baud,
// within 0.3 % of 1,200
constexpr u16 DIVISOR_9600 = 12;
constexpr u16 DIVISOR_1200 = 93;

// the slot `slot` holding the RS-232 card with `card` on its port
inline void plug(emu_options &o, std::string const &slot, char const *card)
{
	o.slot_option_by_name(slot)->specify("rs232");
	o.reevaluate_slot_and_image_options();
	o.slot_option_by_name(slot + ":rs232:rs232")->specify(card);
	o.reevaluate_slot_and_image_options();
}

// the same as command-line arguments
inline std::vector<std::string> plug_arguments(std::string const &slot, char const *card)
{
	return { "-" + slot, "rs232", "-" + slot + ":rs232:rs232", card };
}

// the tag, relative to the root, of the RS-232 port on the option card in
// the slot (not of the card plugged into that port, which is below it)
inline std::string card_tag(std::string const &slot = "option1") { return slot + ":rs232:rs232"; }

// The writes, as (port, value), that reset the card's 8251 at base and set
// it to asynchronous 8N1 at 16 clocks a bit with receiver and transmitter
// on, and put the 8253's counters 0 and 1 in square-wave mode with the
// divisor.
inline std::vector<std::pair<u8, u8>> card_setup(u8 base, u16 divisor)
{
	return {
		{ u8(base + 1), 0x00 }, { u8(base + 1), 0x00 }, { u8(base + 1), 0x00 },
		{ u8(base + 1), 0x40 },        // internal reset
		{ u8(base + 1), 0x4e },        // 1 stop bit, no parity, 8 bits, x16
		{ u8(base + 1), 0x37 },        // RTS, error reset, RxE, DTR, TxEN
		{ u8(base + 7), 0x36 },        // counter 0, both bytes, mode 3
		{ u8(base + 4), u8(divisor) }, { u8(base + 4), u8(divisor >> 8) },
		{ u8(base + 7), 0x76 },        // counter 1, both bytes, mode 3
		{ u8(base + 5), u8(divisor) }, { u8(base + 5), u8(divisor >> 8) } };
}

template <class Machine>
class card_fixture : public Machine
{
protected:
	// a device below the RS-232 port of the slot: the card plugged into the
	// port ("pty") or a device of that card
	template <class T>
	T &card(std::string const &tag, std::string const &slot = "option1")
	{
		return dynamic_cast<T &>(*this->machine->root_device().subdevice(card_tag(slot) + ":" + tag));
	}

	// the pseudo terminal card in the slot
	pseudo_terminal_device &pty(std::string const &slot) { return card<pseudo_terminal_device>("pty", slot); }

	// the card set up from the Z80's I/O space, then what the receiver made
	// of the line while it settled read away
	void setup_card(u8 base, u16 divisor)
	{
		for (auto const &[port, value] : card_setup(base, divisor))
			this->io().write_8(port, value);
		this->run_for(attotime::from_msec(2));
		drain(base);
	}

	// every byte the 8251 holds, read away
	void drain(u8 base)
	{
		while (this->io().read_8(base + 1) & RXRDY)
			this->io().read_8(base);
	}

	// bytes sent by the Z80 one at a time as the transmitter takes them
	template <class Text>
	void uart_send(u8 base, Text const &text)
	{
		for (auto const c : text)
		{
			attotime const limit = this->machine->time() + attotime::from_msec(50);
			while (!(this->io().read_8(base + 1) & TXRDY) && this->machine->time() < limit)
				this->run_for(attotime::from_usec(50));
			this->io().write_8(base, u8(c));
		}
	}

	// bytes the Z80 receives within the time given, polling RxRDY
	template <class Text = std::string>
	Text uart_receive(u8 base, size_t count, attotime const &limit)
	{
		Text got;
		attotime const end = this->machine->time() + limit;
		while (got.size() < count && this->machine->time() < end)
		{
			this->run_for(attotime::from_usec(100));
			if (this->io().read_8(base + 1) & RXRDY)
				got.push_back(typename Text::value_type(this->io().read_8(base)));
		}
		return got;
	}
};

} // namespace nabupc_rs232
