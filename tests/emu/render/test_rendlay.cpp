// Layouts: parameter expansion and the attribute readers, generators, the
// file level with its errors and recovery, views (bounds, zoom, legacy
// layers, collections), groups (placement, orientation, colour, recursion),
// items (states from outputs, animation, scroll) and elements (state
// folding, normalisation, limits).

#include "emu/render/layout_fixture.h"

#include "emu/fatal_text.h"
#include "runtime/output.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace layout_test;

//**************************************************************************
//  SCOPE
//**************************************************************************

TEST_F(LayoutTest, ExpansionSubstitutesKnownNamesOnly)
{
	build();
	layout_scope env(m_machine->root_device(), nullptr, nullptr);
	env.set_parameter("n", "3");
	env.set_parameter("long_name", "xyz");
	// Text that is not a complete reference to a known name must come through unchanged: "~n"
	// lacks its closing tilde, "~n!~" has a character that breaks the name, and "~~" encloses no
	// name. In "~n~~n~" the closing tilde of a reference that was replaced is used up and does not
	// open the next one, hence "33".
	struct { char const *text, *expected; } const cases[] = {
		{ "a~n~b", "a3b" },
		{ "~n", "~n" },
		{ "~n!~", "~n!~" },
		{ "~x~n~", "~x3" },             // the closing tilde of an unknown name opens the next
		{ "~~", "~~" },
		{ "~n~~n~", "33" },
		{ "[~long_name~]", "[xyz]" },
		{ "plain", "plain" },
		{ "", "" } };
	for (auto const &c : cases)
		EXPECT_EQ(c.expected, std::string(env.expand(std::string_view(c.text)))) << c.text;

	// a value is not expanded again
	env.set_parameter("m", "~n~");
	// n is still "3" here, so a second pass over the value would show up as "3" instead of "~n~".
	EXPECT_EQ("~n~", std::string(env.expand(std::string_view("~m~"))));

	// a child sees its parent's parameters and its own win
	layout_scope child(env);
	child.set_parameter("n", "4");
	EXPECT_EQ("4xyz", std::string(child.expand(std::string_view("~n~~long_name~"))));
	// The 4 belongs to the child alone. Setting a name in a child scope hides the parent's value
	// but must not write through to it.
	EXPECT_EQ("3", std::string(env.expand(std::string_view("~n~"))));
}

TEST_F(LayoutTest, NumbersBooleansBoundsAndColours)
{
	build();
	layout_scope env(m_machine->root_device(), nullptr, nullptr);
	// The fallback is -7, a number that no row parses to, so it marks refused text. "$ffffffff"
	// fills 32 bits and comes out as -1, while decimal 2147483648, one above INT_MAX, is refused,
	// as is the 33-bit "$100000000". Reading stops at the first character that does not belong to
	// the integer, which turns "1.9" into 1 and "12px" into 12.
	struct { char const *text; int expected; } const ints[] = {
		{ "$1f", 31 }, { "0x1F", 31 }, { "#31", 31 }, { "31", 31 }, { "$ffffffff", -1 },
		{ "2147483648", -7 }, { "-2147483648", INT_MIN }, { "1.9", 1 }, { "12px", 12 }, { " 5", 5 },
		{ "x", -7 }, { "", -7 }, { "0x", -7 }, { "$100000000", -7 } };
	for (auto const &c : ints)
		EXPECT_EQ(c.expected, env.read_int(c.text, -7)) << c.text;

	xml_tree_node *const doc = xml_tree_node::create_document();
	xml_tree_node *const node = doc->append_child("item");
	// The loop asks with a fallback of true, so the rows expecting false show that "no", "false"
	// and "0" are really read. "TRUE" also gives true there, and the second query with the
	// opposite fallback shows that this came from the fallback: the words are case-sensitive.
	struct { char const *text; bool expected; } const bools[] = {
		{ "true", true }, { "yes", true }, { "2", true }, { "no", false }, { "false", false }, { "0", false }, { "TRUE", true } };
	for (auto const &c : bools)
	{
		node->store_attribute("b", c.text);
		EXPECT_EQ(c.expected, env.attribute_bool(*node, "b", true)) << c.text;
		if (std::string_view(c.text) == "TRUE")
		{
			EXPECT_FALSE(env.attribute_bool(*node, "b", false));        // neither word nor number: the fallback
		}
	}

	render_bounds b;
	xml_tree_node *const bounds = doc->append_child("bounds");
	bounds->store_attribute("left", "0.5");
	env.parse_bounds(bounds, b);
	// Edges that are not given come from the unit square: top is 0, and right and bottom are 1.
	expect_bounds(b, 0.5f, 0.0f, 1.0f, 1.0f);
	bounds->store_attribute("left", "2");
	// A try block is used because the text matters as well as the type. The message prints the x
	// pair and then the y pair with the defaults already filled in: left 2 against the default
	// right of 1 is the illegal pair, and 0 to 1 is fine.
	try
	{
		env.parse_bounds(bounds, b);
		ADD_FAILURE() << "illegal bounds accepted";
	}
	catch (layout_syntax_error const &err)
	{
		EXPECT_STREQ("illegal bounds (2.000000-1.000000)-(0.000000-1.000000)", err.what());
	}
	xml_tree_node *const centred = doc->append_child("bounds");
	centred->store_attribute("xc", "5");
	centred->store_attribute("width", "4");
	centred->store_attribute("y", "1");
	centred->store_attribute("height", "0");
	env.parse_bounds(centred, b);
	// A centre and a width give 5 - 4 / 2 = 3 to 5 + 4 / 2 = 7. The height of 0 leaves top and
	// bottom both at 1, which is accepted: an empty extent is legal where a reversed one is not.
	expect_bounds(b, 3.0f, 1.0f, 7.0f, 1.0f);

	xml_tree_node *const color = doc->append_child("color");
	color->store_attribute("red", "0.5");
	color->store_attribute("alpha", "1.5");
	// Red is in range, but an alpha of 1.5 is refused rather than clamped to 1, and one bad
	// channel is enough to refuse the color.
	EXPECT_THROW(env.parse_color(color), layout_syntax_error);
	// A null node stands for a color element that is absent. It is not an error and gives an
	// opaque color.
	render_color const white = env.parse_color(nullptr);
	EXPECT_EQ(1.0f, white.a);

	xml_tree_node *const orient = doc->append_child("orientation");
	// The flip is toggled into the rotation's value, not set in it: 90 degrees alone is 5, and
	// with flipx it is 5 ^ 1 = 4. Combining the two with OR would leave 5 and lose the flip.
	struct { char const *rotate; bool flipx; int expected; } const orients[] = {
		{ "0", false, 0 }, { "90", false, 5 }, { "180", false, 3 }, { "270", false, 6 }, { "90", true, 4 } };
	for (auto const &c : orients)
	{
		// The same node serves each row, so both attributes are stored each time. Leaving flipx
		// out when it is false would let an earlier "yes" carry over.
		orient->store_attribute("rotate", c.rotate);
		orient->store_attribute("flipx", c.flipx ? "yes" : "no");
		EXPECT_EQ(c.expected, env.parse_orientation(orient)) << c.rotate;
	}
	// 45 degrees is not a quarter turn and is refused, not rounded to one.
	orient->store_attribute("rotate", "45");
	EXPECT_THROW(env.parse_orientation(orient), layout_syntax_error);
	// The nodes above are raw pointers into this document's tree, so it is freed only after their
	// last use.
	doc->free_document();
}

