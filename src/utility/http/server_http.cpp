// The HTTP engine: request heads, dispatch, replies and keep-alive.

#include "server_http.h"

#include <asio/post.hpp>
#include <asio/write.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <exception>
#include <iterator>
#include <limits>
#include <set>

namespace webpp {

namespace {

// reads beyond the head go in transfers of at most this size
constexpr std::size_t READ_CHUNK = 64 * 1024;
// the head is read in smaller bites, so that a flood stops near its limit
constexpr std::size_t HEAD_CHUNK = 4096;

// a line of a chunked body (size line or trailer) may be at most this long
constexpr std::size_t CHUNK_LINE_LIMIT = MAX_REQUEST_HEAD;
// what a connection that is being closed may still send before it is cut
constexpr std::size_t DRAIN_LIMIT = 64 * 1024;

// token characters of RFC 9110: methods and header names
bool is_token_char(char c) noexcept
{
	if (((c >= 'a') && (c <= 'z')) || ((c >= 'A') && (c <= 'Z')) || ((c >= '0') && (c <= '9')))
		return true;
	return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_token(std::string_view text) noexcept
{
	return !text.empty() && std::all_of(text.begin(), text.end(), is_token_char);
}

// a line without its "\r\n"; false when it does not end so or holds
// another '\r'
bool strip_line_end(std::string_view &line) noexcept
{
	if ((line.size() < 2) || (line.substr(line.size() - 2) != "\r\n"))
		return false;
	line.remove_suffix(2);
	return line.find('\r') == std::string_view::npos;
}

std::string_view trim_blanks(std::string_view text) noexcept
{
	while (!text.empty() && ((text.front() == ' ') || (text.front() == '\t')))
		text.remove_prefix(1);
	while (!text.empty() && ((text.back() == ' ') || (text.back() == '\t')))
		text.remove_suffix(1);
	return text;
}

// Reads and drops what a closing connection still sends, until it closes,
// an error, the byte limit or the timer (which closes the socket).
struct drain_until_closed
{
	std::shared_ptr<asio::ip::tcp::socket> socket;
	std::shared_ptr<asio::steady_timer> timer;
	std::shared_ptr<std::array<char, 4096>> buffer;
	std::size_t left;

	void operator()(std::error_code const &error, std::size_t length)
	{
		if (error || (length >= left))
		{
			std::error_code ignored;
			timer->cancel();
			socket->close(ignored);
			return;
		}
		left -= length;
		start();
	}

	void start()
	{
		auto &stream = *socket;
		auto &bytes = *buffer;
		stream.async_read_some(asio::buffer(bytes), std::move(*this));
	}
};

// the next line of text, without its '\n'; moves text past it
std::string_view next_line(std::string_view &text)
{
	std::size_t const lf = text.find('\n');
	std::string_view const line = text.substr(0, lf);
	text.remove_prefix((lf == std::string_view::npos) ? text.size() : (lf + 1));
	return line;
}

} // anonymous namespace


//**************************************************************************
//  REQUEST HEADS AND STATUS LINES
//**************************************************************************

char const *status_line_text(int code) noexcept
{
	switch (code)
	{
	case 201: return "HTTP/1.0 201 Created\r\n";
	case 202: return "HTTP/1.0 202 Accepted\r\n";
	case 204: return "HTTP/1.0 204 No Content\r\n";
	case 300: return "HTTP/1.0 300 Multiple Choices\r\n";
	case 301: return "HTTP/1.0 301 Moved Permanently\r\n";
	case 302: return "HTTP/1.0 302 Moved Temporarily\r\n";
	case 304: return "HTTP/1.0 304 Not Modified\r\n";
	case 400: return "HTTP/1.0 400 Bad Request\r\n";
	case 401: return "HTTP/1.0 401 Unauthorized\r\n";
	case 403: return "HTTP/1.0 403 Forbidden\r\n";
	case 404: return "HTTP/1.0 404 Not Found\r\n";
	case 405: return "HTTP/1.0 405 Method Not Allowed\r\n";
	case 500: return "HTTP/1.0 500 Internal Server Error\r\n";
	case 501: return "HTTP/1.0 501 Not Implemented\r\n";
	case 502: return "HTTP/1.0 502 Bad Gateway\r\n";
	case 503: return "HTTP/1.0 503 Service Unavailable\r\n";
	default:  return "HTTP/1.0 200 OK\r\n";
	}
}

bool parse_request_head(std::string_view head, Request &request)
{
	// request line: method, target and "HTTP/" version, split at the first
	// two spaces; the version runs to the end without the line's '\r'
	std::string_view const line = next_line(head);
	std::size_t const first = line.find(' ');
	if (line.empty() || (first == std::string_view::npos))
		return false;
	std::size_t const second = line.find(' ', first + 1);
	if (second == std::string_view::npos)
		return false;
	std::size_t const slash = line.find('/', second + 1);
	if ((slash == std::string_view::npos) || (line.substr(second + 1, slash - second - 1) != "HTTP"))
		return false;
	request.method = std::string(line.substr(0, first));
	request.target = std::string(line.substr(first + 1, second - first - 1));
	std::string_view version = line.substr(slash + 1);
	if (!version.empty())
		version.remove_suffix(1);
	request.version = std::string(version);

	parse_header_lines(head, request.headers);
	return true;
}

void parse_header_lines(std::string_view lines, header_multimap &headers)
{
	// a line whose colon ends it (or is followed only by a last space) has
	// no value and is skipped; the value runs to the end of the line without
	// its last character (the '\r')
	while (!lines.empty())
	{
		std::string_view const header = next_line(lines);
		std::size_t const colon = header.find(':');
		if (header.empty() || (colon == std::string_view::npos))
			break;
		if ((colon + 1 == header.size()) || ((colon + 2 == header.size()) && (header[colon + 1] == ' ')))
			continue;
		std::size_t start = colon + 1;
		if (header[start] == ' ')
			++start;
		std::string_view value = header.substr(start);
		if (!value.empty())
			value.remove_suffix(1);
		headers.emplace(std::string(header.substr(0, colon)), std::string(value));
	}
}

bool parse_content_length(std::string_view text, std::uint64_t &length) noexcept
{
	if (text.empty())
		return false;
	std::uint64_t value = 0;
	for (char const c : text)
	{
		if ((c < '0') || (c > '9'))
			return false;
		unsigned const digit = unsigned(c - '0');
		if (value > ((std::numeric_limits<std::uint64_t>::max() - digit) / 10))
			return false;
		value = (value * 10) + digit;
	}
	length = value;
	return true;
}

bool asks_to_close(Request const &request)
{
	auto const fields = request.headers.equal_range("Connection");
	return std::any_of(fields.first, fields.second, [] (auto const &field) { return equal_no_case(field.second, "close"); });
}

std::size_t request_head_length(std::string_view text, std::size_t from) noexcept
{
	for (std::size_t lf = text.find('\n', from); lf != std::string_view::npos; lf = text.find('\n', lf + 1))
	{
		if ((lf + 1 < text.size()) && (text[lf + 1] == '\n'))
			return lf + 2;
		if ((lf + 2 < text.size()) && (text[lf + 1] == '\r') && (text[lf + 2] == '\n'))
			return lf + 3;
	}
	return std::string_view::npos;
}

bool request_head_is_valid(std::string_view head) noexcept
{
	// the request line: method, target and version, one space apart
	std::size_t lf = head.find('\n');
	if (lf == std::string_view::npos)
		return false;
	std::string_view line = head.substr(0, lf + 1);
	head.remove_prefix(lf + 1);
	if (!strip_line_end(line))
		return false;
	std::size_t const first = line.find(' ');
	std::size_t const second = (first == std::string_view::npos) ? first : line.find(' ', first + 1);
	if ((second == std::string_view::npos) || (second == first + 1) || !is_token(line.substr(0, first)))
		return false;
	std::string_view const version = line.substr(second + 1);
	if ((version.size() != 8) || (version.substr(0, 7) != "HTTP/1.") || (version[7] < '0') || (version[7] > '9'))
		return false;

	// header lines up to the empty one that ends the head
	for (;;)
	{
		lf = head.find('\n');
		if (lf == std::string_view::npos)
			return false;
		line = head.substr(0, lf + 1);
		head.remove_prefix(lf + 1);
		if (!strip_line_end(line))
			return false;
		if (line.empty())
			return head.empty();
		std::size_t const colon = line.find(':');
		if ((colon == std::string_view::npos) || !is_token(line.substr(0, colon)))
			return false;
	}
}

body_framing framing_of(Request const &request, std::uint64_t &length)
{
	auto const lengths = request.headers.equal_range("Content-Length");
	auto const codings = request.headers.equal_range("Transfer-Encoding");
	bool const has_length = lengths.first != lengths.second;
	if (codings.first != codings.second)
	{
		// a length beside a transfer coding could frame the body either way
		if (has_length)
			return body_framing::invalid;
		// chunked alone is understood; any other coding, or a list, is not
		if ((std::next(codings.first) == codings.second) && equal_no_case(trim_blanks(codings.first->second), "chunked"))
			return body_framing::chunked;
		return body_framing::unsupported;
	}
	if (!has_length)
		return body_framing::none;

	// every "Content-Length" must say the same number
	bool first = true;
	for (auto field = lengths.first; field != lengths.second; ++field)
	{
		std::uint64_t value = 0;
		if (!parse_content_length(field->second, value) || (!first && (value != length)))
			return body_framing::invalid;
		length = value;
		first = false;
	}
	return body_framing::length;
}

chunked_decoder::status chunked_decoder::feed(std::string_view data, std::size_t &taken)
{
	taken = 0;
	while (taken < data.size())
	{
		if (m_stage == stage::data)
		{
			std::size_t const count = std::size_t(std::min<std::uint64_t>(m_left, data.size() - taken));
			m_body.append(data.substr(taken, count));
			taken += count;
			m_left -= count;
			if (!m_left)
				m_stage = stage::data_end;
			continue;
		}

		std::size_t const lf = data.find('\n', taken);
		std::size_t const end = (lf == std::string_view::npos) ? data.size() : (lf + 1);
		m_line.append(data.substr(taken, end - taken));
		taken = end;
		if (m_line.size() > CHUNK_LINE_LIMIT)
			return status::malformed;
		if (lf == std::string_view::npos)
			return status::more;
		status const result = line_done(m_line);
		m_line.clear();
		if (result != status::more)
			return result;
	}
	return status::more;
}

chunked_decoder::status chunked_decoder::line_done(std::string_view line)
{
	if (!strip_line_end(line))
		return status::malformed;

	switch (m_stage)
	{
	case stage::size_line:
		{
			std::size_t digits = 0;
			std::uint64_t size = 0;
			for ( ; digits < line.size(); ++digits)
			{
				char const c = line[digits];
				int const value = ((c >= '0') && (c <= '9')) ? (c - '0') : ((c >= 'a') && (c <= 'f')) ? (c - 'a' + 10) : ((c >= 'A') && (c <= 'F')) ? (c - 'A' + 10) : -1;
				if (value < 0)
					break;
				if (size > (MAX_REQUEST_BODY >> 4))
					return status::too_large;
				size = (size << 4) | unsigned(value);
			}
			// what follows the size can only be extensions, which are dropped
			std::string_view const rest = trim_blanks(line.substr(digits));
			if (!digits || (!rest.empty() && (rest.front() != ';')))
				return status::malformed;
			if (!size)
			{
				m_stage = stage::trailer;
				return status::more;
			}
			if (size > (MAX_REQUEST_BODY - m_body.size()))
				return status::too_large;
			m_left = size;
			m_stage = stage::data;
			return status::more;
		}

	case stage::data_end:
		if (!line.empty())
			return status::malformed;
		m_stage = stage::size_line;
		return status::more;

	case stage::trailer:
		{
			if (line.empty())
				return status::done;
			m_trailer_bytes += line.size();
			std::size_t const colon = line.find(':');
			if ((colon == std::string_view::npos) || !is_token(line.substr(0, colon)))
				return status::malformed;
			return (m_trailer_bytes > MAX_REQUEST_HEAD) ? status::too_large : status::more;
		}

	case stage::data:
		break;
	}
	return status::malformed;
}

std::string refusal_text(int code, std::string_view header_lines, bool head_request)
{
	// a reply to HEAD has no body, and a length would claim to be the
	// length of the body a GET of it gets
	std::string text(status_line_text(code));
	text += header_lines;
	if (!head_request)
		text += "Content-Length: 0\r\n";
	text += "\r\n";
	return text;
}

bool is_standard_method(std::string_view method) noexcept
{
	static constexpr std::string_view METHODS[] = { "GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH" };
	return std::find(std::begin(METHODS), std::end(METHODS), method) != std::end(METHODS);
}


//**************************************************************************
//  LISTENING AND CONNECTIONS
//**************************************************************************

void open_listener(asio::ip::tcp::acceptor &acceptor, std::string const &address, std::uint16_t port, bool reuse_address)
{
	asio::ip::tcp::endpoint endpoint;
	if (address.empty())
	{
		endpoint = asio::ip::tcp::endpoint(asio::ip::tcp::v4(), port);
	}
	else
	{
		std::error_code error;
		asio::ip::address_v6 const v6 = asio::ip::make_address_v6(address, error);
		if (!error)
		{
			endpoint = asio::ip::tcp::endpoint(v6, port);
		}
		else
		{
			asio::ip::address_v4 const v4 = asio::ip::make_address_v4(address, error);
			if (error)
				throw std::system_error(error, "listen address");
			endpoint = asio::ip::tcp::endpoint(v4, port);
		}
	}

	acceptor.open(endpoint.protocol());
	acceptor.set_option(asio::socket_base::reuse_address(reuse_address));
	std::error_code error;
	acceptor.bind(endpoint, error);
	if (error)
	{
		std::error_code ignored;
		acceptor.close(ignored);
		throw std::system_error(error, "bind");
	}
	acceptor.listen(asio::socket_base::max_listen_connections);
}

void close_listener(asio::ip::tcp::acceptor *acceptor) noexcept
{
	if (acceptor)
	{
		std::error_code ignored;
		acceptor->close(ignored);
	}
}

std::uint16_t listener_port(asio::ip::tcp::acceptor const *acceptor) noexcept
{
	if (!acceptor || !acceptor->is_open())
		return 0;
	std::error_code error;
	auto const endpoint = acceptor->local_endpoint(error);
	return error ? 0 : endpoint.port();
}

void read_peer(asio::ip::tcp::socket const &socket, std::string &address, std::uint16_t &port)
{
	std::error_code error;
	auto const peer = socket.remote_endpoint(error);
	if (error)
		return;
	std::string text = peer.address().to_string(error);
	if (error)
		return;
	address = std::move(text);
	port = peer.port();
}

void close_after_reply(std::shared_ptr<asio::ip::tcp::socket> const &socket, long seconds)
{
	std::error_code ignored;
	socket->shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
	auto const timer = std::make_shared<asio::steady_timer>(socket->get_executor());
	timer->expires_after(std::chrono::seconds(std::clamp<long>(seconds, 1, 60)));
	shut_down_when_due(*timer, socket);
	drain_until_closed{ socket, timer, std::make_shared<std::array<char, 4096>>(), DRAIN_LIMIT }.start();
}

void shut_down_when_due(asio::steady_timer &timer, std::weak_ptr<asio::ip::tcp::socket> socket)
{
	timer.async_wait(
			[weak = std::move(socket)] (std::error_code const &error)
			{
				if (error)
					return;
				if (auto const socket = weak.lock())
				{
					std::error_code ignored;
					socket->shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
					socket->close(ignored);
				}
			});
}

void descriptor_wait::wait(std::function<void ()> next)
{
	// the timer's end wakes only the wait it was set for: one cancelled by
	// an earlier wake may still be on its way
	m_next = std::move(next);
	std::uint64_t const generation = ++m_generation;
	m_waiting.store(true, std::memory_order_release);
	m_timer.expires_after(ACCEPT_RETRY_DELAY);
	m_timer.async_wait(
			[self = weak_from_this(), generation] (std::error_code const &)
			{
				auto const wait = self.lock();
				if (wait && (wait->m_generation == generation))
					wait->wake();
			});
}

std::shared_ptr<asio::ip::tcp::socket> descriptor_wait::held(asio::ip::tcp::socket socket)
{
	return std::shared_ptr<asio::ip::tcp::socket>(
			new asio::ip::tcp::socket(std::move(socket)),
			[self = weak_from_this()] (asio::ip::tcp::socket *ended)
			{
				delete ended;
				if (auto const wait = self.lock())
					wait->freed();
			});
}

void descriptor_wait::freed()
{
	// a socket may end on any thread: the wake is posted to the context
	if (!m_waiting.load(std::memory_order_acquire))
		return;
	try
	{
		asio::post(m_timer.get_executor(),
				[self = weak_from_this()] ()
				{
					if (auto const wait = self.lock())
						wait->wake();
				});
	}
	catch (...)
	{
		// without the wake the timer still ends the wait
	}
}

void descriptor_wait::wake()
{
	if (!m_next)
		return;
	auto const next = std::move(m_next);
	m_next = nullptr;
	m_waiting.store(false, std::memory_order_release);
	m_timer.cancel();
	next();
}

void accept_again(descriptor_wait &wait, asio::ip::tcp::acceptor &acceptor, std::error_code const &error, std::weak_ptr<int> alive, std::function<void ()> next)
{
	// asio reports them in its own category: the process's limit as its
	// no_descriptors, the system's by the number alone
	bool const out_of_descriptors = (error == asio::error::no_descriptors) || (error == asio::error_code(ENFILE, asio::error::get_system_category()));
	if (!out_of_descriptors)
	{
		next();
		return;
	}
	wait.wait(
			[&acceptor, alive = std::move(alive), next = std::move(next)] ()
			{
				if (!alive.expired() && acceptor.is_open())
					next();
			});
}


//**************************************************************************
//  THE ENGINE
//**************************************************************************

template <class socket_type>
void ServerBase<socket_type>::Response::write_body(std::string const &text)
{
	m_output += m_header_lines;
	m_output += "Content-Length: ";
	m_output += std::to_string(text.size());
	m_output += "\r\n\r\n";
	m_output += text;
}

template <class socket_type>
void ServerBase<socket_type>::Response::write_body(std::unique_ptr<std::istream> source, std::uint64_t length)
{
	m_output += m_header_lines;
	m_output += "Content-Length: ";
	m_output += std::to_string(length);
	m_output += "\r\n\r\n";
	m_source = std::move(source);
	m_source_left = m_source ? length : 0;
}


template <class socket_type>
ServerBase<socket_type>::ServerBase(std::uint16_t port, std::shared_ptr<asio::io_context> context)
	: m_context(std::move(context))
	, m_external_context(bool(m_context))
{
	settings.port = port;
}

template <class socket_type>
ServerBase<socket_type>::~ServerBase()
{
	// completions still pending (destroyed with the context) must not call
	// into a server that is gone
	m_alive.reset();
	close_listener(m_acceptor.get());
}

template <class socket_type>
void ServerBase<socket_type>::begin_listening()
{
	if (!m_context)
	{
		m_context = std::make_shared<asio::io_context>();
		m_external_context = false;
	}

	if (!m_acceptor)
		m_acceptor = std::make_unique<asio::ip::tcp::acceptor>(*m_context);
	if (!m_descriptor_wait)
		m_descriptor_wait = std::make_shared<descriptor_wait>(*m_context);
	open_listener(*m_acceptor, settings.listen_address, settings.port, settings.allow_address_reuse);

	accept_next();

	if (!m_external_context)
		m_context->run();
}

template <class socket_type>
void ServerBase<socket_type>::stop_accepting()
{
	close_listener(m_acceptor.get());
}

template <class socket_type>
std::uint16_t ServerBase<socket_type>::bound_port() const
{
	return listener_port(m_acceptor.get());
}

template <class socket_type>
void ServerBase<socket_type>::report_error(std::shared_ptr<Request> const &request, std::error_code const &error)
{
	if (!error_handler)
		return;
	try
	{
		error_handler(request, error);
	}
	catch (...)
	{
		// the owner's report failed; the connection ends as it would anyway
	}
}

template <class socket_type>
typename ServerBase<socket_type>::timer_ptr ServerBase<socket_type>::arm_timeout(std::shared_ptr<socket_type> const &socket, long seconds)
{
	// the timer runs on the steady clock, so that setting the host's clock
	// neither fires it nor holds it back; it shuts the socket down, and the
	// operations pending on it end with errors
	auto timer = std::make_shared<asio::steady_timer>(*m_context);
	if (seconds > 0)
	{
		timer->expires_after(std::chrono::seconds(std::min<long>(seconds, 365L * 24 * 3600)));
		shut_down_when_due(*timer, socket);
	}
	return timer;
}

template <class socket_type>
void ServerBase<socket_type>::read_next_request(std::shared_ptr<socket_type> const &socket, std::string pending)
{
	auto request = std::make_shared<Request>();
	request->m_received = std::move(pending);
	read_peer(*socket, request->remote_address, request->remote_port);

	read_head(socket, request, arm_timeout(socket, settings.request_timeout), 0);
}

template <class socket_type>
void ServerBase<socket_type>::read_head(std::shared_ptr<socket_type> const &socket, std::shared_ptr<Request> const &request, timer_ptr const &timer, std::size_t searched)
{
	// the head ends at its first blank line, which must come within the limit
	std::string &received = request->m_received;
	std::size_t const length = request_head_length(received, searched);
	if ((length != std::string::npos) && (length <= MAX_REQUEST_HEAD))
	{
		timer->cancel();
		head_received(socket, request, length);
		return;
	}
	if (received.size() >= MAX_REQUEST_HEAD)
		return;

	// the blank line may begin in what has been searched already
	std::size_t const resume = (received.size() < 3) ? 0 : (received.size() - 3);
	std::size_t const have = received.size();
	std::size_t const bite = std::min(HEAD_CHUNK, MAX_REQUEST_HEAD - have);
	received.resize(have + bite);
	std::weak_ptr<int> const alive(m_alive);
	socket->async_read_some(
			asio::buffer(received.data() + have, bite),
			[this, alive, socket, request, timer, have, resume] (std::error_code const &error, std::size_t length)
			{
				if (alive.expired())
					return;
				request->m_received.resize(have + length);
				if (error)
				{
					timer->cancel();
					report_error(request, error);
					return;
				}
				read_head(socket, request, timer, resume);
			});
}

template <class socket_type>
void ServerBase<socket_type>::head_received(std::shared_ptr<socket_type> const &socket, std::shared_ptr<Request> const &request, std::size_t head_length)
{
	std::string &received = request->m_received;
	std::string_view const head = std::string_view(received).substr(0, head_length);
	if (!request_head_is_valid(head) || !parse_request_head(head, *request))
		return refuse(socket, request, 400);

	std::size_t const extra = received.size() - head_length;
	std::uint64_t length = 0;
	switch (framing_of(*request, length))
	{
	case body_framing::none:
		body_received(socket, request, head_length, 0);
		return;

	case body_framing::invalid:
		report_error(request, std::make_error_code(std::errc::protocol_error));
		return refuse(socket, request, 400);

	case body_framing::unsupported:
		return refuse(socket, request, 501);

	case body_framing::chunked:
		{
			std::string pending = received.substr(head_length);
			received.resize(head_length);
			read_chunks(socket, request, arm_timeout(socket, settings.content_timeout), std::make_shared<chunked_decoder>(), std::move(pending));
		}
		return;

	case body_framing::length:
		break;
	}

	if (length > MAX_REQUEST_BODY)
		return refuse(socket, request, 400);
	if (length > extra)
		read_body(socket, request, arm_timeout(socket, settings.content_timeout), head_length, std::size_t(length));
	else
		body_received(socket, request, head_length, std::size_t(length));
}

template <class socket_type>
void ServerBase<socket_type>::read_chunks(std::shared_ptr<socket_type> const &socket, std::shared_ptr<Request> const &request, timer_ptr const &timer, std::shared_ptr<chunked_decoder> const &decoder, std::string pending)
{
	std::size_t taken = 0;
	switch (decoder->feed(pending, taken))
	{
	case chunked_decoder::status::done:
		{
			// the head stays in the buffer; the body follows it, and what
			// came after the body starts the next request
			timer->cancel();
			std::string &received = request->m_received;
			std::size_t const head_length = received.size();
			received += decoder->body();
			received.append(pending, taken);
			body_received(socket, request, head_length, decoder->body().size());
		}
		return;

	case chunked_decoder::status::malformed:
	case chunked_decoder::status::too_large:
		timer->cancel();
		return refuse(socket, request, 400);

	case chunked_decoder::status::more:
		break;
	}

	auto const buffer = std::make_shared<std::string>(READ_CHUNK, '\0');
	std::weak_ptr<int> const alive(m_alive);
	socket->async_read_some(
			asio::buffer(*buffer),
			[this, alive, socket, request, timer, decoder, buffer] (std::error_code const &error, std::size_t length)
			{
				if (alive.expired())
					return;
				if (error)
				{
					timer->cancel();
					report_error(request, error);
					return;
				}
				buffer->resize(length);
				read_chunks(socket, request, timer, decoder, std::move(*buffer));
			});
}

template <class socket_type>
void ServerBase<socket_type>::refuse(std::shared_ptr<socket_type> const &socket, std::shared_ptr<Request> const &request, int code, std::string_view header_lines)
{
	// the reply goes out whole, then the connection closes: nothing after a
	// request the server could not read, or would not serve, can be trusted
	// to start the next
	auto const output = std::make_shared<std::string>(refusal_text(code, header_lines, request->method == "HEAD"));
	long const linger = settings.request_timeout;
	std::weak_ptr<int> const alive(m_alive);
	asio::async_write(
			*socket,
			asio::buffer(*output),
			[alive, socket, output, linger] (std::error_code const &error, std::size_t)
			{
				if (alive.expired() || error)
					return;
				close_after_reply(socket, linger);
			});
}

template <class socket_type>
void ServerBase<socket_type>::read_body(std::shared_ptr<socket_type> const &socket, std::shared_ptr<Request> const &request, timer_ptr const &timer, std::size_t head_length, std::size_t body_length)
{
	std::string &received = request->m_received;
	std::size_t const wanted = head_length + body_length;
	if (received.size() >= wanted)
	{
		timer->cancel();
		body_received(socket, request, head_length, body_length);
		return;
	}

	std::size_t const have = received.size();
	std::size_t const bite = std::min(READ_CHUNK, wanted - have);
	received.resize(have + bite);
	std::weak_ptr<int> const alive(m_alive);
	socket->async_read_some(
			asio::buffer(received.data() + have, bite),
			[this, alive, socket, request, timer, have, head_length, body_length] (std::error_code const &error, std::size_t length)
			{
				if (alive.expired())
					return;
				request->m_received.resize(have + length);
				if (error)
				{
					timer->cancel();
					report_error(request, error);
					return;
				}
				read_body(socket, request, timer, head_length, body_length);
			});
}

template <class socket_type>
void ServerBase<socket_type>::body_received(std::shared_ptr<socket_type> const &socket, std::shared_ptr<Request> const &request, std::size_t head_length, std::size_t body_length)
{
	// the body is what content reads; bytes after it already belong to the
	// next request on this connection
	std::string &received = request->m_received;
	request->m_next = received.substr(head_length + body_length);
	request->m_body.str(received.substr(head_length, body_length));
	request->content.clear();
	received.clear();
	received.shrink_to_fit();
	dispatch_request(socket, request);
}

template <class socket_type>
void ServerBase<socket_type>::dispatch_request(std::shared_ptr<socket_type> const &socket, std::shared_ptr<Request> const &request)
{
	std::lock_guard<std::mutex> const guard(route_mutex);

	if (upgrade_handler && (request->headers.find("Upgrade") != request->headers.end()))
	{
		try
		{
			upgrade_handler(socket, request);
		}
		catch (...)
		{
			// the hand-over failed: the connection ends when released
		}
		return;
	}

	for (auto const &[key, methods] : routes)
	{
		auto const entry = methods.find(request->method);
		if (entry == methods.end())
			continue;
		std::cmatch match;
		if (!match_route(key.expression, request->target, match))
			continue;
		request->route_keys = entry->second.first;
		for (std::size_t k = 0; k < request->route_keys.size(); ++k)
		{
			std::string value = ((k + 1) < match.size() && match[k + 1].matched) ? match[k + 1].str() : std::string();
			request->route_params.try_emplace(request->route_keys[k].name, std::move(value));
		}
		answer_request(socket, request, entry->second.second);
		return;
	}

	auto const fallback = default_routes.find(request->method);
	if (fallback != default_routes.end())
		return answer_request(socket, request, fallback->second);

	// A method nothing here serves is answered, never met with silence: one
	// HTTP defines gets 405 and the methods the target does take (those of
	// the routes it matches and the default handlers, which take every
	// target), or 404 when nothing takes the target at all; any other is
	// one this server does not implement, 501.
	if (!is_standard_method(request->method))
		return refuse(socket, request, 501);
	std::set<std::string> allowed;
	for (auto const &[method, answer] : default_routes)
		allowed.insert(method);
	for (auto const &[key, methods] : routes)
	{
		std::cmatch match;
		if (!methods.empty() && match_route(key.expression, request->target, match))
			for (auto const &[method, entry] : methods)
				allowed.insert(method);
	}
	if (allowed.empty())
		return refuse(socket, request, 404);
	std::string allow = "Allow: ";
	for (std::string const &method : allowed)
	{
		if (&method != &*allowed.begin())
			allow += ", ";
		allow += method;
	}
	allow += "\r\n";
	refuse(socket, request, 405, allow);
}

template <class socket_type>
void ServerBase<socket_type>::answer_request(std::shared_ptr<socket_type> const &socket, std::shared_ptr<Request> const &request, handler const &answer)
{
	timer_ptr const timer = arm_timeout(socket, settings.content_timeout);
	std::weak_ptr<int> const alive(m_alive);
	std::shared_ptr<Response> response(
			new Response(socket),
			[this, alive, request, timer] (Response *released)
			{
				std::unique_ptr<Response> owned(released);
				if (!alive.expired())
					send_response(std::move(owned), request, timer);
			});

	// a handler's exception of any kind ends its own connection alone: what
	// it wrote is still sent, and the connection is then closed
	try
	{
		answer(response, request);
	}
	catch (std::exception const &)
	{
		request->m_keep_alive = false;
		report_error(request, std::make_error_code(std::errc::protocol_error));
	}
	catch (...)
	{
		request->m_keep_alive = false;
	}
}

template <class socket_type>
void ServerBase<socket_type>::send_response(std::unique_ptr<Response> response, std::shared_ptr<Request> const &request, timer_ptr const &timer)
{
	auto const output = std::make_shared<std::string>(std::move(response->m_output));
	send_reply_part(std::shared_ptr<Response>(std::move(response)), request, timer, output);
}

template <class socket_type>
void ServerBase<socket_type>::send_reply_part(std::shared_ptr<Response> const &response, std::shared_ptr<Request> const &request, timer_ptr const &timer, std::shared_ptr<std::string> const &part)
{
	// the output first, then a body from a stream one piece at a time in
	// the same buffer, each read only when the last has been written
	std::shared_ptr<socket_type> const socket = response->m_socket;
	std::weak_ptr<int> const alive(m_alive);
	asio::async_write(
			*socket,
			asio::buffer(*part),
			[this, alive, response, request, timer, part] (std::error_code const &error, std::size_t)
			{
				if (alive.expired())
					return;
				if (error)
				{
					timer->cancel();
					report_error(request, error);
					return;
				}
				if (response->m_source_left)
				{
					std::size_t const wanted = std::size_t(std::min<std::uint64_t>(response->m_source_left, REPLY_PIECE_SIZE));
					part->resize(wanted);
					response->m_source->read(part->data(), std::streamsize(wanted));
					std::size_t const got = std::size_t(response->m_source->gcount());
					response->m_source_left -= got;
					if (got != wanted)
					{
						// the stream ended short of the length the head
						// announced: what it gave goes out, and the
						// connection ends after it
						part->resize(got);
						response->m_source_left = 0;
						response->m_source.reset();
						request->m_keep_alive = false;
						report_error(request, std::make_error_code(std::errc::io_error));
					}
					send_reply_part(response, request, timer, part);
					return;
				}
				timer->cancel();
				reply_sent(response->m_socket, request);
			});
}

template <class socket_type>
void ServerBase<socket_type>::reply_sent(std::shared_ptr<socket_type> const &socket, std::shared_ptr<Request> const &request)
{
	double version = 0.0;
	std::string const &text = request->version;
	auto const [end, failure] = std::from_chars(text.data(), text.data() + text.size(), version);
	if (failure != std::errc())
	{
		report_error(request, std::make_error_code(std::errc::protocol_error));
		return;
	}
	if (!request->m_keep_alive || asks_to_close(*request))
		return;
	if (version > 1.05)
		read_next_request(socket, std::move(request->m_next));
}

template class ServerBase<asio::ip::tcp::socket>;


//**************************************************************************
//  HTTP SERVER
//**************************************************************************

http_server::http_server(std::uint16_t port, std::shared_ptr<asio::io_context> context)
	: Server<asio::ip::tcp::socket>(port, std::move(context))
{
}

http_server::~http_server()
{
}

void http_server::accept_next()
{
	std::weak_ptr<int> const alive(m_alive);
	m_acceptor->async_accept(
			[this, alive] (std::error_code const &error, asio::ip::tcp::socket peer)
			{
				if (alive.expired())
					return;

				// a closed acceptor ends the accepting; any other failure
				// concerns this connection alone, but one for want of a
				// descriptor waits for one to free
				if ((error != asio::error::operation_aborted) && m_acceptor->is_open())
					accept_again(*m_descriptor_wait, *m_acceptor, error, alive, [this] () { accept_next(); });

				if (error)
				{
					report_error(std::make_shared<Request>(), error);
					return;
				}

				// without no-delay the connection is dropped rather than
				// served slowly
				auto const socket = m_descriptor_wait->held(std::move(peer));
				std::error_code option_error;
				socket->set_option(asio::ip::tcp::no_delay(true), option_error);
				if (option_error)
					return;
				read_next_request(socket, std::string());
			});
}

} // namespace webpp
