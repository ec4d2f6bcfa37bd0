// The machine of the RS-232 tests without a processor: a port "port" with
// the card the case chooses from its list, the host board "host" on the
// port's host side, and every line the port drives to the host recorded
// with its time.
//
// Include from one source per program: it defines device types.
#pragma once

#include "bus/rs232/rs232.h"
#include "input/ioport.h"

#include "emu/bare_root_device.h"
#include "devices/bus/bus_test_support.h"
#include "devices/bus/rs232/rs232_host_uart.h"
#include "emu/input/fake_input.h"

#include "media/romentry.h"
#include "runtime/machine.h"
#include "runtime/schedule.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

DEFINE_DEVICE_TYPE(RS232_TEST_ROOT, vorn_test::bare_root_device, "rs232_test_root", "RS-232 test root")

namespace rs232_test {

inline compact_rom_entry const no_roms[] = { { nullptr, nullptr, 0, 0, ROMENTRYTYPE_END } };

inline game_driver const test_system{
	RS232_TEST_ROOT, "0", "2026", "VORN", nullptr, nullptr, nullptr, no_roms, nullptr, nullptr, 0, "rs232test" };

// one line change the host saw
struct change
{
	std::string line;
	int level;
	attotime when;
};

class port_fixture : public bustest::machine_test
{
protected:
	// the port with the card from the list; more finishes the port
	void build_port(void (*cards)(device_slot_interface &), char const *card, std::function<void (rs232_port_device &)> more = nullptr)
	{
		// a machine built before goes with its host: the new port's lines
		// must not reach the old one while the new machine starts
		host = nullptr;
		build_machine([this, cards, card, more = std::move(more)] (machine_config &config, device_t &owner) {
			auto &port = devtest::add_device<rs232_port_device>(config, owner, "port", RS232_PORT, 0);
			port.configure(cards, card);
			if (more)
				more(port);
			port.rxd_handler().set([this] (int s) { record("rxd", s); if (host) host->rxd_w(s); }, "rxd");
			port.dcd_handler().set([this] (int s) { record("dcd", s); }, "dcd");
			port.dsr_handler().set([this] (int s) { record("dsr", s); }, "dsr");
			port.ri_handler().set([this] (int s) { record("ri", s); }, "ri");
			port.si_handler().set([this] (int s) { record("si", s); }, "si");
			port.cts_handler().set([this] (int s) { record("cts", s); }, "cts");
			port.rxc_handler().set([this] (int s) { record("rxc", s); }, "rxc");
			port.txc_handler().set([this] (int s) { record("txc", s); }, "txc");
			devtest::add_device(config, owner, "host", HOST_UART, 0);
		}, test_system);
	}

	// the machine started, the host on the port
	void start_all()
	{
		start();
		host = &sub<host_uart_device>("host");
		host->port = &port();
	}

	void record(char const *line, int level)
	{
		changes.push_back({ line, level, m_machine->phase() >= 0 ? now() : attotime::zero });
	}

	// the lines the host saw since the last clear, as "line=level"
	std::vector<std::string> seen() const
	{
		std::vector<std::string> result;
		for (change const &c : changes)
			result.push_back(c.line + "=" + std::to_string(c.level));
		return result;
	}

	// the same as pairs of line and level
	std::vector<std::pair<std::string, int>> levels() const
	{
		std::vector<std::pair<std::string, int>> result;
		for (change const &c : changes)
			result.emplace_back(c.line, c.level);
		return result;
	}

	std::vector<change> of_line(char const *line) const
	{
		std::vector<change> result;
		for (change const &c : changes)
			if (c.line == line)
				result.push_back(c);
		return result;
	}

	// a setting as the user would change it: the first field of the port
	// (its tag relative to the root, as sub takes it) through the field's
	// user settings, taken at a frame update, so that the machine's own frame
	// updates keep it
	void set_setting(std::string const &tag, ioport_value value)
	{
		input_test::set_user_setting(*m_machine, tag, value);
		m_machine->ioport().frame_update();
	}

	rs232_port_device &port() { return sub<rs232_port_device>("port"); }
	using bustest::machine_test::port;

	std::vector<change> changes;
	host_uart_device *host = nullptr;
};

} // namespace rs232_test
