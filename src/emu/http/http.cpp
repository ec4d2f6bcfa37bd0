// The embedded web server: its thread, its routes and its static files.

#include "http/http.h"

#include "server_http.h"
#include "server_ws.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

using engine_request = webpp::http_server::Request;
using engine_response = webpp::http_server::Response;

// the manager listens on loopback alone: the server answers whoever can
// reach it, so only this host may
constexpr char const LISTEN_ADDRESS[] = "127.0.0.1";

constexpr long REQUEST_TIMEOUT_SECONDS = 5;
constexpr long CONTENT_TIMEOUT_SECONDS = 300;

// what every WebSocket client is told once, when it connects
constexpr std::string_view GREETING = "update_machine";

// content type by file extension, compared exactly (with case); an
// extension not listed is sent as text/plain
struct content_type_row { std::string_view extension, type; };
constexpr std::array<content_type_row, 74> CONTENT_TYPE_TABLE = {{
	{ "aac", "audio/aac" },                         { "aat", "application/font-sfnt" },
	{ "aif", "audio/x-aif" },                       { "arj", "application/x-arj-compressed" },
	{ "asf", "video/x-ms-asf" },                    { "avi", "video/x-msvideo" },
	{ "bmp", "image/bmp" },                         { "cff", "application/font-sfnt" },
	{ "css", "text/css" },                          { "csv", "text/csv" },
	{ "doc", "application/msword" },                { "eps", "application/postscript" },
	{ "exe", "application/octet-stream" },          { "gif", "image/gif" },
	{ "gz", "application/x-gunzip" },               { "htm", "text/html" },
	{ "html", "text/html" },                        { "ico", "image/x-icon" },
	{ "ief", "image/ief" },                         { "jpeg", "image/jpeg" },
	{ "jpg", "image/jpeg" },                        { "jpm", "image/jpm" },
	{ "jpx", "image/jpx" },                         { "js", "application/javascript" },
	{ "json", "application/json" },                 { "lay", "text/xml" },
	{ "m3u", "audio/x-mpegurl" },                   { "m4v", "video/x-m4v" },
	{ "mid", "audio/x-midi" },                      { "mov", "video/quicktime" },
	{ "mp3", "audio/mpeg" },                        { "mp4", "video/mp4" },
	{ "mpeg", "video/mpeg" },                       { "mpg", "video/mpeg" },
	{ "oga", "audio/ogg" },                         { "ogg", "audio/ogg" },
	{ "ogv", "video/ogg" },                         { "otf", "application/font-sfnt" },
	{ "pct", "image/x-pct" },                       { "pdf", "application/pdf" },
	{ "pfr", "application/font-tdpfr" },            { "pict", "image/pict" },
	{ "png", "image/png" },                         { "ppt", "application/x-mspowerpoint" },
	{ "ps", "application/postscript" },             { "qt", "video/quicktime" },
	{ "ra", "audio/x-pn-realaudio" },               { "ram", "audio/x-pn-realaudio" },
	{ "rar", "application/x-arj-compressed" },      { "rgb", "image/x-rgb" },
	{ "rtf", "application/rtf" },                   { "sgm", "text/sgml" },
	{ "shtm", "text/html" },                        { "shtml", "text/html" },
	{ "sil", "application/font-sfnt" },             { "svg", "image/svg+xml" },
	{ "swf", "application/x-shockwave-flash" },     { "tar", "application/x-tar" },
	{ "tgz", "application/x-tar-gz" },              { "tif", "image/tiff" },
	{ "tiff", "image/tiff" },                       { "torrent", "application/x-bittorrent" },
	{ "ttf", "application/font-sfnt" },             { "txt", "text/plain" },
	{ "wav", "audio/x-wav" },                       { "webm", "video/webm" },
	{ "woff", "application/font-woff" },            { "wrl", "model/vrml" },
	{ "xhtml", "application/xhtml+xml" },           { "xls", "application/x-msexcel" },
	{ "xml", "text/xml" },                          { "xsl", "application/xml" },
	{ "xslt", "application/xml" },                  { "zip", "application/x-zip-compressed" },
}};

std::string_view content_type_of(std::string_view extension)
{
	for (content_type_row const &row : CONTENT_TYPE_TABLE)
		if (row.extension == extension)
			return row.type;
	return "text/plain";
}


