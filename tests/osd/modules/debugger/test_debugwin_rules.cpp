// The native debugger's rules that need no window: colours, font choice,
// menu tables and keys, view and window layout, scrolling, the wheel, the
// edit box's history, "Copy Visible" and the saved window arrangement.

#include "modules/debugger/debugwin_rules.h"

#include "debugger/debugvw.h"
#include "unicode.h"
#include "xmlfile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace osd::debugger::win;
namespace attr = debug_view_attribute;

// Owns a whole XML tree through its root, so node pointers and references taken from it are valid
// only while the document lives. unique_ptr does not call the deleter on a null pointer.
struct document_deleter { void operator()(xml_tree_node *doc) const { doc->free_document(); } };
using document = std::unique_ptr<xml_tree_node, document_deleter>;

// The returned object is the container above the top element, so callers still step to "debugger"
// or "window" with first_child_named. Keep it in a variable: a temporary would free the nodes at
// the end of the statement.
document parse(char const *text)
{
	return document(xml_tree_node::load_from_text(text, nullptr));
}

// Most rows set several bits at once to pin which one wins. For the background, selected with
// current has a colour of its own, then selected and current each beat what is below them, and
// auxiliary beats visited. For the text, comment beats highlight and highlight beats changed.
TEST(DebugWinColors, AttributesPickTheThemesColours)
{
	theme_colors const &light = *theme_table(THEME_LIGHT);
	struct row { u8 attrib; u32 fg, bg; };
	row const rows[] =
	{
		{ 0, rgb(0, 0, 0), rgb(255, 255, 255) },
		{ attr::selected | attr::current, rgb(0, 0, 0), rgb(255, 192, 128) },
		{ attr::selected | attr::auxiliary, rgb(0, 0, 0), rgb(255, 128, 128) },
		{ attr::current | attr::visited, rgb(0, 0, 0), rgb(255, 255, 0) },
		{ attr::auxiliary | attr::visited, rgb(0, 0, 0), rgb(224, 224, 224) },
		{ attr::visited, rgb(0, 0, 0), rgb(192, 224, 255) },
		{ attr::highlight | attr::changed, rgb(0, 0, 255), rgb(255, 255, 255) },
		{ attr::changed, rgb(255, 0, 0), rgb(255, 255, 255) },
		// a comment is never dimmed
		{ attr::comment | attr::dimmed | attr::highlight, rgb(0, 128, 0), rgb(255, 255, 255) },
		// half way towards the background, rounded up: (0 + 255 + 1) / 2
		{ attr::dimmed, rgb(128, 128, 128), rgb(255, 255, 255) },
		// (255 + 224 + 1) / 2 = 240, (0 + 224 + 1) / 2 = 112
		{ attr::dimmed | attr::changed | attr::auxiliary, rgb(240, 112, 112), rgb(224, 224, 224) },
	};
	for (row const &r : rows)
	{
		cell_colors const c = colors_for(light, r.attrib);
		EXPECT_EQ(r.fg, c.foreground) << int(r.attrib);
		EXPECT_EQ(r.bg, c.background) << int(r.attrib);
	}
	theme_colors const &dark = *theme_table(THEME_DARK);
	EXPECT_EQ(rgb(224, 224, 224), colors_for(dark, 0).foreground);
	EXPECT_EQ(rgb(0, 0, 0), colors_for(dark, 0).background);
	EXPECT_EQ(rgb(176, 96, 0), colors_for(dark, attr::selected | attr::current).background);
	EXPECT_EQ(rgb(0, 64, 128), colors_for(dark, attr::visited).background);
	// A theme number outside the two known ones gives null, so a number from elsewhere has to be
	// checked before the table is dereferenced.
	EXPECT_EQ(nullptr, theme_table(2));
	EXPECT_EQ(nullptr, theme_table(-1));
}

