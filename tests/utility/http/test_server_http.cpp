// The HTTP engine: request heads, replies, dispatch and keep-alive, with a
// real server on loopback and raw sockets that see the exact bytes.

#include "server_http.h"

#include "utility/http/loopback_client.h"

#include <gtest/gtest.h>

#include <asio/executor_work_guard.hpp>

#include <asio/write.hpp>

#include <atomic>
#include <future>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using vorn_test::loopback_client;

TEST(HttpEngineTest, StatusLines)
{
	struct row { int code; char const *line; };
	static row const rows[] = {
		{ 200, "HTTP/1.0 200 OK\r\n" },                 { 201, "HTTP/1.0 201 Created\r\n" },
		{ 202, "HTTP/1.0 202 Accepted\r\n" },           { 204, "HTTP/1.0 204 No Content\r\n" },
		{ 300, "HTTP/1.0 300 Multiple Choices\r\n" },   { 301, "HTTP/1.0 301 Moved Permanently\r\n" },
		{ 302, "HTTP/1.0 302 Moved Temporarily\r\n" },  { 304, "HTTP/1.0 304 Not Modified\r\n" },
		{ 400, "HTTP/1.0 400 Bad Request\r\n" },        { 401, "HTTP/1.0 401 Unauthorized\r\n" },
		{ 403, "HTTP/1.0 403 Forbidden\r\n" },          { 404, "HTTP/1.0 404 Not Found\r\n" },
		{ 405, "HTTP/1.0 405 Method Not Allowed\r\n" },
		{ 500, "HTTP/1.0 500 Internal Server Error\r\n" }, { 501, "HTTP/1.0 501 Not Implemented\r\n" },
		{ 502, "HTTP/1.0 502 Bad Gateway\r\n" },        { 503, "HTTP/1.0 503 Service Unavailable\r\n" },
		// codes outside the table
		{ 418, "HTTP/1.0 200 OK\r\n" },                 { 0, "HTTP/1.0 200 OK\r\n" },
		{ -1, "HTTP/1.0 200 OK\r\n" },
	};
	for (row const &r : rows)
		EXPECT_STREQ(r.line, webpp::status_line_text(r.code)) << r.code;
}

TEST(HttpEngineTest, RequestHeads)
{
	webpp::Request request;
	ASSERT_TRUE(webpp::parse_request_head(
			"GET /a/b?x=1#f HTTP/1.1\r\n"
			"Host: here\r\n"
			"X-Tight:value\r\n"
			"x-multi: one\r\n"
			"X-MULTI: two\r\n"
			"Empty:\r\n"
			"Blank: \r\n"
			"\r\n", request));
	EXPECT_EQ("GET", request.method);
	EXPECT_EQ("/a/b?x=1#f", request.target);
	EXPECT_EQ("1.1", request.version);
	EXPECT_EQ(6u, request.headers.size());
	EXPECT_EQ("here", request.headers.find("HOST")->second);
	EXPECT_EQ("value", request.headers.find("x-tight")->second);
	EXPECT_EQ(2u, request.headers.count("X-Multi"));
	// the line's '\r' follows the colon: an empty value, kept
	EXPECT_EQ("", request.headers.find("Empty")->second);
	EXPECT_EQ("", request.headers.find("Blank")->second);

	// a line that ends at its colon, or at one space after it, is skipped
	webpp::Request skipped;
	ASSERT_TRUE(webpp::parse_request_head("GET / HTTP/1.1\r\nSkip:\nAlso: \nKept: vx\n\r\n", skipped));
	EXPECT_EQ(1u, skipped.headers.size());
	EXPECT_EQ("v", skipped.headers.find("kept")->second);

	// a line without a colon ends the headers
	webpp::Request stopped;
	ASSERT_TRUE(webpp::parse_request_head("GET / HTTP/1.0\r\nA: 1\r\nnot a header\r\nB: 2\r\n\r\n", stopped));
	EXPECT_EQ("1.0", stopped.version);
	EXPECT_EQ(1u, stopped.headers.size());

	// malformed request lines
	for (char const *head : {
			"\r\n\r\n",
			"GET\r\n\r\n",
			"GET /\r\n\r\n",
			"GET / FTP/1.1\r\n\r\n",
			"GET / HTTPS/1.1\r\n\r\n",
			"GET / HTTP\r\n\r\n",
			"GET / http/1.1\r\n\r\n" })
	{
		webpp::Request bad;
		EXPECT_FALSE(webpp::parse_request_head(head, bad)) << head;
	}
}

