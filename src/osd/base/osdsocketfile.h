// Stream sockets as host files, over asio: the file object of the TCP
// streams on every host and of a host's local pipes.
#pragma once

#include "osdfile.h"

#include <asio/buffer.hpp>
#include <asio/error.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/socket_base.hpp>

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

// What each host does its own way (src/osd/<platform>/...socket.cpp).

// A host socket as asio holds it (the same type for every protocol).
using osd_socket_handle = asio::ip::tcp::socket::native_handle_type;

// Keeps a new socket from being inherited by programs the host starts.
void osd_keep_socket_private(osd_socket_handle handle) noexcept;

// A failed socket call as an error condition, read as the host's other
// file errors are.
std::error_condition osd_socket_error(std::error_code const &ec) noexcept;

// A failed name lookup as an error condition, alike on every host and for
// every caller (a socket path, the HTTP client): a name the resolver does
// not know, or knows no address of, is OSD_NAME_NOT_RESOLVED of
// osd_resolver_category() ("Host name does not resolve", as no errno
// number says it); a lookup that no name server answered (one to try again
// later, as on a host without a network) is OSD_NAME_LOOKUP_FAILED
// ("Temporary failure in name resolution"); a service or address family it
// cannot give is "invalid argument"; any other failure is the host's own
// error.
std::error_condition osd_resolver_error(std::error_code const &ec) noexcept;
std::error_category const &osd_resolver_category() noexcept;
constexpr int OSD_NAME_NOT_RESOLVED = 1;
constexpr int OSD_NAME_LOOKUP_FAILED = 2;


// A stream socket as a host file.  Neither direction ever waits, so that a
// device polling the connection from the emulation thread does not stall the
// machine: reads take what has arrived (0 bytes: nothing waiting, or the peer
// closed the connection), writes hand over what the host can take now and
// report "try again" for the rest (a peer that stops reading).
//
// A listening file takes its one client at the first read after the client
// arrived (that read gives 0 bytes); before then reads report "would block"
// and writes "not connected".  From then on it reads and writes the client.
//
// The file owns the I/O context its socket belongs to; nothing runs the
// context, as every call on the socket completes at once.
template <typename Protocol>
class osd_socket_file final : public osd_file
{
public:
	using socket_type = typename Protocol::socket;
	using acceptor_type = typename Protocol::acceptor;

	// length_error is what set_length reports: a connection opened by address
	// is a stream without a length (invalid argument), a served stream or a
	// pipe is no file that could be cut (bad file descriptor).
	explicit osd_socket_file(std::errc length_error)
		: m_context(1), m_socket(m_context), m_acceptor(m_context), m_length_error(length_error)
	{
	}

	~osd_socket_file() override
	{
		std::error_code ignored;
		m_acceptor.close(ignored);
		forget_path();
	}

	asio::io_context &context() noexcept { return m_context; }
	socket_type &socket() noexcept { return m_socket; }
	acceptor_type &acceptor() noexcept { return m_acceptor; }

	// Opens the socket, or the acceptor, for a protocol.
	std::error_code open_socket(Protocol const &protocol) noexcept
	{
		std::error_code ec;
		m_socket.open(protocol, ec);
		if (!ec)
			osd_keep_socket_private(m_socket.native_handle());
		return ec;
	}

	std::error_code open_acceptor(Protocol const &protocol) noexcept
	{
		std::error_code ec;
		m_acceptor.open(protocol, ec);
		if (!ec)
			osd_keep_socket_private(m_acceptor.native_handle());
		return ec;
	}

	// The socket is connected: from now on the file reads and writes it.
	std::error_code start_streaming() noexcept
	{
		std::error_code ec;
		m_socket.non_blocking(true, ec);
		return ec;
	}

	// The acceptor listens: the file takes its first client.  remove_path
	// names what the acceptor made in the file system (a local socket), taken
	// away once the listener is done.
	std::error_code start_serving(std::filesystem::path &&remove_path = std::filesystem::path()) noexcept
	{
		m_remove_path = std::move(remove_path);
		m_listening = true;
		std::error_code ec;
		m_acceptor.non_blocking(true, ec);
		// a client that gave up before it was taken is an error of this read,
		// not a reason to wait for the next client
		if (!ec)
			m_acceptor.set_option(asio::socket_base::enable_connection_aborted(true), ec);
		return ec;
	}

	std::error_condition read_at(void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		actual = 0;
		std::error_code ec;
		if (m_listening)
		{
			m_acceptor.accept(m_socket, ec);
			if ((ec == asio::error::would_block) || (ec == asio::error::try_again))
				return std::error_condition(std::errc::operation_would_block);
			if (ec)
				return osd_socket_error(ec);
			osd_keep_socket_private(m_socket.native_handle());
			if (std::error_code const streaming = start_streaming())
			{
				m_socket.close(ec);
				return osd_socket_error(streaming);
			}
			// one client: the listening socket is done
			m_acceptor.close(ec);
			m_listening = false;
			forget_path();
			return std::error_condition();
		}
		for (;;)
		{
			std::size_t const got = m_socket.read_some(asio::buffer(buffer, length), ec);
			if (!ec)
			{
				actual = std::uint32_t(got);
				return std::error_condition();
			}
			if ((ec == asio::error::would_block) || (ec == asio::error::try_again) || (ec == asio::error::eof))
				return std::error_condition();
			if (ec != asio::error::interrupted)
				return osd_socket_error(ec);
		}
	}

	// Hands over every byte; an interrupted call is made again, and a call
	// that takes nothing is an I/O error.  The host never raises a signal for
	// a closed peer: that is an error result.
	std::error_condition write_at(const void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		actual = 0;
		if (m_listening)
			return std::error_condition(std::errc::not_connected);
		auto const *const src = static_cast<const char *>(buffer);
		while (actual < length)
		{
			std::error_code ec;
			std::size_t const done = m_socket.write_some(asio::buffer(src + actual, length - actual), ec);
			if (ec == asio::error::interrupted)
				continue;
			if (ec)
				return osd_socket_error(ec);
			if (!done)
				return std::error_condition(std::errc::io_error);
			actual += std::uint32_t(done);
		}
		return std::error_condition();
	}

	std::error_condition set_length(std::uint64_t length) noexcept override
	{
		return std::error_condition(m_length_error);
	}

	std::error_condition flush_buffers() noexcept override
	{
		return std::error_condition(); // sent data is already with the host
	}

	bool is_stream() const noexcept override { return true; }

private:
	void forget_path() noexcept
	{
		if (!m_remove_path.empty())
		{
			std::error_code ignored;
			std::filesystem::remove(m_remove_path, ignored);
			m_remove_path.clear();
		}
	}

	asio::io_context m_context; // first: the sockets belong to it
	socket_type m_socket;
	acceptor_type m_acceptor;
	std::errc const m_length_error;
	bool m_listening = false;
	std::filesystem::path m_remove_path;
};
