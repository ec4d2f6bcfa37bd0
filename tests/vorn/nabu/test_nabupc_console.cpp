// The debugger console over a NABU PC started with debugging on and the
// homebrew boot ROM: command lines split, looked up and checked as typed,
// the expression functions, the debugger's printf, the point commands and
// their numbering, the parameter parsers' refusals, and the comment file.

#include "nabupc_machine.h"

#include "debugger/debugcmd.h"
#include "debugger/debugcon.h"
#include "debugger/debugcpu.h"
#include "debugger/debugger.h"
#include "debugger/debugvw.h"

#include "emucore.h"
#include "memory/emumem.h"
#include "strformat.h"

#include "nabupc_build_files.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

#if defined(VORN_NABUPC_BOOT_ROM)

// Each test gets a new fixture, and with it a new machine and console, so point numbers start from
// 1 and no symbol, memory byte or comment carries over from one test to the next.
class nabupc_console_test : public nabupc_test::nabupc_machine
{
protected:
	void SetUp() override
	{
		// Both options go in ahead of boot(), so that the machine starts with the debugger on and
		// keeps its comment files in the scratch folder.
		options.assign_value("debug", "1", OPTION_PRIORITY_CMDLINE);
		options.assign_value("comment_directory", comments.path(), OPTION_PRIORITY_CMDLINE);
		boot(nabupc_test::homebrew_rom());
	}

	debugger_console &console() { return machine->debugger().console(); }

	// what one command line prints, completed lines joined with '\n'
	std::string run(std::string const &line)
	{
		// The buffer is cleared first, so the result holds nothing but what this line printed. A
		// test that wants output to pile up over several commands has to call run_command()
		// itself.
		text_buffer &buffer = *console().get_console_textbuf();
		buffer.clear();
		// With false a good line is not echoed: "print 1 ; print 2" gives just "1\n2\n". A refused
		// line still comes back after a '>' with a caret under it.
		console().run_command(line, false);
		std::string result;
		for (std::string_view text : buffer)
			result.append(text).append("\n");
		return result;
	}

	// Built with the fixture, so its path exists by the time SetUp() asks for it. The tests also
	// put their dumps, region files and console output here.
	vorn_test::scratch_folder comments;
};

TEST_F(nabupc_console_test, LinesAreSplitAndCommandsFoundAsTyped)
{
	// Numbers are hexadecimal, and print joins its values without a gap: "1f,2" gives 1F2. The
	// caret stands one column right of the offset, because of the '>': "xyz" fails at offset 0,
	// column 1, and "print (1" at its end, offset 8, column 9. An empty line does nothing, while
	// one of blanks is an ambiguous command.
	struct { char const *line; char const *output; } const cases[] = {
		{ "print 1 ; print 2", "1\n2\n" },
		{ "print 1f,2", "1F2\n" },
		{ "BPLIST", "No breakpoints currently installed\n" },
		{ "bpl", "No breakpoints currently installed\n" },
		{ "print \"12\"", "12\n" },
		{ "print { 12 }", "12\n" },
		{ "", "" },
		{ "   ", ">   \n    ^\nambiguous command\n" },
		{ "print 1;  ", "1\n>print 1;  \n           ^\nambiguous command\n" },
		{ "xyz", ">xyz\n ^\nunknown command\n" },
		{ "print (1", ">print (1\n         ^\nunbalanced parentheses\n" },
		{ "print \"ab", ">print \"ab\n          ^\nunbalanced quotes\n" },
		{ "print a==1", ">print a==1\n ^\nerror in assignment expression: unknown symbol\n" },
		{ "do 1+2", "" },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.output, run(c.line)) << c.line;

	// assignments are expressions: nothing printed, the register written
	EXPECT_EQ("", run("a=5"));
	EXPECT_EQ("5\n", run("print a"));
	// The brackets keep the == inside a parameter. Without them, as in "print a==1" above, the
	// whole line is taken for an assignment expression and refused.
	EXPECT_EQ("1\n", run("print (a==5)"));
	// An == after the first comma needs no brackets: this prints 1 and then the result of the
	// comparison, also 1.
	EXPECT_EQ("11\n", run("print 1,a==5"));
	EXPECT_EQ("", run("temp3=1234"));
	EXPECT_EQ("1234\n", run("print temp3"));
	// The symbol is known but cannot be written, hence a different refusal from that for an
	// unknown name.
	EXPECT_EQ(">wpaddr=1\n ^\nerror in assignment expression: not an lvalue\n", run("wpaddr=1"));
}