// A request as route handlers see it.  The target's path ends at its first
// '?', or failing that at its first '#'.
class http_request_impl : public http_manager::http_request
{
public:
	explicit http_request_impl(std::shared_ptr<engine_request> request)
		: m_request(std::move(request))
	{
		std::string const &target = m_request->target;
		m_query = target.find('?');
		m_fragment = target.find('#');
		m_path_end = (m_query != std::string::npos) ? m_query : (m_fragment != std::string::npos) ? m_fragment : target.size();
	}

	std::string full_path() const override { return m_request->target; }
	std::string path_only() const override { return m_request->target.substr(0, m_path_end); }

	std::string query_text() const override
	{
		if (m_query == std::string::npos)
			return std::string();
		std::size_t const end = m_request->target.find('#', m_query);
		return m_request->target.substr(m_query, (end == std::string::npos) ? std::string::npos : (end - m_query));
	}

	std::string fragment_text() const override
	{
		return (m_fragment == std::string::npos) ? std::string() : m_request->target.substr(m_fragment);
	}

	std::string header_value(std::string const &name) const override
	{
		auto const found = m_request->headers.find(name);
		return (found != m_request->headers.end()) ? found->second : std::string();
	}

	std::vector<std::string> header_values(std::string const &name) const override
	{
		std::vector<std::string> values;
		auto const fields = m_request->headers.equal_range(name);
		for (auto it = fields.first; it != fields.second; ++it)
			values.push_back(it->second);
		return values;
	}

	std::string body_text() const override { return std::string(); }

private:
	std::shared_ptr<engine_request> m_request;
	std::size_t m_query;
	std::size_t m_fragment;
	std::size_t m_path_end;
};


// A reply collected from a route handler, written to the engine afterwards.
class http_response_impl : public http_manager::http_response
{
public:
	explicit http_response_impl(std::shared_ptr<engine_response> response) : m_response(std::move(response)) { }

	void set_status_code(int code) override { m_status = code; }
	void set_content_type(std::string const &type) override { m_type = type; }
	void set_body_text(std::string const &text) override { m_body = text; }
	void append_body_text(std::string const &text) override { m_body += text; }

	// the content type (sent even when empty), the status line, the body
	void write()
	{
		m_response->set_type(m_type);
		m_response->set_status(m_status);
		m_response->write_body(m_body);
	}

private:
	std::shared_ptr<engine_response> m_response;
	int m_status = 200;
	std::string m_type;
	std::string m_body;
};


void call_route_handler(http_manager::route_handler const &handler, std::shared_ptr<engine_response> const &response, std::shared_ptr<engine_request> const &request)
{
	auto const wrapped_request = std::make_shared<http_request_impl>(request);
	auto const wrapped_response = std::make_shared<http_response_impl>(response);
	handler(wrapped_request, wrapped_response);
	wrapped_response->write();
}


// True for a path that stays inside the root: it begins with '/', holds no
// NUL byte and no ".." segment (with either kind of slash).
bool path_stays_inside(std::string_view path)
{
	if (path.empty() || (path.front() != '/') || (path.find('\0') != std::string_view::npos))
		return false;
	std::size_t start = 0;
	while (start <= path.size())
	{
		std::size_t end = path.find_first_of("/\\", start);
		if (end == std::string_view::npos)
			end = path.size();
		if (path.substr(start, end - start) == "..")
			return false;
		start = end + 1;
	}
	return true;
}

// The file a request path names below the root with every link resolved;
// empty when it does not exist or resolves to somewhere outside the root
// (a link to a file or folder elsewhere, a chain of links leading out).
std::filesystem::path resolve_inside(std::string const &root, std::string const &path)
{
	std::error_code error;
	std::filesystem::path const base = std::filesystem::canonical(std::filesystem::path(root), error);
	if (error)
		return std::filesystem::path();
	std::filesystem::path const target = std::filesystem::canonical(std::filesystem::path(root + path), error);
	if (error)
		return std::filesystem::path();

	// inside means below the root component by component, not merely
	// sharing its text as a prefix ("/web2" is not inside "/web")
	auto const mismatch = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
	if ((mismatch.first != base.end()) || (mismatch.second == target.end()))
		return std::filesystem::path();
	return target;
}