TEST_F(LayoutTest, GeneratorsCountAlongIterations)
{
	build();
	// The first value keeps the text it was written with ("0x10", "$ff"), and later ones are
	// printed anew in decimal: 0x10 + 1 is "17", and $ff shifted right by 4 is "15". A fraction in
	// either the start or the increment makes the count a floating-point one, yet whole results
	// print without a point, so 0.75 + 0.25 is "1".
	struct { std::vector<std::pair<char const *, char const *>> attrs; std::vector<std::string> expected; } const cases[] = {
		{ { { "start", "1" }, { "increment", "2" } }, { "1", "3", "5" } },
		{ { { "start", "1" }, { "lshift", "1" } }, { "1", "2", "4" } },
		{ { { "start", "0x10" }, { "increment", "1" } }, { "0x10", "17", "18" } },
		{ { { "start", "0.5" }, { "increment", "0.25" } }, { "0.5", "0.75", "1", "1.25" } },
		{ { { "start", "1" }, { "increment", "0.5" } }, { "1", "1.5", "2" } },
		{ { { "start", "$ff" }, { "rshift", "4" } }, { "$ff", "15", "0" } },
		// shifts of 64 bits or more, and sums past 64 bits, are defined
		{ { { "start", "1" }, { "lshift", "64" } }, { "1", "0" } },
		{ { { "start", "-8" }, { "rshift", "70" } }, { "-8", "-1" } },
		{ { { "start", "9223372036854775807" }, { "increment", "1" } }, { "9223372036854775807", "-9223372036854775808" } },
		{ { { "start", "0" }, { "increment", "0.0" } }, { "0", "0", "0" } } };
	for (auto const &c : cases)
	{
		// Each case gets scopes of its own, because i keeps its running value in env from one
		// iteration to the next.
		layout_scope root(m_machine->root_device(), nullptr, nullptr);
		layout_scope env(root);
		xml_tree_node *const doc = xml_tree_node::create_document();
		xml_tree_node *const param = doc->append_child("param");
		param->store_attribute("name", "i");
		for (auto const &[name, value] : c.attrs)
			param->store_attribute(name, value);
		std::vector<std::string> seen;
		for (std::size_t i = 0; i < c.expected.size(); ++i)
		{
			// This is the sequence a repeat goes through: define with the flag true in the first
			// pass only, read, then advance. The value is read before the step, so the first entry
			// is the start value itself; with start 1 and increment 2 the reads give 1, 3, 5.
			env.define_repeat_parameter(*param, !i);
			seen.push_back(env.find_parameter("i")->text());
			env.advance_repeat();
		}
		EXPECT_EQ(c.expected, seen) << c.attrs.front().second;
		doc->free_document();
	}
}

TEST_F(LayoutTest, ParameterErrors)
{
	// A start attribute is refused outside a repeat, and inside one it excludes value, while
	// increment and the shifts cannot stand without it. The last two rows clash over a name within
	// a single repeat: once with a plain value after the generator, once with a second generator.
	struct { char const *body; char const *message; } const cases[] = {
		{ "<param value=\"1\"/>", "parameter lacks name attribute" },
		{ "<param name=\"a\"/>", "parameter lacks value attribute" },
		{ "<param name=\"a\" start=\"1\"/>", "start/increment/lshift/rshift attributes are only allowed for repeat parameters" },
		{ "<repeat count=\"2\"><param name=\"a\" start=\"1\" value=\"2\"/></repeat>", "start attribute may not be used in combination with value attribute" },
		{ "<repeat count=\"2\"><param name=\"a\" start=\"1\" lshift=\"-1\"/></repeat>", "lshift/rshift attributes must be non-negative integers" },
		{ "<repeat count=\"2\"><param name=\"a\" start=\"1\" rshift=\"x\"/></repeat>", "lshift/rshift attributes must be non-negative integers" },
		{ "<repeat count=\"2\"><param name=\"a\" start=\"1\" increment=\"abc\"/></repeat>", "increment attribute must be a number" },
		{ "<repeat count=\"2\"><param name=\"a\" value=\"1\" increment=\"1\"/></repeat>", "increment/lshift/rshift attributes require start attribute" },
		{ "<repeat count=\"2\"><param name=\"a\" start=\"1\"/><param name=\"a\" value=\"2\"/></repeat>", "generator parameters must be defined exactly once per scope" },
		{ "<repeat count=\"2\"><param name=\"a\" start=\"1\"/><param name=\"a\" start=\"2\"/></repeat>", "generator parameters must be defined exactly once per scope" } };
	for (auto const &c : cases)
		EXPECT_EQ(std::string("Error parsing XML layout: ") + c.message, load_error(c.body)) << c.body;
}

TEST_F(LayoutTest, PredefinedParametersDescribeDeviceAndScreens)
{
	build({ { 256, 224 } });
	layout_scope env(m_machine->root_device(), nullptr, nullptr);
	// The native aspect is the pixel size in lowest terms: 256 and 224 divided by 32 give 8:7. The
	// physical aspect is a separate pair, 4:3 here, and does not follow from the pixels.
	EXPECT_EQ("256x224 8:7 4:3 laytest_root", std::string(env.expand(std::string_view("~scr0width~x~scr0height~ ~scr0nativexaspect~:~scr0nativeyaspect~ ~scr0physicalxaspect~:~scr0physicalyaspect~ ~deviceshortname~"))));
	// The only screen has index 0, so nothing is defined for index 1 and the reference stays in
	// the text like that of an unknown name.
	EXPECT_EQ("~scr1width~", std::string(env.expand(std::string_view("~scr1width~"))));

	// a file's own definition made before the first lookup wins
	layout_scope own(m_machine->root_device(), nullptr, nullptr);
	own.set_parameter("devicetag", "mine");
	EXPECT_EQ("mine", std::string(own.expand(std::string_view("~devicetag~"))));
}

