// Tests of the slot interface: card options, their defaults, the validity
// hook, and the software query a slot may use to prefer a card.

#include "corefile.h"
#include "device/device.h"
#include "device/dislot.h"
#include "runtime/driver.h"
#include "emucore.h"
#include "runtime/emuopts.h"
#include "runtime/mconfig.h"
#include "osdcore.h"
#include "runtime/validity.h"

#include "emu/device_test_support.h"

#include "osd/scratch_folder.h"

#include "emu/bare_root_device.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using devtest::output_capture;
using devtest::fatal_text;
using devtest::test_system_config;

// what cards reach the slot through
class card_interface
{
public:
	virtual ~card_interface() = default;
	virtual int answer() const = 0;
};

// This card implements card_interface as well as device_t, so a typed slot can hand it out as an
// interface pointer. The value 42 lets a test prove that the call really arrived at this class.
class card_device : public device_t, public card_interface
{
public:
	card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	void on_start() override { }
	int answer() const override { return 42; }
};

// Leaves out card_interface on purpose of the typed lookup: as a device_t it can still be placed
// in the slot, but there is no interface for get_card_device() to return.
class other_card_device : public device_t
{
public:
	other_card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	void on_start() override { }
};

class typed_slot_device : public device_t, public device_single_card_slot_interface<card_interface>
{
public:
	typed_slot_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	void on_start() override { }
};

} // anonymous namespace

// The type definitions name the classes above, and the constructors below pass these types to
// device_t. That fixes the order: class bodies, then types, then constructors. The macros also
// have to stand outside the anonymous namespace, which is why it is closed here and opened again.
DEFINE_DEVICE_TYPE(SLOT_TEST_ROOT, vorn_test::bare_root_device, "slot_test_root", "Slot test root")
DEFINE_DEVICE_TYPE(CARD, card_device, "card", "Test card")
DEFINE_DEVICE_TYPE(OTHER_CARD, other_card_device, "other_card", "Other test card")
DEFINE_DEVICE_TYPE(TYPED_SLOT, typed_slot_device, "typed_slot", "Typed slot")

namespace {

card_device::card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, CARD, tag, owner, clock)
{
}

other_card_device::other_card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, OTHER_CARD, tag, owner, clock)
{
}

typed_slot_device::typed_slot_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, TYPED_SLOT, tag, owner, clock)
	, device_single_card_slot_interface<card_interface>(mconfig, *this)
{
}

game_driver const s_slot_driver{
	SLOT_TEST_ROOT, "0", "2026", "Tests", &test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "slottest" };

class SlotTest : public ::testing::Test
{
protected:
	// The slot is added in the body rather than in the initializer list, because the root device
	// it hangs from exists once m_config has been built.
	SlotTest()
		: m_config(s_slot_driver, m_options)
	{
		// This clock belongs to the slot device itself. Options do not take it over: a new slot
		// still reports 0xff001001 from option_clock(), not 1,000,000.
		slot = &devtest::add_device<typed_slot_device>(m_config, m_config.root_device(), "slot", TYPED_SLOT, 1'000'000);
	}

	// Must stay declared before m_config. Members are initialized in declaration order, and
	// m_config is constructed from these options.
	emu_options m_options;
	machine_config m_config;
	typed_slot_device *slot;
};

} // anonymous namespace


TEST_F(SlotTest, ANewSlotIsEmpty)
{
	// The qualified name selects the version of device_slot_interface itself, without virtual
	// dispatch and without a clash with the other bases of the slot.
	EXPECT_STREQ(slot->device_slot_interface::interface_type(), "slot");
	EXPECT_TRUE(slot->option_list().empty());
	EXPECT_EQ(slot->option_clock(), 0xff001001u);
	EXPECT_EQ(slot->default_option(), nullptr);
	EXPECT_FALSE(slot->fixed());
	EXPECT_EQ(slot->card(), nullptr);
	EXPECT_EQ(slot->get_card_device(), nullptr);
	EXPECT_FALSE(slot->has_selectable_options());
}

