// Tests of the machine's parameter table.

#include "device/device.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/params.h"
#include "emu/machine_builder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class params_root_device : public driver_device
{
public:
	// Only declared here, because the body names PARAMS_ROOT, which is not defined until after the
	// class.
	params_root_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	void on_start() override { }
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(PARAMS_ROOT, params_root_device, "params_root", "Parameter test root")

namespace {

params_root_device::params_root_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: driver_device(mconfig, PARAMS_ROOT, tag)
{
}

game_driver const s_params_driver{
	PARAMS_ROOT, "0", "2026", "Tests", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "paramstest" };

class ParamsTest : public ::testing::Test
{
protected:
	// Members are initialised in the order of their declaration, and each of these needs the ones
	// before it: options, configuration, owned machine, then the two references into it.
	// Reordering the declarations would use objects before they exist.
	ParamsTest() : m_config(s_params_driver, m_options), m_owner(vorn_test::machine_builder(m_config).construct()), m_machine(*m_owner), params(m_machine.parameters()) { }

	emu_options m_options;
	machine_config m_config;
	std::unique_ptr<running_machine> m_owner;
	running_machine &m_machine;
	parameters_manager &params;
};

} // anonymous namespace


TEST_F(ParamsTest, TheFirstValueStays)
{
	EXPECT_EQ(&params.machine(), &m_machine);
	params.store_value(":maincpu:speed", "fast");
	params.store_value(":maincpu:speed", "slow");
	EXPECT_EQ(params.value_of(":maincpu:speed"), "fast");

	// an empty value is a value too
	params.store_value(":blank", "");
	params.store_value(":blank", "late");
	EXPECT_EQ(params.value_of(":blank"), "");
}

// Each near miss differs in one way: letter case, a trailing colon, a missing leading colon, or
// only a prefix of the tag.
TEST_F(ParamsTest, LookupsAreExactAndStoreNothing)
{
	params.store_value(":maincpu:speed", "fast");
	EXPECT_EQ(params.value_of(":maincpu:Speed"), "");
	EXPECT_EQ(params.value_of(":maincpu:speed:"), "");
	EXPECT_EQ(params.value_of("maincpu:speed"), "");
	EXPECT_EQ(params.value_of(":maincpu"), "");

	// the miss left nothing behind: a later store under that tag is the first
	EXPECT_EQ(params.value_of(":other"), "");
	// An unknown tag and a stored empty value both read as "", so only a store that takes effect
	// shows that the lookup created no entry.
	params.store_value(":other", "set later");
	EXPECT_EQ(params.value_of(":other"), "set later");
}

TEST_F(ParamsTest, DevicesReadTheirOwnSubtags)
{
	device_t &root = m_config.root_device();
	// The device reads parameters through its machine, so it must be bound first.
	root.bind_machine(m_machine);
	params.store_value(":speed", "fast");
	EXPECT_EQ(root.find_parameter("speed"), "fast");
	// A leading colon makes the tag absolute; for the root, both forms lead to ":speed".
	EXPECT_EQ(root.find_parameter(":speed"), "fast");
	EXPECT_EQ(root.find_parameter("sp"), "");
}
