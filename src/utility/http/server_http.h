// The program's small web server: the HTTP engine.
//
// webpp::ServerBase accepts TCP connections, reads one request head at a
// time (up to its blank line), reads a body announced by "Content-Length",
// and dispatches the request: to the upgrade hook when it asks for an
// "Upgrade", else to the first route (in pattern-text order) whose expression
// matches the whole target, else to the default handler of its method.  A
// method that none of them serves is answered "405 Method Not Allowed" with
// an "Allow" line naming those the target takes (404 when none does), or
// "501 Not Implemented" when it is no method HTTP defines.  A
// handler writes its reply through a Response, which is sent when the last
// holder lets it go.  Replies are labelled HTTP/1.0; a connection whose
// request said a version above 1.0 stays open for the next request unless
// it asked for "Connection: close".
//
// Everything runs as asynchronous operations on one asio I/O context.  A
// connection lives as long as some pending operation, request or response
// holds its socket; a failure inside one connection (a network error, a
// malformed request, a handler's exception) ends that connection alone.
// A request the server cannot take as HTTP/1.x (a malformed request line or
// header line, bare line feeds, a version other than 1.x, a bad length or
// chunk size) is answered "400 Bad Request" and its connection closed.
// Memory taken from the network is bounded: a head must end within
// MAX_REQUEST_HEAD bytes and a body may hold at most MAX_REQUEST_BODY.  So
// is what a client that reads slowly pins: a body written from a stream
// goes out in pieces of REPLY_PIECE_SIZE, the next read only when the
// client has taken the last.
#pragma once

#include "headermap.h"
#include "routepattern.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace webpp {

// Settings of one server.
struct server_settings
{
	std::uint16_t port = 80;
	std::size_t thread_count = 1;       // not consulted: the owner runs the I/O context
	long request_timeout = 5;           // seconds to receive a request head (0: no limit)
	long content_timeout = 300;         // seconds for a body, and again for the reply (0: no limit);
	                                    // the WebSocket server's idle timeout
	std::string listen_address;         // empty: every IPv4 interface
	bool allow_address_reuse = true;
};

// What the network may make a connection hold: a head that has not ended
// within the first limit, or a body announced above the second, closes the
// connection without a reply.
constexpr std::size_t MAX_REQUEST_HEAD = 16 * 1024;
constexpr std::uint64_t MAX_REQUEST_BODY = 1024 * 1024;

// what a reply whose body comes from a stream holds of it at a time
constexpr std::size_t REPLY_PIECE_SIZE = 64 * 1024;

// The head of one request, as the HTTP and WebSocket engines read it.
class Request
{
public:
	virtual ~Request() = default;

	std::string method;                 // "GET"
	std::string target;                 // the request line's second word, whole
	std::string version;                // "1.1" of "HTTP/1.1"
	header_multimap headers;
	route_token_list route_keys;        // parameter tokens of the matched route
	std::map<std::string, std::string> route_params;
	std::string remote_address;         // empty when the peer could not be asked
	std::uint16_t remote_port = 0;
};

// What a handler writes its reply through: the status line first, header
// lines at any time before the body, the body once and last.
class Response
{
public:
	virtual ~Response() = default;

	virtual Response &set_status(int code) = 0;
	virtual void set_type(std::string const &type) = 0;
	virtual void write_body(std::string const &text) = 0;
	virtual std::size_t size() = 0;
};

// a route's key: its expression, ordered by its pattern text byte by byte
struct route_key
{
	std::regex expression;
	std::string pattern;
};

struct route_key_order
{
	bool operator()(route_key const &a, route_key const &b) const noexcept { return a.pattern < b.pattern; }
};

// the status line of a code; codes not in the table give the 200 line
char const *status_line_text(int code) noexcept;

// Reads a request head (lines ending at '\n') into the request's method,
// target, version and headers; false when the request line is malformed or
// its protocol word is not "HTTP".
bool parse_request_head(std::string_view head, Request &request);

