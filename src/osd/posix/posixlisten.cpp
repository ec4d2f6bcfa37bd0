// Listening stream sockets on POSIX: "socket.host:port" opened for creation
// listens on that address, and "//./pipe/NAME" is a local pipe, a Unix
// socket NAME in the user's runtime folder ($XDG_RUNTIME_DIR), readable and
// writable by the user only.  Opened for creation a pipe that nobody serves
// yet is created and served; otherwise it is connected to.
//
// A listening file takes its one client at the first read after the client
// arrived (that read gives 0 bytes); before then reads report "would
// block".  From then on it reads and writes the client without waiting.

#include "osdfile.h"
#include "posix/posixfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Holds one descriptor that changes its role: at first the listening socket, then, once read_at
// has accepted a client, that client's connection. A pipe that was connected to, not served,
// starts in the second state. The change goes one way, so after the client leaves no other is
// accepted. The object owns the descriptor, and the socket's file too while m_unlink_path is not
// empty.
class posix_stream_server final : public osd_file
{
public:
	posix_stream_server(int fd, bool listening, std::string &&unlink_path) noexcept
		: m_fd(fd), m_listening(listening), m_unlink_path(std::move(unlink_path)) { }
	~posix_stream_server() override
	{
		::close(m_fd);
		if (!m_unlink_path.empty())
			::unlink(m_unlink_path.c_str());
	}

	// The offset is ignored, as a stream has no position. While listening, a call either reports
	// "would block", fails, or accepts the client and succeeds with actual at 0; data is first
	// read by the call after that.
	std::error_condition read_at(void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		actual = 0;
		if (m_listening)
		{
			// The listening socket is a blocking one, so a poll with no timeout asks first whether
			// a client is there; accept on its own would hold up the caller.
			pollfd p{ m_fd, POLLIN, 0 };
			int ready;
			do
				ready = ::poll(&p, 1, 0);
			while ((ready < 0) && (errno == EINTR));
			if (ready < 0)
				return osd_posix::last_error();
			if (!ready)
				return std::error_condition(std::errc::operation_would_block);
			// The close-on-exec flag is not inherited from the listening socket, so it is asked
			// for again here.
			int const client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
			if (client < 0)
				return ((errno == EAGAIN) || (errno == EWOULDBLOCK)) ? std::error_condition(std::errc::operation_would_block) : osd_posix::last_error();
			// one client: the listening socket is done
			::close(m_fd);
			m_fd = client;
			m_listening = false;
			// The name goes as soon as the one client is in, so a later opener does not find a
			// socket that no longer listens. The path is then cleared, or the destructor would
			// remove a socket that another server has since made under the same name.
			if (!m_unlink_path.empty())
			{
				::unlink(m_unlink_path.c_str());
				m_unlink_path.clear();
			}
			return std::error_condition();
		}
		return osd_posix::read_waiting(
				[this, buffer, length] () { return ::recv(m_fd, buffer, length, MSG_DONTWAIT); },
				[] (int error) { return error == EAGAIN || error == EWOULDBLOCK; },
				actual);
	}

	std::error_condition write_at(const void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		actual = 0;
		// Writing does not accept a waiting client; until a read has done so, each write fails
		// here.
		if (m_listening)
			return std::error_condition(std::errc::not_connected);
		// MSG_NOSIGNAL turns a write to a closed peer into an error result instead of a SIGPIPE.
		return osd_posix::write_all(
				[this] (const char *src, std::uint32_t count) { return ::send(m_fd, src, count, MSG_NOSIGNAL | MSG_DONTWAIT); },
				buffer, length, actual);
	}

	std::error_condition set_length(std::uint64_t length) noexcept override
	{
		return std::error_condition(std::errc::bad_file_descriptor);
	}

	std::error_condition flush_buffers() noexcept override
	{
		return std::error_condition();
	}

private:
	int m_fd;
	bool m_listening;
	std::string m_unlink_path;
};

// Takes over fd: when the object cannot be allocated the descriptor is closed here, so callers
// must not close it after a failure. file and filesize are set only on success.
std::error_condition wrap(int fd, bool listening, std::string &&unlink_path, osd_file::ptr &file, std::uint64_t &filesize) noexcept
{
	osd_file::ptr result(new (std::nothrow) posix_stream_server(fd, listening, std::move(unlink_path)));
	if (!result)
	{
		::close(fd);
		return std::error_condition(std::errc::not_enough_memory);
	}
	file = std::move(result);
	filesize = 0;
	return std::error_condition();
}

} // anonymous namespace


