// Host services: dynamic libraries by candidate names, environment
// references, the clipboard without a display, listening sockets, local
// pipes, directories and the path services.

#include "osdfile.h"
#include "osdlib.h"

#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

TEST(DynamicModule, FirstCandidateWithTheSymbolIsKept)
{
	// The first name is meant to be missing, so the module has to move on to the second; the host
	// needs zlib's shared library for the lookups to succeed.
	auto module = osd::dynamic_module::open_first({ "libno-such-library.so.9", "libz.so.1" });
	ASSERT_TRUE(module);
	EXPECT_NE(nullptr, module->lookup_symbol("crc32"));
	// later lookups use the library found
	EXPECT_NE(nullptr, module->lookup_symbol("adler32"));
	EXPECT_EQ(nullptr, module->lookup_symbol("no_such_symbol_here"));
	// The lookup is chained straight onto the result, so open_first has to return a module object
	// even when no candidate loads; the failure shows only as a null symbol.
	EXPECT_EQ(nullptr, osd::dynamic_module::open_first({ "libno-such-library.so.9" })->lookup_symbol("crc32"));
}

TEST(ExpandEnvironment, References)
{
	::setenv("VORN_TEST_HOME", "/home/x", 1);
	::unsetenv("VORN_TEST_UNSET");
	struct row { char const *text; char const *expanded; };
	// An unbraced name runs up to the first character that cannot belong to it, here the slash.
	// Braces let text follow directly, so "${VORN_TEST_HOME}roms" gives "/home/xroms". Unset,
	// unclosed and empty references stay as written rather than becoming empty text.
	row const rows[] =
	{
		{ "plain/path", "plain/path" },
		{ "$VORN_TEST_HOME/roms", "/home/x/roms" },
		{ "${VORN_TEST_HOME}roms", "/home/xroms" },
		{ "$VORN_TEST_UNSET/roms", "$VORN_TEST_UNSET/roms" },
		{ "cost $5", "cost $5" },
		{ "end$", "end$" },
		{ "${VORN_TEST_HOME", "${VORN_TEST_HOME" },
		{ "${}", "${}" },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.expanded, osd_expand_environment(r.text)) << r.text;
}

TEST(Clipboard, KeptInProcessWithoutADisplay)
{
	EXPECT_FALSE(osd_put_clipboard_text("copied text"));
	EXPECT_EQ("copied text", osd_clipboard_text());
}

// Returns a connected loopback descriptor that the caller must close, or -1 after closing the
// socket itself.
int connect_tcp(int port)
{
	int const fd = ::socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in a{};
	a.sin_family = AF_INET;
	a.sin_port = htons(u_short(port));
	a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof(a)) < 0)
	{
		::close(fd);
		return -1;
	}
	return fd;
}

// reads until something other than "would block" or "nothing" arrives
std::error_condition read_some(osd_file &file, char *buffer, std::uint32_t &actual)
{
	// 200 rounds with a 5 ms pause give the other side about one second before timed_out is
	// returned.
	for (int i = 0; i < 200; ++i)
	{
		// The length is fixed at 64, so the caller's buffer must hold at least that many bytes.
		std::error_condition const err = file.read_at(buffer, 0, 64, actual);
		// A success with zero bytes keeps polling, because the read that accepts a client reports
		// just that. A success with 5 bytes, or an error other than "would block", ends the loop.
		if ((err != std::errc::operation_would_block) && (err || actual))
			return err;
		::usleep(5000);
	}
	return std::error_condition(std::errc::timed_out);
}