// Reads header lines (each ending at '\n') into headers, up to an empty
// line or one without a colon.
void parse_header_lines(std::string_view lines, header_multimap &headers);

// A "Content-Length" value: decimal digits only, no sign, no blanks, no
// trailing text; false when it is not one or does not fit 64 bits.
bool parse_content_length(std::string_view text, std::uint64_t &length) noexcept;

// true when any "Connection" header says "close" (ignoring case)
bool asks_to_close(Request const &request);

// The length of the head at the start of text: up to and including its
// first empty line, whether its lines end in "\r\n" or in a bare '\n' (so
// that a head of bare line feeds ends too, and is then refused); npos while
// it has not ended.  The search starts at from.
std::size_t request_head_length(std::string_view text, std::size_t from = 0) noexcept;

// Whether a head (as request_head_length delimits it) is one the server
// takes: every line ends in "\r\n" with no other '\r'; the request line is
// a method of token characters, one space, a non-empty target, one space
// and "HTTP/1." with one digit; each header line is a name of token
// characters directly followed by ':'.
bool request_head_is_valid(std::string_view head) noexcept;

// What the head says about its body.
enum class body_framing
{
	none,               // no body
	length,             // "Content-Length" bytes
	chunked,            // "Transfer-Encoding: chunked"
	invalid,            // a length that is no number, lengths that differ, a length beside a transfer coding
	unsupported         // a transfer coding other than chunked alone
};
body_framing framing_of(Request const &request, std::uint64_t &length);

// Decodes a chunked body as it arrives: chunks of a hexadecimal size line
// (extensions after ';' ignored) and their data, each ending in "\r\n", up
// to the last chunk of size 0 and its trailer lines, which are dropped.
class chunked_decoder
{
public:
	enum class status { more, done, malformed, too_large };

	// takes bytes from the start of data, telling how many it took; bytes
	// after the end of the body are left for the next request
	status feed(std::string_view data, std::size_t &taken);

	std::string &body() { return m_body; }

private:
	enum class stage { size_line, data, data_end, trailer };

	status line_done(std::string_view line);

	stage m_stage = stage::size_line;
	std::string m_line;
	std::uint64_t m_left = 0;
	std::size_t m_trailer_bytes = 0;
	std::string m_body;
};

// Ends a connection whose reply has been written: no more bytes from this
// side, then what the client still sends is read and dropped until it
// closes, for at most the given seconds and a bounded number of bytes, so
// that closing does not reset the connection under a reply not yet read.
void close_after_reply(std::shared_ptr<asio::ip::tcp::socket> const &socket, long seconds);

// The reply to a request the server refuses: the status line of the code,
// the header lines given (each ending in "\r\n") and an empty body, whose
// length is said unless the request was a HEAD.
std::string refusal_text(int code, std::string_view header_lines = {}, bool head_request = false);

// whether a method is one HTTP defines (RFC 9110 and PATCH), so that a
// server that does not serve it for a target answers 405, not 501
bool is_standard_method(std::string_view method) noexcept;

// Both servers' listening socket and connections.
//
// Opens the acceptor on the address (any IPv4 address when empty; an IPv6
// address, else an IPv4 one) and port, binds and listens.  An address that
// is neither throws std::system_error "listen address", a failure to bind
// closes the acceptor and throws "bind".
void open_listener(asio::ip::tcp::acceptor &acceptor, std::string const &address, std::uint16_t port, bool reuse_address);

// closes the acceptor when there is one, ignoring errors
void close_listener(asio::ip::tcp::acceptor *acceptor) noexcept;

// the port an open acceptor is bound to; 0 when there is none or it is closed
std::uint16_t listener_port(asio::ip::tcp::acceptor const *acceptor) noexcept;