// Files below the root for every GET that no route claims.  A path ending
// in '/' names its folder's index.html.  Anything that cannot be served (a
// path leaving the root, by name or through links, a missing or unreadable
// file, a folder, a FIFO or a device) gets status 400 with the body "Error";
// a file that cannot be opened for want of a file descriptor gets status
// 503 with the body "Busy".
// A file up to one reply piece is read whole before the reply; a larger one
// goes out in pieces as the client takes them, and should it end early
// (cut short while being sent) its connection closes after what it gave.
void serve_file(std::string const &root, std::shared_ptr<engine_response> const &response, std::shared_ptr<engine_request> const &request)
{
	std::string path = http_request_impl(request).path_only();
	if (!path.empty() && (path.back() == '/'))
		path += "index.html";

	std::size_t const dot = path.rfind('.');
	std::size_t const slash = path.rfind('/');
	std::string_view const extension = ((dot != std::string::npos) && ((slash == std::string::npos) || (dot > slash)))
			? std::string_view(path).substr(dot + 1)
			: std::string_view();

	auto const refuse = [&response] ()
	{
		response->set_status(400);
		response->write_body("Error");
	};

	if (!path_stays_inside(path))
		return refuse();

	// an empty root is the current folder, never the file system's root;
	// links are followed, but only to what lies inside the root as it
	// resolves itself
	std::filesystem::path const resolved = resolve_inside(root.empty() ? std::string(".") : root, path);
	if (resolved.empty())
		return refuse();
	std::error_code error;
	if (!std::filesystem::is_regular_file(resolved, error) || error)
		return refuse();

	// a file that is there but cannot be opened for want of a descriptor
	// (the process's or the system's) is the server's failure of the
	// moment, not the client's: it may ask again
	errno = 0;
	auto file = std::make_unique<std::ifstream>(resolved, std::ios::binary);
	if (!*file)
	{
		if ((errno != EMFILE) && (errno != ENFILE))
			return refuse();
		response->set_status(503);
		response->write_body("Busy");
		return;
	}
	std::string_view const type = extension.empty() ? std::string_view("text/plain") : content_type_of(extension);

	// a file larger than a piece of the reply is sent as the client takes
	// it, a piece at a time, so that a slow client holds no more of it
	std::uintmax_t const size = std::filesystem::file_size(resolved, error);
	if (!error && (size > webpp::REPLY_PIECE_SIZE))
	{
		response->set_type(std::string(type));
		response->set_status(200);
		response->write_body(std::move(file), std::uint64_t(size));
		return;
	}

	std::string contents;
	char block[512];
	while (file->read(block, sizeof(block)) || (file->gcount() > 0))
		contents.append(block, std::size_t(file->gcount()));
	if (file->bad())
		return refuse();

	response->set_type(std::string(type));
	response->set_status(200);
	response->write_body(contents);
}

// What a route the core serves answers while nothing serves it: between
// two machines, and before the first has started, the route is the
// server's and is for the moment unavailable; the file server never sees
// its requests.
void answer_unavailable(std::shared_ptr<engine_response> const &response)
{
	response->set_type("text/plain");
	response->set_status(503);
	response->write_body("No machine is running");
}

// Under the server's route mutex: the pattern's GET entry, replacing any
// earlier one.
void set_route(webpp::http_server &server, std::string const &pattern, webpp::http_server::handler answer)
{
	route_token_list keys;
	std::regex expression = compile_route(pattern, keys);
	auto &methods = server.routes[webpp::route_key{ std::move(expression), pattern }];
	methods["GET"] = std::make_pair(std::move(keys), std::move(answer));
}

void add_core_routes(webpp::http_server &server, std::vector<std::string> const &patterns)
{
	for (std::string const &pattern : patterns)
		set_route(server, pattern, [] (std::shared_ptr<engine_response> response, std::shared_ptr<engine_request>) { answer_unavailable(response); });
}

} // anonymous namespace


//**************************************************************************
//  THE MANAGER
//**************************************************************************

