// The embedded web server as the emulator sees it.
//
// The machine manager builds one http_manager when the program starts and
// keeps it to the end.  An active manager listens on the loopback interface
// and does all its network work on one server thread of its own: it serves
// files below its root folder for every GET that no route claims, and calls
// the route handlers the emulation registers (the running machine's
// "/api/machine").  Handlers run on the server thread, concurrently with the
// emulation, one at a time, while the server's route mutex is held; so
// clear_handlers waits for a handler that is still running, and a handler
// must never call add_handler or clear_handlers.  A WebSocket client that
// connects on "/" is greeted with one text message, "update_machine", and
// stays connected across machine runs; while any is connected the running
// machine draws its user interface for them.  An inactive manager is an
// empty shell whose route operations do nothing.
#pragma once

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace asio { class io_context; }
namespace webpp { class http_server; class ws_server; }

class http_manager
{
public:
	// a request as a route handler sees it; it never sees a body
	class http_request
	{
	public:
		virtual ~http_request() = default;

		virtual std::string full_path() const = 0;      // the target as received
		virtual std::string path_only() const = 0;      // up to the first '?', else the first '#'
		virtual std::string query_text() const = 0;     // from the '?' up to a '#' after it
		virtual std::string fragment_text() const = 0;  // from the first '#' on
		virtual std::string header_value(std::string const &name) const = 0;   // first field of that name, ignoring case
		virtual std::vector<std::string> header_values(std::string const &name) const = 0;
		virtual std::string body_text() const = 0;      // always empty
	};

	// the reply a route handler writes: status 200, no content type and an
	// empty body until it says otherwise
	class http_response
	{
	public:
		virtual ~http_response() = default;

		virtual void set_status_code(int code) = 0;
		virtual void set_content_type(std::string const &type) = 0;
		virtual void set_body_text(std::string const &text) = 0;
		virtual void append_body_text(std::string const &text) = 0;
	};

	using route_handler = std::function<void (std::shared_ptr<http_request>, std::shared_ptr<http_response>)>;

	// An active manager is listening, its thread running, when this
	// returns; a port that cannot be bound throws std::system_error whose
	// text begins "bind".  The core's routes (the patterns the running
	// machine registers) are the server's from the first request on: while
	// no handler serves one, a GET of it is answered "503 Service
	// Unavailable", never by the file server.
	http_manager(bool active, int port, std::string root, std::vector<std::string> core_routes = {});
	virtual ~http_manager();

	http_manager(http_manager const &) = delete;
	http_manager &operator=(http_manager const &) = delete;

	bool is_active() const { return m_active; }

	// the port the server listens on (the one the system chose when asked
	// for port 0); 0 when inactive
	std::uint16_t listening_port() const;

	// registers a GET route; a pattern registered again serves with the
	// later handler
	void add_handler(std::string const &pattern, route_handler handler);

	// removes every route, waiting for a handler that is still running;
	// static files stay, and the core's routes answer 503 again
	void clear_handlers();

	// the number of patterns registered since the routes were last cleared
	std::size_t handler_count() const;

	// the WebSocket clients connected now: one greeted is counted, one
	// closed, failed or dropped is not
	std::size_t client_count() const { return m_clients.load(std::memory_order_relaxed); }

private:
	void server_thread();

	bool const m_active;
	std::shared_ptr<asio::io_context> m_context;
	std::unique_ptr<webpp::http_server> m_server;
	std::unique_ptr<webpp::ws_server> m_wsserver;
	std::thread m_thread;
	std::string const m_root;
	std::vector<std::string> const m_core_routes;
	mutable std::mutex m_handlers_mutex;
	std::map<std::string, route_handler> m_handlers;    // registrations; dispatch never reads them
	std::atomic<std::size_t> m_clients = 0;
};
