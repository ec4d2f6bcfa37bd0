// The program's small web server: the WebSocket engine (RFC 6455, server
// side).
//
// webpp::SocketServerBase answers the opening handshake of a connection
// whose upgrade request matched one of its endpoints, then reads the
// client's frames one at a time (each must be masked), echoes a close,
// answers a ping with a pong carrying the ping's payload, and hands every
// other frame to the endpoint's message handler as it comes (fragments are
// not joined).  What the server sends goes through an ordered queue per
// connection, written on the connection's strand, so frames leave in the
// order they were sent and never interleave; the frame being written stays
// where it lies in the queue until its write has ended.
//
// Connections normally come from the HTTP engine's upgrade hook through
// take_over; the server can also listen by itself.  A connection lives while
// a pending operation, a queued frame or an endpoint's set holds it; a
// failure ends that connection alone.  A frame that announces more than
// MAX_FRAME_PAYLOAD bytes fails its connection before anything is read; a
// control frame (opcodes 8 to 15: close, ping, pong and the reserved ones)
// that announces more than MAX_CONTROL_PAYLOAD bytes is answered with a
// close of status 1002 instead.
//
// What waits in a connection's send queue is bounded: a client that does
// not read what it is sent (the answers to its own pings, say) until more
// than MAX_QUEUED_OUTPUT bytes wait for it has fallen too far behind.  What
// has not begun to leave is dropped, a close of status 1008 (policy
// violation) follows the frame being written, what the client still sends
// is read and dropped, and the socket closes once the close has gone out
// and the client has closed its side, or the linger time (request_timeout,
// from one second to a minute) after the close went out, whichever comes
// first: a client that reads late still gets whole frames and the close.
// Until the close has gone out the client keeps its socket while it takes
// what waits for it, however slowly; one that takes nothing for
// BEHIND_WRITE_LIMIT loses the socket then (where the system does not tell
// what a socket's peer has taken: once BEHIND_WRITE_LIMIT has passed).
#pragma once

#include "headermap.h"
#include "routepattern.h"
#include "server_http.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>

#include <array>
#include <chrono>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>

