// The network output provider.  One worker thread runs the listening
// socket and every client connection with poll(); the emulation thread only
// queues outgoing lines (each client keeps its own queue, so a line never
// overwrites one still being sent) and carries out the clients' requests
// at its next frame, so that the machine is only touched by its own thread.
//
// The server listens on the loopback address only: a request can pause the
// machine, save or load its state, and no one on the network may do that.

#include "modules/output/output_network.h"
#include "modules/provider_creators.h"

#include "osdcore.h"
#include "runtime/driver.h"
#include "runtime/machine.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// a decimal number at the front of the text, saturating; false without digits
bool leading_decimal(std::string_view text, int &value)
{
	std::size_t i = 0;
	bool negative = false;
	if ((i < text.size()) && ((text[i] == '+') || (text[i] == '-')))
		negative = (text[i++] == '-');
	if ((i >= text.size()) || (text[i] < '0') || (text[i] > '9'))
		return false;
	long long v = 0;
	for (; (i < text.size()) && (text[i] >= '0') && (text[i] <= '9'); ++i)
	{
		if (v <= std::numeric_limits<int>::max())
			v = v * 10 + (text[i] - '0');
	}
	if (v > std::numeric_limits<int>::max())
		v = std::numeric_limits<int>::max();
	value = int(negative ? -v : v);
	return true;
}

} // anonymous namespace


bool parse_output_request(std::string_view text, int &id, int &value)
{
	// cut into tokens at blanks and '='
	auto const is_separator = [] (char c) { return (c == ' ') || (c == '='); };
	auto next_token = [&text, &is_separator] () -> std::string_view
	{
		std::size_t start = 0;
		while ((start < text.size()) && is_separator(text[start]))
			++start;
		std::size_t end = start;
		while ((end < text.size()) && !is_separator(text[end]) && (text[end] != '\0'))
			++end;
		std::string_view const token = text.substr(start, end - start);
		text.remove_prefix(end);
		return token;
	};

	std::string_view const first = next_token();
	if (first != "vorn_message")
		return false;
	std::string_view const second = next_token();
	std::size_t const comma = second.find(',');
	if (comma == std::string_view::npos)
		return false;
	int i, v;
	if (!leading_decimal(second.substr(0, comma), i) || !leading_decimal(second.substr(comma + 1), v))
		return false;
	id = i;
	value = v;
	return true;
}


namespace {

class output_network : public osd_module, public output_module
{
public:
	output_network() : osd_module("output", "network") { }
	~output_network() override { shut_down(); }

	int start(osd_options const &options) override
	{
		shut_down();

		int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
		if (fd < 0)
		{
			osd_print_error("Output: cannot create the notification server socket: %s\n", std::strerror(errno));
			return 1;
		}
		int const one = 1;
		::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
		sockaddr_in address{};
		address.sin_family = AF_INET;
		address.sin_port = htons(u16(m_port));
		address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		if ((::bind(fd, reinterpret_cast<sockaddr const *>(&address), sizeof(address)) < 0) || (::listen(fd, SOMAXCONN) < 0))
		{
			osd_print_error("Output: cannot listen on 127.0.0.1:%d: %s\n", m_port, std::strerror(errno));
			::close(fd);
			return 1;
		}
		int wake[2];
		if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) < 0)
		{
			osd_print_error("Output: cannot create the notification server's wake-up pipe: %s\n", std::strerror(errno));
			::close(fd);
			return 1;
		}
		m_listener = fd;
		m_wake_read = wake[0];
		m_wake_write = wake[1];
		m_stopping = false;

		m_start_line = "vorn_start = ";
		m_start_line += machine() ? machine()->system().name : "";
		m_start_line += '\r';

		// requests are carried out by the emulation thread at its frames,
		// paused or not
		if (machine() && (machine()->phase() == MACHINE_PHASE_STARTING))
			machine()->add_notifier(MACHINE_NOTIFY_FRAME, machine_notify_delegate(VORN_FUNC(output_network::process_requests), this));

		m_thread = std::thread([this] () { worker(); });
		return 0;
	}

	void stop() override
	{
		if (m_thread.joinable())
			report_output("vorn_stop", 1);
		shut_down();
	}

	void report_output(char const *name, s32 value) override
	{
		if (!m_thread.joinable())
			return;
		// one line of at most 255 characters
		std::string line = util::string_format("%s = %d\r", name ? name : "none", value);
		if (line.size() > 255)
			line.resize(255);
		{
			std::lock_guard<std::mutex> lock(m_mutex);
			for (auto &client : m_clients)
				client.outgoing.push_back(line);
		}
		wake();
	}

	// carries out the requests the clients sent; on the emulation thread
	void process_requests()
	{
		std::vector<std::pair<int, int> > requests;
		{
			std::lock_guard<std::mutex> lock(m_mutex);
			requests.swap(m_requests);
		}
		running_machine *const m = machine();
		if (!m)
			return;
		for (auto const &[id, value] : requests)
		{
			if ((id == 0) && (value == 1))
			{
				if (!m->paused())
					m->enter_pause();
			}
			else if ((id == 0) && (value == 0))
			{
				if (m->paused())
					m->leave_pause();
			}
			else if ((id == 1) && (value == 0))
			{
				m->request_state_load("auto");
			}
			else if ((id == 1) && (value == 1))
			{
				m->request_state_save("auto");
			}
		}
	}

	// tests pick another port
	void set_port(int port) { m_port = port; }

