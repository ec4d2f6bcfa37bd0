// The WebSocket engine: the handshake answer, frame formats, and frames
// exchanged with a real server on loopback through raw sockets that see the
// exact bytes.

#include "server_http.h"
#include "server_ws.h"

#include "utility/http/loopback_client.h"

#include <gtest/gtest.h>

#include <asio/executor_work_guard.hpp>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using vorn_test::loopback_client;
using ws_connection = webpp::ws_server::Connection;

std::string bytes(std::initializer_list<int> values)
{
	std::string result;
	for (int const v : values)
		result += char(v);
	return result;
}

// a client frame: first byte, masked length, key 0x37 0xfa 0x21 0x3d and
// the masked payload
std::string client_frame(std::uint8_t first, std::string const &payload)
{
	static std::uint8_t const key[4] = { 0x37, 0xfa, 0x21, 0x3d };
	std::string frame = webpp::frame_header(first, payload.size());
	frame[1] = char(std::uint8_t(frame[1]) | 0x80);
	frame.append(reinterpret_cast<char const *>(key), 4);
	for (std::size_t i = 0; i < payload.size(); ++i)
		frame += char(std::uint8_t(payload[i]) ^ key[i & 3]);
	return frame;
}

std::string const SAMPLE_KEY = "dGhlIHNhbXBsZSBub25jZQ==";
std::string const SAMPLE_ANSWER =
		"HTTP/1.1 101 Web Socket Protocol Handshake\r\n"
		"Upgrade: websocket\r\n"
		"Connection: Upgrade\r\n"
		"Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n";

std::string handshake(std::string const &path, bool with_key = true)
{
	return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
			+ (with_key ? "Sec-WebSocket-Key: " + SAMPLE_KEY + "\r\n" : std::string()) + "Sec-WebSocket-Version: 13\r\n\r\n";
}


TEST(WebSocketFormatTest, Base64)
{
	// the test vectors of RFC 4648
	struct row { char const *in, *out; };
	static row const rows[] = {
		{ "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" }, { "foo", "Zm9v" },
		{ "foob", "Zm9vYg==" }, { "fooba", "Zm9vYmE=" }, { "foobar", "Zm9vYmFy" },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.out, webpp::encode_base64(r.in)) << r.in;
	EXPECT_EQ("AP8=", webpp::encode_base64(bytes({ 0x00, 0xff })));
}

TEST(WebSocketFormatTest, HandshakeAnswer)
{
	// the opening-handshake example of RFC 6455
	EXPECT_EQ("s3pPLMBiTxaQ9kYGzzhZRbK+xOo=", webpp::websocket_accept_value(SAMPLE_KEY));

	webpp::header_multimap headers;
	headers.emplace("sec-websocket-KEY", SAMPLE_KEY);
	headers.emplace("Sec-WebSocket-Version", "13");
	std::string out = "x";
	ASSERT_TRUE(webpp::answer_upgrade(headers, out));
	EXPECT_EQ("x" + SAMPLE_ANSWER, out);

	// handshakes that are refused: no key, a key that is not 16 bytes of
	// Base64, a version other than 13
	struct refused_row { char const *key; char const *version; };
	static refused_row const refused[] = {
		{ nullptr, "13" },
		{ "", "13" },
		{ "dGhlIHNhbXBsZSBub25jZQ=", "13" },             // 23 characters
		{ "dGhlIHNhbXBsZSBub25jZQ===", "13" },           // 25
		{ "dGhlIHNhbXBsZSBub25jZQ ", "13" },
		{ "dGhlIHNhbXBsZSBub25j*Q==", "13" },            // not the alphabet
		{ "dGhlIHNhbXBsZSBub25jZQAA", "13" },            // 18 bytes
		{ "dGhlIHNhbXBsZSBub25jZSBrZXk=", "13" },        // 20 bytes
		{ SAMPLE_KEY.c_str(), nullptr },
		{ SAMPLE_KEY.c_str(), "8" },
		{ SAMPLE_KEY.c_str(), "14" },
		{ SAMPLE_KEY.c_str(), "13, 8" },
		{ SAMPLE_KEY.c_str(), "" },
	};
	for (refused_row const &r : refused)
	{
		webpp::header_multimap head;
		head.emplace("Upgrade", "websocket");
		if (r.key)
			head.emplace("Sec-WebSocket-Key", r.key);
		if (r.version)
			head.emplace("Sec-WebSocket-Version", r.version);
		std::string empty;
		EXPECT_FALSE(webpp::answer_upgrade(head, empty)) << (r.key ? r.key : "(none)") << " " << (r.version ? r.version : "(none)");
		EXPECT_EQ("", empty);
	}
	EXPECT_EQ("HTTP/1.1 400 Bad Request\r\nSec-WebSocket-Version: 13\r\nContent-Length: 0\r\n\r\n", webpp::upgrade_refusal());

	// the listening mode's reading of the request line
	struct row { char const *head; bool valid; char const *method, *target, *version; };
	static row const rows[] = {
		{ "GET /chat HTTP/1.1\r\nHost: x\r\n\r\n", true, "GET", "/chat", "1.1" },
		{ "GET /chat ABCD/2.0\r\n\r\n", true, "GET", "/chat", "2.0" },      // the protocol word is not compared
		{ "GET /chat X\r\n\r\n", true, "GET", "/chat", "1.1" },             // too short for a version
		{ "GET /chat\r\n\r\n", false, "", "", "" },
		{ "\r\n\r\n", false, "", "", "" },
	};
	for (row const &r : rows)
	{
		webpp::Connection connection;
		EXPECT_EQ(r.valid, webpp::parse_websocket_handshake(r.head, connection)) << r.head;
		if (r.valid)
		{
			EXPECT_EQ(r.method, connection.method);
			EXPECT_EQ(r.target, connection.target);
			EXPECT_EQ(r.version, connection.version) << r.head;
		}
	}
}

