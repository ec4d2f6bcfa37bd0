// Render fonts: the built-in font and command glyphs, BDF files with their
// BDC cache (written, reused, regenerated, refused), the BDF errors, glyph
// placement and decoding, measuring, command-glyph substitution, and text
// drawn into the UI container of a running machine.

#include "emu/device_test_support.h"
#include "emu/bare_root_device.h"

#include "render/bdffont.h"
#include "render/rendfont.h"
#include "render/render.h"
#include "screen.h"

#include "ioprocsfill.h"

#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

DEFINE_DEVICE_TYPE(FONTTEST_ROOT, vorn_test::bare_root_device, "fonttest_root", "Font Test System")

namespace {

using devtest::output_capture;
using source = font_glyph_table::source;

game_driver const s_font_driver{
	FONTTEST_ROOT, "0", "2026", "Tests", &devtest::test_system_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "fonttest" };

// a small font: line height 4, baseline 1 above the bottom, 'A' 2 x 2,
// 'B' with advance 0, 'C' encoded as (-1, 67) with the line "0G"
std::string const s_font =
		"COMMENT a small test font\n"
		"STARTFONT 2.1\n"
		"FONTBOUNDINGBOX 8 4 0 -1\n"
		"STARTPROPERTIES 1\n"
		"DEFAULT_CHAR 65\n"
		"ENDPROPERTIES\n"
		"CHARS 3\n"
		"STARTCHAR A\nENCODING 65\nDWIDTH 5 0\nBBX 2 2 0 0\nBITMAP\nC0\n40\nENDCHAR\n"
		"STARTCHAR B\nENCODING 66\nDWIDTH 0 0\nBBX 1 1 0 0\nBITMAP\n80\nENDCHAR\n"
		"STARTCHAR C\r\nENCODING -1 67\r\nDWIDTH 9 0\r\nBBX 8 1 0 -1\r\nBITMAP\r\n0G\r\nENDCHAR\r\n"
		"ENDFONT\n";

class FontTest : public devtest::machine_test
{
protected:
	FontTest()
	{
		m_options.assign_value("fontpath", m_folder.path(), 200);
		build_machine([] (machine_config &, device_t &) { }, s_font_driver);
		// a manager of the test's own beside the started machine's, so that
		// the textures and targets counted are the test's alone; the machine
		// stays before its reset phase
		m_machine->start_machine();
		m_render = std::make_unique<render_manager>(*m_machine);
	}
	~FontTest() override { m_render.reset(); }

	std::unique_ptr<render_font> font(char const *name) { return m_render->create_font(name); }

	// the glyph's bitmap as '#' and '.' rows (alpha set or not)
	static std::string picture(font_glyph const &glyph)
	{
		std::string result;
		for (s32 y = 0; y < glyph.bitmap.height(); y++)
		{
			for (s32 x = 0; x < glyph.bitmap.width(); x++)
				result += (glyph.bitmap.pix(y, x) >> 24) ? '#' : '.';
			result += '\n';
		}
		return result;
	}

