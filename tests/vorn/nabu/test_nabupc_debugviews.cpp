// The debugger's views over a NABU PC started with debugging on and the
// homebrew boot ROM, made through the machine's view collection: the
// registers of the Z80 with their change marks, the console and log text,
// and the three point lists with their sorting and toggling clicks.  Cells
// are read back from each view's grid.

#include "nabupc_machine.h"

#include "debugger/debugcon.h"
#include "debugger/debugcpu.h"
#include "debugger/debugger.h"
#include "debugger/debugvw.h"
#include "debugger/debugvw_points.h"
#include "debugger/debugvw_state.h"
#include "debugger/debugvw_text.h"
#include "debugger/points.h"
#include "debugger/textbuf.h"
#include "device/distate.h"

#include "strformat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

#if defined(VORN_NABUPC_BOOT_ROM)

class nabupc_debugviews_test : public nabupc_test::nabupc_machine
{
protected:
	void SetUp() override
	{
		options.assign_value("debug", "1", OPTION_PRIORITY_CMDLINE);
		boot(nabupc_test::homebrew_rom());
	}

	debug_view &make(int kind, debug_view_update_func callback = nullptr, void *data = nullptr)
	{
		// drawn as a front end does once it has made the view
		debug_view &view = *machine->debug_view().create_view(kind, callback, data);
		view.begin_update();
		view.finish_update();
		return view;
	}

	static std::string row_text(debug_view const &view, int row)
	{
		std::string text;
		int const width = view.visible_size().x;
		for (int col = 0; col < width; col++)
			text.push_back(char(view.viewdata()[size_t(row) * width + col].byte));
		return text;
	}

	static u8 attrib(debug_view const &view, int col, int row)
	{
		return view.viewdata()[size_t(row) * view.visible_size().x + col].attrib;
	}

	// the row's text without its trailing spaces
	static std::string trimmed(debug_view const &view, int row)
	{
		std::string text = row_text(view, row);
		text.erase(text.find_last_not_of(' ') + 1);
		return text;
	}

	void refresh() { machine->debug_view().refresh_views(DVT_NONE); }

	std::string spaces(int count) { return std::string(count, ' '); }
};

// the labels of the Z80's state view, top to bottom
char const *const z80_rows[] = {
	"cycles", "beamx", "beamy", "frame", "flags", "", "PC", "SP", "AF", "BC", "DE", "HL", "IX", "IY",
	"AF2", "BC2", "DE2", "HL2", "WZ", "R", "I", "IM", "IFF1", "IFF2", "HALT" };

TEST_F(nabupc_debugviews_test, StateViewListsTheZ80sRegistersRightAligned)
{
	auto &view = static_cast<debug_view_state &>(make(DVT_STATE));
	view.set_visible_size({ 40, 30 });
	ASSERT_NE(nullptr, view.source());
	EXPECT_EQ(&cpu(), view.source()->device());
	EXPECT_TRUE(view.source()->name().ends_with(" ':maincpu'")) << view.source()->name();

	EXPECT_EQ(8, view.divider_column());
	ASSERT_EQ(25, view.total_size().y);
	for (int row = 0; row < 25; row++)
	{
		std::string const label = z80_rows[row];
		std::string const text = row_text(view, row);
		if (label.empty())
			EXPECT_EQ(std::string(view.total_size().x, '-'), text.substr(0, view.total_size().x)) << row;
		else
			EXPECT_EQ(label, text.substr(7 - label.size(), label.size())) << row;
	}
	EXPECT_EQ("     PC  0000 ", row_text(view, 6).substr(0, 14));
	for (int col = 0; col < 40; col++)
		EXPECT_EQ(col < 8 ? 0x10 : 0, attrib(view, col, 6)) << col;

	// the divider keeps its auxiliary label part
	EXPECT_EQ(0x10, attrib(view, 0, 5));
	EXPECT_EQ(0x00, attrib(view, 8, 5));

	// a cut view: the rows move up, the cells past the width are not drawn
	view.set_visible_size({ 5, 2 });
	view.set_visible_position({ 5, 6 });
	EXPECT_EQ("PC  0", row_text(view, 0));
	EXPECT_EQ("SP  ", row_text(view, 1).substr(0, 4));

	// sizes the front end may hand over
	for (debug_view_xy size : { debug_view_xy{ 0, 0 }, debug_view_xy{ 1, 1 }, debug_view_xy{ -3, -7 }, debug_view_xy{ 1000, 1000 } })
	{
		view.set_visible_size(size);
		EXPECT_EQ(size_t(std::max(size.x, 0)) * size_t(std::max(size.y, 0)), view.viewdata().size());
	}
}