TEST(DebugWinColors, FontOptions)
{
	// Zero and negative sizes fall back to 9 points. Other sizes lose their fraction and are not
	// rounded: 10.7 gives 10, where rounding would give 11.
	EXPECT_EQ(9, font_points(0.0f));
	EXPECT_EQ(9, font_points(-3.0f));
	EXPECT_EQ(10, font_points(10.7f));
	EXPECT_EQ(12, font_points(12.0f));
	// The default face stands in for an empty name and for "auto" in exactly that case; "Auto" is
	// passed on as the name of a font.
	EXPECT_EQ("Lucida Console", font_face(""));
	EXPECT_EQ("Lucida Console", font_face("auto"));
	EXPECT_EQ("Auto", font_face("Auto"));
	EXPECT_EQ("Courier New", font_face("Courier New"));
}

TEST(DebugWinMenus, TablesInMenuOrder)
{
	auto const debug = debug_menu_entries();
	// The count includes entries whose id is 0, such as the one at index 4. Ids do not follow menu
	// order: index 7 holds id 9 and index 9 holds id 7, so an entry's index can't be worked out
	// from its id.
	ASSERT_EQ(19u, debug.size());
	EXPECT_EQ(ID_NEW_MEMORY_WND, debug[0].id);
	EXPECT_STREQ("New (Break|Watch)points Window\tCtrl+B", debug[3].text);
	EXPECT_EQ(0, debug[4].id);
	EXPECT_EQ(9, debug[7].id);
	EXPECT_STREQ("Run to Next CPU\tF6", debug[7].text);
	EXPECT_EQ(7, debug[9].id);
	EXPECT_EQ(13, debug[14].id);
	EXPECT_EQ(15, debug[16].id);
	EXPECT_EQ(14, debug[17].id);
	EXPECT_STREQ("Exit", debug[18].text);

	// The menus' ids follow each other without overlap: memory 17 to 35, disassembly 36 to 41,
	// points from 42, settings up to 48. The media commands start right after, at 49, so an id
	// added to one menu must not run into the next.
	auto const memory = memory_options_entries();
	EXPECT_EQ(17, memory.front().id);
	EXPECT_EQ(35, memory.back().id);
	EXPECT_STREQ("Decrease Bytes Per Line\tCtrl+O", memory.back().text);
	EXPECT_EQ(36, disasm_options_entries().front().id);
	EXPECT_EQ(41, disasm_options_entries().back().id);
	EXPECT_EQ(42, points_options_entries().front().id);
	EXPECT_EQ(48, settings_entries().back().id);

	// Index i is the offset from command 17, and the mapping must hold both ways: command 21 is i
	// = 4, format 12, and format 12 gives 21 again. The order is the menu's, which is why 9, 10
	// and 11 come last.
	int const formats[] = { 1, 2, 4, 8, 12, 13, 14, 15, 9, 10, 11 };
	for (int i = 0; i < 11; i++)
	{
		EXPECT_EQ(formats[i], memory_format_of_command(17 + i));
		EXPECT_EQ(17 + i, command_of_memory_format(formats[i]));
	}
	// 0 means no match in either direction: 28 is one past the last format command (17 + 10), and
	// 3 is not among the formats.
	EXPECT_EQ(0, memory_format_of_command(28));
	EXPECT_EQ(0, command_of_memory_format(3));
}

