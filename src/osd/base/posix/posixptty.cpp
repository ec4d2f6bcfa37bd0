// Pseudo terminals on POSIX: the emulated serial port holds the master side,
// and another program opens the slave side by its name.

#include "osdfile.h"
#include "posix/posixfile.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The master side of a pseudo terminal, non-blocking: reads take what the
// other side has written so far, and 0 bytes means nothing is waiting.
class posix_pty final : public osd_file
{
public:
	explicit posix_pty(int fd) noexcept : m_fd(fd) { }
	~posix_pty() override { ::close(m_fd); }

	std::error_condition read_at(void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		// EIO: no program has the slave side open at the moment, which for
		// a serial line is a cable with nobody at the other end
		return osd_posix::read_waiting(
				[this, buffer, length] () { return ::read(m_fd, buffer, length); },
				[] (int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EIO; },
				actual);
	}

	std::error_condition write_at(const void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		// takes as much as the terminal has room for; anything left over is
		// an error (a full terminal reports "try again")
		return osd_posix::write_all(
				[this] (const char *src, std::uint32_t count) { return ::write(m_fd, src, count); },
				buffer, length, actual);
	}

	std::error_condition set_length(std::uint64_t length) noexcept override
	{
		return std::error_condition(std::errc::invalid_argument); // a terminal has no length
	}

	std::error_condition flush_buffers() noexcept override
	{
		return std::error_condition();
	}

	bool is_stream() const noexcept override { return true; }

private:
	int const m_fd;
};

} // anonymous namespace


std::error_condition osd_file::open_pseudo_terminal(ptr &file, std::string &name) noexcept
{
	int const fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
		return osd_posix::last_error();

	auto fail = [fd] () noexcept
	{
		std::error_condition const err = osd_posix::last_error();
		::close(fd);
		return err;
	};

	if (::grantpt(fd) < 0 || ::unlockpt(fd) < 0)
		return fail();

	// a serial line carries bytes unchanged: no echo, no line editing, no
	// translation of line ends
	struct termios tio;
	if (::tcgetattr(fd, &tio) < 0)
		return fail();
	::cfmakeraw(&tio);
	if (::tcsetattr(fd, TCSANOW, &tio) < 0)
		return fail();

	int const fl = ::fcntl(fd, F_GETFL);
	if (fl < 0 || ::fcntl(fd, F_SETFL, fl | O_NONBLOCK) < 0)
		return fail();

	char slave[256];
	if (::ptsname_r(fd, slave, sizeof(slave)) != 0)
		return fail();

	try
	{
		std::string slavename(slave);
		ptr result(new posix_pty(fd));
		file = std::move(result);
		name = std::move(slavename);
		return std::error_condition();
	}
	catch (std::bad_alloc const &)
	{
		::close(fd);
		return std::error_condition(std::errc::not_enough_memory);
	}
}
