// The HTTP manager: static files, content types, routes and their
// lifetime, over a real server on loopback.

#include "http/http.h"

#include "server_http.h"
#include "utility/http/loopback_client.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vorn_test::loopback_client;

std::string const NOT_SERVED = "HTTP/1.0 400 Bad Request\r\nContent-Length: 5\r\n\r\nError";

std::string reply(std::string const &type, std::string const &body)
{
	return "HTTP/1.0 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// one request on its own connection, answered and closed
std::string fetch(std::uint16_t port, std::string const &target)
{
	loopback_client client(port);
	client.send("GET " + target + " HTTP/1.0\r\n\r\n");
	return client.read_to_eof();
}


class HttpManagerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/vorn_http_XXXXXX";
		ASSERT_NE(nullptr, ::mkdtemp(pattern));
		m_folder = pattern;
		// the served root lies one level down, so that there is something
		// outside it to reach for
		m_root = m_folder / "web";
		fs::create_directories(m_root / "dir");
		fs::create_directories(m_root / "a.b");
		write(m_folder / "secret.txt", "secret");
		write(m_root / "index.html", "<p>home</p>");
		write(m_root / "dir" / "index.html", "<p>dir</p>");
		write(m_root / "skin.lay", "<vornlayout/>");
		write(m_root / "pack.rar", std::string("R\0a", 3));
		write(m_root / "code.JS", "var x;");
		write(m_root / "code.js", "var y;");
		write(m_root / "readme", "read me");
		write(m_root / "a.b" / "c", "abc");
		write(m_root / "data.unknown", "??");
		ASSERT_EQ(0, ::mkfifo((m_root / "pipe.txt").c_str(), 0600));
	}

	void TearDown() override
	{
		m_manager.reset();
		std::error_code ignored;
		fs::remove_all(m_folder, ignored);
	}

	static void write(fs::path const &path, std::string const &contents)
	{
		std::ofstream(path, std::ios::binary) << contents;
	}

	std::uint16_t start(std::string const &root)
	{
		m_manager = std::make_unique<http_manager>(true, 0, root);
		return m_manager->listening_port();
	}

	fs::path m_folder;
	fs::path m_root;
	std::unique_ptr<http_manager> m_manager;
};

TEST_F(HttpManagerTest, StaticFilesAndTheirTypes)
{
	std::uint16_t const port = start(m_root.string());
	ASSERT_NE(0, port);

	struct row { char const *target; std::string expected; };
	row const rows[] = {
		{ "/", reply("text/html", "<p>home</p>") },
		{ "/index.html?x=1#top", reply("text/html", "<p>home</p>") },
		{ "/dir/", reply("text/html", "<p>dir</p>") },
		{ "/skin.lay", reply("text/xml", "<vornlayout/>") },
		{ "/pack.rar", reply("application/x-arj-compressed", std::string("R\0a", 3)) },
		{ "/code.js", reply("application/javascript", "var y;") },
		{ "/code.JS", reply("text/plain", "var x;") },
		{ "/readme", reply("text/plain", "read me") },
		{ "/a.b/c", reply("text/plain", "abc") },
		{ "/data.unknown", reply("text/plain", "??") },
		{ "/missing.html", NOT_SERVED },
		{ "/dir", NOT_SERVED },                     // a folder
		{ "/pipe.txt", NOT_SERVED },                // a FIFO: never opened, never waited on
		{ "/../secret.txt", NOT_SERVED },           // outside the root
		{ "/dir/../index.html", NOT_SERVED },       // a ".." segment, even one that stays inside
		{ "/dir/..", NOT_SERVED },
		{ "/..\\secret.txt", NOT_SERVED },
		{ "index.html", NOT_SERVED },               // not beginning with '/'
		{ "*", NOT_SERVED },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.expected, fetch(port, r.target)) << r.target;

	// a NUL byte inside the target
	loopback_client client(port);
	client.send(std::string("GET /index.html\0.txt HTTP/1.0\r\n\r\n", 33));
	EXPECT_EQ(NOT_SERVED, client.read_to_eof());
}

