// The debugger's views over a NABU PC started with debugging on and the
// homebrew boot ROM, made through the machine's view collection: the
// registers of the Z80 with their change marks, the console and log text,
// the three point lists with their sorting and toggling clicks, the
// disassembly following the PC and the memory dump with its cursor and
// typing.  Cells are read back from each view's grid.

#include "nabupc_machine.h"

#include "debugger/debugcon.h"
#include "debugger/debugcpu.h"
#include "debugger/debugger.h"
#include "debugger/debugvw.h"
#include "debugger/debugvw_disasm.h"
#include "debugger/debugvw_memory.h"
#include "debugger/debugvw_points.h"
#include "debugger/debugvw_state.h"
#include "debugger/debugvw_text.h"
#include "debugger/points.h"
#include "debugger/textbuf.h"
#include "device/distate.h"

#include "strformat.h"

#include "nabupc_build_files.h"

#include <gtest/gtest.h>

#include <functional>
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

TEST_F(nabupc_debugviews_test, StateViewCutsRowsLongerThanALine)
{
	// a register whose label is wider than a line: its row and the
	// dividers, as wide as the view's total, end at column 255
	static u16 wide_register = 0x1234;
	static std::string const label = "W" + std::string(299, 'w');
	cpu().add_state_entry(1000, label.c_str(), wide_register);
	auto &view = static_cast<debug_view_state &>(make(DVT_STATE));
	view.set_visible_size({ 320, 27 });
	ASSERT_EQ(26, view.total_size().y);
	EXPECT_EQ(302, view.divider_column());
	// longest label, widest value (the cycles' 8), 4
	EXPECT_EQ(300 + 8 + 4, view.total_size().x);

	std::string const row = row_text(view, 25);
	EXPECT_EQ(spaces(1) + label.substr(0, 254) + spaces(65), row);
	EXPECT_EQ(std::string(255, '-') + spaces(65), row_text(view, 5));
	for (int col : { 0, 254, 255, 319 })
	{
		EXPECT_EQ(col < 255 ? 0x10 : 0x00, attrib(view, col, 25) & 0x10) << col;
		EXPECT_EQ(col < 255 ? 0x10 : 0x00, attrib(view, col, 5) & 0x10) << col;
	}
	// the other labels are pushed right past the cut, so only their
	// label part is left
	EXPECT_EQ(spaces(320), row_text(view, 6));
	EXPECT_EQ(0x10, attrib(view, 254, 6));
	EXPECT_EQ(0x00, attrib(view, 255, 6));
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
	// at the first stop the front end reads the grid and steps once; at
	// the second it reads the grid again.  The front end acts only inside
	// the wait loop: the machine counts as stopped from its start, before
	// any instruction has reached the hook.
	step_capture capture{ &machine->debugger().cpu(), cpu().debug(), 0, false, {} };
	auto &view = make(DVT_STATE, [] (debug_view &view, void *data)
	{
		auto &capture = *static_cast<step_capture *>(data);
		if (!capture.debugcpu->is_stopped() || !capture.debugcpu->own_code_running())
			return;
		capture.grids.push_back(view.viewdata());
		if (++capture.stops == 1)
			capture.cpu->single_step();
		else
			capture.done = true;
	}, &capture);
	view.set_visible_size({ 20, 25 });
	machine->debug_view().flush_front_end_updates();

	machine->debugger().request_break();
	for (int slices = 0; slices < 100 && !capture.done; slices++)
		machine->scheduler().run_timeslice();
	ASSERT_EQ(2, capture.stops);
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

struct stop_record
{
	debugger_cpu *debugcpu;
	device_debug *cpu;
	std::vector<offs_t> pcs;
	// what the front end does at a stop, after the PC is recorded
	std::function<void (stop_record &)> at_stop;
};

// a view's update call as a front end acts on it: only at stops in the wait
// loop, not at calls outside it (the first flush, before the machine has
// run), even though the machine counts as stopped from its start
void record_stop(debug_view &view, void *data)
{
	auto &record = *static_cast<stop_record *>(data);
	if (!record.debugcpu->is_stopped() || !record.debugcpu->own_code_running())
		return;
	record.pcs.push_back(record.cpu->state()->pcbase());
	record.at_stop(record);
}

TEST_F(nabupc_debugviews_test, ABreakThenStepsStopAtEachFollowingInstruction)
{
	// the front end steps at every stop in the wait loop
	stop_record record{ &machine->debugger().cpu(), cpu().debug(), {}, [] (stop_record &record)
	{
		if (record.pcs.size() < 4)
			record.cpu->single_step();
	} };
	make(DVT_STATE, record_stop, &record);
	machine->debug_view().flush_front_end_updates();
	EXPECT_TRUE(record.pcs.empty());

	machine->debugger().request_break();
	for (int slices = 0; slices < 100 && record.pcs.size() < 4; slices++)
		machine->scheduler().run_timeslice();
	// di, ld sp,BFF0, jp 0007
	EXPECT_EQ((std::vector<offs_t>{ 0x0000, 0x0001, 0x0004, 0x0007 }), record.pcs);
}

TEST_F(nabupc_debugviews_test, ABreakpointEnabledByAClickStopsTheMachine)
{
	// the device's only breakpoint, disabled, then switched on in the list
	device_debug &debug = *cpu().debug();
	int const bp = debug.add_breakpoint(0x0007, "1", "");
	debug.enable_breakpoint(bp, false);
	auto &list = static_cast<debug_view_points &>(make(DVT_BREAK_POINTS));
	list.set_visible_size({ 80, 4 });
	list.on_click(0, { 3, 1 });
	ASSERT_TRUE(debug.breakpoint_list().find(0x0007)->second->enabled());

	// at the first stop the front end lets the machine go
	stop_record record{ &machine->debugger().cpu(), cpu().debug(), {}, [] (stop_record &record)
	{
		if (record.pcs.size() == 1)
			record.cpu->go();
	} };
	make(DVT_STATE, record_stop, &record);
	machine->debugger().request_break();
	for (int slices = 0; slices < 100 && record.pcs.size() < 2; slices++)
		machine->scheduler().run_timeslice();
	EXPECT_EQ((std::vector<offs_t>{ 0x0000, 0x0007 }), record.pcs);
}

TEST_F(nabupc_debugviews_test, TrackingMarksEveryInstructionTheRunningMachineReaches)
{
	// the machine runs free from 0000 to the go target 0011, through the
	// clear loop: the first byte of each instruction it ran is marked, the
	// bytes inside one are not
	device_debug &debug = *cpu().debug();
	debug.set_track_pc(true);
	stop_record record{ &machine->debugger().cpu(), cpu().debug(), {}, [] (stop_record &record)
	{
		if (record.pcs.size() == 1)
			record.cpu->go(0x0011);
	} };
	make(DVT_STATE, record_stop, &record);
	machine->debugger().request_break();
	for (int slices = 0; slices < 100 && record.pcs.size() < 2; slices++)
		machine->scheduler().run_timeslice();
	ASSERT_EQ((std::vector<offs_t>{ 0x0000, 0x0011 }), record.pcs);
	for (offs_t pc : { 0x0000, 0x0001, 0x0004, 0x0007, 0x000a, 0x000c, 0x000e, 0x000f, 0x0011 })
		EXPECT_TRUE(debug.pc_visited(pc)) << pc;
	for (offs_t pc : { 0x0002, 0x0003, 0x0005, 0x0006, 0x0008, 0x000b, 0x000d, 0x0010, 0x0012 })
		EXPECT_FALSE(debug.pc_visited(pc)) << pc;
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

TEST_F(nabupc_debugviews_test, ViewsOfUnknownKindsAreRefused)
{
	for (int kind : { 0, 9, -1 })
		EXPECT_THROW(make(kind), emu_fatalerror) << kind;
}

// the text padded with spaces to a width
std::string pad(std::string text, size_t width)
{
	text.resize(std::max(text.size(), width), ' ');
	return text;
}

TEST_F(nabupc_debugviews_test, DisassemblyViewShowsThePCLineBreakpointsAndComments)
{
	auto &view = static_cast<debug_view_disasm &>(make(DVT_DISASSEMBLY));
	ASSERT_NE(nullptr, view.source());
	EXPECT_EQ(&cpu(), view.source()->device());
	EXPECT_TRUE(view.source()->name().ends_with(" ':maincpu'")) << view.source()->name();
	EXPECT_TRUE(view.cursor_supported());
	view.set_expression("curpc");
	view.set_visible_size({ 109, 10 });

	// address " 0000" to column 6, the text to 58, the bytes to 109
	EXPECT_EQ((debug_view_xy{ 109, 1000 }), view.total_size());
	EXPECT_EQ(pad(" 0000", 6) + pad(" di", 52) + pad(" F3", 51), row_text(view, 0));
	EXPECT_EQ(pad(" 0001", 6) + pad(" ld   sp,$BFF0", 52) + pad(" 31 F0 BF", 51), row_text(view, 1));
	EXPECT_EQ(pad(" 0004", 6) + pad(" jp   $0007", 52) + pad(" C3 07 00", 51), row_text(view, 2));
	for (int col = 0; col < 109; col++)
	{
		bool const aux = col < 6 || col >= 58;
		EXPECT_EQ(aux ? 0x30 : 0x20, attrib(view, col, 0)) << col;
		EXPECT_EQ(aux ? 0x10 : 0x00, attrib(view, col, 1)) << col;
	}

	// a breakpoint, enabled or not, marks its line; on the PC line the PC
	// mark wins
	device_debug &debug = *cpu().debug();
	int const bp = debug.add_breakpoint(0x0001, "1", "");
	debug.add_breakpoint(0x0000, "1", "");
	debug.enable_breakpoint(bp, false);
	refresh();
	EXPECT_EQ(0x11, attrib(view, 0, 1));
	EXPECT_EQ(0x01, attrib(view, 10, 1));
	EXPECT_EQ(0x20, attrib(view, 10, 0));
	debug.remove_all_breakpoints();

	// comments: mode 3 and mode 0 alike draw the comment column
	debug.add_comment(0x000c, "clear loop", 0xff0000);
	for (int mode : { 3, 0 })
	{
		view.set_right_column(mode);
		EXPECT_EQ(pad(" 000C", 6) + pad(" ld   (hl),$00", 52) + pad(" // clear loop", 51), row_text(view, 5)) << mode;
		EXPECT_EQ(std::string(51, ' '), row_text(view, 4).substr(58)) << mode;
		for (int col = 58; col < 109; col++)
		{
			EXPECT_EQ(0x50, attrib(view, col, 5)) << col;
			EXPECT_EQ(0x50, attrib(view, col, 4)) << col;
		}
	}

	// a visited line adds its mark to the others
	view.set_right_column(1);
	debug.set_track_pc(true);
	debug.mark_pc_visited(0x0000);
	debug.mark_pc_visited(0x0004);
	refresh();
	EXPECT_EQ(0xa0, attrib(view, 10, 0));
	EXPECT_EQ(0x90, attrib(view, 0, 2));
	EXPECT_EQ(0x00, attrib(view, 10, 1));

	// bytes that do not fit are cut; the ellipsis sits past the total width
	// less 3, outside a view this narrow
	view.set_visible_size({ 62, 3 });
	EXPECT_EQ(" 31 ", row_text(view, 1).substr(58));
}

TEST_F(nabupc_debugviews_test, DisassemblyViewKeepsScrollsAndRebuildsAroundThePC)
{
	// no-operations around 3000
	for (offs_t address = 0x2e00; address < 0x3600; address++)
		program().write_8(address, 0x00);
	auto &view = static_cast<debug_view_disasm &>(make(DVT_DISASSEMBLY));
	view.set_expression("curpc");
	view.set_visible_size({ 109, 10 });
	auto set_pc = [&] (offs_t pc)
	{
		cpu().set_state_int(STATE_GENPC, pc);
		refresh();
	};
	auto address_at = [&] (int row) { return row_text(view, row).substr(1, 4); };

	// not listed: built with three lines above the PC
	set_pc(0x3000);
	EXPECT_EQ(0, view.visible_position().y);
	EXPECT_EQ("2FFD", address_at(0));
	EXPECT_EQ("3000", address_at(3));
	EXPECT_EQ(0x30, attrib(view, 0, 3));

	// listed but below the band of the visible rows less two: scrolled so
	// that three lines stay above it
	set_pc(0x3005);
	EXPECT_EQ(5, view.visible_position().y);
	EXPECT_EQ("3005", address_at(3));
	EXPECT_EQ(0x30, attrib(view, 0, 3));

	// inside the band: nothing moves
	set_pc(0x3009);
	EXPECT_EQ(5, view.visible_position().y);
	EXPECT_EQ(0x30, attrib(view, 0, 7));
	set_pc(0x300a);
	EXPECT_EQ(10, view.visible_position().y);

	// past the list: rebuilt around it
	set_pc(0x3500);
	EXPECT_EQ(0, view.visible_position().y);
	EXPECT_EQ("3500", address_at(3));

	// near the bottom of the space: the backward search does not wrap, and
	// fewer lines than three stand above
	struct case_t { offs_t pc; char const *row0; int pc_row; };
	for (case_t c : { case_t{ 0x000c, "0004", 3 }, case_t{ 0x0001, "0000", 1 }, case_t{ 0x0010, "0010", 0 } })
	{
		set_pc(c.pc);
		EXPECT_EQ(c.row0, address_at(0)) << c.pc;
		EXPECT_EQ(0x30, attrib(view, 0, c.pc_row)) << c.pc;
	}

	// any other text is an ordinary expression: the window starts at its
	// value, with no lines above the PC
	set_pc(0x000c);
	for (char const *text : { "CURPC", " curpc", "curpc+2" })
	{
		view.set_expression(text);
		EXPECT_EQ(text == std::string("curpc+2") ? "000E" : "000C", address_at(0)) << text;
		EXPECT_EQ(0, view.visible_position().y) << text;
	}

	// an expression that does not parse keeps the last one
	view.set_expression("4");
	view.set_expression("4+");
	EXPECT_EQ("0004", address_at(0));
}

TEST_F(nabupc_debugviews_test, DisassemblyViewCursorKeysAndClicks)
{
	auto &view = static_cast<debug_view_disasm &>(make(DVT_DISASSEMBLY));
	view.set_expression("curpc");
	view.set_visible_size({ 109, 10 });

	// a click shows the cursor on its line; a second click on it hides it
	view.on_click(1, { 3, 2 });
	EXPECT_TRUE(view.cursor_visible());
	EXPECT_EQ(0x0004u, view.selected_address());
	EXPECT_EQ(0x12, attrib(view, 0, 2));
	view.on_click(1, { 30, 2 });
	EXPECT_FALSE(view.cursor_visible());
	EXPECT_EQ(0x10, attrib(view, 0, 2));
	view.on_click(1, { 30, 2 });
	EXPECT_TRUE(view.cursor_visible());

	struct key_case { int key; s32 row; s32 top; };
	key_case const keys[] = {
		{ 2, 3, 0 },       // down
		{ 1, 2, 0 },       // up
		{ 6, 9, 1 },       // page down: visible rows less 3, kept in view
		{ 5, 2, 1 },       // page up
		{ 10, 999, 990 },  // control+end: the last rows fill the view
		{ 2, 999, 990 },   // down on the last line
		{ 7, 0, 0 },       // home: the PC line
		{ 1, 0, 0 },       // up on the first line
		{ 3, 0, 0 }, { 4, 0, 0 }, { 'a', 0, 0 }, { -1, 0, 0 }, { 100000, 0, 0 },
		{ 8, 0, 0 },       // control+home
	};
	for (key_case const &k : keys)
	{
		view.on_char(k.key);
		EXPECT_EQ(k.row, view.cursor_position().y) << k.key;
		EXPECT_EQ(k.top, view.visible_position().y) << k.key;
	}
	EXPECT_EQ(0x0000u, view.selected_address());

	// home with the PC outside the list leaves the cursor
	view.set_expression("100");
	view.on_char(2);
	view.on_char(7);
	EXPECT_EQ(1, view.cursor_position().y);

	// a click far past the list lands on its last line
	view.on_click(1, { 5, 5000 });
	EXPECT_EQ(999, view.cursor_position().y);

	// front-end sizes
	for (debug_view_xy size : { debug_view_xy{ 0, 0 }, debug_view_xy{ 1, 1 }, debug_view_xy{ 1000, 1000 } })
	{
		view.set_visible_size(size);
		refresh();
		EXPECT_EQ(size_t(size.x) * size_t(size.y), view.viewdata().size());
	}
}

// a view's memory source by its name's start
debug_view_source const *find_source(debug_view const &view, std::string_view start)
{
	for (auto const &source : view.sources())
		if (source->name().starts_with(start))
			return source.get();
	return nullptr;
}

TEST_F(nabupc_debugviews_test, MemoryViewDumpsTheProgramSpace)
{
	auto &view = static_cast<debug_view_memory &>(make(DVT_MEMORY));
	view.set_visible_size({ 78, 4 });
	ASSERT_NE(nullptr, view.source());
	EXPECT_EQ(&cpu(), view.source()->device());
	EXPECT_TRUE(view.source()->name().ends_with(" ':maincpu' program space memory")) << view.source()->name();

	EXPECT_EQ(1, view.data_format());
	EXPECT_EQ(16u, view.chunks_per_row());
	EXPECT_EQ("    %04X", view.address_format());
	EXPECT_EQ((debug_view_xy{ 78, 0x1000 }), view.total_size());
	EXPECT_TRUE(view.cursor_supported());

	std::string const text = "\xF3" "1" "\xF0\xBF\xC3" "..!." "\xC0" "..6.#.";
	EXPECT_EQ("     0000 " " F3 31 F0 BF C3 07 00 21 00 C0 06 10 36 00 23 10  " " " + text + " ", row_text(view, 0));
	for (int col = 0; col < 78; col++)
		EXPECT_EQ((col >= 10 && col < 60) ? 0x00 : 0x10, attrib(view, col, 0)) << col;

	// the text column: a tab shows as a blank, 0xAD as a dash
	program().write_8(0xc000, 0x09);
	program().write_8(0xc001, 0xad);
	program().write_8(0xc002, 0x7f);
	program().write_8(0xc003, 0xa0);
	view.set_expression("c000");
	EXPECT_EQ("     C000 ", row_text(view, 0).substr(0, 10));
	EXPECT_EQ(" -." "\xA0", row_text(view, 0).substr(61, 4));

	// reversed: text, chunks right to left, then the address
	view.set_expression("0");
	view.set_reverse(true);
	EXPECT_EQ("%04X    ", view.address_format());
	EXPECT_EQ(" " + text + " " " 10 23 00 36 10 06 C0 00 21 00 07 C3 BF F0 31 F3  " " 0000     ", row_text(view, 0));
	view.set_reverse(false);

	// address radixes; others are ignored
	view.set_address_radix(8);
	EXPECT_EQ("     %06o", view.address_format());
	EXPECT_EQ(81, view.total_size().x);
	EXPECT_EQ("      000000 ", row_text(view, 0).substr(0, 13));
	view.set_address_radix(10);
	EXPECT_EQ("%10d", view.address_format());
	EXPECT_EQ(80, view.total_size().x);
	view.set_address_radix(2);
	EXPECT_EQ(10, view.address_radix());
	view.set_address_radix(16);

	// formats that are not formats, and zero chunks, change nothing
	for (int format : { -1, 0, 3, 5, 6, 7, 16 })
	{
		view.set_data_format(format);
		EXPECT_EQ(1, view.data_format()) << format;
	}
	view.set_chunks_per_row(0);
	EXPECT_EQ(16u, view.chunks_per_row());
	view.set_chunks_per_row(8);
	EXPECT_EQ((debug_view_xy{ 10 + 26 + 10, 0x2000 }), view.total_size());
	EXPECT_EQ(" F3 31 F0 BF C3 07 00 21  ", row_text(view, 0).substr(10, 26));

	// front-end sizes
	for (debug_view_xy size : { debug_view_xy{ 0, 0 }, debug_view_xy{ 1, 1 }, debug_view_xy{ 1000, 1000 } })
	{
		view.set_visible_size(size);
		refresh();
		EXPECT_EQ(size_t(size.x) * size_t(size.y), view.viewdata().size());
	}
}

TEST_F(nabupc_debugviews_test, MemoryViewTypesDigitsAndMovesItsCursor)
{
	auto &view = static_cast<debug_view_memory &>(make(DVT_MEMORY));
	view.set_visible_size({ 78, 10 });
	auto cursor_is = [&] (u64 address, int shift)
	{
		auto const pos = view.cursor_address();
		return pos.address == address && pos.shift == shift;
	};

	// the view jumps to the expression with the cursor on its first digit
	view.set_expression("c000");
	view.set_cursor_visible(true);
	EXPECT_TRUE(cursor_is(0xc000, 4));
	EXPECT_EQ(0x02, attrib(view, 11, 0));
	view.on_char('5');
	view.on_char('5');
	EXPECT_EQ(0x55, ram(0xc000));
	EXPECT_TRUE(cursor_is(0xc001, 4));
	EXPECT_EQ("55", row_text(view, 0).substr(11, 2));
	// upper case is a digit too; other letters are not
	view.on_char('F');
	view.on_char('g');
	EXPECT_EQ(0xf0, ram(0xc001) & 0xf0);
	EXPECT_TRUE(cursor_is(0xc001, 0));

	// typing over the ROM leaves the byte and the cursor
	view.set_expression("0");
	view.on_char('5');
	EXPECT_EQ(0xf3, ram(0x0000));
	EXPECT_TRUE(cursor_is(0x0000, 4));

	// moves at the edges of the space
	struct key_case { int key; u64 address; int shift; };
	key_case const keys[] = {
		{ 3, 0x0000, 4 },        // left on the first digit
		{ 1, 0x0000, 4 },        // up on the first row
		{ 4, 0x0000, 0 },        // right
		{ 4, 0x0001, 4 },
		{ 3, 0x0000, 0 },        // left into the previous chunk's last digit
		{ 2, 0x0010, 0 },        // down
		{ 11, 0x0011, 0 },       // control+right
		{ 12, 0x0010, 0 },       // control+left
		{ 9, 0x001f, 0 },        // end
		{ 7, 0x0010, 4 },        // home
		{ 6, 0x0090, 4 },        // page down: visible rows less 2
		{ 5, 0x0010, 4 },        // page up
		{ 10, 0xffff, 0 },       // control+end
		{ 4, 0xffff, 0 },        // right on the last digit
		{ 2, 0xffff, 0 },        // down on the last row
		{ 8, 0x0000, 4 },        // control+home
		{ -5, 0x0000, 4 }, { 1000, 0x0000, 4 }, { 0, 0x0000, 4 },
	};
	for (key_case const &k : keys)
	{
		view.on_char(k.key);
		EXPECT_TRUE(cursor_is(k.address, k.shift)) << k.key << " at " << view.cursor_address().address << "/" << int(view.cursor_address().shift);
	}

	// a click moves the cursor to its digit; on a blank it snaps to the
	// next digit
	view.on_click(1, { 14, 1 });
	EXPECT_TRUE(cursor_is(0x0011, 4));
	view.on_click(1, { 13, 1 });
	EXPECT_TRUE(cursor_is(0x0010, 0));
	EXPECT_EQ((debug_view_xy{ 12, 1 }), view.cursor_position());

	// from 1-byte to 4-byte chunks on the high digit of 1002: the chunk at
	// 1000, shift 20; and back
	view.set_expression("1000");
	for (int i = 0; i < 4; i++)
		view.on_char(4);
	ASSERT_TRUE(cursor_is(0x1002, 4));
	view.set_data_format(4);
	EXPECT_TRUE(cursor_is(0x1000, 20));
	EXPECT_EQ(4u, view.chunks_per_row());
	EXPECT_EQ(4, view.bytes_per_chunk());
	view.set_data_format(1);
	EXPECT_TRUE(cursor_is(0x1002, 4));

	// 1-byte octal: three digits, the top one of two bits
	program().write_8(0xc000, 0x55);
	view.set_data_format(12);
	view.set_expression("c000");
	EXPECT_EQ(3, view.digit_bits());
	EXPECT_TRUE(cursor_is(0xc000, 6));
	EXPECT_EQ(" 125", row_text(view, 0).substr(10, 4));
	view.on_char('8');
	view.on_char('a');
	EXPECT_EQ(0x55, ram(0xc000));
	view.on_char('7');
	EXPECT_EQ(0xd5, ram(0xc000));
	EXPECT_TRUE(cursor_is(0xc000, 3));
	EXPECT_EQ(" 325", row_text(view, 0).substr(10, 4));
}

TEST_F(nabupc_debugviews_test, MemoryViewFloatingPointFormatsHaveNoCursor)
{
	auto &view = static_cast<debug_view_memory &>(make(DVT_MEMORY));
	view.set_visible_size({ 100, 2 });

	// 1.5 as a single, -2.5 as an 80-bit value
	u8 const single[] = { 0x00, 0x00, 0xc0, 0x3f };
	u8 const extended[] = { 0, 0, 0, 0, 0, 0, 0, 0xa0, 0x00, 0xc0 };
	for (int i = 0; i < 4; i++)
		program().write_8(0xc000 + i, single[i]);
	for (int i = 0; i < 10; i++)
		program().write_8(0xc100 + i, extended[i]);

	view.set_data_format(9);
	view.set_expression("c000");
	EXPECT_FALSE(view.cursor_supported());
	EXPECT_FALSE(view.edit_enabled());
	EXPECT_EQ(0, view.digit_bits());
	EXPECT_EQ(4u, view.chunks_per_row());
	EXPECT_EQ(pad(" 1.5", 17), row_text(view, 0).substr(10, 17));
	view.on_char('5');
	EXPECT_EQ(0x00, ram(0xc000));

	// 80 bits: one chunk of ten bytes a row; the text shows its bytes in
	// address order
	view.set_data_format(11);
	view.set_expression("c100");
	EXPECT_EQ(1u, view.chunks_per_row());
	// rows start at C100 mod 10 = 8: (FFFF - 8 + 10) / 10 of them
	EXPECT_EQ((debug_view_xy{ 10 + 34 + 12, 6553 }), view.total_size());
	EXPECT_EQ("     C100 " + pad(" -2.5", 34) + " ......." "\xA0" "." "\xC0" " ", row_text(view, 0).substr(0, 56));

	// a source of 1-byte chunks brings back the digits, the cursor and
	// editing
	debug_view_source const *const region = find_source(view, "Region '");
	ASSERT_NE(nullptr, region);
	view.select_source(*region);
	EXPECT_EQ(1, view.data_format());
	EXPECT_TRUE(view.cursor_supported());
	EXPECT_TRUE(view.edit_enabled());
	EXPECT_EQ(4, view.digit_bits());
}

TEST_F(nabupc_debugviews_test, MemoryViewSourcesRegionsAndSavedItems)
{
	auto &view = static_cast<debug_view_memory &>(make(DVT_MEMORY));
	view.set_visible_size({ 78, 2 });

	// spaces first, then regions, then the saved items by name, without
	// timers
	size_t i = 0;
	auto const &sources = view.sources();
	while (i < sources.size() && sources[i]->device())
		EXPECT_TRUE(sources[i++]->name().ends_with(" space memory"));
	EXPECT_GE(i, 2u);
	size_t const regions = i;
	while (i < sources.size() && sources[i]->name().starts_with("Region '"))
		i++;
	EXPECT_GT(i, regions);
	size_t const items = i;
	EXPECT_LT(items, sources.size());
	for (; i < sources.size(); i++)
	{
		EXPECT_EQ(nullptr, sources[i]->device());
		EXPECT_FALSE(sources[i]->name().starts_with("timer/")) << sources[i]->name();
		if (i > items)
		{
			EXPECT_LT(sources[i - 1]->name(), sources[i]->name());
		}
	}

	// a region's bytes past its end are unmapped: with rows starting at 8
	// the last row holds 8 bytes and 8 stars
	auto const &region = static_cast<debug_view_memory_source const &>(*sources[regions]);
	view.select_source(region);
	u32 const length = region.block_length();
	ASSERT_EQ(0u, length % 16);
	view.set_expression("8");
	EXPECT_EQ(s32(length / 16), view.total_size().y);
	view.set_visible_position({ 0, view.total_size().y - 1 });
	std::string const last = row_text(view, 0);
	int const digits = int(util::string_format("%X", length - 1).size());
	EXPECT_EQ(std::string(8 - digits, ' ') + util::string_format("%0*X", digits, length - 8), last.substr(1, 8));
	EXPECT_NE('*', last[11 + 7 * 3]);
	for (int n = 8; n < 16; n++)
		EXPECT_EQ("**", last.substr(11 + n * 3, 2)) << n;
	EXPECT_EQ("........", last.substr(61 + 8, 8));

	// typing into a region writes its bytes
	view.set_expression("10");
	view.on_char('a');
	view.on_char('b');
	view.set_expression("10");
	EXPECT_EQ("AB", row_text(view, 0).substr(11, 2));
}

// Every source the memory view offers, as a front end's list of them lets a
// user pick it: selected, drawn at its start and its last row, and typed
// into, each with the storage the machine holds it in (the video chip's
// picture rows, which a state carries only now and then, among them).
TEST_F(nabupc_debugviews_test, MemoryViewSelectsDrawsAndTypesIntoEverySource)
{
	auto &view = static_cast<debug_view_memory &>(make(DVT_MEMORY));
	view.set_visible_size({ 78, 2 });
	bool rows = false;
	for (auto const &source : view.sources())
	{
		SCOPED_TRACE(source->name());
		rows = rows || source->name().ends_with("/m_state_picture_rows");
		view.select_source(*source);
		ASSERT_EQ(source.get(), view.source());
		auto const &memory = static_cast<debug_view_memory_source const &>(*source);
		bool const item = !source->device() && !source->name().starts_with("Region '");
		if (item)
		{
			EXPECT_NE(nullptr, memory.base());
		}
		view.set_expression("0");
		refresh();
		EXPECT_EQ(size_t(78 * 2), view.viewdata().size());
		if (view.total_size().y > 0)
		{
			view.set_visible_position({ 0, view.total_size().y - 1 });
			refresh();
			view.set_visible_position({ 0, 0 });
		}
		// a saved item's first byte typed over, as bytes, and put back
		if (item && memory.block_length() > 0)
		{
			view.set_data_format(1);
			ASSERT_TRUE(view.cursor_supported());
			u8 const before = memory.base()[0];
			view.set_expression("0");
			view.on_char('5');
			view.on_char('a');
			refresh();
			EXPECT_EQ(0x5a, memory.base()[0]);
			memory.base()[0] = before;
		}
	}
	EXPECT_TRUE(rows);
}

TEST_F(nabupc_debugviews_test, EveryKindTakesTheSizesPositionsAndInputsAFrontEndHandsOver)
{
	device_debug &debug = *cpu().debug();
	debug.add_breakpoint(0x0010, "1", "");
	debug.add_watchpoint(program(), WRITE, 0xc000, 1, "1", "");
	debug.add_registerpoint("1", "");
	machine->debugger().console().get_console_textbuf()->print("a line\n");
	struct size_case { s32 x, y; };
	size_case const sizes[] = { { 0, 0 }, { 1, 1 }, { 1000, 1000 }, { -4, 3 } };
	for (int kind = DVT_CONSOLE; kind <= DVT_REGISTER_POINTS; kind++)
	{
		debug_view &view = make(kind);
		for (size_case const &size : sizes)
		{
			view.set_visible_size({ size.x, size.y });
			refresh();
			EXPECT_EQ(size_t(std::max(size.x, 0)) * size_t(std::max(size.y, 0)), view.viewdata().size()) << kind << " " << size.x;
			// positions past the end, then clicks and keys anywhere
			for (debug_view_xy pos : { debug_view_xy{ 5000, 5000 }, debug_view_xy{ -5, -5 }, debug_view_xy{ 0, 0 } })
			{
				view.set_visible_position(pos);
				view.on_click(1, pos);
				view.on_click(0, { size.x, size.y });
				for (int key : { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, -1, 1 << 20, int('7') })
					view.on_char(key);
				refresh();
				EXPECT_EQ(size_t(std::max(size.x, 0)) * size_t(std::max(size.y, 0)), view.viewdata().size()) << kind;
			}
		}
		machine->debug_view().free_view(view);
	}
}

#endif

} // anonymous namespace
