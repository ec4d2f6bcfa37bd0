// The WebSocket engine: handshake answer, frame reading, the send queue.

#include "server_ws.h"

#include "hashing.h"

#include <asio/bind_executor.hpp>
#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/read_until.hpp>
#include <asio/streambuf.hpp>
#include <asio/write.hpp>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__linux__)
#include <linux/sockios.h>
#include <sys/ioctl.h>
#endif

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>
#include <vector>

namespace webpp {

namespace {

constexpr std::string_view HANDSHAKE_END = "\r\n\r\n";

// the deadline saturates rather than overflowing
std::chrono::steady_clock::duration seconds_from_now_limit(long seconds)
{
	constexpr long longest = 10L * 365 * 24 * 3600;
	return std::chrono::seconds(std::min(seconds, longest));
}

// calls an owner's function; what it throws ends nothing but the call
template <typename Function, typename... Args>
void call_safely(Function const &function, Args &&... args)
{
	if (!function)
		return;
	try
	{
		function(std::forward<Args>(args)...);
	}
	catch (...)
	{
	}
}

// The bytes a socket holds that its peer has not acknowledged yet (sent and
// unsent); nullopt where the system does not tell.  What a client's system
// acknowledges, its reader has made room for.
template <class socket_type>
std::optional<std::size_t> unacknowledged_bytes(socket_type &socket)
{
#if defined(__linux__)
	int count = 0;
	if (::ioctl(socket.native_handle(), SIOCOUTQ, &count) == 0)
		return std::size_t(count);
#else
	(void)socket;
#endif
	return std::nullopt;
}

} // anonymous namespace


//**************************************************************************
//  HANDSHAKE AND FRAME FORMAT
//**************************************************************************

std::string encode_base64(std::string_view bytes)
{
	static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
	std::string result;
	result.reserve(((bytes.size() + 2) / 3) * 4);
	std::size_t i = 0;
	for ( ; (i + 3) <= bytes.size(); i += 3)
	{
		std::uint32_t const group = (std::uint32_t(std::uint8_t(bytes[i])) << 16) | (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8) | std::uint8_t(bytes[i + 2]);
		result += ALPHABET[(group >> 18) & 0x3f];
		result += ALPHABET[(group >> 12) & 0x3f];
		result += ALPHABET[(group >> 6) & 0x3f];
		result += ALPHABET[group & 0x3f];
	}
	std::size_t const left = bytes.size() - i;
	if (left)
	{
		std::uint32_t group = std::uint32_t(std::uint8_t(bytes[i])) << 16;
		if (left == 2)
			group |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
		result += ALPHABET[(group >> 18) & 0x3f];
		result += ALPHABET[(group >> 12) & 0x3f];
		result += (left == 2) ? ALPHABET[(group >> 6) & 0x3f] : '=';
		result += '=';
	}
	return result;
}

std::string websocket_accept_value(std::string_view key)
{
	sha1_creator sha;
	sha.append(key.data(), std::uint32_t(key.size()));
	sha.append(WEBSOCKET_GUID, std::uint32_t(sizeof(WEBSOCKET_GUID) - 1));
	sha1_digest const digest = sha.finish();
	return encode_base64(std::string_view(reinterpret_cast<char const *>(digest.bytes.data()), digest.bytes.size()));
}

bool is_websocket_key(std::string_view key) noexcept
{
	static constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
	if ((key.size() != 24) || (key.substr(22) != "=="))
		return false;
	return std::all_of(key.begin(), key.begin() + 22, [] (char c) { return ALPHABET.find(c) != std::string_view::npos; });
}

bool answer_upgrade(header_multimap const &headers, std::string &out)
{
	auto const key = headers.find("Sec-WebSocket-Key");
	if ((key == headers.end()) || !is_websocket_key(key->second) || (headers.count("Sec-WebSocket-Key") != 1))
		return false;
	auto const version = headers.equal_range("Sec-WebSocket-Version");
	if ((version.first == version.second) || (std::next(version.first) != version.second) || (version.first->second != "13"))
		return false;
	out += "HTTP/1.1 101 Web Socket Protocol Handshake\r\n";
	out += "Upgrade: websocket\r\n";
	out += "Connection: Upgrade\r\n";
	out += "Sec-WebSocket-Accept: ";
	out += websocket_accept_value(key->second);
	out += "\r\n\r\n";
	return true;
}

std::string upgrade_refusal()
{
	// in the handshake's own HTTP/1.1, as its 101 answer is
	return "HTTP/1.1 400 Bad Request\r\nSec-WebSocket-Version: 13\r\nContent-Length: 0\r\n\r\n";
}

std::string frame_header(std::uint8_t first_byte, std::uint64_t length)
{
	std::string header(1, char(first_byte));
	if (length < 126)
	{
		header += char(length);
	}
	else if (length < 65536)
	{
		header += char(126);
		header += char(length >> 8);
		header += char(length);
	}
	else
	{
		header += char(127);
		for (int shift = 56; shift >= 0; shift -= 8)
			header += char(length >> shift);
	}
	return header;
}

std::size_t extended_length_size(std::uint8_t second_byte) noexcept
{
	switch (second_byte & 0x7f)
	{
	case 126: return 2;
	case 127: return 8;
	default:  return 0;
	}
}

bool frame_payload_length(std::uint8_t second_byte, std::uint8_t const *extended, std::uint64_t &length) noexcept
{
	std::size_t const count = extended_length_size(second_byte);
	std::uint64_t value = second_byte & 0x7f;
	if (count)
	{
		value = 0;
		for (std::size_t i = 0; i < count; ++i)
			value = (value << 8) | extended[i];
	}
	if ((value >> 63) || (value > MAX_FRAME_PAYLOAD))
		return false;
	length = value;
	return true;
}

void unmask_payload(std::uint8_t const key[4], char *payload, std::size_t length) noexcept
{
	for (std::size_t i = 0; i < length; ++i)
		payload[i] = char(std::uint8_t(payload[i]) ^ key[i & 3]);
}

std::pair<int, std::string> close_status(std::string_view payload)
{
	if (payload.size() < 2)
		return { 0, std::string(payload) };
	int const status = (int(std::uint8_t(payload[0])) << 8) | std::uint8_t(payload[1]);
	return { status, std::string(payload.substr(2)) };
}

bool parse_websocket_handshake(std::string_view head, Connection &connection)
{
	std::size_t const lf = head.find('\n');
	std::string_view const line = head.substr(0, lf);
	head.remove_prefix((lf == std::string_view::npos) ? head.size() : (lf + 1));

	std::size_t const first = line.find(' ');
	if (first == std::string_view::npos)
		return false;
	std::size_t const second = line.find(' ', first + 1);
	if (second == std::string_view::npos)
		return false;
	connection.method = std::string(line.substr(0, first));
	connection.target = std::string(line.substr(first + 1, second - first - 1));
	// the protocol word is not compared: the version starts just after
	// "HTTP/" and runs to the end without the line's '\r'
	std::size_t const version = second + 6;
	connection.version = (line.size() > version) ? std::string(line.substr(version, line.size() - version - 1)) : std::string("1.1");

	parse_header_lines(head, connection.headers);
	return true;
}


//**************************************************************************
//  THE ENGINE
//**************************************************************************

template <class socket_type>
SocketServerBase<socket_type>::SocketServerBase(std::uint16_t port, std::shared_ptr<asio::io_context> context)
	: m_context(context ? std::move(context) : std::make_shared<asio::io_context>())
{
	settings.port = port;
	settings.content_timeout = 0;
}

template <class socket_type>
SocketServerBase<socket_type>::~SocketServerBase()
{
	m_alive.reset();
	close_listener(m_acceptor.get());
}

template <class socket_type>
typename SocketServerBase<socket_type>::ws_endpoint &SocketServerBase<socket_type>::endpoint(std::string const &pattern)
{
	route_token_list keys;
	std::regex expression = compile_route(pattern, keys);
	return endpoints[route_key{ std::move(expression), pattern }];
}

template <class socket_type>
void SocketServerBase<socket_type>::take_over(std::shared_ptr<Connection> const &connection)
{
	std::lock_guard<std::mutex> const guard(endpoint_mutex);

	ws_endpoint *found = nullptr;
	if (connection->target.size() <= ROUTE_PATH_LENGTH_LIMIT)
	{
		for (auto &[key, candidate] : endpoints)
		{
			if (std::regex_match(connection->target, connection->path_match, key.expression))
			{
				found = &candidate;
				break;
			}
		}
	}
	if (!found)
		return;

	auto const answer = std::make_shared<std::string>();
	if (!answer_upgrade(connection->headers, *answer))
	{
		// a handshake that is not one is refused in words, then closed
		auto const refusal = std::make_shared<std::string>(upgrade_refusal());
		long const linger = settings.request_timeout;
		std::weak_ptr<int> const alive(m_alive);
		asio::async_write(
				*connection->socket,
				asio::buffer(*refusal),
				[alive, connection, refusal, linger] (std::error_code const &error, std::size_t)
				{
					if (!alive.expired() && !error)
						close_after_reply(connection->socket, linger);
				});
		return;
	}

	ws_endpoint &endpoint = *found;
	connection->endpoint = found;
	std::weak_ptr<int> const alive(m_alive);
	asio::async_write(
			*connection->socket,
			asio::buffer(*answer),
			asio::bind_executor(connection->strand,
				[this, alive, connection, answer, &endpoint] (std::error_code const &error, std::size_t)
				{
					if (alive.expired())
						return;
					if (error)
					{
						fail_connection(connection, endpoint, error);
						return;
					}
					arm_idle_timer(connection);
					{
						std::lock_guard<std::mutex> const guard(endpoint.connections_mutex);
						endpoint.connections.insert(connection);
					}
					call_safely(endpoint.open_handler, connection);
					read_ws_frame(connection, endpoint);
				}));
}

template <class socket_type>
void SocketServerBase<socket_type>::read_ws_frame(std::shared_ptr<Connection> const &connection, ws_endpoint &endpoint)
{
	std::weak_ptr<int> const alive(m_alive);
	asio::async_read(
			*connection->socket,
			asio::buffer(connection->frame_head.data(), 2),
			asio::bind_executor(connection->strand,
				[this, alive, connection, &endpoint] (std::error_code const &error, std::size_t)
				{
					if (alive.expired())
						return;
					if (connection->too_far_behind)
						return drain_input(connection, error);
					if (error)
					{
						fail_connection(connection, endpoint, error);
						return;
					}

					connection->frame_first = connection->frame_head[0];
					std::uint8_t const second = connection->frame_head[1];
					if (!(second & 0x80))
					{
						// every client frame must be masked
						refuse_frame(connection, endpoint, CLOSE_PROTOCOL_ERROR, "message from client not masked");
						return;
					}
					if ((connection->frame_first & 0x08) && ((second & 0x7f) > MAX_CONTROL_PAYLOAD))
					{
						// a control frame is never longer than 125 bytes: it
						// is refused before its payload is read
						refuse_frame(connection, endpoint, CLOSE_PROTOCOL_ERROR, "control frame too long");
						return;
					}

					std::size_t const extended = extended_length_size(second);
					if (!extended)
					{
						std::uint64_t length = 0;
						frame_payload_length(second, nullptr, length);
						read_frame_payload(connection, endpoint, length);
						return;
					}
					asio::async_read(
							*connection->socket,
							asio::buffer(connection->frame_head.data() + 2, extended),
							asio::bind_executor(connection->strand,
								[this, alive, connection, &endpoint, second] (std::error_code const &error, std::size_t)
								{
									if (alive.expired())
										return;
									if (connection->too_far_behind)
										return drain_input(connection, error);
									if (error)
									{
										fail_connection(connection, endpoint, error);
										return;
									}
									std::uint64_t length = 0;
									if (!frame_payload_length(second, connection->frame_head.data() + 2, length))
									{
										// too long to hold, or not a valid length at all
										fail_connection(connection, endpoint, std::make_error_code(std::errc::message_size));
										return;
									}
									read_frame_payload(connection, endpoint, length);
								}));
				}));
}

template <class socket_type>
void SocketServerBase<socket_type>::read_frame_payload(std::shared_ptr<Connection> const &connection, ws_endpoint &endpoint, std::uint64_t length)
{
	// the masking key, then the payload
	connection->frame_data.assign(std::size_t(length) + 4, '\0');
	std::weak_ptr<int> const alive(m_alive);
	asio::async_read(
			*connection->socket,
			asio::buffer(connection->frame_data),
			asio::bind_executor(connection->strand,
				[this, alive, connection, &endpoint] (std::error_code const &error, std::size_t)
				{
					if (alive.expired())
						return;
					if (connection->too_far_behind)
						return drain_input(connection, error);
					if (error)
					{
						fail_connection(connection, endpoint, error);
						return;
					}
					frame_received(connection, endpoint);
				}));
}

template <class socket_type>
void SocketServerBase<socket_type>::frame_received(std::shared_ptr<Connection> const &connection, ws_endpoint &endpoint)
{
	std::string &data = connection->frame_data;
	std::uint8_t key[4];
	std::copy_n(reinterpret_cast<std::uint8_t const *>(data.data()), 4, key);
	std::string payload = data.substr(4);
	data.clear();
	data.shrink_to_fit();
	unmask_payload(key, payload.data(), payload.size());
	std::uint8_t const first = connection->frame_first;

	switch (first & 0x0f)
	{
	case 0x8:
		{
			// echo the close, holding the connection until it is written
			auto const [status, reason] = close_status(payload);
			send_close_frame(connection, status, reason, [connection] (std::error_code const &) { });
			close_connection(connection, endpoint, status, reason);
		}
		return;

	case 0x9:
		// the pong carries the ping's payload back
		send_frame(connection, std::make_shared<SendStream>(payload), nullptr, std::uint8_t(first + 1));
		break;

	default:
		// text, binary, continuation and pong frames, one by one
		if (endpoint.message_handler)
		{
			refresh_idle_timer(connection);
			call_safely(endpoint.message_handler, connection, std::make_shared<Message>(first, std::move(payload)));
		}
		break;
	}
	read_ws_frame(connection, endpoint);
}

template <class socket_type>
void SocketServerBase<socket_type>::send_frame(std::shared_ptr<webpp::Connection> const &base, std::shared_ptr<SendStream> payload,
		std::function<void (std::error_code const &)> callback, std::uint8_t first_byte)
{
	auto const connection = std::dynamic_pointer_cast<Connection>(base);
	if (!connection)
		return;
	if (!payload)
		payload = std::make_shared<SendStream>();

	std::string header = frame_header(first_byte, payload->size());
	std::weak_ptr<int> const alive(m_alive);
	asio::post(connection->strand,
			[this, alive, connection, header = std::move(header), payload, callback = std::move(callback), first_byte] () mutable
			{
				if (alive.expired())
					return;
				if (connection->too_far_behind)
				{
					// the client has been given up: nothing more is queued
					call_safely(callback, std::make_error_code(std::errc::no_buffer_space));
					return;
				}

				// the one close frame of a connection always has room; any
				// other frame that would take the queue past its bound
				// while another is being written finds the client too far
				// behind
				std::size_t const cost = header.size() + payload->size() + sizeof(typename Connection::send_entry) + sizeof(SendStream);
				if ((first_byte != FRAME_CLOSE) && !connection->send_queue.empty() && ((connection->queued_bytes + cost) > MAX_QUEUED_OUTPUT))
				{
					fall_behind(connection);
					call_safely(callback, std::make_error_code(std::errc::no_buffer_space));
					return;
				}

				if (first_byte != FRAME_CLOSE)
					refresh_idle_timer(connection);
				connection->send_queue.push_back({ std::move(header), std::move(payload), std::move(callback), cost });
				connection->queued_bytes += cost;
				if (connection->send_queue.size() == 1)
					write_front(connection);
			});
}

template <class socket_type>
void SocketServerBase<socket_type>::write_front(std::shared_ptr<Connection> const &connection)
{
	// The header and the payload in one write, each from its own buffer;
	// only then the next entry, so frames never interleave.  The entry
	// stays where it is in the list, and its buffers with it, until the
	// write has ended, whatever is dropped behind it meanwhile.
	auto const &entry = connection->send_queue.front();
	std::array<asio::const_buffer, 2> const buffers = {
		asio::buffer(entry.header),
		asio::buffer(entry.payload->data().data(), entry.payload->size()) };
	std::weak_ptr<int> const alive(m_alive);
	asio::async_write(
			*connection->socket,
			buffers,
			asio::bind_executor(connection->strand,
				[this, alive, connection] (std::error_code const &error, std::size_t)
				{
					if (alive.expired() || connection->send_queue.empty())
						return;
					auto &front = connection->send_queue.front();
					auto const callback = std::move(front.callback);
					if (error)
					{
						connection->send_queue.clear();
						connection->queued_bytes = 0;
					}
					else
					{
						connection->queued_bytes -= front.cost;
						connection->send_queue.pop_front();
					}
					if (!error && connection->too_far_behind && connection->send_queue.empty())
					{
						// the last frame, the close, has reached the
						// socket: no more bytes from this side, and the
						// socket closes when the client has closed its own
						std::error_code ignored;
						connection->socket->shutdown(asio::socket_base::shutdown_send, ignored);
						connection->close_written = true;
						if (connection->input_ended)
							end_connection(connection);
						else
							linger(connection, std::chrono::seconds(std::clamp<long>(settings.request_timeout, 1, 60)));
					}
					call_safely(callback, error);
					if (!error && !connection->send_queue.empty())
						write_front(connection);
				}));
}

template <class socket_type>
void SocketServerBase<socket_type>::fall_behind(std::shared_ptr<Connection> const &connection)
{
	static char const REASON[] = "client too far behind";
	connection->too_far_behind = true;

	// What has not begun to leave is dropped: the frame being written must
	// end whole, and a close frame already queued stays.  The callbacks of
	// the dropped frames hear of it once the queue is settled.
	std::vector<std::function<void (std::error_code const &)>> dropped;
	auto &queue = connection->send_queue;
	for (auto entry = queue.begin(); entry != queue.end(); )
	{
		if ((entry == queue.begin()) || (std::uint8_t(entry->header[0]) == FRAME_CLOSE))
		{
			++entry;
			continue;
		}
		connection->queued_bytes -= entry->cost;
		if (entry->callback)
			dropped.push_back(std::move(entry->callback));
		entry = queue.erase(entry);
	}

	// the close goes out after the frame being written, unless one has been
	// queued or sent already.  The linger time counts once the close has
	// reached the socket, whose end then leaves every frame whole; until
	// then the client keeps its socket while it takes what waits for it,
	// and one that takes nothing for BEHIND_WRITE_LIMIT loses it then
	if (!connection->closed.exchange(true))
	{
		auto const payload = std::make_shared<SendStream>();
		payload->put(char((CLOSE_POLICY_VIOLATION >> 8) & 0xff));
		payload->put(char(CLOSE_POLICY_VIOLATION & 0xff));
		*payload << REASON;
		std::string header = frame_header(FRAME_CLOSE, payload->size());
		std::size_t const cost = header.size() + payload->size() + sizeof(typename Connection::send_entry) + sizeof(SendStream);
		queue.push_back({ std::move(header), payload, nullptr, cost });
		connection->queued_bytes += cost;
		if (queue.size() == 1)
			write_front(connection);
	}
	watch_behind(connection, unacknowledged_bytes(*connection->socket));

	// from now on what it sends is read and dropped
	if (connection->endpoint)
		close_connection(connection, *connection->endpoint, CLOSE_POLICY_VIOLATION, REASON);
	for (auto const &callback : dropped)
		call_safely(callback, std::make_error_code(std::errc::no_buffer_space));

	// The queue just dropped was up to a MiB of small blocks, which glibc
	// keeps for the process rather than returning; a flood of such clients
	// would leave the program that much larger after they have gone.
#if defined(__GLIBC__)
	::malloc_trim(0);
#endif
}

template <class socket_type>
void SocketServerBase<socket_type>::linger(std::shared_ptr<Connection> const &connection, std::chrono::seconds limit)
{
	// a new limit replaces the one set before, whose wait ends cancelled
	if (!connection->linger_timer)
		connection->linger_timer = std::make_unique<asio::steady_timer>(connection->strand);
	connection->linger_timer->expires_after(limit);
	shut_down_when_due(*connection->linger_timer, connection->socket);
}

template <class socket_type>
void SocketServerBase<socket_type>::watch_behind(std::shared_ptr<Connection> const &connection, std::optional<std::size_t> unacknowledged)
{
	// The frames on their way lie in the socket, so the client's reading
	// shows only as the bytes its system acknowledges: what the socket still
	// holds is looked at once per BEHIND_WRITE_LIMIT, and the socket is shut
	// when it has not gone down since the last look (the client took nothing
	// for that long), or at the first look where the system does not tell.
	// The linger after the close replaces this wait, whose end is then
	// cancelled.
	if (!connection->linger_timer)
		connection->linger_timer = std::make_unique<asio::steady_timer>(connection->strand);
	connection->linger_timer->expires_after(BEHIND_WRITE_LIMIT);
	std::weak_ptr<Connection> const weak(connection);
	std::weak_ptr<int> const alive(m_alive);
	connection->linger_timer->async_wait(
			[this, alive, weak, unacknowledged] (std::error_code const &error)
			{
				if (error || alive.expired())
					return;
				auto const connection = weak.lock();
				if (!connection || connection->close_written)
					return;
				std::optional<std::size_t> const now = unacknowledged_bytes(*connection->socket);
				if (now && unacknowledged && (*now < *unacknowledged))
				{
					watch_behind(connection, now);
					return;
				}
				std::error_code ignored;
				connection->socket->shutdown(asio::socket_base::shutdown_both, ignored);
				connection->socket->close(ignored);
			});
}

template <class socket_type>
void SocketServerBase<socket_type>::drain_input(std::shared_ptr<Connection> const &connection, std::error_code const &error)
{
	// What a client that fell behind still sends is read and dropped, so
	// that closing the socket does not reset the connection under the
	// close frame before the client has had it; the linger timer bounds
	// how long this may go on.
	if (error)
	{
		connection->input_ended = true;
		if (connection->close_written)
			end_connection(connection);
		return;
	}
	connection->frame_data.resize(4096);
	std::weak_ptr<int> const alive(m_alive);
	connection->socket->async_read_some(
			asio::buffer(connection->frame_data),
			asio::bind_executor(connection->strand,
				[this, alive, connection] (std::error_code const &error, std::size_t)
				{
					if (!alive.expired())
						drain_input(connection, error);
				}));
}

template <class socket_type>
void SocketServerBase<socket_type>::end_connection(std::shared_ptr<Connection> const &connection)
{
	if (connection->linger_timer)
		connection->linger_timer->cancel();
	std::error_code ignored;
	connection->socket->close(ignored);
}

template <class socket_type>
void SocketServerBase<socket_type>::refuse_frame(std::shared_ptr<Connection> const &connection, ws_endpoint &endpoint, int status, char const *reason)
{
	// the close frame holds the connection until it has been written;
	// nothing more is read
	send_close_frame(connection, status, reason, [connection] (std::error_code const &) { });
	close_connection(connection, endpoint, status, reason);
}

template <class socket_type>
void SocketServerBase<socket_type>::send_close_frame(std::shared_ptr<webpp::Connection> const &base, int status, std::string const &reason,
		std::function<void (std::error_code const &)> callback)
{
	auto const connection = std::dynamic_pointer_cast<Connection>(base);
	if (!connection || connection->closed.exchange(true))
		return;
	auto const payload = std::make_shared<SendStream>();
	payload->put(char((status >> 8) & 0xff));
	payload->put(char(status & 0xff));
	*payload << reason;
	send_frame(connection, payload, std::move(callback), FRAME_CLOSE);
}

template <class socket_type>
void SocketServerBase<socket_type>::close_connection(std::shared_ptr<Connection> const &connection, ws_endpoint &endpoint, int status, std::string const &reason)
{
	if (connection->idle_timer)
		connection->idle_timer->cancel();
	{
		std::lock_guard<std::mutex> const guard(endpoint.connections_mutex);
		endpoint.connections.erase(connection);
	}
	call_safely(endpoint.close_handler, connection, status, reason);
}

template <class socket_type>
void SocketServerBase<socket_type>::fail_connection(std::shared_ptr<Connection> const &connection, ws_endpoint &endpoint, std::error_code const &error)
{
	if (connection->idle_timer)
		connection->idle_timer->cancel();
	{
		std::lock_guard<std::mutex> const guard(endpoint.connections_mutex);
		endpoint.connections.erase(connection);
	}
	call_safely(endpoint.close_handler, connection, 0, std::string());
	call_safely(endpoint.error_handler, connection, error);
}

template <class socket_type>
void SocketServerBase<socket_type>::arm_idle_timer(std::shared_ptr<Connection> const &connection)
{
	if (idle_timeout() <= 0)
		return;
	connection->idle_timer = std::make_unique<asio::steady_timer>(connection->strand);
	wait_idle(connection);
}

template <class socket_type>
void SocketServerBase<socket_type>::refresh_idle_timer(std::shared_ptr<Connection> const &connection)
{
	// moving the deadline cancels the wait in progress; a new one starts
	if ((idle_timeout() <= 0) || !connection->idle_timer)
		return;
	wait_idle(connection);
}

template <class socket_type>
void SocketServerBase<socket_type>::wait_idle(std::shared_ptr<Connection> const &connection)
{
	connection->idle_timer->expires_after(seconds_from_now_limit(idle_timeout()));
	std::weak_ptr<Connection> const weak(connection);
	std::weak_ptr<int> const alive(m_alive);
	connection->idle_timer->async_wait(
			[this, alive, weak] (std::error_code const &error)
			{
				if (error || alive.expired())
					return;
				if (auto const connection = weak.lock())
					send_close_frame(connection, 1000, "idle timeout");
			});
}


//**************************************************************************
//  LISTENING MODE
//**************************************************************************

template <class socket_type>
void SocketServerBase<socket_type>::begin_listening()
{
	if (m_context->stopped())
		m_context->restart();

	if (!m_acceptor)
		m_acceptor = std::make_unique<asio::ip::tcp::acceptor>(*m_context);
	if (!m_descriptor_wait)
		m_descriptor_wait = std::make_shared<descriptor_wait>(*m_context);
	open_listener(*m_acceptor, settings.listen_address, settings.port, settings.allow_address_reuse);

	accept_next();
	m_context->run();
}

template <class socket_type>
void SocketServerBase<socket_type>::stop_accepting()
{
	close_listener(m_acceptor.get());
}

template <class socket_type>
std::uint16_t SocketServerBase<socket_type>::bound_port() const
{
	return listener_port(m_acceptor.get());
}

template <class socket_type>
void SocketServerBase<socket_type>::read_handshake(std::shared_ptr<Connection> const &connection)
{
	read_peer(*connection->socket, connection->remote_address, connection->remote_port);

	// a handshake not read in time shuts the socket down; the read then
	// ends with an error
	auto const timer = std::make_shared<asio::steady_timer>(connection->strand);
	if (settings.request_timeout > 0)
	{
		timer->expires_after(seconds_from_now_limit(settings.request_timeout));
		shut_down_when_due(*timer, connection->socket);
	}

	auto const buffer = std::make_shared<asio::streambuf>(MAX_REQUEST_HEAD);
	std::weak_ptr<int> const alive(m_alive);
	asio::async_read_until(
			*connection->socket,
			*buffer,
			HANDSHAKE_END,
			asio::bind_executor(connection->strand,
				[this, alive, connection, buffer, timer] (std::error_code const &error, std::size_t length)
				{
					if (alive.expired())
						return;
					timer->cancel();
					if (error)
						return;
					std::string_view const head(static_cast<char const *>(buffer->data().data()), length);
					if (parse_websocket_handshake(head, *connection))
						take_over(connection);
				}));
}

template class SocketServerBase<asio::ip::tcp::socket>;


//**************************************************************************
//  WEBSOCKET SERVER
//**************************************************************************

ws_server::ws_server(std::uint16_t port, std::shared_ptr<asio::io_context> context)
	: SocketServer<asio::ip::tcp::socket>(port, std::move(context))
{
}

ws_server::~ws_server()
{
}

void ws_server::accept_next()
{
	std::weak_ptr<int> const alive(m_alive);
	m_acceptor->async_accept(
			[this, alive] (std::error_code const &error, asio::ip::tcp::socket peer)
			{
				if (alive.expired())
					return;
				if ((error != asio::error::operation_aborted) && m_acceptor->is_open())
					accept_again(*m_descriptor_wait, *m_acceptor, error, alive, [this] () { accept_next(); });
				if (error)
					return;
				auto const connection = std::make_shared<Connection>(m_descriptor_wait->held(std::move(peer)), *m_context);
				std::error_code option_error;
				connection->socket->set_option(asio::ip::tcp::no_delay(true), option_error);
				if (option_error)
					return;
				read_handshake(connection);
			});
}

} // namespace webpp