// the program's resident memory in bytes
std::size_t resident_bytes()
{
	std::ifstream status("/proc/self/status");
	std::string line;
	while (std::getline(status, line))
		if (line.rfind("VmRSS:", 0) == 0)
			return std::stoul(line.substr(6)) * 1024;
	return 0;
}

TEST_F(HttpManagerTest, LargeFilesGoOutInPiecesAsClientsTakeThem)
{
	// a file a little over three pieces of a reply, whole and exact
	std::string contents;
	for (std::size_t i = 0; i < 3 * webpp::REPLY_PIECE_SIZE + 17; ++i)
		contents += char((i * 13) % 253);
	write(m_root / "three.bin", contents);

	// and one of 32 MiB, written a MiB at a time
	std::size_t const large = 32 << 20;
	{
		std::string const block(1 << 20, 'L');
		std::ofstream file(m_root / "large.txt", std::ios::binary);
		for (std::size_t written = 0; written < large; written += block.size())
			file << block;
	}

	std::uint16_t const port = start(m_root.string());
	EXPECT_EQ(reply("text/plain", contents), fetch(port, "/three.bin"));

	// Clients that take the head of the large file and nothing more: the
	// server holds a piece of it for each, not the file.  Eight of them
	// would pin 256 MiB if each reply were read whole first.
	std::size_t const before = resident_bytes();
	std::string const head = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(large) + "\r\n\r\n";
	std::vector<std::unique_ptr<loopback_client>> slow;
	for (int i = 0; i < 8; ++i)
	{
		slow.push_back(std::make_unique<loopback_client>(port));
		slow.back()->send("GET /large.txt HTTP/1.1\r\n\r\n");
		ASSERT_EQ(head, slow.back()->read_exact(head.size())) << i;
	}
	std::size_t const during = resident_bytes();
	EXPECT_LT(during, before + large) << before << " before, " << during << " with eight slow clients";

	// one of them reads on to the end, and on its kept connection is served again
	loopback_client &reader = *slow.front();
	std::string const rest = reader.read_exact(large);
	EXPECT_EQ(large, rest.size());
	EXPECT_EQ(std::string::npos, rest.find_first_not_of('L'));
	reader.send("GET /three.bin HTTP/1.1\r\n\r\n");
	EXPECT_EQ(reply("text/plain", contents), reader.read_reply());
}

TEST_F(HttpManagerTest, LinksAreServedOnlyWhereTheyLeadInsideTheRoot)
{
	fs::create_directories(m_folder / "outside");
	write(m_folder / "outside" / "file.txt", "outside");
	write(m_folder / "web2.txt", "a neighbour whose name begins with the root's");
	fs::create_symlink("/etc/passwd", m_root / "passwd.txt");
	fs::create_symlink(m_folder / "secret.txt", m_root / "secret.txt");
	fs::create_directory_symlink(m_folder / "outside", m_root / "out");
	fs::create_symlink(m_root / "passwd.txt", m_root / "chain.txt");          // a link to a link that leads out
	fs::create_symlink(m_folder / "web2.txt", m_root / "neighbour.txt");
	fs::create_symlink("readme", m_root / "inside.txt");                      // stays inside: served
	fs::create_symlink("../web/readme", m_root / "round.txt");                // leaves by name, comes back
	fs::create_directory_symlink(m_root / "dir", m_root / "alias");
	fs::create_symlink(m_root / "chain.txt", m_root / "dir" / "far.txt");

	// the root itself may be a link: what lies inside its target is served
	fs::create_directory_symlink(m_root, m_folder / "root-link");

	for (fs::path const &root : { m_root, m_folder / "root-link" })
	{
		std::uint16_t const port = start(root.string());
		struct row { char const *target; std::string expected; };
		row const rows[] = {
			{ "/passwd.txt", NOT_SERVED },
			{ "/secret.txt", NOT_SERVED },
			{ "/out/file.txt", NOT_SERVED },
			{ "/out/", NOT_SERVED },
			{ "/chain.txt", NOT_SERVED },
			{ "/dir/far.txt", NOT_SERVED },
			{ "/neighbour.txt", NOT_SERVED },
			{ "/inside.txt", reply("text/plain", "read me") },
			{ "/round.txt", reply("text/plain", "read me") },
			{ "/alias/", reply("text/html", "<p>dir</p>") },
			{ "/readme", reply("text/plain", "read me") },
		};
		for (row const &r : rows)
			EXPECT_EQ(r.expected, fetch(port, r.target)) << root << r.target;
		m_manager.reset();
	}
}

