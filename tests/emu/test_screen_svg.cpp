// SVG screens: keys from shape titles, shapes without a key, overlapping
// keys drawn in the document's own colours, rebuilding on a new size, keys
// at the edges and outside the picture, and documents that cannot be used.

#include "emu/device_test_support.h"
#include "emu/bare_root_device.h"

#include "memory/emumem.h"
#include "runtime/output.h"
#include "screen.h"

#include "svg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

DEFINE_DEVICE_TYPE(SVGTEST_ROOT, vorn_test::bare_root_device, "svgtest_root", "SVG Screen Test System")

namespace {

using vorn_test::fatal_text;
using vorn_test::output_capture;

std::unique_ptr<svg_screen_renderer> make_renderer(std::string const &document)
{
	return std::make_unique<svg_screen_renderer>("svgtest", reinterpret_cast<u8 const *>(document.data()), document.size());
}

std::string svg(std::string const &body, int width = 100, int height = 50)
{
	return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\">" + body + "</svg>";
}

std::string rect(int x, int y, int w, int h, char const *fill, char const *title = nullptr, char const *extra = "")
{
	std::string text = "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + fill + "\" " + extra + ">";
	if (title)
		text += std::string("<title>") + title + "</title>";
	return text + "</rect>";
}

// a rendered frame
struct frame
{
	frame(svg_screen_renderer &renderer, screen_device *screen, int w, int h) : bitmap(w, h)
	{
		renderer.render(screen, bitmap, pixel_rect(0, w - 1, 0, h - 1));
	}
	u32 at(int x, int y) { return bitmap.pix(y, x); }
	bitmap_rgb32 bitmap;
};

// the renderer never touches the screen it is handed
screen_device *no_screen() { return nullptr; }

constexpr u32 WHITE = 0xffffffff, BLACK = 0xff000000, RED = 0xffff0000, BLUE = 0xff0000ff, GREEN = 0xff00ff00;

TEST(SvgScreen, ShapesOfOneTitleFormOneKeyAndUntitledShapesAlwaysShow)
{
	auto renderer = make_renderer(svg(
			rect(0, 0, 100, 50, "white") +
			rect(10, 10, 10, 10, "red", "seg") +
			rect(70, 30, 10, 10, "red", "seg") +
			rect(40, 10, 10, 10, "blue", "dot")));
	EXPECT_EQ(2, renderer->key_count());

	// all keys off: the untitled white background only
	frame off(*renderer, no_screen(), 100, 50);
	EXPECT_EQ(WHITE, off.at(15, 15));
	EXPECT_EQ(WHITE, off.at(75, 35));
	EXPECT_EQ(WHITE, off.at(45, 15));

	// one output shows both shapes of its key, nothing else
	renderer->set_key_state("seg", 1);
	renderer->set_key_state("nosuchkey", 1);
	frame on(*renderer, no_screen(), 100, 50);
	EXPECT_EQ(RED, on.at(15, 15));
	EXPECT_EQ(RED, on.at(75, 35));
	EXPECT_EQ(WHITE, on.at(45, 15));
	EXPECT_EQ(WHITE, on.at(5, 5));

	// through the output manager's callback; 0 switches off
	svg_screen_renderer::output_changed("dot", 7, renderer.get());
	svg_screen_renderer::output_changed("seg", 0, renderer.get());
	frame dot(*renderer, no_screen(), 100, 50);
	EXPECT_EQ(BLUE, dot.at(45, 15));
	EXPECT_EQ(WHITE, dot.at(15, 15));
	EXPECT_EQ(1u, renderer->rebuild_count());
}

TEST(SvgScreen, OverlappingKeysShowTheDocumentsColours)
{
	// a half-transparent red over opaque blue: where both are on the
	// document shows purple, which neither key's own image holds
	std::string const document = svg(
			rect(0, 0, 100, 50, "black") +
			rect(10, 10, 50, 30, "blue", "under") +
			rect(40, 10, 50, 30, "red", "over", "fill-opacity=\"0.5\""));
	auto renderer = make_renderer(document);
	renderer->set_key_state("under", 1);
	renderer->set_key_state("over", 1);
	frame both(*renderer, no_screen(), 100, 50);
	EXPECT_GT(renderer->cache_entries(), std::size_t(renderer->key_count()));

	// the document rasterised as a whole with both keys on
	std::unique_ptr<util::svg_image> image = util::svg_image::parse(document, "px", 72.0f);
	ASSERT_TRUE(image);
	std::vector<u8> rgba(100 * 50 * 4);
	util::svg_rasterizer().rasterize(*image, 0.0f, 0.0f, 1.0f, rgba.data(), 100, 50, 400);
	for (int y = 0; y < 50; y++)
		for (int x = 0; x < 100; x++)
		{
			u8 const *p = &rgba[(y * 100 + x) * 4];
			u32 const expected = 0xff000000 | (u32(p[0] * p[3] / 255) << 16) | (u32(p[1] * p[3] / 255) << 8) | u32(p[2] * p[3] / 255);
			ASSERT_EQ(expected, both.at(x, y)) << x << "," << y;
		}
	// by hand: half red over blue
	u32 const mixed = both.at(50, 20);
	EXPECT_NEAR(int((mixed >> 16) & 0xff), 128, 1);
	EXPECT_EQ(0u, (mixed >> 8) & 0xff);
	EXPECT_NEAR(int(mixed & 0xff), 127, 1);

	// each alone keeps its own colours
	renderer->set_key_state("under", 0);
	frame over(*renderer, no_screen(), 100, 50);
	u32 const half_red = over.at(50, 20);
	EXPECT_NEAR(int((half_red >> 16) & 0xff), 128, 1);     // half red over black
	EXPECT_EQ(0xff000000u, half_red & 0xff00ffffu);
	EXPECT_EQ(BLACK, over.at(20, 20));
}

TEST(SvgScreen, ANewSizeRebuildsAtTheNewScale)
{
	auto renderer = make_renderer(svg(rect(0, 0, 100, 50, "black") + rect(10, 10, 10, 10, "lime", "seg")));
	renderer->set_key_state("seg", 1);
	frame small(*renderer, no_screen(), 100, 50);
	EXPECT_EQ(GREEN, small.at(15, 15));
	EXPECT_EQ(BLACK, small.at(25, 25));

	// twice the size: the segment covers 20..39
	frame large(*renderer, no_screen(), 200, 100);
	EXPECT_EQ(2u, renderer->rebuild_count());
	EXPECT_EQ(GREEN, large.at(25, 25));
	EXPECT_EQ(GREEN, large.at(39, 39));
	EXPECT_EQ(BLACK, large.at(41, 41));

	// the same size again draws from the cache
	frame again(*renderer, no_screen(), 200, 100);
	EXPECT_EQ(2u, renderer->rebuild_count());
}

TEST(SvgScreen, KeysAtTheEdgeKeepTheirLastPixelsAndKeysOutsideNeverDraw)
{
	auto renderer = make_renderer(svg(
			rect(0, 0, 100, 50, "black") +
			rect(90, 40, 10, 10, "red", "corner") +
			rect(200, 200, 10, 10, "blue", "away")));
	renderer->set_key_state("corner", 1);
	renderer->set_key_state("away", 1);
	frame f(*renderer, no_screen(), 100, 50);
	EXPECT_EQ(RED, f.at(99, 49));
	EXPECT_EQ(RED, f.at(90, 40));
	EXPECT_EQ(BLACK, f.at(89, 39));
}

TEST(SvgScreen, DocumentsThatCannotBeShownAreFatal)
{
	EXPECT_EQ("SVG region \"svgtest\" has no width or height\n", fatal_text([] { make_renderer(svg(rect(0, 0, 1, 1, "red"), 0, 50)); }));
	std::string const broken = fatal_text([] { make_renderer("<svg width=\"10\" height=\"10\"><rect"); });
	EXPECT_EQ(0u, broken.find("SVG region \"svgtest\" does not parse: ")) << broken;
	EXPECT_EQ(0u, fatal_text([] { make_renderer(""); }).find("SVG region \"svgtest\" does not parse: "));
}

TEST(SvgScreen, ParsingIsReported)
{
	output_capture capture;
	make_renderer(svg(rect(0, 0, 1, 1, "red")));
	EXPECT_EQ("Parsed SVG 'svgtest', aspect ratio 2.000000\n", capture.verbose());
}

game_driver const s_svg_driver{
	SVGTEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "svgtest" };

class SvgScreenMachine : public devtest::machine_test
{
protected:
	// a 100 x 50 SVG screen over the region ":screen" holding the document
	screen_device &build(std::string const &document)
	{
		build_machine([] (machine_config &config, device_t &owner) {
			auto &screen = devtest::add_device<screen_device>(config, owner, "screen", SCREEN);
			screen.set_type(SCREEN_TYPE_SVG).set_refresh_hz(60u).set_size(100, 50).set_visible_area(0, 99, 0, 49);
			screen.set_video_flags(SCREEN_FLAG_ALWAYS_UPDATE);
		}, s_svg_driver);
		memory_region &region = *m_machine->memory().region_alloc(":screen", u32(document.size()), 1, ENDIANNESS_LITTLE);
		std::copy(document.begin(), document.end(), region.base());
		return dynamic_cast<screen_device &>(*m_config->root_device().subdevice("screen"));
	}
};

TEST_F(SvgScreenMachine, OutputsSwitchKeysOnTheRunningScreen)
{
	screen_device &screen = build(svg(rect(0, 0, 100, 50, "black") + rect(10, 10, 10, 10, "red", "lamp0")));
	m_machine->start_machine();
	m_machine->output().set_named_value("lamp0", 1);
	screen.render_up_to_line(49);
	EXPECT_EQ(RED, screen.pixel(15, 15));
	EXPECT_EQ(BLACK, screen.pixel(5, 5));
}

TEST_F(SvgScreenMachine, AnUnusableRegionStopsTheScreenAtStart)
{
	build("<svg width=\"0\" height=\"10\"></svg>");
	EXPECT_EQ("SVG region \":screen\" has no width or height\n", fatal_text([this] { m_machine->start_machine(); }));
}

} // anonymous namespace
