// A small system for the option and system-list tests: slots with cards, one
// card that brings its own slot, a fixed slot, floppy and cassette image
// devices, a slot that is also an image device and asks for a card by the
// mounted file's type, and software lists.
//
// Include from one test source only: it defines device types.
#pragma once

#include "device/device.h"
#include "media/diimage.h"
#include "device/dislot.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/mconfig.h"
#include "media/romentry.h"
#include "softlist_dev.h"

#include "emu/machine_builder.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

namespace opt_test {

class plain_card_device : public device_t
{
public:
	plain_card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
protected:
	void on_start() override { }
};

class test_slot_device : public device_t, public device_slot_interface
{
public:
	test_slot_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
protected:
	void on_start() override { }
};

// a card with a slot of its own ("sub", no default card)
class hub_card_device : public device_t
{
public:
	hub_card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	void add_device_configuration(machine_config &config) override;
protected:
	void on_start() override { }
};

// a card that is a cassette recorder
class tape_card_device : public device_t, public device_image_interface
{
public:
	tape_card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	char const *image_type_name() const noexcept override { return "cassette"; }
	char const *brief_type_name() const noexcept override { return "cass"; }
	char const *softlist_interface_name() const noexcept override { return "tape"; }
protected:
	void on_start() override { }
};

class floppy_device : public device_t, public device_image_interface
{
public:
	floppy_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	char const *image_type_name() const noexcept override { return "floppydisk"; }
	char const *brief_type_name() const noexcept override { return "flop"; }
	char const *softlist_interface_name() const noexcept override { return "floppy"; }
protected:
	void on_start() override { }
};

// a cartridge port: the card follows the file mounted in the port itself
class cart_port_device : public device_t, public device_slot_interface, public device_image_interface
{
public:
	cart_port_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	char const *image_type_name() const noexcept override { return "cartridge"; }
	char const *brief_type_name() const noexcept override { return "cart"; }
	std::string default_card_software(card_software_query &query) const override
	{
		return (query.file_type() == "tap") ? "tape" : std::string();
	}
protected:
	void on_start() override { }
};

class test_state : public driver_device
{
public:
	test_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
};

} // namespace opt_test

DEFINE_DEVICE_TYPE(OPT_TEST_PLAIN, opt_test::plain_card_device, "opt_plain", "Plain Card")
DEFINE_DEVICE_TYPE(OPT_TEST_SLOT, opt_test::test_slot_device, "opt_slot", "Test Slot")
DEFINE_DEVICE_TYPE(OPT_TEST_HUB, opt_test::hub_card_device, "opt_hub", "Hub Card")
DEFINE_DEVICE_TYPE(OPT_TEST_TAPE, opt_test::tape_card_device, "opt_tape", "Tape Card")
DEFINE_DEVICE_TYPE(OPT_TEST_FLOPPY, opt_test::floppy_device, "opt_floppy", "Floppy Drive")
DEFINE_DEVICE_TYPE(OPT_TEST_CART, opt_test::cart_port_device, "opt_cart", "Cartridge Port")
DEFINE_DEVICE_TYPE(OPT_TEST_STATE, opt_test::test_state, "opt_state", "Option Test Computer")

namespace opt_test {

inline void add_card_options(device_slot_interface &slot)
{
	slot.add_card_option("plain", OPT_TEST_PLAIN);
	slot.add_card_option("hub", OPT_TEST_HUB);
	slot.add_card_option("tape", OPT_TEST_TAPE);
}

inline plain_card_device::plain_card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, OPT_TEST_PLAIN, tag, owner, clock)
{
}

inline test_slot_device::test_slot_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, OPT_TEST_SLOT, tag, owner, clock)
	, device_slot_interface(mconfig, *this)
{
}

inline hub_card_device::hub_card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, OPT_TEST_HUB, tag, owner, clock)
{
}

inline void hub_card_device::add_device_configuration(machine_config &config)
{
	auto *const sub = static_cast<test_slot_device *>(config.add_device_by_type("sub", OPT_TEST_SLOT, 0));
	sub->add_card_option("plain", OPT_TEST_PLAIN);
}

