// What the printer card tests share: a system of one printer port whose card
// each test names, the port's BUSY line recorded, and a fixture that boots
// the card from a ROM file written into a scratch "rompath" (snapshots go to
// its "snap" folder) and runs the machine for a stretch of emulated time.
// A test program defines its own root device type and driver around
// no_roms; the fixture configures it.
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

inline compact_rom_entry const no_roms[] = { { nullptr, nullptr, 0, 0, ROMENTRYTYPE_END } };

class card_fixture : public ::testing::Test
{
protected:
	card_fixture(game_driver const &driver, char const *default_card)
		: options(emu_options::general_options_only)
		, card(default_card)
		, m_driver(driver)
	{
	}
	~card_fixture() override { machine.reset(); }

	// the card with its ROM file <card>/<file> holding the bytes, running;
	// what the machine logs goes to log
	void boot_image(char const *card, char const *file, std::string const &bytes)
	{
		this->card = card;
		roms.write(std::string(card) + "/" + file, bytes);
		options.assign_value("rompath", roms.path(), OPTION_PRIORITY_CMDLINE);
		options.assign_value("snapshot_directory", roms.file("snap"), OPTION_PRIORITY_CMDLINE);
		// a machine booted before goes first, then its configuration
		machine.reset();
		system = std::make_unique<vorn_test::machine_builder>(m_driver, vorn_test::unthrottled(options), [this] (machine_config &config, device_t &owner)
		{
			auto &port = config.add_device<centronics_device>(owner, "centronics", CENTRONICS, 0);
			config.set_current_device(nullptr);
			port.configure(centronics_options, this->card.c_str());
			port.busy_handler().set([this] (int state) { busy.push_back(state); }, "busy");
		});
		machine = system->log([this] (char const *text) { log += text; }).running();
	}

	centronics_device &port() { return *machine->root_device().subdevice<centronics_device>("centronics"); }

	void run_for(attotime const &duration) { vorn_test::run_for(*machine, duration); }

	vorn_test::scratch_folder roms;
	emu_options options;
	// the card of the machine
	std::string card;
	std::unique_ptr<vorn_test::machine_builder> system;
	std::unique_ptr<running_machine> machine;
	std::vector<int> busy;
	std::string log;

private:
	game_driver const &m_driver;
};

} // namespace centronics_test