struct step_capture
{
	debugger_cpu *debugcpu;
	device_debug *cpu;
	int stops = 0;
	bool done = false;
	std::vector<std::vector<debug_view_char>> grids;
};

TEST_F(nabupc_debugviews_test, StateViewMarksExactlyTheRegistersAStepChanged)
{
	// at each stop the front end reads the grid and steps until the first
	// instruction has run
	step_capture capture{ &machine->debugger().cpu(), cpu().debug(), 0, false, {} };
	auto &view = make(DVT_STATE, [] (debug_view &view, void *data)
	{
		auto &capture = *static_cast<step_capture *>(data);
		if (!capture.debugcpu->is_stopped())
			return;
		capture.grids.push_back(view.viewdata());
		++capture.stops;
		// steps until the first instruction has run
		if (capture.cpu->state()->pc() == 0 && capture.stops < 10)
			capture.cpu->single_step();
		else
			capture.done = true;
	}, &capture);
	view.set_visible_size({ 20, 25 });
	machine->debug_view().flush_front_end_updates();

	machine->debugger().request_break();
	while (!capture.done)
		machine->scheduler().run_timeslice();
	ASSERT_LT(capture.stops, 10);
	size_t const last = capture.grids.size() - 1;

	auto changed = [&] (int row) { return capture.grids[last][size_t(row) * 20 + 10].attrib & 0x01; };
	// only the values that changed in the step stay marked: the PC and the
	// refresh counter among the registers
	for (int row = 6; row < 25; row++)
	{
		std::string const label = z80_rows[row];
		bool const expect = (label == "PC" || label == "R");
		EXPECT_EQ(expect, changed(row) != 0) << label;
	}
	EXPECT_EQ(0, changed(3)) << "frame";
	// the label part carries both marks on a changed row
	EXPECT_EQ(0x11, capture.grids[last][6 * 20 + 0].attrib);
}

TEST_F(nabupc_debugviews_test, ConsoleViewFollowsTheTailAndHoldsWhenScrolledUp)
{
	text_buffer &buffer = *machine->debugger().console().get_console_textbuf();
	buffer.clear();
	auto &view = static_cast<debug_view_textbuf &>(make(DVT_CONSOLE));
	view.set_visible_size({ 80, 10 });
	// the current line counts, also when it is empty
	EXPECT_EQ((debug_view_xy{ 80, 1 }), view.total_size());
	EXPECT_EQ(spaces(80), row_text(view, 0));

	// each line is ended by the next, so the last is the current line
	for (int i = 0; i < 3; i++)
		buffer.print(util::string_format(i ? "\nline %d" : "line %d", i));
	refresh();
	EXPECT_EQ("line 0", trimmed(view, 0));
	EXPECT_EQ("line 2", trimmed(view, 2));
	EXPECT_EQ("", trimmed(view, 3));
	EXPECT_EQ(0, view.visible_position().y);

	for (int i = 3; i < 100; i++)
		buffer.print(util::string_format("\nline %d", i));
	refresh();
	EXPECT_EQ(100, view.total_size().y);
	for (int row = 0; row < 10; row++)
		EXPECT_EQ(util::string_format("line %d", 90 + row), trimmed(view, row));
	buffer.print("\nline 100");
	refresh();
	EXPECT_EQ("line 91", trimmed(view, 0));
	EXPECT_EQ("line 100", trimmed(view, 9));
	EXPECT_TRUE(view.following_tail());

	// scrolled up: new lines leave the text in place
	view.set_visible_position({ 0, 20 });
	EXPECT_FALSE(view.following_tail());
	EXPECT_EQ("line 20", trimmed(view, 0));
	buffer.print("\nline 101");
	refresh();
	EXPECT_EQ("line 20", trimmed(view, 0));

	// a line wider than the view is cut and scrolls right
	buffer.clear();
	view.set_visible_position({ 0, 0 });
	buffer.print(std::string(70, 'a') + std::string(30, 'b') + "\n");
	refresh();
	EXPECT_EQ(100, view.total_size().x);
	EXPECT_EQ(std::string(70, 'a') + std::string(10, 'b'), row_text(view, 0));
	view.set_visible_position({ 90, 0 });
	EXPECT_EQ(std::string(10, 'b') + spaces(70), row_text(view, 0));
}