http_manager::http_manager(bool active, int port, std::string root, std::vector<std::string> core_routes)
	: m_active(active)
	, m_context(std::make_shared<asio::io_context>())
	, m_root(std::move(root))
	, m_core_routes(std::move(core_routes))
{
	if (!m_active)
		return;

	m_server = std::make_unique<webpp::http_server>(std::uint16_t(port), m_context);
	m_server->settings.listen_address = LISTEN_ADDRESS;
	m_server->settings.allow_address_reuse = true;
	m_server->settings.request_timeout = REQUEST_TIMEOUT_SECONDS;
	m_server->settings.content_timeout = CONTENT_TIMEOUT_SECONDS;

	// the WebSocket server never listens: it takes over the connections the
	// HTTP server upgrades, and has no idle limit
	m_wsserver = std::make_unique<webpp::ws_server>(80, m_context);
	m_wsserver->settings.listen_address.clear();
	m_wsserver->settings.allow_address_reuse = true;
	m_wsserver->settings.request_timeout = REQUEST_TIMEOUT_SECONDS;
	m_wsserver->settings.content_timeout = 0;
	{
		std::lock_guard<std::mutex> const guard(m_wsserver->endpoint_mutex);
		auto &endpoint = m_wsserver->endpoint("/");
		// the endpoint's set of connections is the count: read under its
		// lock after each change, the last store is the set's size
		auto const count_clients = [this, &endpoint] ()
		{
			std::lock_guard<std::mutex> const counted(endpoint.connections_mutex);
			m_clients.store(endpoint.connections.size(), std::memory_order_relaxed);
		};
		endpoint.open_handler =
				[this, count_clients] (std::shared_ptr<webpp::ws_server::Connection> connection)
				{
					count_clients();
					m_wsserver->send_frame(connection, std::make_shared<webpp::ws_server::SendStream>(GREETING), nullptr, webpp::FRAME_TEXT);
				};
		endpoint.close_handler =
				[count_clients] (std::shared_ptr<webpp::ws_server::Connection>, int, std::string const &)
				{
					count_clients();
				};
	}

	{
		std::lock_guard<std::mutex> const guard(m_server->route_mutex);
		m_server->default_routes["GET"] =
				[this] (std::shared_ptr<engine_response> response, std::shared_ptr<engine_request> request)
				{
					serve_file(m_root, response, request);
				};
		// the core's routes are there from the first request on
		add_core_routes(*m_server, m_core_routes);
	}

	// an upgrade request goes to the WebSocket server with a copy of its
	// head; bytes that came after the head are not carried over
	m_server->upgrade_handler =
			[this] (std::shared_ptr<asio::ip::tcp::socket> socket, std::shared_ptr<engine_request> request)
			{
				auto const connection = std::make_shared<webpp::ws_server::Connection>(std::move(socket), *m_context);
				connection->method = request->method;
				connection->target = request->target;
				connection->version = request->version;
				connection->headers = request->headers;
				connection->remote_address = request->remote_address;
				connection->remote_port = request->remote_port;
				m_wsserver->take_over(connection);
			};

	m_server->begin_listening();
	m_thread = std::thread([this] () { server_thread(); });
}

http_manager::~http_manager()
{
	if (m_server)
	{
		m_server->stop_accepting();
		m_context->stop();
	}
	if (m_thread.joinable())
		m_thread.join();
	m_wsserver.reset();
	m_server.reset();
}

std::uint16_t http_manager::listening_port() const
{
	return m_server ? m_server->bound_port() : 0;
}

void http_manager::server_thread()
{
	// the context runs until the manager stops it; nothing a connection does
	// may end the thread, so an exception that escapes a completion is
	// dropped with that completion and the context runs on
	auto const work = asio::make_work_guard(*m_context);
	while (!m_context->stopped())
	{
		try
		{
			m_context->run();
		}
		catch (...)
		{
		}
	}
}

void http_manager::add_handler(std::string const &pattern, route_handler handler)
{
	if (!m_active)
		return;

	{
		std::lock_guard<std::mutex> const guard(m_server->route_mutex);
		set_route(
				*m_server,
				pattern,
				[handler] (std::shared_ptr<engine_response> response, std::shared_ptr<engine_request> request)
				{
					call_route_handler(handler, response, request);
				});
	}

	std::lock_guard<std::mutex> const guard(m_handlers_mutex);
	m_handlers.try_emplace(pattern, std::move(handler));
}

void http_manager::clear_handlers()
{
	if (!m_active)
		return;

	{
		std::lock_guard<std::mutex> const guard(m_server->route_mutex);
		m_server->routes.clear();
		add_core_routes(*m_server, m_core_routes);
	}

	std::lock_guard<std::mutex> const guard(m_handlers_mutex);
	m_handlers.clear();
}

std::size_t http_manager::handler_count() const
{
	std::lock_guard<std::mutex> const guard(m_handlers_mutex);
	return m_handlers.size();
}
