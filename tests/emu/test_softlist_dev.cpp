// Tests of the software list records and device: item lookup, the
// compatibility decision, interface matching and the choice of an image
// device for a part.

#include "softlist_dev.h"

#include "runtime/emuopts.h"

#include "emu/runtime/options_test_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class SoftwareList : public ::testing::Test
{
protected:
	void SetUp() override
	{
		opt_test::extra_configuration = [] (machine_config &config, device_t &owner)
		{
			auto *const list = static_cast<software_list_device *>(config.add_device_by_type("softlist", SOFTWARE_LIST, 0));
			list->set_list_name("disks");
			list->add_item("alpha", "Alpha");
			list->add_item("beta", "Beta");
			list->add_item("Caps", "Capitals");
			list->add_item("beta2", "Beta Two");
		};
		m_config = std::make_unique<machine_config>(opt_test::full_system, m_options);
		m_list = dynamic_cast<software_list_device *>(m_config->root_device().subdevices().find("softlist"));
		ASSERT_NE(nullptr, m_list);
	}

	void TearDown() override
	{
		opt_test::extra_configuration = nullptr;
	}

	char const *found(char const *name)
	{
		software_item const *const item = m_list->find_item(name);
		return item ? item->short_name().c_str() : "(none)";
	}

	emu_options m_options{ emu_options::general_options_only };
	std::unique_ptr<machine_config> m_config;
	software_list_device *m_list = nullptr;
};

} // anonymous namespace


TEST_F(SoftwareList, FindItemByNameAndPattern)
{
	EXPECT_STREQ("beta", found("beta"));
	EXPECT_STREQ("beta", found("BETA"));
	EXPECT_STREQ("beta", found("b?ta"));
	EXPECT_STREQ("beta", found("bet*"));        // the first item that begins so
	EXPECT_STREQ("alpha", found("*"));
	EXPECT_STREQ("(none)", found(""));
	EXPECT_STREQ("(none)", found("gamma"));

	// an item name with capitals is found only through a pattern
	EXPECT_STREQ("(none)", found("Caps"));
	EXPECT_STREQ("Caps", found("cap?"));

	EXPECT_EQ(m_list, software_list_device::lookup_list(*m_config, "disks"));
	EXPECT_EQ(nullptr, software_list_device::lookup_list(*m_config, "Disks"));
}

TEST_F(SoftwareList, CompatibilityByWholeTokens)
{
	software_item item("game", "Game");
	software_part_info &part = item.add_part("flop1", "floppy");

	// no filter: everything is compatible
	EXPECT_EQ(software_compatibility::compatible, m_list->check_compatibility(part));

	m_list->set_filter("A,B");
	struct { char const *compatibility; char const *incompatibility; software_compatibility expected; } const cases[] =
	{
		{ nullptr, nullptr, software_compatibility::compatible },
		{ "B", nullptr, software_compatibility::compatible },
		{ "C,A", nullptr, software_compatibility::compatible },
		{ "A_X", nullptr, software_compatibility::not_compatible },
		{ "XB", nullptr, software_compatibility::compatible },        // a plain substring search
		{ "C", nullptr, software_compatibility::not_compatible },
		{ "A", "A", software_compatibility::incompatible },
		{ nullptr, "C,B", software_compatibility::incompatible },
		{ nullptr, "C", software_compatibility::compatible },
	};
	for (auto const &c : cases)
	{
		part.features().clear();
		if (c.compatibility)
			part.features()["compatibility"] = c.compatibility;
		if (c.incompatibility)
			part.features()["incompatibility"] = c.incompatibility;
		EXPECT_EQ(c.expected, m_list->check_compatibility(part))
				<< (c.compatibility ? c.compatibility : "-") << " / " << (c.incompatibility ? c.incompatibility : "-");
	}
}

TEST_F(SoftwareList, InterfaceMatchesWholeNames)
{
	software_item item("game", "Game");
	software_part_info const &floppy = item.add_part("flop1", "floppy");
	software_part_info const &any = item.add_part("any", "");

	EXPECT_TRUE(floppy.interface_matches("floppy"));
	EXPECT_TRUE(floppy.interface_matches("tape,floppy"));
	EXPECT_TRUE(floppy.interface_matches("floppy,tape"));
	EXPECT_FALSE(floppy.interface_matches("floppy5"));
	EXPECT_FALSE(floppy.interface_matches("xfloppy,tape"));
	EXPECT_FALSE(floppy.interface_matches(nullptr));
	EXPECT_TRUE(any.interface_matches("tape"));
}

TEST_F(SoftwareList, MountableImageHonoursAutomountAndTheFilter)
{
	software_item item("game", "Game");
	software_part_info &part = item.add_part("flop1", "floppy");
	auto const everything = [] (device_image_interface const &) { return true; };

	device_image_interface *image = software_list_device::find_mountable_image(*m_config, part, everything);
	ASSERT_NE(nullptr, image);
	EXPECT_EQ("floppydisk1", image->instance_name());

	image = software_list_device::find_mountable_image(*m_config, part, [] (device_image_interface const &i) { return i.instance_name() != "floppydisk1"; });
	ASSERT_NE(nullptr, image);
	EXPECT_EQ("floppydisk2", image->instance_name());

	part.features()["automount"] = "NO";
	EXPECT_NE(nullptr, software_list_device::find_mountable_image(*m_config, part, everything));
	part.features()["automount"] = "no";
	EXPECT_EQ(nullptr, software_list_device::find_mountable_image(*m_config, part, everything));

	// the cartridge port names no software-list interface
	software_part_info &cart = item.add_part("cart", "cartridge");
	EXPECT_EQ(nullptr, software_list_device::find_mountable_image(*m_config, cart, everything));
}

TEST_F(SoftwareList, ApproximateMatchesListEachItemOnce)
{
	software_item &twoparts = m_list->add_item("twoparts", "Two Parts");
	twoparts.add_part("flop1", "floppy");
	twoparts.add_part("flop2", "floppy");
	for (software_item &item : m_list->items())
		if (item.parts().empty())
			item.add_part("flop1", "floppy");

	software_item const *results[16];
	m_list->find_approximate_matches("twoparts", 16, results, nullptr);
	EXPECT_EQ("twoparts", results[0]->short_name());
	int listed = 0;
	int twice = 0;
	for (software_item const *item : results)
	{
		listed += item ? 1 : 0;
		twice += (item == &twoparts) ? 1 : 0;
	}
	EXPECT_EQ(5, listed);       // every item, even one that shares nothing
	EXPECT_EQ(1, twice);
}

TEST_F(SoftwareList, ReleaseDropsTheItems)
{
	EXPECT_EQ(4u, m_list->items().size());
	m_list->release_list();
	EXPECT_TRUE(m_list->items().empty());
}