inline tape_card_device::tape_card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, OPT_TEST_TAPE, tag, owner, clock)
	, device_image_interface(mconfig, *this)
{
}

inline floppy_device::floppy_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, OPT_TEST_FLOPPY, tag, owner, clock)
	, device_image_interface(mconfig, *this)
{
}

inline cart_port_device::cart_port_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, OPT_TEST_CART, tag, owner, clock)
	, device_slot_interface(mconfig, *this)
	, device_image_interface(mconfig, *this)
{
}

inline test_state::test_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: driver_device(mconfig, OPT_TEST_STATE, tag)
{
}

inline compact_rom_entry const no_roms[] = { { nullptr, nullptr, 0, 0, 2 } };

inline void no_init(device_t &) { }

// "bus" (default plain), "fixed" (fixed, default plain), "cart" (cartridge
// port, no default card), two floppy drives
inline void full_configuration(machine_config &config, device_t &owner)
{
	auto *const bus = static_cast<test_slot_device *>(config.add_device_by_type("bus", OPT_TEST_SLOT, 0));
	add_card_options(*bus);
	bus->set_default_option("plain");

	auto *const fixed = static_cast<test_slot_device *>(config.add_device_by_type("fixed", OPT_TEST_SLOT, 0));
	add_card_options(*fixed);
	fixed->set_default_option("plain");
	fixed->set_fixed(true);

	auto *const cart = static_cast<cart_port_device *>(config.add_device_by_type("cart", OPT_TEST_CART, 0));
	add_card_options(*cart);

	config.add_device_by_type("fd0", OPT_TEST_FLOPPY, 0);
	config.add_device_by_type("fd1", OPT_TEST_FLOPPY, 0);
}

// only "bus" (default plain) and one floppy drive
inline void small_configuration(machine_config &config, device_t &owner)
{
	auto *const bus = static_cast<test_slot_device *>(config.add_device_by_type("bus", OPT_TEST_SLOT, 0));
	add_card_options(*bus);
	bus->set_default_option("plain");

	config.add_device_by_type("fd0", OPT_TEST_FLOPPY, 0);
}

// the records of the two systems; their configurations come with a
// systems object
inline game_driver const full_record{
	OPT_TEST_STATE, "0", "1984", "Test Works", nullptr, nullptr, &no_init, no_roms, nullptr, nullptr, 0, "optfull" };

inline game_driver const small_record{
	OPT_TEST_STATE, "0", "1985", "Test Works", nullptr, nullptr, &no_init, no_roms, nullptr, nullptr, 0, "optsmall" };

// The test systems of one test: the full and the small system, and the
// small system's configuration under other records.  Every device tree built
// of them is counted, and what `extra` holds when a tree is built is added
// to it (software list contents).  The records live as long as the object.
class systems
{
public:
	systems() :
		m_full(full_record, counted(&full_configuration)),
		m_small(small_record, counted(&small_configuration))
	{
	}

	systems(systems const &) = delete;
	systems &operator=(systems const &) = delete;

	game_driver const &full() const { return m_full.driver(); }
	game_driver const &small() const { return m_small.driver(); }

	// a system of the record's type and names with the small configuration
	game_driver const &small_as(game_driver const &record)
	{
		return m_more.emplace_back(record, counted(&small_configuration)).driver();
	}

	// how often a device tree of these systems was built
	int configurations_built() const { return m_built; }

	// added to every tree built while it is set
	vorn_test::system_configuration extra;

private:
	vorn_test::system_configuration counted(void (*configure)(machine_config &, device_t &))
	{
		return [this, configure] (machine_config &config, device_t &owner)
		{
			++m_built;
			configure(config, owner);
			if (extra)
				extra(config, owner);
		};
	}

	int m_built = 0;
	vorn_test::test_system m_full;
	vorn_test::test_system m_small;
	std::deque<vorn_test::test_system> m_more;
};

// each test has systems of its own: no tree built and no extra
// configuration to start with
class system_test : public ::testing::Test
{
protected:
	systems m_systems;
};

} // namespace opt_test