TEST(WebSocketFormatTest, FrameLengths)
{
	// server headers: one, three or nine length bytes, never masked
	struct sent { std::uint64_t length; std::string header; };
	sent const headers[] = {
		{ 0, bytes({ 0x81, 0x00 }) },
		{ 125, bytes({ 0x81, 0x7d }) },
		{ 126, bytes({ 0x81, 0x7e, 0x00, 0x7e }) },
		{ 65535, bytes({ 0x81, 0x7e, 0xff, 0xff }) },
		{ 65536, bytes({ 0x81, 0x7f, 0, 0, 0, 0, 0, 1, 0, 0 }) },
	};
	for (sent const &s : headers)
		EXPECT_EQ(s.header, webpp::frame_header(0x81, s.length)) << s.length;

	// client lengths, from the second byte and the extended bytes
	struct received { std::uint8_t second; std::string extended; bool valid; std::uint64_t length; };
	received const lengths[] = {
		{ 0x80, "", true, 0 },
		{ 0xfd, "", true, 125 },
		{ 0xfe, bytes({ 0x00, 0x7e }), true, 126 },
		{ 0xfe, bytes({ 0xff, 0xff }), true, 65535 },
		{ 0xff, bytes({ 0, 0, 0, 0, 0, 0x10, 0, 0 }), true, 1048576 },
		{ 0xff, bytes({ 0, 0, 0, 0, 0, 0x10, 0, 1 }), false, 0 },                 // above the limit
		{ 0xff, bytes({ 0x80, 0, 0, 0, 0, 0, 0, 1 }), false, 0 },                 // top bit set
		{ 0xff, bytes({ 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff }), false, 0 },
	};
	for (received const &r : lengths)
	{
		EXPECT_EQ(r.extended.size(), webpp::extended_length_size(r.second));
		std::uint64_t length = 12345;
		EXPECT_EQ(r.valid, webpp::frame_payload_length(r.second, reinterpret_cast<std::uint8_t const *>(r.extended.data()), length)) << r.length;
		if (r.valid)
		{
			EXPECT_EQ(r.length, length);
		}
	}

	// close payloads
	EXPECT_EQ(std::make_pair(0, std::string()), webpp::close_status(""));
	EXPECT_EQ(std::make_pair(0, std::string("x")), webpp::close_status("x"));
	EXPECT_EQ(std::make_pair(1001, std::string("bye")), webpp::close_status(bytes({ 0x03, 0xe9 }) + "bye"));
}


