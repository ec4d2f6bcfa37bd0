// Render targets: base orientation from the options, list rotation, the
// placeholder before reset, clear extents, container and overlay
// primitives, target sizing, pointer mapping onto the user-interface
// container, the generated views' layout document, and the target's part
// of the "video" section.

#include "emu/device_test_support.h"
#include "emu/bare_root_device.h"

#include "osd/scratch_folder.h"

#include "input/ioport.h"
#include "render/render.h"
#include "render/rendfont.h"
#include "render/rendlay.h"
#include "screen.h"

#include "xmlfile.h"
#include "emu/machine_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// Checks render targets by building a small machine, giving it a separate render manager and
// comparing the primitives, extents, sizes and view names that come out with worked values. Each
// machine test calls build() once, before it touches m_render or the screen container, and then
// creates its targets from that manager, which owns them. Options and artwork files have to be in
// place before the target is created, because orientation, scaling and views are settled at that
// point. The generated layout tests need no machine, as they read the layout document straight
// from a static builder.
DEFINE_DEVICE_TYPE(TARGETTEST_ROOT, vorn_test::bare_root_device, "targettest_root", "Target Test System")

namespace {

// The three drivers differ only in orientation and short name. The short name counts as well:
// artwork files are looked up in a folder called after it, as in targettest/targettest.lay.
game_driver const s_target_driver{
	TARGETTEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "targettest" };
game_driver const s_rot90_driver{
	TARGETTEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, ROT90, "targetrot90" };
game_driver const s_swap_driver{
	TARGETTEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, ORIENT_SWAP_XY, "targetswap" };

// Fixture for tests that need a started machine. The base class holds the machine and its options,
// and this class adds the artwork folder and the manager under test.
class TargetTest : public devtest::machine_test
{
protected:
	// Options are filled in first, then the machine is built and started, and the manager comes
	// last because it is constructed on the running machine. With with_screen false the machine
	// gets no screen at all, and screen_container() must not be called.
	render_manager &build(std::vector<std::string> const &arguments = { }, game_driver const &driver = s_target_driver, bool with_screen = true)
	{
		if (!arguments.empty())
		{
			// The first entry stands where a command line has the program name, so the real
			// options begin at the second.
			std::vector<std::string> args{ "vorn" };
			args.insert(args.end(), arguments.begin(), arguments.end());
			m_options.parse_arguments(args, OPTION_PRIORITY_CMDLINE);
		}
		// Points artwork lookup at the scratch folder for every test, so layouts found on the host
		// cannot add views and upset the expected view lists.
		m_options.assign_value("artpath", m_folder.path(), OPTION_PRIORITY_CMDLINE);
		build_machine([with_screen] (machine_config &config, device_t &owner) {
			if (!with_screen)
				return;
			auto &screen = devtest::add_device<screen_device>(config, owner, "screen", SCREEN);
			screen.set_refresh_hz(60u).set_size(256, 224).set_visible_area(0, 255, 0, 223);
		}, driver);
		// a manager of the test's own beside the started machine's, so that
		// the textures and targets counted are the test's alone; the machine
		// stays before its reset phase
		m_machine->start_machine();
		m_render = std::make_unique<render_manager>(*m_machine);
		return *m_render;
	}

	// The manager was built on the machine held by the base class, so it is dropped here, before
	// the base class is torn down.
	~TargetTest() override { m_render.reset(); }

	// Takes the front of the vector without a check, so build() must have run with a screen;
	// without screens the vector is empty.
	render_container &screen_container() { return *m_render->screen_containers().front(); }

	vorn_test::scratch_folder m_folder;
	std::unique_ptr<render_manager> m_render;
};

// Flattens the linked list into a vector for indexing. The pointers still belong to the list and
// go stale as soon as it is released or built again.
std::vector<render_primitive const *> primitives(primitive_list const &list)
{
	std::vector<render_primitive const *> result;
	for (render_primitive const *prim = list.first(); prim; prim = prim->next())
		result.push_back(prim);
	return result;
}

// Copies the used part of the extent table. Each row is a negative height, the number of widths,
// then the widths from the left, alternating between still to clear and covered and starting with
// still to clear. So -149, 3, 101, 199, 340 is 149 rows with 101 pixels to clear, 199 covered and
// 340 to clear.
std::vector<s32> extents(render_target const &target)
{
	return std::vector<s32>(target.clear_extents(), target.clear_extents() + target.clear_extent_count());
}


//**************************************************************************
//  CREATION
//**************************************************************************

TEST_F(TargetTest, BaseOrientationFollowsTheRotationOptions)
{
	// The expected values are orientation bits: 1 flips X, 2 flips Y and 4 swaps the axes, so
	// ROT90 is 5, ROT180 is 3 and ROT270 is 6.
	struct { std::vector<std::string> args; game_driver const *driver; int expected; } const cases[] = {
		{ { }, &s_rot90_driver, ROT0 },                           // rotated to the screen: nothing left to do
		{ { "-norotate" }, &s_rot90_driver, ROT270 },             // 5 reversed: the flip bits exchanged
		{ { "-ror" }, &s_target_driver, ROT90 },
		{ { "-norotate", "-ror" }, &s_swap_driver, ORIENT_FLIP_Y },   // combine(5, 4) = 6 ^ 4
		{ { "-rol" }, &s_target_driver, ROT270 },
		{ { "-autoror" }, &s_target_driver, ROT0 },               // horizontal system: no turn
		{ { "-autoror" }, &s_rot90_driver, ROT90 },
		{ { "-flipx", "-flipy" }, &s_target_driver, ROT180 },
	};
	for (auto const &c : cases)
	{
		// Each case needs its own options and driver, so the machine is made here and not by
		// build(). The declaration order matters: the manager goes away first, then the machine,
		// then the configuration and options they were made from.
		emu_options options;
		std::vector<std::string> args{ "vorn" };
		args.insert(args.end(), c.args.begin(), c.args.end());
		options.parse_arguments(args, OPTION_PRIORITY_CMDLINE);
		machine_config config(*c.driver, options);
		auto const machine_owner = vorn_test::machine_builder(config).start();
		running_machine &machine = *machine_owner;
		render_manager render(machine);
		render_target *const target = render.create_target(0);
		EXPECT_EQ(c.expected, target->orientation()) << (c.args.empty() ? "" : c.args.front()) << " " << c.driver->name;
	}
}

TEST_F(TargetTest, ScalingOptionsReachVisibleTargetsOnly)
{
	// The options turn away from the defaults on purpose, so that the hidden target, which keeps
	// fractional scaling, factor 0 and no aspect lock, can be told from the visible one.
	render_manager &render = build({ "-nounevenstretch", "-intscalex", "3", "-intoverscan", "-artwork_crop" });
	render_target *const visible = render.create_target(0);
	render_target *const hidden = render.create_target(TARGET_FLAG_HIDDEN);
	EXPECT_EQ(SCALE_INTEGER, visible->scale_mode());
	EXPECT_EQ(3, visible->int_scale_x());
	EXPECT_TRUE(visible->int_overscan());
	EXPECT_TRUE(visible->keepaspect());
	EXPECT_EQ(SCALE_FRACTIONAL, hidden->scale_mode());
	EXPECT_EQ(0, hidden->int_scale_x());
	EXPECT_FALSE(hidden->keepaspect());
	// The crop option shows up here as the zoom bit, next to the screen overlay bit.
	EXPECT_EQ(LAYER_CONFIG_ZOOM_TO_SCREEN | LAYER_CONFIG_ENABLE_SCREEN_OVERLAY, visible->layer_config());
	EXPECT_EQ(visible, render.ui_target());

	// A pixel aspect of 0 means unknown and is replaced by 1, so later divisions by the aspect
	// stay defined.
	visible->set_size(800, 600, 0.0f);
	EXPECT_FLOAT_EQ(1.0f, visible->pixel_aspect());
}


//**************************************************************************
//  FRAME BUILD
//**************************************************************************

TEST_F(TargetTest, ListsRotateAndThePlaceholderShowsBeforeReset)
{
	render_manager &render = build();
	render_target *const target = render.create_target(TARGET_FLAG_HIDDEN);
	target->set_size(640, 480, 1.0f);

	// Records which of the target's three lists each build returned. Because they take turns, a
	// returned list is left alone by the next two builds and is filled again by the third.
	std::vector<int> used;
	for (int i = 0; i < 4; i++)
	{
		primitive_list *const list = target->build_primitives();
		for (int n = 0; n < 3; n++)
			if (list == &target->primlist(n))
				used.push_back(n);
	}
	EXPECT_EQ((std::vector<int>{ 0, 1, 2, 0 }), used);

	// before the reset phase: a grey frame and a black inside, no clears
	auto const prims = primitives(*target->build_primitives());
	// The frame quad covers the whole target and the second quad lies one pixel in from each edge:
	// 1 to 639 across and down to 479.
	ASSERT_EQ(2u, prims.size());
	EXPECT_EQ(render_primitive::QUAD, prims[0]->type);
	EXPECT_FLOAT_EQ(0.0f, prims[0]->bounds.x0);
	EXPECT_FLOAT_EQ(640.0f, prims[0]->bounds.x1);
	EXPECT_FLOAT_EQ(480.0f, prims[0]->bounds.y1);
	EXPECT_EQ(0u, prims[0]->flags);                          // cut out: blend none
	EXPECT_FLOAT_EQ(1.0f, prims[0]->color.a);
	EXPECT_FLOAT_EQ(0.1f, prims[0]->color.r);
	EXPECT_FLOAT_EQ(1.0f, prims[1]->bounds.x0);
	EXPECT_FLOAT_EQ(639.0f, prims[1]->bounds.x1);
	EXPECT_FLOAT_EQ(479.0f, prims[1]->bounds.y1);
	EXPECT_EQ(PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA), prims[1]->flags);
	EXPECT_FLOAT_EQ(0.0f, prims[1]->color.r);

