// Sockets on POSIX: new sockets are closed in programs the host starts, and
// failed socket calls read as the host's other file errors.

#include "osdsocketfile.h"

#include <fcntl.h>

void osd_keep_socket_private(osd_socket_handle handle) noexcept
{
	// asio opens and accepts sockets without close-on-exec
	int const flags = ::fcntl(handle, F_GETFD);
	if (flags >= 0)
		::fcntl(handle, F_SETFD, flags | FD_CLOEXEC);
}

std::error_condition osd_socket_error(std::error_code const &ec) noexcept
{
	if (ec.category() == asio::error::get_system_category())
		return osd_errno_condition(ec.value());
	return ec.default_error_condition();
}