TEST_F(LayoutTest, MachineWithoutScreensHasNoScreenParameters)
{
	build({ });
	// Without screens even index 0 defines nothing. Creating the scope and looking a name up must
	// still work, and the reference is left as it was written.
	layout_scope env(m_machine->root_device(), nullptr, nullptr);
	EXPECT_EQ("~scr0width~", std::string(env.expand(std::string_view("~scr0width~"))));
}


//**************************************************************************
//  FILES
//**************************************************************************

TEST_F(LayoutTest, FileLevelErrors)
{
	build();
	EXPECT_EQ("Error parsing XML layout: missing vornlayout node", vorn_test::fatal_text([&] {
		// The document is declared before the file so that it is destroyed after it, since the
		// file is built from a reference to the document's root. The other blocks here keep the
		// same order.
		xml_document doc("<otherlayout version=\"2\"/>");
		layout_file file(m_machine->root_device(), *doc.root, nullptr, nullptr);
	}));
	// The version is accepted in the hexadecimal "$" and the decimal "#" notation as well as in
	// plain digits.
	for (char const *version : { "$2", "#2", "2" })
		EXPECT_EQ("(no error)", vorn_test::fatal_text([&] {
			xml_document doc(std::string("<vornlayout version=\"") + version + "\"/>");
			layout_file file(m_machine->root_device(), *doc.root, nullptr, nullptr);
		})) << version;
	// The parameter v is defined in the body, inside the node that carries the version, so it
	// cannot help here: the attribute is read as 0 and refused.
	EXPECT_EQ("Error parsing XML layout: unsupported version 0", vorn_test::fatal_text([&] {
		xml_document doc("<vornlayout version=\"~v~\"><param name=\"v\" value=\"2\"/></vornlayout>");
		layout_file file(m_machine->root_device(), *doc.root, nullptr, nullptr);
	}));

	// Names are expanded before they are compared, so "~n~" with n = "x" clashes with a later
	// element "x". A view is known at the top level but not inside a repeat, and a param is known
	// at both but not inside an element. An element that a view cannot find ends the whole load,
	// whereas a missing screen costs only the view.
	struct { char const *body; char const *message; } const cases[] = {
		{ "<element/>", "element must have non-empty name attribute" },
		{ "<param name=\"n\" value=\"x\"/><element name=\"~n~\"/><element name=\"x\"/>", "duplicate element name x" },
		{ "<group/>", "group must have non-empty name attribute" },
		{ "<group name=\"g\"/><group name=\"g\"/>", "duplicate group name g" },
		{ "<repeat count=\"0\"/>", "repeat must have positive integer count attribute" },
		{ "<repeat count=\"1\"><view name=\"v\"/></repeat>", "unknown layout item view" },
		{ "<thing/>", "unknown layout item thing" },
		{ "<element name=\"e\"><param name=\"a\" value=\"1\"/></element>", "unknown element component param" },
		{ "<view/>", "view must have non-empty name attribute" },
		{ "<view name=\"v\"><element ref=\"missing\"/></view>", "unable to find element missing" },
		{ "<view name=\"v\"><frob/></view>", "unknown view item frob" } };
	for (auto const &c : cases)
		EXPECT_EQ(std::string("Error parsing XML layout: ") + c.message, load_error(c.body)) << c.body;
}

// The view stands first in the text but refers to led1, which the repeat creates further down, so
// elements have to be in place before views look them up. The generator counts 0, 1, 2 and gives
// led0 to led2.
TEST_F(LayoutTest, RepeatsDefineNumberedElementsAndViewsFindLaterElements)
{
	auto file = load(
			"<view name=\"v\"><element ref=\"led1\"><bounds x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></element></view>"
			"<repeat count=\"3\"><param name=\"i\" start=\"0\" increment=\"1\"/>"
			"<element name=\"led~i~\"><rect/></element></repeat>");
	EXPECT_EQ(3u, file->elements().size());
	for (char const *name : { "led0", "led1", "led2" })
		EXPECT_EQ(1u, file->elements().count(name)) << name;
	ASSERT_EQ(1u, file->views().size());
	// This compares addresses: the item refers to the element held in the file's table and not to
	// a copy, so the table must not move its elements once views are built.
	EXPECT_EQ(&file->elements().at("led1"), file->views().front().items().front().element());
}

// A screen that cannot be found is not fatal. The view that asks for it is dropped with one
// warning, in file order, and loading goes on to the next view.
TEST_F(LayoutTest, ViewWithMissingScreenIsLeftOutWithItsWarning)
{
	message_capture messages;
	auto file = load(
			"<view name=\"bad\"><screen tag=\"nothere\"/></view>"
			"<view name=\"badindex\"><screen index=\"1\"/></view>"
			"<view name=\"good\"><screen index=\"0\"/></view>");
	ASSERT_EQ(1u, file->views().size());
	EXPECT_EQ("good", file->views().front().name());
	EXPECT_EQ(
			"Error instantiating layout view bad: invalid screen tag 'nothere'\n"
			"Error instantiating layout view badindex: invalid screen index 1\n", messages.warnings);

	// A screen element with neither index nor tag also costs its view, and a file left without
	// views is still a valid result. This load comes after the warnings were compared, so what it
	// reports does not count there.
	auto none = load("<view name=\"v\"><screen/></view>");
	EXPECT_TRUE(none->views().empty());
}

TEST_F(LayoutTest, NestingAndRepeatLimits)
{
	// repeats whose counts multiply past 2^20, and nesting past 256 levels
	EXPECT_NE(std::string::npos, load_error("<repeat count=\"1024\"><repeat count=\"1025\"><element name=\"e\"/></repeat></repeat>").find("Error parsing XML layout: nested repeat counts"));
	// 1024 x 1024 is exactly 2^20 = 1048576 and is still taken. The refused pair above comes to
	// 1024 x 1025 = 1049600.
	EXPECT_EQ("(no error)", load_error("<repeat count=\"1024\"><repeat count=\"1024\"></repeat></repeat>"));
	std::string deep;
	// Each count is 1, so the product of the counts stays at 1 and the limit on the repeat counts
	// cannot answer first. Only the depth of 300 is out of range.
	for (int i = 0; i < 300; ++i)
		deep += "<repeat count=\"1\">";
	for (int i = 0; i < 300; ++i)
		deep += "</repeat>";
	EXPECT_NE(std::string::npos, load_error(deep).find("layout nesting deeper than 256 levels"));
}