TEST(HttpEngineTest, ContentLengths)
{
	struct row { char const *text; bool valid; std::uint64_t value; };
	static row const rows[] = {
		{ "0", true, 0 }, { "12", true, 12 }, { "007", true, 7 },
		{ "18446744073709551615", true, 18446744073709551615ULL },
		{ "18446744073709551616", false, 0 }, { "99999999999999999999", false, 0 },
		{ "", false, 0 }, { "-1", false, 0 }, { "+1", false, 0 }, { " 1", false, 0 },
		{ "1 ", false, 0 }, { "1a", false, 0 }, { "0x10", false, 0 },
	};
	for (row const &r : rows)
	{
		std::uint64_t value = 12345;
		EXPECT_EQ(r.valid, webpp::parse_content_length(r.text, value)) << r.text;
		if (r.valid)
		{
			EXPECT_EQ(r.value, value) << r.text;
		}
	}
}


// A server on an I/O context that a thread of the fixture runs, listening
// on a port of the system's choosing.
class HttpServerTest : public ::testing::Test
{
protected:
	using response_ptr = std::shared_ptr<webpp::http_server::Response>;
	using request_ptr = std::shared_ptr<webpp::http_server::Request>;

	void SetUp() override
	{
		m_context = std::make_shared<asio::io_context>();
		m_server = std::make_unique<webpp::http_server>(0, m_context);
		m_server->settings.listen_address = "127.0.0.1";
		m_server->settings.request_timeout = 5;
		m_server->settings.content_timeout = 300;
		m_server->error_handler = [this] (request_ptr, std::error_code const &) { ++m_errors; };
		m_server->default_routes["GET"] = [] (response_ptr response, request_ptr request)
		{
			std::string body;
			std::getline(request->content, body, '\0');
			response->set_type("text/plain");
			response->set_status(200);
			response->write_body(request->method + " " + request->target + " [" + body + "] " + request->remote_address);
		};
	}

	void start()
	{
		m_server->begin_listening();
		m_port = m_server->bound_port();
		m_thread = std::thread([this] ()
		{
			auto const work = asio::make_work_guard(*m_context);
			m_context->run();
		});
	}

	void TearDown() override
	{
		if (m_thread.joinable())
		{
			m_server->stop_accepting();
			m_context->stop();
			m_thread.join();
		}
		m_server.reset();
	}

	void add_route(std::string const &pattern, webpp::http_server::handler handler)
	{
		route_token_list keys;
		std::regex expression = compile_route(pattern, keys);
		std::lock_guard<std::mutex> const guard(m_server->route_mutex);
		m_server->routes[webpp::route_key{ expression, pattern }]["GET"] = std::make_pair(keys, std::move(handler));
	}

	static std::string reply_of(std::string const &body)
	{
		return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
	}

	std::shared_ptr<asio::io_context> m_context;
	std::unique_ptr<webpp::http_server> m_server;
	std::thread m_thread;
	std::uint16_t m_port = 0;
	std::atomic<int> m_errors = 0;
};

TEST_F(HttpServerTest, KeepAliveFollowsVersionAndConnection)
{
	start();

	// 1.1: two requests on one connection, each answered
	{
		loopback_client client(m_port);
		client.send("GET /one HTTP/1.1\r\n\r\n");
		EXPECT_EQ(reply_of("GET /one [] 127.0.0.1"), client.read_reply());
		client.send("GET /two HTTP/1.1\r\nHost: x\r\n\r\n");
		EXPECT_EQ(reply_of("GET /two [] 127.0.0.1"), client.read_reply());
	}

	// one reply, then the server closes
	for (char const *request : {
			"GET /a HTTP/1.0\r\n\r\n",
			"GET /a HTTP/1.1\r\nConnection: CLOSE\r\n\r\n",
			"GET /a HTTP/1.1\r\nConnection: keep-alive\r\nConnection: close\r\n\r\n" })
	{
		loopback_client client(m_port);
		client.send(request);
		EXPECT_EQ(reply_of("GET /a [] 127.0.0.1"), client.read_to_eof()) << request;
	}
}

