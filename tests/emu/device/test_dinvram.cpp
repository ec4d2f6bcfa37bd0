// Tests of the NVRAM interface.

#include "device/device.h"
#include "device/dinvram.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/mconfig.h"

#include "emu/device_test_support.h"

#include "emu/bare_root_device.h"

#include <gtest/gtest.h>

namespace {

// keeps its contents by default; leaves the decision to the interface
class eeprom_device : public device_t, public device_nvram_interface
{
public:
	// Only declared here, because the body names EEPROM, which is defined further down.
	eeprom_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void on_start() override { }
	void load_default_contents() override { }
	bool read_contents(util::read_stream &file) override { return true; }
	bool write_contents(util::write_stream &file) override { return true; }
};

// a RAM without a battery
class volatile_ram_device : public device_t, public device_nvram_interface
{
public:
	volatile_ram_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	void on_start() override { }
	void load_default_contents() override { }
	bool read_contents(util::read_stream &file) override { return true; }
	bool write_contents(util::write_stream &file) override { return true; }
	// Answers for the chip itself, in place of the interface's own decision that eeprom_device
	// relies on.
	bool has_contents_to_save() override { return false; }
};

} // anonymous namespace

// The types sit between the class definitions and the constructors: they need the classes
// declared, and the constructors and the driver need the type names. They also stand outside the
// anonymous namespace, which is closed before them and reopened after.
DEFINE_DEVICE_TYPE(NVRAM_ROOT, vorn_test::bare_root_device, "nvram_root", "NVRAM test root")
DEFINE_DEVICE_TYPE(EEPROM, eeprom_device, "eeprom_test", "EEPROM")
DEFINE_DEVICE_TYPE(VOLATILE_RAM, volatile_ram_device, "volatile_ram", "Volatile RAM")

namespace {

// Leaves out the interface's last argument, so backup starts enabled, as the test checks.
eeprom_device::eeprom_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, EEPROM, tag, owner, clock)
	, device_nvram_interface(mconfig, *this)
{
}

// The false turns backup off from construction on, independently of the has_contents_to_save
// override.
volatile_ram_device::volatile_ram_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, VOLATILE_RAM, tag, owner, clock)
	, device_nvram_interface(mconfig, *this, false)
{
}

game_driver const s_nvram_driver{
	NVRAM_ROOT, "0", "2026", "Tests", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "nvramtest" };

} // anonymous namespace


TEST(NvramTest, BackupAndContentsToSave)
{
	// Declared before the configuration built from it, so it is destroyed after it.
	emu_options options;
	machine_config config(s_nvram_driver, options);
	auto &eeprom = devtest::add_device<eeprom_device>(config, config.root_device(), "eeprom", EEPROM);
	auto &ram = devtest::add_device<volatile_ram_device>(config, config.root_device(), "ram", VOLATILE_RAM);

	EXPECT_STREQ(eeprom.interface_type(), "nvram");
	EXPECT_TRUE(eeprom.nvram_backup_enabled());
	// This device has no override, so the answer is the interface's own.
	EXPECT_TRUE(eeprom.has_contents_to_save());
	EXPECT_FALSE(ram.nvram_backup_enabled());
	EXPECT_FALSE(ram.has_contents_to_save());

	eeprom.set_nvram_backup(false);
	// The setting can change after construction: the value was true above and is false now.
	EXPECT_FALSE(eeprom.nvram_backup_enabled());

	// the interface is found through the device like every other
	device_nvram_interface *nvram = nullptr;
	EXPECT_TRUE(config.root_device().subdevice("ram")->interface(nvram));
	// Comparing with &ram converts it to the interface base, so this checks that the lookup by tag
	// gave that very subobject and not merely some non-null pointer.
	EXPECT_EQ(nvram, &ram);
}