	// At 1 x 1 the inside would run from 1 to 0, which is no area, so only the frame quad is left.
	target->set_size(1, 1, 1.0f);
	EXPECT_EQ(1u, target->build_primitives()->count());
}

TEST_F(TargetTest, TheUserInterfaceIsDrawnOverThePlaceholderBeforeReset)
{
	// the start-up screens run before the reset phase: what they put into
	// the user-interface container reaches the user-interface target
	render_manager &render = build();
	// The first visible target becomes the user-interface target. The second is created hidden so
	// that it cannot take that role.
	render_target *const ui = render.create_target(0);
	render_target *const other = render.create_target(TARGET_FLAG_HIDDEN);
	ASSERT_EQ(ui, render.ui_target());
	ui->set_size(640, 480, 1.0f);
	other->set_size(640, 480, 1.0f);
	// Starts from an empty container so that the count of three below is exactly two placeholder
	// quads and one quad of the test.
	render.ui_container().clear_items();
	// The bounds are fractions of the target: 0.25 x 640 = 160 and 0.75 x 640 = 480 across, 0.25 x
	// 480 = 120 and 0.5 x 480 = 240 down. The colour arguments run alpha, red, green, blue, so
	// this quad is opaque blue.
	render.ui_container().draw_quad(0.25f, 0.25f, 0.75f, 0.5f, rgb_t(0xff, 0x00, 0x00, 0xff), nullptr, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));

	auto const prims = primitives(*ui->build_primitives());
	ASSERT_EQ(3u, prims.size());
	EXPECT_FLOAT_EQ(0.1f, prims[0]->color.r);             // the placeholder first
	EXPECT_FLOAT_EQ(0.0f, prims[1]->color.r);
	EXPECT_FLOAT_EQ(160.0f, prims[2]->bounds.x0);         // then the UI's quad
	EXPECT_FLOAT_EQ(120.0f, prims[2]->bounds.y0);
	EXPECT_FLOAT_EQ(480.0f, prims[2]->bounds.x1);
	EXPECT_FLOAT_EQ(240.0f, prims[2]->bounds.y1);
	EXPECT_FLOAT_EQ(1.0f, prims[2]->color.b);

	// any other target shows the placeholder alone
	EXPECT_EQ(2u, other->build_primitives()->count());
}

TEST_F(TargetTest, ASizeOfZeroBuildsAnEmptyFrame)
{
	render_manager &render = build();
	render_target *const target = render.create_target(0);
	target->set_size(0, 0, 1.0f);
	// Starting from -1 shows that the call writes both results, even when there is nothing to fit.
	s32 w = -1, h = -1;
	target->fit_visible_area(0, 0, 1.0f, 0, w, h);
	EXPECT_EQ(0, w);
	EXPECT_EQ(0, h);
	// One zero side with a real other side is the harder case, since a ratio of the two would
	// divide by zero.
	target->fit_visible_area(0, 480, 1.0f, 0, w, h);
	EXPECT_EQ(0, w);
	primitive_list *const list = target->build_primitives();
	// The number of primitives is left open. What counts is that no infinity or NaN from a
	// division by the zero size reaches a renderer.
	for (render_primitive const *prim : primitives(*list))
	{
		EXPECT_TRUE(std::isfinite(prim->bounds.x0));
		EXPECT_TRUE(std::isfinite(prim->bounds.y1));
	}
}


//**************************************************************************
//  CLEAR EXTENTS
//**************************************************************************