namespace webpp {

constexpr std::uint64_t MAX_FRAME_PAYLOAD = 1024 * 1024;

// the longest payload of a control frame (RFC 6455, 5.5)
constexpr std::uint64_t MAX_CONTROL_PAYLOAD = 125;

// What a connection's send queue may hold: each queued frame counts its
// header, its payload and the bookkeeping of its entry.  The frame being
// written always counts; a frame that would take the queue past this bound
// while another is being written finds the client too far behind.
constexpr std::size_t MAX_QUEUED_OUTPUT = 1024 * 1024;

// how long a client that fell behind may take nothing of what waits for it
// (the frames on their way, then the close) before its socket is shut (and
// the frame being written cut)
constexpr std::chrono::seconds BEHIND_WRITE_LIMIT{60};

// close statuses of RFC 6455, 7.4.1, that the server sends by itself
constexpr int CLOSE_PROTOCOL_ERROR = 1002;
constexpr int CLOSE_POLICY_VIOLATION = 1008;

// the GUID of RFC 6455 that the accept value hashes with the client's key
constexpr char const WEBSOCKET_GUID[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

// first bytes of the frames the server sends (final bit and opcode)
constexpr std::uint8_t FRAME_TEXT = 0x81;
constexpr std::uint8_t FRAME_CLOSE = 0x88;
constexpr std::uint8_t FRAME_PING = 0x89;
constexpr std::uint8_t FRAME_PONG = 0x8a;

// Base64 of RFC 4648, padded with '='
std::string encode_base64(std::string_view bytes);

// the "Sec-WebSocket-Accept" value of a client's key, taken exactly as sent
std::string websocket_accept_value(std::string_view key);

// Whether a client's "Sec-WebSocket-Key" is one: 16 bytes in Base64, which
// is 22 characters of the alphabet and "==".
bool is_websocket_key(std::string_view key) noexcept;

// Appends the handshake answer to out; false (and nothing appended) when
// the headers hold no "Sec-WebSocket-Key", one that is not a key, or no
// "Sec-WebSocket-Version" of 13 (the one version this server speaks).
bool answer_upgrade(header_multimap const &headers, std::string &out);

// What a handshake that answer_upgrade refused is answered: "400 Bad
// Request" in HTTP/1.1, telling the version the server speaks, and the
// connection closes.
std::string upgrade_refusal();

// the header of a frame the server sends: first byte, then the length in
// one, three or nine bytes; never masked
std::string frame_header(std::uint8_t first_byte, std::uint64_t length);

// bytes of extended length that follow a frame's second byte: 0, 2 or 8
std::size_t extended_length_size(std::uint8_t second_byte) noexcept;

// A client frame's payload length from its second byte and the extended
// length bytes that follow it; false when the length has its top bit set
// or is above MAX_FRAME_PAYLOAD.
bool frame_payload_length(std::uint8_t second_byte, std::uint8_t const *extended, std::uint64_t &length) noexcept;

// XORs payload byte i with key byte i mod 4
void unmask_payload(std::uint8_t const key[4], char *payload, std::size_t length) noexcept;

// a close frame's status (the first two bytes big-endian, 0 when there are
// fewer) and reason (the rest)
std::pair<int, std::string> close_status(std::string_view payload);


// A WebSocket connection as its endpoint's handlers see it.
class Connection
{
public:
	virtual ~Connection() = default;

	std::string method;
	std::string target;
	std::string version;
	header_multimap headers;
	std::smatch path_match;         // the endpoint expression over target
	std::string remote_address;
	std::uint16_t remote_port = 0;
};

// Reads a handshake head as the listening mode does: the request line split
// at its first two spaces, the version after "HTTP/" (whatever the protocol
// word), "1.1" when the line is too short; header lines as for HTTP.  False
// when the request line has no two spaces.
bool parse_websocket_handshake(std::string_view head, Connection &connection);


template <class socket_type>
class SocketServerBase
{
public:
	// one outgoing payload
	class SendStream : public std::ostream
	{
	public:
		SendStream() : std::ostream(&m_buffer) { }
		explicit SendStream(std::string_view text) : SendStream() { write(text.data(), std::streamsize(text.size())); }

		std::size_t size() const { return m_buffer.view().size(); }
		std::string_view data() const { return m_buffer.view(); }

	private:
		std::stringbuf m_buffer;
	};

	// the unmasked payload of one received frame
	class Message : public std::istream
	{
	public:
		Message(std::uint8_t first_byte, std::string payload)
			: std::istream(&m_buffer), fin_rsv_opcode(first_byte), length(payload.size()), m_buffer(std::move(payload)) { }

		std::string string() const { return std::string(m_buffer.view()); }

		std::uint8_t const fin_rsv_opcode;
		std::size_t const length;

	private:
		std::stringbuf m_buffer;
	};

	struct ws_endpoint;

	class Connection : public webpp::Connection
	{
	public:
		Connection(std::shared_ptr<socket_type> socket, asio::io_context &context)
			: socket(std::move(socket)), strand(asio::make_strand(context)) { }

		std::shared_ptr<socket_type> const socket;
		asio::strand<asio::io_context::executor_type> strand;

	private:
		friend class SocketServerBase;

		struct send_entry
		{
			std::string header;
			std::shared_ptr<SendStream> payload;
			std::function<void (std::error_code const &)> callback;
			std::size_t cost = 0;               // what it counts towards MAX_QUEUED_OUTPUT
		};

		// touched on the strand alone; a list, because the front entry is
		// being written from where it lies while the entries behind it may be
		// dropped, and erasing from a list moves no other entry
		std::list<send_entry> send_queue;
		std::size_t queued_bytes = 0;           // what send_queue holds, as MAX_QUEUED_OUTPUT counts it
		std::atomic<bool> closed = false;       // a close frame has been queued
		bool too_far_behind = false;            // closed for not reading (on the strand alone)
		bool close_written = false;             // ... and its close frame has been written
		bool input_ended = false;               // ... and what it sends has ended
		ws_endpoint *endpoint = nullptr;        // the endpoint it was taken over by
		std::unique_ptr<asio::steady_timer> idle_timer;
		std::unique_ptr<asio::steady_timer> linger_timer;   // ends a client that fell behind
		std::array<std::uint8_t, 10> frame_head{};  // second byte onwards of the frame being read
		std::uint8_t frame_first = 0;
		std::string frame_data;                 // masking key and payload of the frame being read
	};

	struct ws_endpoint
	{
		std::function<void (std::shared_ptr<Connection>)> open_handler;
		std::function<void (std::shared_ptr<Connection>, std::shared_ptr<Message>)> message_handler;
		std::function<void (std::shared_ptr<Connection>, int, std::string const &)> close_handler;
		std::function<void (std::shared_ptr<Connection>, std::error_code const &)> error_handler;

		// the open connections
		std::unordered_set<std::shared_ptr<Connection>> connections;
		std::mutex connections_mutex;
	};

	virtual ~SocketServerBase();

	// listening mode: as the HTTP engine's, but a stopped context is
	// restarted first and the context is always run here
	virtual void begin_listening();
	void stop_accepting();
	std::uint16_t bound_port() const;

	// the endpoint of a route pattern, made when there is none; take
	// endpoint_mutex when connections may already arrive
	ws_endpoint &endpoint(std::string const &pattern);

	// a connection whose upgrade request someone else has read
	void take_over(std::shared_ptr<Connection> const &connection);

	// queues one frame; a connection that is not this server's is ignored
	void send_frame(std::shared_ptr<webpp::Connection> const &connection, std::shared_ptr<SendStream> payload,
			std::function<void (std::error_code const &)> callback = nullptr, std::uint8_t first_byte = FRAME_TEXT);

	// queues a close frame, at most once per connection
	void send_close_frame(std::shared_ptr<webpp::Connection> const &connection, int status, std::string const &reason,
			std::function<void (std::error_code const &)> callback = nullptr);

	// seconds without traffic before the server closes a connection (0: no
	// limit); the settings keep it in the place of the content timeout
	long idle_timeout() const { return settings.content_timeout; }

	server_settings settings;
	std::map<route_key, ws_endpoint, route_key_order> endpoints;
	std::mutex endpoint_mutex;

protected:
	SocketServerBase(std::uint16_t port, std::shared_ptr<asio::io_context> context);

	virtual void accept_next() = 0;
	void read_handshake(std::shared_ptr<Connection> const &connection);

	std::shared_ptr<asio::io_context> m_context;
	std::unique_ptr<asio::ip::tcp::acceptor> m_acceptor;
	std::shared_ptr<descriptor_wait> m_descriptor_wait;     // made with the acceptor
	std::shared_ptr<int> m_alive = std::make_shared<int>(0);

private:
	void read_ws_frame(std::shared_ptr<Connection> const &connection, ws_endpoint &endpoint);
	void read_frame_payload(std::shared_ptr<Connection> const &connection, ws_endpoint &endpoint, std::uint64_t length);
	void frame_received(std::shared_ptr<Connection> const &connection, ws_endpoint &endpoint);
	void write_front(std::shared_ptr<Connection> const &connection);
	void fall_behind(std::shared_ptr<Connection> const &connection);
	void drain_input(std::shared_ptr<Connection> const &connection, std::error_code const &error);
	// shuts a client that fell behind out once it has taken nothing for
	// BEHIND_WRITE_LIMIT: what its socket held unacknowledged at the last
	// look is given
	void watch_behind(std::shared_ptr<Connection> const &connection, std::optional<std::size_t> unacknowledged);
	// shuts a client that fell behind out at the end of the limit
	void linger(std::shared_ptr<Connection> const &connection, std::chrono::seconds limit);
	void end_connection(std::shared_ptr<Connection> const &connection);
	void refuse_frame(std::shared_ptr<Connection> const &connection, ws_endpoint &endpoint, int status, char const *reason);
	void close_connection(std::shared_ptr<Connection> const &connection, ws_endpoint &endpoint, int status, std::string const &reason);
	void fail_connection(std::shared_ptr<Connection> const &connection, ws_endpoint &endpoint, std::error_code const &error);
	void arm_idle_timer(std::shared_ptr<Connection> const &connection);
	void refresh_idle_timer(std::shared_ptr<Connection> const &connection);
	void wait_idle(std::shared_ptr<Connection> const &connection);
};


template <class socket_type>
class SocketServer : public SocketServerBase<socket_type>
{
protected:
	using SocketServerBase<socket_type>::SocketServerBase;
};


// the engine over plain TCP
class ws_server : public SocketServer<asio::ip::tcp::socket>
{
public:
	explicit ws_server(std::uint16_t port, std::shared_ptr<asio::io_context> context = nullptr);
	~ws_server() override;

protected:
	void accept_next() override;
};

extern template class SocketServerBase<asio::ip::tcp::socket>;

} // namespace webpp