// Each key is put to all four tables, with 0 for no command. The tables don't know of each other,
// so one key can have two meanings: Ctrl+L is 3 in the common table and 31 in the memory one, and
// the caller has to choose. Extra modifiers are not always refused: F11 with Ctrl and Shift still
// gives Ctrl's 13, and F4 with Alt still gives 38 in the disassembly table.
TEST(DebugWinKeys, CommandsOfKeys)
{
	modifiers const none{};
	modifiers const ctrl{ true, false, false };
	modifiers const shift{ false, true, false };
	modifiers const alt{ false, false, true };
	modifiers const ctrl_shift{ true, true, false };
	struct row { int key; modifiers held; int common, disasm, memory, points; };
	row const rows[] =
	{
		{ 'M', ctrl, 1, 0, 0, 0 },
		{ 'M', none, 0, 0, 0, 0 },
		{ 'D', ctrl, 2, 0, 0, 0 },
		{ 'D', ctrl_shift, 2, 0, 26, 0 },
		{ 'L', ctrl, 3, 0, 31, 0 },   // logical addresses in a memory window
		{ 'B', ctrl, 4, 0, 0, 0 },
		{ vkey::F3, none, 15, 0, 0, 0 },
		{ vkey::F3, shift, 14, 0, 0, 0 },
		{ vkey::F4, none, 0, 38, 0, 0 },
		{ vkey::F4, alt, 16, 38, 0, 0 },
		{ vkey::F5, none, 5, 0, 0, 0 },
		{ vkey::F6, none, 9, 0, 0, 0 },
		{ vkey::F7, none, 8, 0, 0, 0 },
		{ vkey::F8, none, 7, 0, 0, 0 },
		{ vkey::F9, none, 0, 36, 0, 0 },
		{ vkey::F9, shift, 0, 37, 0, 0 },
		{ vkey::F10, none, 11, 0, 0, 0 },
		{ vkey::F11, none, 10, 0, 0, 0 },
		{ vkey::F11, shift, 12, 0, 0, 0 },
		{ vkey::F11, ctrl, 13, 0, 0, 0 },
		{ vkey::F11, ctrl_shift, 13, 0, 0, 0 },
		{ vkey::F12, none, 6, 0, 0, 0 },
		{ 'R', ctrl, 0, 39, 33, 0 },
		{ 'E', ctrl, 0, 40, 0, 0 },
		{ 'E', ctrl_shift, 0, 40, 27, 0 },
		{ 'N', ctrl, 0, 41, 0, 0 },
		{ '1', ctrl, 0, 0, 17, 42 },
		{ '2', ctrl, 0, 0, 18, 43 },
		{ '3', ctrl, 0, 0, 21, 44 },
		{ '3', none, 0, 0, 0, 0 },
		{ '9', ctrl, 0, 0, 24, 0 },
		{ 'O', ctrl, 0, 0, 35, 0 },
		{ 'O', ctrl_shift, 0, 0, 30, 0 },
		{ 'P', ctrl, 0, 0, 34, 0 },
		{ 'Y', ctrl, 0, 0, 32, 0 },
	};
	for (row const &r : rows)
	{
		EXPECT_EQ(r.common, common_key_command(r.key, r.held)) << r.key;
		EXPECT_EQ(r.disasm, disasm_key_command(r.key, r.held)) << r.key;
		EXPECT_EQ(r.memory, memory_key_command(r.key, r.held)) << r.key;
		EXPECT_EQ(r.points, points_key_command(r.key, r.held)) << r.key;
	}
	EXPECT_EQ(5, view_navigation_code(vkey::PRIOR, false));
	EXPECT_EQ(6, view_navigation_code(vkey::NEXT, true));
	EXPECT_EQ(8, view_navigation_code(vkey::HOME, true));
	EXPECT_EQ(9, view_navigation_code(vkey::END, false));
	EXPECT_EQ(12, view_navigation_code(vkey::LEFT, true));
	EXPECT_EQ(4, view_navigation_code(vkey::RIGHT, false));
	EXPECT_EQ(0, view_navigation_code(vkey::TAB, false));
}