TEST(ListeningSocket, AcceptsOneClient)
{
	// find a free port
	int const probe = ::socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in a{};
	// The port stays zero from the initializer, which makes bind pick a free one; getsockname then
	// writes the choice back into the same structure.
	a.sin_family = AF_INET;
	a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	::bind(probe, reinterpret_cast<sockaddr *>(&a), sizeof(a));
	socklen_t len = sizeof(a);
	::getsockname(probe, reinterpret_cast<sockaddr *>(&a), &len);
	int const port = ntohs(a.sin_port);
	::close(probe);

	osd_file::ptr file;
	// Starts nonzero so that the zero expected below proves open_path stored a size.
	std::uint64_t size = 99;
	// The call returns an error condition, so false means success. OPEN_FLAG_MAKE_FILE selects the
	// listening side here.
	ASSERT_FALSE(osd_file::open_path("socket.127.0.0.1:" + std::to_string(port), OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file, size));
	EXPECT_EQ(0u, size);

	char buffer[64];
	// The 7 shows that read_at resets the count even when it returns "would block".
	std::uint32_t actual = 7;
	EXPECT_EQ(std::errc::operation_would_block, file->read_at(buffer, 0, sizeof(buffer), actual));
	EXPECT_EQ(0u, actual);

	int const client = connect_tcp(port);
	ASSERT_GE(client, 0);
	::usleep(20000);
	// the read that takes the client gives nothing yet
	EXPECT_FALSE(file->read_at(buffer, 0, sizeof(buffer), actual));
	EXPECT_EQ(0u, actual);
	ASSERT_EQ(5, ::send(client, "hello", 5, 0));
	ASSERT_FALSE(read_some(*file, buffer, actual));
	EXPECT_EQ("hello", std::string(buffer, actual));
	EXPECT_FALSE(file->write_at("back", 0, 4, actual));
	// Zero-filled and larger than the four bytes expected, so the reply is still terminated for
	// the string comparison.
	char reply[8] = { 0 };
	EXPECT_EQ(4, ::recv(client, reply, sizeof(reply), 0));
	EXPECT_STREQ("back", reply);
	::close(client);
}

TEST(SocketPaths, BadPortsAndFileNames)
{
	osd_file::ptr file;
	std::uint64_t size = 0;
	// In turn: a service name, a trailing letter, no port, no host, and a number above 65535. Each
	// must be refused both with and without the make flag.
	for (char const *path : { "socket.localhost:http", "socket.localhost:12x", "socket.localhost:", "socket.:80", "socket.localhost:123456" })
	{
		EXPECT_EQ(std::errc::invalid_argument, osd_file::open_path(path, OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file, size)) << path;
		EXPECT_EQ(std::errc::invalid_argument, osd_file::open_path(path, OPEN_FLAG_FOR_READ, file, size)) << path;
	}
	EXPECT_FALSE(file);

	// without a colon it is an ordinary file name
	vorn_test::scratch_folder folder;
	// The relative name below is resolved against the working directory, so the test moves into
	// the scratch folder first.
	ASSERT_EQ(0, ::chdir(folder.path().c_str()));
	EXPECT_FALSE(osd_file::open_path("socket.name", OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file, size));
	EXPECT_TRUE(folder.exists("socket.name"));
	// The folder was declared after the file and is destroyed before it, so the file is released
	// explicitly here.
	file.reset();
	// The working directory belongs to the whole process and would otherwise carry over into later
	// tests.
	ASSERT_EQ(0, ::chdir("/"));
}

TEST(LocalPipe, ServedInTheRuntimeFolderForTheUserOnly)
{
	// Declared before both pipe ends, so it outlives them when the test returns.
	vorn_test::scratch_folder runtime;
	::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);

	osd_file::ptr client_file;
	std::uint64_t size = 0;
	// nobody serves it and it is not to be made
	EXPECT_TRUE(osd_file::open_path("//./pipe/vornpipe", OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE, client_file, size));

	osd_file::ptr server;
	ASSERT_FALSE(osd_file::open_path("//./pipe/vornpipe", OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, server, size));
	struct stat st;
	ASSERT_EQ(0, ::stat((runtime.path() + "/vornpipe").c_str(), &st));
	EXPECT_TRUE(S_ISSOCK(st.st_mode));
	// Read and write for the owner, nothing for group or others; the mask drops the file type
	// bits.
	EXPECT_EQ(0600u, st.st_mode & 0777);

	char buffer[64];
	std::uint32_t actual = 0;
	EXPECT_EQ(std::errc::operation_would_block, server->read_at(buffer, 0, sizeof(buffer), actual));

	// the client side opens the same name
	ASSERT_FALSE(osd_file::open_path("//./pipe/vornpipe", OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE, client_file, size));
	// The server has not taken the connection yet; the bytes wait in the socket until read_some
	// polls past the accepting read.
	EXPECT_FALSE(client_file->write_at("ping", 0, 4, actual));
	ASSERT_FALSE(read_some(*server, buffer, actual));
	EXPECT_EQ("ping", std::string(buffer, actual));
	EXPECT_FALSE(server->write_at("pong", 0, 4, actual));
	ASSERT_FALSE(read_some(*client_file, buffer, actual));
	EXPECT_EQ("pong", std::string(buffer, actual));

	// names that would leave the folder are refused
	for (char const *bad : { "//./pipe/", "//./pipe/../x", "//./pipe/a/b", "//./pipe/.." })
		EXPECT_EQ(std::errc::invalid_argument, osd_file::open_path(bad, OPEN_FLAG_FOR_READ | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_FOR_WRITE, server, size)) << bad;
	::unsetenv("XDG_RUNTIME_DIR");
}