TEST_F(TargetTest, ClearExtentsCutOutWholePixels)
{
	render_manager &render = build();
	render_target &target = *render.create_target(TARGET_FLAG_HIDDEN);
	target.set_size(640, 480, 1.0f);

	// The table starts as a single row that covers the whole target: 480 high with one width of
	// 640 to clear.
	target.init_clear_extents();
	EXPECT_EQ((std::vector<s32>{ -480, 1, 640 }), extents(target));

	// x 101..300 and y 51..200 are whole pixels of the quad
	EXPECT_TRUE(target.remove_clear_extent(render_bounds{ 100.2f, 50.7f, 300.9f, 200.3f }));
	// Edges are rounded inwards, so 100.2 becomes 101 and 300.9 becomes 300, which leaves 199
	// covered. Pixels the quad touches only in part stay in the clear area, otherwise their
	// uncovered share would show old contents. The rows still add up: 51 + 149 + 280 = 480.
	EXPECT_EQ((std::vector<s32>{ -51, 1, 640, -149, 3, 101, 199, 340, -280, 1, 640 }), extents(target));

	// a quad that straddles the covered span stops the optimisation; the
	// rows split and cut before the straddled row stay so
	EXPECT_FALSE(target.remove_clear_extent(render_bounds{ 50.0f, 20.0f, 150.0f, 100.0f }));
	// A false result does not mean an unchanged table. The quad asks for 50 to 150, and in rows 20
	// to 51 that is cut out. In rows 51 to 100 it runs into the covered span 101 to 300, so the
	// work ends there, after the row was already split into 49 and 100.
	EXPECT_EQ((std::vector<s32>{ -20, 1, 640, -31, 3, 50, 100, 490, -49, 3, 101, 199, 340, -100, 3, 101, 199, 340, -280, 1, 640 }), extents(target));

	// the clear quads, in rows from the top, cover exactly what is left
	primitive_list list;
	// Turns each width still to clear into one quad and skips the covered ones. The row of height
	// 31 with widths 50, 100, 490 gives x 0 to 50 and x 150 to 640.
	target.append_clear_quads(list);
	auto const prims = primitives(list);
	struct { float x0, y0, x1, y1; } const expected[] = {
		{ 0, 0, 640, 20 }, { 0, 20, 50, 51 }, { 150, 20, 640, 51 }, { 0, 51, 101, 100 }, { 300, 51, 640, 100 },
		{ 0, 100, 101, 200 }, { 300, 100, 640, 200 }, { 0, 200, 640, 480 } };
	// Has to stop the test on a mismatch, because the loop below indexes both arrays by the same
	// counter.
	ASSERT_EQ(std::size(expected), prims.size());
	for (std::size_t i = 0; i < prims.size(); i++)
	{
		EXPECT_FLOAT_EQ(expected[i].x0, prims[i]->bounds.x0) << i;
		EXPECT_FLOAT_EQ(expected[i].y0, prims[i]->bounds.y0) << i;
		EXPECT_FLOAT_EQ(expected[i].x1, prims[i]->bounds.x1) << i;
		EXPECT_FLOAT_EQ(expected[i].y1, prims[i]->bounds.y1) << i;
		EXPECT_EQ(PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA), prims[i]->flags);
		EXPECT_FLOAT_EQ(1.0f, prims[i]->color.a);
		EXPECT_FLOAT_EQ(0.0f, prims[i]->color.r);
	}
}

TEST_F(TargetTest, ClearExtentsOfAFullQuadAndOfDegenerateQuads)
{
	render_manager &render = build();
	render_target &target = *render.create_target(TARGET_FLAG_HIDDEN);
	target.set_size(640, 480, 1.0f);

	target.init_clear_extents();
	EXPECT_TRUE(target.remove_clear_extent(render_bounds{ 0.0f, 0.0f, 640.0f, 480.0f }));
	// The alternation is kept even when nothing is left to clear at the sides: the full quad is
	// stored as 0, 640, 0. Widths of zero produce no clear quads, hence the empty list below.
	EXPECT_EQ((std::vector<s32>{ -480, 3, 0, 640, 0 }), extents(target));
	primitive_list list;
	target.append_clear_quads(list);
	EXPECT_EQ(0u, list.count());

	// quads that hold no whole pixel, or bounds that are not numbers,
	// are not cut out and leave the extents alone
	target.init_clear_extents();
	// NaN fails every ordered comparison, and values such as 1e30 or infinity do not fit an s32,
	// so such bounds have to be refused while they are still floats.
	float const nan = std::numeric_limits<float>::quiet_NaN();
	// In the first quad 10.2 rounds up to 11 and 10.8 down to 10, so no whole column remains. The
	// second has the same problem in its rows, 31 against 30.
	for (render_bounds const &bounds : { render_bounds{ 10.2f, 10.0f, 10.8f, 20.0f }, render_bounds{ 10.0f, 30.5f, 20.0f, 30.9f }, render_bounds{ nan, 0.0f, 10.0f, 10.0f }, render_bounds{ 0.0f, 0.0f, 1e30f, 1e30f / 0.0f } })
		EXPECT_FALSE(target.remove_clear_extent(bounds));
	EXPECT_EQ((std::vector<s32>{ -480, 1, 640 }), extents(target));
}

TEST_F(TargetTest, RunningOutOfClearExtentsEndsTheOptimisationOnly)
{
	render_manager &render = build();
	render_target &target = *render.create_target(TARGET_FLAG_HIDDEN);
	target.set_size(2000, 2000, 1.0f);
	target.init_clear_extents();

	// one-pixel quads on a diagonal: each splits rows until the table is full
	int accepted = 0;
	// Quad i covers the single pixel at (2i, 2i), so it always falls into the last, still uncut
	// row. It leaves a covered row of five entries and an uncut row of three, about 8 more entries
	// for each quad, and the table fills long before 1000.
	for (int i = 0; i < 1000; i++)
	{
		if (!target.remove_clear_extent(render_bounds{ float(2 * i), float(2 * i), float(2 * i + 1), float(2 * i + 1) }))
			break;
		accepted++;
	}
	EXPECT_GT(accepted, 50);
	EXPECT_LT(accepted, 1000);
	// The refusal has to come before the write: a split that does not fit must not push the count
	// past the fixed size.
	EXPECT_LE(target.clear_extent_count(), render_target::MAX_CLEAR_EXTENTS);

	// the table is still whole: rows add up to the target
	s32 const *ext = target.clear_extents();
	s32 const *const last = ext + target.clear_extent_count();
	s32 height = 0;
	// Walks the raw table row by row. The sign check comes first because a wrong stride would
	// otherwise read a width as a height and run on through the table.
	while (ext < last)
	{
		ASSERT_LT(ext[0], 0);
		height -= ext[0];
		s32 width = 0;
		for (s32 i = 0; i < ext[1]; i++)
		{
			// Zero is allowed here. The first quad starts at x 0, so the width to clear on its
			// left is 0.
			ASSERT_GE(ext[2 + i], 0);
			width += ext[2 + i];
		}
		// Widths to clear and covered widths are summed together, so every row must come to the
		// full target width, however it was split.
		EXPECT_EQ(2000, width);
		// A row takes two leading entries plus as many widths as its second entry says.
		ext += 2 + ext[1];
	}
	EXPECT_EQ(2000, height);

	primitive_list list;
	target.append_clear_quads(list);
	EXPECT_GT(list.count(), 0u);
}