// An HTTP server and a WebSocket server on one I/O context, joined as the
// web server joins them: upgrade requests go to the WebSocket server.
class WebSocketServerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_context = std::make_shared<asio::io_context>();
		m_http = std::make_unique<webpp::http_server>(0, m_context);
		m_http->settings.listen_address = "127.0.0.1";
		m_ws = std::make_unique<webpp::ws_server>(80, m_context);
		m_http->upgrade_handler = [this] (std::shared_ptr<asio::ip::tcp::socket> socket, std::shared_ptr<webpp::http_server::Request> request)
		{
			auto const connection = std::make_shared<ws_connection>(std::move(socket), *m_context);
			connection->method = request->method;
			connection->target = request->target;
			connection->version = request->version;
			connection->headers = request->headers;
			m_ws->take_over(connection);
		};

		auto &greeting = m_ws->endpoint("/");
		greeting.open_handler = [this] (std::shared_ptr<ws_connection> connection)
		{
			m_ws->send_frame(connection, std::make_shared<webpp::ws_server::SendStream>("hello"));
		};
		greeting.message_handler = [this] (std::shared_ptr<ws_connection>, std::shared_ptr<webpp::ws_server::Message> message)
		{
			std::lock_guard<std::mutex> const guard(m_lock);
			m_messages.push_back(bytes({ message->fin_rsv_opcode }) + message->string());
		};
		greeting.close_handler = [this] (std::shared_ptr<ws_connection>, int status, std::string const &reason)
		{
			std::lock_guard<std::mutex> const guard(m_lock);
			m_closes.push_back(std::to_string(status) + " " + reason);
		};
	}

	void start()
	{
		m_http->begin_listening();
		m_port = m_http->bound_port();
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
			m_http->stop_accepting();
			m_context->stop();
			m_thread.join();
		}
		m_ws.reset();
		m_http.reset();
	}

	// a connection upgraded on "/", past its greeting
	std::unique_ptr<loopback_client> open()
	{
		auto client = std::make_unique<loopback_client>(m_port);
		client->send(handshake("/"));
		EXPECT_EQ(SAMPLE_ANSWER + bytes({ 0x81, 0x05 }) + "hello", client->read_exact(SAMPLE_ANSWER.size() + 7));
		return client;
	}

	std::shared_ptr<asio::io_context> m_context;
	std::unique_ptr<webpp::http_server> m_http;
	std::unique_ptr<webpp::ws_server> m_ws;
	std::thread m_thread;
	std::uint16_t m_port = 0;
	std::mutex m_lock;
	std::vector<std::string> m_messages;
	std::vector<std::string> m_closes;
};

TEST_F(WebSocketServerTest, ControlFramesAndTheMaskRule)
{
	std::string const TOO_LONG = bytes({ 0x88, 0x18, 0x03, 0xea }) + "control frame too long";
	start();
	struct row { char const *what; std::string sent; std::string answer; char const *closed; };
	row const rows[] = {
		{ "close 1001 with a reason", client_frame(0x88, bytes({ 0x03, 0xe9 }) + "bye"), bytes({ 0x88, 0x05, 0x03, 0xe9 }) + "bye", "1001 bye" },
		{ "empty close", client_frame(0x88, ""), bytes({ 0x88, 0x02, 0x00, 0x00 }), "0 " },
		{ "close of one byte", client_frame(0x88, "x"), bytes({ 0x88, 0x03, 0x00, 0x00 }) + "x", "0 x" },
		{ "unmasked frame", bytes({ 0x81, 0x02 }) + "hi", bytes({ 0x88, 0x20, 0x03, 0xea }) + "message from client not masked", "1002 message from client not masked" },
		// control frames longer than 125 bytes, refused before their payload
		{ "ping of 126 bytes", client_frame(0x89, std::string(126, 'p')), TOO_LONG, "1002 control frame too long" },
		{ "close of 126 bytes", client_frame(0x88, bytes({ 0x03, 0xe8 }) + std::string(124, 'r')), TOO_LONG, "1002 control frame too long" },
		{ "pong of 64 KiB", client_frame(0x8a, std::string(65536, 'q')), TOO_LONG, "1002 control frame too long" },
		{ "ping of a MiB", client_frame(0x89, std::string(1 << 20, 'm')), TOO_LONG, "1002 control frame too long" },
		{ "reserved control opcode", client_frame(0x8b, std::string(200, 'o')), TOO_LONG, "1002 control frame too long" },
		{ "length with its top bit set", bytes({ 0x82, 0xff, 0x80, 0, 0, 0, 0, 0, 0, 1 }), "", nullptr },
		{ "length above the limit", bytes({ 0x82, 0xff, 0, 0, 0, 0, 0, 0x10, 0, 1 }), "", nullptr },
	};
	for (row const &r : rows)
	{
		{
			std::lock_guard<std::mutex> const guard(m_lock);
			m_closes.clear();
		}
		auto const client = open();
		// a ping first: answered with its own payload, the connection open
		client->send(client_frame(0x89, "abc"));
		EXPECT_EQ(bytes({ 0x8a, 0x03 }) + "abc", client->read_exact(5)) << r.what;
		// the frame, its answer, then the server lets go of the connection
		client->send(r.sent);
		EXPECT_EQ(r.answer, client->read_to_eof()) << r.what;
		std::lock_guard<std::mutex> const guard(m_lock);
		if (r.closed)
		{
			EXPECT_EQ(std::vector<std::string>{ r.closed }, m_closes) << r.what;
		}
	}
}

