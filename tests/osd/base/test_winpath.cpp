// Windows path forms and "%NAME%" references, read on any host.

#include "winpath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The range constructor makes a std::string of each component, so the result has the type of a
// row's list and the two vectors compare element by element.
std::vector<std::string> components_of(win_path_parts const &parts)
{
	return std::vector<std::string>(parts.components.begin(), parts.components.end());
}

TEST(WinPath, RootsAndComponents)
{
	struct row
	{
		char const *path;
		win_path_root kind;
		char const *root;
		std::vector<std::string> components;
		bool trailing;
	};
	row const rows[] =
	{
		{ "", win_path_root::NONE, "", { }, false },
		{ "roms\\nabupc.zip", win_path_root::NONE, "", { "roms", "nabupc.zip" }, false },
		{ "roms/nabupc/", win_path_root::NONE, "", { "roms", "nabupc" }, true },
		{ "C:", win_path_root::DRIVE_RELATIVE, "C:", { }, false },
		{ "c:name", win_path_root::DRIVE_RELATIVE, "c:", { "name" }, false },
		{ "C:\\", win_path_root::DRIVE_ABSOLUTE, "C:\\", { }, false },
		{ "C:/a\\\\b//c", win_path_root::DRIVE_ABSOLUTE, "C:/", { "a", "b", "c" }, false },
		{ "\\top\\x", win_path_root::ROOTED, "\\", { "top", "x" }, false },
		{ "/top", win_path_root::ROOTED, "/", { "top" }, false },
		{ "\\\\server\\share\\a\\b", win_path_root::UNC, "\\\\server\\share\\", { "a", "b" }, false },
		{ "//server/share", win_path_root::UNC, "//server/share", { }, false },
		{ "\\\\server", win_path_root::UNC, "\\\\server", { }, false },
		{ "\\\\.\\pipe\\vorn", win_path_root::DEVICE, "\\\\.\\pipe\\", { "vorn" }, false },
		{ "\\\\.\\physicaldrive0", win_path_root::DEVICE, "\\\\.\\physicaldrive0", { }, false },
		{ "//./pipe/x", win_path_root::DEVICE, "//./pipe/", { "x" }, false },
		{ "\\\\?\\C:\\a/b\\c", win_path_root::VERBATIM, "\\\\?\\C:\\", { "a/b", "c" }, false },
		{ "\\\\?\\C:", win_path_root::VERBATIM, "\\\\?\\C:", { }, false },
		{ "\\\\?\\UNC\\srv\\shr\\f", win_path_root::VERBATIM_UNC, "\\\\?\\UNC\\srv\\shr\\", { "f" }, false },
		{ "\\\\?\\unc\\srv", win_path_root::VERBATIM_UNC, "\\\\?\\unc\\srv", { }, false },
		{ "\\\\?\\Volume{x}\\f\\", win_path_root::VERBATIM, "\\\\?\\Volume{x}\\", { "f" }, true },
		// a name that only looks like a drive
		{ "1:x", win_path_root::NONE, "", { "1:x" }, false },
	};
	for (row const &r : rows)
	{
		win_path_parts const parts = win_split_path(r.path);
		EXPECT_EQ(r.kind, parts.kind) << r.path;
		EXPECT_EQ(r.root, parts.root) << r.path;
		EXPECT_EQ(r.components, components_of(parts)) << r.path;
		EXPECT_EQ(r.trailing, parts.trailing_separator) << r.path;
	}
}

// Rooted is wider than absolute: c:x counts although it still depends on the current folder of
// that drive. In 1x: the colon is not the second character, so it is an ordinary name.
TEST(WinPath, RootedAsTheHostTellsIt)
{
	for (char const *path : { "C:\\x", "c:x", "\\x", "/x", "\\\\srv\\shr", "\\\\?\\C:\\x" })
		EXPECT_TRUE(win_path_is_rooted(path)) << path;
	for (char const *path : { "", "x", "x\\y", ".\\x", "..", "1x:" })
		EXPECT_FALSE(win_path_is_rooted(path)) << path;
}

TEST(WinPath, NativeSeparatorsLeaveVerbatimPathsAlone)
{
	EXPECT_EQ("C:\\roms\\nabu\\a.bin", win_native_separators("C:/roms\\nabu/a.bin"));
	EXPECT_EQ("\\\\.\\pipe\\x", win_native_separators("//./pipe/x"));
	EXPECT_EQ("\\\\?\\C:\\a/b", win_native_separators("\\\\?\\C:\\a/b"));
	EXPECT_EQ("\\\\.\\UNC\\x", win_native_separators("/\\?/UNC/x"));
}