//**************************************************************************
//  CONTAINER PRIMITIVES
//**************************************************************************

class ContainerPrimitives : public TargetTest
{
protected:
	ContainerPrimitives()
	{
		build();
		target = m_render->create_target(TARGET_FLAG_HIDDEN);
		target->set_size(600, 400, 1.0f);
		root.xoffs = 0.0f;
		root.yoffs = 0.0f;
		root.xscale = 600.0f;
		root.yscale = 400.0f;
		root.color = render_color{ 1.0f, 1.0f, 1.0f, 1.0f };
		// Copying root first hands its colour and remaining settings to the item; then only the
		// rectangle is changed. The item spans x 100 to 500 and y 50 to 350, and the expected
		// positions in the tests below come from these numbers.
		item = root;
		item.xoffs = 100.0f;
		item.yoffs = 50.0f;
		item.xscale = 400.0f;
		item.yscale = 300.0f;
	}

	// Empties the shared list before filling it, so every call invalidates the pointers returned
	// by the one before. Read what is needed from a result before converting again. The default
	// blend of -1 forces no mode, while a real mode such as BLENDMODE_NONE ends up in the flags of
	// a textured quad.
	std::vector<render_primitive const *> convert(render_container &container, int blend = -1)
	{
		list.release_all();
		target->append_container_primitives(list, root, item, container, blend);
		return primitives(list);
	}

	// Owned by the manager, so it is never deleted here.
	render_target *target = nullptr;
	item_transform root, item;
	// Being a member of the derived class, the list is destroyed before the base destructor drops
	// the manager, so its references never outlive the textures.
	primitive_list list;
};

TEST_F(ContainerPrimitives, ScreensAreScaledAroundTheirCentreUnlessNotCentred)
{
	render_container &container = screen_container();
	render_container::user_settings settings = container.get_user_settings();
	// Halves the width only: 400 x 0.5 = 200 pixels, centred in the item from 200 to 400, while
	// the height stays 300.
	settings.m_xscale = 0.5f;
	container.apply_user_settings(settings);
	container.clear_items();
	container.draw_quad(0.0f, 0.0f, 1.0f, 1.0f, rgb_t(0xff, 0xff, 0xff, 0xff), nullptr, 0);

	auto prims = convert(container);
	ASSERT_EQ(1u, prims.size());
	EXPECT_FLOAT_EQ(200.0f, prims[0]->bounds.x0);      // 100 + 400 * 0.25
	EXPECT_FLOAT_EQ(400.0f, prims[0]->bounds.x1);
	EXPECT_FLOAT_EQ(50.0f, prims[0]->bounds.y0);
	EXPECT_FLOAT_EQ(350.0f, prims[0]->bounds.y1);
	EXPECT_EQ(PRIMFLAG_TYPE_QUAD | PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA), prims[0]->flags);
	EXPECT_EQ(&container, prims[0]->container);

	// Without centring the picture starts at the item's own left edge, 100, and the quarter offset
	// of the first case is gone.
	item.no_center = true;
	prims = convert(container);
	EXPECT_FLOAT_EQ(100.0f, prims[0]->bounds.x0);

	// a renderer that places screens itself gets them unscaled
	item.no_center = false;
	// The user scale of 0.5 is still set on the container here; the target just leaves it out, so
	// the full span of 100 to 500 returns.
	target->set_transform_container(false);
	prims = convert(container);
	EXPECT_FLOAT_EQ(100.0f, prims[0]->bounds.x0);
	EXPECT_FLOAT_EQ(500.0f, prims[0]->bounds.x1);
}

TEST_F(ContainerPrimitives, LinesTakeTheSmallerScaleAndKeepTheirFlags)
{
	render_container &container = m_render->ui_container();
	container.clear_items();
	// The line width is relative to the item, not in pixels. Taking the smaller of the two scales
	// gives a line one thickness whatever its direction in an item that is not square.
	container.draw_line(0.0f, 0.5f, 1.0f, 0.5f, 2.0f, rgb_t(0x80, 0xff, 0x00, 0x00), PRIMFLAG_ANTIALIAS_MASK);
	auto const prims = convert(container);
	ASSERT_EQ(1u, prims.size());
	EXPECT_EQ(render_primitive::LINE, prims[0]->type);
	EXPECT_FLOAT_EQ(600.0f, prims[0]->width);           // 2 x min(400, 300)
	EXPECT_EQ(PRIMFLAG_ANTIALIAS_MASK, prims[0]->flags); // type bits 0: a line
	EXPECT_NEAR(128.0f / 255.0f, prims[0]->color.a, 1e-6);
	EXPECT_FLOAT_EQ(1.0f, prims[0]->color.r);
}

TEST_F(ContainerPrimitives, TexturedQuadsTakeOrientationFormatAndBlend)
{
	bitmap_rgb32 bitmap(40, 30);
	render_texture *const texture = m_render->texture_alloc();
	texture->assign_bitmap(bitmap, bitmap.cliprect(), TEXFORMAT_RGB32);
	render_container &container = screen_container();
	container.clear_items();
	container.draw_quad(0.0f, 0.0f, 1.0f, 1.0f, rgb_t(0xff, 0xff, 0xff, 0xff), texture, PRIMFLAG_SCREENTEX_MASK);

	// Swapping the axes exchanges u and v at the corners: top right, normally (1, 0), becomes (0,
	// 1), and bottom left becomes (1, 0).
	item.orientation = ORIENT_SWAP_XY;
	auto const prims = convert(container, BLENDMODE_NONE);
	ASSERT_EQ(1u, prims.size());
	EXPECT_EQ(PRIMFLAG_TYPE_QUAD | PRIMFLAG_SCREENTEX_MASK | PRIMFLAG_TEXORIENT(ORIENT_SWAP_XY) | PRIMFLAG_TEXFORMAT(TEXFORMAT_RGB32) | PRIMFLAG_BLENDMODE(BLENDMODE_NONE), prims[0]->flags);
	quad_texcoords const &uv = prims[0]->texcoords;
	EXPECT_FLOAT_EQ(0.0f, uv.tl.u); EXPECT_FLOAT_EQ(0.0f, uv.tl.v);
	EXPECT_FLOAT_EQ(0.0f, uv.tr.u); EXPECT_FLOAT_EQ(1.0f, uv.tr.v);
	EXPECT_FLOAT_EQ(1.0f, uv.bl.u); EXPECT_FLOAT_EQ(0.0f, uv.bl.v);
	EXPECT_FLOAT_EQ(1.0f, uv.br.u); EXPECT_FLOAT_EQ(1.0f, uv.br.v);
	// The texture has no scaler, so the source pixels are handed out as they are, although the
	// quad is 400 x 300 and the bitmap 40 x 30.
	EXPECT_EQ(&bitmap.pix(0), prims[0]->texture.base);
	EXPECT_EQ(nullptr, prims[0]->texture.palette);      // no brightness changes: no lookup
	m_render->release_texture(texture);
}

