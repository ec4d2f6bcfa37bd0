// TCP client streams on POSIX: a path "socket.host:port" connects to the
// host and port, and the open file reads and writes the connection.

#include "osdfile.h"
#include "posix/posixfile.h"

#include <cerrno>
#include <string>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A connected stream socket.  Neither direction ever waits, so that a device
// polling the connection from the emulation thread does not stall the
// machine: reads take what has arrived, writes hand over what the host can
// take now and report "try again" for the rest (a peer that stops reading).
class posix_socket final : public osd_file
{
public:
	explicit posix_socket(int fd) noexcept : m_fd(fd) { }
	~posix_socket() override { ::close(m_fd); }

	std::error_condition read_at(void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		// 0 bytes read: nothing waiting, or the peer closed the connection
		return osd_posix::read_waiting(
				[this, buffer, length] () { return ::recv(m_fd, buffer, length, MSG_DONTWAIT); },
				[] (int error) { return error == EAGAIN || error == EWOULDBLOCK; },
				actual);
	}

	std::error_condition write_at(const void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		// MSG_NOSIGNAL: a closed peer is an error result, not a signal
		return osd_posix::write_all(
				[this] (const char *src, std::uint32_t count) { return ::send(m_fd, src, count, MSG_NOSIGNAL | MSG_DONTWAIT); },
				buffer, length, actual);
	}

	std::error_condition set_length(std::uint64_t length) noexcept override
	{
		return std::error_condition(std::errc::invalid_argument); // a stream has no length
	}

	std::error_condition flush_buffers() noexcept override
	{
		return std::error_condition(); // sent data is already with the host
	}

private:
	int const m_fd;
};


std::error_condition resolver_error(int code) noexcept
{
	switch (code)
	{
	case EAI_SYSTEM:
		return osd_posix::last_error();
	case EAI_MEMORY:
		return std::error_condition(std::errc::not_enough_memory);
	case EAI_AGAIN:
		return std::error_condition(std::errc::resource_unavailable_try_again);
	case EAI_SERVICE:
	case EAI_BADFLAGS:
	case EAI_FAMILY:
	case EAI_SOCKTYPE:
		return std::error_condition(std::errc::invalid_argument);
	default:
		return std::error_condition(std::errc::host_unreachable); // name not known
	}
}

} // anonymous namespace


std::error_condition osd_posix::open_socket(std::string_view hostport, osd_file::ptr &file, std::uint64_t &filesize) noexcept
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
		hints.ai_flags = AI_NUMERICSERV;
		addrinfo *list = nullptr;
		int const res = ::getaddrinfo(hostname.c_str(), service.c_str(), &hints, &list);
		if (res)
			return resolver_error(res);

		// try each address the name gave until one accepts the connection
		std::error_condition err(std::errc::host_unreachable);
		int fd = -1;
		for (addrinfo const *ai = list; ai && (fd < 0); ai = ai->ai_next)
		{
			fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
			if (fd < 0)
			{
				err = last_error();
				continue;
			}
			if (::connect(fd, ai->ai_addr, ai->ai_addrlen) < 0)
			{
				err = last_error();
				::close(fd);
				fd = -1;
			}
		}
		::freeaddrinfo(list);
		if (fd < 0)
			return err;

		// serial-style traffic: small writes should leave at once
		int const one = 1;
		::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));

		osd_file::ptr result(new (std::nothrow) posix_socket(fd));
		if (!result)
		{
			::close(fd);
			return std::error_condition(std::errc::not_enough_memory);
		}
		file = std::move(result);
		filesize = 0;
		return std::error_condition();
	}
	catch (std::bad_alloc const &)
	{
		return std::error_condition(std::errc::not_enough_memory);
	}
}
