// Tests of the pseudo-terminal interface over a real host pseudo terminal:
// another program (here, the test itself) opens the slave side by its name.

#include "device/device.h"
#include "device/dipty.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/mconfig.h"

#include "emu/device_test_support.h"

#include "emu/bare_root_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

class serial_card_device : public device_t, public device_pty_interface
{
public:
	serial_card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);
	void on_start() override { }
};

} // anonymous namespace

DEFINE_DEVICE_TYPE(PTY_ROOT, vorn_test::bare_root_device, "pty_root", "Pseudo-terminal test root")
DEFINE_DEVICE_TYPE(SERIAL_CARD, serial_card_device, "pty_card", "Pseudo-terminal card")

namespace {

serial_card_device::serial_card_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, SERIAL_CARD, tag, owner, clock)
	, device_pty_interface(mconfig, *this)
{
}

game_driver const s_pty_driver{
	PTY_ROOT, "0", "2026", "Tests", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "ptytest" };

class PtyTest : public ::testing::Test
{
protected:
	PtyTest() : m_config(s_pty_driver, m_options)
	{
		card = &devtest::add_device<serial_card_device>(m_config, m_config.root_device(), "pty", SERIAL_CARD);
	}

	~PtyTest() override
	{
		if (m_slave >= 0)
			::close(m_slave);
	}

	// opens the other side, as a terminal program would
	void open_slave()
	{
		m_slave = ::open(card->slave_name(), O_RDWR | O_NOCTTY);
		ASSERT_GE(m_slave, 0) << card->slave_name();
	}

	// reads from the interface until count bytes arrived (the terminal passes
	// them on at once, but not necessarily in one piece)
	std::string read_some(std::size_t count)
	{
		std::string result;
		for (int tries = 0; (result.size() < count) && (tries < 200); ++tries)
		{
			u8 buffer[16];
			int const got = card->read_pty(buffer, sizeof(buffer));
			if (got < 0)
				break;
			result.append(reinterpret_cast<char const *>(buffer), got);
			if (result.size() < count)
				::usleep(5'000);
		}
		return result;
	}

	emu_options m_options;
	machine_config m_config;
	serial_card_device *card;
	int m_slave = -1;
};

} // anonymous namespace


TEST_F(PtyTest, AClosedInterfaceReadsNothing)
{
	EXPECT_STREQ(card->interface_type(), "pty");
	EXPECT_FALSE(card->is_opened());
	EXPECT_STREQ(card->slave_name(), "");

	u8 buffer[4] = { 1, 2, 3, 4 };
	EXPECT_EQ(card->read_pty(buffer, 4), -1);
	EXPECT_EQ(buffer[0], 1);
	EXPECT_EQ(buffer[3], 4);
	card->write_pty_byte('x');     // ignored
	card->close_host_pty();
	EXPECT_FALSE(card->is_opened());
}

TEST_F(PtyTest, BytesTravelBothWays)
{
	ASSERT_TRUE(card->open_host_pty());
	EXPECT_TRUE(card->is_opened());
	std::string const name = card->slave_name();
	EXPECT_EQ(name.compare(0, 5, "/dev/"), 0) << name;

	// opening again keeps the terminal
	EXPECT_TRUE(card->open_host_pty());
	EXPECT_EQ(card->slave_name(), name);

	// nobody at the other end yet: nothing to read, no error
	u8 buffer[8];
	EXPECT_EQ(card->read_pty(buffer, sizeof(buffer)), 0);

	open_slave();
	EXPECT_EQ(card->read_pty(buffer, sizeof(buffer)), 0);

	// from the terminal program to the device, unchanged (no line editing)
	char const typed[] = "AT\r\n\x03";
	ASSERT_EQ(::write(m_slave, typed, 5), 5);
	EXPECT_EQ(read_some(5), std::string(typed, 5));

	// from the device to the terminal program
	for (char c : std::string("OK\r\n"))
		card->write_pty_byte(u8(c));
	pollfd pfd{ m_slave, POLLIN, 0 };
	ASSERT_EQ(::poll(&pfd, 1, 2'000), 1);
	char received[8] = { };
	std::size_t total = 0;
	while (total < 4)
	{
		ASSERT_EQ(::poll(&pfd, 1, 2'000), 1);
		ssize_t const got = ::read(m_slave, received + total, sizeof(received) - total);
		ASSERT_GT(got, 0);
		total += std::size_t(got);
	}
	EXPECT_EQ(std::string(received, total), "OK\r\n");

	// a count of nothing reads nothing
	EXPECT_EQ(card->read_pty(buffer, 0), 0);
}

TEST_F(PtyTest, ClosingLetsTheTerminalGo)
{
	ASSERT_TRUE(card->open_host_pty());
	open_slave();
	card->close_host_pty();
	EXPECT_FALSE(card->is_opened());
	EXPECT_STREQ(card->slave_name(), "");
	u8 buffer[2] = { 7, 7 };
	EXPECT_EQ(card->read_pty(buffer, 2), -1);
	EXPECT_EQ(buffer[0], 7);

	// the terminal program sees the line hang up
	char c;
	EXPECT_LE(::read(m_slave, &c, 1), 0);

	// and a new terminal can be opened afterwards
	EXPECT_TRUE(card->open_host_pty());
	EXPECT_TRUE(card->is_opened());
}