TEST_F(nabupc_debugviews_test, ConsoleViewReturnsToTheTailWhenItsLineLeavesTheRing)
{
	text_buffer &buffer = *machine->debugger().console().get_console_textbuf();
	buffer.clear();
	auto &view = static_cast<debug_view_textbuf &>(make(DVT_CONSOLE));
	for (int i = 0; i < 50; i++)
		buffer.print(util::string_format(i ? "\nold %d" : "old %d", i));
	refresh();
	view.set_visible_position({ 0, 5 });
	ASSERT_FALSE(view.following_tail());
	ASSERT_EQ("old 5", trimmed(view, 0));

	// enough lines to push "old 5" out of the ring
	int n = 0;
	while (buffer.get_seqnum_line(buffer.line_index_to_seqnum(0)) && std::string(buffer.get_seqnum_line(buffer.line_index_to_seqnum(0))).starts_with("old"))
		buffer.print(util::string_format("\nnew %d", n++));
	refresh();
	EXPECT_TRUE(view.following_tail());
	EXPECT_EQ(util::string_format("new %d", n - 1), trimmed(view, 9));

	view.clear();
	refresh();
	EXPECT_EQ(1, view.total_size().y);
	EXPECT_EQ(spaces(80), row_text(view, 0));
}

TEST_F(nabupc_debugviews_test, LogViewShowsTheErrorLog)
{
	text_buffer &buffer = *machine->debugger().console().get_errorlog_textbuf();
	buffer.clear();
	debug_view &view = make(DVT_LOG);
	buffer.print("logged\n");
	refresh();
	EXPECT_EQ(DVT_LOG, view.kind());
	EXPECT_EQ("logged", trimmed(view, 0));
	EXPECT_TRUE(view.sources().empty());
}

TEST_F(nabupc_debugviews_test, BreakpointListSortsAndToggles)
{
	auto &view = static_cast<debug_view_points &>(make(DVT_BREAK_POINTS));
	view.set_visible_size({ 80, 10 });
	std::string const header = "ID\\  En  CPU" + spaces(19) + "Address" + spaces(7) + "Condition" + spaces(9) + "Action" + spaces(11);
	ASSERT_EQ(80u, header.size());
	EXPECT_EQ(header, row_text(view, 0));
	for (int col = 0; col < 80; col++)
		EXPECT_EQ(0x10, attrib(view, col, 0));
	EXPECT_EQ((debug_view_xy{ 80, 10 }), view.total_size());
	EXPECT_EQ(spaces(80), row_text(view, 1));

	device_debug &debug = *cpu().debug();
	int const a = debug.add_breakpoint(0x0010, "1", "");
	int const b = debug.add_breakpoint(0x0001, "a==2", "print 1");
	int const c = debug.add_breakpoint(0x0100, "1", "");
	debug.enable_breakpoint(b, false);
	refresh();
	// gathered by address, then sorted by index
	std::string const row_b = util::string_format("%2X", b) + spaces(3) + "O   :maincpu" + spaces(14) + "0001" + spaces(10) + "a==2" + spaces(14) + "print 1" + spaces(10);
	std::string const row_a = util::string_format("%2X", a) + spaces(3) + "X   :maincpu" + spaces(14) + "0010" + spaces(45);
	EXPECT_EQ(util::string_format("%2X", a), row_text(view, 1).substr(0, 2));
	EXPECT_EQ(row_a, row_text(view, 1));
	EXPECT_EQ(row_b, row_text(view, 2));
	EXPECT_EQ(util::string_format("%2X", c), row_text(view, 3).substr(0, 2));
	// the disabled point's "En" cells are marked
	for (int col = 0; col < 12; col++)
		EXPECT_EQ((col >= 5 && col <= 8) ? 0x01 : 0, attrib(view, col, 2)) << col;
	EXPECT_EQ(0, attrib(view, 5, 1));

	// "En": disabled first, then reversed; "CPU" next: ascending, gathered order kept
	view.on_click(0, { 6, 0 });
	EXPECT_EQ("ID   En\\ CPU ", row_text(view, 0).substr(0, 13));
	EXPECT_EQ(util::string_format("%2X", b), row_text(view, 1).substr(0, 2));
	view.on_click(0, { 5, 0 });
	EXPECT_EQ("ID   En/ CPU ", row_text(view, 0).substr(0, 13));
	EXPECT_EQ(util::string_format("%2X", b), row_text(view, 3).substr(0, 2));
	view.on_click(0, { 20, 0 });
	EXPECT_EQ("CPU\\ ", row_text(view, 0).substr(9, 5));
	EXPECT_EQ(row_b, row_text(view, 1));
	EXPECT_EQ(row_a, row_text(view, 2));

	// a click past the width or on a blank row changes nothing
	view.on_click(0, { 80, 0 });
	EXPECT_EQ(2, view.sort_column());
	view.on_click(0, { 3, 7 });
	EXPECT_TRUE(debug.breakpoint_list().find(0x0001)->second->enabled() == false);

	// a click on a point row switches it
	view.on_click(0, { 3, 1 });
	EXPECT_TRUE(debug.breakpoint_list().find(0x0001)->second->enabled());
	EXPECT_EQ('X', row_text(view, 1)[5]);
	EXPECT_EQ(0, attrib(view, 5, 1));

	// scrolled: visible row 1 shows the third point, and a click on it
	// (in content rows) toggles that one
	view.set_visible_position({ 0, 2 });
	EXPECT_EQ("ID   En  CPU\\", row_text(view, 0).substr(0, 13));
	EXPECT_EQ(util::string_format("%2X", c), row_text(view, 1).substr(0, 2));
	view.on_click(0, { 3, 3 });
	EXPECT_FALSE(debug.breakpoint_list().find(0x0100)->second->enabled());
}

