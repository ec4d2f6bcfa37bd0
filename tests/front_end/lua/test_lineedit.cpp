// Console line editing without a terminal: the keys the decoder finds in
// terminal bytes (broken sequences dropped whole), editing with the cursor
// keys and the kill keys over text that is and is not UTF-8, the history
// walked and kept, completion, and the module preloaded in a state of its
// own as a worker state would have it.

#include "lineedit.h"
#include "luamodules.h"

#include "front_end/lua/lua_results.h"
#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>

using line_edit::key;

namespace {

std::vector<key> keys_of(std::string const &bytes)
{
	line_edit::key_decoder decoder;
	std::vector<key> keys;
	for (char c : bytes)
	{
		key const k = decoder.feed(std::uint8_t(c));
		if (k != key::none)
			keys.push_back(k);
	}
	return keys;
}

// the line a session gives for the typed bytes; "(none)" for no line,
// "(open)" when the bytes did not finish it
std::string edit(line_edit::history &lines, std::string const &typed, line_edit::completer complete = {})
{
	line_edit::session s(lines, "> ", 80, false, std::move(complete));
	for (char c : typed)
		if (s.feed(std::uint8_t(c)))
			break;
	if (!s.finished())
		return "(open)";
	return s.result() ? *s.result() : "(none)";
}

} // anonymous namespace

TEST(LineEdit, DecoderFindsKeysAndDropsBrokenSequences)
{
	struct row { char const *bytes; std::vector<key> keys; };
	row const rows[] = {
		{ "\x1b[A\x1b[B\x1b[C\x1b[D", { key::history_back, key::history_forward, key::right, key::left } },
		{ "\x1bOH\x1bOF\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~\x1b[3~", { key::home, key::end, key::home, key::end, key::home, key::end, key::home, key::end, key::erase } },
		{ "\x01\x02\x03\x04\x05\x06\x08\x7f\t\x0b\x0c\x0e\x10\x14\x15\x17\r\n",
			{ key::home, key::left, key::interrupt, key::end_of_input, key::end, key::right, key::backspace, key::backspace, key::complete, key::kill_to_end,
			  key::clear_screen, key::history_forward, key::history_back, key::transpose, key::kill_line, key::erase_word, key::enter, key::enter } },
		// unknown and broken sequences vanish with what they swallowed
		{ "\x1b[9~a\x1bxb\x1b[12345678901234Dc\x1b[Zd\x1bOQe", { key::character, key::character, key::character, key::character, key::character } },
		{ "\x1b[\x01x", { key::character } },
		{ "\x00\x1c\x1f\xff\x80", { key::character, key::character } },
	};
	for (row const &r : rows)
	{
		// the table's strings may hold a zero byte first
		std::string const bytes = (r.bytes[0] == 0) ? std::string("\0\x1c\x1f\xff\x80", 5) : std::string(r.bytes);
		EXPECT_EQ(r.keys, keys_of(bytes)) << testing::PrintToString(bytes);
	}
}

TEST(LineEdit, EditingKeys)
{
	struct row { char const *typed; char const *line; };
	row const rows[] = {
		{ "abc\x1b[D\x1b[DX\r", "aXbc" },
		{ "abc\x01X\x05Y\r", "XabcY" },
		{ "abc\x7f\x7f\r", "a" },
		{ "abc\x1b[H\x1b[3~\r", "bc" },
		{ "abc\x1b[D\x1b[D\x0b\r", "a" },
		{ "abc\x1b[D\x15Z\r", "Z" },
		{ "one two\x17\r", "one " },
		{ "ab\x14\r", "ba" },
		{ "ab\x04\r", "ab" },
		{ "ab\x01\x04\r", "b" },
		{ "\x03", "(none)" },
		{ "xy\x03", "(none)" },
		{ "\x04", "(none)" },
		{ "abc", "(open)" },
		// characters of several bytes move and go as one; broken bytes one by one
		{ "a\xc3\xa9" "b\x1b[D\x7f\r", "ab" },
		{ "\xe2\x82\xac\x1b[DX\r", "X\xe2\x82\xac" },
		{ "\xff\xfe\x1b[D\x7f\r", "\xfe" },
		{ "\xc3\x1b[DX\r", "X\xc3" },
	};
	for (row const &r : rows)
	{
		line_edit::history lines;
		EXPECT_EQ(r.line, edit(lines, r.typed)) << testing::PrintToString(std::string(r.typed));
	}
}

TEST(LineEdit, HistoryIsWalkedOnACopy)
{
	line_edit::history lines;
	EXPECT_TRUE(lines.add("first"));
	EXPECT_TRUE(lines.add("second"));
	EXPECT_FALSE(lines.add("second"));
	EXPECT_EQ("second", edit(lines, "\x1b[A\r"));
	EXPECT_EQ("first", edit(lines, "\x1b[A\x1b[A\x1b[A\r"));
	// changes made while walking are the session's; the history stays
	EXPECT_EQ("firstX", edit(lines, "new\x1b[A\x1b[AX\x1b[B\x1b[B\x1b[A\x1b[A\r"));
	EXPECT_EQ("new", edit(lines, "new\x1b[A\x1b[B\r"));
	EXPECT_EQ((std::vector<std::string>{ "first", "second" }), lines.lines());

	EXPECT_FALSE(lines.set_max_length(0));
	EXPECT_TRUE(lines.set_max_length(1));
	EXPECT_EQ((std::vector<std::string>{ "second" }), lines.lines());
	lines.add("third");
	EXPECT_EQ((std::vector<std::string>{ "third" }), lines.lines());
}

