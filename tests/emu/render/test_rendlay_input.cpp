// Layout items bound to input ports: states from a field's default value or
// raw bits, and the clickthrough that a bound port turns off.

#include "emu/input/ioport_fixture.h"

#include "input/ioport.h"
#include "render/rendlay.h"
#include "xmlfile.h"
#include "emu/machine_builder.h"

#include <gtest/gtest.h>

using ioport_test::ioport_machine;

namespace {

// Binds layout items to a machine's input port and checks the states they show, then checks which
// script a layout file passes to the manager's plug-in hook. In the first test a key press changes
// the port bit, a frame brings the change in, and the items report it as element states. In the
// second, building a layout_file is what triggers the hook, and script_manager records the calls.
// In both tests the XML document is freed only after the layout_file built from it is gone.
constexpr input_code KEY_A = keycode(ITEM_ID_A);

TEST(LayoutInput, ItemStatesFollowTheBoundField)
{
	ioport_machine m;
	m.start(ioport_test::port_devices({ { "dev", [] (port_definition_builder &b)
	{
		b.begin_port("IN0");
		// Mask and default are both 0x10, so the field is active low: the bit reads 1 at rest and
		// 0 while A is held.
		b.alloc_field(IPT_OTHER, 0x10, 0x10, "Lamp button").add_field_code(SEQ_TYPE_STANDARD, KEY_A);
	} } }));
	m.load_settings();

	// All four items use mask 0x10; they differ in raw reading, clickthrough and, for the last, a
	// port that does not exist.
	xml_tree_node *const doc = xml_tree_node::load_from_text(
			"<vornlayout version=\"2\"><element name=\"b\"><rect/></element><view name=\"v\">"
			"<element ref=\"b\" id=\"field\" inputtag=\"dev:IN0\" inputmask=\"0x10\"/>"
			"<element ref=\"b\" id=\"raw\" inputtag=\"dev:IN0\" inputmask=\"0x10\" inputraw=\"yes\"/>"
			"<element ref=\"b\" id=\"through\" inputtag=\"dev:IN0\" inputmask=\"0x10\" clickthrough=\"yes\"/>"
			"<element ref=\"b\" id=\"nothing\" inputtag=\"dev:IN9\" inputmask=\"0x10\"/>"
			"</view></vornlayout>", nullptr);
	ASSERT_NE(nullptr, doc);
	{
		layout_file file(m.machine().root_device(), *doc, nullptr, nullptr);
		file.resolve_tags();
		layout_view &v = file.views().front();
		layout_view_item &field = *v.find_item_by_id("field");
		layout_view_item &raw = *v.find_item_by_id("raw");

		EXPECT_EQ(&m.port(":dev:IN0"), field.input_port());
		EXPECT_NE(nullptr, field.input_field());
		EXPECT_FALSE(field.clickthrough());
		EXPECT_TRUE(v.find_item_by_id("through")->clickthrough());
		EXPECT_EQ(nullptr, v.find_item_by_id("nothing")->input_port());
		// Without a port there is no value to show, and -1 says so.
		EXPECT_EQ(-1, v.find_item_by_id("nothing")->element_state());

		// released: the bit is at its default value 1
		m.frame();
		// The field's state is 0 while the bit equals its default; the raw state is the bit moved
		// down, (0x10 & 0x10) >> 4 = 1.
		EXPECT_EQ(0, field.element_state());
		EXPECT_EQ(1, raw.element_state());

		// pressed: the bit goes to 0
		m.keyboard.state[ITEM_ID_A] = 1;
		m.frame();
		EXPECT_EQ(1, field.element_state());
		EXPECT_EQ(0, raw.element_state());

		// interactive items: those bound to a port, in view order
		v.recompute(v.default_visibility_mask(), false);
		// Four items less the one on the absent IN9 leaves three; "through" counts although it
		// lets clicks pass.
		EXPECT_EQ(3u, v.interactive_items().size());
	}
	doc->free_document();
}

} // anonymous namespace

namespace {

// a manager that records the scripts layouts hand to the layout plug-in
class script_manager : public ioport_test::test_manager
{
public:
	using test_manager::test_manager;
	// A null script is stored as "(none)", since a std::string must not be built from a null
	// pointer.
	void run_layout_plugin(layout_file &file, char const *script) override { scripts.emplace_back(&file, script ? script : "(none)"); }
	std::vector<std::pair<layout_file *, std::string>> scripts;
};

TEST(LayoutScript, FilesWithViewsHandTheirFirstScriptToThePlugin)
{
	emu_options options;
	options.assign_value("cfg_directory", "/nonexistent/vorn-test", OPTION_PRIORITY_CMDLINE);
	input_test::fake_host_layer host;
	script_manager manager(options, host);
	game_driver const driver{
			IOPORT_TEST_SYSTEM, "0", "2026", "VORN", nullptr, nullptr, nullptr, nullptr, "0", nullptr, 0, "scripttest" };
	vorn_test::machine_builder system(driver, options, ioport_test::port_devices({ }));
	auto const machine_owner = system.manager(manager).construct();
	running_machine &machine = *machine_owner;
	ASSERT_EQ(&manager, machine.manager());

	// The cases are two scripts, of which the first wins, a script without a view, which causes no
	// call, and an empty script element, which arrives as null.
	struct { char const *text; int calls; char const *script; } const cases[] = {
		{ "<vornlayout version=\"2\"><element name=\"e\"><rect/></element><view name=\"v\"><element ref=\"e\"/></view><script>first</script><script>second</script></vornlayout>", 1, "first" },
		{ "<vornlayout version=\"2\"><element name=\"e\"><rect/></element><script>never</script></vornlayout>", 0, "" },
		{ "<vornlayout version=\"2\"><element name=\"e\"><rect/></element><view name=\"v\"><element ref=\"e\"/></view><script/></vornlayout>", 1, "(none)" } };
	for (auto const &c : cases)
	{
		manager.scripts.clear();
		xml_tree_node *const doc = xml_tree_node::load_from_text(c.text, nullptr);
		ASSERT_NE(nullptr, doc);
		{
			layout_file file(machine.root_device(), *doc, nullptr, nullptr);
			// This has to stop the test on a wrong count, because front() on an empty vector is
			// undefined.
			ASSERT_EQ(std::size_t(c.calls), manager.scripts.size()) << c.text;
			if (c.calls)
			{
				EXPECT_EQ(&file, manager.scripts.front().first);
				EXPECT_EQ(c.script, manager.scripts.front().second);
			}
		}
		doc->free_document();
	}
}

} // anonymous namespace