TEST(DebugWinLayout, ScrollBarsAndVisibleSize)
{
	// Columns are 8 pixels wide, rows 12 high and both bars 16 thick. In the first case 100 rows
	// need 1200 pixels of 246, so the vertical bar appears; the 80 pixels left hold 10 columns
	// exactly and no horizontal bar is needed. 246 / 12 is 20.5, hence a page of 20 and 21 visible
	// rows.
	view_metrics const m{ 8, 12, 16, 16 };
	// 20 whole rows and part of a 21st with more below: 21 visible rows
	view_layout a = layout_view(m, 10, 100, 0, 0, 96, 246);
	EXPECT_FALSE(a.hscroll);
	EXPECT_TRUE(a.vscroll);
	EXPECT_EQ(20, a.page_rows);
	EXPECT_EQ(21, a.visible_rows);
	EXPECT_EQ((rect{ 80, 0, 96, 246 }), a.vscroll_rect);
	// 80 pixels left: 10 whole columns, all of the content
	EXPECT_EQ(10, a.visible_columns);

	// the vertical bar takes the width that makes a horizontal one needed
	view_layout b = layout_view(m, 11, 100, 0, 0, 96, 246);
	// 11 columns need 88 pixels and would fit in 96, but only 80 remain beside the vertical bar.
	// The check for one bar therefore has to take the other into account.
	EXPECT_TRUE(b.hscroll);
	EXPECT_TRUE(b.vscroll);
	EXPECT_EQ(19, b.page_rows);          // (246 - 16) / 12
	EXPECT_EQ(10, b.page_columns);       // (96 - 16) / 8
	// Each bar stops where the other begins, which leaves a 16 by 16 corner that belongs to
	// neither.
	EXPECT_EQ((rect{ 80, 0, 96, 230 }), b.vscroll_rect);
	EXPECT_EQ((rect{ 0, 230, 80, 246 }), b.hscroll_rect);

	// everything fits: no bars; a top-left past the content comes back
	view_layout c = layout_view(m, 10, 5, 3, 50, 200, 200);
	EXPECT_FALSE(c.hscroll);
	EXPECT_FALSE(c.vscroll);
	EXPECT_EQ(0, c.top);
	EXPECT_EQ(0, c.left);
	EXPECT_EQ(16, c.visible_rows);   // no more content: the part row does not count
	view_layout d = layout_view(m, 10, 100, 0, 95, 96, 246);
	// The lowest top is the row count less the whole rows of a page, 100 - 20 = 80. Using the 21
	// visible rows would give 79 and leave the last row cut off.
	EXPECT_EQ(80, d.top);
}

TEST(DebugWinLayout, ScrollPositions)
{
	namespace sb = scroll_request;
	// 100 rows (maximum 99), page 10
	EXPECT_EQ(19, scroll_position(sb::PAGEDOWN, 10, 10, 99, 0));   // by 9
	// A page step is one less than the page, so one row stays in view: 10 - 9 = 1, and 3 - 9 is
	// held at 0.
	EXPECT_EQ(1, scroll_position(sb::PAGEUP, 10, 10, 99, 0));
	EXPECT_EQ(0, scroll_position(sb::PAGEUP, 3, 10, 99, 0));
	EXPECT_EQ(11, scroll_position(sb::LINEDOWN, 10, 10, 99, 0));
	EXPECT_EQ(9, scroll_position(sb::LINEUP, 10, 10, 99, 0));
	// The end of a drag keeps the current position and ignores the thumb's 40; only tracking
	// follows the thumb.
	EXPECT_EQ(10, scroll_position(sb::THUMBPOSITION, 10, 10, 99, 40));
	EXPECT_EQ(40, scroll_position(sb::THUMBTRACK, 10, 10, 99, 40));
	// The last position is maximum - page + 1 = 99 - 10 + 1 = 90, which also limits a thumb
	// position of 500.
	EXPECT_EQ(90, scroll_position(sb::BOTTOM, 10, 10, 99, 0));
	EXPECT_EQ(90, scroll_position(sb::THUMBTRACK, 10, 10, 99, 500));
	EXPECT_EQ(0, scroll_position(sb::TOP, 10, 10, 99, 0));
	// a page as large as the content: nowhere to go
	EXPECT_EQ(0, scroll_position(sb::LINEDOWN, 0, 20, 9, 0));
}

// A notch is 120 units, and what does not fill one is carried over with its sign. -100 gives 0 and
// not -1, as the division goes towards zero; then 10 is left over, and 10 + 110 makes one notch.
TEST(DebugWinLayout, WheelNotches)
{
	wheel_accumulator wheel;
	EXPECT_EQ(0, wheel.add(60));
	EXPECT_EQ(1, wheel.add(60));
	EXPECT_EQ(-2, wheel.add(-240));
	EXPECT_EQ(0, wheel.add(-100));
	EXPECT_EQ(0, wheel.add(110));     // -100 + 110 = 10 left over
	EXPECT_EQ(1, wheel.add(110));
}