// A screen's picture shown again keeps its sequence number, unless its
// colours go through the container's brightness table, which may change
// while the picture stays.
TEST_F(ContainerPrimitives, ScreenPicturesKeepTheirSequenceUnlessATableColoursThem)
{
	bitmap_rgb32 bitmap(40, 30);
	render_texture *const texture = m_render->texture_alloc();
	// Without this promise each conversion would give a new number, and the equality below could
	// not hold.
	texture->set_owner_reports_changes(true);
	texture->assign_bitmap(bitmap, bitmap.cliprect(), TEXFORMAT_RGB32);
	render_container &container = screen_container();
	container.clear_items();
	container.draw_quad(0.0f, 0.0f, 1.0f, 1.0f, rgb_t(0xff, 0xff, 0xff, 0xff), texture, PRIMFLAG_SCREENTEX_MASK);

	// The number is read inside the same expression, while the primitive is still in the list; the
	// next conversion releases it.
	u32 const first = convert(container).at(0)->texture.seqid;
	EXPECT_EQ(first, convert(container).at(0)->texture.seqid);

	// A copy of the settings, kept so that the container can be put back before the test ends.
	render_container::user_settings const plain = container.get_user_settings();
	render_container::user_settings brighter = plain;
	brighter.m_brightness = 1.5f;
	container.apply_user_settings(brighter);
	auto prims = convert(container);
	ASSERT_NE(nullptr, prims.at(0)->texture.palette);
	// Kept as a value because the conversion two lines on releases the primitive behind it. While
	// a lookup table is in use the number moves on at each conversion, even if the table did not
	// change in between.
	u32 const tabled = prims[0]->texture.seqid;
	EXPECT_NE(first, tabled);
	EXPECT_NE(tabled, convert(container).at(0)->texture.seqid);

	container.apply_user_settings(plain);
	container.clear_items();
	// The container item and the list both refer to the texture, so both are emptied before it
	// goes back to the pool.
	list.release_all();
	m_render->release_texture(texture);
}

TEST_F(ContainerPrimitives, CharactersKeepTheirRoundedSizeAndQuadsOutsideAreDropped)
{
	render_container &container = m_render->ui_container();
	container.clear_items();
	std::unique_ptr<render_font> font = m_render->create_font();
	// The position 0.1013 x 400 = 40.52 is chosen to fall between pixels. If both edges were
	// rounded on their own, a glyph from 140.52 to 151.12 would become 141 to 151, 10 wide, though
	// its size of 10.6 rounds to 11. Rounding the size keeps a character equally wide wherever it
	// stands.
	container_item &ch = container.draw_char(0.1013f, 0.1f, 0.05f, 1.0f, rgb_t(0xff, 0xff, 0xff, 0xff), *font, U'A');
	float const w = ch.bounds.x1 - ch.bounds.x0, h = ch.bounds.y1 - ch.bounds.y0;
	// Comes out at x 900 to 1300, past the item's right edge at 500 and the target's at 600, so
	// the count of one below is the character alone.
	container.draw_quad(2.0f, 2.0f, 3.0f, 3.0f, rgb_t(0xff, 0xff, 0xff, 0xff), nullptr, 0);   // outside the item
	auto const prims = convert(container);
	ASSERT_EQ(1u, prims.size());
	EXPECT_FLOAT_EQ(float(std::floor(w * 400.0f + 0.5f)), prims[0]->bounds.x1 - prims[0]->bounds.x0);
	EXPECT_FLOAT_EQ(float(std::floor(h * 300.0f + 0.5f)), prims[0]->bounds.y1 - prims[0]->bounds.y0);
	EXPECT_EQ(PRIMFLAG_TYPE_QUAD | PRIMFLAG_PACKABLE | PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA) | PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32), prims[0]->flags);
}

TEST_F(ContainerPrimitives, OverlaysMultiplyOverTheItemWhenShown)
{
	bitmap_argb32 overlay(4, 4);
	render_container &container = screen_container();
	container.clear_items();
	container.replace_overlay(&overlay);
	auto prims = convert(container);
	// The container holds no items, so the one primitive is the overlay itself.
	ASSERT_EQ(1u, prims.size());
	EXPECT_EQ(u32(0x8200 | (TEXFORMAT_ARGB32 << 4)), prims[0]->flags);
	EXPECT_FLOAT_EQ(100.0f, prims[0]->bounds.x0);
	EXPECT_FLOAT_EQ(500.0f, prims[0]->bounds.x1);
	// The 4 x 4 pattern is tiled into a copy of the item's size, 400 x 300, so one overlay pixel
	// stays one target pixel and is not stretched.
	EXPECT_EQ(400u, prims[0]->texture.width);
	EXPECT_EQ(300u, prims[0]->texture.height);

	target->set_screen_overlay_enabled(false);
	prims = convert(container);
	EXPECT_TRUE(prims.empty());
	// The bitmap is local to this test while the container lives on in the fixture, so the overlay
	// is taken off before the bitmap goes out of scope.
	container.replace_overlay(nullptr);
}


//**************************************************************************
//  SIZING
//**************************************************************************

TEST_F(TargetTest, VisibleAreaForEachScaleMode)
{
	render_manager &render = build();
	render_target &target = *render.create_target(TARGET_FLAG_HIDDEN);
	// Worked rows for a 1000 x 700 target: keeping 4:3 gives 700 x 4 / 3 = 933 wide, and with
	// swapped axes 700 x 3 / 4 = 525. Integer scaling takes whole multiples of 320 x 240: 1000 /
	// 320 gives 3 and 700 / 240 gives 2, so 960 x 480. With the aspect kept, 933 / 320 gives only
	// 2, so 640 x 480.
	struct { int mode; bool keepaspect; bool overscan; s32 w, h; float aspect; s32 minw, minh; int orientation; s32 vw, vh; } const cases[] = {
		{ SCALE_FRACTIONAL, false, false, 1000, 700, 4.0f / 3.0f, 320, 240, 0, 1000, 700 },
		{ SCALE_FRACTIONAL, true, false, 1000, 700, 4.0f / 3.0f, 320, 240, 0, 933, 700 },
		{ SCALE_FRACTIONAL, true, false, 1000, 700, 4.0f / 3.0f, 320, 240, ORIENT_SWAP_XY, 525, 700 },
		{ SCALE_INTEGER, false, false, 1000, 700, 4.0f / 3.0f, 320, 240, 0, 960, 480 },
		{ SCALE_INTEGER, true, false, 1000, 700, 4.0f / 3.0f, 320, 240, 0, 640, 480 },
		{ SCALE_FRACTIONAL_X, true, false, 1000, 700, 4.0f / 3.0f, 320, 240, 0, 640, 480 },
		{ SCALE_INTEGER, false, false, 100, 100, 4.0f / 3.0f, 320, 240, 0, 320, 240 },   // smaller than the minimum: scale 1
	};
	for (auto const &c : cases)
	{
		// All three settings are written on each pass, since the one target is reused and would
		// otherwise carry them over from the previous row.
		target.set_scale_mode(c.mode);
		target.set_keepaspect(c.keepaspect);
		target.set_int_overscan(c.overscan);
		s32 vw, vh;
		// Aspect and minimum size are passed in, so the result does not depend on which view the
		// target shows.
		target.fit_visible_area_for(c.aspect, c.minw, c.minh, c.w, c.h, 1.0f, c.orientation, vw, vh);
		EXPECT_EQ(c.vw, vw) << c.mode << " " << c.keepaspect << " " << c.w;
		EXPECT_EQ(c.vh, vh) << c.mode << " " << c.keepaspect << " " << c.w;
	}
}