// the peer's address and port; both are left as they are when the socket
// cannot tell them
void read_peer(asio::ip::tcp::socket const &socket, std::string &address, std::uint16_t &port);

// shuts the socket down and closes it when the timer fires; the operations
// pending on it then end with errors
void shut_down_when_due(asio::steady_timer &timer, std::weak_ptr<asio::ip::tcp::socket> socket);

// How long the accepting rests at most when an accept failed for want of
// a file descriptor (the process's or the system's): the pending
// connection stays queued and the listener stays readable, so accepting
// again at once would fail again at once, for as long as every descriptor
// is held.  The accepting goes on as soon as one of the server's own
// connections ends (see descriptor_wait), and after this delay whatever
// freed; the delay only bounds the wait for a descriptor something else
// let go.
constexpr std::chrono::milliseconds ACCEPT_RETRY_DELAY{ 50 };

// What a server's accepting waits on while no descriptor is free.  Every
// connection the server accepts holds its socket through held(), whose
// end tells the wait that a descriptor has been let go; an accept waiting
// for one then tries again at once, so a queue of connections moves on as
// fast as the descriptors free, not one per ACCEPT_RETRY_DELAY.
class descriptor_wait : public std::enable_shared_from_this<descriptor_wait>
{
public:
	explicit descriptor_wait(asio::io_context &context) : m_timer(context) { }

	// calls next on the context once a held socket ends, or after
	// ACCEPT_RETRY_DELAY, whichever comes first; one wait at a time
	void wait(std::function<void ()> next);

	// the accepted socket, held so that its end wakes a waiting accept
	std::shared_ptr<asio::ip::tcp::socket> held(asio::ip::tcp::socket socket);

private:
	void freed();
	void wake();

	asio::steady_timer m_timer;
	std::function<void ()> m_next;      // touched on the context alone
	std::uint64_t m_generation = 0;     // which wait the timer is set for
	std::atomic<bool> m_waiting = false;
};

// Starts the next accept after one that ended with the error: at once, or
// through the wait when it failed for want of a descriptor, and then only
// while the server (whose life alive follows) and the acceptor last.
void accept_again(descriptor_wait &wait, asio::ip::tcp::acceptor &acceptor, std::error_code const &error, std::weak_ptr<int> alive, std::function<void ()> next);


template <class socket_type>
class ServerBase
{
public:
	class Response;

	// A request with the bytes received for it: after the head has been
	// read, content reads the body.
	class Request : public webpp::Request
	{
	public:
		Request() : content(&m_body) { }

		std::istream content;

	private:
		friend class ServerBase;

		std::stringbuf m_body;
		std::string m_received;         // the head, then what follows it
		std::string m_next;             // bytes after this request's body: the next request's start
		bool m_keep_alive = true;
	};

	class Response : public webpp::Response
	{
	public:
		explicit Response(std::shared_ptr<socket_type> socket) : m_socket(std::move(socket)) { }

		Response &set_status(int code) override { m_output += status_line_text(code); return *this; }
		void set_type(std::string const &type) override { m_header_lines += "Content-Type: "; m_header_lines += type; m_header_lines += "\r\n"; }
		void write_body(std::string const &text) override;
		std::size_t size() override { return m_output.size(); }

		// The body as the next length bytes of a stream, read a piece at a
		// time while the reply is being sent; a stream that ends before
		// them ends the connection after what it gave.
		void write_body(std::unique_ptr<std::istream> source, std::uint64_t length);

	private:
		friend class ServerBase;

		std::shared_ptr<socket_type> m_socket;
		std::string m_output;
		std::string m_header_lines;
		std::unique_ptr<std::istream> m_source;
		std::uint64_t m_source_left = 0;
	};

	using handler = std::function<void (std::shared_ptr<Response>, std::shared_ptr<Request>)>;
	using method_table = std::map<std::string, std::pair<route_token_list, handler>>;

	virtual ~ServerBase();

