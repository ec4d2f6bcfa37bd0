// Host files: opening by flags, positioned reads and writes, lengths, folder
// creation, error numbers, TCP client streams, pseudo terminals and file
// locks.

#include "osdfile.h"
#include "osdsocketfile.h"

#include "osd/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::error_condition errno_cond(int err) { return std::error_condition(err, std::generic_category()); }

class OsdFileTest : public ::testing::Test
{
protected:
	std::string path(std::string const &name) const { return m_scratch.file(name); }
	void make_file(std::string const &name, std::string const &contents) const { m_scratch.write(name, contents); }
	std::string file_contents(std::string const &name) const { return m_scratch.read(name); }

	vorn_test::scratch_folder m_scratch;
};


TEST_F(OsdFileTest, OpenFlagsDecideCreationAndAccess)
{
	struct open_case
	{
		char const *what;
		bool exists;
		std::uint32_t flags;
		int expected_errno;          // 0 for success
		std::uint64_t expected_size; // size reported on success
		char const *contents_after;  // file contents afterwards, null when there is no file
	};
	static open_case const cases[] = {
		{ "read existing",                true,  OPEN_FLAG_FOR_READ,                                          0,      5, "hello" },
		{ "read missing",                 false, OPEN_FLAG_FOR_READ,                                          ENOENT, 0, nullptr },
		{ "neither read nor write",       true,  0,                                                           EINVAL, 0, "hello" },
		{ "create only, no write",        false, OPEN_FLAG_MAKE_FILE,                                         EINVAL, 0, nullptr },
		{ "write existing keeps data",    true,  OPEN_FLAG_FOR_WRITE,                                         0,      5, "hello" },
		{ "write missing without create", false, OPEN_FLAG_FOR_WRITE,                                         ENOENT, 0, nullptr },
		{ "create replaces existing",     true,  OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE,                   0,      0, "" },
		{ "create new",                   false, OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE,                   0,      0, "" },
		{ "create read-write",            false, OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, 0,   0, "" },
	};

	for (auto const &c : cases)
	{
		SCOPED_TRACE(c.what);
		std::string const name = std::string("f_") + std::to_string(&c - cases);
		if (c.exists)
			make_file(name, "hello");

		osd_file::ptr file;
		std::uint64_t size = 12345;
		std::error_condition const err = osd_file::open_path(path(name), c.flags, file, size);
		if (c.expected_errno)
		{
			EXPECT_EQ(err, errno_cond(c.expected_errno));
			EXPECT_FALSE(file);
		}
		else
		{
			EXPECT_FALSE(err) << err.message();
			ASSERT_TRUE(file);
			EXPECT_EQ(size, c.expected_size);
		}
		file.reset();
		if (c.contents_after)
			EXPECT_EQ(file_contents(name), c.contents_after);
		else
			EXPECT_FALSE(std::filesystem::exists(path(name)));
	}
}


TEST_F(OsdFileTest, FailedOpenLeavesOwnerAlone)
{
	make_file("a", "abc");
	osd_file::ptr file;
	std::uint64_t size = 0;
	ASSERT_FALSE(osd_file::open_path(path("a"), OPEN_FLAG_FOR_READ, file, size));
	osd_file *const before = file.get();
	std::uint64_t size2 = 77;
	EXPECT_EQ(osd_file::open_path(path("missing"), OPEN_FLAG_FOR_READ, file, size2), errno_cond(ENOENT));
	EXPECT_EQ(file.get(), before);
	EXPECT_EQ(size2, 77U);
}


TEST_F(OsdFileTest, ReadAndWriteAtOffsets)
{
	osd_file::ptr file;
	std::uint64_t size = 0;
	ASSERT_FALSE(osd_file::open_path(path("rw"), OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file, size));

	std::uint32_t actual = 99;
	ASSERT_FALSE(file->write_at("0123456789", 0, 10, actual));
	EXPECT_EQ(actual, 10U);
	ASSERT_FALSE(file->write_at("AB", 4, 2, actual));
	EXPECT_EQ(actual, 2U);

	char buf[16] = { };
	ASSERT_FALSE(file->read_at(buf, 2, 6, actual));
	EXPECT_EQ(actual, 6U);
	EXPECT_EQ(std::string(buf, actual), "23AB67");

	// short read at the end, nothing beyond it: both with success
	ASSERT_FALSE(file->read_at(buf, 7, 16, actual));
	EXPECT_EQ(std::string(buf, actual), "789");
	ASSERT_FALSE(file->read_at(buf, 100, 16, actual));
	EXPECT_EQ(actual, 0U);

	// writing past the end leaves a hole of zeros
	ASSERT_FALSE(file->write_at("Z", 12, 1, actual));
	ASSERT_FALSE(file->read_at(buf, 9, 16, actual));
	EXPECT_EQ(std::string(buf, actual), std::string("9\0\0Z", 4));

	EXPECT_FALSE(file->flush_buffers());
}