TEST_F(nabupc_console_test, OversizedAndBinaryLinesAreRefused)
{
	// The size is compared first because text.size() - end.size() would wrap round for a text
	// shorter than the ending.
	auto const ends_with = [] (std::string const &text, std::string const &end) { return (text.size() >= end.size()) && !text.compare(text.size() - end.size(), end.size(), end); };

	// 200 parameters in all: the one already here and 199 from the loop.
	std::string params = "print 1";
	for (int i = 1; i < 200; i++)
		params += ",1";
	EXPECT_TRUE(ends_with(run(params), "\ntoo many parameters for command\n"));

	// a line of a MiB, open to the end
	std::string const huge = "print (" + std::string(1 << 20, '1');
	// Just the ending is compared, as the message echoes the whole line ahead of the caret.
	EXPECT_TRUE(ends_with(run(huge), "^\nunbalanced parentheses\n"));

	// The length is given because the text has a zero byte in it: without the 10 the string would
	// end after 8 characters.
	std::string const binary("print \x01\xff\x00\x80", 10);
	EXPECT_NE(std::string::npos, run(binary).find("Error in expression: ")) << run(binary);
	// The open quote takes the comma in, so the line fails on the quote and is not split into two
	// parameters.
	EXPECT_TRUE(ends_with(run("print \"1,2"), "unbalanced quotes\n"));
}

TEST_F(nabupc_console_test, ExpressionFunctions)
{
	// Values are 64 bits wide. min and max compare them unsigned, so -1 is the largest; abs takes
	// them as signed and leaves 8000000000000000, which has no positive counterpart, as it is.
	// bit(0xabcd,4,8) shifts right by 4 to ABC and keeps 8 bits, BC. Bit numbers are hex and wrap
	// at 64: 40 is bit 0 again. A width of 0 gives 0.
	struct { char const *expression; char const *value; } const cases[] = {
		{ "min(3,-1)", "3" }, { "max(3,-1)", "FFFFFFFFFFFFFFFF" }, { "abs(-5)", "5" },
		{ "abs(8000000000000000)", "8000000000000000" },
		{ "bit(0x50,4)", "1" }, { "bit(0xabcd,4,8)", "BC" }, { "bit(1,40)", "1" },
		{ "bit(0x8000000000000000,3f,40)", "1" }, { "bit(0xf0,4,0)", "0" },
		{ "s8(0x80)", "FFFFFFFFFFFFFF80" }, { "s16(0x7fff)", "7FFF" }, { "s32(0xffffffff)", "FFFFFFFFFFFFFFFF" },
		{ "if(0,1,2)", "2" }, { "if(5,1,2)", "1" }, { "cpunum", "0" },
	};
	for (auto const &c : cases)
		EXPECT_EQ(std::string(c.value) + "\n", run(std::string("print ") + c.expression)) << c.expression;
	EXPECT_EQ(">cpunum=1\n ^\nerror in assignment expression: not an lvalue\n", run("cpunum=1"));
}

TEST_F(nabupc_console_test, TheDebuggersPrintfFormat)
{
	struct { char const *format; std::vector<u64> values; char const *text; } const cases[] = {
		{ "%d", { ~u64(0) }, "-1" },
		{ "%d", { 0x100000005 }, "5" },
		{ "%d", { 0x80000000 }, "-2147483648" },
		{ "%4X", { 0xff }, "  FF" },
		{ "%04x", { 0xff }, "00FF" },
		{ "%X", { 0x123456789a }, "123456789A" },
		{ "%12X", { 0x123456789 }, "   123456789" },
		{ "%016X", { 1 }, "0000000000000001" },
		{ "%80X", { 1 }, "                                                                               1" },
		{ "%o", { 8 }, "10" },
		{ "%3o", { 8 }, " 10" },
		{ "%o", { ~u64(0) }, "1777777777777777777777" },
		{ "%c%c", { 0x41, 0x42 }, "AB" },
		{ "%5c", { 0x41 }, "A" },
		{ "100%%", { }, "100%" },
		{ "%5%", { }, "%" },
		{ "%s", { 1 }, "" },
		{ "a\\nb", { }, "a\nb" },
		{ "a\\\\b", { }, "a\\b" },
		{ "a\\tb", { }, "ab" },
		{ "a\\\"b", { }, "ab" },
		{ "abc%", { }, "abc" },
		{ "abc%12", { }, "abc" },
		{ "abc\\", { }, "abc" },
		{ "%d %d", { 1, 2, 3 }, "1 2" },
	};
	debugger_commands &commands = machine->debugger().commands();
	for (auto const &c : cases)
	{
		// A new stream for each case, so that its text is compared alone.
		std::ostringstream out;
		EXPECT_TRUE(commands.format_console_text(out, c.format, u32(c.values.size()), c.values.data())) << c.format;
		EXPECT_EQ(c.text, out.str()) << c.format;
	}

	std::ostringstream out;
	u64 const one = 1;
	console().get_console_textbuf()->clear();
	// Two conversions and one value: the count passed in is what tells the formatter that the
	// second has nothing to print, and it answers false.
	EXPECT_FALSE(commands.format_console_text(out, "%X %X", 1, &one));
	EXPECT_EQ("Not enough parameters for format!\n", run("printf \"%X %X\",1"));
	EXPECT_EQ("\n", run("printf %s,1"));
	// The parameters are hex here too: ff comes out as 00FF.
	EXPECT_EQ("x=5|00FF\n", run("printf \"x=%d|%04X\",5,ff"));
}