TEST_F(SlotTest, OptionsCarryTheirDefaults)
{
	auto &option = slot->add_card_option("card", CARD);
	EXPECT_STREQ(option.name(), "card");
	EXPECT_EQ(&option.devtype(), &CARD);
	EXPECT_TRUE(option.selectable());
	EXPECT_EQ(option.default_bios(), nullptr);
	EXPECT_FALSE(option.card_configuration());
	EXPECT_EQ(option.input_device_defaults(), nullptr);
	EXPECT_EQ(option.clock(), 0xff001001u);
	// Comparing addresses shows that both lookups return the stored option itself, so a change
	// made through the reference from add_card_option is seen by later lookups.
	EXPECT_EQ(&slot->card_option("card"), &option);
	EXPECT_EQ(slot->card_option_or_null("card"), &option);
}

TEST_F(SlotTest, OptionsMustBeNamedOnce)
{
	slot->add_card_option("card", CARD);
	EXPECT_EQ(fatal_text([this] { slot->add_card_option("", CARD); }), "slot ':slot' attempt to add option without name\n");
	EXPECT_EQ(fatal_text([this] { slot->add_card_option(nullptr, CARD); }), "slot ':slot' attempt to add option without name\n");
	// The name alone decides what a duplicate is: a different device type does not make "card"
	// acceptable a second time. The checks after this make sure a rejected call leaves the list
	// untouched, with one option that still has type CARD.
	EXPECT_EQ(fatal_text([this] { slot->add_card_option("card", OTHER_CARD); }), "slot ':slot' duplicate option 'card'\n");
	EXPECT_EQ(slot->option_list().size(), 1u);
	EXPECT_EQ(&slot->card_option("card").devtype(), &CARD);
}

TEST_F(SlotTest, LookingUpAMissingOption)
{
	slot->add_card_option("card", CARD);
	EXPECT_EQ(slot->card_option_or_null(nullptr), nullptr);
	EXPECT_EQ(slot->card_option_or_null("other"), nullptr);
	// Names are matched with regard to case, so "Card" does not find "card". A null name is also
	// accepted by this lookup and finds nothing.
	EXPECT_EQ(slot->card_option_or_null("Card"), nullptr);
	// The two lookups differ in how they fail: card_option_or_null returns null, while card_option
	// ends in a fatal error that names the slot and the option.
	EXPECT_EQ(fatal_text([this] { slot->card_option("other"); }), "slot ':slot' has no option 'other'\n");
}

TEST_F(SlotTest, OptionsTakeTheClockOfTheirTime)
{
	auto &before = slot->add_card_option("before", CARD);
	// The option clock is copied into an option when it is added. Changing it here affects
	// "after", which gets 2,000,000, and leaves "before" at its old value.
	slot->set_option_clock(2'000'000);
	auto &after = slot->add_card_option("after", CARD);
	EXPECT_EQ(before.clock(), 0xff001001u);
	EXPECT_EQ(after.clock(), 2'000'000u);
	EXPECT_EQ(slot->option_clock(), 2'000'000u);
	// An option's clock can still be set individually. The setter returns the option, so calls can
	// be chained, as selectable(false) is in the next test.
	EXPECT_EQ(after.clock(500).clock(), 500u);
}

TEST_F(SlotTest, SelectableOptions)
{
	// A hidden option is in the list but does not count as a choice, so the slot has one option
	// and still nothing selectable until "shown" is added.
	slot->add_card_option("hidden", CARD).selectable(false);
	EXPECT_FALSE(slot->has_selectable_options());
	slot->add_card_option("shown", OTHER_CARD);
	EXPECT_TRUE(slot->has_selectable_options());

	// a fixed slot offers nothing to choose
	slot->set_fixed(true);
	EXPECT_TRUE(slot->fixed());
	EXPECT_FALSE(slot->has_selectable_options());
}

