// Element components as drawn: rectangles and their blending, disks with
// area coverage, LED segments, counters and text, pictures from files and
// inline data (PNG in Base64, SVG), and the placeholder of a picture that
// cannot be read.

#include "emu/render/layout_fixture.h"
#include "osd/scratch_folder.h"

#include "corefile.h"
#include "png.h"
#include "render/rendfont.h"

#include <gtest/gtest.h>

namespace {

using namespace layout_test;

// Tests here load a layout, draw one element of it in a given state and size, and compare the
// returned pixels, which come row by row as 0xAARRGGBB.
class ComponentTest : public LayoutTest
{
protected:
	// a layout read with the scratch folder as its own folder
	std::unique_ptr<layout_file> load_here(std::string const &body, std::string const &sub = std::string())
	{
		// The root device comes from the machine, so one has to exist; a second call in the same
		// test reuses it.
		if (!m_machine)
			build();
		// The parsed document is stored before the layout is read, so the root handed over still
		// exists after this function returns.
		m_docs.push_back(std::make_unique<xml_document>("<vornlayout version=\"2\">" + body + "</vornlayout>"));
		// An empty sub means the scratch folder itself; "art" makes the folder below it the
		// layout's own, so files in the scratch folder then lie outside.
		m_dirs.push_back(sub.empty() ? m_folder.path() : m_folder.file(sub));
		return std::make_unique<layout_file>(m_machine->root_device(), *m_docs.back()->root, nullptr, m_dirs.back().c_str());
	}

	// a PNG file of the given pixels, and its bytes
	std::string write_png(std::string const &name, int width, int height, std::vector<u32> const &pixels)
	{
		// pixels is read row by row without a size check and must hold at least width * height
		// values.
		bitmap_argb32 bitmap(width, height);
		for (int y = 0; y < height; ++y)
			for (int x = 0; x < width; ++x)
				bitmap.pix(y, x) = pixels[y * width + x];
		util::core_file::ptr file;
		// Both calls return an error that is true on failure, hence EXPECT_FALSE on success.
		EXPECT_FALSE(util::core_file::open_file(m_folder.file(name), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file));
		EXPECT_FALSE(write_png_image(*file, nullptr, bitmap, 0, nullptr));
		// Closes the file before it is read back by name, so that the returned bytes are the
		// complete picture.
		file.reset();
		return m_folder.read(name);
	}

	static std::string base64(std::string const &bytes)
	{
		static char const digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
		std::string result;
		for (std::size_t i = 0; i < bytes.size(); i += 3)
		{
			// Three bytes become 24 bits, cut into four digits of six. Bytes past the end count as
			// zero and their digits turn into '='. For the single byte 0x41, v is 0x410000 and the
			// result "QQ==". The cast to u8 matters for bytes from 0x80 up, which a signed char
			// would extend with one bits over the neighbouring bytes.
			u32 const v = (u32(u8(bytes[i])) << 16) | ((i + 1 < bytes.size()) ? (u32(u8(bytes[i + 1])) << 8) : 0) | ((i + 2 < bytes.size()) ? u32(u8(bytes[i + 2])) : 0);
			result += digits[(v >> 18) & 63];
			result += digits[(v >> 12) & 63];
			result += (i + 1 < bytes.size()) ? digits[(v >> 6) & 63] : '=';
			result += (i + 2 < bytes.size()) ? digits[v & 63] : '=';
			// Tested after a whole group of four digits, so a break cannot split a group.
			if ((result.size() % 40) == 0)
				result += "\n\t\t";     // indented lines, as a layout writes them
		}
		return result;
	}

