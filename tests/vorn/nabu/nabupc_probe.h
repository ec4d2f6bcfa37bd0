// A NABU PC whose boot ROM is a small probe program (nabupc_probe.asm,
// assembled by the build): the Z80 runs a script of I/O steps that a test
// puts in the ROM after the program, logs what it reads, and logs every
// interrupt mode 2 vector it takes with port B as its handler reads it.  The
// HCCA line goes to a loopback peer; each test chooses the cards.
#pragma once

#include "nabu/nabupc.h"
#include "vorn/nabu/nabupc_machine.h"

#include "devices/bus/loopback_peer.h"

#include "runtime/output.h"

#include "z80_programs/nabupc_probe.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace nabupc_probe {

using bytes = std::vector<u8>;

// nabupc_probe.asm: the program, its handlers and the vector table for
// I = 0x01; the script follows at SCRIPT
inline bytes const probe_program(std::begin(z80_program::nabupc_probe), std::end(z80_program::nabupc_probe));
constexpr offs_t SCRIPT = z80_program::nabupc_probe_labels::SCRIPT;
static_assert(sizeof(z80_program::nabupc_probe) == SCRIPT, "the script follows the program directly");

// where the probe leaves its results
constexpr offs_t LOG = z80_program::nabupc_probe_labels::LOG;
constexpr offs_t MAILBOX = z80_program::nabupc_probe_labels::MAILBOX;
constexpr offs_t DONE = z80_program::nabupc_probe_labels::DONE;
constexpr offs_t LOGPTR = z80_program::nabupc_probe_labels::LOGPTR;
constexpr offs_t IRQPTR = z80_program::nabupc_probe_labels::IRQPTR;
constexpr offs_t IRQLOG = z80_program::nabupc_probe_labels::IRQLOG;

// script steps
inline bytes stop() { return { 0x00 }; }
inline bytes out(u8 port, u8 value) { return { 0x01, port, value }; }
inline bytes in(u8 port) { return { 0x02, port }; }
inline bytes psg_w(u8 reg, u8 value) { return { 0x03, reg, value }; }
inline bytes psg_r(u8 reg) { return { 0x04, reg }; }
inline bytes enable_interrupts() { return { 0x05 }; }
inline bytes sync(u8 k) { return { 0x06, k }; }
inline bytes peek(u16 address) { return { 0x07, u8(address), u8(address >> 8) }; }

// the sound chip's port A is the interrupt mask, port B the status byte:
// register 7 with port A an output and port B an input, the tone and noise
// channels off
inline bytes ports_ready() { return psg_w(7, 0x7f); }
inline bytes mask(u8 value) { return psg_w(14, value); }
inline bytes status() { return psg_r(15); }

inline bytes script(std::initializer_list<bytes> steps)
{
	bytes all;
	for (bytes const &s : steps)
		all.insert(all.end(), s.begin(), s.end());
	return all;
}

// one out step per (port, value) write
inline bytes outs(std::vector<std::pair<u8, u8>> const &writes)
{
	bytes all;
	for (auto const &[port, value] : writes)
	{
		bytes const s = out(port, value);
		all.insert(all.end(), s.begin(), s.end());
	}
	return all;
}

// an interrupt the probe took
struct taken
{
	u8 vector;
	u8 status;       // port B in the handler
	u8 after;        // the step log's length when it came
	bool operator==(taken const &) const = default;
};

inline std::ostream &operator<<(std::ostream &s, taken const &t)
{
	return s << "{ vector " << int(t.vector) << ", status " << int(t.status) << ", after " << int(t.after) << " }";
}

class ProbeMachine : public nabupc_test::nabupc_machine
{
protected:
	// the system selected with the HCCA line on the peer, then the case's
	// own choices
	void choose(std::function<void (emu_options &)> choices = nullptr, game_driver const &system = driver_nabupc)
	{
		options.select_system(&system);
		if (choices)
		{
			choices(options);
			options.reevaluate_slot_and_image_options();
		}
		options.image_option_by_name("bitbanger").assign_value(peer.path());
	}

	static void slot(emu_options &o, std::string const &name, char const *card)
	{
		o.slot_option_by_name(name)->specify(card);
		o.reevaluate_slot_and_image_options();
	}

	// the probe with the script as the boot ROM; the machine started and
	// reset, the peer connected
	void boot(bytes const &steps, game_driver const &system = driver_nabupc)
	{
		nabupc_machine::boot(probe_rom(steps), system);
		ASSERT_TRUE(peer.accept());
	}

	// the probe with the script, the machine built and started
	void start(bytes const &steps, game_driver const &system) { nabupc_machine::start(probe_rom(steps), system); }

	static std::string probe_rom(bytes const &steps)
	{
		std::string rom(probe_program.begin(), probe_program.end());
		rom.append(steps.begin(), steps.end());
		return rom;
	}

	// runs until the probe stops at the mailbox with k (true) or the limit
	bool run_to_sync(u8 k, attotime const &limit = attotime::from_msec(100))
	{
		attotime const end = machine->time() + limit;
		while (ram(MAILBOX) != k && machine->time() < end)
			run_for(attotime::from_usec(100));
		return ram(MAILBOX) == k;
	}
	void release() { program().write_8(MAILBOX, 0x00); }

	bool run_to_end(attotime const &limit = attotime::from_msec(100))
	{
		attotime const end = machine->time() + limit;
		while (ram(DONE) != 1 && machine->time() < end)
			run_for(attotime::from_usec(100));
		return ram(DONE) == 1;
	}

	// runs until the interrupt line bit is up, or a second: a byte from a
	// host peer or terminal arrives in the host's own time
	bool run_until_line(u8 bit)
	{
		attotime const end = machine->time() + attotime::from_seconds(1);
		while (!(state->int_lines() & bit) && machine->time() < end)
			run_for(attotime::from_usec(100));
		return state->int_lines() & bit;
	}

	// what the steps read, in order
	bytes log()
	{
		offs_t const last = ram(LOGPTR) | (ram(LOGPTR + 1) << 8);
		bytes result;
		for (offs_t a = LOG; a < last; a++)
			result.push_back(ram(a));
		return result;
	}

	// the interrupts taken, in order
	std::vector<taken> interrupts()
	{
		offs_t const last = ram(IRQPTR) | (ram(IRQPTR + 1) << 8);
		std::vector<taken> result;
		for (offs_t a = IRQLOG; a + 3 <= last; a += 3)
			result.push_back(taken{ ram(a), ram(a + 1), ram(a + 2) });
		return result;
	}

	int led(int n) { return machine->output().value_by_name("led" + std::to_string(n)); }

	bustest::loopback_peer peer;
};

} // namespace nabupc_probe