TEST(DebugWinLayout, WindowKinds)
{
	// Panes keep 3 pixels from the edge and 6 from each other. The edit line is the 12-pixel row
	// plus 4, so it starts at 400 - 3 - 16 = 381. Half of 381, rounded down, is the 190 that
	// splits the upper part, with 3 pixels left free on either side.
	console_rects const c = layout_console(rect{ 0, 0, 600, 400 }, 150, 12);
	EXPECT_EQ((rect{ 3, 3, 153, 397 }), c.registers);
	EXPECT_EQ((rect{ 159, 381, 597, 397 }), c.edit);     // 400 - 19
	EXPECT_EQ((rect{ 159, 3, 597, 187 }), c.disasm);     // m = 190
	EXPECT_EQ((rect{ 159, 193, 597, 378 }), c.console);

	// The middle of 401 is 200, rounded down, so the edit box ends at 197 and the selector starts
	// at 203; the odd pixel goes to the selector.
	edit_view_rects const e = layout_edit_view(rect{ 0, 0, 401, 200 }, 12);
	EXPECT_EQ((rect{ 3, 3, 197, 22 }), e.edit);
	EXPECT_EQ((rect{ 203, 3, 398, 22 }), e.selector);
	EXPECT_EQ((rect{ 3, 28, 398, 197 }), e.view);

	// A window that fits is moved and keeps its size: 900 to 1200 becomes 700 to 1000. One larger
	// than the area is cut to it, and one already inside is left alone.
	rect const work{ 0, 0, 1000, 700 };
	EXPECT_EQ((rect{ 700, 100, 1000, 300 }), keep_on_work_area(rect{ 900, 100, 1200, 300 }, work));
	EXPECT_EQ((rect{ 0, 500, 300, 700 }), keep_on_work_area(rect{ -50, 600, 250, 800 }, work));
	EXPECT_EQ((rect{ 0, 0, 1000, 700 }), keep_on_work_area(rect{ -100, -10, 1100, 800 }, work));
	EXPECT_EQ((rect{ 10, 10, 20, 20 }), keep_on_work_area(rect{ 10, 10, 20, 20 }, work));
}

// Entries are held newest first. Up goes to older lines and Down to newer ones, both wrapping at
// the ends, and an empty history returns false.
TEST(DebugWinEditBox, HistoryWalksAndWraps)
{
	edit_history h;
	std::u16string line;
	EXPECT_FALSE(h.up(line));
	EXPECT_FALSE(h.down(line));
	h.enter(u"one");
	EXPECT_TRUE(h.down(line));
	EXPECT_EQ(u"one", line);    // one entry: that entry
	h.enter(u"two");
	h.enter(u"three");
	h.enter(u"three");          // the newest again is not added
	h.enter(u"");
	ASSERT_EQ(3u, h.entries().size());
	EXPECT_TRUE(h.up(line));
	EXPECT_EQ(u"three", line);  // Up after Enter: the newest
	h.up(line);
	EXPECT_EQ(u"two", line);
	h.up(line);
	EXPECT_EQ(u"one", line);
	h.up(line);
	EXPECT_EQ(u"three", line);  // from the oldest round to the newest
	h.enter(u"x");
	h.down(line);
	// Enter restarts the walk as if the oldest line had just been shown. With x, three, two, one,
	// Up would wrap to x, and Down goes one newer than "one".
	EXPECT_EQ(u"two", line);    // Down after Enter: the second oldest

	edit_history full;
	for (int i = 0; i < 101; i++)
		full.enter(u"line " + utf8_to_wide_text(std::to_string(i)));
	ASSERT_EQ(100u, full.entries().size());
	EXPECT_EQ(u"line 100", full.entries().front());
	EXPECT_EQ(u"line 1", full.entries().back());
}

