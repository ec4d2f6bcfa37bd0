// The NABU network adapter's HTTP client: the response parser on its own
// (shapes of responses, bounds, malformed numbers) and the client against
// servers in this process on 127.0.0.1 (the request sent, connection reuse,
// the one retry on a kept connection the server closed, timeouts, proxies).

#include "http_client.h"

#include "utility/http/http_test_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

using webpp::ClientBase;
using webpp::http_client;
using webpp::response_parser;
using vorn_test::http_response;
using vorn_test::http_test_server;

// Tests the response parser by feeding it literal bytes, whole or one at a time, and the client by
// sending requests to a scripted server whose log and connection count are then checked. The
// parser tests go through parse(), which returns the response with a completion flag and lets the
// parser's exceptions through. In the client tests the replies are used up in order across
// connections, so the connection count shows whether a request reused its connection or opened a
// new one.
std::string body_of(ClientBase::Response &response)
{
	// Reading consumes the stream: a second call on the same response gives an empty string.
	return std::string(std::istreambuf_iterator<char>(response.body), std::istreambuf_iterator<char>());
}

// parses a whole response given in one piece, and again byte by byte
struct parsed
{
	std::shared_ptr<ClientBase::Response> response = std::make_shared<ClientBase::Response>();
	bool complete = false;
};

parsed parse(std::string const &bytes, bool byte_by_byte = false, std::size_t max_body = 65536)
{
	parsed result;
	// The parser writes into the response that result owns, so the response outlives the parser
	// and goes to the caller. A head may take 8192 bytes, a body max_body.
	response_parser parser(*result.response, 8192, max_body);
	if (byte_by_byte)
	{
		// Bytes after completion are not fed. A response without framing is complete at its blank
		// line, so in this mode its body stays empty.
		for (char const c : bytes)
			if (!result.complete)
				result.complete = parser.feed(&c, 1);
	}
	else
	{
		result.complete = parser.feed(bytes.data(), bytes.size());
	}
	return result;
}

// Gives the value of the system_error that parsing throws, or std::errc(), which is zero, when it
// throws nothing, even if the response is still incomplete. Exceptions of other types pass through
// and fail the test.
std::errc system_error_of(std::string const &bytes)
{
	try
	{
		parse(bytes);
	}
	catch (std::system_error const &e)
	{
		return std::errc(e.code().value());
	}
	return std::errc();
}

