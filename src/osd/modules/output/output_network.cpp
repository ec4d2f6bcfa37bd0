// The network output provider.  One worker thread runs the listening
// socket and every client connection (asio); the emulation thread only
// queues outgoing lines (each client keeps its own queue, so a line never
// overwrites one still being sent) and carries out the clients' requests
// at its next frame, so that the machine is only touched by its own thread.
//
// The server listens on the loopback address only: a request can pause the
// machine, save or load its state, and no one on the network may do that.

#include "modules/output/output_clients.h"
#include "modules/output/output_network.h"
#include "modules/provider_creators.h"

#include "osdprint.h"
#include "runtime/driver.h"
#include "runtime/machine.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>

#include <array>
#include <deque>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

		auto io = std::make_unique<asio::io_context>(1);
		auto acceptor = std::make_unique<asio::ip::tcp::acceptor>(*io);
		asio::error_code error;
		acceptor->open(asio::ip::tcp::v4(), error);
		if (error)
		{
			osd_print_error("Output: cannot create the notification server socket: %s\n", error.message().c_str());
			return 1;
		}
		acceptor->set_option(asio::socket_base::reuse_address(true), error);
		acceptor->bind(asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), asio::ip::port_type(m_port)), error);
		if (!error)
			acceptor->listen(asio::socket_base::max_listen_connections, error);
		if (error)
		{
			osd_print_error("Output: cannot listen on 127.0.0.1:%d: %s\n", m_port, error.message().c_str());
			return 1;
		}
		m_io = std::move(io);
		m_acceptor = std::move(acceptor);

		m_start_line = "vorn_start = ";
		m_start_line += machine() ? machine()->system().name : "";
		m_start_line += '\r';

		// requests are carried out by the emulation thread at its frames,
		// paused or not
		if (machine() && (machine()->phase() == MACHINE_PHASE_STARTING))
			machine()->add_notifier(MACHINE_NOTIFY_FRAME, machine_notify_delegate(VORN_FUNC(output_network::process_requests), this));

		accept_next();
		m_thread = std::thread([this] () { m_io->run(); });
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
		asio::post(*m_io, [this, line = std::move(line)] ()
		{
			// a client that fails is dropped from the list while it is walked
			auto const clients = m_clients;
			for (auto const &c : clients)
			{
				c->outgoing.push_back(line);
				flush(c);
			}
		});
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
			output_carry_out_request(*m, id, value);
	}

	// tests pick another port
	void set_port(int port) { m_port = port; }

private:
	// a client's socket and queue, touched by the worker thread only
	struct client
	{
		explicit client(asio::io_context &io) : socket(io) { }

		asio::ip::tcp::socket socket;
		std::deque<std::string> outgoing;  // lines waiting, the first partly sent
		std::size_t sent = 0;               // bytes of the first line already sent
		bool waiting = false;               // a wait for room in the socket is pending
		std::array<char, 1024> input;
	};
	using client_ptr = std::shared_ptr<client>;

	void shut_down()
	{
		if (m_thread.joinable())
		{
			asio::post(*m_io, [this] ()
			{
				// the last lines (the stop notice) go out if the sockets take
				// them; closing everything lets the worker run out of work
				asio::error_code ignored;
				for (auto const &c : m_clients)
				{
					send_pending(*c);
					c->socket.close(ignored);
				}
				m_clients.clear();
				m_acceptor->close(ignored);
			});
			m_thread.join();
		}
		m_acceptor.reset();
		m_io.reset();
		std::lock_guard<std::mutex> lock(m_mutex);
		m_requests.clear();
	}

	void accept_next()
	{
		auto c = std::make_shared<client>(*m_io);
		m_acceptor->async_accept(c->socket, [this, c] (asio::error_code const &error)
		{
			if (error == asio::error::operation_aborted)
				return;
			if (!error)
			{
				asio::error_code ignored;
				c->socket.non_blocking(true, ignored);
				c->outgoing.push_back(m_start_line);
				m_clients.push_back(c);
				read_next(c);
				// new clients get their greeting at once
				flush(c);
			}
			accept_next();
		});
	}

	void read_next(client_ptr const &c)
	{
		c->socket.async_read_some(asio::buffer(c->input), [this, c] (asio::error_code const &error, std::size_t got)
		{
			if (error)
			{
				drop(c);
				return;
			}
			// each completed read is one message
			int id, value;
			if (parse_output_request(std::string_view(c->input.data(), got), id, value))
			{
				std::lock_guard<std::mutex> lock(m_mutex);
				m_requests.emplace_back(id, value);
			}
			read_next(c);
		});
	}

	// sends what the socket takes now; false when the client is gone
	static bool send_pending(client &c)
	{
		while (!c.outgoing.empty())
		{
			std::string const &line = c.outgoing.front();
			asio::error_code error;
			std::size_t const done = c.socket.write_some(asio::buffer(line.data() + c.sent, line.size() - c.sent), error);
			if ((error == asio::error::would_block) || (error == asio::error::try_again))
				return true;
			if (error)
				return false;
			c.sent += done;
			if (c.sent == line.size())
			{
				c.outgoing.pop_front();
				c.sent = 0;
			}
		}
		return true;
	}

	// sends what it can and waits for room for the rest
	void flush(client_ptr const &c)
	{
		if (!send_pending(*c))
		{
			drop(c);
			return;
		}
		if (!c->outgoing.empty() && !c->waiting)
		{
			c->waiting = true;
			c->socket.async_wait(asio::ip::tcp::socket::wait_write, [this, c] (asio::error_code const &error)
			{
				c->waiting = false;
				if (error)
					drop(c);
				else
					flush(c);
			});
		}
	}

	void drop(client_ptr const &c)
	{
		asio::error_code ignored;
		c->socket.close(ignored);
		m_clients.remove(c);
	}

	int m_port = OUTPUT_NETWORK_PORT;
	std::unique_ptr<asio::io_context> m_io;
	std::unique_ptr<asio::ip::tcp::acceptor> m_acceptor;
	std::string m_start_line;
	std::thread m_thread;
	std::list<client_ptr> m_clients;
	std::mutex m_mutex;                             // guards the requests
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