std::error_condition osd_posix::open_listening_socket(std::string_view hostport, osd_file::ptr &file, std::uint64_t &filesize) noexcept
{
	std::string_view host, port;
	if (std::error_condition const err = osd_split_host_port(hostport, host, port))
		return err;

	try
	{
		std::string const hostname(host);
		std::string const service(port);
		addrinfo hints{};
		hints.ai_family = AF_UNSPEC;
		hints.ai_socktype = SOCK_STREAM;
		// AI_NUMERICSERV accepts the port only as a number; a service name such as "http" makes
		// the lookup fail.
		hints.ai_flags = AI_NUMERICSERV | AI_PASSIVE;
		addrinfo *list = nullptr;
		if (::getaddrinfo(hostname.c_str(), service.c_str(), &hints, &list))
			return std::error_condition(std::errc::no_such_file_or_directory);

		// Each failed address replaces this value, so the caller gets the error of the last one
		// tried.
		std::error_condition err(std::errc::address_not_available);
		int fd = -1;
		for (addrinfo const *ai = list; ai && (fd < 0); ai = ai->ai_next)
		{
			fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
			if (fd < 0)
			{
				err = last_error();
				continue;
			}
			// SO_REUSEADDR lets the port be bound again while connections of an earlier run are
			// still in TIME_WAIT.
			int const one = 1;
			::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
			::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
			if ((::bind(fd, ai->ai_addr, ai->ai_addrlen) < 0) || (::listen(fd, 1) < 0))
			{
				err = last_error();
				::close(fd);
				// Back to -1, which both keeps the loop going to the next address and marks
				// failure after it.
				fd = -1;
			}
		}
		::freeaddrinfo(list);
		if (fd < 0)
			return err;
		return wrap(fd, true, std::string(), file, filesize);
	}
	catch (std::bad_alloc const &)
	{
		return std::error_condition(std::errc::not_enough_memory);
	}
}

std::error_condition osd_posix::pipe_socket_path(std::string_view name, std::string &path) noexcept
{
	// The name must be a single path component: a slash or ".." would lead out of the folder, and
	// a null character would cut the path short when it is passed as a C string.
	if (name.empty() || (name == ".") || (name == "..") || (name.find('/') != std::string_view::npos) || (name.find('\0') != std::string_view::npos))
		return std::error_condition(std::errc::invalid_argument);
	try
	{
		char const *const runtime = std::getenv("XDG_RUNTIME_DIR");
		std::string folder;
		// A relative value is ignored like an unset one, since its meaning would depend on the
		// current directory.
		if (runtime && (runtime[0] == '/'))
		{
			folder = runtime;
		}
		else
		{
			// a folder of the user's own, as the runtime folder would be
			folder = "/tmp/vorn-pipes-" + std::to_string(::getuid());
			// A folder that exists already is accepted here and judged by the checks below.
			if ((::mkdir(folder.c_str(), 0700) < 0) && (errno != EEXIST))
				return last_error();
			struct stat st;
			// Others can write to /tmp, so the folder may not be this user's. lstat does not
			// follow a symbolic link, which therefore fails as no directory; another owner or any
			// group or other permission bit is refused too, so mode 0700 passes and 0750 does not.
			if ((::lstat(folder.c_str(), &st) < 0) || !S_ISDIR(st.st_mode) || (st.st_uid != ::getuid()) || (st.st_mode & 077))
				return std::error_condition(std::errc::permission_denied);
		}
		path = folder + "/" + std::string(name);
		// The terminator must fit as well. On Linux sun_path has 108 bytes, so the path may have
		// 107: after "/run/user/1000/" that leaves 92 for the name.
		if (path.size() >= sizeof(sockaddr_un::sun_path))
			return std::error_condition(std::errc::filename_too_long);
		return std::error_condition();
	}
	catch (std::bad_alloc const &)
	{
		return std::error_condition(std::errc::not_enough_memory);
	}
}

std::error_condition osd_posix::open_pipe(std::string_view name, std::uint32_t openflags, osd_file::ptr &file, std::uint64_t &filesize) noexcept
{
	std::string path;
	std::error_condition err = pipe_socket_path(name, path);
	if (err)
		return err;

	sockaddr_un address{};
	address.sun_family = AF_UNIX;
	std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

	int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (fd < 0)
		return last_error();
	// A client does not own the name, so it gets an empty unlink path and leaves the socket's file
	// alone when it closes.
	if (::connect(fd, reinterpret_cast<sockaddr const *>(&address), sizeof(address)) == 0)
		return wrap(fd, false, std::string(), file, filesize);
	err = last_error();
	::close(fd);
	if (!(openflags & OPEN_FLAG_MAKE_FILE))
		return err;

	// nobody serves it: serve it, replacing a socket left by a server gone
	struct stat st;
	// Only a socket is removed; a file of another type stays, and the bind below then fails.
	if ((::lstat(path.c_str(), &st) == 0) && S_ISSOCK(st.st_mode))
		::unlink(path.c_str());
	fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (fd < 0)
		return last_error();
	if (::bind(fd, reinterpret_cast<sockaddr const *>(&address), sizeof(address)) < 0)
	{
		err = last_error();
		::close(fd);
		return err;
	}
	// The mode is set before listen, because until then no connection is taken: nobody gets in
	// under the wider mode that bind may have left.
	if ((::chmod(path.c_str(), 0600) < 0) || (::listen(fd, 1) < 0))
	{
		// The error is taken before close and unlink, which may change errno.
		err = last_error();
		::close(fd);
		::unlink(path.c_str());
		return err;
	}
	try
	{
		// Copying the path can throw before wrap has the descriptor, so the handler below still
		// has to close it.
		return wrap(fd, true, std::string(path), file, filesize);
	}
	catch (std::bad_alloc const &)
	{
		::close(fd);
		::unlink(path.c_str());
		return std::error_condition(std::errc::not_enough_memory);
	}
}