TEST_F(LayoutTest, ParameterExpansionLimits)
{
	auto const param = [] (std::string const &name, std::string const &value) { return "<param name=\"" + name + "\" value=\"" + value + "\"/>"; };

	// parameters that double each other: 30 levels would be 16 GiB of text;
	// the expansion that passes a mebibyte is refused
	std::string doubling = param("a0", "xy");
	// a0 holds 2 bytes and each level doubles that, so a19 comes to 2^20 bytes, exactly the limit,
	// and a20 is the first to pass it. Thirty levels also stay below the depth limit of 64, which
	// leaves the length as the only thing to refuse.
	for (int i = 1; i <= 30; ++i)
		doubling += param("a" + std::to_string(i), "~a" + std::to_string(i - 1) + "~~a" + std::to_string(i - 1) + "~");
	EXPECT_EQ("Error parsing XML layout: parameter expansion longer than 1048576 bytes", load_error(doubling));

	// a chain of parameters each built on the one before: 64 expansions
	// deep is taken, 65 is not
	auto const chain = [&] (int length) {
		std::string body = param("c0", "1");
		// Each link adds a single byte, so the longest value is 66 bytes and no length limit comes
		// into play. The plain c0 does not count as a step: c64 is 64 deep and c65 is 65.
		for (int i = 1; i <= length; ++i)
			body += param("c" + std::to_string(i), "~c" + std::to_string(i - 1) + "~.");
		return body;
	};
	EXPECT_EQ("(no error)", load_error(chain(64)));
	EXPECT_EQ("Error parsing XML layout: parameters built on each other more than 64 deep", load_error(chain(65)));

	// copies of a mebibyte, each allowed alone, until the file's expansions
	// pass 64 MiB in all
	std::string copies = param("half", std::string(1 << 19, 'x')) + param("whole", "~half~~half~");
	// "whole" is twice 2^19 bytes, exactly the mebibyte one expansion may reach, and a copy is
	// only two steps deep. Only the sum can refuse this file: 70 copies are 70 MiB against 64.
	for (int i = 0; i < 70; ++i)
		copies += param("copy" + std::to_string(i), "~whole~");
	EXPECT_EQ("Error parsing XML layout: parameter expansions longer than 67108864 bytes in all", load_error(copies));
}


//**************************************************************************
//  VIEWS
//**************************************************************************

TEST_F(LayoutTest, ViewBoundsAspectAndZoomToScreens)
{
	auto file = load(
			"<element name=\"e\"><rect/></element>"
			"<view name=\"screen\"><screen index=\"0\"><bounds x=\"0\" y=\"0\" width=\"4\" height=\"3\"/></screen></view>"
			"<view name=\"art\"><screen index=\"0\"><bounds x=\"0\" y=\"0\" width=\"4\" height=\"3\"/></screen>"
			"<element ref=\"e\"><bounds left=\"-1\" top=\"0\" right=\"0\" bottom=\"3\"/></element></view>"
			"<view name=\"explicit\"><bounds left=\"0\" top=\"0\" right=\"10\" bottom=\"10\"/><screen index=\"0\"><bounds x=\"0\" y=\"0\" width=\"4\" height=\"3\"/></screen></view>"
			"<view name=\"flat\"><bounds left=\"5\" top=\"0\" right=\"5\" bottom=\"10\"/><screen index=\"0\"><bounds x=\"0\" y=\"0\" width=\"4\" height=\"3\"/></screen></view>");

	layout_view &plain = view(*file, "screen");
	// The view's bounds are in layout units, while those of its items are scaled so that the view
	// fills the unit square. The only screen therefore runs from 0 to 1 both ways.
	expect_bounds(plain.bounds(), 0, 0, 4, 3);
	EXPECT_FLOAT_EQ(4.0f / 3.0f, plain.effective_aspect());
	expect_bounds(plain.items().front().bounds(), 0, 0, 1, 1);
	EXPECT_FALSE(plain.has_art());
	EXPECT_EQ(1u, plain.visible_screen_count());

	layout_view &art = view(*file, "art");
	EXPECT_TRUE(art.has_art());
	// With true, items are scaled to the screen's 4 x 3 and not to the view's 5 x 3. The artwork
	// from x = -1 to 0 lands at -1 / 4 = -0.25, outside the unit square, and the aspect is the
	// screen's, while bounds() still gives the full extent.
	art.recompute(art.default_visibility_mask(), true);
	expect_bounds(art.bounds(), -1, 0, 4, 3);
	EXPECT_FLOAT_EQ(4.0f / 3.0f, art.effective_aspect());
	expect_bounds(art.items().front().bounds(), 0, 0, 1, 1);
	expect_bounds(art.items().back().bounds(), -0.25f, 0, 0, 1);
	// With false the whole view is the unit square. It is 5 wide, so the artwork takes 0 to 1 / 5
	// = 0.2 and the aspect becomes 5 / 3.
	art.recompute(art.default_visibility_mask(), false);
	EXPECT_FLOAT_EQ(5.0f / 3.0f, art.effective_aspect());
	expect_bounds(art.items().back().bounds(), 0, 0, 0.2f, 1);

	// Bounds written in the view replace those worked out from its items: 10 x 10 stands although
	// the screen covers only 4 x 3.
	expect_bounds(view(*file, "explicit").bounds(), 0, 0, 10, 10);
	expect_bounds(view(*file, "flat").bounds(), 0, 0, 4, 3);     // a zero-wide explicit bounds is ignored
}

TEST_F(LayoutTest, EmptyOrFlatViewsKeepFiniteCoordinates)
{
	auto file = load(
			"<element name=\"e\"><rect/></element>"
			"<view name=\"line\"><element ref=\"e\"><bounds left=\"2\" top=\"1\" right=\"2\" bottom=\"3\"/></element></view>"
			"<view name=\"hidden\"><collection name=\"c\" visible=\"no\"><element ref=\"e\"/></collection></view>");
	for (layout_view &v : file->views())
	{
		// Mask 0 keeps the collection in "hidden" switched off, so that view has nothing visible
		// to take bounds from, and "line" runs from x = 2 to x = 2. Scaling by such a width would
		// divide by zero and give infinity or NaN, which the checks below would catch.
		v.recompute(0, false);
		for (layout_view_item &item : v.items())
		{
			render_bounds const b = item.bounds();
			EXPECT_TRUE(std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1)) << v.name();
		}
		EXPECT_TRUE(std::isfinite(v.effective_aspect()));
	}
}