TEST_F(HttpServerTest, PipelinedRequestsAreAllAnswered)
{
	start();
	loopback_client client(m_port);
	client.send("GET /1 HTTP/1.1\r\n\r\nGET /2 HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcGET /3 HTTP/1.0\r\n\r\n");
	EXPECT_EQ(reply_of("GET /1 [] 127.0.0.1") + reply_of("GET /2 [abc] 127.0.0.1") + reply_of("GET /3 [] 127.0.0.1"), client.read_to_eof());
}

TEST_F(HttpServerTest, BodiesAreReadAsAnnounced)
{
	start();

	// the whole body came with the head
	{
		loopback_client client(m_port);
		client.send("GET /b HTTP/1.0\r\nContent-Length: 5\r\n\r\nhello");
		EXPECT_EQ(reply_of("GET /b [hello] 127.0.0.1"), client.read_to_eof());
	}

	// the body follows later, in pieces
	{
		loopback_client client(m_port);
		client.send("GET /b HTTP/1.0\r\ncontent-length: 11\r\n\r\nhel");
		client.send("lo ");
		client.send("world");
		EXPECT_EQ(reply_of("GET /b [hello world] 127.0.0.1"), client.read_to_eof());
	}
}

TEST_F(HttpServerTest, MalformedRequestsAreRefusedAndClosed)
{
	start();
	std::string const refused = "HTTP/1.0 400 Bad Request\r\nContent-Length: 0\r\n\r\n";
	std::string const not_implemented = "HTTP/1.0 501 Not Implemented\r\nContent-Length: 0\r\n\r\n";
	std::string const chunked = "GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
	struct row { std::string request; std::string const &reply; int errors; };
	row const rows[] = {
		// request lines
		{ "GET /\r\n\r\n", refused, 0 },                                   // no version
		{ "GET / SPDY/1.1\r\n\r\n", refused, 0 },                          // not HTTP
		{ "\r\n\r\n", refused, 0 },                                        // no request line
		{ "GET / HTTP/9.9\r\n\r\n", refused, 0 },                          // a version this server does not speak
		{ "GET / HTTP/2.0\r\n\r\n", refused, 0 },
		{ "GET / HTTP/1.x\r\n\r\n", refused, 0 },                          // no digit
		{ "GET / HTTP/1.\r\n\r\n", refused, 0 },
		{ "GET / HTTP/1.1 \r\n\r\n", refused, 0 },
		{ "GET / HTTP/1.10\r\n\r\n", refused, 0 },
		{ "GET  / HTTP/1.1\r\n\r\n", refused, 0 },                         // an empty target
		{ "G{T / HTTP/1.1\r\n\r\n", refused, 0 },                          // a method that is no token
		{ std::string("\x16\x03\x01\x02\x00\x01\r\n\r\n", 10), refused, 0 },  // garbage
		// line ends and header lines
		{ "GET / HTTP/1.1\n\n", refused, 0 },                                // bare line feeds
		{ "GET / HTTP/1.1\r\nHost: x\n\r\n", refused, 0 },
		{ "GET / HTTP/1.1\rHost: x\r\n\r\n", refused, 0 },                  // a bare carriage return
		{ "GET / HTTP/1.1\r\nnot a header\r\n\r\n", refused, 0 },
		{ "GET / HTTP/1.1\r\nBad Name: x\r\n\r\n", refused, 0 },
		{ "GET / HTTP/1.1\r\nHost: x\r\n folded\r\n\r\n", refused, 0 },
		{ "GET / HTTP/1.1\r\n: no name\r\n\r\n", refused, 0 },
		// lengths
		{ "GET / HTTP/1.1\r\nContent-Length: ten\r\n\r\n", refused, 1 },
		{ "GET / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", refused, 1 },
		{ "GET / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", refused, 1 },
		{ "GET / HTTP/1.1\r\nContent-Length: 1, 1\r\n\r\n", refused, 1 },
		{ "GET / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", refused, 1 },
		{ "GET / HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n", refused, 0 },      // above the body limit
		{ "GET / HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", refused, 1 },
		// transfer codings and chunk sizes
		{ "GET / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", not_implemented, 0 },
		{ "GET / HTTP/1.1\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", not_implemented, 0 },
		{ chunked + "zz\r\n", refused, 0 },
		{ chunked + "-1\r\n", refused, 0 },
		{ chunked + " 1\r\nx\r\n0\r\n\r\n", refused, 0 },
		{ chunked + "1 x\r\nx\r\n0\r\n\r\n", refused, 0 },
		{ chunked + "\r\n", refused, 0 },
		{ chunked + "1\nx\r\n0\r\n\r\n", refused, 0 },
		{ chunked + "1\r\nxy\r\n0\r\n\r\n", refused, 0 },                // more data than the size said
		{ chunked + "fffffffffffffffffff\r\n", refused, 0 },                // a size that overflows
		{ chunked + "100001\r\n", refused, 0 },                             // above the body limit
		{ chunked + "1\r\nx\r\n0\r\nno colon\r\n\r\n", refused, 0 },  // a trailer that is no header
		{ chunked + "1;" + std::string(webpp::MAX_REQUEST_HEAD, 'e') + "\r\n", refused, 0 },
	};
	for (row const &r : rows)
	{
		int const errors = m_errors;
		loopback_client client(m_port);
		client.send(r.request);
		// the reply comes, then the close, without the client closing first
		EXPECT_EQ(r.reply, client.read_to_eof()) << r.request.substr(0, 60);
		EXPECT_EQ(r.errors, m_errors - errors) << r.request.substr(0, 60);
	}

	// the server is still serving
	loopback_client client(m_port);
	client.send("GET /after HTTP/1.0\r\n\r\n");
	EXPECT_EQ(reply_of("GET /after [] 127.0.0.1"), client.read_to_eof());
}

