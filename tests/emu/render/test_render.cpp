// The render core: texture numbering, scaled copies and their slots, the
// withdrawal of bitmaps from primitive lists, primitive list pools,
// container colours, lookups, palettes and overlays, and the manager's
// targets, refresh rates and container aspects.

#include "emu/device_test_support.h"
#include "emu/bare_root_device.h"

#include "render/render.h"
#include "screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

DEFINE_DEVICE_TYPE(RENDERTEST_ROOT, vorn_test::bare_root_device, "rendertest_root", "Render Test System")

namespace {

game_driver const s_render_driver{
	RENDERTEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "rendertest" };

class RenderTest : public devtest::machine_test
{
protected:
	// a machine whose screens have the given visible sizes and orientations
	render_manager &build(std::vector<std::tuple<int, int, int>> const &screens = { })
	{
		build_machine([screens] (machine_config &config, device_t &owner) {
			int index = 0;
			for (auto const &[width, height, orientation] : screens)
			{
				std::string const tag = "screen" + std::to_string(index++);
				auto &screen = devtest::add_device<screen_device>(config, owner, tag.c_str(), SCREEN);
				screen.set_refresh_hz(60u).set_size(width, height).set_visible_area(0, width - 1, 0, height - 1).set_orientation(orientation);
			}
		}, s_render_driver);
		// a manager of the test's own beside the started machine's, so that
		// the textures and targets counted are the test's alone; the machine
		// stays before its reset phase
		m_machine->start_machine();
		m_render = std::make_unique<render_manager>(*m_machine);
		return *m_render;
	}

	~RenderTest() override { m_render.reset(); }

