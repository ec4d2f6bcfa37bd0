// An HTTP server for tests, in the test's own process: it listens on an
// ephemeral port of 127.0.0.1 and answers each request it receives with the
// next scripted reply, whatever the connection.  Every wait is bounded (poll
// with a short timeout, checked against a stop flag), so a test that goes
// wrong ends instead of hanging.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vorn_test {

// Runs one background thread that polls the listening socket and all open connections, gathers the
// bytes of each connection until a whole request is there, records it and sends the next reply
// from a queue shared by all connections. The constructor binds and listens before it starts the
// thread, so a client can connect as soon as the object exists. While the thread runs, tests see
// only the request log, guarded by a mutex, and the atomic accept count; the remaining sockets are
// closed after the thread has been joined.
class http_test_server
{
public:
	struct reply
	{
		std::string bytes;          // sent as they stand
		bool close_after = false;   // close the connection once sent
		bool stall = false;         // send nothing, keep the connection open
	};

	explicit http_test_server(std::vector<reply> replies)
		: m_replies(replies.begin(), replies.end())
	{
		m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
		if (m_listen < 0)
			throw std::runtime_error("test server: no socket");
		int const yes = 1;
		::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
		sockaddr_in address{};
		address.sin_family = AF_INET;
		address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		// Port 0 lets the system choose a free port; getsockname below reads back which one it
		// took.
		address.sin_port = 0;
		if (::bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof(address)) || ::listen(m_listen, 8))
			throw std::runtime_error("test server: cannot listen");
		socklen_t length = sizeof(address);
		::getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &length);
		m_port = ntohs(address.sin_port);
		// Started last, from the constructor's body, when every member the thread uses has been
		// initialised, including those declared after m_thread.
		m_thread = std::thread([this] () { serve(); });
	}

	~http_test_server()
	{
		m_stop = true;
		// The join must come before the loop: serve() fills m_connections as its last act, without
		// a lock.
		m_thread.join();
		for (int const fd : m_connections)
			::close(fd);
		::close(m_listen);
	}

	std::uint16_t port() const { return m_port; }
	std::string host_port() const { return "127.0.0.1:" + std::to_string(m_port); }

	std::vector<std::string> requests() const
	{
		std::lock_guard<std::mutex> lock(m_mutex);
		return m_requests;
	}

	int connections() const { return m_accepted; }

private:
	struct connection_state
	{
		// Set to -1 once closed; serve() then removes the entry after its pass over the
		// connections.
		int fd;
		std::string received;
		bool stalled = false;
	};

	void serve()
	{
		std::vector<connection_state> open;
		while (!m_stop)
		{
			std::vector<pollfd> fds;
			fds.push_back({ m_listen, POLLIN, 0 });
			for (auto const &c : open)
				fds.push_back({ c.fd, POLLIN, 0 });
			if (::poll(fds.data(), fds.size(), 20) <= 0)
				continue;

			if (fds[0].revents & POLLIN)
			{
				int const fd = ::accept(m_listen, nullptr, nullptr);
				if (fd >= 0)
				{
					open.push_back({ fd, {} });
					++m_accepted;
				}
			}

			// A connection accepted just above has no entry in fds yet, but it was added at the
			// end of open, so fds[i] still belongs to open[i - 1].
			for (std::size_t i = 1; i < fds.size(); ++i)
			{
				if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
					continue;
				connection_state &c = open[i - 1];
				char buffer[4096];
				ssize_t const n = ::recv(c.fd, buffer, sizeof(buffer), 0);
				if (n <= 0)
				{
					close_connection(c);
					continue;
				}
				// Bytes for a stalled connection are read and dropped, so that the client's close
				// is still noticed.
				if (c.stalled)
					continue;
				c.received.append(buffer, std::size_t(n));
				answer_requests(c);
			}
			std::erase_if(open, [] (connection_state const &c) { return c.fd < 0; });
		}
		for (auto const &c : open)
			m_connections.push_back(c.fd);
	}

	void answer_requests(connection_state &c)
	{
		// Loops because one read may bring several requests; a partial one stays in received until
		// more arrives.
		for (;;)
		{
			std::size_t const end = c.received.find("\r\n\r\n");
			if (end == std::string::npos)
				return;
			std::size_t length = end + 4;
			std::size_t const field = c.received.find("Content-Length: ");
			// The name and its space are 16 characters. A body of "hello" makes the request end +
			// 4 + 5 bytes long.
			if ((field != std::string::npos) && (field < end))
				length += std::stoul(c.received.substr(field + 16));
			if (c.received.size() < length)
				return;
			{
				// Recorded before the reply goes out, so a test that has its reply also finds the
				// request in requests().
				std::lock_guard<std::mutex> lock(m_mutex);
				m_requests.push_back(c.received.substr(0, length));
			}
			c.received.erase(0, length);

			if (m_replies.empty())
			{
				close_connection(c);
				return;
			}
			reply const r = m_replies.front();
			m_replies.pop_front();
			if (r.stall)
			{
				c.stalled = true;
				return;
			}
			std::size_t sent = 0;
			while (sent < r.bytes.size())
			{
				// MSG_NOSIGNAL turns a write to a closed connection into an error return; a
				// SIGPIPE would end the whole test process.
				ssize_t const n = ::send(c.fd, r.bytes.data() + sent, r.bytes.size() - sent, MSG_NOSIGNAL);
				if (n <= 0)
					break;
				sent += std::size_t(n);
			}
			if (r.close_after)
			{
				close_connection(c);
				return;
			}
		}
	}

	static void close_connection(connection_state &c)
	{
		if (c.fd >= 0)
			::close(c.fd);
		c.fd = -1;
	}

	int m_listen = -1;
	std::uint16_t m_port = 0;
	std::deque<reply> m_replies;
	std::thread m_thread;
	std::atomic<bool> m_stop{ false };
	std::atomic<int> m_accepted{ 0 };
	mutable std::mutex m_mutex;
	std::vector<std::string> m_requests;
	std::vector<int> m_connections;
};

// a complete response with a length
inline std::string http_response(std::string const &status, std::string const &body, std::string const &extra_fields = {})
{
	// Each extra field must bring its own line end, since only the blank line is added after them.
	return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra_fields + "\r\n" + body;
}

} // namespace vorn_test