	// opens the acceptor and starts accepting; runs the I/O context here
	// unless it is external.  A failure to bind throws std::system_error
	// whose text begins "bind".
	virtual void begin_listening();

	// closes the acceptor: no connection is accepted any more
	void stop_accepting();

	// the port the acceptor is bound to (the chosen one when the settings
	// asked for port 0); 0 before listening
	std::uint16_t bound_port() const;

	server_settings settings;
	std::function<void (std::shared_ptr<Request>, std::error_code const &)> error_handler;
	std::function<void (std::shared_ptr<socket_type>, std::shared_ptr<Request>)> upgrade_handler;
	std::map<route_key, method_table, route_key_order> routes;
	std::map<std::string, handler> default_routes;
	std::mutex route_mutex;             // guards routes and default_routes; held through a whole dispatch

protected:
	ServerBase(std::uint16_t port, std::shared_ptr<asio::io_context> context);

	virtual void accept_next() = 0;

	// the accepted socket's next request; pending holds bytes already
	// received for it
	void read_next_request(std::shared_ptr<socket_type> const &socket, std::string pending);

	void report_error(std::shared_ptr<Request> const &request, std::error_code const &error);

	std::shared_ptr<asio::io_context> m_context;
	bool m_external_context;
	std::unique_ptr<asio::ip::tcp::acceptor> m_acceptor;
	std::shared_ptr<descriptor_wait> m_descriptor_wait;        // made with the acceptor
	std::shared_ptr<int> m_alive = std::make_shared<int>(0);   // completions check it before calling into the server

private:
	using timer_ptr = std::shared_ptr<asio::steady_timer>;

	timer_ptr arm_timeout(std::shared_ptr<socket_type> const &socket, long seconds);
	void read_head(std::shared_ptr<socket_type> const &socket, std::shared_ptr<Request> const &request, timer_ptr const &timer, std::size_t searched);
	void head_received(std::shared_ptr<socket_type> const &socket, std::shared_ptr<Request> const &request, std::size_t head_length);
	void read_body(std::shared_ptr<socket_type> const &socket, std::shared_ptr<Request> const &request, timer_ptr const &timer, std::size_t head_length, std::size_t body_length);
	void body_received(std::shared_ptr<socket_type> const &socket, std::shared_ptr<Request> const &request, std::size_t head_length, std::size_t body_length);
	void read_chunks(std::shared_ptr<socket_type> const &socket, std::shared_ptr<Request> const &request, timer_ptr const &timer, std::shared_ptr<chunked_decoder> const &decoder, std::string pending);
	void refuse(std::shared_ptr<socket_type> const &socket, std::shared_ptr<Request> const &request, int code, std::string_view header_lines = {});
	void dispatch_request(std::shared_ptr<socket_type> const &socket, std::shared_ptr<Request> const &request);
	void answer_request(std::shared_ptr<socket_type> const &socket, std::shared_ptr<Request> const &request, handler const &answer);
	void send_response(std::unique_ptr<Response> response, std::shared_ptr<Request> const &request, timer_ptr const &timer);
	void send_reply_part(std::shared_ptr<Response> const &response, std::shared_ptr<Request> const &request, timer_ptr const &timer, std::shared_ptr<std::string> const &part);
	void reply_sent(std::shared_ptr<socket_type> const &socket, std::shared_ptr<Request> const &request);
};


template <class socket_type>
class Server : public ServerBase<socket_type>
{
protected:
	using ServerBase<socket_type>::ServerBase;
};


// the engine over plain TCP
class http_server : public Server<asio::ip::tcp::socket>
{
public:
	// an external context is run by its owner; without one the server makes
	// its own and begin_listening runs it
	explicit http_server(std::uint16_t port, std::shared_ptr<asio::io_context> context = nullptr);
	~http_server() override;

protected:
	void accept_next() override;
};

extern template class ServerBase<asio::ip::tcp::socket>;

} // namespace webpp