TEST_F(WebSocketServerTest, DataFramesArriveOneByOne)
{
	start();
	auto const client = open();
	// fragments are not joined and reserved bits are not examined
	client->send(client_frame(0x01, "part one, ") + client_frame(0x00, "part two") + client_frame(0x80, "end")
			+ client_frame(0xf2, bytes({ 0, 1, 2 })) + client_frame(0x8a, "pong") + client_frame(0x81, std::string(70000, 'x')));
	client->send(client_frame(0x89, ""));
	EXPECT_EQ(bytes({ 0x8a, 0x00 }), client->read_exact(2));
	// the longest ping a client may send comes back whole
	client->send(client_frame(0x89, std::string(125, 'L')));
	EXPECT_EQ(bytes({ 0x8a, 0x7d }) + std::string(125, 'L'), client->read_exact(127));
	std::lock_guard<std::mutex> const guard(m_lock);
	std::vector<std::string> const expected = {
		bytes({ 0x01 }) + "part one, ", bytes({ 0x00 }) + "part two", bytes({ 0x80 }) + "end",
		bytes({ 0xf2, 0, 1, 2 }), bytes({ 0x8a }) + "pong", bytes({ 0x81 }) + std::string(70000, 'x'),
	};
	EXPECT_EQ(expected, m_messages);
}

TEST_F(WebSocketServerTest, UpgradesThatAreNotAnswered)
{
	start();
	// a path without an endpoint: closed without a word
	{
		loopback_client client(m_port);
		client.send(handshake("/x"));
		EXPECT_EQ("", client.read_to_eof());
	}
	// handshakes that are not ones: refused, then closed
	std::string const versioned = "GET / HTTP/1.1\r\nUpgrade: websocket\r\nSec-WebSocket-Key: " + SAMPLE_KEY + "\r\n";
	for (std::string const &request : {
			handshake("/", false),
			std::string("GET / HTTP/1.1\r\nUpgrade: websocket\r\nSec-WebSocket-Key: c2hvcnQ=\r\nSec-WebSocket-Version: 13\r\n\r\n"),
			versioned + "\r\n",
			versioned + "Sec-WebSocket-Version: 8\r\n\r\n" })
	{
		loopback_client client(m_port);
		client.send(request);
		EXPECT_EQ(webpp::upgrade_refusal(), client.read_to_eof()) << request;
	}
}