TEST_F(OsdFileTest, SetLengthShrinksAndGrows)
{
	make_file("len", "abcdefgh");
	osd_file::ptr file;
	std::uint64_t size = 0;
	ASSERT_FALSE(osd_file::open_path(path("len"), OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE, file, size));
	EXPECT_EQ(size, 8U);

	ASSERT_FALSE(file->set_length(3));
	char buf[16];
	std::uint32_t actual = 0;
	ASSERT_FALSE(file->read_at(buf, 0, 16, actual));
	EXPECT_EQ(std::string(buf, actual), "abc");

	ASSERT_FALSE(file->set_length(5));
	ASSERT_FALSE(file->read_at(buf, 0, 16, actual));
	EXPECT_EQ(std::string(buf, actual), std::string("abc\0\0", 5));
}


TEST_F(OsdFileTest, WrongDirectionIsReportedNotIgnored)
{
	make_file("ro", "data");
	osd_file::ptr file;
	std::uint64_t size = 0;

	ASSERT_FALSE(osd_file::open_path(path("ro"), OPEN_FLAG_FOR_READ, file, size));
	std::uint32_t actual = 1;
	EXPECT_EQ(file->write_at("x", 0, 1, actual), errno_cond(EBADF));
	EXPECT_EQ(actual, 0U);
	EXPECT_EQ(file_contents("ro"), "data");

	ASSERT_FALSE(osd_file::open_path(path("ro"), OPEN_FLAG_FOR_WRITE, file, size));
	char buf[4];
	EXPECT_EQ(file->read_at(buf, 0, 4, actual), errno_cond(EBADF));
}


