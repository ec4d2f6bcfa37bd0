// The terminal's reads and writes as every host makes them: interrupted
// calls are tried again, and output goes on until all of it is taken.

#include "osdterminal.h"

#include <cerrno>

namespace osd::terminal {

long read_retrying(read_function read, void *buffer, std::size_t size)
{
	for (;;)
	{
		long const got = read(buffer, size);
		if ((got < 0) && (errno == EINTR))
			continue;
		return got;
	}
}

void write_all(write_function write, char const *text, std::size_t size)
{
	std::size_t done = 0;
	while (done < size)
	{
		long const put = write(text + done, size - done);
		if (put > 0)
			done += std::size_t(put);
		else if ((put < 0) && (errno == EINTR))
			continue;
		else
			break;
	}
}

} // namespace osd::terminal
