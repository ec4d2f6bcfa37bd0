#include "path.h"
#include "corestr.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(path, file_name_part)
{
	struct { std::string_view path; bool strip; std::string_view expected; } const cases[] = {
		{ "roms/game.zip", false, "game.zip" },
		{ "roms/game.zip", true, "game" },
		{ "/abs/dir/game.zip", false, "game.zip" },
		{ "game.zip", false, "game.zip" },          // no separator: the whole path
		{ "game.zip", true, "game" },
		{ "roms/", false, "" },                      // ends with a separator
		{ "roms/", true, "" },
		{ "/", false, "" },
		{ "", false, "" },
		{ ".ini", true, ".ini" },                    // the only dot starts the name
		{ "cfg/.ini", true, ".ini" },
		{ "a.b.c", true, "a.b" },                    // only the last extension goes
		{ ".hidden.cfg", true, ".hidden" },
		{ "dir.d/file", true, "file" },              // a dot in a folder name is not the name's
		{ "noext", true, "noext" },
		{ "trailing.", true, "trailing" },
		{ "roms\\game.zip", false, "roms\\game.zip" }, // on this host '\' and ':' are name bytes
		{ "c:game", false, "c:game" },
	};
	for (auto const &c : cases)
		EXPECT_EQ(path_file_name_part(c.path, c.strip), c.expected) << c.path << " strip=" << c.strip;
}

TEST(path, file_name_part_is_a_view_into_the_path)
{
	std::string_view const path("some/dir/name.ext");
	std::string_view const name = path_file_name_part(path, true);
	EXPECT_EQ(name.data(), path.data() + 9);
	EXPECT_EQ(name.size(), 4u);

	// the view's own end counts, not a terminator further on
	std::string_view const cut("dir/abc.def/more", 11);
	EXPECT_EQ(path_file_name_part(cut, true), "abc");
}

TEST(path, extension_part)
{
	struct { std::string_view name; bool strip; std::string_view expected; } const cases[] = {
		{ "game.zip", false, ".zip" },
		{ "game.zip", true, "zip" },
		{ "dir.d/file", false, ".d/file" },          // the last dot anywhere in the text
		{ "dir.d/file", true, "d/file" },
		{ "a.b.c", false, ".c" },
		{ "noext", false, "" },
		{ "noext", true, "" },
		{ "trailing.", false, "." },
		{ "trailing.", true, "" },
		{ ".ini", true, "ini" },
		{ "", false, "" },
	};
	for (auto const &c : cases)
		EXPECT_EQ(path_extension_part(c.name, c.strip), c.expected) << c.name << " strip=" << c.strip;
}

TEST(path, ends_with_nocase)
{
	struct { std::string_view text, ending; bool expected; } const cases[] = {
		{ "GAME.ZIP", ".zip", true },
		{ "game.zip", ".ZIP", true },
		{ "zip", ".zip", false },                    // the text is shorter
		{ "game.zip", "", true },
		{ "", "", true },
		{ "game.zap", ".zip", false },
		{ ".zip", ".zip", true },
		{ "font.BDF", ".bdf", true },
		{ "x.png\xc3\x89", "\xc3\xa9", false },      // no folding outside ASCII
	};
	for (auto const &c : cases)
		EXPECT_EQ(text_ends_with_nocase(c.text, c.ending), c.expected) << c.text << " / " << c.ending;
}

} // anonymous namespace