TEST_F(SlotTest, ValidityReportsADefaultWithoutOption)
{
	validity_checker checker;
	slot->add_card_option("card", CARD);
	{
		output_capture output;
		// Setting a default does not check the name; that is left to check_validity. This is why
		// the misspelt "cart" further down can be set without an error and is reported later. Each
		// block has its own capture, so text from one step cannot leak into the next.
		slot->set_default_option("card");
		slot->check_validity(checker);
		EXPECT_EQ(output.text(OSD_OUTPUT_CHANNEL_ERROR), "");
	}
	{
		output_capture output;
		slot->set_default_option("cart");
		slot->check_validity(checker);
		EXPECT_EQ(output.text(OSD_OUTPUT_CHANNEL_ERROR), "Default option 'cart' does not correspond to any configured option\n");
	}
	{
		output_capture output;
		// A null default means that no card is preselected, which is valid even though the slot
		// has options.
		slot->set_default_option(nullptr);
		slot->check_validity(checker);
		EXPECT_EQ(output.text(OSD_OUTPUT_CHANNEL_ERROR), "");
	}
}

TEST_F(SlotTest, TypedSlotsReachTheCardThroughItsInterface)
{
	// The devices are created directly under the slot and handed over with set_card_device, so no
	// option is needed for this test.
	device_t *const card = &m_config.add_device(*slot, "card", CARD);
	device_t *const other = &m_config.add_device(*slot, "other", OTHER_CARD);

	slot->set_card_device(card);
	ASSERT_NE(slot->get_card_device(), nullptr);
	EXPECT_EQ(slot->get_card_device()->answer(), 42);
	slot->set_card_device(other);
	// The slot keeps the device even when it lacks the interface: card() returns it, and
	// get_card_device() returns null. Code that uses the typed pointer must therefore allow for
	// null in an occupied slot too.
	EXPECT_EQ(slot->card(), other);
	EXPECT_EQ(slot->get_card_device(), nullptr);
}

TEST(CardSoftwareQueryTest, OpensThePathAndTakesItsType)
{
	vorn_test::scratch_folder dir;
	// The name holds two dots to show that the type is what follows the last one: "rom", not
	// "v2.rom".
	dir.write("game.v2.rom", "DATA");
	std::string const path = dir.file("game.v2.rom");

	int calls = 0;
	// The callback reports through its return value whether it found any information, and fills in
	// the string. Counting its calls shows when the query runs it.
	card_software_query query(path, [&calls] (util::core_file &file, std::string &info) {
		++calls;
		info = "slot=fast";
		return true;
	});
	ASSERT_NE(query.image_file(), nullptr);
	EXPECT_EQ(query.file_type(), "rom");

	// the extra information is fetched once, on first request
	EXPECT_EQ(calls, 0);
	EXPECT_TRUE(query.has_extra_info());
	EXPECT_EQ(query.extra_info(), "slot=fast");
	EXPECT_EQ(calls, 1);

	// the default slot asks for no card in particular
	emu_options options;
	machine_config config(s_slot_driver, options);
	auto &slot = devtest::add_device<typed_slot_device>(config, config.root_device(), "slot", TYPED_SLOT);
	EXPECT_EQ(slot.default_card_software(query), "");
}

TEST(CardSoftwareQueryTest, WithoutAFileThereIsNothingToAsk)
{
	int calls = 0;
	// This callback would report success and fill in "x" if it ran. The false and empty results
	// below, with a final count of 0, thus show that it is not called when no file is open.
	auto const counter = [&calls] (util::core_file &, std::string &info) { ++calls; info = "x"; return true; };

	card_software_query empty("", counter);
	EXPECT_EQ(empty.image_file(), nullptr);
	EXPECT_EQ(empty.file_type(), "");
	EXPECT_FALSE(empty.has_extra_info());
	EXPECT_EQ(empty.extra_info(), "");

	card_software_query missing("/nonexistent/vorn/image.bin", counter);
	EXPECT_EQ(missing.image_file(), nullptr);
	EXPECT_EQ(missing.file_type(), "");
	EXPECT_FALSE(missing.has_extra_info());
	EXPECT_EQ(calls, 0);
}