//**************************************************************************
//  POINTER MAPPING
//**************************************************************************

TEST_F(TargetTest, UserInterfacePointsInsideTheVisibleAreaOnly)
{
	render_manager &render = build();
	render_target &target = *render.create_target(0);
	target.set_keepaspect(true);
	target.set_scale_mode(SCALE_FRACTIONAL);
	// The starting view is 4:3, so it takes 600 x 4 / 3 = 800 of the 1000 pixels and leaves a
	// border of 100 on each side. That is why x 10 misses the container and x 500 is its centre.
	target.set_size(1000, 600, 1.0f);

	float x, y;
	target.point_to_view(500, 300, x, y);
	EXPECT_FLOAT_EQ(0.5f, x);
	EXPECT_FLOAT_EQ(0.5f, y);

	float cx, cy;
	EXPECT_TRUE(target.point_to_container(500, 300, render.ui_container(), cx, cy));
	EXPECT_FLOAT_EQ(0.5f, cx);
	EXPECT_FLOAT_EQ(0.5f, cy);
	EXPECT_FALSE(target.point_to_container(10, 300, render.ui_container(), cx, cy));   // in the border
	EXPECT_FLOAT_EQ(-1.0f, cx);

	// A made-up address that is never dereferenced. It only has to differ from null, so that the
	// check below shows a miss clears the port, the mask and the coordinates and leaves no old
	// values behind.
	ioport_port *port = reinterpret_cast<ioport_port *>(1);
	u32 mask = 1;
	float ix = 0.0f, iy = 0.0f;
	EXPECT_FALSE(target.point_to_input(500, 300, port, mask, ix, iy));
	EXPECT_EQ(nullptr, port);
	EXPECT_EQ(0u, mask);
	EXPECT_FLOAT_EQ(-1.0f, ix);
}


//**************************************************************************
//  GENERATED VIEWS
//**************************************************************************

struct generated_view
{
	std::string name;
	std::vector<std::vector<std::string>> screens;     // index, x, y, width, height
	bool operator==(generated_view const &) const = default;
};

// Builds the layout document, copies names and bounds out of it and frees it. Everything is copied
// into strings, so nothing returned points into the freed tree.
std::vector<generated_view> generated(std::vector<render_target::generated_screen> const &screens, bool tiled)
{
	std::vector<generated_view> result;
	xml_tree_node *const document = render_target::build_generated_layout(screens, tiled);
	xml_tree_node const *const root = document->first_child_named("vornlayout");
	EXPECT_EQ(2, root->attribute_as_integer("version", 0));
	for (xml_tree_node const *view = root->first_child_named("view"); view; view = view->next_sibling_named("view"))
	{
		generated_view &entry = result.emplace_back();
		entry.name = view->attribute_text("name", "");
		for (xml_tree_node const *screen = view->first_child_named("screen"); screen; screen = screen->next_sibling_named("screen"))
		{
			xml_tree_node const *const bounds = screen->first_child_named("bounds");
			entry.screens.push_back({ screen->attribute_text("index", ""), bounds->attribute_text("x", ""), bounds->attribute_text("y", ""), bounds->attribute_text("width", ""), bounds->attribute_text("height", "") });
		}
	}
	document->free_document();
	return result;
}

std::vector<std::string> names(std::vector<generated_view> const &views)
{
	std::vector<std::string> result;
	for (auto const &view : views)
		result.push_back(view.name);
	return result;
}

// A screen with a physical shape of 4:3. With the default native ratio of 4:3 there is no pixel
// aspect view, since it would equal the standard one; a native ratio of 8:7 adds it.
render_target::generated_screen screen_43(u32 nx = 4, u32 ny = 3)
{
	render_target::generated_screen screen;
	screen.physical_x = 4;
	screen.physical_y = 3;
	screen.native_x = nx;
	screen.native_y = ny;
	return screen;
}

TEST(GeneratedViews, NamesInOrderForOneToFourScreens)
{
	// Cocktail appears for one screen, and for two only in the tiled form. Three and four screens
	// get the 2 x 2 grids in its place.
	EXPECT_EQ((std::vector<std::string>{ "Screen 0 Standard (4:3)", "Cocktail" }), names(generated({ screen_43() }, false)));
	EXPECT_EQ((std::vector<std::string>{ "Screen 0 Standard (4:3)", "Screen 0 Pixel Aspect (8:7)", "Cocktail" }), names(generated({ screen_43(8, 7) }, false)));
	EXPECT_EQ((std::vector<std::string>{ "Screen 0 Standard (4:3)", "Screen 1 Standard (4:3)" }), names(generated({ screen_43(), screen_43() }, false)));
	EXPECT_EQ((std::vector<std::string>{
			"Screen 0 Standard (4:3)", "Screen 1 Standard (4:3)",
			"Left-to-Right", "Left-to-Right (Gapless)", "Top-to-Bottom", "Top-to-Bottom (Gapless)", "Cocktail" }),
			names(generated({ screen_43(), screen_43() }, true)));

	std::string const times = "\xC3\x83\xE2\x80\x94";
	std::vector<std::string> const grid{
			"2" + times + "2 Left-to-Right, Top-to-Bottom", "2" + times + "2 Left-to-Right, Top-to-Bottom (Gapless)",
			"2" + times + "2 Top-to-Bottom, Left-to-Right", "2" + times + "2 Top-to-Bottom, Left-to-Right (Gapless)" };
	// The order is part of the check, because views are also chosen by index: one standard view
	// for each screen, then the row and the column, then the grids.
	std::vector<std::string> three{ "Screen 0 Standard (4:3)", "Screen 1 Standard (4:3)", "Screen 2 Standard (4:3)",
			"Left-to-Right", "Left-to-Right (Gapless)", "Top-to-Bottom", "Top-to-Bottom (Gapless)" };
	three.insert(three.end(), grid.begin(), grid.end());
	EXPECT_EQ(three, names(generated({ screen_43(), screen_43(), screen_43() }, true)));

	std::vector<std::string> four{ "Screen 0 Standard (4:3)", "Screen 1 Standard (4:3)", "Screen 2 Standard (4:3)", "Screen 3 Standard (4:3)",
			"Left-to-Right", "Left-to-Right (Gapless)", "Top-to-Bottom", "Top-to-Bottom (Gapless)" };
	four.insert(four.end(), grid.begin(), grid.end());
	EXPECT_EQ(four, names(generated({ screen_43(), screen_43(), screen_43(), screen_43() }, true)));
}