TEST_F(LayoutTest, LegacyLayersOrderBlendAndToggles)
{
	message_capture messages;
	auto file = load(
			"<element name=\"e\"><rect/></element>"
			"<view name=\"one\"><backdrop element=\"e\"/><screen index=\"0\"/></view>"
			"<view name=\"two\"><backdrop element=\"e\"/><backdrop element=\"e\"/><screen index=\"0\"/><screen index=\"0\" blend=\"alpha\"/></view>"
			"<view name=\"over\"><backdrop element=\"e\"/><overlay element=\"e\"/><overlay element=\"e\"/><screen index=\"0\"/></view>");

	// Reduces each item to whether it shows a screen and how it blends. The order of the list is
	// compared too, since it differs from the order in the file.
	auto kinds = [] (layout_view &v) {
		std::vector<std::pair<bool, int>> result;
		for (layout_view_item &item : v.items())
			result.emplace_back(item.screen() != nullptr, item.blend_mode());
		return result;
	};
	using order = std::vector<std::pair<bool, int>>;
	// With a single backdrop the screen moves to the front of the list and the backdrop, though
	// written first, follows it with additive blending.
	EXPECT_EQ((order{ { true, -1 }, { false, BLENDMODE_ADD } }), kinds(view(*file, "one")));
	// With more than one backdrop they come first, blended by alpha, and the screens follow. The
	// first screen names no mode and is given ADD, while the second keeps the "alpha" it asks for.
	EXPECT_EQ((order{ { false, BLENDMODE_ALPHA }, { false, BLENDMODE_ALPHA }, { true, BLENDMODE_ADD }, { true, BLENDMODE_ALPHA } }), kinds(view(*file, "two")));
	// The overlays go between the screen and the backdrop and multiply. The backdrop is added
	// last, as in the view without overlays.
	EXPECT_EQ((order{ { true, -1 }, { false, BLENDMODE_RGB_MULTIPLY }, { false, BLENDMODE_RGB_MULTIPLY }, { false, BLENDMODE_ADD } }), kinds(view(*file, "over")));

	layout_view &over = view(*file, "over");
	// Each legacy kind in use becomes one toggle, however many items it has: both overlays share
	// mask 2. Both toggles start switched on, so the default is 1 | 2 = 3.
	ASSERT_EQ(2u, over.visibility_toggles().size());
	EXPECT_EQ("Backdrops", over.visibility_toggles()[0].name);
	EXPECT_EQ(1u, over.visibility_toggles()[0].mask);
	EXPECT_EQ("Overlays", over.visibility_toggles()[1].name);
	EXPECT_EQ(2u, over.visibility_toggles()[1].mask);
	EXPECT_EQ(3u, over.default_visibility_mask());
	over.recompute(1, false);
	EXPECT_EQ(2u, over.visible_items().size());     // the screen and the backdrop

	// each kind warns once per view
	EXPECT_EQ(
			"Warning: layout view 'one' contains deprecated backdrop element\n"
			"Warning: layout view 'two' contains deprecated backdrop element\n"
			"Warning: layout view 'over' contains deprecated backdrop element\n"
			"Warning: layout view 'over' contains deprecated overlay element\n", messages.warnings);

	// Legacy kinds and collections both take their bits from the one visibility mask. A view may
	// use either but not both, and even an empty collection counts.
	EXPECT_EQ("Error parsing XML layout: view contains visibility toggles as well as legacy backdrop, overlay, bezel, cpanel and/or marquee elements",
			load_error("<element name=\"e\"><rect/></element><view name=\"v\"><collection name=\"c\"/><bezel element=\"e\"/></view>"));
}

TEST_F(LayoutTest, CollectionsTogglesAndLimit)
{
	auto file = load(
			"<element name=\"e\"><rect/></element>"
			"<view name=\"v\">"
			"<collection name=\"a\"><element ref=\"e\"/><collection name=\"b\" visible=\"no\"><element ref=\"e\"/></collection></collection>"
			"<collection name=\"c\"><element ref=\"e\"/></collection></view>");
	layout_view &v = file->views().front();
	ASSERT_EQ(3u, v.visibility_toggles().size());
	EXPECT_EQ(1u, v.visibility_toggles()[0].mask);
	EXPECT_EQ(3u, v.visibility_toggles()[1].mask);      // its own bit and its enclosing collection's
	EXPECT_EQ(4u, v.visibility_toggles()[2].mask);      // the bit after the nested one
	// a and c start visible and b does not: 1 | 4 = 5. An item shows when all the bits it needs
	// are set, and 5 & 3 = 1 falls short of the 3 that b needs, so two of the three items remain.
	EXPECT_EQ(5u, v.default_visibility_mask());
	EXPECT_EQ(2u, v.visible_items().size());
	// The mask 2 holds nothing but b's own bit, so the items of a, needing 1, and of c, needing 4,
	// are hidden as well.
	v.recompute(2, false);
	EXPECT_TRUE(v.visible_items().empty());             // b needs a's bit as well
	v.recompute(7, false);
	EXPECT_EQ(3u, v.visible_items().size());

	auto collections = [] (int count) {
		std::string body = "<element name=\"e\"><rect/></element><view name=\"v\">";
		for (int i = 0; i < count; ++i)
			body += "<collection name=\"c" + std::to_string(i) + "\"><element ref=\"e\"/></collection>";
		return body + "</view>";
	};
	// Each collection takes a new bit, so 32 of them use up the mask and the 33rd has none left.
	EXPECT_EQ("(no error)", load_error(collections(32)));
	EXPECT_EQ("Error parsing XML layout: view 'v' contains too many visibility toggles", load_error(collections(33)));
	EXPECT_EQ("Error parsing XML layout: duplicate collection name 'x'", load_error("<view name=\"v\"><collection name=\"x\"/><collection name=\"x\"/></view>"));
	// Ids must be unique within a view because find_item_by_id looks items up by them.
	EXPECT_EQ("Error parsing XML layout: view contains item with duplicate id attribute",
			load_error("<view name=\"v\"><screen index=\"0\" id=\"s\"/><screen index=\"0\" id=\"s\"/></view>"));
}

TEST_F(LayoutTest, InteractiveEdgesAreSortedByPositionKindAndIndex)
{
	auto file = load(
			"<element name=\"e\"><rect/></element>"
			"<view name=\"v\"><bounds left=\"0\" top=\"0\" right=\"10\" bottom=\"10\"/>"
			"<element ref=\"e\" clickthrough=\"no\"><bounds left=\"2\" top=\"0\" right=\"5\" bottom=\"1\"/></element>"
			"<element ref=\"e\" clickthrough=\"no\"><bounds left=\"2\" top=\"0\" right=\"4\" bottom=\"1\"/></element>"
			"<element ref=\"e\"><bounds left=\"0\" top=\"0\" right=\"1\" bottom=\"1\"/></element></view>");
	layout_view &v = file->views().front();
	// Only the two items with clickthrough="no" are interactive; the third contributes no edges.
	ASSERT_EQ(2u, v.interactive_items().size());
	auto const &edges = v.interactive_edges_x();
	ASSERT_EQ(4u, edges.size());
	// The view is 10 wide, so the items span 0.2 to 0.5 and 0.2 to 0.4. The leading edges tie at
	// 0.2 and the lower index comes first, then follow item 1's trailing edge at 0.4 and item 0's
	// at 0.5.
	EXPECT_EQ(0u, edges[0].index);
	EXPECT_EQ(1u, edges[1].index);
	EXPECT_FALSE(edges[1].trailing);
	EXPECT_EQ(1u, edges[2].index);
	EXPECT_TRUE(edges[2].trailing);
	EXPECT_FLOAT_EQ(0.4f, edges[2].position);
}