TEST_F(HttpManagerTest, AnEmptyRootIsTheCurrentFolder)
{
	// the current folder of the test is its build folder, not m_root: the
	// file system's root must not be served either way
	std::uint16_t const port = start("");
	EXPECT_EQ(NOT_SERVED, fetch(port, "/etc/hostname"));
	EXPECT_EQ(NOT_SERVED, fetch(port, "/../etc/hostname"));

	fs::path const current = fs::current_path();
	fs::current_path(m_root);
	std::string const served = fetch(port, "/readme");
	fs::current_path(current);
	EXPECT_EQ(reply("text/plain", "read me"), served);
}

TEST_F(HttpManagerTest, RoutesSeeTheRequestAndWriteTheReply)
{
	std::uint16_t const port = start(m_root.string());
	std::promise<std::string> seen;
	m_manager->add_handler("/r/*", [&seen] (std::shared_ptr<http_manager::http_request> request, std::shared_ptr<http_manager::http_response> response)
	{
		std::string text = request->full_path() + "|" + request->path_only() + "|" + request->query_text() + "|" + request->fragment_text()
				+ "|" + request->header_value("content-length") + "|" + request->header_value("x-none") + "|" + request->body_text();
		for (std::string const &value : request->header_values("X-Many"))
			text += "|" + value;
		response->set_status_code(404);
		response->set_content_type("text/x-test");
		response->set_body_text("ab");
		response->append_body_text("cd");
		seen.set_value(text);
	});
	m_manager->add_handler("/nothing", [] (std::shared_ptr<http_manager::http_request>, std::shared_ptr<http_manager::http_response>) { });

	{
		loopback_client client(port);
		client.send("GET /r/x?a=1#f HTTP/1.0\r\nContent-Length: 2\r\nx-many: 1\r\nX-MANY: 2\r\n\r\nzz");
		EXPECT_EQ("HTTP/1.0 404 Not Found\r\nContent-Type: text/x-test\r\nContent-Length: 4\r\n\r\nabcd", client.read_to_eof());
		std::string const text = seen.get_future().get();
		// the order of several values of one name is the map's own
		EXPECT_TRUE((text == "/r/x?a=1#f|/r/x|?a=1|#f|2|||1|2") || (text == "/r/x?a=1#f|/r/x|?a=1|#f|2|||2|1")) << text;
	}

	// a handler that sets nothing: status 200, an empty type, no body
	EXPECT_EQ("HTTP/1.0 200 OK\r\nContent-Type: \r\nContent-Length: 0\r\n\r\n", fetch(port, "/nothing"));
}

TEST_F(HttpManagerTest, TargetPartsSplitAtTheFirstMarks)
{
	std::uint16_t const port = start(m_root.string());
	m_manager->add_handler("/*", [] (std::shared_ptr<http_manager::http_request> request, std::shared_ptr<http_manager::http_response> response)
	{
		response->set_body_text(request->path_only() + "|" + request->query_text() + "|" + request->fragment_text());
	});
	struct row { char const *target; char const *parts; };
	static row const rows[] = {
		{ "/x?a=1#f", "/x|?a=1|#f" },
		{ "/a#b?c", "/a#b|?c|#b?c" },
		{ "/p?q?r", "/p|?q?r|" },
		{ "/p#", "/p||#" },
		{ "/plain", "/plain||" },
	};
	for (row const &r : rows)
		EXPECT_EQ("HTTP/1.0 200 OK\r\nContent-Type: \r\nContent-Length: " + std::to_string(std::strlen(r.parts)) + "\r\n\r\n" + r.parts, fetch(port, r.target)) << r.target;
}