TEST(DebugWinEditBox, CopyVisibleText)
{
	std::string const cells = "AB  " "    " "C   ";
	// The cells are one run of 4 columns by 3 rows. Each row loses its trailing spaces and ends
	// with CR LF, the last one too.
	EXPECT_EQ(u"AB\r\n\r\nC\r\n", visible_text({ reinterpret_cast<u8 const *>(cells.data()), cells.size() }, 4, 3));
	// blank rows at the top keep their spaces
	std::string const top = "  " "x ";
	EXPECT_EQ(u"  \r\nx\r\n", visible_text({ reinterpret_cast<u8 const *>(top.data()), top.size() }, 2, 2));
	// A cell's byte is taken as the character code itself, so 0xe9 becomes U+00E9 and is not read
	// as part of a UTF-8 sequence.
	std::string const high = "\xe9";
	EXPECT_EQ(u"\u00e9\r\n", visible_text({ reinterpret_cast<u8 const *>(high.data()), high.size() }, 1, 1));
}

TEST(DebugWinMedia, LabelsAndFileTypes)
{
	// No file name gives "---" whatever else is passed. The third argument counts only when the
	// second is not empty, and may be null.
	EXPECT_EQ("---", media_label("", "", nullptr));
	EXPECT_EQ("game.dsk", media_label("game.dsk", "", "ignored"));
	EXPECT_EQ("game.dsk (flop1: Disk A)", media_label("game.dsk", "flop1", "Disk A"));
	EXPECT_EQ("game.dsk (flop1)", media_label("game.dsk", "flop1", nullptr));
	EXPECT_EQ("Floppydisk1 (flop1): ---", media_item_text("floppydisk1", "flop1", "---"));
	EXPECT_EQ("Cassette (cass): tape.wav", media_item_text("cassette", "cass", "tape.wav"));

	// The flag adds the archive row between the other two, so the index of "All Files" depends on
	// it: 2 here, 1 without archives. An empty extension list still keeps its first row, with an
	// empty pattern.
	auto const types = dialog_file_types("dsk,img", true);
	ASSERT_EQ(3u, types.size());
	EXPECT_EQ("Media Image Files (*.dsk; *.img)", types[0].name);
	EXPECT_EQ("*.dsk;*.img", types[0].pattern);
	EXPECT_EQ("Archive Files (*.zip; *.7z)", types[1].name);
	EXPECT_EQ("*.zip;*.7z", types[1].pattern);
	EXPECT_EQ("All Files (*.*)", types[2].name);
	EXPECT_EQ("*.*", types[2].pattern);
	EXPECT_EQ("dsk", default_extension("dsk,img"));

	auto const bare = dialog_file_types("", false);
	ASSERT_EQ(2u, bare.size());
	EXPECT_EQ("Media Image Files ()", bare[0].name);
	EXPECT_EQ("", bare[0].pattern);
	EXPECT_EQ("", default_extension(""));

	// Each device takes a block of 11 ids from 49 on, and the operation is the offset within it:
	// device 1 playing a tape is 49 + 11 + 5 = 65. An operation numbered 11 or more would land in
	// the next device's block.
	EXPECT_EQ(49, media_command_id(0, MEDIA_MOUNT));
	EXPECT_EQ(49 + 11 + 5, media_command_id(1, MEDIA_TAPE_PLAY));
}