//**************************************************************************
//  GROUPS
//**************************************************************************

TEST_F(LayoutTest, GroupsPlaceTurnAndTintTheirItems)
{
	auto file = load(
			"<element name=\"e\"><rect/></element>"
			"<group name=\"g\"><element ref=\"e\" id=\"a\"><bounds x=\"0\" y=\"0\" width=\"1\" height=\"1\"/><color alpha=\"0.5\"/></element>"
			"<element ref=\"e\"><bounds x=\"1\" y=\"0\" width=\"1\" height=\"1\"/></element></group>"
			"<group name=\"flip\"><element ref=\"e\" id=\"f\"/></group>"
			"<group name=\"outer\"><group ref=\"flip\"><orientation flipx=\"yes\"/></group></group>"
			"<view name=\"placed\"><bounds left=\"0\" top=\"0\" right=\"20\" bottom=\"20\"/><group ref=\"g\"><bounds left=\"10\" top=\"10\" right=\"14\" bottom=\"12\"/><color alpha=\"0.5\"/></group></view>"
			"<view name=\"turned\"><bounds left=\"0\" top=\"0\" right=\"1\" bottom=\"2\"/><group ref=\"g\"><orientation rotate=\"90\"/></group></view>"
			"<view name=\"nested\"><group ref=\"outer\"><orientation rotate=\"90\"/></group></view>");

	layout_view_item const &a = *view(*file, "placed").find_item_by_id("a");
	// The group's own extent is 2 x 1 and it is placed in 4 x 2, so both directions scale by 2:
	// the unit square at the origin becomes 10 to 12 each way, and its neighbour starts at x = 12.
	// raw_bounds are in the view's units, before scaling to the unit square.
	expect_bounds(a.raw_bounds().front().bounds, 10, 10, 12, 12);
	// The colors of group and item multiply: 0.5 * 0.5.
	EXPECT_FLOAT_EQ(0.25f, a.color().a);
	expect_bounds(view(*file, "placed").items().back().raw_bounds().front().bounds, 12, 10, 14, 12);

	// Without bounds of its own the reference takes the group's extent, which the quarter turn
	// changes from 2 x 1 to 1 x 2. The left item ends up on top and the right one below it.
	expect_bounds(view(*file, "turned").find_item_by_id("a")->raw_bounds().front().bounds, 0, 0, 1, 1);
	expect_bounds(view(*file, "turned").items().back().raw_bounds().front().bounds, 0, 1, 1, 2);

	// The inner flip X (1) passes through the swap that is part of the 90-degree turn (5) and
	// becomes flip Y (2), so the result is 5 ^ 2 = 7. Combining them without regard to the swap
	// would give 5 ^ 1 = 4.
	EXPECT_EQ(7, view(*file, "nested").find_item_by_id("f")->orientation());
}

TEST_F(LayoutTest, GroupBoundsExplicitEmptyAndRecursive)
{
	auto file = load(
			"<element name=\"e\"><rect/></element>"
			"<group name=\"explicit\"><element ref=\"e\"><bounds x=\"0\" y=\"0\" width=\"5\" height=\"5\"/></element><element ref=\"e\" id=\"x\"><bounds x=\"5\" y=\"5\" width=\"5\" height=\"5\"/></element><bounds left=\"0\" top=\"0\" right=\"20\" bottom=\"20\"/></group>"
			"<group name=\"empty\"/>"
			"<view name=\"v\"><group ref=\"explicit\"><bounds left=\"0\" top=\"0\" right=\"2\" bottom=\"2\"/></group><group ref=\"empty\"/></view>");
	// The group's own bounds count although they come after its items: 20 units map to 2, a scale
	// of 0.1, and the item at 5 to 10 lands at 0.5 to 1. Bounds taken from the items would be 10 x
	// 10 and put it at 1 to 2. The empty group must load without adding items or failing.
	expect_bounds(file->views().front().find_item_by_id("x")->raw_bounds().front().bounds, 0.5f, 0.5f, 1.0f, 1.0f);

	// The message lists the path walked, ending with the group met for the second time. Without
	// this check the two groups would expand each other without end.
	EXPECT_EQ("Error parsing XML layout: recursively nested groups  a b a",
			load_error("<group name=\"a\"><group ref=\"b\"/></group><group name=\"b\"><group ref=\"a\"/></group><view name=\"v\"><group ref=\"a\"/></view>"));
	EXPECT_EQ("Error parsing XML layout: unable to find group nope", load_error("<view name=\"v\"><group ref=\"nope\"/></view>"));
	EXPECT_EQ("Error parsing XML layout: group instantiation must have non-empty ref attribute", load_error("<view name=\"v\"><group/></view>"));
}

// The group's text uses ~i~ and ~w~, which are not defined where the group stands. They resolve in
// the iteration that refers to it, giving the ids c0 to c2 and own widths of 1, 2 and 3. The
// group's extent must therefore be worked out for each reference: with the first width kept, the
// last item would come out three cells wide.
TEST_F(LayoutTest, GroupInRepeatSeesEachIterationsParameter)
{
	auto file = load(
			"<element name=\"e\"><rect/></element>"
			"<group name=\"cell\"><element ref=\"e\" id=\"c~i~\"><bounds x=\"0\" y=\"0\" width=\"~w~\" height=\"1\"/></element></group>"
			"<view name=\"v\"><repeat count=\"3\"><param name=\"i\" start=\"0\" increment=\"1\"/><param name=\"w\" start=\"1\" increment=\"1\"/>"
			"<group ref=\"cell\"><bounds x=\"~i~\" y=\"0\" width=\"1\" height=\"1\"/></group></repeat></view>");
	layout_view &v = file->views().front();
	ASSERT_EQ(3u, v.items().size());
	for (int i = 0; i < 3; ++i)
	{
		layout_view_item const *item = v.find_item_by_id("c" + std::to_string(i));
		ASSERT_NE(nullptr, item) << i;
		// each iteration's group is as wide as its own item, so it fills the cell
		expect_bounds(item->raw_bounds().front().bounds, float(i), 0, float(i + 1), 1);
	}
}


//**************************************************************************
//  ITEMS
//**************************************************************************