TEST_F(HttpManagerTest, RegistrationReplacementAndClearing)
{
	std::uint16_t const port = start(m_root.string());
	auto const answer = [] (std::string text)
	{
		return [text] (std::shared_ptr<http_manager::http_request>, std::shared_ptr<http_manager::http_response> response)
		{
			response->set_content_type("application/json");
			response->set_body_text(text);
		};
	};
	m_manager->add_handler("/api/machine", answer("first"));
	m_manager->add_handler("/api/machine", answer("second"));
	EXPECT_EQ(1u, m_manager->handler_count());

	EXPECT_EQ(reply("application/json", "second"), fetch(port, "/api/machine"));
	EXPECT_EQ(reply("application/json", "second"), fetch(port, "/API/MACHINE/"));
	EXPECT_EQ(NOT_SERVED, fetch(port, "/api/machine?x=1"));
	// routes and files answer GET alone; another method is told so
	for (char const *target : { "/api/machine", "/readme" })
	{
		loopback_client client(port);
		client.send(std::string("POST ") + target + " HTTP/1.0\r\nContent-Length: 2\r\n\r\n{}");
		EXPECT_EQ("HTTP/1.0 405 Method Not Allowed\r\nAllow: GET\r\nContent-Length: 0\r\n\r\n", client.read_to_eof()) << target;
	}

	m_manager->clear_handlers();
	EXPECT_EQ(0u, m_manager->handler_count());
	EXPECT_EQ(NOT_SERVED, fetch(port, "/api/machine"));
	EXPECT_EQ(reply("text/html", "<p>home</p>"), fetch(port, "/"));
}

TEST_F(HttpManagerTest, CoreRoutesAnswerUnavailableWhileNothingServesThem)
{
	// from the first request on, before any handler, through a clearing
	m_manager = std::make_unique<http_manager>(true, 0, m_root.string(), std::vector<std::string>{ "/api/machine" });
	std::uint16_t const port = m_manager->listening_port();
	std::string const unavailable = "HTTP/1.0 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: 21\r\n\r\nNo machine is running";
	EXPECT_EQ(unavailable, fetch(port, "/api/machine"));
	EXPECT_EQ(unavailable, fetch(port, "/API/Machine/"));
	EXPECT_EQ(0u, m_manager->handler_count());
	// what the route's pattern does not match is still the file server's
	EXPECT_EQ(NOT_SERVED, fetch(port, "/api/machine?x=1"));
	EXPECT_EQ(reply("text/plain", "read me"), fetch(port, "/readme"));

	m_manager->add_handler("/api/machine", [] (std::shared_ptr<http_manager::http_request>, std::shared_ptr<http_manager::http_response> response)
	{
		response->set_content_type("application/json");
		response->set_body_text("{}");
	});
	EXPECT_EQ(reply("application/json", "{}"), fetch(port, "/api/machine"));
	m_manager->clear_handlers();
	EXPECT_EQ(unavailable, fetch(port, "/api/machine"));
	EXPECT_EQ(0u, m_manager->handler_count());
}

TEST_F(HttpManagerTest, ClearingWaitsForARunningHandler)
{
	std::uint16_t const port = start(m_root.string());
	std::promise<void> entered;
	std::promise<void> release;
	std::shared_future<void> released = release.get_future().share();
	std::atomic<bool> finished = false;
	m_manager->add_handler("/slow", [&] (std::shared_ptr<http_manager::http_request>, std::shared_ptr<http_manager::http_response> response)
	{
		entered.set_value();
		released.wait();
		response->set_body_text("done");
		finished = true;
	});

	loopback_client client(port);
	client.send("GET /slow HTTP/1.0\r\n\r\n");
	entered.get_future().wait();

	std::atomic<bool> finished_when_cleared = false;
	std::thread clearing([&] ()
	{
		m_manager->clear_handlers();
		finished_when_cleared = finished.load();
	});
	// give the clearing thread time to reach the lock (it must wait there
	// however long this takes)
	std::this_thread::sleep_for(std::chrono::milliseconds(50));
	release.set_value();
	clearing.join();
	EXPECT_TRUE(finished_when_cleared);
	EXPECT_EQ("HTTP/1.0 200 OK\r\nContent-Type: \r\nContent-Length: 4\r\n\r\ndone", client.read_to_eof());
}