TEST_F(OsdFileTest, MakeFoldersCreatesEveryMissingLevel)
{
	std::string const deep = path("one/two//three/file.txt");
	osd_file::ptr file;
	std::uint64_t size = 0;

	// without the folder flag a missing directory is "not found"
	EXPECT_EQ(osd_file::open_path(deep, OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file, size), errno_cond(ENOENT));
	EXPECT_FALSE(std::filesystem::exists(path("one")));

	// the folder flag does nothing without the create flag
	EXPECT_EQ(osd_file::open_path(deep, OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FOLDERS, file, size), errno_cond(ENOENT));
	EXPECT_FALSE(std::filesystem::exists(path("one")));

	// part of the path exists already
	ASSERT_TRUE(std::filesystem::create_directory(path("one")));
	ASSERT_FALSE(osd_file::open_path(deep, OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS, file, size));
	std::uint32_t actual = 0;
	ASSERT_FALSE(file->write_at("ok", 0, 2, actual));
	file.reset();
	EXPECT_TRUE(std::filesystem::is_directory(path("one/two/three")));
	EXPECT_EQ(file_contents("one/two/three/file.txt"), "ok");

	// a file in the way of a directory cannot be fixed by making folders
	make_file("blocker", "x");
	EXPECT_TRUE(osd_file::open_path(path("blocker/sub/file"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS, file, size));
	EXPECT_FALSE(file);
}


TEST_F(OsdFileTest, HostErrorsComeOutAsGenericErrorNumbers)
{
	osd_file::ptr file;
	std::uint64_t size = 0;

	// a directory is not a file
	EXPECT_EQ(osd_file::open_path(m_scratch.path(), OPEN_FLAG_FOR_READ, file, size), errno_cond(EISDIR));

	// a file where a directory should be, to read and to create, with or
	// without the folders made: said as such, not as a path not found
	make_file("plain", "x");
	EXPECT_EQ(osd_file::open_path(path("plain/inner"), OPEN_FLAG_FOR_READ, file, size), errno_cond(ENOTDIR));
	EXPECT_EQ(osd_file::open_path(path("plain/inner"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file, size), errno_cond(ENOTDIR));
	EXPECT_EQ(osd_file::open_path(path("plain/deeper/inner"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS, file, size), errno_cond(ENOTDIR));
	EXPECT_EQ(osd_error_text(errno_cond(ENOTDIR)), "Not a directory");

	// a NUL inside the name cannot name a host file
	EXPECT_EQ(osd_file::open_path(std::string_view("abc\0def", 7), OPEN_FLAG_FOR_READ, file, size), errno_cond(EINVAL));

	// no permission (root reads everything, so only check as a normal user)
	if (::geteuid() != 0)
	{
		make_file("secret", "x");
		ASSERT_EQ(::chmod(path("secret").c_str(), 0), 0);
		EXPECT_EQ(osd_file::open_path(path("secret"), OPEN_FLAG_FOR_READ, file, size), errno_cond(EACCES));
	}
	EXPECT_FALSE(file);
}


TEST(OsdErrnoCondition, MapsHostErrorNumbers)
{
	static struct { int host; int generic; } const cases[] = {
		{ ENOENT, 2 }, { ENOTDIR, 20 }, { EACCES, 13 }, { EPERM, 13 }, { EBADF, 9 }, { EINVAL, 22 },
		{ ENOMEM, 12 }, { ENOSPC, 28 }, { EDQUOT, 28 }, { EEXIST, 17 }, { EIO, 5 }, { EISDIR, 21 },
	};
	for (auto const &c : cases)
	{
		std::error_condition const cond = osd_errno_condition(c.host);
		EXPECT_EQ(cond.value(), c.generic) << "host " << c.host;
		EXPECT_EQ(&cond.category(), &std::generic_category());
	}
	EXPECT_FALSE(osd_errno_condition(0));
}


TEST(OsdPathIsRooted, OnlyAPathFromTheRootIsAbsolute)
{
	static struct { char const *path; bool rooted; } const cases[] = {
		{ "/", true }, { "/usr/share", true }, { "//net", true },
		{ "", false }, { "roms", false }, { "./roms", false }, { "../x", false }, { "C:/x", false }, { "~/x", false },
	};
	for (auto const &c : cases)
		EXPECT_EQ(osd_path_is_rooted(c.path), c.rooted) << c.path;
}


TEST_F(OsdFileTest, FifoIsReadAndWrittenAsAStream)
{
	ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
	osd_file::ptr file;
	std::uint64_t size = 1;
	ASSERT_FALSE(osd_file::open_path(path("pipe"), OPEN_FLAG_FOR_READ | OPEN_FLAG_FOR_WRITE, file, size));
	EXPECT_EQ(size, 0U);

	// offsets mean nothing to a stream: the bytes come out in order
	std::uint32_t actual = 0;
	ASSERT_FALSE(file->write_at("abc", 1000, 3, actual));
	EXPECT_EQ(actual, 3U);
	char buf[8];
	ASSERT_FALSE(file->read_at(buf, 50, 8, actual));
	EXPECT_EQ(std::string(buf, actual), "abc");

	// nothing waiting: an empty read instead of a wait
	ASSERT_FALSE(file->read_at(buf, 0, 8, actual));
	EXPECT_EQ(actual, 0U);
}


TEST_F(OsdFileTest, FifoOpenForReadingDoesNotWaitForAWriter)
{
	ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
	std::uint64_t size = 0;

	// no writer yet: opening to read succeeds at once, and there is no data
	osd_file::ptr reader;
	ASSERT_FALSE(osd_file::open_path(path("pipe"), OPEN_FLAG_FOR_READ, reader, size));
	char buf[8];
	std::uint32_t actual = 3;
	ASSERT_FALSE(reader->read_at(buf, 0, 8, actual));
	EXPECT_EQ(actual, 0U);

	osd_file::ptr writer;
	ASSERT_FALSE(osd_file::open_path(path("pipe"), OPEN_FLAG_FOR_WRITE, writer, size));
	ASSERT_FALSE(writer->write_at("hi", 0, 2, actual));
	EXPECT_EQ(actual, 2U);
	ASSERT_FALSE(reader->read_at(buf, 0, 8, actual));
	EXPECT_EQ(std::string(buf, actual), "hi");
}


// The writer's side of a FIFO opened on a thread of its own, so that the
// test can open the reader's side while it waits; the result once it ends.
struct fifo_writer_open
{
	explicit fifo_writer_open(std::string const &name)
		: thread([this, name] { error = osd_file::open_path(name, OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file, size); })
	{
	}

	std::error_condition error;
	osd_file::ptr file;
	std::uint64_t size = 0;
	std::thread thread;
};

// Reads a FIFO to its end, resting after every stretch of bytes: a reader
// that takes its time.
std::string read_with_pauses(int fd, std::size_t stretch, std::chrono::milliseconds pause)
{
	std::string got;
	std::size_t since_pause = 0;
	char buf[65536];
	for (;;)
	{
		ssize_t const n = ::read(fd, buf, sizeof(buf));
		if (n <= 0)
			return got;
		got.append(buf, std::size_t(n));
		since_pause += std::size_t(n);
		if (since_pause >= stretch)
		{
			std::this_thread::sleep_for(pause);
			since_pause = 0;
		}
	}
}

TEST_F(OsdFileTest, FifoWriterWaitsForAReaderThatComesLateOrPauses)
{
	ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);

	// the writer opens first and waits for the reader that opens later:
	// the open ends when the reader's does
	fifo_writer_open opening(path("pipe"));
	int const reader = ::open(path("pipe").c_str(), O_RDONLY);
	ASSERT_GE(reader, 0);
	opening.thread.join();
	ASSERT_FALSE(opening.error) << opening.error.message();
	ASSERT_TRUE(opening.file);
	EXPECT_TRUE(opening.file->is_stream());

	// many pipes' worth to a reader that rests a fifth of the patience at a
	// time, seven times: each rest is well within the patience, and they add
	// up to more than it, so that only a patience renewed by every byte the
	// reader takes lets the write end whole.  Every byte arrives, in order,
	// in one write.
	std::string data(3 << 20, '\0');
	for (std::size_t i = 0; i < data.size(); ++i)
		data[i] = char(i * 7 + (i >> 12));
	std::string got;
	auto const rest = std::chrono::duration_cast<std::chrono::milliseconds>(OSD_STREAM_READER_PATIENCE) / 5;
	auto const begun = std::chrono::steady_clock::now();
	std::thread reading([&] { got = read_with_pauses(reader, 400 << 10, rest); });
	std::uint32_t actual = 0;
	EXPECT_FALSE(opening.file->write_at(data.data(), 0, std::uint32_t(data.size()), actual));
	EXPECT_EQ(actual, data.size());
	EXPECT_GT(std::chrono::steady_clock::now() - begun, OSD_STREAM_READER_PATIENCE) << "the rests did not add up past the patience";
	opening.file.reset();
	reading.join();
	::close(reader);
	EXPECT_TRUE(got == data) << got.size() << " of " << data.size() << " bytes";
}

TEST_F(OsdFileTest, FifoWhoseReaderNeverOpensOrNeverReadsIsGivenUp)
{
	ASSERT_EQ(::mkfifo(path("absent").c_str(), 0600), 0);
	ASSERT_EQ(::mkfifo(path("idle").c_str(), 0600), 0);

	// both at once: each waits out the patience on its own
	auto const start = std::chrono::steady_clock::now();
	fifo_writer_open absent(path("absent"));

	int const reader = ::open(path("idle").c_str(), O_RDONLY | O_NONBLOCK);
	ASSERT_GE(reader, 0);
	std::uint64_t size = 0;
	osd_file::ptr writer;
	ASSERT_FALSE(osd_file::open_path(path("idle"), OPEN_FLAG_FOR_WRITE, writer, size));

	// more than any pipe holds: the pipe's worth goes in, then the stream
	// is given up after the patience instead of waiting for ever
	std::vector<char> const data(4 << 20, 'x');
	std::uint32_t actual = 0;
	EXPECT_EQ(writer->write_at(data.data(), 0, std::uint32_t(data.size()), actual), osd_stream_error(osd_stream_fault::READER_IDLE));
	EXPECT_GE(std::chrono::steady_clock::now() - start, OSD_STREAM_READER_PATIENCE);
	EXPECT_GT(actual, 0U);
	EXPECT_LT(actual, data.size());
	EXPECT_EQ(osd_stream_error(osd_stream_fault::READER_IDLE).message(), "its reader took nothing for 10 seconds");

	// later writes fail at once with the same error; the reader gets what
	// went in, then the end (the stream is closed, not left waiting)
	std::uint32_t more = 1;
	EXPECT_EQ(writer->write_at("y", 0, 1, more), osd_stream_error(osd_stream_fault::READER_IDLE));
	EXPECT_EQ(more, 0U);
	std::uint64_t got = 0;
	std::vector<char> buf(65536);
	ssize_t n;
	while ((n = ::read(reader, buf.data(), buf.size())) > 0)
		got += std::uint64_t(n);
	EXPECT_EQ(n, 0) << std::strerror(errno);
	EXPECT_EQ(got, actual);
	::close(reader);

	// the FIFO nobody opened: no file, and the reason
	absent.thread.join();
	EXPECT_GE(std::chrono::steady_clock::now() - start, OSD_STREAM_READER_PATIENCE);
	EXPECT_EQ(absent.error, osd_stream_error(osd_stream_fault::NO_READER));
	EXPECT_FALSE(absent.file);
	EXPECT_EQ(absent.error.message(), "nobody opened it for reading within 10 seconds");
}


//-------------------------------------------------
//  TCP client streams
//-------------------------------------------------

// A listening loopback socket on a port the system picks.
class loopback_listener
{
public:
	loopback_listener()
	{
		m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
		sockaddr_in addr{};
		addr.sin_family = AF_INET;
		addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		addr.sin_port = 0;
		if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) < 0 || ::listen(m_fd, 4) < 0)
			return;
		socklen_t len = sizeof(addr);
		::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len);
		m_port = ntohs(addr.sin_port);
	}
	~loopback_listener() { close(); }

	void close()
	{
		if (m_fd >= 0)
			::close(m_fd);
		m_fd = -1;
	}

	int port() const { return m_port; }

	int accept() const { return ::accept(m_fd, nullptr, nullptr); }