	std::unique_ptr<render_manager> m_render;
};

// a scaler that fills the copy with its own size, so that copies can be told apart
void size_scaler(bitmap_argb32 &dest, bitmap_t &source, pixel_rect const &sbounds, void *param)
{
	dest.fill((u32(dest.width()) << 16) | u32(dest.height()));
	if (param)
		++*static_cast<int *>(param);
}


//**************************************************************************
//  TEXTURES
//**************************************************************************

TEST_F(RenderTest, TexturesAreNumberedInOrderAndFreshFromThePool)
{
	render_manager &render = build();
	render_texture *const first = render.texture_alloc();
	render_texture *const second = render.texture_alloc();
	EXPECT_EQ(first->id() + 1, second->id());
	EXPECT_EQ(2, render.live_textures());

	render.release_texture(first);
	EXPECT_EQ(1, render.live_textures());
	render_texture *const again = render.texture_alloc();
	EXPECT_EQ(first, again);                    // from the pool
	EXPECT_EQ(second->id() + 1, again->id());   // with a fresh number
	EXPECT_EQ(render_texture::NO_ID, again->old_id());

	// an id of the owner's choosing: the one before is reported once
	again->set_id(0x1234);
	primitive_list list;
	texture_info info;
	again->get_scaled(4, 4, info, list);
	EXPECT_EQ(0x1234u, info.unique_id);
	EXPECT_EQ(second->id() + 1, info.old_id);
	EXPECT_EQ(nullptr, info.base);              // no scaler and no bitmap: ids only
	again->get_scaled(4, 4, info, list);
	EXPECT_EQ(render_texture::NO_ID, info.old_id);
	render.release_texture(nullptr);            // ignored
	EXPECT_EQ(2, render.live_textures());
}

TEST_F(RenderTest, DirectTexturesHandOutTheSourceWithANewSequenceEachTime)
{
	render_manager &render = build();
	bitmap_rgb32 source(20, 10);
	render_texture *const texture = render.texture_alloc();
	texture->assign_bitmap(source, pixel_rect(2, 9, 3, 7), TEXFORMAT_RGB32);

	primitive_list list;
	texture_info info;
	texture->get_scaled(100, 100, info, list);
	EXPECT_EQ(&source.pix(3, 2), info.base);
	EXPECT_EQ(u32(source.rowpixels()), info.rowpixels);
	EXPECT_EQ(8u, info.width);
	EXPECT_EQ(5u, info.height);
	EXPECT_EQ(1u, info.seqid);
	EXPECT_TRUE(list.has_reference(&source));
	texture->get_scaled(100, 100, info, list);
	EXPECT_EQ(2u, info.seqid);
	EXPECT_EQ(1u, list.reference_count());      // one reference per bitmap
}

// The screen's textures: the same picture shown again keeps its number, so
// renderers upload it once; a new assignment, even of the same bitmap, is a
// new picture, and a released texture forgets the owner's promise.
TEST_F(RenderTest, TexturesWhoseOwnerReportsChangesKeepTheirSequenceUntilReassigned)
{
	render_manager &render = build();
	bitmap_rgb32 source(20, 10);
	render_texture *texture = render.texture_alloc();
	texture->set_owner_reports_changes(true);
	texture->assign_bitmap(source, source.cliprect(), TEXFORMAT_RGB32);

	primitive_list list;
	texture_info first, again, reassigned, later;
	texture->get_scaled(20, 10, first, list);
	texture->get_scaled(20, 10, again, list);
	EXPECT_EQ(first.seqid, again.seqid);
	texture->assign_bitmap(source, source.cliprect(), TEXFORMAT_RGB32);
	texture->get_scaled(20, 10, reassigned, list);
	EXPECT_NE(first.seqid, reassigned.seqid);
	// a table's colours changing is a new number too
	EXPECT_NE(reassigned.seqid, texture->next_sequence());
	texture->get_scaled(20, 10, later, list);
	EXPECT_NE(reassigned.seqid, later.seqid);

	list.release_all();
	render.release_texture(texture);
	texture = render.texture_alloc();
	EXPECT_FALSE(texture->owner_reports_changes());
	render.release_texture(texture);
}

TEST_F(RenderTest, ScaledCopiesAreMadeOncePerSize)
{
	render_manager &render = build();
	bitmap_argb32 source(8, 8);
	int made = 0;
	render_texture *const texture = render.texture_alloc(&size_scaler, &made);
	texture->assign_bitmap(source, source.cliprect(), TEXFORMAT_ARGB32);

	primitive_list list;
	texture_info small, again, other;
	texture->get_scaled(0, 0, small, list);     // 0 x 0 counts as 1 x 1
	EXPECT_EQ(1u, small.width);
	EXPECT_EQ(1u, small.height);
	EXPECT_EQ(0x00010001u, *static_cast<u32 const *>(small.base));

	texture->get_scaled(1, 1, again, list);
	EXPECT_EQ(small.base, again.base);
	EXPECT_EQ(small.seqid, again.seqid);
	EXPECT_EQ(1, made);

	texture->get_scaled(5, 3, other, list);
	EXPECT_NE(small.base, other.base);
	EXPECT_GT(other.seqid, small.seqid);
	EXPECT_EQ(0x00050003u, *static_cast<u32 const *>(other.base));
	EXPECT_EQ(2, made);

	// the source's own size is handed out directly
	texture_info direct;
	texture->get_scaled(8, 8, direct, list);
	EXPECT_EQ(&source.pix(0), direct.base);
	EXPECT_EQ(2, made);

	// every assignment drops the copies, even of the same bitmap
	texture->assign_bitmap(source, source.cliprect(), TEXFORMAT_ARGB32);
	texture->get_scaled(5, 3, other, list);
	EXPECT_EQ(3, made);
}

TEST_F(RenderTest, MoreReferencedSizesThanSlotsGrowTheSlots)
{
	render_manager &render = build();
	bitmap_argb32 source(4, 4);
	render_texture *const texture = render.texture_alloc(&size_scaler);
	texture->assign_bitmap(source, source.cliprect(), TEXFORMAT_ARGB32);

	// 101 sizes in one frame: the program goes on with one more slot
	primitive_list list;
	texture_info info;
	std::set<void const *> bases;
	for (u32 i = 1; i <= 101; i++)
	{
		texture->get_scaled(i, 1, info, list);
		bases.insert(info.base);
	}
	EXPECT_EQ(101u, bases.size());
	EXPECT_EQ(101u, texture->scale_slots());

	// a new frame that uses none of them replaces the oldest copy
	list.release_all();
	texture->get_scaled(200, 1, info, list);
	EXPECT_EQ(101u, texture->scale_slots());
	u32 const newest = info.seqid;
	texture->get_scaled(2, 1, info, list);      // width 2 survived
	EXPECT_EQ(2u, info.seqid);
	texture->get_scaled(1, 1, info, list);      // width 1 was the oldest: remade
	EXPECT_GT(info.seqid, newest);
}

TEST_F(RenderTest, FreedBitmapsLeaveEveryListThatHoldsThem)
{
	render_manager &render = build();
	render_target *const target = render.create_target(0);
	bitmap_argb32 first(8, 8), second(8, 8);
	render_texture *const texture = render.texture_alloc();
	texture->assign_bitmap(first, first.cliprect(), TEXFORMAT_ARGB32);

	primitive_list &list = target->primlist(0);
	primitive_list &other = target->primlist(1);
	texture_info info;
	texture->get_scaled(8, 8, info, list);
	list.append(*list.alloc(render_primitive::QUAD));
	other.append(*other.alloc(render_primitive::QUAD));
	ASSERT_EQ(1u, list.count());

	// the same bitmap again keeps the list as it is
	texture->assign_bitmap(first, first.cliprect(), TEXFORMAT_ARGB32);
	EXPECT_EQ(1u, list.count());

	// another bitmap withdraws the first: its list is emptied, the other kept
	texture->assign_bitmap(second, second.cliprect(), TEXFORMAT_ARGB32);
	EXPECT_EQ(0u, list.count());
	EXPECT_EQ(0u, list.reference_count());
	EXPECT_EQ(1u, other.count());

	// releasing the texture withdraws its bitmap too
	texture->get_scaled(8, 8, info, other);
	render.release_texture(texture);
	EXPECT_EQ(0u, other.count());
}

TEST_F(RenderTest, PrimitiveListsRecycleTheirPrimitives)
{
	primitive_list list;
	render_primitive *const first = list.alloc(render_primitive::QUAD);
	first->flags = 0x1234;
	first->bounds.x1 = 5.0f;
	first->texture.base = first;
	list.append(*first);
	render_primitive *const clipped = list.alloc(render_primitive::LINE);
	list.append_or_return(*clipped, true);
	EXPECT_EQ(1u, list.count());

	list.add_reference(first);
	list.add_reference(first);
	EXPECT_EQ(1u, list.reference_count());
	list.release_all();
	EXPECT_EQ(0u, list.count());
	EXPECT_FALSE(list.has_reference(first));

	// the pool gives back the same memory, cleared
	render_primitive *const again = list.alloc(render_primitive::LINE);
	EXPECT_TRUE(again == first || again == clipped);
	EXPECT_EQ(render_primitive::LINE, again->type);
	EXPECT_EQ(0u, again->flags);
	EXPECT_EQ(0.0f, again->bounds.x1);
	EXPECT_EQ(nullptr, again->texture.base);
	// a primitive taken from the pool goes back through the list
	list.append_or_return(*again, true);
}


//**************************************************************************
//  CONTAINERS
//**************************************************************************

TEST_F(RenderTest, ItemsTakeTheirColourInSteps)
{
	render_manager &render = build();
	render_container &ui = render.ui_container();
	container_item &quad = ui.draw_quad(0.1f, 0.2f, 0.3f, 0.4f, rgb_t(0xff0000ff), nullptr, 0x100);
	EXPECT_EQ(1.0f, quad.color.a);
	EXPECT_EQ(0.0f, quad.color.r);
	EXPECT_EQ(0.0f, quad.color.g);
	EXPECT_EQ(1.0f, quad.color.b);
	EXPECT_EQ(container_item::QUAD, quad.type);
	EXPECT_EQ(0x100u, quad.flags);

	container_item &line = ui.draw_line(0.0f, 0.0f, 1.0f, 1.0f, 2.5f, rgb_t(0x80402010), 0x100);
	EXPECT_EQ(container_item::LINE, line.type);
	EXPECT_EQ(2.5f, line.width);
	EXPECT_NEAR(128.0f / 255.0f, line.color.a, 1e-6f);
	EXPECT_NEAR(16.0f / 255.0f, line.color.b, 1e-6f);
	EXPECT_EQ(2u, ui.items().count());

	// cleared items are drawn again from the same memory
	container_item *const before = ui.first_item();
	ui.clear_items();
	EXPECT_TRUE(ui.is_empty());
	container_item &reused = ui.draw_quad(0, 0, 1, 1, rgb_t(0xffffffff), nullptr, 0);
	EXPECT_EQ(before, &reused);
	EXPECT_EQ(0.0f, reused.width);
}

TEST_F(RenderTest, ComponentLookupFollowsBrightnessContrastAndGamma)
{
	render_manager &render = build();
	render_container &ui = render.ui_container();
	u32 length;
	rgb_t const *table = ui.adjusted_palette_table(TEXFORMAT_RGB32, length);
	ASSERT_NE(nullptr, table);
	EXPECT_EQ(1024u, length);
	EXPECT_EQ(0u, u32(table[0]));
	EXPECT_EQ(0xffu, u32(table[0xff]));
	EXPECT_EQ(0xff00u, u32(table[0x1ff]));
	EXPECT_EQ(0xff000000u, u32(table[0x3ff]));

	render_container::user_settings settings;
	settings.m_gamma = 2.0f;
	ui.apply_user_settings(settings);
	// truncate(sqrt(64 / 255) x 255) = 127, in each of the four blocks
	EXPECT_EQ(127u, u32(table[64]));
	EXPECT_EQ(127u << 8, u32(table[0x100 + 64]));
	EXPECT_EQ(127u << 16, u32(table[0x200 + 64]));
	EXPECT_EQ(127u << 24, u32(table[0x300 + 64]));

	settings.m_gamma = 1.0f;
	settings.m_brightness = 0.5f;
	ui.apply_user_settings(settings);
	EXPECT_EQ(0u, u32(table[0]));
	EXPECT_EQ(0u, u32(table[127]));
	EXPECT_EQ(127u, u32(table[255]));

	EXPECT_EQ(nullptr, ui.adjusted_palette_table(TEXFORMAT_UNDEFINED, length));
	EXPECT_EQ(0u, length);
}

TEST_F(RenderTest, AdjustedPaletteCopiesOrAdjustsAndFollowsChanges)
{
	render_manager &render = build();
	render_container &ui = render.ui_container();
	color_palette *const palette = color_palette::allocate(4);
	palette->entry_set_color(1, rgb_t(0x40, 0x80, 0xc0));

	u32 length;
	rgb_t const *table = ui.adjusted_palette_table(TEXFORMAT_PALETTE16, length, palette);
	ASSERT_NE(nullptr, table);
	EXPECT_EQ(6u, length);                      // colours and the black and white entries
	for (u32 i = 0; i < length; i++)
		EXPECT_EQ(u32(palette->entry_list_adjusted()[i]), u32(table[i])) << i;

	// gamma 2.0: 0x40 -> 127, 0x80 -> truncate(sqrt(128/255) x 255) = 180
	render_container::user_settings settings;
	settings.m_gamma = 2.0f;
	ui.apply_user_settings(settings);
	EXPECT_EQ(0xff7fb4ddu, u32(table[1]));

	// a changed entry is adjusted at the next update, and only then
	ui.update_palette();
	palette->entry_set_color(2, rgb_t(0x40, 0x40, 0x40));
	EXPECT_EQ(0xff000000u, u32(table[2]));
	ui.update_palette();
	EXPECT_EQ(0xff7f7f7fu, u32(table[2]));
	m_render.reset();
	palette->release();
}

TEST_F(RenderTest, OverlayTilesFromTheTopLeftAndGoesBackToThePool)
{
	render_manager &render = build({ { 256, 224, 0 } });
	render_container &container = *render.screen_containers().front();

	bitmap_argb32 overlay(3, 2);
	for (int y = 0; y < 2; y++)
		for (int x = 0; x < 3; x++)
			overlay.pix(y, x) = u32(y * 16 + x);
	int const before = render.live_textures();
	container.replace_overlay(&overlay);
	ASSERT_NE(nullptr, container.overlay());
	EXPECT_EQ(before + 1, render.live_textures());

	primitive_list list;
	texture_info info;
	container.overlay()->get_scaled(7, 5, info, list);
	u32 const *const pixels = static_cast<u32 const *>(info.base);
	int const cols[7] = { 0, 1, 2, 0, 1, 2, 0 };
	int const rows[5] = { 0, 1, 0, 1, 0 };
	for (int y = 0; y < 5; y++)
		for (int x = 0; x < 7; x++)
			EXPECT_EQ(u32(rows[y] * 16 + cols[x]), pixels[y * info.rowpixels + x]) << x << "," << y;

	container.replace_overlay(nullptr);
	EXPECT_EQ(nullptr, container.overlay());
	EXPECT_EQ(before, render.live_textures());
}


//**************************************************************************
//  MANAGER
//**************************************************************************

TEST_F(RenderTest, VisibleTargetsAndTheUserInterfaceTarget)
{
	render_manager &render = build();
	render_target *const hidden = render.create_target(TARGET_FLAG_HIDDEN);
	render_target *const a = render.create_target(0);
	render_target *const b = render.create_target(0);
	EXPECT_EQ(a, render.nth_visible_target(0));
	EXPECT_EQ(b, render.nth_visible_target(1));
	EXPECT_EQ(nullptr, render.nth_visible_target(2));
	EXPECT_EQ(a, render.ui_target());
	EXPECT_TRUE(a->is_ui_target());
	EXPECT_FALSE(hidden->is_ui_target());
	EXPECT_EQ(2, b->index());

	// refresh rates: the smallest one that is known
	EXPECT_EQ(0, render.max_update_rate());
	a->set_max_update_rate(60);
	b->set_max_update_rate(50);
	EXPECT_EQ(50, render.max_update_rate());

	render.destroy_target(a);
	render.destroy_target(nullptr);
	EXPECT_EQ(b, render.nth_visible_target(0));
	EXPECT_EQ(1, b->index());
	EXPECT_EQ(nullptr, render.ui_target());
}

TEST_F(RenderTest, ContainersPerScreenAndTheirAspects)
{
	render_manager &render = build({ { 256, 224, 0 }, { 256, 100, 0 }, { 100, 256, ROT90 } });
	auto const &containers = render.screen_containers();
	ASSERT_EQ(3u, containers.size());
	EXPECT_EQ(containers[0].get(), dynamic_cast<screen_device &>(*m_machine->root_device().subdevice("screen0")).container());
	EXPECT_EQ(ROT90, containers[2]->orientation());

	EXPECT_FLOAT_EQ(0.875f, render.container_aspect(containers[0].get()));
	EXPECT_FLOAT_EQ(0.66f, render.container_aspect(containers[1].get()));    // 100 / 256, clamped
	EXPECT_FLOAT_EQ(0.66f, render.container_aspect(containers[2].get()));    // swapped: 100 / 256, clamped

	// the user interface takes its target's shape, unclamped
	render_target *const target = render.create_target(0);
	target->set_size(800, 600, 1.0f);
	EXPECT_FLOAT_EQ(0.75f, render.container_aspect(nullptr));
	target->set_size(1000, 300, 0.0f);
	EXPECT_EQ(1.0f, target->pixel_aspect());
	EXPECT_FLOAT_EQ(0.3f, render.container_aspect(&render.ui_container()));
}

TEST_F(RenderTest, NoScreensStillGiveTheUserInterfaceContainer)
{
	render_manager &render = build();
	EXPECT_TRUE(render.screen_containers().empty());
	EXPECT_EQ(nullptr, render.ui_container().screen());
}

TEST(RenderOrientationTest, CombineAndReverse)
{
	// (a, b, combined): the flips of a trade places when b swaps
	struct { int a, b, result; } const cases[] = {
		{ ROT90, ROT0, ROT90 },
		{ ROT90, ORIENT_SWAP_XY, ORIENT_FLIP_Y },
		{ ROT90, ROT90, ROT180 },
		{ ROT180, ORIENT_SWAP_XY, ROT180 | ORIENT_SWAP_XY },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.result, orientation_add(c.a, c.b)) << c.a << " " << c.b;
	EXPECT_EQ(ROT270, orientation_reverse(ROT90));
	EXPECT_EQ(ROT180, orientation_reverse(ROT180));

	// the texture corners of a swapped and X-flipped quad
	quad_texcoords const &rot90 = render_orientation_texcoords[ROT90];
	EXPECT_EQ(0.0f, rot90.tl.u);
	EXPECT_EQ(1.0f, rot90.tl.v);
	EXPECT_EQ(1.0f, rot90.br.u);
	EXPECT_EQ(0.0f, rot90.br.v);
}

} // anonymous namespace
