// Output notification providers: the console lines, the request parser and
// the network server with clients on the loopback address.

#include "modules/output/output_network.h"
#include "modules/provider_creators.h"
#include "osdoptions.h"

#include "../output_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

TEST(OutputConsole, PrintsEveryChange)
{
	vorn_test::output_capture capture;
	osd_module::ptr module = make_output_console();
	auto *const output = dynamic_cast<output_module *>(module.get());
	ASSERT_NE(nullptr, output);
	output->report_output("led0", 1);
	output->report_output(nullptr, -5);
	EXPECT_EQ("led0 = 1\nnone = -5\n", capture.text(OSD_OUTPUT_CHANNEL_INFO));
}

TEST(OutputNetwork, RequestParser)
{
	struct row { char const *text; bool ok; int id; int value; };
	row const rows[] =
	{
		{ "vorn_message = 0,1", true, 0, 1 },
		{ "vorn_message = 1,1\r\n", true, 1, 1 },
		{ "vorn_message=1,0", true, 1, 0 },
		{ "  vorn_message   2,7", true, 2, 7 },
		{ "vorn_message = 99999999999999,1", true, 2147483647, 1 },
		{ "vorn_message = -3,4", true, -3, 4 },
		{ "vorn_message = 1", false, 0, 0 },
		{ "vorn_message = ,1", false, 0, 0 },
		{ "vorn_message = a,b", false, 0, 0 },
		{ "vorn_messages = 0,1", false, 0, 0 },
		{ "hello", false, 0, 0 },
		{ "", false, 0, 0 },
		{ "=== ,,,", false, 0, 0 },
	};
	for (row const &r : rows)
	{
		int id = -100, value = -100;
		EXPECT_EQ(r.ok, parse_output_request(r.text, id, value)) << r.text;
		if (r.ok)
		{
			EXPECT_EQ(r.id, id) << r.text;
			EXPECT_EQ(r.value, value) << r.text;
		}
	}
}

// a port nothing listens on now
int free_port()
{
	int const fd = ::socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in a{};
	a.sin_family = AF_INET;
	a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof(a));
	socklen_t len = sizeof(a);
	::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
	::close(fd);
	return ntohs(a.sin_port);
}

int connect_to(char const *address, int port)
{
	int const fd = ::socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in a{};
	a.sin_family = AF_INET;
	a.sin_port = htons(u16(port));
	::inet_pton(AF_INET, address, &a.sin_addr);
	if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof(a)) < 0)
	{
		::close(fd);
		return -1;
	}
	return fd;
}

// reads until the text holds the expected bytes or two seconds pass
std::string read_until(int fd, std::size_t length)
{
	std::string text;
	auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
	while ((text.size() < length) && (std::chrono::steady_clock::now() < deadline))
	{
		pollfd p{ fd, POLLIN, 0 };
		if (::poll(&p, 1, 50) > 0)
		{
			char buffer[4096];
			ssize_t const got = ::recv(fd, buffer, sizeof(buffer), 0);
			if (got <= 0)
				break;
			text.append(buffer, std::size_t(got));
		}
	}
	return text;
}

TEST(OutputNetwork, ServesLinesToEveryClient)
{
	vorn_test::output_capture capture;
	osd_options options;
	int const port = free_port();
	osd_module::ptr module = make_output_network();
	output_network_set_port(*module, port);
	auto *const output = dynamic_cast<output_module *>(module.get());
	ASSERT_EQ(0, module->start(options));

	int const first = connect_to("127.0.0.1", port);
	int const second = connect_to("127.0.0.1", port);
	ASSERT_GE(first, 0);
	ASSERT_GE(second, 0);
	// no machine: the greeting names no system
	EXPECT_EQ("vorn_start = \r", read_until(first, 14));
	EXPECT_EQ("vorn_start = \r", read_until(second, 14));

	// many lines at once: each arrives whole and in order
	std::string expected;
	for (int i = 0; i < 500; ++i)
	{
		output->report_output("lamp", i);
		expected += "lamp = " + std::to_string(i) + "\r";
	}
	EXPECT_EQ(expected, read_until(first, expected.size()));
	EXPECT_EQ(expected, read_until(second, expected.size()));

	// a client that leaves is dropped; the other still gets every line
	::close(second);
	std::this_thread::sleep_for(std::chrono::milliseconds(100));
	output->report_output(nullptr, 7);
	EXPECT_EQ("none = 7\r", read_until(first, 9));

	// a long name is cut to one 255-character line
	std::string const name(400, 'x');
	output->report_output(name.c_str(), 1);
	EXPECT_EQ(std::string(255, 'x'), read_until(first, 255));

	module->stop();
	EXPECT_EQ("vorn_stop = 1\r", read_until(first, 14));
	::close(first);
	EXPECT_TRUE(capture.error().empty());
}

TEST(OutputNetwork, ListensOnLoopbackOnlyAndReportsABusyPort)
{
	osd_options options;
	int const port = free_port();
	osd_module::ptr first = make_output_network();
	output_network_set_port(*first, port);
	ASSERT_EQ(0, first->start(options));

	// bound to 127.0.0.1 itself, not to every address: another address,
	// even of the loopback network, finds no server
	int const probe = connect_to("127.0.0.2", port);
	EXPECT_LT(probe, 0);
	if (probe >= 0)
		::close(probe);

	vorn_test::output_capture capture;
	osd_module::ptr second = make_output_network();
	output_network_set_port(*second, port);
	EXPECT_NE(0, second->start(options));
	EXPECT_NE(std::string::npos, capture.error().find("cannot listen on 127.0.0.1:" + std::to_string(port)));
	// a failed server takes nothing and stops quietly
	dynamic_cast<output_module *>(second.get())->report_output("x", 1);
	second->stop();
	first->stop();
}

} // anonymous namespace