private:
	int m_fd = -1;
	int m_port = 0;
};

// Reads from a non-blocking stream until the count arrives, giving up after
// a generous deadline so that a fault fails the test instead of hanging it.
std::string read_stream_until(osd_file &file, std::size_t count)
{
	std::string result;
	auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
	while (result.size() < count && std::chrono::steady_clock::now() < deadline)
	{
		char buf[64];
		std::uint32_t actual = 0;
		if (file.read_at(buf, 0, sizeof(buf), actual))
			break;
		result.append(buf, actual);
		if (!actual)
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return result;
}

bool wait_readable(int fd)
{
	pollfd pfd{ fd, POLLIN, 0 };
	return ::poll(&pfd, 1, 10000) == 1;
}


TEST(OsdSocket, ConnectsAndCarriesBytesBothWays)
{
	for (char const *host : { "127.0.0.1", "localhost" })
	{
		SCOPED_TRACE(host);
		loopback_listener listener;
		ASSERT_NE(listener.port(), 0);

		osd_file::ptr file;
		std::uint64_t size = 99;
		std::string const name = std::string("socket.") + host + ":" + std::to_string(listener.port());
		ASSERT_FALSE(osd_file::open_path(name, OPEN_FLAG_FOR_READ, file, size));
		EXPECT_EQ(size, 0U);
		int const peer = listener.accept();
		ASSERT_GE(peer, 0);

		// nothing sent yet: an empty read, not an error and not a wait
		char buf[16];
		std::uint32_t actual = 7;
		EXPECT_FALSE(file->read_at(buf, 0, sizeof(buf), actual));
		EXPECT_EQ(actual, 0U);

		ASSERT_FALSE(file->write_at("ping", 0, 4, actual));
		EXPECT_EQ(actual, 4U);
		ASSERT_TRUE(wait_readable(peer));
		EXPECT_EQ(::recv(peer, buf, sizeof(buf), 0), 4);
		EXPECT_EQ(std::string(buf, 4), "ping");

		ASSERT_EQ(::send(peer, "pong!", 5, 0), 5);
		EXPECT_EQ(read_stream_until(*file, 5), "pong!");

		EXPECT_FALSE(file->flush_buffers());
		EXPECT_EQ(file->set_length(0), errno_cond(EINVAL));
		::close(peer);
	}
}


TEST(OsdSocket, BadNamesAndRefusedConnections)
{
	static char const *const bad[] = {
		"socket.127.0.0.1:", "socket.:80", "socket.127.0.0.1:http", "socket.127.0.0.1:-1", "socket.127.0.0.1:65536",
	};
	for (char const *name : bad)
	{
		osd_file::ptr file;
		std::uint64_t size = 0;
		EXPECT_EQ(osd_file::open_path(name, OPEN_FLAG_FOR_READ, file, size), errno_cond(EINVAL)) << name;
		EXPECT_FALSE(file);
	}

	// a port that was just given up has nobody listening
	int port;
	{
		loopback_listener listener;
		port = listener.port();
	}
	osd_file::ptr file;
	std::uint64_t size = 0;
	EXPECT_EQ(osd_file::open_path("socket.127.0.0.1:" + std::to_string(port), OPEN_FLAG_FOR_READ, file, size), errno_cond(ECONNREFUSED));
	EXPECT_FALSE(file);
}


// What the resolver says of a name, as every caller (a socket path, the
// HTTP client) reports it: a name that does not resolve, and a lookup no
// name server answered, each in words of their own, never as a route or a
// call that would block
TEST(OsdSocket, NameLookupFailuresAreSaidAsSuch)
{
	std::error_condition const not_resolved(OSD_NAME_NOT_RESOLVED, osd_resolver_category());
	std::error_condition const lookup_failed(OSD_NAME_LOOKUP_FAILED, osd_resolver_category());
	struct { std::error_code code; std::error_condition expected; } const cases[] = {
		{ asio::error::host_not_found, not_resolved },
		{ asio::error::no_data, not_resolved },
		{ std::error_code(EAI_NONAME, asio::error::get_addrinfo_category()), not_resolved },
		{ asio::error::host_not_found_try_again, lookup_failed },
		{ asio::error::service_not_found, errno_cond(EINVAL) },
		{ asio::error::address_family_not_supported, errno_cond(EINVAL) },
		{ std::error_code(ENOMEM, asio::system_category()), errno_cond(ENOMEM) },
	};
	for (auto const &c : cases)
		EXPECT_EQ(c.expected, osd_resolver_error(c.code)) << c.code.message();
	EXPECT_EQ("Host name does not resolve", osd_error_text(not_resolved));
	EXPECT_EQ("Temporary failure in name resolution", osd_error_text(lookup_failed));
	EXPECT_NE(std::error_condition(std::errc::resource_unavailable_try_again), lookup_failed);
	EXPECT_NE(std::error_condition(std::errc::host_unreachable), not_resolved);
}


TEST(OsdSocket, WriteToClosedPeerFails)
{
	loopback_listener listener;
	osd_file::ptr file;
	std::uint64_t size = 0;
	ASSERT_FALSE(osd_file::open_path("socket.127.0.0.1:" + std::to_string(listener.port()), OPEN_FLAG_FOR_WRITE, file, size));
	int const peer = listener.accept();
	ASSERT_GE(peer, 0);
	::close(peer);

	// the peer's close arrives as an end of stream: no data, no error
	char buf[4];
	std::uint32_t actual = 1;
	EXPECT_FALSE(file->read_at(buf, 0, sizeof(buf), actual));
	EXPECT_EQ(actual, 0U);

	// the first write may still be taken by the host; a reset connection
	// must then show as an error, never as success, and without a signal
	std::error_condition err;
	for (int i = 0; i < 100 && !err; i++)
	{
		err = file->write_at("data", 0, 4, actual);
		if (!err)
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	EXPECT_TRUE(err == errno_cond(EPIPE) || err == errno_cond(ECONNRESET)) << err.message();
}


//-------------------------------------------------
//  pseudo terminals
//-------------------------------------------------

TEST(OsdPseudoTerminal, MasterAndSlaveExchangeBytesUnchanged)
{
	osd_file::ptr master;
	std::string name;
	ASSERT_FALSE(osd_file::open_pseudo_terminal(master, name));
	ASSERT_TRUE(master);
	EXPECT_EQ(name.rfind("/dev/pts/", 0), 0U) << name;

	// nobody on the other side yet: an empty read
	char buf[32];
	std::uint32_t actual = 5;
	EXPECT_FALSE(master->read_at(buf, 0, sizeof(buf), actual));
	EXPECT_EQ(actual, 0U);

	int const slave = ::open(name.c_str(), O_RDWR | O_NOCTTY);
	ASSERT_GE(slave, 0);

	// nothing written by the slave: still an empty read, without waiting
	EXPECT_FALSE(master->read_at(buf, 0, sizeof(buf), actual));
	EXPECT_EQ(actual, 0U);

	// raw mode: a line feed stays a line feed and nothing is echoed back
	std::string const out("AT\r\n\x03\x7f", 6);
	ASSERT_FALSE(master->write_at(out.data(), 0, std::uint32_t(out.size()), actual));
	EXPECT_EQ(actual, out.size());
	std::string got;
	while (got.size() < out.size() && wait_readable(slave))
	{
		ssize_t const n = ::read(slave, buf, sizeof(buf));
		if (n <= 0)
			break;
		got.append(buf, std::size_t(n));
	}
	EXPECT_EQ(got, out);

	std::string const back("OK\n\x11");
	ASSERT_EQ(::write(slave, back.data(), back.size()), ssize_t(back.size()));
	EXPECT_EQ(read_stream_until(*master, back.size()), back);

	EXPECT_EQ(master->set_length(0), errno_cond(EINVAL));
	::close(slave);

	// the slave side is gone again: reads stay empty instead of failing
	EXPECT_FALSE(master->read_at(buf, 0, sizeof(buf), actual));
	EXPECT_EQ(actual, 0U);
}

} // anonymous namespace

TEST_F(OsdFileTest, DeleteFileRemovesOnlyAnExistingFile)
{
	make_file("gone.bin", "x");
	EXPECT_FALSE(osd_delete_file(path("gone.bin")));
	EXPECT_FALSE(std::filesystem::exists(path("gone.bin")));
	EXPECT_EQ(errno_cond(ENOENT), osd_delete_file(path("gone.bin")));
}

TEST_F(OsdFileTest, FileLockIsHeldUntilItsHolderLetsGoOrEnds)
{
	make_file("owned.tmp", "half");
	osd_file_lock::ptr first, second;
	ASSERT_FALSE(osd_file_lock::take(path("owned.tmp"), first));
	ASSERT_TRUE(first);

	// another taker, in this process too, does not get it; the file is
	// written and renamed as before
	EXPECT_EQ(std::errc::resource_unavailable_try_again, osd_file_lock::take(path("owned.tmp"), second));
	EXPECT_FALSE(second);
	{
		std::ofstream more(path("owned.tmp"), std::ios::app);
		more << "-written";
	}
	EXPECT_EQ("half-written", file_contents("owned.tmp"));
	first.reset();
	EXPECT_FALSE(osd_file_lock::take(path("owned.tmp"), second));
	second.reset();

	// a holder that is killed lets go with its end
	int ready[2];
	ASSERT_EQ(0, ::pipe(ready));
	pid_t const child = ::fork();
	ASSERT_GE(child, 0);
	if (child == 0)
	{
		osd_file_lock::ptr held;
		char const taken = osd_file_lock::take(path("owned.tmp"), held) ? 'n' : 'y';
		(void)!::write(ready[1], &taken, 1);
		for (;;)
			::pause();
	}
	::close(ready[1]);
	char taken = 0;
	ASSERT_EQ(1, ::read(ready[0], &taken, 1));
	::close(ready[0]);
	EXPECT_EQ('y', taken);
	EXPECT_EQ(std::errc::resource_unavailable_try_again, osd_file_lock::take(path("owned.tmp"), second));
	::kill(child, SIGKILL);
	int status = 0;
	ASSERT_EQ(child, ::waitpid(child, &status, 0));
	EXPECT_FALSE(osd_file_lock::take(path("owned.tmp"), second));
}

TEST_F(OsdFileTest, FileLockIsTakenOnTheNamedFileOnly)
{
	osd_file_lock::ptr lock;
	EXPECT_EQ(errno_cond(ENOENT), osd_file_lock::take(path("missing.tmp"), lock));
	// a link is not followed: the lock would be another file's
	make_file("target.tmp", "x");
	std::filesystem::create_symlink(path("target.tmp"), path("link.tmp"));
	EXPECT_EQ(errno_cond(ELOOP), osd_file_lock::take(path("link.tmp"), lock));
	EXPECT_FALSE(lock);
}

namespace {

// what a discard removes: only what the open made, never the file that
// was there, nor another file that took the name meanwhile
TEST_F(OsdFileTest, DiscardRemovesOnlyWhatTheOpenMade)
{
	auto write = [] (osd_file &file, std::string const &text)
	{
		std::uint32_t actual = 0;
		EXPECT_FALSE(file.write_at(text.data(), 0, std::uint32_t(text.size()), actual));
	};
	osd_file::ptr file;
	std::uint64_t size = 0;

	// a file the open created goes, or keeps what reached it
	ASSERT_FALSE(osd_file::open_path(path("new.bin"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file, size));
	write(*file, "half");
	file->discard();
	EXPECT_FALSE(std::filesystem::exists(path("new.bin")));
	ASSERT_FALSE(osd_file::open_path(path("kept.bin"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file, size));
	write(*file, "frames");
	file->discard(true);
	EXPECT_EQ(file_contents("kept.bin"), "frames");

	// one whose name now names another file: that file stays
	ASSERT_FALSE(osd_file::open_path(path("moved.bin"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file, size));
	make_file("other.bin", "another's");
	std::filesystem::rename(path("other.bin"), path("moved.bin"));
	file->discard();
	EXPECT_EQ(file_contents("moved.bin"), "another's");

	// a file that was there, opened to be made anew, is not removed
	make_file("there.bin", "there");
	ASSERT_FALSE(osd_file::open_path(path("there.bin"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file, size));
	file->discard();
	EXPECT_TRUE(std::filesystem::exists(path("there.bin")));

	// a link to a file: neither goes
	make_file("target.bin", "target");
	std::filesystem::create_symlink(path("target.bin"), path("link.bin"));
	ASSERT_FALSE(osd_file::open_path(path("link.bin"), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE, file, size));
	file->discard();
	EXPECT_TRUE(std::filesystem::is_symlink(path("link.bin")));
	EXPECT_TRUE(std::filesystem::exists(path("target.bin")));
}

// a file that was there stays as it was until its replacement is closed
TEST_F(OsdFileTest, ReplacementTakesTheNameOnlyWhenClosed)
{
	std::string const beside = path("picture.png") + ".0.tmp";
	auto listing = [this] ()
	{
		std::vector<std::string> names;
		for (auto const &entry : std::filesystem::directory_iterator(m_scratch.path()))
			names.push_back(entry.path().filename().string());
		std::sort(names.begin(), names.end());
		return names;
	};
	std::uint32_t const flags = OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_REPLACE_WHOLE;
	make_file("picture.png", "old picture");
	::chmod(path("picture.png").c_str(), 0640);
	osd_file::ptr file;
	std::uint64_t size = 0;
	std::uint32_t actual = 0;

	// discarded: the file stays, and nothing is left beside it
	ASSERT_FALSE(osd_file::open_path(path("picture.png"), flags, file, size));
	EXPECT_EQ(size, 0U);
	EXPECT_FALSE(file->write_at("new", 0, 3, actual));
	EXPECT_EQ(file_contents("picture.png"), "old picture");
	EXPECT_TRUE(std::filesystem::exists(beside));
	file->discard(true);
	file.reset();
	EXPECT_EQ(file_contents("picture.png"), "old picture");
	EXPECT_EQ(listing(), std::vector<std::string>{ "picture.png" });

	// closed: it takes the name, with the file's permissions
	ASSERT_FALSE(osd_file::open_path(path("picture.png"), flags, file, size));
	EXPECT_FALSE(file->write_at("new", 0, 3, actual));
	file.reset();
	EXPECT_EQ(file_contents("picture.png"), "new");
	EXPECT_EQ(listing(), std::vector<std::string>{ "picture.png" });
	struct stat st;
	ASSERT_EQ(::stat(path("picture.png").c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 0777, 0640U);
}

// what killed runs left beside a target is swept by the first file made
// beside it in a run, and again once a name beside it was found held; a
// file made over and over beside it probes no other name in between
TEST_F(OsdFileTest, FilesLeftBesideAreSweptFirstAndAfterAHeldName)
{
	std::string const target = path("s.sta");
	make_file("s.sta", "old state");
	auto make = [&target] ()
	{
		osd_file::ptr made;
		std::string beside;
		EXPECT_FALSE(osd_make_beside(target, made, beside));
		made.reset();
		EXPECT_FALSE(osd_delete_file(beside));
		return beside;
	};

	// the first: a killed run's file at a later attempt goes
	make_file("s.sta.7.tmp", "killed");
	EXPECT_EQ(make(), target + ".0.tmp");
	EXPECT_FALSE(std::filesystem::exists(path("s.sta.7.tmp")));

	// the next, with the first name free, looks at no other name
	make_file("s.sta.7.tmp", "killed");
	EXPECT_EQ(make(), target + ".0.tmp");
	EXPECT_TRUE(std::filesystem::exists(path("s.sta.7.tmp")));

	// a name found held (a killed run's, whose lock is free, taken over)
	// sweeps the others again
	make_file("s.sta.0.tmp", "killed");
	EXPECT_EQ(make(), target + ".0.tmp");
	EXPECT_FALSE(std::filesystem::exists(path("s.sta.7.tmp")));
	EXPECT_EQ(file_contents("s.sta"), "old state");
}

// the file made beside a name and held locked is opened again by its name
// as that very file; once the name is another file's, that one is opened
// as any name is, and a link put there is not taken for it
TEST_F(OsdFileTest, FileMadeBesideIsOpenedAgainByItsName)
{
	// in a sticky folder every user may write, where a link another user
	// puts at the name is not followed
	std::filesystem::create_directory(path("st"));
	ASSERT_EQ(::chmod(path("st").c_str(), 01777), 0);
	std::string const target = path("st/n.cfg");
	std::string const name = "st/n.cfg.0.tmp";
	make_file("st/n.cfg", "old settings");
	make_file("elsewhere", "another's");
	std::uint32_t const flags = OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS;
	std::uint64_t size = 0;
	std::uint32_t actual = 0;
	struct stat made_st, opened_st;

	osd_file::ptr made, opened;
	osd_file_lock::ptr lock;
	std::string beside;
	ASSERT_FALSE(osd_make_beside(target, made, beside));
	ASSERT_EQ(beside, path(name));
	ASSERT_EQ(::stat(beside.c_str(), &made_st), 0);
	ASSERT_FALSE(osd_file_lock::keep(made, lock));
	ASSERT_FALSE(osd_file::open_path(beside, flags, opened, size));
	EXPECT_FALSE(opened->write_at("new", 0, 3, actual));
	opened.reset();
	ASSERT_EQ(::stat(beside.c_str(), &opened_st), 0);
	EXPECT_EQ(opened_st.st_ino, made_st.st_ino);
	EXPECT_EQ(file_contents(name), "new");

	// another file takes the name: it is written, as any file there is
	ASSERT_EQ(::unlink(beside.c_str()), 0);
	make_file(name, "someone's");
	ASSERT_FALSE(osd_file::open_path(beside, flags, opened, size));
	EXPECT_FALSE(opened->write_at("x", 0, 1, actual));
	opened.reset();
	EXPECT_EQ(file_contents(name), "x");

	// another user's link takes the name: refused as any such link is,
	// what it names untouched
	ASSERT_EQ(::unlink(beside.c_str()), 0);
	ASSERT_EQ(::symlink(path("elsewhere").c_str(), beside.c_str()), 0);
	if (::geteuid() == 0)
	{
		ASSERT_EQ(::lchown(beside.c_str(), 65534, 65534), 0);
		EXPECT_EQ(osd_file::open_path(beside, flags, opened, size), osd_planted_link_error());
		EXPECT_TRUE(std::filesystem::is_symlink(beside));
		EXPECT_EQ(file_contents("elsewhere"), "another's");
	}
	lock.reset();
	EXPECT_EQ(file_contents("st/n.cfg"), "old settings");
}

} // anonymous namespace
