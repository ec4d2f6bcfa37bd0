// A blocking TCP client on 127.0.0.1 for the web server tests: it writes
// exact bytes and reads replies, frames or everything up to the server's
// close.  Every read waits for the server; a generous receive limit only
// turns a server that never answers into a failure instead of a hang.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorn_test {

class loopback_client
{
public:
	// a receive buffer of a given size (0: the system's) is set before
	// connecting, so that the window the client offers stays that small
	explicit loopback_client(std::uint16_t port, int receive_buffer = 0)
	{
		m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
		if (m_socket < 0)
			throw std::runtime_error("socket");
		if (receive_buffer > 0)
			::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof(receive_buffer));
		timeval limit{ 120, 0 };
		::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
		int const one = 1;
		::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
		sockaddr_in address{};
		address.sin_family = AF_INET;
		address.sin_port = htons(port);
		address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		if (::connect(m_socket, reinterpret_cast<sockaddr const *>(&address), sizeof(address)) != 0)
		{
			::close(m_socket);
			throw std::runtime_error("connect");
		}
	}

	~loopback_client() { ::close(m_socket); }

	loopback_client(loopback_client const &) = delete;
	loopback_client &operator=(loopback_client const &) = delete;

	// false when the server has gone before taking everything: what it
	// sent can still be read
	bool send(std::string_view bytes)
	{
		while (!bytes.empty())
		{
			ssize_t const sent = ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
			if (sent <= 0)
				return false;
			bytes.remove_prefix(std::size_t(sent));
		}
		return true;
	}

	// no more bytes from this side
	void finish_sending() { ::shutdown(m_socket, SHUT_WR); }

	// everything until the server closes the connection (or resets it)
	std::string read_to_eof()
	{
		std::string result = std::move(m_pending);
		m_pending.clear();
		char block[4096];
		for (;;)
		{
			ssize_t const got = ::recv(m_socket, block, sizeof(block), 0);
			if (got <= 0)
				return result;
			result.append(block, std::size_t(got));
		}
	}

	// exactly count bytes; fewer when the connection ends first
	std::string read_exact(std::size_t count)
	{
		while (m_pending.size() < count)
		{
			if (!fill())
				break;
		}
		std::string result = m_pending.substr(0, count);
		m_pending.erase(0, result.size());
		return result;
	}

	// one HTTP reply: the head up to its blank line, then the body its
	// Content-Length announces; empty when the connection ends first
	std::string read_reply()
	{
		std::size_t end;
		while ((end = m_pending.find("\r\n\r\n")) == std::string::npos)
		{
			if (!fill())
				return std::string();
		}
		std::size_t const head = end + 4;
		std::size_t body = 0;
		std::size_t const field = m_pending.find("Content-Length: ");
		if ((field != std::string::npos) && (field < head))
			body = std::strtoul(m_pending.c_str() + field + 16, nullptr, 10);
		return read_exact(head + body);
	}

private:
	bool fill()
	{
		char block[4096];
		ssize_t const got = ::recv(m_socket, block, sizeof(block), 0);
		if (got <= 0)
			return false;
		m_pending.append(block, std::size_t(got));
		return true;
	}

	int m_socket;
	std::string m_pending;
};

} // namespace vorn_test
