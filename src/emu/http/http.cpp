// The embedded HTTP server's route table.

#include "http/http.h"

http_manager::http_manager(bool active, int port, std::string root)
	: m_active(active)
	, m_port(port)
	, m_root(std::move(root))
{
}

http_manager::~http_manager()
{
}

void http_manager::add_handler(std::string route, handler callback)
{
	if (!m_active)
		return;
	std::lock_guard<std::mutex> guard(m_lock);
	m_handlers.emplace_back(std::move(route), std::move(callback));
}

void http_manager::clear_handlers()
{
	if (!m_active)
		return;
	std::lock_guard<std::mutex> guard(m_lock);
	m_handlers.clear();
}

std::size_t http_manager::handler_count() const
{
	std::lock_guard<std::mutex> guard(m_lock);
	return m_handlers.size();
}

bool http_manager::serve(http_request const &request, http_response &response) const
{
	std::lock_guard<std::mutex> guard(m_lock);
	for (auto const &[route, callback] : m_handlers)
	{
		if (route == request.path)
		{
			callback(request, response);
			return true;
		}
	}
	return false;
}