TEST(WinPath, FolderAboveThePath)
{
	// A null parent stands for an expected npos, that is, no folder above the path other than its
	// root or the current folder.
	struct row { char const *path; char const *parent; };
	row const rows[] =
	{
		{ "C:\\a\\b\\file.txt", "C:\\a\\b" },
		{ "C:\\a\\\\b", "C:\\a" },
		{ "C:\\a\\b\\", "C:\\a" },
		{ "a/b", "a" },
		{ "\\\\srv\\shr\\d\\f", "\\\\srv\\shr\\d" },
		{ "\\\\?\\C:\\d\\f", "\\\\?\\C:\\d" },
		{ "\\\\?\\C:\\d/f", nullptr },       // '/' is part of the name there
		{ "C:\\file", nullptr },             // the root is no folder to make
		{ "C:file", nullptr },
		{ "\\\\srv\\shr\\f", nullptr },
		{ "file", nullptr },
		{ "", nullptr },
	};
	for (row const &r : rows)
	{
		std::size_t const length = win_parent_length(r.path);
		if (r.parent)
		{
			// An assertion rather than an expectation, because substr(0, npos) would return the
			// whole path and the next comparison would then report a misleading difference.
			ASSERT_NE(std::string::npos, length) << r.path;
			EXPECT_EQ(r.parent, std::string(r.path).substr(0, length)) << r.path;
		}
		else
		{
			EXPECT_EQ(std::string::npos, length) << r.path;
		}
	}
}

TEST(WinPath, PercentReferences)
{
	// EMPTY is set to nothing, which differs from not being set: its reference vanishes, while an
	// unknown name stays in the text with its percent signs.
	std::map<std::string, std::string> const env = { { "HOME", "C:\\Users\\me" }, { "EMPTY", "" }, { "LOOP", "%HOME%" } };
	auto const lookup = [&env] (std::string_view name) -> std::optional<std::string>
	{
		// the host's names are not case-sensitive
		for (auto const &[key, value] : env)
		{
			// The sizes must be compared first: this form of std::equal reads as many characters
			// from name as key has, and would run past the end of a shorter name.
			if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [] (char a, char b) { return std::toupper(a) == std::toupper(b); }))
				return value;
		}
		return std::nullopt;
	};
	struct row { char const *text; char const *expanded; };
	// In %UNSET%HOME% the percent sign that closes the unknown name does not open another
	// reference, so HOME is left alone although it is set.
	row const rows[] =
	{
		{ "no references", "no references" },
		{ "%HOME%\\roms", "C:\\Users\\me\\roms" },
		{ "%home%%HOME%", "C:\\Users\\me" "C:\\Users\\me" },
		{ "a%EMPTY%b", "ab" },
		{ "%UNSET%\\x", "%UNSET%\\x" },
		{ "%UNSET%HOME%", "%UNSET%HOME%" },
		{ "100%% sure", "100%% sure" },
		{ "50% off", "50% off" },
		{ "%LOOP%", "%HOME%" },               // a value is not expanded again
		{ "trailing %", "trailing %" },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.expanded, win_expand_references(r.text, lookup)) << r.text;
}

} // anonymous namespace

