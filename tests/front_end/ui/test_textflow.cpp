// Text layout: word wrapping and truncation, newlines, bad UTF-8,
// justification, measuring, hit tests and drawing, with the UI font of a
// running machine.

#include "ui_harness.h"

#include "textflow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TextFlow : public ::testing::Test
{
protected:
	TextFlow() { h.start(ui_test::test_system()); }

	// a layout whose width holds the given number of "a" characters (the
	// UI font is fixed-width)
	ui_text_flow layout(float chars, ui_text_flow::wrap wrap = ui_text_flow::wrap::word, ui_text_flow::justify justify = ui_text_flow::justify::left)
	{
		ui_text_flow probe = h.ui().make_text_flow(h.container(), 1.0f, justify, wrap);
		probe.add_text("a", style);
		char_width = probe.total_width();
		return h.ui().make_text_flow(h.container(), chars * char_width, justify, wrap);
	}

	static std::string text_of(ui_text_flow::flow_line const &line)
	{
		std::string result;
		for (auto const &c : line.chars)
		{
			char buffer[8];
			int const length = utf8_encode_char(buffer, sizeof(buffer), c.character);
			result.append(buffer, std::size_t(length));
		}
		return result;
	}

	std::vector<std::string> lines(ui_text_flow &flow)
	{
		flow.total_width();
		std::vector<std::string> result;
		for (std::size_t i = 0; i < flow.lines(); ++i)
			result.push_back(text_of(flow.line(i)));
		return result;
	}

	ui_test::ui_harness h;
	flow_char_style style{ 0xffffffff, 0, 1.0f };
	float char_width = 0.0f;
};

using lines_t = std::vector<std::string>;

TEST_F(TextFlow, WordWrapBreaksAtSpacesHyphensAndInsideOverlongWords)
{
	struct { char const *text; float width; lines_t expected; } const cases[] =
	{
		// the space at the break belongs to neither line
		{ "aaa bbb", 5.0f, { "aaa", "bbb" } },
		// a hyphen stays at the end of the upper line
		{ "ab-cdef", 4.0f, { "ab-", "cdef" } },
		// a word with no break point leaves its overflowing character for
		// the next line each time
		{ "abcdefgh", 3.0f, { "abc", "def", "gh" } },
		// fitting exactly is no overflow
		{ "abcd", 4.0f, { "abcd" } }
	};
	for (auto const &c : cases)
	{
		ui_text_flow flow = layout(c.width);
		flow.add_text(c.text, style);
		EXPECT_EQ(c.expected, lines(flow)) << c.text;
	}
}

TEST_F(TextFlow, NewlinesFinishLinesAndEmptyLinesCount)
{
	ui_text_flow flow = layout(20.0f);
	flow.add_text("abc\n\n", style);
	ASSERT_EQ(2u, flow.lines());
	EXPECT_EQ("abc", text_of(flow.line(0)));
	EXPECT_EQ("", text_of(flow.line(1)));
	// each line sits below the previous one
	EXPECT_FLOAT_EQ(flow.line(0).height, flow.line(1).yoffset);
	EXPECT_FLOAT_EQ(2.0f * flow.line(0).height, flow.actual_height());

	ui_text_flow two = layout(20.0f);
	two.add_text("abc\ndef", style);
	EXPECT_EQ((lines_t{ "abc", "def" }), lines(two));
}

TEST_F(TextFlow, InvalidUtf8DropsTheRestOfTheText)
{
	ui_text_flow flow = layout(20.0f);
	flow.add_text("ab\xff" "cd", style);
	flow.add_text("ef", style);
	EXPECT_EQ((lines_t{ "abef" }), lines(flow));
}

TEST_F(TextFlow, TruncationEndsInAnEllipsisUntilTheNextNewline)
{
	ui_text_flow flow = layout(5.5f, ui_text_flow::wrap::truncate);
	flow.add_text("abcdefghij\nxy", style);
	lines_t const result = lines(flow);
	ASSERT_EQ(2u, result.size());
	// as many characters as leave room for the ellipsis
	EXPECT_EQ("abcd\u2026", result[0]);
	EXPECT_LE(flow.line(0).width, flow.width());
	// the ellipsis points just past the last character it replaced
	EXPECT_EQ(0u, flow.line(0).chars.back().source_span);
	EXPECT_EQ("xy", result[1]);
}

TEST_F(TextFlow, MeasuringFinishesTheCurrentLine)
{
	ui_text_flow flow = layout(20.0f);
	flow.add_text("abc", style);
	EXPECT_FLOAT_EQ(3.0f * char_width, flow.total_width());
	flow.add_text("de", style);
	EXPECT_EQ((lines_t{ "abc", "de" }), lines(flow));
	EXPECT_FLOAT_EQ(0.0f, flow.actual_left());
}