TEST_F(nabupc_console_test, PointNumbersAndLists)
{
	EXPECT_EQ("Breakpoint 1 set\n", run("bp 100"));
	EXPECT_EQ("Breakpoint 2 set\n", run("bp 80,a==3,print 1"));
	EXPECT_EQ("Breakpoint 2 cleared\n", run("bpclear 2"));
	// numbers are never given twice
	EXPECT_EQ("Breakpoint 3 set\n", run("bp 200"));
	// The numbers are handled one after the other, so the second 3 no longer finds its point, and
	// that does not undo the first.
	EXPECT_EQ("Breakpoint 3 cleared\nInvalid breakpoint number 3\n", run("bpclear 3,3"));
	// One bad expression refuses the whole list before anything is cleared: breakpoint 1 is still
	// there to be disabled on the next line.
	EXPECT_EQ("Error in expression: zz\n                     ^unknown symbol\n", run("bpclear 1,zz"));
	EXPECT_EQ("Breakpoint 1 disabled\n", run("bpdisable 1"));
	EXPECT_EQ("Breakpoint 4 set\n", run("bp 80,a==3,print 1"));
	// D marks the disabled point. The condition and the action are listed as they were typed, and
	// a point without them shows its address alone.
	EXPECT_EQ("Device ':maincpu' breakpoints:\n    4 @ 0080 if a==3 do print 1\nD   1 @ 0100\n", run("bplist"));
	EXPECT_EQ("Cleared all breakpoints\n", run("bpclear"));
	// Naming a CPU changes the answer for an empty list, which then says which CPU it looked at.
	EXPECT_EQ("No breakpoints currently installed for CPU :maincpu\n", run("bplist 0"));

	// Registerpoints count from 1 on their own, whatever number the breakpoints have reached. So
	// do watchpoints and exception points below.
	EXPECT_EQ("Registerpoint 1 set\n", run("rp 1"));
	// The braces do for this condition what brackets do for print: they keep the == from turning
	// the line into an assignment.
	EXPECT_EQ("Registerpoint 2 set\n", run("rp {hl==c004},print hl"));
	// The newest registerpoint is listed first.
	EXPECT_EQ("Device ':maincpu' registerpoints:\n    2 if hl==c004 do print hl\n    1 if 1\n", run("rplist"));
	EXPECT_EQ("Registerpoint 1 disabled\n", run("rpdisable 1"));
	EXPECT_EQ("Cleared all registerpoints\n", run("rpclear"));

	// The length is hex, 10 for 16 bytes, so the range ends at C00F. The type may be in capitals.
	EXPECT_EQ("Watchpoint 1 set\n", run("wp c000,10,RW"));
	// Watchpoints in the io space share their numbering with those in program space, so this is
	// number 2 although it is listed under a heading of its own.
	EXPECT_EQ("Watchpoint 2 set\n", run("wpi 40,2,r"));
	EXPECT_EQ("Device ':maincpu' program space watchpoints:\n    1 @ C000-C00F r/w  \n"
			"Device ':maincpu' io space watchpoints:\n    2 @ 0040-0041 read \n", run("wplist"));
	EXPECT_EQ("Invalid watchpoint type: expected r, w, or rw\n", run("wp c000,1,x"));
	// An unknown number is reported without holding up the valid ones in the same list.
	EXPECT_EQ("Watchpoint 2 disabled\nInvalid watchpoint number 7\n", run("wpdisable 2,7"));

	EXPECT_EQ("Exception point 1 set\n", run("ep 3"));
	EXPECT_EQ("Device ':maincpu' exception points:\n    1 : 3\n", run("eplist"));
	EXPECT_EQ("Cleared all exception points\n", run("epclear"));
	EXPECT_EQ("No exception points currently installed\n", run("eplist"));
}