TEST_F(WebSocketServerTest, VanishingClientsLeaveTheServerServing)
{
	// a client that leaves while a large frame is being written to it: the
	// write fails, its callback hears of it, and that ends the connection
	std::promise<bool> write_failed;
	m_ws->endpoint("/big").open_handler = [this, &write_failed] (std::shared_ptr<ws_connection> connection)
	{
		m_ws->send_frame(connection, std::make_shared<webpp::ws_server::SendStream>(std::string(64 << 20, 'z')),
				[&write_failed] (std::error_code const &error) { write_failed.set_value(bool(error)); });
	};
	start();
	{
		loopback_client client(m_port);
		client.send(handshake("/big"));
		EXPECT_EQ(SAMPLE_ANSWER, client.read_exact(SAMPLE_ANSWER.size()));
	}
	EXPECT_TRUE(write_failed.get_future().get());

	// clients that leave in the middle of a frame
	for (std::string const &partial : {
			std::string(),
			bytes({ 0x81 }),
			bytes({ 0x81, 0xfe, 0x01 }),
			client_frame(0x81, "whole").substr(0, 8),
			client_frame(0x81, std::string(200000, 'y')).substr(0, 100000) })
	{
		auto client = open();
		client->send(partial);
	}
	auto const client = open();
	client->send(client_frame(0x89, "ok"));
	EXPECT_EQ(bytes({ 0x8a, 0x02 }) + "ok", client->read_exact(4));
}

TEST_F(WebSocketServerTest, SendingKeepsCallOrderAndClosesOnce)
{
	auto &sender = m_ws->endpoint("/send");
	std::promise<std::vector<std::string>> completions;
	auto completed = std::make_shared<std::vector<std::string>>();
	sender.open_handler = [this, completed, &completions] (std::shared_ptr<ws_connection> connection)
	{
		auto const note = [completed, &completions] (std::string what)
		{
			return [completed, &completions, what] (std::error_code const &error)
			{
				completed->push_back(what + (error ? " failed" : ""));
				if (completed->size() == 4)
					completions.set_value(*completed);
			};
		};
		m_ws->send_frame(connection, std::make_shared<webpp::ws_server::SendStream>(std::string(125, 'a')), note("125"));
		m_ws->send_frame(connection, std::make_shared<webpp::ws_server::SendStream>(std::string(126, 'b')), note("126"));
		m_ws->send_frame(connection, std::make_shared<webpp::ws_server::SendStream>(std::string(65536, 'c')), note("65536"), 0x82);
		for (int i = 0; i < 200; ++i)
			m_ws->send_frame(connection, std::make_shared<webpp::ws_server::SendStream>(std::to_string(i)));
		m_ws->send_close_frame(connection, 1000, "first", note("close"));
		m_ws->send_close_frame(connection, 1001, "second", note("second close"));
	};
	start();

	loopback_client client(m_port);
	client.send(handshake("/send"));
	EXPECT_EQ(SAMPLE_ANSWER, client.read_exact(SAMPLE_ANSWER.size()));
	EXPECT_EQ(bytes({ 0x81, 0x7d }) + std::string(125, 'a'), client.read_exact(127));
	EXPECT_EQ(bytes({ 0x81, 0x7e, 0x00, 0x7e }) + std::string(126, 'b'), client.read_exact(130));
	EXPECT_EQ(bytes({ 0x82, 0x7f, 0, 0, 0, 0, 0, 1, 0, 0 }) + std::string(65536, 'c'), client.read_exact(65546));
	for (int i = 0; i < 200; ++i)
	{
		std::string const text = std::to_string(i);
		ASSERT_EQ(bytes({ 0x81, int(text.size()) }) + text, client.read_exact(2 + text.size())) << i;
	}
	EXPECT_EQ(bytes({ 0x88, 0x07, 0x03, 0xe8 }) + "first", client.read_exact(9));
	EXPECT_EQ((std::vector<std::string>{ "125", "126", "65536", "close" }), completions.get_future().get());

	// the client's close is not echoed: a close has gone out already
	client.send(client_frame(0x88, bytes({ 0x03, 0xe8 })));
	EXPECT_EQ("", client.read_to_eof());
}