TEST_F(HttpManagerTest, HandlerFailuresEndOnlyTheirConnection)
{
	std::uint16_t const port = start(m_root.string());
	m_manager->add_handler("/throws", [] (std::shared_ptr<http_manager::http_request>, std::shared_ptr<http_manager::http_response>)
	{
		throw std::runtime_error("no");
	});
	m_manager->add_handler("/throws-int", [] (std::shared_ptr<http_manager::http_request>, std::shared_ptr<http_manager::http_response>)
	{
		throw 1;
	});
	EXPECT_EQ("", fetch(port, "/throws"));
	EXPECT_EQ("", fetch(port, "/throws-int"));
	EXPECT_EQ(reply("text/html", "<p>home</p>"), fetch(port, "/"));
}

// WebSocket clients on "/" are counted from their greeting until they close
// or drop; a plain request is not a client
TEST_F(HttpManagerTest, WebSocketClientsAreCountedWhileConnected)
{
	std::uint16_t const port = start(m_root.string());
	EXPECT_EQ(0u, m_manager->client_count());
	auto const connect = [port] ()
	{
		auto client = std::make_unique<loopback_client>(port);
		client->send("GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
		std::string const answer = "HTTP/1.1 101 Web Socket Protocol Handshake\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
				"Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n\x81\x0eupdate_machine";
		EXPECT_EQ(answer, client->read_exact(answer.size()));
		return client;
	};
	// the server thread counts a close after the client has gone: wait for
	// the count, with a limit that only turns a hang into a failure
	auto const count_becomes = [this] (std::size_t expected)
	{
		auto const limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
		while (m_manager->client_count() != expected && std::chrono::steady_clock::now() < limit)
			std::this_thread::yield();
		return m_manager->client_count();
	};

	std::unique_ptr<loopback_client> first = connect();
	std::unique_ptr<loopback_client> second = connect();
	EXPECT_EQ(2u, m_manager->client_count());
	EXPECT_EQ(reply("text/html", "<p>home</p>"), fetch(port, "/"));
	EXPECT_EQ(2u, m_manager->client_count());

	// a masked close with status 1000 (key 0), answered with a close
	first->send(std::string("\x88\x82\0\0\0\0\x03\xe8", 8));
	EXPECT_EQ(std::string("\x88\x02\x03\xe8", 4), first->read_exact(4));
	EXPECT_EQ(1u, count_becomes(1));
	// one that drops its connection without a close
	second.reset();
	EXPECT_EQ(0u, count_becomes(0));
	first.reset();
	EXPECT_EQ(0u, count_becomes(0));
}

TEST_F(HttpManagerTest, InactiveManagerServesNothing)
{
	http_manager inactive(false, 0, m_root.string());
	EXPECT_FALSE(inactive.is_active());
	EXPECT_EQ(0, inactive.listening_port());
	inactive.add_handler("/api/machine", [] (std::shared_ptr<http_manager::http_request>, std::shared_ptr<http_manager::http_response>) { });
	EXPECT_EQ(0u, inactive.handler_count());
	EXPECT_EQ(0u, inactive.client_count());
	inactive.clear_handlers();
}

TEST_F(HttpManagerTest, PortInUseFailsWithBind)
{
	std::uint16_t const port = start(m_root.string());
	try
	{
		http_manager second(true, port, m_root.string());
		FAIL() << "a second manager bound the same port";
	}
	catch (std::system_error const &error)
	{
		EXPECT_EQ(0, std::string(error.what()).rfind("bind", 0)) << error.what();
	}
	// the first still serves
	EXPECT_EQ(reply("text/html", "<p>home</p>"), fetch(port, "/"));
}

} // anonymous namespace