TEST_F(nabupc_console_test, BreakpointsSharingAnAddressStopTillTheLastIsOff)
{
	// the boot ROM's clearing loop passes 000C sixteen times; of the points
	// there the first enabled one hits
	run("bp 0c,1,{print 1;g}");
	// The braces hold the semicolon, which would otherwise end the bp command and run g at once.
	// The g in the action makes the machine go on after printing.
	run("bp 0c,1,{print 2;g}");
	run("bp 0c,1,{print 3;g}");
	run("bp 0e");
	// Point 1 is first at 000C and point 4 is alone at 000E, also inside the loop. With 2 cleared
	// next, 3 is the one point left on.
	EXPECT_EQ("Breakpoint 1 disabled\nBreakpoint 4 disabled\n", run("bpdisable 1,4"));
	EXPECT_EQ("Breakpoint 2 cleared\n", run("bpclear 2"));
	// Turning 4 on and off again has to leave 000E without a stop, and 000C with its own.
	EXPECT_EQ("Breakpoint 4 enabled\nBreakpoint 4 disabled\n", run("bpenable 4;bpdisable 4"));
	text_buffer &buffer = *console().get_console_textbuf();
	buffer.clear();
	// A millisecond of machine time is enough for the whole loop, whose counter the ROM sets to 10
	// hex, so point 3 prints 16 times.
	run_for(attotime::from_msec(1));
	std::string printed;
	for (std::string_view text : buffer)
		printed.append(text).append("\n");
	std::string expected;
	for (int i = 0; i < 16; ++i)
		expected += "3\n";
	EXPECT_EQ(expected, printed);
}

TEST_F(nabupc_console_test, ParameterParsersRefuseWithTheirOwnTexts)
{
	// The texts are compared whole, so a change of wording shows up here. 513 is hex, 1299, and
	// over the limit. The doubled bar leaves an empty flag between its two halves. In the last
	// line the condition is left empty, which is accepted, and the action is checked as the point
	// is set, not when it hits.
	struct { char const *line; char const *output; } const cases[] = {
		{ "bplist 9", "Invalid CPU index 9\n" },
		{ "bplist foo", "Unable to find device 'foo'\n" },
		{ "bp 10:io", "Only program space breakpoints are supported\n" },
		{ "wp 1000:maincpu:nosuch,1,w", "Memory space 'nosuch' not found found for device ':maincpu'\n" },
		{ "bp 10:screen", "No memory interface found for device Video Screen\n" },
		{ "print zz+", "Error in expression: zz+\n                     ^unknown symbol\n" },
		{ "gni 513", "Too many instructions (must be 512 or fewer)\n" },
		{ "trace x,,noloop||logerror", "Invalid flag ''\n" },
		{ "trace x,,loop", "Invalid flag 'loop'\n" },
		{ "bp 10,,xyz", "Error in command: xyz\n                  ^unknown command\n" },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.output, run(c.line)) << c.line;
}

TEST_F(nabupc_console_test, RegistrationOnlyWhileTheMachineStarts)
{
	try
	{
		console().register_command("late", 0, 0, 0, [] (debugger_console::parameter_list const &) { });
		// Reached if nothing was thrown; an exception of another type passes the handler below and
		// fails the test as well.
		FAIL() << "registered after the start";
	}
	catch (emu_fatalerror const &err)
	{
		EXPECT_STREQ("Can only call debugger_console::register_command() at init time!", err.what());
	}
}