TEST_F(nabupc_debugviews_test, WatchpointAndRegisterpointRows)
{
	device_debug &debug = *cpu().debug();
	auto &watch = static_cast<debug_view_points &>(make(DVT_WATCH_POINTS));
	watch.set_visible_size({ 100, 5 });
	EXPECT_EQ(100, watch.total_size().x);
	int const w1 = debug.add_watchpoint(program(), WRITE, 0xc000, 1, "1", "");
	int const w2 = debug.add_watchpoint(program(), READWRITE, 0x1234, 6, "b@0==0", "");
	refresh();
	std::string const text1 = row_text(watch, 1);
	EXPECT_EQ(util::string_format("%2X", w1), text1.substr(0, 2));
	EXPECT_EQ("X   :maincpu", text1.substr(5, 12));
	EXPECT_EQ(program().name(), text1.substr(31, std::string(program().name()).size()));
	EXPECT_EQ("C000-C000", text1.substr(42, 9));
	EXPECT_EQ("write", text1.substr(60, 5));
	EXPECT_EQ(spaces(33), text1.substr(67));
	std::string const text2 = row_text(watch, 2);
	EXPECT_EQ(util::string_format("%2X", w2), text2.substr(0, 2));
	EXPECT_EQ("1234-1239", text2.substr(42, 9));
	EXPECT_EQ("r/w  ", text2.substr(60, 5));
	EXPECT_EQ("b@0==0", text2.substr(67, 6));

	// a click switches the watchpoint itself
	watch.on_click(0, { 0, 1 });
	EXPECT_FALSE(debug.watchpoint_vector()[0][0]->enabled());
	EXPECT_EQ('O', row_text(watch, 1)[5]);

	auto &regs = static_cast<debug_view_points &>(make(DVT_REGISTER_POINTS));
	regs.set_visible_size({ 66, 4 });
	int const r1 = debug.add_registerpoint("1", "");
	int const r2 = debug.add_registerpoint("pc==5", "print pc");
	refresh();
	EXPECT_EQ("ID\\  En  CPU" + spaces(19) + "Condition" + spaces(9) + "Action" + spaces(11), row_text(regs, 0));
	// newest first as gathered, then by index
	EXPECT_EQ(util::string_format("%2X", r1) + spaces(3) + "X   :maincpu" + spaces(14) + "1" + spaces(34), row_text(regs, 1));
	EXPECT_EQ("pc==5", row_text(regs, 2).substr(31, 5));
	EXPECT_EQ("print pc", row_text(regs, 2).substr(49, 8));
	regs.on_click(0, { 0, 2 });
	EXPECT_FALSE(debug.registerpoint_list().front()->enabled());
	EXPECT_EQ(r2, debug.registerpoint_list().front()->index());
}

TEST_F(nabupc_debugviews_test, ViewsOfTheKindsNotBuiltAreRefused)
{
	for (int kind : { 0, 9, -1 })
		EXPECT_THROW(make(kind), emu_fatalerror) << kind;
}

#endif

} // anonymous namespace
