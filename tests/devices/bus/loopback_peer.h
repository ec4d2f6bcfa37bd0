// A peer on a TCP loopback port, for the serial streams of the tests: it
// listens on 127.0.0.1 (a free port), accepts the one connection the
// machine opens, and reads and writes it without blocking.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace bustest {

class loopback_peer
{
public:
	loopback_peer()
	{
		m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
		int const one = 1;
		::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
		sockaddr_in addr{};
		addr.sin_family = AF_INET;
		addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		addr.sin_port = 0;
		::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
		::listen(m_listen, 4);
		socklen_t len = sizeof(addr);
		::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
		m_port = ntohs(addr.sin_port);
	}

	~loopback_peer()
	{
		close_peer();
		if (m_listen >= 0)
			::close(m_listen);
	}

	loopback_peer(loopback_peer const &) = delete;
	loopback_peer &operator=(loopback_peer const &) = delete;

	int port() const { return m_port; }
	std::string path() const { return "socket.127.0.0.1:" + std::to_string(m_port); }

	// takes the waiting connection (after the machine has opened it)
	bool accept()
	{
		m_peer = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
		if (m_peer < 0)
			return false;
		int const one = 1;
		::setsockopt(m_peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
		return true;
	}

	// makes the kernel's buffers small, so a peer that stops reading fills them
	void shrink_buffers()
	{
		int const size = 4096;
		::setsockopt(m_peer, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
	}

	void send(std::string const &bytes) { ::send(m_peer, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

	// what has arrived, without waiting
	std::string receive()
	{
		std::string result;
		char buffer[4096];
		for (;;)
		{
			ssize_t const got = ::recv(m_peer, buffer, sizeof(buffer), MSG_DONTWAIT);
			if (got <= 0)
				break;
			result.append(buffer, std::size_t(got));
		}
		return result;
	}

	void close_peer()
	{
		if (m_peer >= 0)
			::close(m_peer);
		m_peer = -1;
	}

private:
	int m_listen = -1;
	int m_peer = -1;
	int m_port = 0;
};

} // namespace bustest