private:
	struct client
	{
		int fd;
		std::deque<std::string> outgoing;  // lines waiting, the first partly sent
		std::size_t sent = 0;               // bytes of the first line already sent
	};

	void wake()
	{
		if (m_wake_write >= 0)
		{
			char const byte = 0;
			[[maybe_unused]] ssize_t const done = ::write(m_wake_write, &byte, 1);
		}
	}

	void shut_down()
	{
		if (m_thread.joinable())
		{
			{
				std::lock_guard<std::mutex> lock(m_mutex);
				m_stopping = true;
			}
			wake();
			m_thread.join();
		}
		for (int *fd : { &m_listener, &m_wake_read, &m_wake_write })
		{
			if (*fd >= 0)
				::close(*fd);
			*fd = -1;
		}
		std::lock_guard<std::mutex> lock(m_mutex);
		for (auto &c : m_clients)
			::close(c.fd);
		m_clients.clear();
		m_requests.clear();
	}

	// sends what the socket takes now; false when the client is gone
	static bool send_pending(client &c)
	{
		while (!c.outgoing.empty())
		{
			std::string const &line = c.outgoing.front();
			ssize_t const done = ::send(c.fd, line.data() + c.sent, line.size() - c.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
			if (done < 0)
			{
				if (errno == EINTR)
					continue;
				return (errno == EAGAIN) || (errno == EWOULDBLOCK);
			}
			c.sent += std::size_t(done);
			if (c.sent == line.size())
			{
				c.outgoing.pop_front();
				c.sent = 0;
			}
		}
		return true;
	}

	void worker()
	{
		std::vector<pollfd> fds;
		for (;;)
		{
			fds.clear();
			fds.push_back(pollfd{ m_wake_read, POLLIN, 0 });
			fds.push_back(pollfd{ m_listener, POLLIN, 0 });
			{
				std::lock_guard<std::mutex> lock(m_mutex);
				if (m_stopping)
				{
					// the last lines (the stop notice) go out if the sockets take them
					for (auto &c : m_clients)
						send_pending(c);
					return;
				}
				for (auto const &c : m_clients)
					fds.push_back(pollfd{ c.fd, short(POLLIN | (c.outgoing.empty() ? 0 : POLLOUT)), 0 });
			}

			if (::poll(fds.data(), fds.size(), -1) < 0)
			{
				if (errno == EINTR)
					continue;
				osd_print_error("Output: notification server stopped: %s\n", std::strerror(errno));
				return;
			}

			if (fds[0].revents & POLLIN)
			{
				char drain[64];
				while (::read(m_wake_read, drain, sizeof(drain)) > 0) { }
			}

			std::lock_guard<std::mutex> lock(m_mutex);
			if (fds[1].revents & POLLIN)
			{
				for (;;)
				{
					int const fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
					if (fd < 0)
						break;
					client c{ fd };
					c.outgoing.push_back(m_start_line);
					m_clients.push_back(std::move(c));
				}
			}

			// the clients polled are the first fds.size() - 2 of the list:
			// new ones stand at its end
			auto it = m_clients.begin();
			for (std::size_t i = 2; (i < fds.size()) && (it != m_clients.end()); ++i)
			{
				client &c = *it;
				bool alive = true;
				short const events = fds[i].revents;
				if (events & POLLIN)
				{
					char buffer[1025];
					ssize_t const got = ::recv(c.fd, buffer, sizeof(buffer) - 1, MSG_DONTWAIT);
					if (got > 0)
					{
						// each completed read is one message
						int id, value;
						if (parse_output_request(std::string_view(buffer, std::size_t(got)), id, value))
							m_requests.emplace_back(id, value);
					}
					else if ((got == 0) || ((errno != EAGAIN) && (errno != EWOULDBLOCK) && (errno != EINTR)))
					{
						alive = false;
					}
				}
				else if (events & (POLLERR | POLLHUP | POLLNVAL))
				{
					alive = false;
				}
				if (alive)
					alive = send_pending(c);
				if (!alive)
				{
					::close(c.fd);
					it = m_clients.erase(it);
				}
				else
				{
					++it;
				}
			}
			// new clients get their greeting at once
			for (; it != m_clients.end(); )
			{
				if (send_pending(*it))
				{
					++it;
				}
				else
				{
					::close(it->fd);
					it = m_clients.erase(it);
				}
			}
		}
	}

	int m_port = OUTPUT_NETWORK_PORT;
	int m_listener = -1;
	int m_wake_read = -1;
	int m_wake_write = -1;
	std::string m_start_line;
	std::thread m_thread;
	std::mutex m_mutex;
	bool m_stopping = false;
	std::list<client> m_clients;
	std::vector<std::pair<int, int> > m_requests;
};

} // anonymous namespace

osd_module::ptr make_output_network()
{
	return std::make_unique<output_network>();
}

// tests run the server on a port of their own
void output_network_set_port(osd_module &module, int port)
{
	if (auto *const network = dynamic_cast<output_network *>(&module))
		network->set_port(port);
}

void output_network_process_requests(osd_module &module)
{
	if (auto *const network = dynamic_cast<output_network *>(&module))
		network->process_requests();
}