TEST(DebugWinArrangement, PlacementHistoryAndViewPosition)
{
	document doc(xml_tree_node::create_document());
	xml_tree_node &window = *doc->append_child("window");
	save_placement(window, placement{ 10, 20, 300, 200 });
	edit_history h;
	h.enter(u"bpset 140d");
	h.enter(u"go");
	save_history(window, h);
	// The scroll position is stored in pixels, column 2 * 8 = 16 and row 3 * 12 = 36, so loading
	// needs the cell size to get back to 2 and 3.
	save_view_position(window, view_position{ true, true, 5, 7, 2, 3 }, 8, 12);

	EXPECT_EQ(10, window.attribute_as_integer("position_x", -1));
	EXPECT_EQ(200, window.attribute_as_integer("size_y", -1));
	xml_tree_node const *const items = window.first_child_named("history");
	ASSERT_NE(nullptr, items);
	EXPECT_EQ("bpset 140d", items->first_child_named("item")->get_value());   // oldest first
	EXPECT_EQ(16, window.first_child_named("scroll")->attribute_as_integer("position_x", -1));
	EXPECT_EQ(36, window.first_child_named("scroll")->attribute_as_integer("position_y", -1));

	edit_history back;
	// Loading replaces what the box held: "stale" must be gone, the newest line is in front again
	// although the file lists it last, and the walk starts over at 0.
	back.enter(u"stale");
	load_history(window, back);
	ASSERT_EQ(2u, back.entries().size());
	EXPECT_EQ(u"go", back.entries().front());
	EXPECT_EQ(0, back.position());

	placement const p = load_placement(window, placement{});
	EXPECT_EQ(300, p.width);
	// The first flag says whether the view has a cursor and comes from the view as it stands; the
	// second starts false here and is set by the saved selection.
	view_position const v = load_view_position(window, view_position{ true, false, 0, 0, 0, 0 }, 8, 12);
	EXPECT_TRUE(v.cursor_visible);
	EXPECT_EQ(5, v.cursor_x);
	EXPECT_EQ(7, v.cursor_y);
	EXPECT_EQ(2, v.left);
	EXPECT_EQ(3, v.top);

	// missing attributes keep the current values; a view without a cursor
	// ignores a selection
	document partial = parse("<window position_x=\"4\"><selection visible=\"1\" start_x=\"5\"/><history><item/><item>a</item></history></window>");
	ASSERT_TRUE(partial);
	xml_tree_node const &w = *partial->first_child_named("window");
	// Only position_x is in the file, so x becomes 4 while 2, 3 and 4 stay as passed in.
	placement const q = load_placement(w, placement{ 1, 2, 3, 4 });
	EXPECT_EQ(4, q.x);
	EXPECT_EQ(2, q.y);
	EXPECT_EQ(4, q.height);
	view_position const nocursor = load_view_position(w, view_position{ false, false, 1, 1, 0, 0 }, 8, 12);
	EXPECT_FALSE(nocursor.cursor_visible);
	EXPECT_EQ(1, nocursor.cursor_x);
	edit_history skipped;
	load_history(w, skipped);
	// The item without text is skipped, which leaves only "a".
	ASSERT_EQ(1u, skipped.entries().size());
}

TEST(DebugWinArrangement, SettingsAndWindowTypes)
{
	debugger_settings s;
	document doc = parse("<debugger savewindows=\"0\"><colors theme=\"1\"/></debugger>");
	ASSERT_TRUE(doc);
	load_settings(*doc->first_child_named("debugger"), s);
	EXPECT_FALSE(s.save_windows);
	EXPECT_EQ(THEME_DARK, s.theme);

	// a theme of 2 leaves the one in force; a missing attribute keeps it
	document bad = parse("<debugger><colors theme=\"2\"/></debugger>");
	// This uses the same settings object as the first load on purpose: false and dark can only
	// still be there if the second load left them alone.
	load_settings(*bad->first_child_named("debugger"), s);
	EXPECT_FALSE(s.save_windows);
	EXPECT_EQ(THEME_DARK, s.theme);

	document out(xml_tree_node::create_document());
	xml_tree_node &section = *out->append_child("debugger");
	save_settings(section, debugger_settings{ false, THEME_LIGHT });
	// The default of -1 tells a saved 0 from an attribute that was never written.
	EXPECT_EQ(0, section.attribute_as_integer("savewindows", -1));
	EXPECT_EQ(0, section.first_child_named("colors")->attribute_as_integer("theme", -1));

	document windows = parse("<debugger><window type=\"1\"/><colors/><window type=\"3\"/><window/><window type=\"9\"/></debugger>");
	std::vector<int> types;
	// Windows come in file order and other elements are passed over. A missing type arrives as -1
	// and an unknown 9 arrives unchanged, so the callback has to check the type itself.
	for_each_saved_window(*windows->first_child_named("debugger"), [&types] (int type, xml_tree_node const &) { types.push_back(type); });
	EXPECT_EQ((std::vector<int>{ 1, 3, -1, 9 }), types);
}

} // anonymous namespace