TEST(HttpResponseParser, ShapesOfResponses)
{
	struct case_t
	{
		char const *name;
		std::string bytes;
		char const *version;
		char const *status;
		std::string body;
		bool unframed = false;      // only the bytes that come with the head
	};
	// The length in "length wins over chunks" is 8, exactly the bytes of "3\r\nabc\r\n", so the
	// chunk framing itself is expected as body text. 0x1A is 26, the whole alphabet; a size read
	// as decimal would not fit.
	case_t const cases[] = {
		{ "status line and length", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nabc", "1.1", "404 Not Found", "abc" },
		{ "version 1.0", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nhi", "1.0", "200 OK", "hi" },
		{ "field name in lower case", "HTTP/1.1 200 OK\r\ncontent-length: 4\r\n\r\nabcd", "1.1", "200 OK", "abcd" },
		{ "length wins over chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 8\r\n\r\n3\r\nabc\r\n", "1.1", "200 OK", "3\r\nabc\r\n" },
		{ "chunks of 0x1A then 0", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1A\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\n\r\n", "1.1", "200 OK", "abcdefghijklmnopqrstuvwxyz" },
		{ "chunks with extensions and trailer", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2;x=y\r\nab\r\n1\r\nc\r\n0\r\nX-Sum: 1\r\n\r\n", "1.1", "200 OK", "abc" },
		{ "Chunked with a capital C is not decoded", "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n3\r\nabc", "1.1", "200 OK", "3\r\nabc", true },
		{ "no framing: the bytes with the head", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\nrest", "1.1", "200 OK", "rest", true },
	};
	for (auto const &c : cases)
	{
		// Feeding single bytes puts a break at every possible place: inside the status line,
		// between CR and LF, and within a chunk size.
		for (bool const byte_by_byte : { false, true })
		{
			parsed p = parse(c.bytes, byte_by_byte);
			EXPECT_TRUE(p.complete) << c.name;
			EXPECT_EQ(c.version, p.response->version_text) << c.name;
			EXPECT_EQ(c.status, p.response->status_text) << c.name;
			EXPECT_EQ((c.unframed && byte_by_byte) ? "" : c.body, body_of(*p.response)) << c.name << (byte_by_byte ? " (byte by byte)" : "");
		}
	}
}

TEST(HttpResponseParser, HeaderFields)
{
	// One space at most is dropped after the colon: "A:y" gives "y" and "C:  two" keeps its second
	// space. An empty value is still a field, so header("B") is not null. Names compare without
	// regard to case and repeats are kept, which makes two entries for "set-thing".
	parsed p = parse("HTTP/1.1 200 OK\r\nA:y\r\nB:\r\nC:  two\r\nSET-thing: 1\r\nSet-Thing: 2\r\nnot a field\r\nD: late\r\n\r\n");
	ASSERT_TRUE(p.complete);
	ASSERT_NE(nullptr, p.response->header("a"));
	EXPECT_EQ("y", *p.response->header("a"));
	ASSERT_NE(nullptr, p.response->header("B"));
	EXPECT_EQ("", *p.response->header("B"));
	EXPECT_EQ(" two", *p.response->header("C"));
	EXPECT_EQ(2u, p.response->headers.count("set-thing"));
	// a line without a colon ends the fields
	EXPECT_EQ(nullptr, p.response->header("D"));
}

TEST(HttpResponseParser, IncompleteResponsesWaitForMore)
{
	// Three ways to be unfinished: 3 of 5 body bytes, a head without its blank line, and chunks
	// without the final one of size 0. None is an error; feed() just returns false.
	EXPECT_FALSE(parse("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nabc").complete);
	EXPECT_FALSE(parse("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n").complete);
	EXPECT_FALSE(parse("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n").complete);
}

TEST(HttpResponseParser, BoundsFailBeforeTheBodyIsRead)
{
	// the head alone decides: no body byte has come yet
	EXPECT_EQ(std::errc::file_too_large, system_error_of("HTTP/1.1 200 OK\r\nContent-Length: 65537\r\n\r\n"));
	// 4294967304 is 2^32 + 8, which would pass as 8 if the length were cut to 32 bits.
	EXPECT_EQ(std::errc::file_too_large, system_error_of("HTTP/1.1 200 OK\r\nContent-Length: 4294967304\r\n\r\n"));
	// 0x10001 is 65537, one byte over the limit in a single chunk.
	EXPECT_EQ(std::errc::file_too_large, system_error_of("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10001\r\n"));
	// Each chunk fits alone, but 32768 + 32769 = 65537, so the limit has to hold for the running
	// total.
	EXPECT_EQ(std::errc::file_too_large, system_error_of("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8000\r\n" + std::string(0x8000, 'x') + "\r\n8001\r\n"));
	// This head never ends; it must fail once it passes 8192 bytes, not be collected without
	// bound.
	EXPECT_EQ(std::errc::message_size, system_error_of("HTTP/1.1 200 OK\r\nX: " + std::string(9000, 'x')));
	// Exactly the limit is allowed, and the missing body is no error.
	EXPECT_EQ(std::errc(), system_error_of("HTTP/1.1 200 OK\r\nContent-Length: 65536\r\n\r\n"));

	// the largest body is taken whole
	parsed p = parse("HTTP/1.1 200 OK\r\nContent-Length: 65536\r\n\r\n" + std::string(65536, 'z'));
	EXPECT_TRUE(p.complete);
	EXPECT_EQ(65536u, body_of(*p.response).size());
}

TEST(HttpResponseParser, MalformedNumbers)
{
	EXPECT_THROW(parse("HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\n"), std::invalid_argument);
	// The standard string-to-unsigned conversions accept a minus sign and wrap the value, so a
	// sign needs its own refusal.
	EXPECT_THROW(parse("HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n"), std::invalid_argument);
	EXPECT_THROW(parse("HTTP/1.1 200 OK\r\nContent-Length: 12x\r\n\r\n"), std::invalid_argument);
	EXPECT_THROW(parse("HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\n"), std::invalid_argument);
	// The value does not fit in 64 bits, so it is reported as out of range and not as
	// file_too_large.
	EXPECT_THROW(parse("HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n"), std::out_of_range);
	EXPECT_THROW(parse("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"), std::invalid_argument);
	// Nine hexadecimal digits make a 36-bit size, expected as out_of_range, whereas 10001 in the
	// bounds test gives file_too_large.
	EXPECT_THROW(parse("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFF\r\n"), std::out_of_range);
}

TEST(HttpClient, SplitHostPort)
{
	EXPECT_EQ(std::make_pair(std::string("example.org"), std::uint16_t(80)), ClientBase::split_host_port("example.org", 80));
	EXPECT_EQ(std::make_pair(std::string("example.org"), std::uint16_t(8081)), ClientBase::split_host_port("example.org:8081", 80));
	EXPECT_EQ(std::make_pair(std::string(""), std::uint16_t(80)), ClientBase::split_host_port("", 80));
	EXPECT_THROW(ClientBase::split_host_port("example.org:http", 80), std::invalid_argument);
	EXPECT_THROW(ClientBase::split_host_port("example.org:", 80), std::invalid_argument);
	// 65616 is 65536 + 80: cut to 16 bits it would pass as port 80.
	EXPECT_THROW(ClientBase::split_host_port("example.org:65616", 80), std::out_of_range);
	// The constructor already splits the address, so a bad port shows before any request is made.
	EXPECT_THROW(http_client("example.org:x1", 80), std::invalid_argument);
}

TEST(HttpClient, RequestAsSentAndConnectionKept)
{
	http_test_server server({ { http_response("200 OK", "one") }, { http_response("200 OK", "second") } });
	http_client client(server.host_port(), 80);
	client.request_timeout = 5;

	auto first = client.send_request("GET", "", "", {});
	EXPECT_EQ("200 OK", first->status_text);
	EXPECT_EQ("one", body_of(*first));

	auto second = client.send_request("POST", "/up", "hello", { { "X-b", "2" }, { "X-a", "1" } });
	EXPECT_EQ("second", body_of(*second));

	auto const requests = server.requests();
	ASSERT_EQ(2u, requests.size());
	// The empty path was sent as "/", Host carries no port, and a GET without a body has no
	// Content-Length.
	EXPECT_EQ("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", requests[0]);
	// The fields were given as X-b, X-a and arrive sorted by name, ahead of the Content-Length for
	// the 5 bytes of "hello".
	EXPECT_EQ("POST /up HTTP/1.1\r\nHost: 127.0.0.1\r\nX-a: 1\r\nX-b: 2\r\nContent-Length: 5\r\n\r\nhello", requests[1]);
	EXPECT_EQ(1, server.connections());
}

TEST(HttpClient, ChunkedResponseLeavesTheConnectionUsable)
{
	http_test_server server({
			{ "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n2\r\nef\r\n0\r\n\r\n" },
			{ http_response("200 OK", "next") } });
	http_client client(server.host_port(), 80);
	client.request_timeout = 5;
	EXPECT_EQ("abcdef", body_of(*client.send_request("GET", "/a")));
	// This works only if the first response was read through its last chunk and blank line;
	// leftover bytes would be taken for the start of this reply.
	EXPECT_EQ("next", body_of(*client.send_request("GET", "/b")));
	EXPECT_EQ(1, server.connections());
}

TEST(HttpClient, KeptConnectionClosedByTheServerIsRetriedOnce)
{
	// The true sets close_after: the server closes right after the first reply, without telling
	// the client in the head.
	http_test_server server({ { http_response("200 OK", "one"), true }, { http_response("200 OK", "two") } });
	http_client client(server.host_port(), 80);
	client.request_timeout = 5;
	EXPECT_EQ("one", body_of(*client.send_request("GET", "/1")));
	// the server closed the connection the client kept
	EXPECT_EQ("two", body_of(*client.send_request("GET", "/2")));
	// Two connections but only two requests: the attempt on the closed connection never reached
	// the server's log, so "/2" was received once.
	EXPECT_EQ(2, server.connections());
	EXPECT_EQ(2u, server.requests().size());
}

TEST(HttpClient, RetryIsMadeOnlyOnce)
{
	// after the first reply the server answers nothing: the kept connection
	// fails, the new one fails too, and that is not retried again
	http_test_server server({ { http_response("200 OK", "one"), true } });
	http_client client(server.host_port(), 80);
	client.request_timeout = 5;
	client.send_request("GET", "/1");
	EXPECT_THROW(client.send_request("GET", "/2"), std::system_error);
	// One connection for "/1" and one for the retry of "/2"; a second retry would make it three.
	EXPECT_EQ(2, server.connections());
}

TEST(HttpClient, ServerThatClosesWithoutAnswerFails)
{
	// With no replies scripted, the server reads the request and closes the connection without
	// sending a byte.
	http_test_server server({});
	http_client client(server.host_port(), 80);
	client.request_timeout = 5;
	EXPECT_THROW(client.send_request("GET", "/"), std::system_error);
	EXPECT_FALSE(client.connected());
}

TEST(HttpClient, SilentServerTimesOut)
{
	// The first reply stalls. The queue belongs to the server and not to a connection, so "late"
	// goes to whichever request comes next.
	http_test_server server({ { "", false, true }, { http_response("200 OK", "late") } });
	http_client client(server.host_port(), 80);
	client.request_timeout = 1;
	auto const start = std::chrono::steady_clock::now();
	try
	{
		client.send_request("GET", "/");
		FAIL() << "no timeout";
	}
	catch (std::system_error const &e)
	{
		// Comparing the default condition makes the check independent of which category the error
		// code came from.
		EXPECT_EQ(std::error_condition(std::errc::timed_out), e.code().default_error_condition());
	}
	EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
	// The connection must go after a timeout: an answer arriving late on it would be taken for
	// that of the next request.
	EXPECT_FALSE(client.connected());

	// the next request connects anew
	EXPECT_EQ("late", body_of(*client.send_request("GET", "/")));
	EXPECT_EQ(2, server.connections());
}

TEST(HttpClient, AWaitGivenUpEndsAsCancelledAndTheNextRequestConnectsAnew)
{
	// the server stays silent far longer than the caller will wait: the
	// caller is asked while the step waits and ends it, before the timeout
	http_test_server server({ { "", false, true }, { http_response("200 OK", "late") } });
	http_client client(server.host_port(), 80);
	// Far above the test's duration, so only give_up can end the wait.
	client.request_timeout = 600;
	int asked = 0;
	client.give_up = [&asked] () { return ++asked >= 3; };
	try
	{
		client.send_request("GET", "/");
		FAIL() << "not given up";
	}
	catch (std::system_error const &e)
	{
		EXPECT_EQ(std::error_condition(std::errc::operation_canceled), e.code().default_error_condition());
	}
	// Exactly three calls: the first two answers let the wait go on, the third ends it, and the
	// callback is not asked again.
	EXPECT_EQ(3, asked);
	EXPECT_FALSE(client.connected());

	// The old callback would return true at once, as its counter already stands at 3, and cancel
	// this request too.
	client.give_up = [] () { return false; };
	EXPECT_EQ("late", body_of(*client.send_request("GET", "/")));
	EXPECT_EQ(2, server.connections());
}

TEST(HttpClient, RefusedConnectionFails)
{
	std::uint16_t port;
	{
		// Serves only to obtain a port number; its destructor closes the listening socket at the
		// end of the block, so connecting there is refused.
		http_test_server closed({});
		port = closed.port();
	}
	http_client client("127.0.0.1:" + std::to_string(port), 80);
	client.connect_timeout = 2;
	try
	{
		client.send_request("GET", "/");
		FAIL() << "connected";
	}
	catch (std::system_error const &e)
	{
		// the operating system's code, as a generic one, with the text the
		// host gives a refused connection
		EXPECT_EQ(std::error_condition(std::errc::connection_refused), e.code().default_error_condition());
		EXPECT_TRUE(e.code() == std::errc::connection_refused);
		// The message names the address tried, followed by the text of the error code.
		EXPECT_EQ("connecting to 127.0.0.1:" + std::to_string(port) + ": Connection refused", std::string(e.what()));
	}
	EXPECT_FALSE(client.connected());
}

TEST(HttpClient, OversizedBodyFailsAndDropsTheConnection)
{
	// The length is 2^32 + 8 and exactly 8 body bytes follow, so a length cut to 32 bits would
	// make this look like a complete response.
	http_test_server server({ { "HTTP/1.1 200 OK\r\nContent-Length: 4294967304\r\n\r\nxxxxxxxx" }, { http_response("200 OK", "ok") } });
	http_client client(server.host_port(), 80);
	client.request_timeout = 5;
	try
	{
		client.send_request("GET", "/");
		FAIL() << "accepted";
	}
	catch (std::system_error const &e)
	{
		EXPECT_EQ(std::error_condition(std::errc::file_too_large), e.code().default_error_condition());
	}
	EXPECT_FALSE(client.connected());
	// Gets a clean reply only on a new connection, as the old one may still hold the unread x
	// bytes.
	EXPECT_EQ("ok", body_of(*client.send_request("GET", "/")));
}

TEST(HttpClient, ThroughAProxy)
{
	http_test_server proxy({ { http_response("200 OK", "via proxy") } });
	// Names under .invalid are reserved and never resolve, so the request can succeed only if the
	// client connects to the proxy without looking the host up.
	http_client client("segments.invalid:8081", 80);
	client.proxy = proxy.host_port();
	client.request_timeout = 5;
	EXPECT_EQ("via proxy", body_of(*client.send_request("GET", "/cycle1/x.npak")));
	ASSERT_EQ(1u, proxy.requests().size());
	// A proxy gets the full URL with the port in the request line, while Host still leaves the
	// port out.
	EXPECT_EQ("GET http://segments.invalid:8081/cycle1/x.npak HTTP/1.1\r\nHost: segments.invalid\r\n\r\n", proxy.requests()[0]);
}

TEST(HttpClient, RequestTextsCannotCarryLineBreaks)
{
	http_test_server server({ { http_response("200 OK", "x") } });
	http_client client(server.host_port(), 80);
	client.request_timeout = 5;
	EXPECT_THROW(client.send_request("GET", "/a\r\nX-Evil: 1"), std::invalid_argument);
	// A space would end the target early and split the request line in the wrong place.
	EXPECT_THROW(client.send_request("GET", "/a b"), std::invalid_argument);
	EXPECT_THROW(client.send_request("GET", "/", "", { { "X", "1\r\nY: 2" } }), std::invalid_argument);
	// The constructor takes this host, since there is no colon and thus no port to parse; the line
	// break is refused when the request is sent.
	http_client bad_host("evil\r\nX-1", 80);
	EXPECT_THROW(bad_host.send_request("GET", "/"), std::invalid_argument);
	// All the texts are checked before connecting, so the server has accepted nothing.
	EXPECT_EQ(0, server.connections());
}

} // anonymous namespace