TEST(Directories, EntriesWithDotsAndTypes)
{
	vorn_test::scratch_folder folder;
	folder.write("file.bin", "12345");
	folder.write("sub/inner.txt", "x");
	auto dir = osd::directory::open_path(folder.path());
	ASSERT_TRUE(dir);
	std::set<std::string> names;
	while (osd::directory::entry const *entry = dir->next_entry())
	{
		// The name is copied at once, so the set does not depend on the entry outliving the next
		// call.
		names.insert(entry->name);
		if (std::string(entry->name) == "file.bin")
		{
			EXPECT_EQ(osd::directory::entry::entry_type::FILE, entry->type);
			EXPECT_EQ(5u, entry->size);
		}
		if (std::string(entry->name) == "sub")
		{
			EXPECT_EQ(osd::directory::entry::entry_type::DIR, entry->type);
		}
	}
	// A set makes the host's listing order irrelevant. The absence of inner.txt shows that
	// subfolders are not descended into.
	EXPECT_EQ((std::set<std::string>{ ".", "..", "file.bin", "sub" }), names);
	EXPECT_FALSE(osd::directory::open_path(folder.file("missing")));
	EXPECT_FALSE(osd::directory::open_path(folder.file("file.bin")));
}

TEST(PathServices, InfoAbsoluteVolumesAndNames)
{
	vorn_test::scratch_folder folder;
	folder.write("f", "abc");
	auto const info = osd_path_info(folder.file("f"));
	ASSERT_TRUE(info);
	// The name is the whole path as passed in, unlike a directory entry, which carries the bare
	// name.
	EXPECT_EQ(folder.file("f"), info->name);
	EXPECT_EQ(3u, info->size);
	EXPECT_FALSE(osd_path_info(folder.file("none")));

	std::string full;
	struct row { char const *path; char const *absolute; };
	// "b/.." cancels out and "." disappears, giving "/a/c/d". Going above the root stays at the
	// root, doubled slashes collapse, and a trailing slash is kept. Socket and pipe names pass
	// through untouched.
	row const rows[] =
	{
		{ "/a/b/../c/./d", "/a/c/d" },
		{ "/../..", "/" },
		{ "/a//b/", "/a/b/" },
		{ "socket.host:1", "socket.host:1" },
		{ "//./pipe/p", "//./pipe/p" },
	};
	for (row const &r : rows)
	{
		EXPECT_FALSE(osd_absolute_path(full, r.path)) << r.path;
		EXPECT_EQ(r.absolute, full) << r.path;
	}
	ASSERT_EQ(0, ::chdir(folder.path().c_str()));
	// Neither x nor y exists in the folder, so the result cannot depend on them being there.
	EXPECT_FALSE(osd_absolute_path(full, "x/../y"));
	char cwd[4096];
	ASSERT_NE(nullptr, ::getcwd(cwd, sizeof(cwd)));
	// Compared with getcwd rather than the folder's own path, since the two may differ when
	// symbolic links are involved.
	EXPECT_EQ(std::string(cwd) + "/y", full);
	ASSERT_EQ(0, ::chdir("/"));

	EXPECT_EQ(std::vector<std::string>{ "/" }, osd_volume_list());

	for (char32_t c : { U'a', U' ', U'\u00e9', U'\U0001F600', U'.' })
		EXPECT_TRUE(osd_filename_char_allowed(c)) << unsigned(c);
	// Control characters, wildcards, separators, a surrogate and a value past U+10FFFF. The casts
	// give the list one element type and allow 0xD800, which a character literal cannot name.
	for (char32_t c : { char32_t(0x1F), char32_t(0x7F), char32_t(0x9F), char32_t('<'), char32_t('>'), char32_t('"'), char32_t('|'), char32_t('?'), char32_t('*'), char32_t('/'), char32_t(':'), char32_t('\\'), char32_t(0xD800), char32_t(0x110000) })
		EXPECT_FALSE(osd_filename_char_allowed(c)) << unsigned(c);
}

} // anonymous namespace
