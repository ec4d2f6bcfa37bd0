// A small HTTP/1.1 client over TCP, with which the NABU remote network
// adapter fetches its segments.
// It is synchronous towards its caller: each public operation runs the
// client's own I/O context on the calling thread until the exchange is over,
// so the caller gets a whole response or an exception.  One connection is
// kept open between requests; a kept connection that the server closed in
// the meantime is replaced once, transparently.  Responses are bounded: the
// head to max_head_size bytes, the body (decoded, if chunked) to
// max_body_size; a longer body fails before it is read.
//
// Failures throw: std::system_error for the network (resolution, connection,
// sending, receiving, a timeout, a body over the limit), std::invalid_argument
// and std::out_of_range for malformed numbers in the response or the port,
// and std::invalid_argument for request texts holding control characters.
#pragma once

#include "headermap.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace webpp {

class ClientBase
{
public:
	// One response: filled by the client while it reads, then handed over.
	class Response
	{
	public:
		Response() : body(&m_content) { }
		Response(Response const &) = delete;
		Response &operator=(Response const &) = delete;

		std::string version_text;       // "1.1" of "HTTP/1.1 200 OK"
		std::string status_text;        // "200 OK"
		std::istream body;              // the body, decoded when it came in chunks
		header_multimap headers;

		// the value of the first field of that name, or null
		std::string const *header(std::string const &name) const;

		// sets what body reads
		void set_body(std::string &&data) { m_content.str(std::move(data)); body.clear(); }

	private:
		std::stringbuf m_content;
	};

	// caller's request header fields, sent in name order
	using request_fields = std::map<std::string, std::string>;

	ClientBase(std::string_view host_port, std::uint16_t default_port);
	virtual ~ClientBase();

	ClientBase(ClientBase const &) = delete;
	ClientBase &operator=(ClientBase const &) = delete;

	// makes sure an open connection exists (connects when there is none)
	virtual void open_connection() = 0;

	// sends one request and reads its response
	std::shared_ptr<Response> send_request(std::string_view method, std::string_view path, std::string_view body = {}, request_fields const &fields = {});

	// "host" or "host:port" (decimal); the port is the default when there is
	// no colon.  A port that is not a decimal number throws
	// std::invalid_argument, one above 65535 std::out_of_range.
	static std::pair<std::string, std::uint16_t> split_host_port(std::string_view text, std::uint16_t default_port);

	std::string const &host() const { return m_host; }
	std::uint16_t port() const { return m_port; }
	bool connected() const;

	// limits in seconds: request_timeout bounds sending a request and reading
	// its whole response; connect_timeout bounds resolution and connection
	// (0: request_timeout); 0 and 0 set no limit
	std::int64_t request_timeout = 0;
	std::int64_t connect_timeout = 0;
	// "host" or "host:port" (8080 when none) of an HTTP proxy; empty: none
	std::string proxy;
	std::size_t max_head_size = 8192;
	std::size_t max_body_size = 65536;
	// asked about every tenth of a second while a step waits for the
	// network (a program that is to exit gives way): true ends the step as
	// cancelled, std::errc::operation_canceled; empty: never
	std::function<bool ()> give_up;

	// the networking objects, kept out of this header
	struct io_state;

protected:
	void close_socket();

	std::unique_ptr<io_state> m_io;
	std::mutex socket_mutex;        // held whenever the socket is replaced, destroyed or closed
	std::string m_host;
	std::uint16_t m_port;
};


class Client : public ClientBase
{
public:
	using ClientBase::ClientBase;
};


// the client over a plain TCP connection
class http_client : public Client
{
public:
	using Client::Client;

	void open_connection() override;
};


// Reads one response from bytes as they arrive, with no socket of its own
// (the client feeds it what it receives).
class response_parser
{
public:
	response_parser(ClientBase::Response &response, std::size_t max_head_size, std::size_t max_body_size);

	// takes the next bytes; true once the response is complete (later bytes
	// are not taken).  Throws as the client does for bad or oversized data.
	bool feed(char const *data, std::size_t size);

	bool complete() const { return m_phase == phase::done; }
	bool started() const { return m_started; }
	// the body's end is not marked (neither a length nor chunks): only the
	// bytes that came with the head make it, and the connection cannot serve
	// another response
	bool unframed() const { return m_unframed; }

private:
	enum class phase { head, length_body, chunk_size, chunk_data, chunk_end, trailer, done };

	void parse_head(std::string_view head);
	void start_body(std::string_view extra);
	void finish();
	std::size_t take_line(char const *data, std::size_t size, bool &complete);

	ClientBase::Response &m_response;
	std::size_t const m_max_head;
	std::size_t const m_max_body;
	phase m_phase = phase::head;
	bool m_started = false;
	bool m_unframed = false;
	std::string m_line;             // head, or the current chunk-size or trailer line
	std::string m_body;
	std::uint64_t m_remaining = 0;  // bytes still missing of the body or the chunk
};

} // namespace webpp