TEST_F(TextFlow, JustificationPlacesLinesAndParts)
{
	float const W = 10.0f;
	ui_text_flow centred = layout(W, ui_text_flow::wrap::word, ui_text_flow::justify::center);
	centred.add_text("abcd", style);
	centred.total_width();
	EXPECT_FLOAT_EQ(0.5f, centred.line(0).anchor_pos);
	EXPECT_FLOAT_EQ(0.5f, centred.line(0).anchor_target);
	EXPECT_NEAR((W - 4.0f) * char_width / 2.0f, centred.actual_left(), 1e-6);

	ui_text_flow right = layout(W, ui_text_flow::wrap::word, ui_text_flow::justify::right);
	right.add_text("ab", style);
	EXPECT_NEAR((W - 2.0f) * char_width, right.actual_left(), 1e-6);

	// a left part and a right part on one line: the right part ends at the
	// right edge
	ui_text_flow mixed = layout(W);
	mixed.add_text("ab", style);
	mixed.append_text("cd", ui_text_flow::justify::right, style);
	mixed.total_width();
	auto const &line = mixed.line(0);
	EXPECT_FLOAT_EQ(0.0f, line.chars[0].xoffset);
	EXPECT_NEAR((W - 1.0f) * char_width, line.chars[3].xoffset, 1e-6);
	EXPECT_NEAR(W * char_width, line.width, 1e-6);
}

TEST_F(TextFlow, LocateCharAndRestyleUseSourceOffsets)
{
	ui_text_flow flow = layout(20.0f);
	flow.add_text("ab", style);
	flow.add_text("\xc3\xa9z", style);   // é takes two bytes
	std::size_t start = 99, span = 99;
	float const y = flow.line(0).height * 0.5f;
	ASSERT_TRUE(flow.locate_char(2.5f * char_width, y, start, span));
	EXPECT_EQ(2u, start);
	EXPECT_EQ(2u, span);
	ASSERT_TRUE(flow.locate_char(3.5f * char_width, y, start, span));
	EXPECT_EQ(4u, start);
	EXPECT_FALSE(flow.locate_char(30.0f * char_width, y, start, span));
	EXPECT_EQ(0u, start);
	EXPECT_FALSE(flow.locate_char(0.5f * char_width, -0.001f, start, span));

	flow.restyle(1, 3, 0xff00ff00, std::nullopt);
	auto const &chars = flow.line(0).chars;
	EXPECT_EQ(0xffffffffu, chars[0].style.fgcolor);
	EXPECT_EQ(0xff00ff00u, chars[1].style.fgcolor);
	EXPECT_EQ(0xff00ff00u, chars[2].style.fgcolor);
	EXPECT_EQ(0xffffffffu, chars[3].style.fgcolor);
}

TEST_F(TextFlow, OnlyVisibleBackgroundsAreDrawn)
{
	ui_text_flow plain = layout(20.0f);
	plain.add_text("ab", style);
	h.container().clear_items();
	plain.draw_to(h.container(), 0.1f, 0.2f);
	auto drawn = h.items(true);
	ASSERT_EQ(2u, drawn.size());
	EXPECT_TRUE(drawn[0].character && drawn[1].character);

	ui_text_flow shaded = layout(20.0f);
	shaded.add_text("ab", flow_char_style{ 0xffffffff, 0x80102030, 1.0f });
	h.container().clear_items();
	shaded.draw_to(h.container(), 0.1f, 0.2f);
	drawn = h.items(true);
	ASSERT_EQ(4u, drawn.size());
	EXPECT_FALSE(drawn[0].character);
	EXPECT_EQ(0x80102030u, drawn[0].argb);
	EXPECT_FLOAT_EQ(0.1f, drawn[0].x0);
	EXPECT_FLOAT_EQ(0.2f, drawn[0].y0);
	EXPECT_NEAR(0.1f + char_width, drawn[0].x1, 1e-6);
}

TEST_F(TextFlow, AMovedLayoutKeepsItsLinesAndLeavesTheSourceEmpty)
{
	ui_text_flow flow = layout(20.0f);
	flow.add_text("abc", style);
	ui_text_flow moved(std::move(flow));
	EXPECT_EQ(0u, flow.lines());
	EXPECT_FLOAT_EQ(0.0f, flow.total_width());
	EXPECT_EQ((lines_t{ "abc" }), lines(moved));
}

} // anonymous namespace

namespace {

TEST(HostFontText, ASpaceWithoutInkStillAdvances)
{
	ui_test::ui_harness h;
	h.osd.host_font = true;
	h.start(ui_test::test_system());
	render_font &font = h.ui().ui_font();
	// advances in pixels of a 20-pixel line
	EXPECT_FLOAT_EQ(8.0f / 20.0f, font.glyph_width(1.0f, 1.0f, U'a'));
	EXPECT_FLOAT_EQ(7.0f / 20.0f, font.glyph_width(1.0f, 1.0f, U' '));

	ui_text_flow flow = h.ui().make_text_flow(h.container(), 1.0f, ui_text_flow::justify::left, ui_text_flow::wrap::word);
	flow.add_text("a b", flow_char_style{ 0xffffffff, 0, 1.0f });
	float const a = flow.line(0).chars[1].xoffset;
	float const b = flow.line(0).chars[2].xoffset - a;
	EXPECT_GT(a, 0.0f);
	EXPECT_FLOAT_EQ(7.0f / 8.0f, b / a);
}

} // anonymous namespace