TEST_F(WebSocketServerTest, OutputPastTheBoundClosesWithPolicyViolation)
{
	// The first frame is being written when the next two are queued: the
	// second would take the queue past its bound, so it and the third are
	// dropped and the close follows the first, whole.  Nothing more is sent.
	constexpr std::size_t size = webpp::MAX_QUEUED_OUTPUT / 2 + 1;
	auto &sender = m_ws->endpoint("/bound");
	std::promise<std::vector<std::string>> completions;
	std::promise<std::string> closed;
	auto completed = std::make_shared<std::vector<std::string>>();
	sender.open_handler = [this, completed, &completions] (std::shared_ptr<ws_connection> connection)
	{
		auto const note = [completed, &completions] (std::string what)
		{
			return [completed, &completions, what] (std::error_code const &error)
			{
				completed->push_back(what + (error ? " failed" : ""));
				if (completed->size() == 4)
					completions.set_value(*completed);
			};
		};
		m_ws->send_frame(connection, std::make_shared<webpp::ws_server::SendStream>(std::string(size, 'a')), note("first"), 0x82);
		m_ws->send_frame(connection, std::make_shared<webpp::ws_server::SendStream>(std::string(size, 'b')), note("second"), 0x82);
		m_ws->send_frame(connection, std::make_shared<webpp::ws_server::SendStream>("c"), note("third"));
		m_ws->send_frame(connection, std::make_shared<webpp::ws_server::SendStream>("d"), note("after the close"));
	};
	sender.close_handler = [&closed] (std::shared_ptr<ws_connection>, int status, std::string const &reason)
	{
		closed.set_value(std::to_string(status) + " " + reason);
	};
	start();

	loopback_client client(m_port);
	client.send(handshake("/bound"));
	EXPECT_EQ(SAMPLE_ANSWER, client.read_exact(SAMPLE_ANSWER.size()));
	EXPECT_EQ("1008 client too far behind", closed.get_future().get());
	std::string const first = client.read_exact(10 + size);
	EXPECT_EQ(bytes({ 0x82, 0x7f, 0, 0, 0, 0, 0, 0x08, 0, 0x01 }), first.substr(0, 10));
	EXPECT_EQ(std::string(size, 'a'), first.substr(10));
	EXPECT_EQ(bytes({ 0x88, 0x17, 0x03, 0xf0 }) + "client too far behind", client.read_exact(25));
	EXPECT_EQ("", client.read_to_eof());
	EXPECT_EQ((std::vector<std::string>{ "second failed", "third failed", "after the close failed", "first" }), completions.get_future().get());
}

TEST_F(WebSocketServerTest, AClientThatNeverReadsItsPongsIsClosed)
{
	// A client floods pings of 125 bytes and reads nothing until the server
	// gives up on it; then it finds every pong it had whole, in order, the
	// close with status 1008, and the end of the connection.  A server
	// without a bound would echo every ping and answer the client's closing
	// frame with its own status instead.
	std::promise<std::string> closed;
	std::atomic<bool> reported = false;
	auto &flood = m_ws->endpoint("/flood");
	flood.close_handler = [&closed, &reported] (std::shared_ptr<ws_connection>, int status, std::string const &reason)
	{
		if (!reported.exchange(true))
			closed.set_value(std::to_string(status) + " " + reason);
	};
	start();

	loopback_client client(m_port);
	client.send(handshake("/flood"));
	ASSERT_EQ(SAMPLE_ANSWER, client.read_exact(SAMPLE_ANSWER.size()));

	std::string const payload(125, 'p');
	std::string batch;
	for (int i = 0; i < 1000; ++i)
		batch += client_frame(0x89, payload);
	std::atomic<bool> stop = false;
	std::thread sender([&] ()
	{
		// at most 400,000 pings, some fifty times what the bound holds
		for (int sent = 0; (sent < 400) && !stop; ++sent)
		{
			if (!client.send(batch))
				return;
		}
		client.send(client_frame(0x88, bytes({ 0x03, 0xe8 })));
	});
	std::string const status = closed.get_future().get();
	stop = true;
	EXPECT_EQ("1008 client too far behind", status);

	std::size_t pongs = 0;
	std::string head;
	while ((head = client.read_exact(2)) == bytes({ 0x8a, 0x7d }))
	{
		ASSERT_EQ(payload, client.read_exact(125)) << pongs;
		++pongs;
	}
	EXPECT_EQ(bytes({ 0x88, 0x17 }), head) << pongs;
	EXPECT_EQ(bytes({ 0x03, 0xf0 }) + "client too far behind", client.read_exact(23));
	EXPECT_EQ("", client.read_to_eof());
	EXPECT_GT(pongs, 0u);
	sender.join();
}