TEST_F(LayoutTest, ItemStatesFollowOutputs)
{
	auto file = load(
			"<element name=\"lamp\" defstate=\"1\"><rect state=\"1\"/></element>"
			"<element name=\"plain\"><rect/></element>"
			"<view name=\"v\"><element ref=\"lamp\" name=\"lamp0\"/><element ref=\"plain\" id=\"fixed\"/>"
			"<element ref=\"plain\" id=\"anim\" name=\"out1\"><animate name=\"anim1\" mask=\"0x0f\"/>"
			"<bounds state=\"0\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/><bounds state=\"10\" x=\"10\" y=\"0\" width=\"1\" height=\"1\"/><bounds state=\"20\" x=\"10\" y=\"10\" width=\"1\" height=\"1\"/>"
			"<color state=\"0\" alpha=\"1\"/><color state=\"2\" alpha=\"0\"/></element></view>");
	// Tests that drive items through outputs call this right after loading, before the first
	// output is read or set.
	file->resolve_tags();
	output_manager &outputs = m_machine->output();
	layout_view_item &lamp = file->views().front().items().front();
	EXPECT_EQ(1, outputs.value_by_name("lamp0"));   // the element's default state
	EXPECT_EQ(1, lamp.element_state());
	// From here the output governs: 0 replaces the default state of 1.
	outputs.set_named_value("lamp0", 0);
	EXPECT_EQ(0, lamp.element_state());

	layout_view &v = file->views().front();
	// This item has no output name and its element sets no default state, so it stays at -1 until
	// set_state gives it a value directly.
	EXPECT_EQ(-1, v.find_item_by_id("fixed")->element_state());
	v.find_item_by_id("fixed")->set_state(3);
	EXPECT_EQ(3, v.find_item_by_id("fixed")->element_state());

	// the animation state comes from its own output, masked; the view maps
	// layout (0,0)-(11,11) onto the unit square
	layout_view_item &anim = *v.find_item_by_id("anim");
	EXPECT_TRUE(anim.bounds_animated());
	outputs.set_named_value("anim1", 0x1f);         // 15 after the mask
	// State 15 lies halfway between the steps at 10 and 20, which share x = 10 and differ in y by
	// 10. The item therefore sits at (10, 5) in layout units, and dividing by the extent of 11
	// gives the fractions expected here.
	render_bounds const b = anim.bounds();
	expect_bounds(b, 10.0f / 11.0f, 5.0f / 11.0f, 11.0f / 11.0f, 6.0f / 11.0f);
	outputs.set_named_value("anim1", 1);
	// One animation state drives color as well as bounds: 1 lies halfway between the color steps
	// at 0 and 2, so alpha is halfway between 1 and 0.
	EXPECT_FLOAT_EQ(0.5f, anim.color().a);

	// a script's callback replaces the default; an empty one restores it
	anim.set_bounds_callback([] () { return render_bounds{ 1, 2, 3, 4 }; });
	// The callback's result comes back as it is, without scaling to the view.
	EXPECT_EQ(2.0f, anim.bounds().y0);
	anim.set_bounds_callback(layout_view_item::bounds_delegate());
	// anim1 is still 1, a tenth of the way from the step at 0 to the one at 10. That puts x at 1
	// in layout units, or 1 / 11 of the view.
	EXPECT_NEAR(1.0f / 11.0f, anim.bounds().x0, 1e-6);
}

TEST_F(LayoutTest, StepsAtTheEndsOfTheStateRangeInterpolate)
{
	auto file = load(
			"<element name=\"e\"><rect/></element>"
			"<view name=\"v\"><bounds left=\"0\" top=\"0\" right=\"2\" bottom=\"1\"/><element ref=\"e\" id=\"i\"><animate name=\"a\"/>"
			"<bounds state=\"-2147483648\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/><bounds state=\"2147483647\" x=\"1\" y=\"0\" width=\"1\" height=\"1\"/></element></view>");
	file->resolve_tags();
	layout_view_item &item = *file->views().front().find_item_by_id("i");
	// halfway through the whole range of states: halfway along
	m_machine->output().set_named_value("a", 0);
	EXPECT_NEAR(0.25f, item.bounds().x0, 1e-6);
	m_machine->output().set_named_value("a", INT_MAX);
	EXPECT_NEAR(0.5f, item.bounds().x0, 1e-6);
}

TEST_F(LayoutTest, ScrollPositionsAndTheirErrors)
{
	auto file = load(
			"<element name=\"e\"><rect/></element>"
			"<view name=\"v\"><element ref=\"e\" id=\"a\"><xscroll name=\"sx\" mask=\"0xf0\"/></element>"
			"<element ref=\"e\" id=\"b\"><xscroll name=\"sx\" mask=\"0xf0\" wrap=\"yes\" size=\"0.5\"/><yscroll name=\"sy\" min=\"2\" max=\"6\" size=\"0\"/></element></view>");
	file->resolve_tags();
	m_machine->output().set_named_value("sx", 0x80);
	m_machine->output().set_named_value("sy", 4);
	layout_view &v = file->views().front();
	// The masked value is shifted down to the mask's lowest bit: 0x80 under 0xf0 is 8. With no
	// limits given, the range runs up to the largest masked value, 15.
	EXPECT_FLOAT_EQ(8.0f / 15.0f, v.find_item_by_id("a")->scroll_pos_x());
	// With wrap the position one past the largest is the same place as 0, so the range is a full
	// turn of 16 steps and not 15.
	EXPECT_FLOAT_EQ(8.0f / 16.0f, v.find_item_by_id("b")->scroll_pos_x());
	// The output is taken relative to the limits: (4 - 2) / (6 - 2).
	EXPECT_FLOAT_EQ(0.5f, v.find_item_by_id("b")->scroll_pos_y());
	EXPECT_FLOAT_EQ(0.5f, v.find_item_by_id("b")->scroll_size_x());
	// A size of 0 is raised to 0.01, so the scroll window cannot shrink to nothing.
	EXPECT_FLOAT_EQ(0.01f, v.find_item_by_id("b")->scroll_size_y());
	EXPECT_FLOAT_EQ(0.0f, v.find_item_by_id("a")->scroll_pos_y());

	EXPECT_EQ("Error parsing XML layout: item X scroll minimum and maximum both equal to 5",
			load_error("<element name=\"e\"><rect/></element><view name=\"v\"><element ref=\"e\"><xscroll min=\"5\" max=\"5\"/></element></view>"));
	// A mask of 0 leaves the range with no room: the top value derived from it is 0, the same as
	// the minimum, and the position would be a division by zero.
	EXPECT_EQ("Error parsing XML layout: item X scroll minimum and maximum both equal to 0",
			load_error("<element name=\"e\"><rect/></element><view name=\"v\"><element ref=\"e\"><xscroll mask=\"0\"/></element></view>"));
	// The blend attribute is not expanded: b is defined as a valid mode, yet the reference itself
	// is reported.
	EXPECT_EQ("Error parsing XML layout: unknown blend mode ~b~",
			load_error("<element name=\"e\"><rect/></element><param name=\"b\" value=\"add\"/><view name=\"v\"><element ref=\"e\" blend=\"~b~\"/></view>"));
	EXPECT_EQ("Error parsing XML layout: item of type element requires an element tag", load_error("<view name=\"v\"><element/></view>"));
	// Bounds without a state attribute belong to state 0, so the second entry repeats the first.
	EXPECT_EQ("Error parsing XML layout: element item has duplicate bounds for state",
			load_error("<element name=\"e\"><rect/></element><view name=\"v\"><element ref=\"e\"><bounds/><bounds state=\"0\"/></element></view>"));
}