TEST(LineEdit, HistoryFiles)
{
	vorn_test::scratch_folder folder;
	line_edit::history lines;
	lines.add("a b");
	lines.add("");
	lines.add("c");
	EXPECT_EQ("", lines.save(folder.file("h")));
	EXPECT_EQ("a b\n\nc\n", folder.read("h"));

	folder.write("crlf", "x\r\ny\n\nz");
	line_edit::history loaded;
	EXPECT_EQ("", loaded.load(folder.file("crlf")));
	EXPECT_EQ((std::vector<std::string>{ "x", "y", "", "z" }), loaded.lines());

	EXPECT_FALSE(loaded.load(folder.file("none")).empty());
	EXPECT_FALSE(loaded.save(folder.file("no/such/folder/h")).empty());
	EXPECT_EQ(4U, loaded.lines().size());
}

TEST(LineEdit, CompletionCyclesThroughCandidates)
{
	auto complete = [] (std::string const &line) { return (line == "he") ? std::vector<std::string>{ "help", "hello" } : std::vector<std::string>{}; };
	line_edit::history lines;
	struct row { char const *typed; char const *line; };
	row const rows[] = {
		{ "he\t\r", "help" },
		{ "he\t\t\r", "hello" },
		{ "he\t\t\t\r", "he" },
		{ "he\t\t\t\t\r", "help" },
		// another key takes the candidate shown and then acts
		{ "he\t!\r", "help!" },
		{ "he\t\x7f\r", "hel" },
		{ "x\ty\r", "xy" },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.line, edit(lines, r.typed, complete)) << r.typed;
	EXPECT_EQ("xy", edit(lines, "x\ty\r"));
}

TEST(LineEdit, OutputShowsPromptLineAndCursor)
{
	line_edit::history lines;
	line_edit::session s(lines, "> ", 80, false, {});
	EXPECT_EQ("> ", s.take_output());
	s.feed('a');
	s.feed('b');
	s.take_output();
	for (char c : std::string("\x1b[D"))
		s.feed(std::uint8_t(c));
	EXPECT_EQ("\r> ab\x1b[0K\r\x1b[3C", s.take_output());
	s.feed('\r');
	EXPECT_EQ("\r\n", s.take_output());

	// a line longer than the row scrolls to keep the cursor in view
	line_edit::session narrow(lines, "> ", 10, false, {});
	for (char c : std::string("0123456789"))
		narrow.feed(std::uint8_t(c));
	std::string const shown = narrow.take_output();
	EXPECT_TRUE(shown.ends_with("\r> 3456789\x1b[0K\r\x1b[9C")) << testing::PrintToString(shown);
}

TEST(LineEdit, MultilineRowsFollowTheCursor)
{
	// prompt and line fill a row of 10 exactly: the cursor at the end
	// starts the next row, one step left is back at the end of the first
	line_edit::history lines;
	line_edit::session s(lines, "> ", 10, true, {});
	for (char c : std::string("abcdefgh"))
		s.feed(std::uint8_t(c));
	std::string const typed = s.take_output();
	EXPECT_TRUE(typed.ends_with("\r\x1b[0J> abcdefgh\r\n\r")) << testing::PrintToString(typed);
	for (char c : std::string("\x1b[D"))
		s.feed(std::uint8_t(c));
	EXPECT_EQ("\x1b[1A\r\x1b[0J> abcdefgh\r\x1b[9C", s.take_output());
	// a longer line: the cursor two rows down goes up to its own row
	for (char c : std::string("\x05ijklm\x01"))
		s.feed(std::uint8_t(c));
	std::string const home = s.take_output();
	EXPECT_TRUE(home.ends_with("\x1b[1A\r\x1b[0J> abcdefghijklm\x1b[1A\r\x1b[2C")) << testing::PrintToString(home);
	// Enter first puts the cursor past the text: 15 columns, row 1 column 5
	s.feed('\r');
	EXPECT_EQ("\r\x1b[0J> abcdefghijklm\r\x1b[5C\r\n", s.take_output());
	EXPECT_EQ("abcdefghijklm", s.result().value_or("(none)"));
}

TEST(LineEdit, EndOfInputGivesTheLineSoFar)
{
	line_edit::history lines;
	line_edit::session empty(lines, "", 80, false, {});
	empty.end_of_input();
	EXPECT_FALSE(empty.result().has_value());
	line_edit::session some(lines, "", 80, true, {});
	some.feed('q');
	some.end_of_input();
	EXPECT_EQ("q", some.result().value_or("(none)"));
}

TEST(LineEdit, ModuleOfAStateWithoutTheEngine)
{
	// what a worker state gets with one call: linenoise, not lsqlite3
	lua_State *const L = luaL_newstate();
	luaL_openlibs(L);
	lua_preload_linenoise(L);
	int const base = lua_gettop(L);
	luaL_loadstring(L, "local l = require('linenoise') return type(l), type(l.linenoise), l.historyadd('a'), l.historyadd('a'), l.historysetmaxlen(0), "
			"l.historyload('/no/such/file') == nil, pcall(require, 'lsqlite3'), pcall(l.addcompletion, {}, 'x')");
	int const status = lua_pcall(L, 0, LUA_MULTRET, 0);
	std::string const text = lua_test::results_text(L, base, status);
	EXPECT_EQ(0U, text.find("table\tfunction\ttrue\tfalse\tfalse\ttrue\tfalse\t")) << text;
	EXPECT_NE(std::string::npos, text.find("linenoise completions expected")) << text;
	lua_close(L);
}
