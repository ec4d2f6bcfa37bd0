// Command files on POSIX: regular files read as they are, FIFOs (and
// terminals and other streams) read in waits of a tenth of a second each.

#include "osdcmdstream.h"
#include "osdentry.h"

#include <cerrno>
#include <ios>
#include <streambuf>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// a wait for a writer's bytes gives way to an exit request this often
constexpr int WAIT_PIECE_MS = 100;

class command_streambuf final : public std::streambuf
{
public:
	command_streambuf(int fd, bool stream) : m_fd(fd), m_stream(stream) { }
	~command_streambuf() override { ::close(m_fd); }

	command_streambuf(command_streambuf const &) = delete;
	command_streambuf &operator=(command_streambuf const &) = delete;

protected:
	int_type underflow() override
	{
		if (gptr() < egptr())
			return traits_type::to_int_type(*gptr());
		for (;;)
		{
			// a FIFO that nobody has opened for writing yet, or whose writer
			// is quiet, is waited for; its writer closing it ends it
			if (m_stream)
			{
				if (osd_exit_requested())
					return traits_type::eof();
				pollfd pfd{ m_fd, POLLIN, 0 };
				int const ready = ::poll(&pfd, 1, WAIT_PIECE_MS);
				if ((ready < 0) && (errno != EINTR))
					throw std::ios_base::failure("wait error");
				if (ready <= 0)
					continue;
			}
			ssize_t const got = ::read(m_fd, m_buffer, sizeof(m_buffer));
			if (got > 0)
			{
				setg(m_buffer, m_buffer, m_buffer + got);
				return traits_type::to_int_type(*gptr());
			}
			if (got == 0)
				return traits_type::eof();
			if ((errno == EINTR) || (m_stream && ((errno == EAGAIN) || (errno == EWOULDBLOCK))))
				continue;
			// the stream takes this as an error of the read (its bad bit),
			// not as the end of the file
			throw std::ios_base::failure("read error");
		}
	}

private:
	int m_fd;
	bool m_stream;
	char m_buffer[4096];
};

class command_stream final : public std::istream
{
public:
	command_stream(int fd, bool stream) : std::istream(nullptr), m_buffer(fd, stream) { rdbuf(&m_buffer); }

private:
	command_streambuf m_buffer;
};

} // anonymous namespace

std::unique_ptr<std::istream> osd_open_command_stream(std::string const &path)
{
	// a FIFO opened without a writer would wait in the open itself
	int const fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0)
		return nullptr;
	struct stat st;
	if (::fstat(fd, &st) < 0)
	{
		::close(fd);
		return nullptr;
	}
	bool const stream = S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode);
	if (!stream)
	{
		// files read as ever
		int const flags = ::fcntl(fd, F_GETFL);
		if ((flags < 0) || (::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0))
		{
			::close(fd);
			return nullptr;
		}
	}
	return std::make_unique<command_stream>(fd, stream);
}