TEST_F(LayoutTest, ItemOrientationInsideSwappingGroup)
{
	auto file = load(
			"<element name=\"e\"><rect/></element>"
			"<group name=\"g\"><element ref=\"e\" id=\"i\"><orientation flipx=\"yes\"/></element></group>"
			"<view name=\"v\"><group ref=\"g\"><orientation swapxy=\"yes\"/></group></view>");
	// the item's flip X becomes flip Y under the group's swap
	EXPECT_EQ(ORIENT_SWAP_XY | ORIENT_FLIP_Y, file->views().front().find_item_by_id("i")->orientation());
}


//**************************************************************************
//  ELEMENTS
//**************************************************************************

TEST_F(LayoutTest, ElementStatesFoldIntoTheTextureTable)
{
	auto file = load(
			"<element name=\"empty\"/>"
			"<element name=\"one\"><rect state=\"1\"/></element>"
			"<element name=\"led\"><led7seg/></element>"
			"<element name=\"anim\"><rect><color state=\"0\" alpha=\"0\"/><color state=\"10\" alpha=\"1\"/></rect></element>"
			"<element name=\"masked\"><rect statemask=\"0x10\"/></element>");
	EXPECT_EQ(0, element(*file, "empty").combined_mask());
	// Without components no state bit matters, so even 12345 maps to the single index 0.
	EXPECT_EQ(0, element(*file, "empty").texture_index(12345));

	layout_element &one = element(*file, "one");
	EXPECT_EQ(1, one.combined_mask());
	// The index keeps the bits under the mask and adds one bit above them that says whether
	// anything outside was set. State 5 has bit 0 set like state 1, but the rect is drawn for
	// exactly 1, so 5 must not share its texture: 5 & 1 = 1, plus 2 for the higher bit, gives 3.
	// State 4 gives 0 plus 2.
	struct { int state, index; } const cases[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 5, 3 }, { 4, 2 } };
	for (auto const &c : cases)
		EXPECT_EQ(c.index, one.texture_index(c.state)) << c.state;
	EXPECT_EQ(255, element(*file, "led").combined_mask());
	// The mask is filled up to the highest bit in use: a last step at 10 needs four bits, hence
	// 15, and the statemask 0x10 below needs five, hence 31.
	EXPECT_EQ(15, element(*file, "anim").combined_mask());
	EXPECT_EQ(31, element(*file, "masked").combined_mask());

	// textures exist only for the states drawn
	EXPECT_EQ(0u, element(*file, "led").state_texture_count());
	// 0x1ff and 0x3ff agree in the low eight bits and both have something set above them, so they
	// fold to the same index, 255 + 256 = 511, and share one texture.
	render_texture *const tex = element(*file, "led").state_texture(0x1ff);
	EXPECT_NE(nullptr, tex);
	EXPECT_EQ(tex, element(*file, "led").state_texture(0x3ff));
	EXPECT_EQ(1u, element(*file, "led").state_texture_count());

	// states at or above 2^30, or negative ones, are refused with the element's name
	EXPECT_EQ("Error parsing XML layout: element big has states beyond the limit of 1073741823", load_error("<element name=\"big\"><rect state=\"0x40000000\"/></element>"));
	EXPECT_EQ("Error parsing XML layout: element neg has states beyond the limit of 1073741823", load_error("<element name=\"neg\"><rect state=\"-1\"/></element>"));
	// 0x3fffffff is 2^30 - 1, the highest state taken. With the extra bit for states outside the
	// mask, the largest index is 2^31 - 1, which still fits a signed 32-bit int.
	EXPECT_EQ("(no error)", load_error("<element name=\"wide\"><rect state=\"0x3fffffff\"/></element>"));
}

TEST_F(LayoutTest, ComponentsDrawForTheirStatesAndShareTheTexture)
{
	auto file = load(
			"<element name=\"two\"><rect state=\"0\"><color red=\"1\" green=\"0\" blue=\"0\"/><bounds x=\"0\" y=\"0\" width=\"1\" height=\"1\"/></rect>"
			"<rect statemask=\"0x10\"><color red=\"0\" green=\"0\" blue=\"1\"/><bounds x=\"1\" y=\"0\" width=\"1\" height=\"1\"/></rect></element>");
	// The rects cover 0 to 1 and 1 to 2, so across four pixels each takes two, and pixels that
	// nothing covers stay 0. The first rect compares the whole state with 0, while the second
	// looks only at bit 0x10, which is why state 1 draws neither.
	layout_element &two = element(*file, "two");
	// state 0: the red left half only
	EXPECT_EQ((std::vector<u32>{ 0xffff0000, 0xffff0000, 0, 0 }), draw(two, 0, 4, 1));
	// state 0x10: the blue right half only
	EXPECT_EQ((std::vector<u32>{ 0, 0, 0xff0000ff, 0xff0000ff }), draw(two, 0x10, 4, 1));
	// state 1: neither
	EXPECT_EQ((std::vector<u32>{ 0, 0, 0, 0 }), draw(two, 1, 4, 1));
}

TEST_F(LayoutTest, ElementAndReelLimits)
{
	// The list runs from 0 to 32, which makes 33 symbols, one more than a reel may have.
	std::string many = "0";
	for (int i = 1; i < 33; ++i)
		many += "," + std::to_string(i);
	EXPECT_EQ("Error parsing XML layout: reel component has more than 32 symbols", load_error("<element name=\"r\"><reel symbollist=\"" + many + "\"/></element>"));
	EXPECT_EQ("Error parsing XML layout: reel component must show at least one symbol", load_error("<element name=\"r\"><reel numsymbolsvisible=\"0\"/></element>"));
	// Neither bounds element names a state, so both stand for the same one and clash. The color
	// check below does the same with a state written out.
	EXPECT_EQ("Error parsing XML layout: rect component has duplicate bounds for state", load_error("<element name=\"r\"><rect><bounds/><bounds/></rect></element>"));
	EXPECT_EQ("Error parsing XML layout: disk component has duplicate color for state", load_error("<element name=\"r\"><disk><color state=\"1\"/><color state=\"1\"/></disk></element>"));
}

} // anonymous namespace
