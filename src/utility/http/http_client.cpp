// The HTTP client: a response parser that only sees bytes, and the TCP side
// that feeds it.  Every network step is an asynchronous asio operation on the
// client's own context, run on the caller's thread until that step is over;
// a steady-clock deadline, when set, closes the socket and so ends whatever
// step is pending.

#include "http_client.h"

#include "osdfile.h"
#include "osdsocketfile.h"

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace webpp {

namespace {

// Generic codes that read as the host's file errors do: a code of this
// category equals the generic condition of its number, and its text is the
// host's text for it.  The Windows C library has no text for the network's
// numbers ("Unknown error" for a refused connection); the host gives the
// POSIX one there.
class host_generic_category : public std::error_category
{
public:
	char const *name() const noexcept override { return "generic"; }
	std::error_condition default_error_condition(int value) const noexcept override { return std::error_condition(value, std::generic_category()); }
	std::string message(int value) const override { return osd_error_text(std::error_condition(value, std::generic_category())); }
};

host_generic_category const &host_generic() noexcept
{
	static host_generic_category const category;
	return category;
}

// the code of a failure of the client's own
std::error_code host_code(std::errc code) noexcept
{
	return std::error_code(int(code), host_generic());
}

constexpr std::size_t MAX_CHUNK_LINE = 1024;

inline char lower(char c)
{
	return char(std::tolower(static_cast<unsigned char>(c)));
}

std::string_view trim_blanks(std::string_view text)
{
	while (!text.empty() && ((text.front() == ' ') || (text.front() == '\t')))
		text.remove_prefix(1);
	while (!text.empty() && ((text.back() == ' ') || (text.back() == '\t') || (text.back() == '\r')))
		text.remove_suffix(1);
	return text;
}

// decimal digits only; whitespace, signs and trailing text are refused
std::uint64_t parse_decimal(std::string_view text, char const *invalid, char const *range, std::uint64_t limit)
{
	if (text.empty())
		throw std::invalid_argument(invalid);
	std::uint64_t value = 0;
	for (char const c : text)
	{
		if ((c < '0') || (c > '9'))
			throw std::invalid_argument(invalid);
		unsigned const digit = unsigned(c - '0');
		if (value > (limit - digit) / 10)
			throw std::out_of_range(range);
		value = value * 10 + digit;
	}
	return value;
}

// what a peer sent, quoted for a message: at most a line's worth, control
// characters as '?'
std::string quoted(std::string_view text)
{
	constexpr std::size_t SHOWN = 40;
	std::string result = "\"";
	for (char const c : text.substr(0, SHOWN))
		result += ((static_cast<unsigned char>(c) < 0x20) || (c == 0x7f)) ? '?' : c;
	if (text.size() > SHOWN)
		result += "...";
	return result + "\"";
}

// a request text may hold no control characters (and, except for field
// values, no blanks): nothing the caller passes can end a line early
void check_request_text(std::string_view text, bool blanks_allowed, char const *what)
{
	for (char const c : text)
	{
		unsigned char const u = static_cast<unsigned char>(c);
		if ((u < 0x20) || (u == 0x7f) || (!blanks_allowed && (u == ' ')))
		{
			if (blanks_allowed && (u == '\t'))
				continue;
			throw std::invalid_argument(std::string("control character or blank in the request's ") + what);
		}
	}
}

[[noreturn]] void throw_too_large(char const *what, std::uint64_t size, std::size_t limit)
{
	throw std::system_error(host_code(std::errc::file_too_large),
			std::string(what) + " of " + std::to_string(size) + " bytes is over the limit of " + std::to_string(limit));
}

} // anonymous namespace


//**************************************************************************
//  HEADER FIELDS
//**************************************************************************

std::string const *ClientBase::Response::header(std::string const &name) const
{
	auto const found = headers.find(name);
	return (found != headers.end()) ? &found->second : nullptr;
}


//**************************************************************************
//  RESPONSE PARSER
//**************************************************************************

response_parser::response_parser(ClientBase::Response &response, std::size_t max_head_size, std::size_t max_body_size)
	: m_response(response)
	, m_max_head(max_head_size)
	, m_max_body(max_body_size)
{
}

bool response_parser::feed(char const *data, std::size_t size)
{
	if (size)
		m_started = true;
	while (size && (m_phase != phase::done))
	{
		switch (m_phase)
		{
		case phase::head:
		{
			// at most one byte beyond the limit is kept before refusing
			std::size_t const searched = (m_line.size() > 3) ? (m_line.size() - 3) : 0;
			std::size_t const taken = std::min(size, m_max_head + 1 - std::min(m_line.size(), m_max_head));
			m_line.append(data, taken);
			data += taken;
			size -= taken;
			std::size_t const end = m_line.find("\r\n\r\n", searched);
			if ((end == std::string::npos) ? (m_line.size() > m_max_head) : ((end + 4) > m_max_head))
				throw std::system_error(host_code(std::errc::message_size),
						"response head over " + std::to_string(m_max_head) + " bytes");
			if (end != std::string::npos)
			{
				std::string const head = m_line.substr(0, end + 4);
				std::string extra = m_line.substr(end + 4);
				extra.append(data, size);
				data += size;
				size = 0;
				m_line.clear();
				parse_head(head);
				start_body(extra);
			}
			break;
		}

		case phase::length_body:
		{
			std::size_t const taken = std::size_t(std::min<std::uint64_t>(size, m_remaining));
			m_body.append(data, taken);
			data += taken;
			size -= taken;
			m_remaining -= taken;
			if (!m_remaining)
				finish();
			break;
		}

		case phase::chunk_size:
		{
			bool line_complete = false;
			std::size_t const taken = take_line(data, size, line_complete);
			data += taken;
			size -= taken;
			if (m_line.size() > MAX_CHUNK_LINE)
				throw std::system_error(host_code(std::errc::message_size), "chunk size line too long");
			if (!line_complete)
				break;

			// hexadecimal digits; chunk extensions behind them are ignored
			std::string_view text(m_line);
			text.remove_suffix(1);
			std::uint64_t chunk = 0;
			std::size_t digits = 0;
			for (; digits < text.size() && std::isxdigit(static_cast<unsigned char>(text[digits])); ++digits)
			{
				char const c = lower(text[digits]);
				chunk = (chunk << 4) | std::uint64_t((c <= '9') ? (c - '0') : (c - 'a' + 10));
				if (chunk > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
					throw std::out_of_range("the chunk size " + quoted(text.substr(0, text.find_first_not_of("0123456789abcdefABCDEF"))) + " is out of range");
			}
			if (!digits)
				throw std::invalid_argument("the chunk size line " + quoted(trim_blanks(text)) + " holds no hexadecimal number");
			m_line.clear();
			if ((m_body.size() + chunk) > m_max_body)
				throw_too_large("chunked response body", m_body.size() + chunk, m_max_body);
			m_remaining = chunk;
			m_phase = chunk ? phase::chunk_data : phase::trailer;
			break;
		}

		case phase::chunk_data:
		{
			std::size_t const taken = std::size_t(std::min<std::uint64_t>(size, m_remaining));
			m_body.append(data, taken);
			data += taken;
			size -= taken;
			m_remaining -= taken;
			if (!m_remaining)
			{
				m_remaining = 2;
				m_phase = phase::chunk_end;
			}
			break;
		}

		case phase::chunk_end:
		{
			// the line end after the chunk's data
			std::size_t const taken = std::size_t(std::min<std::uint64_t>(size, m_remaining));
			data += taken;
			size -= taken;
			m_remaining -= taken;
			if (!m_remaining)
				m_phase = phase::chunk_size;
			break;
		}

		case phase::trailer:
		{
			// trailer fields are read and dropped, up to the empty line
			bool line_complete = false;
			std::size_t const taken = take_line(data, size, line_complete);
			data += taken;
			size -= taken;
			m_remaining += taken;
			if (m_remaining > m_max_head)
				throw std::system_error(host_code(std::errc::message_size), "response trailer too long");
			if (line_complete)
			{
				std::string_view line(m_line);
				line.remove_suffix(1);
				bool const last = trim_blanks(line).empty();
				m_line.clear();
				if (last)
					finish();
			}
			break;
		}

		case phase::done:
			break;
		}
	}
	return m_phase == phase::done;
}

std::size_t response_parser::take_line(char const *data, std::size_t size, bool &complete)
{
	char const *const lf = static_cast<char const *>(std::memchr(data, '\n', size));
	std::size_t const taken = lf ? std::size_t(lf - data + 1) : size;
	m_line.append(data, taken);
	complete = lf != nullptr;
	return taken;
}

void response_parser::parse_head(std::string_view head)
{
	auto next_line = [&head] () -> std::string_view
	{
		std::size_t const lf = head.find('\n');
		std::string_view const line = head.substr(0, lf);
		head.remove_prefix((lf == std::string_view::npos) ? head.size() : (lf + 1));
		return line;
	};

	// status line: "HTTP/1.1 200 OK"
	std::string_view status = next_line();
	if (!status.empty() && (status.back() == '\r'))
		status.remove_suffix(1);
	std::size_t const space = status.find(' ');
	if (status.empty() || (space == std::string_view::npos))
		return;
	if (space > 5)
		m_response.version_text = std::string(status.substr(5, space - 5));
	m_response.status_text = std::string(status.substr(space + 1));

	// fields up to the empty line, or a line without a colon
	while (!head.empty())
	{
		std::string_view line = next_line();
		if (!line.empty() && (line.back() == '\r'))
			line.remove_suffix(1);
		std::size_t const colon = line.find(':');
		if (line.empty() || (colon == std::string_view::npos))
			break;
		std::string_view value = line.substr(colon + 1);
		if (!value.empty() && (value.front() == ' '))
			value.remove_prefix(1);
		m_response.headers.emplace(std::string(line.substr(0, colon)), std::string(value));
	}
}

void response_parser::start_body(std::string_view extra)
{
	m_body.assign(extra);

	// a length wins over chunks; several fields must agree
	auto const lengths = m_response.headers.equal_range("Content-Length");
	if (lengths.first != lengths.second)
	{
		std::uint64_t length = 0;
		bool first = true;
		for (auto it = lengths.first; it != lengths.second; ++it)
		{
			std::string_view const text = trim_blanks(it->second);
			std::uint64_t const value = parse_decimal(text, ("the Content-Length " + quoted(text) + " is not a number").c_str(),
					("the Content-Length " + quoted(text) + " is out of range").c_str(), std::numeric_limits<std::uint64_t>::max());
			if (!first && (value != length))
				throw std::invalid_argument("the Content-Length fields differ");
			length = value;
			first = false;
		}
		if (length > m_max_body)
			throw_too_large("response body", length, m_max_body);
		// bytes that came beyond the length stay in the body
		m_remaining = (length > m_body.size()) ? (length - m_body.size()) : 0;
		m_phase = phase::length_body;
		if (!m_remaining)
			finish();
		return;
	}

	auto const codings = m_response.headers.equal_range("Transfer-Encoding");
	for (auto it = codings.first; it != codings.second; ++it)
	{
		if (it->second == "chunked")
		{
			std::string const received = std::move(m_body);
			m_body.clear();
			m_phase = phase::chunk_size;
			feed(received.data(), received.size());
			return;
		}
	}

	// neither: the body is what came with the head
	if (m_body.size() > m_max_body)
		throw_too_large("response body", m_body.size(), m_max_body);
	m_unframed = true;
	finish();
}

void response_parser::finish()
{
	m_response.set_body(std::move(m_body));
	m_body.clear();
	m_phase = phase::done;
}


//**************************************************************************
//  CLIENT
//**************************************************************************

struct ClientBase::io_state
{
	asio::io_context context;
	asio::ip::tcp::resolver resolver{ context };
	std::unique_ptr<asio::ip::tcp::socket> socket;
	asio::steady_timer timer{ context };
	unsigned timer_generation = 0;
	bool timed_out = false;
	bool gave_up = false;

	// runs the context until the step sets done; a caller who gives up
	// meanwhile ends the step as the deadline would
	void run_until(bool const &done, std::function<bool ()> const &give_up, std::mutex &socket_mutex)
	{
		context.restart();
		while (!done)
		{
			if (!give_up)
			{
				if (!context.run_one())
					throw std::system_error(host_code(std::errc::state_not_recoverable), "HTTP client: step never completed");
				continue;
			}
			if (context.run_one_for(std::chrono::milliseconds(100)) || done)
				continue;
			if (context.stopped())
				throw std::system_error(host_code(std::errc::state_not_recoverable), "HTTP client: step never completed");
			if (!gave_up && give_up())
			{
				gave_up = true;
				resolver.cancel();
				std::lock_guard<std::mutex> lock(socket_mutex);
				if (socket)
				{
					std::error_code ignored;
					socket->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
					socket->close(ignored);
				}
			}
		}
	}

	// lets cancelled handlers finish, so that none is left for the next request
	void drain()
	{
		timer.cancel();
		++timer_generation;
		context.restart();
		context.poll();
	}
};

namespace {

// a kept connection that the peer has closed since: the request may go again
bool closed_by_peer(std::error_code const &ec)
{
	return (ec == asio::error::eof) || (ec == asio::error::connection_reset) || (ec == asio::error::broken_pipe) ||
			(ec == asio::error::connection_aborted);
}

// The networking library's operating-system errors (errno values on a POSIX
// host, WinSock's and Win32's numbers on Windows) are read as the host reads
// a failed socket call, and passed on, as the client's own failures are, as
// generic codes ("connection refused") with the host's texts
std::error_code as_generic(std::error_code const &ec)
{
	std::error_condition condition;
	if ((ec.category() == asio::system_category()) || (ec.category() == std::system_category()))
		condition = osd_socket_error(ec);
	else if ((ec.category() == std::generic_category()) || (ec.category() == host_generic()))
		condition = std::error_condition(ec.value(), std::generic_category());
	else
		return ec;
	if (condition.category() != std::generic_category())
		return ec;
	return std::error_code(condition.value(), host_generic());
}

} // anonymous namespace


ClientBase::ClientBase(std::string_view host_port, std::uint16_t default_port)
	: m_io(std::make_unique<io_state>())
{
	std::tie(m_host, m_port) = split_host_port(host_port, default_port);
}

ClientBase::~ClientBase()
{
	close_socket();
}

std::pair<std::string, std::uint16_t> ClientBase::split_host_port(std::string_view text, std::uint16_t default_port)
{
	std::size_t const colon = text.find(':');
	if (colon == std::string_view::npos)
		return { std::string(text), default_port };
	return { std::string(text.substr(0, colon)),
			std::uint16_t(parse_decimal(text.substr(colon + 1), "invalid stoul argument", "stoul argument out of range", 65535)) };
}

bool ClientBase::connected() const
{
	return m_io->socket && m_io->socket->is_open();
}

void ClientBase::close_socket()
{
	std::lock_guard<std::mutex> lock(socket_mutex);
	if (m_io->socket)
	{
		std::error_code ignored;
		m_io->socket->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
		m_io->socket->close(ignored);
		m_io->socket.reset();
	}
}

namespace {

// Arms the steady-clock deadline of a step: when it passes, the resolver is
// cancelled and the socket closed, which ends the pending operation.
void arm_deadline(ClientBase::io_state &io, std::mutex &socket_mutex, std::int64_t seconds)
{
	unsigned const generation = ++io.timer_generation;
	io.timed_out = false;
	io.gave_up = false;
	io.timer.cancel();
	if (seconds <= 0)
		return;
	std::int64_t const limit = std::int64_t(365) * 24 * 3600;
	io.timer.expires_after(std::chrono::seconds(std::min(seconds, limit)));
	io.timer.async_wait([&io, &socket_mutex, generation] (std::error_code const &ec)
	{
		if (ec || (generation != io.timer_generation))
			return;
		io.timed_out = true;
		io.resolver.cancel();
		std::lock_guard<std::mutex> lock(socket_mutex);
		if (io.socket)
		{
			std::error_code ignored;
			io.socket->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
			io.socket->close(ignored);
		}
	});
}

std::error_code step_error(ClientBase::io_state const &io, std::error_code const &ec)
{
	if (io.gave_up)
		return host_code(std::errc::operation_canceled);
	return io.timed_out ? host_code(std::errc::timed_out) : ec;
}

// a failed lookup as the host layer says it for a socket path: a name
// that does not resolve reads alike wherever it is given
std::error_code resolver_code(std::error_code const &ec)
{
	std::error_condition const condition = osd_resolver_error(ec);
	if (condition.category() == std::generic_category())
		return std::error_code(condition.value(), host_generic());
	return std::error_code(condition.value(), condition.category());
}

} // anonymous namespace

std::shared_ptr<ClientBase::Response> ClientBase::send_request(std::string_view method, std::string_view path, std::string_view body, request_fields const &fields)
{
	check_request_text(method, false, "method");
	check_request_text(path, false, "path");
	check_request_text(m_host, false, "host");
	if (method.empty())
		throw std::invalid_argument("empty request method");
	for (auto const &[name, value] : fields)
	{
		check_request_text(name, false, "field name");
		check_request_text(value, true, "field value");
		if (name.empty() || (name.find(':') != std::string::npos))
			throw std::invalid_argument("bad request field name");
	}

	std::string target(path.empty() ? std::string_view("/") : path);
	if (!proxy.empty())
		target = "http://" + m_host + ":" + std::to_string(m_port) + target;

	std::string head;
	head.append(method).append(" ").append(target).append(" HTTP/1.1\r\n");
	head.append("Host: ").append(m_host).append("\r\n");
	for (auto const &[name, value] : fields)
		head.append(name).append(": ").append(value).append("\r\n");
	if (!body.empty())
		head.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n");
	head.append("\r\n");

	io_state &io = *m_io;
	for (int attempt = 0; ; ++attempt)
	{
		bool const reused = connected();
		open_connection();

		auto response = std::make_shared<Response>();
		response_parser parser(*response, max_head_size, max_body_size);
		std::error_code failure;
		char const *failed_step = nullptr;
		try
		{
			arm_deadline(io, socket_mutex, request_timeout);

			// the request
			bool done = false;
			std::error_code ec;
			std::array<asio::const_buffer, 2> const request = { asio::buffer(head), asio::buffer(body.data(), body.size()) };
			asio::async_write(*io.socket, request, [&] (std::error_code const &e, std::size_t) { ec = e; done = true; });
			io.run_until(done, give_up, socket_mutex);
			if (ec)
			{
				failure = step_error(io, ec);
				failed_step = "sending the request";
			}

			// the response, as it comes
			std::array<char, 4096> buffer;
			while (!failure && !parser.complete())
			{
				done = false;
				std::size_t received = 0;
				io.socket->async_read_some(asio::buffer(buffer), [&] (std::error_code const &e, std::size_t n) { ec = e; received = n; done = true; });
				io.run_until(done, give_up, socket_mutex);
				if (ec)
				{
					failure = step_error(io, ec);
					failed_step = "receiving the response";
				}
				else
				{
					parser.feed(buffer.data(), received);
				}
			}
		}
		catch (...)
		{
			close_socket();
			io.drain();
			throw;
		}

		if (!failure)
		{
			// a connection that the server will close, or whose next bytes
			// are unknown, is not kept
			std::string const *const connection = response->header("Connection");
			bool const close_requested = connection && equal_no_case(trim_blanks(*connection), "close");
			bool const keep_alive = connection && equal_no_case(trim_blanks(*connection), "keep-alive");
			if (parser.unframed() || close_requested || ((response->version_text == "1.0") && !keep_alive))
				close_socket();
			io.drain();
			return response;
		}

		close_socket();
		io.drain();
		if (!reused || attempt || parser.started() || !closed_by_peer(failure))
			throw std::system_error(as_generic(failure), failed_step);
	}
}


void http_client::open_connection()
{
	io_state &io = *m_io;
	if (connected())
		return;

	std::string host = m_host;
	std::uint16_t port = m_port;
	if (!proxy.empty())
		std::tie(host, port) = split_host_port(proxy, 8080);
	check_request_text(host, false, "host");

	try
	{
		arm_deadline(io, socket_mutex, connect_timeout ? connect_timeout : request_timeout);

		bool done = false;
		std::error_code ec;
		asio::ip::tcp::resolver::results_type endpoints;
		io.resolver.async_resolve(host, std::to_string(port), asio::ip::resolver_base::address_configured,
				[&] (std::error_code const &e, asio::ip::tcp::resolver::results_type results) { ec = e; endpoints = std::move(results); done = true; });
		io.run_until(done, give_up, socket_mutex);
		if (ec)
			throw std::system_error((io.gave_up || io.timed_out) ? step_error(io, ec) : resolver_code(ec), "resolving " + host);

		{
			std::lock_guard<std::mutex> lock(socket_mutex);
			io.socket = std::make_unique<asio::ip::tcp::socket>(io.context);
		}
		done = false;
		asio::async_connect(*io.socket, endpoints, [&] (std::error_code const &e, asio::ip::tcp::endpoint const &) { ec = e; done = true; });
		io.run_until(done, give_up, socket_mutex);
		if (ec)
			throw std::system_error(as_generic(step_error(io, ec)), "connecting to " + host + ":" + std::to_string(port));
	}
	catch (...)
	{
		close_socket();
		io.drain();
		throw;
	}
	io.drain();

	std::error_code ec;
	io.socket->set_option(asio::ip::tcp::no_delay(true), ec);
	if (ec)
		throw std::system_error(as_generic(ec), "set_option");
}

} // namespace webpp