TEST_F(nabupc_console_test, CommentsAreSavedWithTheCrcOfTheirInstruction)
{
	// The comment is tied to an address and to the checksum of the instruction found there, so it
	// is shown only while that code is in place.
	device_debug &debug = *cpu().debug();
	debug.add_comment(0x000c, "clear loop", 0xff0000);
	EXPECT_STREQ("clear loop", debug.find_comment(0x000c));

	// Asserted, because the checks on the file below mean nothing if it was not written.
	ASSERT_TRUE(machine->debugger().cpu().save_comments());
	std::string const file = comments.read("nabupc.cmt");
	EXPECT_NE(std::string::npos, file.find("<vorncommentfile version=\"1\">")) << file;
	EXPECT_NE(std::string::npos, file.find("<system name=\"nabupc\">")) << file;
	EXPECT_NE(std::string::npos, file.find("<cpu tag=\":maincpu\">")) << file;
	// The address is saved in decimal: 000C becomes 12. The checksum is saved in hex.
	EXPECT_NE(std::string::npos, file.find("address=\"12\"")) << file;
	EXPECT_NE(std::string::npos, file.find("crc=\"C8C5838A\"")) << file;

	console().get_console_textbuf()->clear();
	// With false the load lists the comments in the console, which was cleared just before; there
	// the address is hex, in eight digits.
	EXPECT_TRUE(machine->debugger().cpu().load_comments(false));
	std::string listed;
	for (std::string_view line : *console().get_console_textbuf())
		listed.append(line).append("\n");
	EXPECT_EQ("@:maincpu\n 0000000C - clear loop\n", listed);
}

TEST_F(nabupc_console_test, ForeignAndDamagedCommentFilesAreNotTaken)
{
	// Builds a comment file around one entry for the main CPU. Ahead of it stands a CPU the
	// machine does not have, which a load has to pass over without failing.
	auto const file = [] (char const *version, char const *system, char const *comment)
	{
		return std::string("<?xml version=\"1.0\"?>\n<vorncommentfile version=\"") + version + "\">\n<system name=\"" + system
				+ "\">\n<cpu tag=\":nosuch\"><comment address=\"12\" crc=\"C8C5838A\">gone</comment></cpu>\n<cpu tag=\":maincpu\">" + comment + "</cpu>\n</system>\n</vorncommentfile>\n";
	};
	// loads is the answer for the file as a whole, comment what is then found at 000C. A wrong
	// version, another system or broken XML refuses the file. An entry with no checksum, or with
	// one that does not match the code, is not shown, though the load succeeds. Addresses may be
	// decimal or 0x hex, so 12 and 0xc are the same place.
	struct { std::string text; bool loads; char const *comment; } const cases[] = {
		{ file("1", "nabupc", "<comment address=\"12\" crc=\"C8C5838A\">clear loop</comment>"), true, "clear loop" },
		{ file("1", "nabupc", "<comment address=\"0xc\" color=\"#5\" crc=\"C8C5838A\">hex</comment>"), true, "hex" },
		{ file("2", "nabupc", "<comment address=\"12\" crc=\"C8C5838A\">v2</comment>"), false, nullptr },
		{ file("1", "other", "<comment address=\"12\" crc=\"C8C5838A\">other</comment>"), false, nullptr },
		{ file("1", "nabupc", "<comment address=\"12\">no crc</comment>"), true, nullptr },
		{ file("1", "nabupc", "<comment address=\"12\" crc=\"00000000\">wrong code</comment>"), true, nullptr },
		{ "<vorncommentfile version=\"1\"><system", false, nullptr },
		{ std::string("\0\xff\x01garbage", 11), false, nullptr },
	};
	for (auto const &c : cases)
	{
		// The comment of the case before is taken away first, or a refused file would seem to have
		// supplied it.
		cpu().debug()->remove_comment(0x000c);
		comments.write("nabupc.cmt", c.text);
		EXPECT_EQ(c.loads, machine->debugger().cpu().load_comments(true)) << c.text;
		char const *const found = cpu().debug()->find_comment(0x000c);
		if (c.comment)
			EXPECT_STREQ(c.comment, found ? found : "(none)") << c.text;
		else
			EXPECT_EQ(nullptr, found) << c.text;
	}

	// loading twice adds nothing and keeps a comment made in between
	cpu().debug()->add_comment(0x000c, "mine", 0);
	// The file has "clear loop" for the same address and code as "mine", so a load that overwrote
	// or doubled entries would show.
	comments.write("nabupc.cmt", cases[0].text);
	EXPECT_TRUE(machine->debugger().cpu().load_comments(true));
	EXPECT_TRUE(machine->debugger().cpu().load_comments(true));
	EXPECT_STREQ("mine", cpu().debug()->find_comment(0x000c));
	int at_c = 0;
	// Address and checksum are both compared, so that just the entries for the code now at 000C
	// are counted.
	for (auto const &c : cpu().debug()->comment_list())
		at_c += ((c.address == 0x000c) && (c.crc == 0xc8c5838a)) ? 1 : 0;
	EXPECT_EQ(1, at_c);
}

