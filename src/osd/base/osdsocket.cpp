// TCP streams of "socket.host:port" paths on every host: opened for creation
// the path listens on that address for one client, otherwise it connects to
// the host and port.

#include "osdsocket.h"
#include "osdsocketfile.h"

#include <memory>
#include <new>
#include <string>

namespace {

using tcp = asio::ip::tcp;

class resolver_category_impl : public std::error_category
{
public:
	char const *name() const noexcept override { return "resolver"; }
	std::string message(int value) const override
	{
		switch (value)
		{
		case OSD_NAME_NOT_RESOLVED: return "Host name does not resolve";
		case OSD_NAME_LOOKUP_FAILED: return "Temporary failure in name resolution";
		default: return "Unknown resolver error";
		}
	}
};

} // anonymous namespace


std::error_category const &osd_resolver_category() noexcept
{
	static resolver_category_impl const category;
	return category;
}

std::error_condition osd_resolver_error(std::error_code const &ec) noexcept
{
	// no name server answered (a host without a network among them): said
	// as a failed lookup, not as a call that would block
	if (ec == asio::error::host_not_found_try_again)
		return std::error_condition(OSD_NAME_LOOKUP_FAILED, osd_resolver_category());
	if ((ec == asio::error::service_not_found) || (ec == asio::error::socket_type_not_supported) || (ec == asio::error::address_family_not_supported))
		return std::error_condition(std::errc::invalid_argument);
	// a name not known, or one without an address; on Windows the lookup's
	// errors are system errors, so only the named ones count there
	if ((ec == asio::error::host_not_found) || (ec == asio::error::no_data)
			|| (ec.category() != asio::system_category() && ((ec.category() == asio::error::get_netdb_category()) || (ec.category() == asio::error::get_addrinfo_category()))))
		return std::error_condition(OSD_NAME_NOT_RESOLVED, osd_resolver_category());
	return osd_socket_error(ec); // the host's own error (memory, flags, a failed call)
}


std::error_condition osd_open_socket(std::string_view hostport, osd_file::ptr &file, std::uint64_t &filesize) noexcept
{
	std::string_view host, port;
	if (std::error_condition const err = osd_split_host_port(hostport, host, port))
		return err;

	try
	{
		auto result = std::make_unique<osd_socket_file<tcp> >(std::errc::invalid_argument);
		std::error_code ec;
		tcp::resolver resolver(result->context());
		tcp::resolver::results_type const addresses = resolver.resolve(host, port, tcp::resolver::numeric_service, ec);
		if (ec)
			return osd_resolver_error(ec);

		// try each address the name gave until one accepts the connection
		std::error_condition err(std::errc::host_unreachable);
		bool connected = false;
		for (auto const &address : addresses)
		{
			if ((ec = result->open_socket(address.endpoint().protocol())))
			{
				err = osd_socket_error(ec);
				continue;
			}
			result->socket().connect(address.endpoint(), ec);
			if (!ec)
			{
				connected = true;
				break;
			}
			err = osd_socket_error(ec);
			result->socket().close(ec);
		}
		if (!connected)
			return err;

		// serial-style traffic: small writes should leave at once
		result->socket().set_option(tcp::no_delay(true), ec);
		if ((ec = result->start_streaming()))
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
		return osd_socket_error(e.code()); // the I/O context could not be made
	}
}

std::error_condition osd_open_listening_socket(std::string_view hostport, osd_file::ptr &file, std::uint64_t &filesize) noexcept
{
	std::string_view host, port;
	if (std::error_condition const err = osd_split_host_port(hostport, host, port))
		return err;

	try
	{
		auto result = std::make_unique<osd_socket_file<tcp> >(std::errc::bad_file_descriptor);
		std::error_code ec;
		tcp::resolver resolver(result->context());
		tcp::resolver::results_type const addresses = resolver.resolve(host, port, tcp::resolver::passive | tcp::resolver::numeric_service, ec);
		if (ec)
			return std::error_condition(std::errc::no_such_file_or_directory);

		std::error_condition err(std::errc::address_not_available);
		bool listening = false;
		for (auto const &address : addresses)
		{
			tcp::acceptor &acceptor = result->acceptor();
			if ((ec = result->open_acceptor(address.endpoint().protocol())))
			{
				err = osd_socket_error(ec);
				continue;
			}
			// a replaced listener's port is taken at once; small writes leave at once
			acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
			acceptor.set_option(tcp::no_delay(true), ec);
			acceptor.bind(address.endpoint(), ec);
			if (!ec)
				acceptor.listen(1, ec);
			if (!ec)
			{
				listening = true;
				break;
			}
			err = osd_socket_error(ec);
			acceptor.close(ec);
		}
		if (!listening)
			return err;
		if ((ec = result->start_serving()))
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

std::error_condition osd_open_socket_path(std::string_view path, std::uint32_t openflags, osd_file::ptr &file, std::uint64_t &filesize) noexcept
{
	std::string_view const hostport = path.substr(OSD_SOCKET_PREFIX.size());
	if (openflags & OPEN_FLAG_MAKE_FILE)
		return osd_open_listening_socket(hostport, file, filesize);
	return osd_open_socket(hostport, file, filesize);
}