namespace {

// Every spelling by which Wine reaches a Linux standard stream or an open
// descriptor, and names that only look like one
TEST(WinPath, NamesOfTheLinuxStandardStreams)
{
	struct row { char const *path; bool stream; };
	// Z: is the drive Wine maps to the Linux root by default, so Z:\dev\stdout matches but the
	// same path on C: does not, nor does Z:dev\stdout, which starts from that drive's current
	// folder. Dots and repeated separators are resolved before the comparison, and the whole path
	// must match: /proc/self/fd/1/x goes one name too far.
	row const rows[] =
	{
		{ "/dev/stdout", true },
		{ "\\dev\\stdout", true },
		{ "/DEV/StdOut", true },
		{ "/dev/fd/1", true },
		{ "/dev/stderr", true },
		{ "/dev/stdin", true },
		{ "/dev/fd/2", true },
		{ "/dev/fd/17", true },
		{ "Z:\\dev\\stdout", true },
		{ "z:/dev/stdout", true },
		{ "//?/Z:/dev/stdout", true },
		{ "\\\\?\\Z:\\dev\\stdout", true },
		{ "\\\\.\\Z:\\dev\\stderr", true },
		{ "/dev//stdout", true },
		{ "/dev/./stdout", true },
		{ "/dev/../dev/stdout", true },
		{ "/dev/stdout/", true },
		{ "/proc/self/fd/1", true },
		{ "/proc/thread-self/fd/2", true },
		{ "/proc/1234/fd/1", true },
		{ "Z:\\proc\\self\\fd\\1", true },
		// not a stream: other devices, files, other drives, relative names
		{ "/dev/null", false },
		{ "/dev/stdout.avi", false },
		{ "/dev/fd", false },
		{ "/dev/fd/x", false },
		{ "/proc/self/fd", false },
		{ "/proc/self/fdinfo/1", false },
		{ "/proc/self/fd/1/x", false },
		{ "C:\\dev\\stdout", false },
		{ "dev\\stdout", false },
		{ "stdout", false },
		{ "Z:dev\\stdout", false },
		{ "\\\\server\\dev\\stdout", false },
		{ "\\\\.\\pipe\\stdout", false },
		{ "", false },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.stream, win_path_names_standard_stream(r.path)) << r.path;
}

// A Linux path judged by where its links lead, over a small tree of links:
// a link to a stream, a folder that is a link to /dev, a relative link, a
// link to a link, links in a loop, and the descriptor /dev/stdout leads to
// (a terminal here), which does not make /dev/pts/3 a stream
TEST(WinPath, LinuxPathsJudgedByWhereTheirLinksLead)
{
	// The dotdot entry tells real resolution from cancelling names in the text. Following devdir
	// first gives /dev/.. and so the root, and /run/dotdot/dev/stdout reaches /dev/stdout;
	// striking out devdir with the dots would give /run/dev/stdout, which is no stream. As
	// /dev/stdout is itself a link that ends at /dev/pts/3, names have to be checked at each step,
	// not just at the end.
	std::map<std::string, std::string> const links =
	{
		{ "/run/l_stderr", "/dev/stderr" },
		{ "/run/l_stdout", "/dev/stdout" },
		{ "/run/l_fd1", "/proc/self/fd/1" },
		{ "/run/devdir", "/dev" },
		{ "/run/procdir", "/proc/self" },
		{ "/run/up", "../dev/stdout" },
		{ "/run/here", "l_stdout" },
		{ "/run/twice", "/run/here" },
		{ "/run/file", "/home/a.wav" },
		{ "/run/loop1", "/run/loop2" },
		{ "/run/loop2", "/run/loop1" },
		{ "/run/dotdot", "/run/devdir/.." },
		{ "/dev/stdout", "/proc/self/fd/1" },
		{ "/dev/fd", "/proc/self/fd" },
		{ "/proc/self", "/proc/4242" },
		{ "/proc/4242/fd/1", "/dev/pts/3" },
	};
	// Keys are matched as exact text, so /run/./l_stdout is found only if the dot is removed
	// before asking. An empty result means the path is not a link, and the walk goes on: /run/x is
	// not in the map, yet /run/x/../l_stdout is still a stream.
	auto const read_link = [&links] (std::string const &path) -> std::optional<std::string>
	{
		auto const found = links.find(path);
		if (found == links.end())
			return std::nullopt;
		return found->second;
	};
	struct row { char const *path; bool stream; };
	// The loop1 row also requires the walk to end, since the two loop links lead to each other
	// without reaching a stream.
	row const rows[] =
	{
		{ "/run/l_stderr", true },
		{ "/run/l_stdout", true },
		{ "/run/l_fd1", true },
		{ "/run/devdir/stdout", true },
		{ "/run/devdir/fd/2", true },
		{ "/run/procdir/fd/1", true },
		{ "/run/up", true },
		{ "/run/here", true },
		{ "/run/twice", true },
		{ "/run/./l_stdout", true },
		{ "/run/x/../l_stdout", true },
		{ "/run/dotdot/dev/stdout", true },
		{ "/dev/stdout", true },
		// where a link leads is no stream, nor a name beside one
		{ "/run/file", false },
		{ "/run/devdir/stdout.avi", false },
		{ "/run/devdir/null", false },
		{ "/run/loop1", false },
		{ "/run/l_stdout.wav", false },
		{ "/dev/pts/3", false },
		{ "run/l_stdout", false },
		{ "", false },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.stream, win_linux_path_reaches_standard_stream(r.path, read_link)) << r.path;
}

} // anonymous namespace