TEST_F(nabupc_console_test, ConsoleDumpAppendsWithTheSystemName)
{
	// each dump has the console as it stands: here the line just printed
	std::string const target = comments.path() + "/{game}.txt";
	// run() is not used here, since it would clear the printed line before condump could write it.
	// {game} in the name becomes nabupc, and >> adds to the file.
	console().get_console_textbuf()->clear();
	console().run_command("print 12", false);
	console().run_command("condump >>" + target, false);
	console().get_console_textbuf()->clear();
	console().run_command("print 34", false);
	console().run_command("condump >>" + target, false);
	EXPECT_EQ("12\n34\n", comments.read("nabupc.txt"));
	// run() clears the console first, and without >> the file is replaced: it ends up empty,
	// because the answer is printed after the dump.
	EXPECT_EQ("Wrote console contents to '" + comments.path() + "/nabupc.txt'\n", run("condump " + target));
	EXPECT_EQ("", comments.read("nabupc.txt"));

	// A plain file stands where the path needs a folder, so opening fails.
	comments.write("plain", "x");
	std::string const bad = comments.path() + "/plain/x";
	EXPECT_EQ("Error opening file '" + bad + "'\n", run("condump " + bad));
}

// a view that counts what the base class asks of it
class counting_view : public debug_view
{
public:
	// The two null arguments leave the view without a front end; the test looks at its state
	// directly.
	counting_view(running_machine &machine) : debug_view(machine, DVT_BREAK_POINTS, nullptr, nullptr) { }

	void recompute() override { recomputes++; }
	void on_notify(debug_view_notification type) override { notes.push_back(type); }
	// Stands in for what a real view does when its cursor moves: it sets cursor and total size,
	// then has the base class scroll.
	void move_cursor(debug_view_xy pos, debug_view_xy total) { m_cursor = pos; m_total = total; adjust_visible_y_for_cursor(); }

	int recomputes = 0;
	std::vector<int> notes;
};

TEST_F(nabupc_console_test, ViewsRecomputeWhenTheOutermostBracketCloses)
{
	counting_view view(*machine);
	EXPECT_EQ((debug_view_xy{ 80, 10 }), view.visible_size());
	EXPECT_EQ((debug_view_xy{ 80, 10 }), view.total_size());
	// One cell for each character in sight, 80 by 10.
	EXPECT_EQ(800u, view.viewdata().size());
	EXPECT_TRUE(view.update_pending());
	EXPECT_TRUE(view.front_end_update_pending());

	// the same size again: nothing at all
	view.set_visible_size({ 80, 10 });
	EXPECT_EQ(0, view.recomputes);
	EXPECT_TRUE(view.notes.empty());

	// The brackets nest. Closing the inner one recomputes nothing; closing the outer one
	// recomputes once for both changes and leaves 40 by 5, 200 cells.
	view.begin_update();
	view.set_visible_size({ 40, 5 });
	view.begin_update();
	view.set_visible_position({ 1, 2 });
	view.finish_update();
	EXPECT_EQ(0, view.recomputes);
	view.finish_update();
	EXPECT_EQ(1, view.recomputes);
	EXPECT_EQ(200u, view.viewdata().size());
	// Notifications are not merged as recomputes are: the size and the position give one each.
	EXPECT_EQ((std::vector<int>{ VIEW_NOTIFY_VISIBLE_CHANGED, VIEW_NOTIFY_VISIBLE_CHANGED }), view.notes);

	// the cursor is kept in sight: one row above the bottom
	view.set_visible_position({ 0, 0 });
	view.set_visible_size({ 80, 10 });
	// Row 9 is the last of the ten in sight, and more rows follow, so the view scrolls by one and
	// the cursor stands one above the bottom.
	view.move_cursor({ 0, 9 }, { 80, 100 });
	EXPECT_EQ(1, view.visible_position().y);
	view.set_visible_position({ 0, 0 });
	// Five rows fit into ten, so there is nothing to scroll to and the top stays at 0.
	view.move_cursor({ 0, 9 }, { 80, 5 });
	EXPECT_EQ(0, view.visible_position().y);
}

