// The host side of a pseudo terminal the machine's serial card opened: its
// slave opened raw, so the line discipline neither echoes nor translates,
// and read and written without waiting.
#pragma once

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace vorn_test {

class host_terminal
{
public:
	explicit host_terminal(char const *slave)
	{
		m_fd = ::open(slave, O_RDWR | O_NOCTTY | O_NONBLOCK);
		if (m_fd < 0)
			return;
		termios t;
		::tcgetattr(m_fd, &t);
		::cfmakeraw(&t);
		::tcsetattr(m_fd, TCSANOW, &t);
	}
	~host_terminal() { if (m_fd >= 0) ::close(m_fd); }
	host_terminal(host_terminal const &) = delete;
	host_terminal &operator=(host_terminal const &) = delete;

	bool is_open() const { return m_fd >= 0; }

	// true when the whole text was taken
	bool send(std::string const &text) { return ::write(m_fd, text.data(), text.size()) == ssize_t(text.size()); }

	// what has arrived, without waiting
	std::string receive()
	{
		std::string got;
		char buffer[256];
		ssize_t n;
		while ((n = ::read(m_fd, buffer, sizeof(buffer))) > 0)
			got.append(buffer, std::size_t(n));
		return got;
	}

private:
	int m_fd = -1;
};

} // namespace vorn_test