TEST(GeneratedViews, PlacementOfScreens)
{
	auto const one = generated({ screen_43() }, false);
	EXPECT_EQ((std::vector<std::vector<std::string>>{ { "0", "0", "0", "4", "3" } }), one[0].screens);
	ASSERT_EQ(2u, one[1].screens.size());                       // cocktail: turned copy above
	EXPECT_FLOAT_EQ(-3.03f, std::stof(one[1].screens[0][2]));   // -0.01 x 3 - 3

	// With two tiled screens, indices 0 and 1 are the standard views, 2 is the row with a gap and
	// 3 the row without one.
	auto const two = generated({ screen_43(), screen_43() }, true);
	generated_view const &ltr = two[2];
	ASSERT_EQ(2u, ltr.screens.size());
	EXPECT_FLOAT_EQ(0.0f, std::stof(ltr.screens[0][2]));
	EXPECT_FLOAT_EQ(1.0075f, std::stof(ltr.screens[1][1]));     // 1 + 0.01 x min(1, 0.75)
	// In rows each screen is scaled to a width of 1, so a 4:3 screen is 3 / 4 = 0.75 high.
	EXPECT_FLOAT_EQ(0.75f, std::stof(ltr.screens[1][4]));
	EXPECT_FLOAT_EQ(0.0f, std::stof(two[3].screens[1][1]) - 1.0f);   // gapless

	// a 2 x 2 grid of three screens leaves one cell empty
	auto const three = generated({ screen_43(), screen_43(), screen_43() }, true);
	// Three standard views and four row and column views come first, so index 7 is the first grid.
	EXPECT_EQ(3u, three[7].screens.size());
}


//**************************************************************************
//  CONFIGURATION
//**************************************************************************

xml_tree_node *new_document() { return xml_tree_node::create_document(); }

TEST_F(TargetTest, TargetsWriteOnlyWhatChangedAndReadRotations)
{
	render_manager &render = build();
	render_target &target = *render.create_target(0);
	// Without this base there would be nothing to measure changes against when saving.
	target.load_config(nullptr);                // takes the starting view as the base

	xml_tree_node *const document = new_document();
	xml_tree_node *const node = document->append_child("target");
	// The result tells whether the element holds anything worth keeping. The index is written even
	// when it does not, so a caller has to go by the result and not by the element being empty.
	EXPECT_FALSE(target.save_config(*node));
	EXPECT_EQ(0, node->attribute_as_integer("index", -1));
	EXPECT_FALSE(node->attribute_exists("rotate"));

	// twice by 90 degrees from the base is 180
	xml_tree_node *const load = document->append_child("target");
	load->store_attribute_integer("rotate", 90);
	target.load_config(load);
	EXPECT_EQ(ROT90, target.orientation());
	// A loaded rotation is added to the current one and does not replace it, so loading the same
	// element twice turns the target twice.
	target.load_config(load);
	EXPECT_EQ(ROT180, target.orientation());
	xml_tree_node *const saved = document->append_child("target");
	EXPECT_TRUE(target.save_config(*saved));
	// What is saved is the turn relative to the base, in degrees.
	EXPECT_EQ(180, saved->attribute_as_integer("rotate", -1));

	// 45 degrees counts as no turn; zoom outside 0 and 1 is ignored
	load->store_attribute_integer("rotate", 45);
	load->store_attribute_integer("zoom", 7);
	target.load_config(load);
	EXPECT_EQ(ROT180, target.orientation());
	EXPECT_FALSE(target.zoom_to_screen());
	load->store_attribute_integer("zoom", 1);
	target.load_config(load);
	EXPECT_TRUE(target.zoom_to_screen());

	// the user interface container turns the other way
	EXPECT_EQ(ROT180, render.ui_container().orientation());
	document->free_document();
}

} // anonymous namespace

