// The HTTP engine: request heads, dispatch, replies and keep-alive.

#include "server_http.h"

#include <asio/write.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <exception>
#include <limits>

namespace webpp {

namespace {

// reads beyond the head go in transfers of at most this size
constexpr std::size_t READ_CHUNK = 64 * 1024;
// the head is read in smaller bites, so that a flood stops near its limit
constexpr std::size_t HEAD_CHUNK = 4096;

constexpr std::string_view HEAD_END = "\r\n\r\n";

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
	std::size_t const end = received.find(HEAD_END, searched);
	if ((end != std::string::npos) && (end + HEAD_END.size() <= MAX_REQUEST_HEAD))
	{
		timer->cancel();
		head_received(socket, request, end + HEAD_END.size());
		return;
	}
	if (received.size() >= MAX_REQUEST_HEAD)
		return;

	std::size_t const resume = (received.size() < HEAD_END.size()) ? 0 : (received.size() - HEAD_END.size() + 1);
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
	if (!parse_request_head(std::string_view(received).substr(0, head_length), *request))
		return;

	std::size_t const extra = received.size() - head_length;
	auto const field = request->headers.find("Content-Length");
	if (field == request->headers.end())
	{
		body_received(socket, request, head_length, 0);
		return;
	}

	std::uint64_t length = 0;
	if (!parse_content_length(field->second, length))
	{
		report_error(request, std::make_error_code(std::errc::protocol_error));
		return;
	}
	if (length > MAX_REQUEST_BODY)
		return;
	if (length > extra)
		read_body(socket, request, arm_timeout(socket, settings.content_timeout), head_length, std::size_t(length));
	else
		body_received(socket, request, head_length, std::size_t(length));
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
		answer_request(socket, request, fallback->second);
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
	std::shared_ptr<socket_type> const socket = response->m_socket;
	auto const output = std::make_shared<std::string>(std::move(response->m_output));
	std::weak_ptr<int> const alive(m_alive);
	asio::async_write(
			*socket,
			asio::buffer(*output),
			[this, alive, socket, output, request, timer] (std::error_code const &error, std::size_t)
			{
				if (alive.expired())
					return;
				timer->cancel();
				if (error)
				{
					report_error(request, error);
					return;
				}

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
			});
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
	auto const socket = std::make_shared<asio::ip::tcp::socket>(*m_context);
	std::weak_ptr<int> const alive(m_alive);
	m_acceptor->async_accept(
			*socket,
			[this, alive, socket] (std::error_code const &error)
			{
				if (alive.expired())
					return;

				// a closed acceptor ends the accepting; any other failure
				// concerns this connection alone
				if ((error != asio::error::operation_aborted) && m_acceptor->is_open())
					accept_next();

				if (error)
				{
					report_error(std::make_shared<Request>(), error);
					return;
				}

				// without no-delay the connection is dropped rather than
				// served slowly
				std::error_code option_error;
				socket->set_option(asio::ip::tcp::no_delay(true), option_error);
				if (option_error)
					return;
				read_next_request(socket, std::string());
			});
}

} // namespace webpp