TEST_F(HttpServerTest, RequestsWithoutAnAnswerAreClosed)
{
	start();
	std::string const big_head = "GET / HTTP/1.1\r\nX: " + std::string(webpp::MAX_REQUEST_HEAD, 'a') + "\r\n\r\n";
	std::string const requests[] = {
		big_head,                                                 // the head does not end in time
		"GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab",  // the client leaves inside a chunk
	};
	for (std::string const &request : requests)
	{
		loopback_client client(m_port);
		client.send(request);
		client.finish_sending();
		EXPECT_EQ("", client.read_to_eof()) << request.substr(0, 60);
	}
}

TEST_F(HttpServerTest, MethodsNotServedAreAnswered)
{
	// a route that takes PUT as well as GET, on one target
	add_route("/both", [] (response_ptr response, request_ptr request)
	{
		response->set_status(200);
		response->write_body(request->method);
	});
	{
		route_token_list keys;
		std::regex expression = compile_route("/both", keys);
		std::lock_guard<std::mutex> const guard(m_server->route_mutex);
		m_server->routes[webpp::route_key{ expression, "/both" }]["PUT"] = m_server->routes[webpp::route_key{ expression, "/both" }]["GET"];
	}
	start();

	std::string const get_only = "HTTP/1.0 405 Method Not Allowed\r\nAllow: GET\r\nContent-Length: 0\r\n\r\n";
	struct row { std::string request; std::string reply; };
	row const rows[] = {
		// methods HTTP defines, on the file server's targets and a route's
		{ "POST /x HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}", get_only },
		{ "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", get_only },
		{ "DELETE /x HTTP/1.0\r\n\r\n", get_only },
		{ "OPTIONS * HTTP/1.1\r\n\r\n", get_only },
		{ "PATCH /both HTTP/1.1\r\n\r\n", "HTTP/1.0 405 Method Not Allowed\r\nAllow: GET, PUT\r\nContent-Length: 0\r\n\r\n" },
		// a reply to HEAD says no length: it would be the length of a GET's body
		{ "HEAD /x HTTP/1.1\r\n\r\n", "HTTP/1.0 405 Method Not Allowed\r\nAllow: GET\r\n\r\n" },
		// methods it does not know, whatever the target; they are case-sensitive
		{ "BREW /x HTTP/1.1\r\n\r\n", "HTTP/1.0 501 Not Implemented\r\nContent-Length: 0\r\n\r\n" },
		{ "get /x HTTP/1.1\r\n\r\n", "HTTP/1.0 501 Not Implemented\r\nContent-Length: 0\r\n\r\n" },
		{ "HEAD /x HTTP/1.0\r\n\r\nBREW", "HTTP/1.0 405 Method Not Allowed\r\nAllow: GET\r\n\r\n" },
	};
	for (row const &r : rows)
	{
		// the refusal comes, then the close, without the client closing first
		loopback_client client(m_port);
		client.send(r.request);
		EXPECT_EQ(r.reply, client.read_to_eof()) << r.request;
	}

	// a method a route takes is served there, and GET still everywhere
	{
		loopback_client client(m_port);
		client.send("PUT /both HTTP/1.1\r\n\r\nGET /x HTTP/1.0\r\n\r\n");
		EXPECT_EQ("HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nPUT" + reply_of("GET /x [] 127.0.0.1"), client.read_to_eof());
	}

	// with no default handler and no route for the target: 404
	{
		std::lock_guard<std::mutex> const guard(m_server->route_mutex);
		m_server->default_routes.clear();
	}
	loopback_client client(m_port);
	client.send("GET /x HTTP/1.1\r\n\r\n");
	EXPECT_EQ("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n", client.read_to_eof());
}

