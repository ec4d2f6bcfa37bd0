// What the printer card tests share: a system of one printer port whose card
// each test names, the port's BUSY line recorded, and a fixture that boots
// the card from a ROM file written into a scratch "rompath" (snapshots go to
// its "snap" folder) and runs the machine for a stretch of emulated time.
// A test program defines its own root device type and driver around
// configure() and no_roms.
#pragma once

#include "bus/centronics/ctronics.h"

#include "emu/machine_builder.h"
#include "osd/scratch_folder.h"

#include "media/romentry.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace centronics_test {

// the card of the next machine, and where the port's BUSY line goes
inline std::string g_card;
inline std::function<void (int)> g_busy_sink;

inline void configure(machine_config &config, device_t &owner)
{
	auto &port = config.add_device<centronics_device>(owner, "centronics", CENTRONICS, 0);
	config.set_current_device(nullptr);
	port.configure(centronics_options, g_card.c_str());
	port.busy_handler().set([] (int state) { if (g_busy_sink) g_busy_sink(state); }, "busy");
}

inline compact_rom_entry const no_roms[] = { { nullptr, nullptr, 0, 0, ROMENTRYTYPE_END } };

class card_fixture : public ::testing::Test
{
protected:
	card_fixture(game_driver const &driver, char const *default_card)
		: options(emu_options::general_options_only)
		, m_driver(driver)
		, m_default_card(default_card)
	{
		g_card = default_card;
		g_busy_sink = [this] (int state) { busy.push_back(state); };
	}
	~card_fixture() override
	{
		machine.reset();
		g_busy_sink = nullptr;
		g_card = m_default_card;
	}

	// the card with its ROM file <card>/<file> holding the bytes, running;
	// what the machine logs goes to log
	void boot_image(char const *card, char const *file, std::string const &bytes)
	{
		g_card = card;
		roms.write(std::string(card) + "/" + file, bytes);
		options.assign_value("rompath", roms.path(), OPTION_PRIORITY_CMDLINE);
		options.assign_value("snapshot_directory", roms.file("snap"), OPTION_PRIORITY_CMDLINE);
		config = std::make_unique<machine_config>(m_driver, vorn_test::unthrottled(options));
		machine = vorn_test::machine_builder(*config).log([this] (char const *text) { log += text; }).running();
	}

	centronics_device &port() { return *machine->root_device().subdevice<centronics_device>("centronics"); }

	void run_for(attotime const &duration) { vorn_test::run_for(*machine, duration); }

	vorn_test::scratch_folder roms;
	emu_options options;
	std::unique_ptr<machine_config> config;
	std::unique_ptr<running_machine> machine;
	std::vector<int> busy;
	std::string log;

private:
	game_driver const &m_driver;
	std::string m_default_card;
};

} // namespace centronics_test