TEST_F(nabupc_console_test, ViewExpressionsKeepTheLastTextThatParsed)
{
	debug_view_expression expression(*machine);
	expression.set_context(&cpu().debug()->symtable());
	// Read as hex: 10+2 is 0x12.
	expression.set_string("10+2");
	EXPECT_TRUE(expression.recompute());
	EXPECT_EQ(0x12u, expression.value());
	// recompute() tells whether something changed, so a second call with the same text and value
	// says no.
	EXPECT_FALSE(expression.recompute());

	// a new text counts as a change even when it does not parse; the value
	// stays that of the last good one
	expression.set_string("10+");
	EXPECT_TRUE(expression.recompute());
	EXPECT_EQ(0x12u, expression.value());
	EXPECT_FALSE(expression.recompute());

	// An empty text acts like one that does not parse: a change is reported once and the old value
	// stays.
	expression.set_string("");
	EXPECT_TRUE(expression.recompute());
	EXPECT_EQ(0x12u, expression.value());
}

TEST_F(nabupc_console_test, AViewOfAnUnknownKindIsFatal)
{
	try
	{
		machine->debug_view().create_view(9, nullptr, nullptr);
		FAIL() << "made a view of kind 9";
	}
	catch (emu_fatalerror const &err)
	{
		EXPECT_STREQ("Attempt to create invalid debug view type 9\n", err.what());
	}
}

TEST_F(nabupc_console_test, HelpTopicsByNameAbbreviationAndAlias)
{
	std::string const overview = run("help");
	// Just the start is compared, so topics can be added further down without breaking the test.
	EXPECT_EQ(0u, overview.find("\nVORN Debugger Help\n  help [<topic>] -- get help on a particular topic\n\nTopics:\n  General\n")) << overview;
	// The first four fall back to the overview. The rest reach their topic by a shortened name, an
	// alias or other capitals; a shortened name works while a single topic fits it.
	struct { char const *line; char const *same_as; } const same[] = {
		{ "help rw", "help" }, { "help cls", "help" }, { "help exception points", "help" }, { "help nosuchtopic", "help" },
		{ "help findi", "help find" }, { "help //", "help comadd" }, { "help bpe", "help bpenable" }, { "help Memory", "help memory" },
		{ "help rewind", "help rewind[rw]" }, { "help wpe", "help wpenable" },
	};
	for (auto const &c : same)
		EXPECT_EQ(run(c.same_as), run(c.line)) << c.line;
	// Five topics begin with bp, so none is chosen and all are offered.
	EXPECT_EQ("Ambiguous help request, did you mean:\n  help bpclear?\n  help bpdisable?\n  help bpenable?\n  help bplist?\n  help bpset?\n\n", run("help bp"));
	EXPECT_EQ(0u, run("help exception").find("\nException Point Commands\nType help <command> for further details on each command\n\n"));
	EXPECT_EQ(0u, run("help memory").find("\nMemory Commands\n"));

	// the text of do, wrapped at 80 columns in the console
	// "to" would end in column 81
	EXPECT_EQ("\n  do <expression>\n\nThe do command simply evaluates the given <expression>. This is typically used\n"
			"to set or modify variables.\n\nExamples:\n\ndo pc = 0\n  Sets the register 'pc' to 0.\n\n", run("help do"));
}

TEST_F(nabupc_console_test, FillAndFindItems)
{
	// The length counts bytes, but items are written whole: three bytes of w.1234 write two words,
	// four bytes, and two bytes of a q item write all eight. Items repeat until the length is
	// reached, low byte first. A size prefix holds for the items after it, and a comma inside
	// quotes is data.
	struct { char const *line; std::vector<u8> bytes; } const fills[] = {
		{ "fill c100,4,\"AB\"", { 0x41, 0x42, 0x41, 0x42, 0xff } },
		{ "fill c100,3,w.1234", { 0x34, 0x12, 0x34, 0x12, 0xff } },
		{ "fill c100,4,w.1,2", { 0x01, 0x00, 0x02, 0x00, 0xff } },
		{ "fill c100,2,q.1122334455667788", { 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0xff } },
		{ "fill c100,3,\"A,B\"", { 0x41, 0x2c, 0x42, 0xff } },
	};
	for (auto const &c : fills)
	{
		// Sixteen bytes are set to ff beforehand, so the ff closing each expected list shows where
		// the fill stopped.
		for (offs_t a = 0xc100; a < 0xc110; a++)
			program().write_8(a, 0xff);
		EXPECT_EQ("", run(c.line)) << c.line;
		for (size_t i = 0; i < c.bytes.size(); i++)
			EXPECT_EQ(c.bytes[i], ram(0xc100 + i)) << c.line << " at " << i;
	}

	run("fill c100,3,\"ABC\"");
	// The ? matches any byte, so 41 ? 43 finds ABC.
	EXPECT_EQ("Found at C100\n", run("find c100,10,41,?,43"));
	EXPECT_EQ("Found at C100\n", run("find c100,10,?,42"));
	EXPECT_EQ("Not found\n", run("find c100,10,\"ABD\""));
	EXPECT_EQ("Error in expression: zz\n                     ^unknown symbol\n", run("fill c100,1,1,zz"));
	// Still the A from before: the unknown symbol in the second item was found before the first
	// was written.
	EXPECT_EQ(0x41u, ram(0xc100));

	// more than 256 items: nothing written or searched
	std::string const many = "\"" + std::string(257, 'x') + "\"";
	EXPECT_EQ("Too many data items (at most 256)\n", run("fill c100,1," + many));
	EXPECT_EQ(0x41u, ram(0xc100));
	EXPECT_EQ("Too many data items (at most 256)\n", run("find c100,1," + many));
}