	vorn_test::scratch_folder m_folder;
	std::vector<std::string> m_dirs;
};

TEST_F(ComponentTest, RectanglesFillAndBlend)
{
	// In "narrow" the second rectangle belongs to state 9 and stays hidden in state 0, but it
	// still stretches the element to width 1. The first one then gets 0.1 of 4 pixels, that is 0.4
	// of a pixel.
	auto file = load(
			"<element name=\"white\"><rect/></element>"
			"<element name=\"half\"><rect><color alpha=\"0.5\"/></rect></element>"
			"<element name=\"twice\"><rect><color alpha=\"0.5\"/></rect><rect><color alpha=\"0.5\"/></rect></element>"
			"<element name=\"faint\"><rect><color alpha=\"0.003\"/></rect></element>"
			"<element name=\"narrow\"><rect><bounds x=\"0\" y=\"0\" width=\"0.1\" height=\"1\"/></rect><rect state=\"9\"><bounds x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></rect></element>");
	EXPECT_EQ(std::vector<u32>(6, 0xffffffff), draw(element(*file, "white"), 0, 3, 2));
	// 0.5 x 255 = 127.5 is cut to 127 (0x7f), not rounded up. The colour stays full white; it is
	// not multiplied by the alpha.
	EXPECT_EQ(std::vector<u32>(4, 0x7fffffff), draw(element(*file, "half"), 0, 2, 2));
	// 127 x 255 + 127 x 128 = 48641, / 255 = 190
	EXPECT_EQ(std::vector<u32>(4, 0xbeffffff), draw(element(*file, "twice"), 0, 2, 2));
	// 0.003 x 255 = 0.765 is cut to alpha 0. The pixel then stays entirely 0 and does not become
	// 0x00ffffff.
	EXPECT_EQ(std::vector<u32>(4, 0), draw(element(*file, "faint"), 0, 2, 2));
	// less than a pixel wide: nothing
	EXPECT_EQ(std::vector<u32>(4, 0), draw(element(*file, "narrow"), 0, 4, 1));
}

TEST_F(ComponentTest, DiskCoverageByArea)
{
	auto file = load("<element name=\"d\"><disk><color red=\"1\" green=\"0\" blue=\"0\"/></disk></element>");
	std::vector<u32> const pixels = draw(element(*file, "d"), 0, 3, 3);
	// The disk has a radius of 1.5 pixels around the middle of the centre pixel. It covers about
	// 0.9717 of an edge pixel and 0.5454 of a corner pixel; times 255 and cut, that gives 247 and
	// 139. Coverage goes into the alpha alone, the red stays at 255.
	u32 const corner = (139u << 24) | 0xff0000, edge = (247u << 24) | 0xff0000;
	EXPECT_EQ((std::vector<u32>{ corner, edge, corner, edge, 0xffff0000, edge, corner, edge, corner }), pixels);
}

TEST_F(ComponentTest, LedSegmentsLitAndFaint)
{
	// The transparent 4 x 4 rectangle in "wide" makes the element four times as wide and high as
	// the bounds of its LED digit. If those bounds counted, the digit would end near column 72 of
	// 290, well left of the column checked below.
	auto file = load(
			"<element name=\"d\"><led7seg/></element>"
			"<element name=\"inv\"><led7seg invert=\"1\"/></element>"
			"<element name=\"wide\"><led16seg><bounds x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></led16seg><rect><color alpha=\"0\"/><bounds x=\"0\" y=\"0\" width=\"4\" height=\"4\"/></rect></element>");
	// The row length of 290 is fixed here, so each picture passed in must be drawn 290 pixels
	// wide.
	auto alpha = [] (std::vector<u32> const &p, int x, int y) { return p[y * 290 + x] >> 24; };

	// the point alone: upright at the lower right, rows 361 to 399
	std::vector<u32> const dot = draw(element(*file, "d"), 0x80, 290, 400);
	EXPECT_EQ(0xffu, alpha(dot, 270, 380));
	EXPECT_EQ(0xffu, alpha(dot, 270, 361));
	EXPECT_EQ(0xffu, alpha(dot, 270, 399));
	// One row above the point there is no segment, so the alpha is 0; an unlit segment would show
	// 0x20.
	EXPECT_EQ(0u, alpha(dot, 270, 360));
	// the top bar, moved 38 pixels right by the slant, is faint
	EXPECT_EQ(0x20u, alpha(dot, 125 + 38, 20));

	// 0x7f lights the seven bars and leaves out 0x80, the point, so the two alphas checked above
	// change places.
	std::vector<u32> const all = draw(element(*file, "d"), 0x7f, 290, 400);
	EXPECT_EQ(0xffu, alpha(all, 125 + 38, 20));
	EXPECT_EQ(0x20u, alpha(all, 270, 380));

	// inverted: unlit segments are opaque
	std::vector<u32> const inv = draw(element(*file, "inv"), 0, 290, 400);
	EXPECT_EQ(0xffu, alpha(inv, 125 + 38, 20));

	// a LED digit covers the whole texture whatever its bounds
	std::vector<u32> const wide = draw(element(*file, "wide"), 0xffff, 290, 400);
	EXPECT_EQ(0xffu, alpha(wide, 100 + 38, 20));
}

TEST_F(ComponentTest, CounterDrawsItsStateWithLeadingZeros)
{
	auto file = load(
			"<element name=\"counter\"><simplecounter digits=\"4\" maxstate=\"99999\"/></element>"
			"<element name=\"text\" defstate=\"0\"><text string=\"0042\"/></element>"
			"<element name=\"five\"><text string=\"12345\"/></element>"
			"<element name=\"plain\"><simplecounter/></element>");
	// State 42 with four digits must come out as "0042". It is compared with a plain text of the
	// same size, so no glyph shapes are written down here.
	std::vector<u32> const counter = draw(element(*file, "counter"), 42, 120, 24);
	EXPECT_EQ(draw(element(*file, "text"), 0, 120, 24), counter);
	// Without this check two empty pictures would pass as equal.
	EXPECT_NE(std::vector<u32>(counter.size(), 0), counter);
	// digits is a minimum: the five digits of 12345 are all drawn although digits is 4. maxstate
	// is set to 99999 so that the state is within its range.
	EXPECT_EQ(draw(element(*file, "five"), 0, 120, 24), draw(element(*file, "counter"), 12345, 120, 24));
	// With no maxstate given, the mask is ten bits wide.
	EXPECT_EQ(1023, element(*file, "plain").combined_mask());
}

TEST_F(ComponentTest, TextNarrowsUntilItFitsAndIsAlwaysOpaque)
{
	build();
	auto font = m_machine->render().create_font("default");
	std::string const text = "ABCDEFGHIJ";
	// a rectangle 2.5 times narrower than the text's natural width
	s32 const h = 20;
	s32 const natural = s32(font->utf8_text_width(float(h), 1.0f, text));
	s32 const w = s32(float(natural) / 2.5f);
	float aspect = 1.0f;
	int steps = 0;
	// Works out how often the width must shrink by a tenth to drop below w. The target is 1 / 2.5
	// = 0.4 of the natural width: 0.9^8 is about 0.43 and still too wide, 0.9^9 about 0.39 fits,
	// hence nine steps.
	while (s32(font->utf8_text_width(float(h), aspect, text)) >= w)
	{
		aspect *= 0.9f;
		++steps;
	}
	EXPECT_EQ(9, steps);

	// Ten spare columns on either side would catch glyphs that run out of the rectangle.
	bitmap_argb32 bitmap(w + 20, h);
	bitmap.fill(0);
	// The bounds are inclusive and given as left, right, top, bottom, hence the - 1.
	pixel_rect const rect(10, 10 + w - 1, 0, h - 1);
	// The first colour value is the alpha, here 0, followed by full red, green and blue.
	layout_element::draw_component_text(*font, bitmap, rect, text, 0, render_color{ 0.0f, 1.0f, 1.0f, 1.0f });
	bool any = false;
	for (s32 y = 0; y < h; ++y)
		for (s32 x = 0; x < bitmap.width(); ++x)
		{
			u32 const p = bitmap.pix(y, x);
			if (x < 10 || x >= 10 + w)
				EXPECT_EQ(0u, p) << x;                  // never outside the rectangle
			else if (p)
			{
				any = true;
				EXPECT_EQ(0xffu, p >> 24);              // alpha 0 still makes it opaque
				EXPECT_EQ(0u, p & 0xffffff);            // blended towards black
			}
		}
	// The loop accepts empty pixels inside the rectangle, so it would also pass if no text were
	// drawn at all.
	EXPECT_TRUE(any);
}

TEST_F(ComponentTest, TextFontLoadsAtTheFirstTextDrawnAndDrawsAsAFreshFont)
{
	auto file = load(
			"<element name=\"t\"><text string=\"VORN 42\"/></element>"
			"<element name=\"u\"><text string=\"xyz@^\"/></element>"
			"<element name=\"c\"><simplecounter digits=\"3\"/></element>");
	render_manager &render = m_machine->render();
	// Has to come before the first draw: it shows that reading a layout with texts does not load
	// the font yet.
	EXPECT_FALSE(render.layout_font_loaded());
	std::vector<u32> const first = draw(element(*file, "t"), 0, 120, 24);
	EXPECT_TRUE(render.layout_font_loaded());

	// other texts at other sizes in between leave the glyphs as they were
	draw(element(*file, "u"), 0, 40, 60);
	draw(element(*file, "c"), 7, 300, 11);
	EXPECT_EQ(first, draw(element(*file, "t"), 0, 120, 24));

	// the pixels of a font loaded for this one text alone
	auto const fresh = render.create_font("default");
	// Size, cleared background, text and white colour match the first drawing, so any difference
	// in pixels can come only from the font.
	bitmap_argb32 bitmap(120, 24);
	bitmap.fill(0);
	layout_element::draw_component_text(*fresh, bitmap, bitmap.cliprect(), "VORN 42", 0, render_color{ 1.0f, 1.0f, 1.0f, 1.0f });
	std::vector<u32> alone;
	for (int y = 0; y < 24; ++y)
		for (int x = 0; x < 120; ++x)
			alone.push_back(bitmap.pix(y, x));
	EXPECT_EQ(alone, first);
	EXPECT_NE(std::vector<u32>(first.size(), 0), first);
}

TEST_F(ComponentTest, PicturesFromFilesAndTheirPlaceholder)
{
	std::vector<u32> const pixels{ 0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff };
	write_png("pic.png", 2, 2, pixels);
	// A readable copy with the same pixels, so if the second layout below opened it, the drawing
	// would equal pixels.
	m_folder.write("secret.png", m_folder.read("pic.png"));
	// Writing a file into it makes the folder "art" exist.
	m_folder.write("art/.keep", "");

	message_capture messages;
	auto file = load_here(
			"<element name=\"pic\"><image file=\"pic.png\"/></element>"
			"<element name=\"missing\"><image file=\"missing.png\"><color red=\"1\" green=\"0\" blue=\"0\"/></image></element>"
			"<element name=\"alpha\"><image file=\"missing.png\" alphafile=\"none.png\"/></element>");
	EXPECT_EQ(pixels, draw(element(*file, "pic"), 0, 2, 2));
	// The layout already names missing pictures, yet there is no warning: a picture is looked for
	// when its element is drawn, not when the layout is read.
	EXPECT_EQ("", messages.warnings);

	// four diagonal stripes per 100 pixels, tinted by the colour
	std::vector<u32> const stripes = draw(element(*file, "missing"), 0, 100, 100);
	EXPECT_EQ("Unable to load component image 'missing.png'\n", messages.warnings);
	// Whether a pixel is set follows from x - y. It is set at 0 and -25 and clear at 1 and -24, so
	// a stripe ends wherever x - y is a multiple of 25, which gives four per 100 pixels.
	EXPECT_EQ(0xffff0000u, stripes[0]);
	EXPECT_EQ(0u, stripes[1]);
	EXPECT_EQ(0xffff0000u, stripes[25 * 100]);
	EXPECT_EQ(0xffff0000u, stripes[99 * 100 + 74]);
	EXPECT_EQ(0u, stripes[99 * 100 + 75]);
	// Emptied so that the exact comparison below sees the messages of the next element alone.
	messages.warnings.clear();
	draw(element(*file, "alpha"), 0, 10, 10);
	EXPECT_EQ("Unable to load component image 'missing.png'/'none.png'\n", messages.warnings);

	// names that leave the layout's folder are not opened
	messages.warnings.clear();
	// Both names lead to a file that exists, one by a relative and one by an absolute path, so a
	// failed load is due to the refusal and not to a missing file.
	auto outside = load_here(
			"<element name=\"up\"><image file=\"../secret.png\"/></element>"
			"<element name=\"abs\"><image file=\"" + m_folder.file("secret.png") + "\"/></element>", "art");
	EXPECT_NE(pixels, draw(element(*outside, "up"), 0, 2, 2));
	EXPECT_NE(pixels, draw(element(*outside, "abs"), 0, 2, 2));
	EXPECT_NE(std::string::npos, messages.warnings.find("Component image '../secret.png' is outside the artwork folders, not opened\n"));
	EXPECT_NE(std::string::npos, messages.warnings.find("Unable to load component image '../secret.png'\n"));
	EXPECT_NE(std::string::npos, messages.warnings.find("Unable to load component image '" + m_folder.file("secret.png") + "'\n"));
}

TEST_F(ComponentTest, InlinePngInBase64AndInlineSvg)
{
	std::vector<u32> const pixels{ 0xff102030, 0xff405060, 0xff708090, 0xffa0b0c0 };
	// Only the returned bytes are used; the layout names no file and gets the picture from its own
	// text.
	std::string const png = write_png("inline.png", 2, 2, pixels);
	message_capture messages;
	// CDATA keeps the SVG markup as plain text for the parser of the layout. The white space
	// around the data, and inside the Base64, must not disturb the reading.
	auto file = load(
			"<element name=\"png\"><image><data>\n\t\t" + base64(png) + "\n\t</data></image></element>"
			"<element name=\"svg\"><image><data><![CDATA[ <svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\">"
			"<rect x=\"0\" y=\"0\" width=\"200\" height=\"100\" fill=\"#0000ff\"/></svg>]]></data></image></element>"
			"<element name=\"junk\"><image><data>not a picture</data></image></element>");
	EXPECT_EQ(pixels, draw(element(*file, "png"), 0, 2, 2));
	// drawn to fill the rectangle whatever the drawing's own aspect (the
	// first and last rows are half covered by the stretch)
	std::vector<u32> const svg = draw(element(*file, "svg"), 0, 50, 50);
	// Leaves out the first and last row of 50 pixels and compares the 48 rows between them.
	EXPECT_EQ(std::vector<u32>(48 * 50, 0xff0000ff), std::vector<u32>(svg.begin() + 50, svg.end() - 50));
	EXPECT_EQ("", messages.warnings);
	draw(element(*file, "junk"), 0, 4, 4);
	// Inline data has no file name, so the name in the message is empty.
	EXPECT_EQ("Unable to load component image ''\n", messages.warnings);
}

TEST_F(ComponentTest, ReelShowsSymbolsByState)
{
	auto file = load(
			"<element name=\"reel\"><reel symbollist=\"A,B,C,D\" numsymbolsvisible=\"1\"/></element>"
			"<element name=\"a\"><text string=\"A\"/></element>"
			"<element name=\"b\"><text string=\"B\"/></element>");
	// a quarter turn moves the reel on by one of four symbols
	EXPECT_EQ(draw(element(*file, "a"), 0, 40, 40), draw(element(*file, "reel"), 0, 40, 40));
	// A full turn is 65536, so 16384 is a quarter and brings B, the second of four symbols, into
	// view.
	EXPECT_EQ(draw(element(*file, "b"), 0, 40, 40), draw(element(*file, "reel"), 16384, 40, 40));

	// a symbol picture outside the layout's folders falls back to its text
	message_capture messages;
	auto outside = load("<element name=\"reel\"><reel symbollist=\"A:../a.png,B\" numsymbolsvisible=\"1\"/></element>");
	// The symbol is drawn as the text "A", the part before the colon, and not as the striped
	// placeholder of an unreadable image component.
	EXPECT_EQ(draw(element(*file, "a"), 0, 40, 40), draw(element(*outside, "reel"), 0, 40, 40));
	EXPECT_NE(std::string::npos, messages.warnings.find("Reel symbol image '../a.png' is outside the artwork folders, not opened\n"));
}

} // anonymous namespace