TEST_F(HttpServerTest, ChunkedBodiesAreJoined)
{
	start();
	std::string const request = "GET /c HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n"
			"5;name=value\r\nhello\r\n6\r\n world\r\nA \r\n, ten more\r\n0\r\nTrailer: dropped\r\n\r\n"
			"GET /next HTTP/1.0\r\n\r\n";
	std::string const expected = reply_of("GET /c [hello world, ten more] 127.0.0.1") + reply_of("GET /next [] 127.0.0.1");

	// in one write, and a byte at a time
	{
		loopback_client client(m_port);
		client.send(request);
		EXPECT_EQ(expected, client.read_to_eof());
	}
	{
		loopback_client client(m_port);
		for (char const c : request)
			client.send(std::string_view(&c, 1));
		EXPECT_EQ(expected, client.read_to_eof());
	}
}

TEST_F(HttpServerTest, SlowClientsAreCutOff)
{
	// waiting for the close the timeout causes: the client never completes
	// its head, nor, on the second connection, its body
	m_server->settings.request_timeout = 1;
	m_server->settings.content_timeout = 1;
	start();
	{
		loopback_client client(m_port);
		client.send("GET / HTTP/1.1\r\nHost:");
		EXPECT_EQ("", client.read_to_eof());
	}
	{
		loopback_client client(m_port);
		client.send("GET / HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc");
		EXPECT_EQ("", client.read_to_eof());
	}
}

TEST_F(HttpServerTest, RoutesInPatternOrderWithParameters)
{
	// both patterns match /api/machine; ':' sorts before 'm'
	add_route("/api/machine", [] (response_ptr response, request_ptr)
	{
		response->set_status(200);
		response->write_body("fixed");
	});
	add_route("/api/:item", [] (response_ptr response, request_ptr request)
	{
		response->set_status(418);
		response->write_body("item=" + request->route_params["item"]);
	});
	add_route("/empty", [] (response_ptr response, request_ptr)
	{
		response->set_status(201);
		response->write_body("");
	});
	start();

	loopback_client client(m_port);
	client.send("GET /api/machine HTTP/1.1\r\n\r\n");
	EXPECT_EQ("HTTP/1.0 200 OK\r\nContent-Length: 12\r\n\r\nitem=machine", client.read_reply());
	client.send("GET /API/Thing/ HTTP/1.1\r\n\r\n");
	EXPECT_EQ("HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nitem=Thing", client.read_reply());
	client.send("GET /empty HTTP/1.1\r\n\r\n");
	EXPECT_EQ("HTTP/1.0 201 Created\r\nContent-Length: 0\r\n\r\n", client.read_reply());
	// a query is part of the target the expressions see
	client.send("GET /empty?x HTTP/1.0\r\n\r\n");
	EXPECT_EQ(reply_of("GET /empty?x [] 127.0.0.1"), client.read_to_eof());
}