	vorn_test::scratch_folder m_folder;
	std::unique_ptr<render_manager> m_render;
};

TEST_F(FontTest, DefaultWithoutHostFontOrFileIsTheBuiltInFont)
{
	output_capture capture;
	for (char const *name : { "default", "DEFAULT", static_cast<char const *>(nullptr) })
	{
		auto const f = font(name);
		EXPECT_EQ(source::CACHED, f->format());
		EXPECT_EQ(22, f->pixel_height());
		EXPECT_EQ(-5, f->y_offset());
		EXPECT_EQ(0xfffd, f->default_char());
		EXPECT_EQ(14, f->command_height());
		EXPECT_EQ(-2, f->command_y_offset());

		// a cell font: every printable character advances 11 pixels
		EXPECT_EQ(11, f->glyph_for('A').advance);
		EXPECT_EQ(22, f->glyph_for('A').bitmap.height());
		EXPECT_FLOAT_EQ(11.0f / 22.0f * 2.0f, f->glyph_width(1.0f, 2.0f, 'A'));
		// a character the font lacks is drawn as U+FFFD
		EXPECT_EQ(&f->glyph_for(0xfffd), &f->glyph_for(0x10fff0));
	}
	EXPECT_TRUE(capture.error().empty()) << capture.error();
}

TEST_F(FontTest, InvalidUtf8CountsAsTheReplacementCharacter)
{
	auto const f = font(nullptr);
	float const ab = f->text_width(22.0f, 1.0f, "AB");
	EXPECT_FLOAT_EQ(22.0f, ab);
	EXPECT_FLOAT_EQ(ab + float(f->glyph_for(0xfffd).advance), f->text_width(22.0f, 1.0f, "A\xff" "B"));
}

TEST_F(FontTest, CommandGlyphsAreScaledToTheFont)
{
	auto const f = font(nullptr);
	font_glyph const &glyph = f->glyph_for(0xe001);
	ASSERT_TRUE(glyph.bitmap.valid());
	EXPECT_EQ(glyph.bitmap_width, glyph.bitmap.width());
	EXPECT_EQ(s32(14.0f * 22.0f / 14.0f + 0.5f), glyph.bitmap_height);
	EXPECT_NE(nullptr, glyph.texture);
	EXPECT_GT(glyph.advance, glyph.bitmap_width);
}

TEST_F(FontTest, BdfWritesItsCacheAndLaterLoadsFromIt)
{
	m_folder.write("small.bdf", s_font);
	std::string first_a, first_c;
	{
		output_capture capture;
		auto const f = font("small.bdf");
		EXPECT_EQ(source::BDF, f->format());
		EXPECT_NE(std::string::npos, capture.text(OSD_OUTPUT_CHANNEL_INFO).find("Generating cached BDF font...\n"));
		EXPECT_TRUE(m_folder.exists("small.bdc"));
		EXPECT_EQ(4, f->pixel_height());
		EXPECT_EQ(-1, f->y_offset());
		EXPECT_EQ(65, f->default_char());

		// box rows land at height + row + baseline - box height - y offset
		first_a = picture(f->glyph_for('A'));
		EXPECT_EQ("..\n##\n.#\n..\n", first_a);
		// "0G": the second group finds no digit and is drawn lit
		first_c = picture(f->glyph_for('C'));
		EXPECT_EQ("........\n........\n........\n....####\n", first_c);
		EXPECT_EQ(0, f->glyph_for('B').advance);
		// a character on a page of its own falls back to the default; one
		// on a page the font has keeps its own empty glyph
		EXPECT_EQ(5, f->glyph_for(0x3000).advance);
		EXPECT_EQ(-1, f->glyph_for('Z').advance);
	}
	{
		output_capture capture;
		auto const f = font("small.bdf");
		EXPECT_EQ(source::CACHED, f->format());
		EXPECT_EQ(std::string::npos, capture.all().find("Generating"));
		EXPECT_EQ(4, f->pixel_height());
		EXPECT_EQ(-1, f->y_offset());
		EXPECT_EQ(65, f->default_char());
		EXPECT_EQ(first_a, picture(f->glyph_for('A')));
		EXPECT_EQ(first_c, picture(f->glyph_for('C')));
		// a glyph of advance 0 comes back from the cache too
		EXPECT_EQ(0, f->glyph_for('B').advance);
		EXPECT_EQ(1, f->glyph_for('B').bitmap_width);
	}

	// the same size with another first KiB: the cache is made again
	std::string changed = s_font;
	changed[0] = 'c';
	m_folder.write("small.bdf", changed);
	output_capture capture;
	auto const f = font("small.bdf");
	EXPECT_EQ(source::BDF, f->format());
	EXPECT_NE(std::string::npos, capture.all().find("Generating cached BDF font...\n"));
}

TEST_F(FontTest, CacheNamesAndACacheThatCannotBeWritten)
{
	// capitals are replaced; a bare ".bdf" gets ".bdc" added
	m_folder.write("UPPER.BDF", s_font);
	font("UPPER.BDF");
	EXPECT_TRUE(m_folder.exists("UPPER.bdc"));
	m_folder.write(".bdf", s_font);
	font(".bdf");
	EXPECT_TRUE(m_folder.exists(".bdf.bdc"));

	// a folder in the cache's place: the parsed font is used all the same
	m_folder.write("blocked.bdf", s_font);
	std::filesystem::create_directories(m_folder.file("blocked.bdc"));
	auto const f = font("blocked.bdf");
	EXPECT_EQ(source::BDF, f->format());
	EXPECT_EQ(4, f->pixel_height());
	EXPECT_TRUE(std::filesystem::is_directory(m_folder.file("blocked.bdc")));
}

TEST_F(FontTest, BdfErrorsAreReportedAndTheBuiltInFontUsed)
{
	std::string const head = "STARTFONT 2.1\nFONTBOUNDINGBOX 8 4 0 -1\n";
	std::string const glyph_a = "STARTCHAR A\nENCODING 65\nDWIDTH 5 0\nBBX 2 2 0 0\nBITMAP\nC0\n40\nENDCHAR\n";
	auto font_of = [&] (std::string const &glyphs, int count = 1) { return head + "CHARS " + std::to_string(count) + "\n" + glyphs + "ENDFONT\n"; };
	auto glyph_with = [] (std::string const &lines) { return "STARTCHAR x\n" + lines + "ENDCHAR\n"; };

	struct { std::string text; char const *message; } const cases[] = {
		{ "hello\n", "render_font::load_bdf: expected STARTFONT\n" },
		{ "STARTFONT 2.1\nFONTBOUNDINGBOX 8 4 0\nCHARS 0\nENDFONT\n", "render_font::load_bdf: failed to parse bounding box \"8 4 0\"\n" },
		{ "STARTFONT 2.1\nFONTBOUNDINGBOX 8 99999999999 0 0\nCHARS 0\nENDFONT\n", "render_font::load_bdf: failed to parse bounding box \"8 99999999999 0 0\"\n" },
		{ "STARTFONT 2.1\nFONTBOUNDINGBOX 8 0 0 0\nCHARS 0\nENDFONT\n", "render_font::load_bdf: bounding box is invalid\n" },
		{ "STARTFONT 2.1\nFONTBOUNDINGBOX 8 2000 0 0\nCHARS 0\nENDFONT\n", "render_font::load_bdf: bounding box is invalid\n" },
		{ head + "FONTBOUNDINGBOX 8 4 0 -1\nCHARS 0\nENDFONT\n", "render_font::load_bdf: found additional bounding box \"8 4 0 -1\"\n" },
		{ head + "STARTPROPERTIES 2\nFOO 1\nENDPROPERTIES\nCHARS 0\nENDFONT\n", "render_font::load_bdf: incorrect number of properties 1\n" },
		{ head + "STARTPROPERTIES x\n", "render_font::load_bdf: failed to parse property count \"x\"\n" },
		{ head + "STARTPROPERTIES 1\nFOO 1\n", "render_font::load_bdf: end of properties not found\n" },
		{ head + "STARTPROPERTIES 1\nDEFAULT_CHAR x\nENDPROPERTIES\n", "render_font::load_bdf: failed to parse default character \"x\"\n" },
		{ head, "render_font::load_bdf: no glyph section found\n" },
		{ "STARTFONT 2.1\nCHARS 0\nENDFONT\n", "render_font::load_bdf: no bounding box found\n" },
		{ head + "CHARS many\n", "render_font::load_bdf: failed to parse character count \"many\"\n" },
		{ font_of(glyph_with("ENCODING -1\nDWIDTH 5 0\nBBX 1 1 0 0\nBITMAP\n80\n")), "render_font::load_bdf: failed to parse glyph encoding \"-1\"\n" },
		{ font_of(glyph_with("ENCODING 1\nENCODING 2\n")), "render_font::load_bdf: found additional glyph encoding \"2\"\n" },
		{ font_of(glyph_with("DWIDTH x\n")), "render_font::load_bdf: failed to parse pixel width \"x\"\n" },
		{ font_of(glyph_with("BBX 1 1 0\n")), "render_font::load_bdf: failed to parse black pixel box \"1 1 0\"\n" },
		{ font_of(glyph_with("BBX -1 2 0 0\n")), "render_font::load_bdf: black pixel box is invalid\n" },
		{ font_of(glyph_with("BBX 1 1025 0 0\n")), "render_font::load_bdf: black pixel box is invalid\n" },
		{ font_of(glyph_with("BBX 1 1 0 0\nBBX 1 1 0 0\n")), "render_font::load_bdf: found additional pixel width \"1 1 0 0\"\n" },
		{ font_of(glyph_with("BBX 1 1 0 0\nBITMAP\n80\n")), "render_font::load_bdf: glyph has no pixel width\n" },
		{ font_of(glyph_with("DWIDTH 5 0\nBITMAP\n80\n")), "render_font::load_bdf: glyph has no black pixel box\n" },
		{ font_of(glyph_with("DWIDTH 5 0\nBBX 4 1 0 0\nBITMAP\nC\n")), "render_font::load_bdf: incorrect length for bitmap line \"C\"\n" },
		{ font_of(glyph_with("DWIDTH 5 0\nBBX 4 1 0 0\nBITMAP\nC!\n")), "render_font::load_bdf: found invalid character in bitmap line \"C!\"\n" },
		{ font_of(glyph_with("DWIDTH 5 0\nBBX 4 2 0 0\nBITMAP\nC0\n")), "render_font::load_bdf: incorrect number of bitmap lines 1\n" },
		{ font_of(glyph_with("DWIDTH 5 0\nBBX 4 1 0 0\n")), "render_font::load_bdf: glyph has no bitmap\n" },
		{ head + "CHARS 1\nSTARTCHAR A\nENCODING 65\n", "render_font::load_bdf: end of glyph not found\n" },
		{ font_of(glyph_a, 2), "render_font::load_bdf: incorrect character count 1\n" },
		{ head + "CHARS 1\n" + glyph_a, "render_font::load_bdf: end of font not found\n" },
	};
	for (auto const &c : cases)
	{
		m_folder.write("bad.bdf", c.text);
		output_capture capture;
		auto const f = font("bad.bdf");
		EXPECT_EQ(c.message, capture.error()) << c.text;
		// nothing of the failed parse is left: the built-in font as it is
		EXPECT_EQ(source::CACHED, f->format()) << c.text;
		EXPECT_EQ(22, f->pixel_height());
		EXPECT_EQ(11, f->glyph_for('A').advance);
		EXPECT_EQ(22, f->glyph_for('A').bitmap.height());
		EXPECT_FALSE(m_folder.exists("bad.bdc"));
	}
}

TEST_F(FontTest, ForeignOrDamagedCachesAreRefused)
{
	// a cache made from the small font, then damaged in several ways
	m_folder.write("small.bdf", s_font);
	font("small.bdf");
	std::string const good = m_folder.read("small.bdc");
	ASSERT_GE(good.size(), 32u + 3 * 16u);

	auto load = [] (std::string const &data)
	{
		font_glyph_table table;
		auto reader = util::make_memory_reader(data.data(), data.size());
		return table.load_cached(*reader, 0, 0);
	};
	EXPECT_TRUE(load(good));

	std::string bad = good;
	bad[0] = 'x';                               // magic
	EXPECT_FALSE(load(bad));
	bad = good;
	bad[24] = bad[25] = 0;                      // line height 0
	EXPECT_FALSE(load(bad));
	bad = good;
	bad[32] = 0x00;
	bad[33] = 0x11;                             // code point 0x11xxxx
	EXPECT_FALSE(load(bad));
	bad = good.substr(0, 32 + 2 * 16);          // table cut short
	EXPECT_FALSE(load(bad));
	output_capture capture;
	bad = good.substr(0, good.size() - 1);      // bits cut short
	EXPECT_FALSE(load(bad));
	EXPECT_FALSE(load(good.substr(0, 20)));
	EXPECT_EQ("render_font::load_cached: error reading BDC header\n", capture.warning());

	// a stale cache (size or CRC differ) is not used
	font_glyph_table table;
	auto reader = util::make_memory_reader(good.data(), good.size());
	EXPECT_FALSE(table.load_cached(*reader, s_font.size() + 1, 0));
}

TEST(FontGlyphTest, PackedBitsRunAcrossRows)
{
	// a 5 x 3 box takes 15 bits in 2 bytes: 10101 01010 11111
	u8 const bits[2] = { 0xaa, 0xbf };
	font_glyph_table table;
	table.format = source::CACHED;
	font_glyph glyph;
	glyph.bitmap_width = 5;
	glyph.bitmap_height = 3;
	glyph.raw_data = bits;
	std::vector<u8> box;
	ASSERT_TRUE(table.decode_box(glyph, box));
	EXPECT_EQ((std::vector<u8>{ 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1 }), box);
	EXPECT_EQ(2u, bdc_glyph_bytes(5, 3));
	EXPECT_EQ(3u, bdc_glyph_bytes(8, 3));
}

TEST(FontSubstitutionTest, CommandNamesAndPrefixes)
{
	struct { char const *text; char const *expected; } const cases[] = {
		{ "@A-button", "\xee\x80\x81" },                // U+E001
		{ "@A-butto", "@A-butto" },                     // the whole name must be there
		{ "x@startx", "x\xee\x80\xb3x" },               // U+E033
		{ "^^", "^" },
		{ "__", "_" },
		{ "_s", "\xee\x80\x93" },                       // U+E013
		{ "^Y", "^Y" },
		{ "^A_S", "\xee\x80\x81\xee\x80\xb4" },         // U+E001, U+E034
		{ "end^", "end^" },
		{ "caf\xc3\xa9 @", "caf\xc3\xa9 @" },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.expected, render_font::substitute_command_glyphs(c.text)) << c.text;
}

TEST_F(FontTest, RunningMachineDrawsTextIntoItsUserInterfaceContainer)
{
	m_render.reset();
	build_machine([] (machine_config &config, device_t &owner) {
		for (char const *tag : { "left", "right" })
			devtest::add_device<screen_device>(config, owner, tag, SCREEN).set_refresh_hz(60u).set_size(320, 240).set_visible_area(0, 319, 0, 239);
	}, s_font_driver);
	m_machine->start_machine();
	render_manager &render = m_machine->render();
	EXPECT_EQ(2u, render.screen_containers().size());

	auto const f = render.create_font("default");
	render_container &ui = render.ui_container();
	container_item &item = ui.draw_char(0.25f, 0.5f, 0.1f, 1.0f, rgb_t(0xffffffff), *f, 'W');
	EXPECT_NE(nullptr, item.texture);
	EXPECT_EQ(PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA) | PRIMFLAG_PACKABLE, item.flags);
	EXPECT_EQ(container_item::INTERNAL_FLAG_CHAR, item.internal);
	EXPECT_FLOAT_EQ(0.5f + 0.1f, item.bounds.y1);
	EXPECT_FLOAT_EQ(float(f->glyph_for('W').bitmap_width) * 0.1f / 22.0f, item.bounds.x1 - item.bounds.x0);
}

} // anonymous namespace
