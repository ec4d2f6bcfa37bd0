// Fuzzing harness for the WebSocket engine, run by hand and over the
// fixtures by the test suite.  Each input is taken two ways: as a handshake
// head (parsed as the listening mode parses it, and answered), and as the
// bytes a client sends after a real handshake with a server on loopback,
// whose frame reader must answer, echo or drop them and end the connection
// cleanly when the client stops sending.  Nothing may stop the host, hang,
// or allocate without bound.
//
// Built with libFuzzer (clang, VORN_LIBFUZZER defined, option
// WEBSOCKET_LIBFUZZER) it is a libFuzzer target; built without, it runs the
// files named on its command line, or with -n COUNT that many
// pseudo-random changes of each seed file named.

#include "server_http.h"
#include "server_ws.h"

#include "utility/fuzz/fuzz_runner.h"
#include "utility/http/loopback_client.h"

#include <asio/executor_work_guard.hpp>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace {

// a server that echoes every data frame back, on a thread of its own for
// the whole run
class echo_server
{
public:
	echo_server()
		: m_context(std::make_shared<asio::io_context>())
		, m_http(0, m_context)
		, m_ws(80, m_context)
	{
		m_http.settings.listen_address = "127.0.0.1";
		m_http.upgrade_handler = [this] (std::shared_ptr<asio::ip::tcp::socket> socket, std::shared_ptr<webpp::http_server::Request> request)
		{
			auto const connection = std::make_shared<webpp::ws_server::Connection>(std::move(socket), *m_context);
			connection->target = request->target;
			connection->headers = request->headers;
			m_ws.take_over(connection);
		};
		m_ws.endpoint("/").message_handler = [this] (std::shared_ptr<webpp::ws_server::Connection> connection, std::shared_ptr<webpp::ws_server::Message> message)
		{
			m_ws.send_frame(connection, std::make_shared<webpp::ws_server::SendStream>(message->string()), nullptr, 0x82);
		};
		m_http.begin_listening();
		m_thread = std::thread([this] ()
		{
			auto const work = asio::make_work_guard(*m_context);
			m_context->run();
		});
	}

	std::uint16_t port() { return m_http.bound_port(); }

private:
	std::shared_ptr<asio::io_context> m_context;
	webpp::http_server m_http;
	webpp::ws_server m_ws;
	std::thread m_thread;
};

void exercise(std::uint8_t const *data, std::size_t size)
{
	std::string_view const bytes(reinterpret_cast<char const *>(data), size);

	webpp::Connection head;
	if (webpp::parse_websocket_handshake(bytes, head))
	{
		std::string answer;
		(void)webpp::answer_upgrade(head.headers, answer);
	}

	// the server lives to the end of the process: its thread is never joined
	static echo_server *const server = new echo_server;
	static std::string const handshake =
			"GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
			"Sec-WebSocket-Version: 13\r\n\r\n";
	static std::size_t const answer_size = std::string(
			"HTTP/1.1 101 Web Socket Protocol Handshake\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
			"Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n").size();
	vorn_test::loopback_client client(server->port());
	client.send(handshake);
	if (client.read_exact(answer_size).size() != answer_size)
		std::abort();
	client.send(bytes);
	client.finish_sending();
	(void)client.read_to_eof();
}

} // anonymous namespace

VORN_FUZZ_ENTRY_POINTS(exercise)