TEST_F(HttpServerTest, FailingHandlersEndOnlyTheirConnection)
{
	add_route("/standard", [] (response_ptr response, request_ptr)
	{
		response->set_status(500);
		response->write_body("partial");
		throw std::runtime_error("handler failed");
	});
	add_route("/other", [] (response_ptr, request_ptr)
	{
		throw 42;
	});
	start();

	// what was written is sent, then the connection closes, though 1.1
	{
		loopback_client client(m_port);
		client.send("GET /standard HTTP/1.1\r\n\r\n");
		EXPECT_EQ("HTTP/1.0 500 Internal Server Error\r\nContent-Length: 7\r\n\r\npartial", client.read_to_eof());
		EXPECT_EQ(1, m_errors.load());
	}
	{
		loopback_client client(m_port);
		client.send("GET /other HTTP/1.1\r\n\r\n");
		EXPECT_EQ("", client.read_to_eof());
	}

	loopback_client client(m_port);
	client.send("GET /fine HTTP/1.0\r\n\r\n");
	EXPECT_EQ(reply_of("GET /fine [] 127.0.0.1"), client.read_to_eof());
}

TEST_F(HttpServerTest, BodiesFromStreamsArriveAsAnnounced)
{
	// bytes that show where in the body they stand
	std::size_t const size = 3 * webpp::REPLY_PIECE_SIZE + 5;
	std::string body;
	for (std::size_t i = 0; i < size + 1000; ++i)
		body += char((i * 7) % 251);
	auto const streamed = [&body] (std::size_t held, std::uint64_t announced)
	{
		return [&body, held, announced] (response_ptr response, request_ptr)
		{
			response->set_type("application/octet-stream");
			response->set_status(200);
			response->write_body(std::make_unique<std::istringstream>(body.substr(0, held)), announced);
		};
	};
	add_route("/whole", streamed(size, size));
	add_route("/longer", streamed(size + 1000, size));      // the stream holds more than announced
	add_route("/short", streamed(size - 100, size));        // and less
	add_route("/empty", streamed(0, 0));
	start();
	auto const head = [] (std::size_t length)
	{
		return "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
	};
	std::string const whole = head(size) + body.substr(0, size);

	// a stream that ends early: what it gave, then the connection ends (it
	// comes first, so that no other connection's end is counted)
	{
		loopback_client client(m_port);
		client.send("GET /short HTTP/1.1\r\n\r\nGET /whole HTTP/1.1\r\n\r\n");
		EXPECT_EQ(head(size) + body.substr(0, size - 100), client.read_to_eof());
		EXPECT_EQ(1, m_errors.load());
	}

	// each reply whole, on one kept connection
	loopback_client client(m_port);
	for (char const *target : { "/whole", "/longer", "/empty", "/whole" })
	{
		client.send(std::string("GET ") + target + " HTTP/1.1\r\n\r\n");
		EXPECT_EQ((std::string(target) == "/empty") ? head(0) : whole, client.read_reply()) << target;
	}
}

TEST_F(HttpServerTest, UpgradeHookTakesTheConnection)
{
	std::promise<std::string> seen;
	m_server->upgrade_handler = [&seen] (std::shared_ptr<asio::ip::tcp::socket> socket, request_ptr request)
	{
		seen.set_value(request->target + " " + request->headers.find("upgrade")->second);
		std::string const reply = "taken";
		asio::write(*socket, asio::buffer(reply));
	};
	start();

	loopback_client client(m_port);
	client.send("GET /ws HTTP/1.1\r\nUpgrade: anything\r\n\r\n");
	EXPECT_EQ("taken", client.read_to_eof());
	EXPECT_EQ("/ws anything", seen.get_future().get());
}

TEST_F(HttpServerTest, PortInUseFailsToBind)
{
	start();
	webpp::http_server second(m_port, std::make_shared<asio::io_context>());
	second.settings.listen_address = "127.0.0.1";
	try
	{
		second.begin_listening();
		FAIL() << "a second server bound the same port";
	}
	catch (std::system_error const &error)
	{
		EXPECT_EQ(0, std::string(error.what()).rfind("bind", 0)) << error.what();
	}
}

} // anonymous namespace
