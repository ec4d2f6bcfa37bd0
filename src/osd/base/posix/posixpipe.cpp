// Local pipes on POSIX: "//./pipe/NAME" is a Unix socket NAME in the user's
// runtime folder ($XDG_RUNTIME_DIR), readable and writable by the user only.
// Opened for creation a pipe that nobody serves yet is created and served,
// as a listening socket serves its one client; otherwise it is connected to.

#include "osdsocketfile.h"
#include "posix/posixfile.h"

#include <asio/local/stream_protocol.hpp>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

std::error_condition osd_posix::pipe_socket_path(std::string_view name, std::string &path) noexcept
{
	if (name.empty() || (name == ".") || (name == "..") || (name.find('/') != std::string_view::npos) || (name.find('\0') != std::string_view::npos))
		return std::error_condition(std::errc::invalid_argument);
	try
	{
		char const *const runtime = std::getenv("XDG_RUNTIME_DIR");
		std::string folder;
		if (runtime && (runtime[0] == '/'))
		{
			folder = runtime;
		}
		else
		{
			// a folder of the user's own, as the runtime folder would be
			folder = "/tmp/vorn-pipes-" + std::to_string(::getuid());
			if ((::mkdir(folder.c_str(), 0700) < 0) && (errno != EEXIST))
				return last_error();
			struct stat st;
			if ((::lstat(folder.c_str(), &st) < 0) || !S_ISDIR(st.st_mode) || (st.st_uid != ::getuid()) || (st.st_mode & 077))
				return std::error_condition(std::errc::permission_denied);
		}
		path = folder + "/" + std::string(name);
		if (path.size() >= sizeof(sockaddr_un::sun_path))
			return std::error_condition(std::errc::filename_too_long);
		return std::error_condition();
	}
	catch (std::bad_alloc const &)
	{
		return std::error_condition(std::errc::not_enough_memory);
	}
}

std::error_condition osd_posix::open_pipe(std::string_view name, std::uint32_t openflags, osd_file::ptr &file, std::uint64_t &filesize) noexcept
{
	using local = asio::local::stream_protocol;

	std::string path;
	if (std::error_condition const err = pipe_socket_path(name, path))
		return err;

	try
	{
		local::endpoint const address(path);
		auto result = std::make_unique<osd_socket_file<local> >(std::errc::bad_file_descriptor);
		std::error_code ec;
		if ((ec = result->open_socket(local())))
			return osd_socket_error(ec);
		result->socket().connect(address, ec);
		if (!ec)
		{
			if ((ec = result->start_streaming()))
				return osd_socket_error(ec);
			file = std::move(result);
			filesize = 0;
			return std::error_condition();
		}
		std::error_condition const refused = osd_socket_error(ec);
		result->socket().close(ec);
		if (!(openflags & OPEN_FLAG_MAKE_FILE))
			return refused;

		// nobody serves it: serve it, replacing a socket left by a server gone
		struct stat st;
		if ((::lstat(path.c_str(), &st) == 0) && S_ISSOCK(st.st_mode))
			::unlink(path.c_str());
		std::filesystem::path made(path);
		local::acceptor &acceptor = result->acceptor();
		if ((ec = result->open_acceptor(local())))
			return osd_socket_error(ec);
		acceptor.bind(address, ec);
		if (ec)
			return osd_socket_error(ec);
		if (::chmod(path.c_str(), 0600) < 0)
			ec = std::error_code(errno, asio::error::get_system_category());
		else
			acceptor.listen(1, ec);
		if (ec)
		{
			::unlink(path.c_str());
			return osd_socket_error(ec);
		}
		// the socket in the folder goes when the file has its client or closes
		if ((ec = result->start_serving(std::move(made))))
			return osd_socket_error(ec);

		file = std::move(result);
		filesize = 0;
		return std::error_condition();
	}
	catch (std::bad_alloc const &)
	{
		return std::error_condition(std::errc::not_enough_memory);
	}
	catch (std::system_error const &e)
	{
		return osd_socket_error(e.code());
	}
}