namespace {

//**************************************************************************
//  VIEWS OF A MACHINE
//**************************************************************************

std::vector<std::string> view_names(render_target const &target)
{
	std::vector<std::string> result;
	for (unsigned i = 0; target.view_label(i); i++)
		result.push_back(target.view_label(i));
	return result;
}

TEST_F(TargetTest, AOneScreenSystemOffersItsGeneratedViews)
{
	render_manager &render = build();
	render_target &target = *render.create_target(0);
	// The pixel aspect name comes from the visible size: 256 x 224 divided by 32 is 8:7.
	EXPECT_EQ((std::vector<std::string>{ "Screen 0 Standard (4:3)", "Screen 0 Pixel Aspect (8:7)", "Cocktail" }), view_names(target));
	EXPECT_EQ(0u, target.view());
	EXPECT_FALSE(target.external_artwork());

	// names are matched by their start, in any letter case
	EXPECT_EQ(1u, target.configured_view("SCREEN 0 pix", 0, 1));
	EXPECT_EQ(2u, target.configured_view("cock", 0, 1));
	// Both "auto" and a name that matches nothing end at view 0 here, so a misspelt option still
	// gives a usable view.
	EXPECT_EQ(0u, target.configured_view("auto", 0, 1));
	EXPECT_EQ(0u, target.configured_view("nothing like it", 0, 1));

	target.select_view(2);
	EXPECT_EQ(2u, target.view());
	target.select_view(3);                       // out of range: unchanged
	EXPECT_EQ(2u, target.view());
	EXPECT_EQ(nullptr, target.view_label(3));

	// the standard view shows the screen at its own size
	target.select_view(0);
	s32 w, h;
	target.minimum_size(w, h);
	EXPECT_EQ(256, w);
	EXPECT_EQ(224, h);
	screen_device &screen = *m_machine->root_device().subdevice<screen_device>("screen");
	EXPECT_TRUE(target.shows_screen(screen));
	EXPECT_TRUE(render.screen_visible_in_any_target(screen));
}

TEST_F(TargetTest, ASystemWithoutScreensSaysSo)
{
	render_manager &render = build({ }, s_target_driver, false);
	render_target &target = *render.create_target(0);
	// The list is never left empty, so there is still a view to select when nothing can be shown.
	EXPECT_EQ((std::vector<std::string>{ "No screens attached" }), view_names(target));
}

TEST_F(TargetTest, ALayoutGivenAtCreationComesFirstAndSetsTheSize)
{
	render_manager &render = build();
	char const *const text =
			"<vornlayout version=\"2\">"
			"<element name=\"lamp\"><rect><color red=\"1\" green=\"0\" blue=\"0\" /></rect></element>"
			"<view name=\"Panel\">"
			"<screen index=\"0\"><bounds x=\"0\" y=\"0\" width=\"4\" height=\"3\" /></screen>"
			"<element ref=\"lamp\"><bounds x=\"0\" y=\"3\" width=\"1\" height=\"1\" /></element>"
			"</view></vornlayout>";
	xml_tree_node *const document = xml_tree_node::load_from_text(text, nullptr);
	ASSERT_NE(nullptr, document);
	render_target &target = *render.create_target(*document, 0);
	// Freed before the views are read, so the target must not keep pointers into the document.
	document->free_document();

	std::vector<std::string> const names = view_names(target);
	ASSERT_FALSE(names.empty());
	EXPECT_EQ("Panel", names.front());
	EXPECT_EQ("Screen 0 Standard (4:3)", names[1]);
	EXPECT_TRUE(target.current_view()->has_art());

	// a 256 x 224 screen over 4 x 3 of a 4 x 4 view covers (0, 0)-(1, 0.75)
	// of the view: (256 / 1, 224 / 0.75 = 298.67)
	s32 w, h;
	target.minimum_size(w, h);
	// The minimum is found for each axis on its own and rounded to the nearest pixel, which gives
	// 299 and not 298.
	EXPECT_EQ(256, w);
	EXPECT_EQ(299, h);

	// views with art are not offered without art
	xml_tree_node *const again = xml_tree_node::load_from_text(text, nullptr);
	ASSERT_NE(nullptr, again);
	// Hidden as well, so the second target does not compete for the options and the role of a
	// visible one.
	render_target &plain = *render.create_target(*again, TARGET_FLAG_NO_ART | TARGET_FLAG_HIDDEN);
	again->free_document();
	EXPECT_EQ("Screen 0 Standard (4:3)", view_names(plain).front());
}

TEST_F(TargetTest, MalformedArtworkFilesAreLeftOutWithAWarning)
{
	m_folder.write("targettest/targettest.lay", "<vornlayout version=\"2\"><view name=\"Broken\">");
	m_folder.write("targettest/default.lay", "<vornlayout version=\"2\"><view name=\"Fine\"><screen index=\"0\"><bounds x=\"0\" y=\"0\" width=\"4\" height=\"3\" /></screen></view></vornlayout>");
	render_manager &render = build();
	// Must exist before the target is created, since the artwork files are read and the warning is
	// issued during creation.
	devtest::output_capture output;
	render_target &target = *render.create_target(0);
	EXPECT_NE(std::string::npos, output.warning().find("Error parsing XML layout file 'targettest/targettest.lay' at line 1")) << output.warning();
	std::vector<std::string> const names = view_names(target);
	ASSERT_FALSE(names.empty());
	EXPECT_EQ("Fine", names.front());            // the default file stood in
	EXPECT_TRUE(target.external_artwork());
}

TEST_F(TargetTest, ArtworkNamesThatLeaveTheArtworkPathAreRefused)
{
	m_folder.write("outside.lay", "<vornlayout version=\"2\"><view name=\"Outside\"><screen index=\"0\"><bounds x=\"0\" y=\"0\" width=\"4\" height=\"3\" /></screen></view></vornlayout>");
	render_manager &render = build({ "-override_artwork", "../" + std::string() + "x" });
	devtest::output_capture output;
	render_target &target = *render.create_target(0);
	EXPECT_NE(std::string::npos, output.warning().find("leaves the artwork path")) << output.warning();
	// With the name refused the target still works and falls back to the generated views.
	EXPECT_EQ("Screen 0 Standard (4:3)", view_names(target).front());
	EXPECT_FALSE(target.external_artwork());
}

TEST_F(TargetTest, TogglesAndViewsRoundTripThroughTheTargetElement)
{
	render_manager &render = build();
	char const *const text =
			"<vornlayout version=\"2\">"
			"<element name=\"lamp\"><rect><color red=\"1\" green=\"0\" blue=\"0\" /></rect></element>"
			"<view name=\"Panel\">"
			"<screen index=\"0\"><bounds x=\"0\" y=\"0\" width=\"4\" height=\"3\" /></screen>"
			"<collection name=\"Lamps\"><element ref=\"lamp\"><bounds x=\"0\" y=\"3\" width=\"1\" height=\"1\" /></element></collection>"
			"</view></vornlayout>";
	xml_tree_node *const layout = xml_tree_node::load_from_text(text, nullptr);
	render_target &target = *render.create_target(*layout, 0);
	layout->free_document();
	target.load_config(nullptr);
	// The named collection in the layout becomes one toggle, held in bit 0 of the view's
	// visibility mask.
	ASSERT_EQ(1u, target.current_view()->visibility_toggles().size());
	u32 const defmask = target.visibility_mask();

	// off and on again writes nothing
	target.set_toggle(32, false);                // bit 32 is bit 0
	EXPECT_EQ(defmask & ~1u, target.visibility_mask());
	target.set_toggle(0, true);
	xml_tree_node *const document = xml_tree_node::create_document();
	// Saving compares the mask with its default and does not remember that it was touched.
	EXPECT_FALSE(target.save_config(*document->append_child("target")));

	// Toggles act on the current view, so this has to happen while Panel is selected, before the
	// switch to view 1.
	target.set_toggle(0, false);
	target.select_view(1);
	xml_tree_node *const saved = document->append_child("target");
	EXPECT_TRUE(target.save_config(*saved));
	EXPECT_STREQ("Screen 0 Standard (4:3)", saved->attribute_text("view", ""));
	// Panel is no longer selected, yet it gets an element of its own, because each view keeps its
	// mask and a changed mask is saved for any view.
	xml_tree_node const *const viewnode = saved->first_child_named("view");
	ASSERT_NE(nullptr, viewnode);
	EXPECT_STREQ("Panel", viewnode->attribute_text("name", ""));
	ASSERT_NE(nullptr, viewnode->first_child_named("collection"));
	EXPECT_STREQ("Lamps", viewnode->first_child_named("collection")->attribute_text("name", ""));
	EXPECT_EQ(0, viewnode->first_child_named("collection")->attribute_as_integer("visible", -1));

	// read back into a fresh target
	xml_tree_node *const layout2 = xml_tree_node::load_from_text(text, nullptr);
	render_target &other = *render.create_target(*layout2, 0);
	layout2->free_document();
	other.load_config(saved);
	EXPECT_EQ(1u, other.view());
	// The mask is restored on view 0 although view 1 is the selected one, so toggles are matched
	// by view name and not by selection.
	EXPECT_EQ(defmask & ~1u, other.views()[0].second);
	// The saved element belongs to this document, so it is freed only after the second target has
	// loaded from it.
	document->free_document();
}

} // anonymous namespace
