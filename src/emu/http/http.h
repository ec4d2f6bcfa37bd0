// The embedded HTTP server's route table.  An inactive server keeps no
// routes; serving requests on the server's own thread comes with the server
// itself.
#pragma once

#include "osdcomm.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

class http_manager
{
public:
	struct http_request
	{
		std::string path;
	};

	class http_response
	{
	public:
		void set_status(int status) { m_status = status; }
		void set_content_type(std::string type) { m_content_type = std::move(type); }
		void set_body(std::string body) { m_body = std::move(body); }

		int status() const { return m_status; }
		std::string const &content_type() const { return m_content_type; }
		std::string const &body() const { return m_body; }

	private:
		int m_status = 404;
		std::string m_content_type;
		std::string m_body;
	};

	using handler = std::function<void (http_request const &, http_response &)>;

	http_manager(bool active, int port, std::string root);
	~http_manager();

	http_manager(http_manager const &) = delete;
	http_manager &operator=(http_manager const &) = delete;

	bool active() const { return m_active; }
	int port() const { return m_port; }
	std::string const &root() const { return m_root; }

	// route handlers, kept only while the server is active
	void add_handler(std::string route, handler callback);
	void clear_handlers();
	std::size_t handler_count() const;

	// answers one request through the handler of its route; false when no
	// route matches
	bool serve(http_request const &request, http_response &response) const;

private:
	bool m_active;
	int m_port;
	std::string m_root;
	mutable std::mutex m_lock;
	std::vector<std::pair<std::string, handler>> m_handlers;
};
