// A bare system for the save-state tests: a driver device with nothing in
// it, three system records (with and without save-state support, and one
// of another name) and a running machine built from one of them with the
// rewind options wanted.
//
// Include from one test source per program: it defines a device type.
#pragma once

#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "media/romentry.h"
#include "runtime/save.h"
#include "emu/machine_builder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace save_test {

class test_state : public driver_device
{
public:
	test_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	std::vector<std::string> rom_search_paths() const override { return std::vector<std::string>(); }

	static void configure(machine_config &config, device_t &owner) { }

	// what the driver does when the machine is reset, if anything
	std::function<void (test_state &)> reset_action;

protected:
	void on_machine_reset() override
	{
		if (reset_action)
			reset_action(*this);
	}
};

} // namespace save_test

DEFINE_DEVICE_TYPE(SAVE_TEST_STATE, save_test::test_state, "savetest", "Save State Test")

namespace save_test {

inline test_state::test_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: driver_device(mconfig, SAVE_TEST_STATE, tag)
{
}

inline compact_rom_entry const no_roms[] = {
	{ nullptr, nullptr, 0, 0, 2 }    // end of the list
};

inline game_driver const driver_savetest{
	SAVE_TEST_STATE, "0", "2026", "VORN", &test_state::configure, nullptr, nullptr, no_roms, nullptr, nullptr,
	MACHINE_SUPPORTS_SAVE, "savetest" };

inline game_driver const driver_nosave{
	SAVE_TEST_STATE, "0", "2026", "VORN", &test_state::configure, nullptr, nullptr, no_roms, nullptr, nullptr,
	0, "nosave" };

// a name of the full 16 characters
inline game_driver const driver_longname{
	SAVE_TEST_STATE, "0", "2026", "VORN", &test_state::configure, nullptr, nullptr, no_roms, nullptr, nullptr,
	MACHINE_SUPPORTS_SAVE, "sixteencharsname" };

// A running machine of one of the systems above; its log lines are kept.
// The tests work on a registry of their own over that machine, which holds
// only the items a test registers (the machine's own registry already has
// the items of its services).
struct test_machine
{
	explicit test_machine(game_driver const &system, bool rewind = false, int rewind_capacity = 100, bool logging = true)
		: options(emu_options::general_options_only)
	{
		options.assign_value_int("rewind", rewind ? 1 : 0, OPTION_PRIORITY_CMDLINE);
		options.assign_value_int("rewind_capacity", rewind_capacity, OPTION_PRIORITY_CMDLINE);
		config = std::make_unique<machine_config>(system, options);
		machine = vorn_test::machine_builder(*config).construct();
		if (logging)
			machine->add_logerror_callback([this] (char const *text) { log.emplace_back(text); });
		registry = std::make_unique<save_state_registry>(*machine);
	}

	save_state_registry &save() { return *registry; }

	// what the system's driver does when the machine is reset
	void on_reset(std::function<void (test_state &)> action)
	{
		static_cast<test_state &>(config->root_device()).reset_action = std::move(action);
	}

	emu_options options;
	std::unique_ptr<machine_config> config;
	std::unique_ptr<running_machine> machine;
	std::unique_ptr<save_state_registry> registry;
	std::vector<std::string> log;
};

} // namespace save_test