TEST_F(nabupc_console_test, StringDumpsAndRegionFiles)
{
	for (auto const &[a, b] : { std::pair{ 0xc200, 0x41 }, { 0xc201, 0x42 }, { 0xc202, 0x00 }, { 0xc203, 0x43 }, { 0xc204, 0x44 } })
		program().write_8(a, b);
	std::string const file = comments.file("s.txt");
	EXPECT_EQ("Data dumped successfully\n", run("strdump " + file + ",c200,5"));
	// The zero at C202 ends the first string. The second runs into the end of the range without
	// one, which the trailing backslash marks.
	EXPECT_EQ("C200: \"AB\"\nC203: \"CD\"\\\n", comments.read("s.txt"));
	// 100 is hex, 256, more than a byte can hold.
	EXPECT_EQ("Invalid termination character\n", run("strdump " + file + ",c200,5,100"));

	program().write_8(0xc200, 0x09);
	program().write_8(0xc201, 0x01);
	program().write_8(0xc202, 0x22);
	// With ff as the end mark none of the three bytes ends the string. A tab becomes \t, a quote
	// is escaped, and another control byte is written as three octal digits.
	run("strdump " + file + ",c200,3,ff");
	EXPECT_EQ("C200: \"\\t\\001\\\"\"\\\n", comments.read("s.txt"));

	std::string const rom = comments.file("rom.bin");
	u32 const size = machine->memory().region(":ipl")->bytes();
	EXPECT_EQ("Invalid offset\n", run(util::string_format("saver %s,%x,0,ipl", rom, size)));
	// A length of 0 means up to the end of the region, here its last 4 bytes. An offset equal to
	// the size, as above, is refused.
	EXPECT_EQ("Data saved successfully\n", run(util::string_format("saver %s,%x,0,ipl", rom, size - 4)));
	EXPECT_EQ(4u, comments.read("rom.bin").size());
	comments.write("two.bin", "\x12\x34");
	EXPECT_EQ(util::string_format("Data loaded successfully to memory : 0x%X to 0x%X\n", size - 4, size - 3),
			run(util::string_format("loadr %s,%x,0,ipl", comments.file("two.bin"), size - 4)));
	// The second byte of the file landed at the last address the answer named.
	EXPECT_EQ(0x34u, machine->memory().region(":ipl")->base()[size - 3]);
	EXPECT_EQ("No matching memory region found for 'nosuch'\n", run("saver " + rom + ",0,0,nosuch"));

	comments.write("short.bin", "xy");
	EXPECT_EQ("I/O error, load failed\n", run("load " + comments.file("short.bin") + ",c300,4"));
	// The two bytes that were there are in memory even though the load reports failure for want of
	// four.
	EXPECT_EQ(u8('y'), ram(0xc301));
	// lengths past the space cover it once and end
	EXPECT_EQ("", run("fill 0,-1,0"));
	EXPECT_EQ(0u, ram(0xffff));
	EXPECT_EQ("Data dumped successfully\n", run("dasm " + comments.file("all.txt") + ",f,ffffffff"));
	// fff0 plus 20 hex passes ffff. save refuses such a range before it creates the file, where
	// fill and dasm above stop at the end of the space.
	EXPECT_EQ("Length specified too large, save failed\n", run("save " + comments.file("wrap.bin") + ",fff0,20"));
	EXPECT_FALSE(comments.exists("wrap.bin"));

	comments.write("empty.bin", "");
	EXPECT_EQ("I/O error, load failed\n", run("load " + comments.file("empty.bin") + ",c300"));
}

#endif

} // anonymous namespace
