// A test system with one screen and a built-in layout, run up to its reset
// phase: its own view comes first and the generated views follow, lamps
// follow their outputs, a frame shows the screen quad, the element quads
// and the clear quads in order, and a malformed artwork file of the system
// leaves the machine starting with a warning.  Pointer positions map onto
// the buttons of a view, and holding the mouse button on one presses the
// input it is bound to.

#include "emu/device_test_support.h"

#include "osd/scratch_folder.h"

#include "input/ioport.h"
#include "input/uiinput.h"
#include "render/render.h"
#include "render/rendlay.h"
#include "runtime/driver.h"
#include "runtime/output.h"
#include "screen.h"

#include "xmlfile.h"
#include "emu/machine_builder.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// runs once the machine is in its reset phase, then the run ends
std::function<void (running_machine &)> g_at_reset;
// runs as the devices start, before the configuration is read
std::function<void (running_machine &)> g_at_start;

class layout_root : public driver_device
{
public:
	layout_root(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: driver_device(mconfig, mconfig.gamedrv().type, tag)
	{
	}

protected:
	void on_machine_start() override
	{
		if (g_at_start)
			g_at_start(machine());
		g_at_start = nullptr;
	}

	void on_machine_reset() override
	{
		if (g_at_reset)
			g_at_reset(machine());
		g_at_reset = nullptr;
		machine().request_exit();
	}
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(LAYOUTTEST_ROOT, layout_root, "layouttest_root", "Layout Test System")

namespace {

char const s_layout_text[] =
		"<?xml version=\"1.0\"?>\n"
		"<vornlayout version=\"2\">\n"
		"<element name=\"lamp\" defstate=\"0\">\n"
		"  <rect state=\"0\"><color red=\"0.2\" green=\"0.0\" blue=\"0.0\" /></rect>\n"
		"  <rect state=\"1\"><color red=\"1.0\" green=\"0.0\" blue=\"0.0\" /></rect>\n"
		"</element>\n"
		"<element name=\"label\"><text string=\"Power\" /></element>\n"
		"<view name=\"Front Panel\">\n"
		"  <screen index=\"0\"><bounds x=\"0\" y=\"0\" width=\"4\" height=\"3\" /></screen>\n"
		"  <element name=\"lamp0\" ref=\"lamp\"><bounds x=\"0\" y=\"3\" width=\"1\" height=\"1\" /></element>\n"
		"  <element ref=\"label\"><bounds x=\"1\" y=\"3\" width=\"3\" height=\"1\" /></element>\n"
		"</view>\n"
		"</vornlayout>\n";

// the layout compressed as the build compresses built-in layouts
struct compressed_layout
{
	compressed_layout()
	{
		uLongf length = compressBound(sizeof(s_layout_text) - 1);
		bytes.resize(length);
		compress2(bytes.data(), &length, reinterpret_cast<Bytef const *>(s_layout_text), sizeof(s_layout_text) - 1, 9);
		bytes.resize(length);
		record = internal_layout{ sizeof(s_layout_text) - 1, length, LAYOUT_COMPRESSION_ZLIB, bytes.data() };
	}
	std::vector<u8> bytes;
	internal_layout record;
};

compressed_layout const &layout_data()
{
	static compressed_layout const instance;
	return instance;
}

void layout_system_config(machine_config &config, device_t &owner)
{
	auto &screen = config.add_device<screen_device>(owner, "screen", SCREEN);
	screen.set_refresh_hz(60u).set_size(320, 240).set_visible_area(0, 319, 0, 239);
}

game_driver const &layout_driver()
{
	static game_driver const driver{
		LAYOUTTEST_ROOT, "0", "2026", "Tests", &layout_system_config, nullptr, nullptr, nullptr, nullptr, &layout_data().record, 0, "layouttest" };
	return driver;
}

class TargetSystem : public ::testing::Test
{
protected:
	TargetSystem()
	{
		m_options.assign_value("artpath", m_folder.path(), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("cfg_directory", m_folder.file("cfg"), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value("nvram_directory", m_folder.file("nvram"), OPTION_PRIORITY_CMDLINE);
	}

	~TargetSystem() override { g_at_reset = nullptr; g_at_start = nullptr; }

	// runs the machine and the body at its reset; false when it never got there
	bool run(std::function<void (running_machine &)> body)
	{
		g_at_reset = std::move(body);
		machine_config config(layout_driver(), m_options);
		auto const machine_owner = vorn_test::machine_builder(config).construct();
		running_machine &machine = *machine_owner;
		machine.run(true);
		return !g_at_reset;
	}

	vorn_test::scratch_folder m_folder;
	emu_options m_options;
};

std::vector<std::string> view_names(render_target const &target)
{
	std::vector<std::string> result;
	for (unsigned i = 0; target.view_label(i); i++)
		result.push_back(target.view_label(i));
	return result;
}

TEST_F(TargetSystem, BuiltInViewFirstThenGeneratedViews)
{
	bool checked = false;
	EXPECT_TRUE(run([&checked] (running_machine &machine)
	{
		render_target &target = *machine.render().create_target(0);
		EXPECT_EQ((std::vector<std::string>{ "Front Panel", "Screen 0 Standard (4:3)", "Cocktail" }), view_names(target));
		EXPECT_FALSE(target.external_artwork());
		checked = true;
	}));
	EXPECT_TRUE(checked);
}

TEST_F(TargetSystem, LampsFollowTheirOutputs)
{
	EXPECT_TRUE(run([] (running_machine &machine)
	{
		render_target &target = *machine.render().create_target(0);
		machine.render().resolve_item_tags();
		layout_view &view = *target.current_view();
		layout_view_item *lamp = nullptr;
		for (layout_view_item &item : view.items())
			if (item.element() && !item.screen() && item.element()->components().size() == 2)
				lamp = &item;
		ASSERT_NE(nullptr, lamp);
		EXPECT_EQ(0, lamp->element_state());
		machine.output().set_named_value("lamp0", 1);
		EXPECT_EQ(1, lamp->element_state());
		machine.output().set_named_value("lamp0", 0);
		EXPECT_EQ(0, lamp->element_state());
	}));
}

TEST_F(TargetSystem, AFrameShowsClearsThenTheScreenThenTheElements)
{
	EXPECT_TRUE(run([] (running_machine &machine)
	{
		render_manager &render = machine.render();
		render_target &target = *render.create_target(TARGET_FLAG_HIDDEN);
		render.resolve_item_tags();
		target.set_size(800, 800, 1.0f);

		bitmap_rgb32 frame(320, 240);
		render_texture *const texture = render.texture_alloc();
		texture->assign_bitmap(frame, frame.cliprect(), TEXFORMAT_RGB32);
		render_container &screen = *render.screen_containers().front();
		screen.clear_items();
		screen.draw_quad(0.0f, 0.0f, 1.0f, 1.0f, rgb_t(0xff, 0xff, 0xff, 0xff), texture, PRIMFLAG_SCREENTEX_MASK);

		std::vector<render_primitive const *> prims;
		for (render_primitive const *prim = target.build_primitives()->first(); prim; prim = prim->next())
			prims.push_back(prim);

		// the view is 4 x 4 units on 800 x 800 pixels: the screen fills the
		// top 600 rows, the lamp and the label the bottom 200, neither of
		// which can be cut out of the clear area (they are ARGB)
		ASSERT_EQ(4u, prims.size());
		EXPECT_FLOAT_EQ(0.0f, prims[0]->bounds.x0);          // the clear quad
		EXPECT_FLOAT_EQ(600.0f, prims[0]->bounds.y0);
		EXPECT_FLOAT_EQ(800.0f, prims[0]->bounds.x1);
		EXPECT_FLOAT_EQ(800.0f, prims[0]->bounds.y1);
		EXPECT_EQ(PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA), prims[0]->flags);

		EXPECT_FLOAT_EQ(600.0f, prims[1]->bounds.y1);        // the screen, cut out: no blend
		EXPECT_EQ(PRIMFLAG_TYPE_QUAD | PRIMFLAG_SCREENTEX_MASK | PRIMFLAG_TEXFORMAT(TEXFORMAT_RGB32), prims[1]->flags);
		EXPECT_EQ(&screen, prims[1]->container);

		EXPECT_FLOAT_EQ(0.0f, prims[2]->bounds.x0);          // the lamp
		EXPECT_FLOAT_EQ(600.0f, prims[2]->bounds.y0);
		EXPECT_FLOAT_EQ(200.0f, prims[2]->bounds.x1);
		EXPECT_FLOAT_EQ(800.0f, prims[2]->bounds.y1);
		EXPECT_EQ(PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA) | PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32), prims[2]->flags);
		EXPECT_EQ(200u, prims[2]->texture.width);
		EXPECT_FLOAT_EQ(200.0f, prims[3]->bounds.x0);        // the label
		EXPECT_FLOAT_EQ(800.0f, prims[3]->bounds.x1);

		render.release_texture(texture);
	}));
}

TEST_F(TargetSystem, AMalformedSystemLayoutWarnsAndTheMachineStarts)
{
	m_folder.write("layouttest/layouttest.lay", "<vornlayout version=\"2\"><view name=\"Broken\"></vornlayout>");
	vorn_test::output_capture output;
	EXPECT_TRUE(run([] (running_machine &machine)
	{
		render_target &target = *machine.render().create_target(0);
		EXPECT_EQ("Front Panel", view_names(target).front());
	}));
	EXPECT_NE(std::string::npos, output.warning().find("Error parsing XML layout file 'layouttest/layouttest.lay' at line 1")) << output.warning();
}

TEST_F(TargetSystem, VideoSectionKeepsRotationAndScreenSettingsOnly)
{
	render_target *target = nullptr;
	g_at_start = [&target] (running_machine &machine) { target = machine.render().create_target(0); };
	EXPECT_TRUE(run([&target] (running_machine &machine)
	{
		target->set_orientation(orientation_add(ROT90, target->orientation()));
		render_container &screen = *machine.render().screen_containers().front();
		render_container::user_settings settings = screen.get_user_settings();
		settings.m_yscale = 1.2f;
		screen.apply_user_settings(settings);
	}));
	std::string const saved = m_folder.read("cfg/layouttest.cfg");
	// the snapshot target before it is hidden: this one is the first shown
	EXPECT_NE(std::string::npos, saved.find("<target index=\"0\" rotate=\"90\" />")) << saved;
	EXPECT_NE(std::string::npos, saved.find("<screen index=\"0\" vstretch=\"1.2")) << saved;
	EXPECT_EQ(std::string::npos, saved.find("<interface")) << saved;

	// read back at the next start
	g_at_start = [&target] (running_machine &machine) { target = machine.render().create_target(0); };
	EXPECT_TRUE(run([&target] (running_machine &machine)
	{
		EXPECT_EQ(ROT90, target->orientation());
		EXPECT_FLOAT_EQ(1.2f, machine.render().screen_containers().front()->yscale());
	}));

	// an untouched machine writes no target and no screen
	std::filesystem::remove(m_folder.file("cfg/layouttest.cfg"));
	g_at_start = [&target] (running_machine &machine) { target = machine.render().create_target(0); };
	EXPECT_TRUE(run([] (running_machine &) { }));
	std::string const plain = m_folder.read("cfg/layouttest.cfg");
	EXPECT_EQ(std::string::npos, plain.find("<target")) << plain;
	EXPECT_EQ(std::string::npos, plain.find("<screen")) << plain;
}

void button_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	port_definition_builder b(owner, portlist, errorbuf);
	b.begin_port("IN0");
	b.alloc_field(IPT_OTHER, 0, 0x01, "Left");
	b.alloc_field(IPT_OTHER, 0, 0x02, "Right");
}

// a 400x200 target over two buttons side by side, bound to bits 0 and 1
// of ":IN0"
render_target &button_target(running_machine &machine)
{
	char const *const text =
			"<vornlayout version=\"2\">"
			"<element name=\"button\"><rect><color red=\"1\" green=\"1\" blue=\"1\" /></rect></element>"
			"<view name=\"Buttons\">"
			"<bounds x=\"0\" y=\"0\" width=\"4\" height=\"2\" />"
			"<element ref=\"button\" inputtag=\"IN0\" inputmask=\"0x01\"><bounds x=\"0\" y=\"0\" width=\"2\" height=\"2\" /></element>"
			"<element ref=\"button\" inputtag=\"IN0\" inputmask=\"0x02\"><bounds x=\"2\" y=\"0\" width=\"2\" height=\"2\" /></element>"
			"</view></vornlayout>";
	xml_tree_node *const document = xml_tree_node::load_from_text(text, nullptr);
	render_target &target = *machine.render().create_target(*document, TARGET_FLAG_HIDDEN | TARGET_FLAG_SINGLE_FILE);
	document->free_document();
	machine.render().resolve_item_tags();
	target.set_size(400, 200, 1.0f);
	return target;
}

game_driver const &button_driver()
{
	static game_driver const driver{
		LAYOUTTEST_ROOT, "0", "2026", "Tests", &layout_system_config, &button_ports, nullptr, nullptr, nullptr, nullptr, 0, "buttontest" };
	return driver;
}

TEST_F(TargetSystem, PointsOnEdgesHitTheEarlierItem)
{
	g_at_reset = [] (running_machine &machine)
	{
		render_target &target = button_target(machine);
		ioport_port *const in0 = machine.ioport().port(":IN0");
		ASSERT_NE(nullptr, in0);

		struct { s32 x, y; bool hit; u32 mask; float ix, iy; } const cases[] = {
			{ 100, 100, true, 0x01, 0.5f, 0.5f },
			{ 0, 0, true, 0x01, 0.0f, 0.0f },           // the left and top edges are inside
			{ 200, 100, true, 0x01, 1.0f, 0.5f },       // on the shared edge: the earlier item
			{ 300, 200, true, 0x02, 0.5f, 1.0f },       // the bottom edge is inside
			{ 401, 100, false, 0, -1.0f, -1.0f },
			{ 100, -1, false, 0, -1.0f, -1.0f },
		};
		for (auto const &c : cases)
		{
			ioport_port *port = nullptr;
			u32 mask = 0xff;
			float ix = 0.0f, iy = 0.0f;
			EXPECT_EQ(c.hit, target.point_to_input(c.x, c.y, port, mask, ix, iy)) << c.x << "," << c.y;
			EXPECT_EQ(c.hit ? in0 : nullptr, port) << c.x << "," << c.y;
			EXPECT_EQ(c.mask, mask) << c.x << "," << c.y;
			EXPECT_FLOAT_EQ(c.ix, ix) << c.x << "," << c.y;
			EXPECT_FLOAT_EQ(c.iy, iy) << c.x << "," << c.y;
		}
	};
	machine_config config(button_driver(), m_options);
	auto const machine_owner = vorn_test::machine_builder(config).construct();
	running_machine &machine = *machine_owner;
	machine.run(true);
	EXPECT_FALSE(g_at_reset);
}

TEST_F(TargetSystem, HoldingTheMouseButtonOnAButtonPressesItsField)
{
	g_at_reset = [] (running_machine &machine)
	{
		render_target &target = button_target(machine);
		ui_input_manager &ui = machine.ui_input();
		ioport_port &in0 = *machine.ioport().port(":IN0");
		// a frame: the UI's part first (it presses or releases the field
		// under the mouse), then the ports read it
		auto frame = [&] { ui.frame_update(); machine.ioport().frame_update(); return in0.read(); };

		struct step { char const *what; std::function<void ()> event; ioport_value expected; };
		step const steps[] = {
			{ "the mouse over the left button", [&] { ui.queue_mouse_move(&target, 100, 100); }, 0x00 },
			{ "its button held", [&] { ui.queue_mouse_down(&target, 100, 100); }, 0x01 },
			{ "still held", [] { }, 0x01 },
			{ "dragged onto the right button", [&] { ui.queue_mouse_move(&target, 300, 100); }, 0x02 },
			{ "dragged off the target", [&] { ui.queue_mouse_move(&target, 450, 100); }, 0x00 },
			{ "back on the left button", [&] { ui.queue_mouse_move(&target, 50, 150); }, 0x01 },
			{ "the button let go", [&] { ui.queue_mouse_up(&target, 50, 150); }, 0x00 },
			{ "held again", [&] { ui.queue_mouse_down(&target, 50, 150); }, 0x01 },
			{ "the mouse leaves the window", [&] { ui.queue_mouse_leave(&target); }, 0x00 },
		};
		for (step const &s : steps)
		{
			s.event();
			EXPECT_EQ(s.expected, frame()) << s.what;
		}

		// a press that only the UI's frame made reaches the port at the
		// ports' next frame update, not before
		ui.queue_mouse_move(&target, 300, 100);
		ui.frame_update();
		EXPECT_EQ(0x00u, in0.read());
		machine.ioport().frame_update();
		EXPECT_EQ(0x02u, in0.read());
		ui.queue_mouse_up(&target, 300, 100);
		EXPECT_EQ(0x00u, frame());
	};
	machine_config config(button_driver(), m_options);
	auto const machine_owner = vorn_test::machine_builder(config).construct();
	running_machine &machine = *machine_owner;
	machine.run(true);
	EXPECT_FALSE(g_at_reset);
}

} // anonymous namespace