TEST_F(WebSocketServerTest, FramesOnTheirWayStayWholeWhenTheRestIsDropped)
{
	// The server's socket takes a few KiB, and the client floods empty
	// pings, reading nothing until the server gives up on it.  A pong's
	// payload is empty, so the write that waits for the socket is always a
	// header; dropping the pongs queued behind it when the client falls
	// behind must leave that header where the write reads it.  The client
	// then finds every pong whole, the close with status 1008, and the end.
	// The pings go from a thread of their own: a client that only sent
	// would wait for ever once the server stops reading to write its close.
	m_http->upgrade_handler = [this] (std::shared_ptr<asio::ip::tcp::socket> socket, std::shared_ptr<webpp::http_server::Request> request)
	{
		std::error_code ignored;
		socket->set_option(asio::socket_base::send_buffer_size(4096), ignored);
		auto const connection = std::make_shared<ws_connection>(std::move(socket), *m_context);
		connection->target = request->target;
		connection->headers = request->headers;
		m_ws->take_over(connection);
	};
	std::mutex closing;
	std::shared_ptr<std::promise<int>> closed;
	auto &flood_endpoint = m_ws->endpoint("/flood");
	flood_endpoint.close_handler = [&] (std::shared_ptr<ws_connection>, int status, std::string const &)
	{
		std::lock_guard<std::mutex> guard(closing);
		if (closed)
		{
			closed->set_value(status);
			closed.reset();
		}
	};
	start();

	std::string const close = bytes({ 0x88, 0x17, 0x03, 0xf0 }) + "client too far behind";
	std::string pings;
	for (int i = 0; i < 10000; ++i)
		pings += client_frame(0x89, "");
	for (int flood = 0; flood < 3; ++flood)
	{
		std::future<int> status;
		{
			std::lock_guard<std::mutex> guard(closing);
			closed = std::make_shared<std::promise<int>>();
			status = closed->get_future();
		}
		loopback_client client(m_port);
		client.send(handshake("/flood"));
		ASSERT_EQ(SAMPLE_ANSWER, client.read_exact(SAMPLE_ANSWER.size()));
		std::atomic<bool> stop = false;
		std::thread sender([&] ()
		{
			// at most 2,000,000 pings, far more than the bound holds
			for (int sent = 0; (sent < 200) && !stop; ++sent)
				if (!client.send(pings))
					return;
		});
		EXPECT_EQ(1008, status.get()) << flood;
		stop = true;
		std::string const received = client.read_to_eof();
		client.finish_sending();
		sender.join();
		ASSERT_GT(received.size(), close.size()) << flood;
		EXPECT_EQ(close, received.substr(received.size() - close.size())) << flood;
		std::size_t const pongs = (received.size() - close.size()) / 2;
		EXPECT_GT(pongs, 0u);
		std::size_t first = 0;
		while ((first < pongs) && (received.compare(first * 2, 2, bytes({ 0x8a, 0x00 })) == 0))
			++first;
		EXPECT_EQ(pongs, first) << "flood " << flood << ": after " << first << " pongs " << testing::PrintToString(received.substr(first * 2, 8));
	}
}

TEST(WebSocketListeningTest, HandshakePingAndIdleClose)
{
	// the engine listening by itself, with an idle limit of one second; the
	// test waits for the close frame the limit causes
	auto const context = std::make_shared<asio::io_context>();
	webpp::ws_server server(0, context);
	server.settings.listen_address = "127.0.0.1";
	server.settings.content_timeout = 1;
	server.endpoint("/chat");
	std::promise<std::uint16_t> port;
	std::thread runner([&] ()
	{
		asio::post(*context, [&] () { port.set_value(server.bound_port()); });
		server.begin_listening();
	});
	std::uint16_t const bound = port.get_future().get();

	{
		loopback_client client(bound);
		client.send(handshake("/nothing"));
		EXPECT_EQ("", client.read_to_eof());
	}
	loopback_client client(bound);
	client.send(handshake("/chat"));
	EXPECT_EQ(SAMPLE_ANSWER, client.read_exact(SAMPLE_ANSWER.size()));
	client.send(client_frame(0x89, "abc"));
	EXPECT_EQ(bytes({ 0x8a, 0x03 }) + "abc", client.read_exact(5));
	EXPECT_EQ(bytes({ 0x88, 0x0e, 0x03, 0xe8 }) + "idle timeout", client.read_exact(16));

	server.stop_accepting();
	context->stop();
	runner.join();
}

} // anonymous namespace
