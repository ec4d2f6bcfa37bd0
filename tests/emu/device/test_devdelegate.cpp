// Tests of delegates that find their device by tag.

#include "device/devdelegate.h"

#include "emu/device/devcb_fixture.h"
#include "emucore.h"

#include "emu/bare_root_device.h"

#include "emu/fatal_text.h"

#include <gtest/gtest.h>

namespace {

// Tests delegates that keep a base device and a tag until bind_by_tag() looks the device up and
// makes it the object of the call. The system holds one target device inside another of the same
// class, so tags can lead down to a child, up to an owner or nowhere. Each target counts its
// calls, which shows which one was reached. No machine is made, as the lookup works on the
// configured devices.
DECLARE_DEVICE_TYPE(DELEGATE_TARGET, delegate_target_device)

class delegate_target_device : public device_t
{
public:
	delegate_target_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, DELEGATE_TARGET, tag, owner, clock)
	{
	}

	virtual void on_start() override { }

	int twice(int value) { ++calls; return value * 2; }
	int calls = 0;
};

void delegate_test_config(machine_config &config, device_t &owner)
{
	config.add_device_by_type("target", DELEGATE_TARGET, 0);
	// The tag makes this a child of the device added above, so that one has to come first.
	config.add_device_by_type("target:inner", DELEGATE_TARGET, 0);
}

DEFINE_DEVICE_TYPE(DELEGATE_TEST_SYSTEM, vorn_test::bare_root_device, "deltest", "Delegate test system")
DEFINE_DEVICE_TYPE(DELEGATE_TARGET, delegate_target_device, "delegate_target", "Delegate Target")

game_driver const delegate_test_driver{
		DELEGATE_TEST_SYSTEM, "0", "2026", "VORN", &delegate_test_config, nullptr, nullptr, nullptr, "0", nullptr, 0, "deltest" };

using int_delegate = emu::device_delegate<int (int)>;

class DeviceDelegateTest : public ::testing::Test
{
protected:
	DeviceDelegateTest()
		: system(delegate_test_driver)
		, target(static_cast<delegate_target_device &>(*system.root().subdevice("target")))
		, inner(static_cast<delegate_target_device &>(*system.root().subdevice("target:inner")))
	{
	}

	// Declared first because the references below are looked up through it during construction.
	vorn_test::test_machine system;
	delegate_target_device &target;
	delegate_target_device &inner;
};


TEST_F(DeviceDelegateTest, BindingByTagFindsTheDeviceRelativeToTheBase)
{
	int_delegate child(system.root(), "target", VORN_FUNC(delegate_target_device::twice));
	// A null tag stands for the base device itself and "^" for its owner, so self reaches inner
	// while up reaches target, whose count goes to 2.
	int_delegate self(inner, nullptr, VORN_FUNC(delegate_target_device::twice));
	int_delegate up(inner, "^", VORN_FUNC(delegate_target_device::twice));
	EXPECT_FALSE(child.has_object());
	EXPECT_EQ(&system.root(), child.base_device());
	EXPECT_STREQ("target", child.device_tag());
	EXPECT_STREQ("delegate_target_device::twice", child.name());

	child.bind_by_tag();
	self.bind_by_tag();
	up.bind_by_tag();
	EXPECT_EQ(42, child(21));
	EXPECT_EQ(1, target.calls);
	EXPECT_EQ(6, self(3));
	EXPECT_EQ(1, inner.calls);
	EXPECT_EQ(8, up(4));
	EXPECT_EQ(2, target.calls);
}

TEST_F(DeviceDelegateTest, ADelegateThatHasItsObjectOrNoFunctionIsLeftAlone)
{
	// an object given directly wins over a tag that names nothing
	int_delegate bound(VORN_FUNC(delegate_target_device::twice), &inner);
	bound.set_tag_reference(system.root(), "nothing");
	bound.bind_by_tag();
	EXPECT_EQ(10, bound(5));
	EXPECT_EQ(1, inner.calls);

	int_delegate callable([] (int value) { return value + 1; }, "plus one");
	callable.set_tag_reference(system.root(), "nothing");
	callable.bind_by_tag();
	EXPECT_EQ(8, callable(7));

	// With no function there is nothing to bind, so the missing tag is not fatal here as it is in
	// the next test.
	int_delegate empty;
	empty.set_tag_reference(system.root(), "nothing");
	empty.bind_by_tag();
	EXPECT_TRUE(empty.isnull());
}

TEST_F(DeviceDelegateTest, AMissingDeviceIsFatalAndChangesNothing)
{
	int_delegate missing(system.root(), "nothing", VORN_FUNC(delegate_target_device::twice));
	ASSERT_EQ("Unable to locate device 'nothing' relative to ':'\n", vorn_test::fatal_text([&] { missing.bind_by_tag(); }));
	EXPECT_FALSE(missing.has_object());
}

TEST_F(DeviceDelegateTest, ADeviceOfAnotherClassCannotBeBound)
{
	// The owner of target is the system, whose class is not delegate_target_device, so the lookup
	// succeeds and the class check fails.
	int_delegate wrong(target, "^", VORN_FUNC(delegate_target_device::twice));
	try
	{
		wrong.bind_by_tag();
		FAIL() << "bound to the system";
	}
	catch (binding_type_exception const &err)
	{
		EXPECT_EQ(typeid(delegate_target_device), err.target_type());
		EXPECT_EQ(typeid(vorn_test::bare_root_device), err.actual_type());
	}
	// The failed attempt leaves no object behind, so the delegate can be pointed elsewhere and
	// bound again.
	EXPECT_FALSE(wrong.has_object());

	// rebinding after retargeting works
	wrong.set_tag_reference(target);
	wrong.bind_by_tag();
	EXPECT_EQ(2, wrong(1));
}

} // anonymous namespace
