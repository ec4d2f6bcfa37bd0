// NABU network adapter with a remote segment server.  Each download runs to
// its end inside the request's handling, on the emulation thread: emulated
// time stands still meanwhile, and the timeouts bound how long that may be.

#include "bus/nabu/hcca_remote.h"

#include "input/ioport.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/save.h"

#include "des.h"
#include "emucore.h"
#include "hashing.h"
#include "http_client.h"
#include "options.h"
#include "osdprint.h"
#include "osdentry.h"
#include "strformat.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

DEFINE_DEVICE_TYPE(NABU_NETWORK_ADAPTER_REMOTE, bus::nabu::network_adapter_remote, "nabu_net_remote_adapter", "NABU Network Adapter - Remote")

namespace bus::nabu {

namespace {

constexpr u16 DEFAULT_PORT = 80;

using k = core_options::option_kind;

option_table_row const s_option_table[] = {
	{ nullptr,                                  nullptr,            k::kind_header,  "NABU NETWORK ADAPTER OPTIONS" },
	{ "segment_server",                         "",                 k::kind_string,  "host[:port] of the segment server of the remote network adapter (hcca_remote)" },
	{ "segment_key",                            "",                 k::kind_string,  "DES key of the segment server's files, 16 hexadecimal digits" },
	{ "segment_iv",                             "",                 k::kind_string,  "DES initial vector of the segment server's files, 16 hexadecimal digits" },
	{ "segment_connect(1-600)",                 "5",                k::kind_integer, "seconds a connection to the segment server may take" },
	{ "segment_timeout(1-600)",                 "10",               k::kind_integer, "seconds a download from the segment server may take" },
	{ nullptr,                                  nullptr,            k::kind_end,     nullptr }
};

// 16 hexadecimal digits, the first pair the first byte
bool parse_des_value(char const *text, std::array<u8, 8> &value)
{
	std::string_view const digits(text ? text : "");
	if (digits.size() != 16)
		return false;
	for (std::size_t i = 0; i < 16; ++i)
	{
		char const c = digits[i];
		int nibble;
		if (c >= '0' && c <= '9')
			nibble = c - '0';
		else if (c >= 'a' && c <= 'f')
			nibble = c - 'a' + 10;
		else if (c >= 'A' && c <= 'F')
			nibble = c - 'A' + 10;
		else
			return false;
		value[i / 2] = u8((i & 1) ? (value[i / 2] | nibble) : (nibble << 4));
	}
	return true;
}

// the server text goes into the request's "Host:" line: nothing in it may
// end that line or add to it
bool printable_without_blanks(std::string_view text)
{
	for (char const c : text)
	{
		unsigned char const u = static_cast<unsigned char>(c);
		if ((u <= 0x20) || (u == 0x7f))
			return false;
	}
	return true;
}

} // anonymous namespace


network_adapter_remote::network_adapter_remote(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: network_adapter_base(mconfig, NABU_NETWORK_ADAPTER_REMOTE, tag, owner, clock)
{
}

network_adapter_remote::~network_adapter_remote() = default;

option_table_row const *network_adapter_remote::option_table()
{
	return s_option_table;
}

void network_adapter_remote::remote_config_ports(device_t &owner, ioport_list &portlist, std::string &errorbuf)
{
	config_ports(owner, portlist, errorbuf);
	port_definition_builder b(owner, portlist, errorbuf);
	b.select_port_to_modify("CONFIG");
	b.alloc_field(IPT_CONFIG, 0x02, 0x02, "Network Cycle");
	b.alloc_setting(0x02, "Cycle 1").alloc_setting(0x00, "Cycle 2");
}

ioport_constructor network_adapter_remote::input_port_definition() const
{
	return &remote_config_ports;
}

void network_adapter_remote::on_start()
{
	network_adapter_base::on_start();

	emu_options const &options = machine().options();
	char const *const server_text = options.value_text("segment_server");
	std::string const server(server_text ? server_text : "");
	if (server.empty())
		throw emu_fatalerror("%s: the option segment_server is empty: give the segment server as host[:port]\n", tag());
	if (!printable_without_blanks(server))
		throw emu_fatalerror("%s: the option segment_server holds blanks or control characters\n", tag());
	try
	{
		auto const [host, port] = webpp::ClientBase::split_host_port(server, DEFAULT_PORT);
		if (host.empty() || !port)
			throw std::invalid_argument("no host or port");
	}
	catch (std::exception const &)
	{
		throw emu_fatalerror("%s: the option segment_server \"%s\" is not host[:port] with a port from 1 to 65535\n", tag(), server);
	}
	if (!parse_des_value(options.value_text("segment_key"), m_key))
		throw emu_fatalerror("%s: the option segment_key must be 16 hexadecimal digits, the DES key of the server's files\n", tag());
	if (!parse_des_value(options.value_text("segment_iv"), m_iv))
		throw emu_fatalerror("%s: the option segment_iv must be 16 hexadecimal digits, the initial vector of the server's files\n", tag());

	m_server = server;
	m_client = std::make_unique<webpp::http_client>(server, DEFAULT_PORT);
	s32 const connect_timeout = options.value_integer("segment_connect");
	s32 const request_timeout = options.value_integer("segment_timeout");
	m_client->connect_timeout = (connect_timeout > 0) ? connect_timeout : DEFAULT_CONNECT_TIMEOUT;
	m_client->request_timeout = (request_timeout > 0) ? request_timeout : DEFAULT_REQUEST_TIMEOUT;
	// the client reads a whole body before the adapter looks at its length:
	// a body somewhat over a segment is read and then refused as too large,
	// a far larger one fails the exchange like any receive error
	m_client->max_body_size = BODY_LIMIT;
	// a shutdown signal does not wait for a download's timeout: the
	// machine, which stands still meanwhile, is to take the exit request
	m_client->give_up = [] () { return osd_exit_requested(); };

	save_item(m_cycle1, "m_cycle1");
}

void network_adapter_remote::on_reset()
{
	network_adapter_base::on_reset();
	m_cycle1 = (m_config->read() & 0x02) != 0;
}

std::string network_adapter_remote::segment_path(u32 segment, bool cycle1)
{
	std::string const stem = util::string_format("%06Xnabu", segment & 0xffffff);
	md5_state state;
	md5_begin(state);
	md5_append(state, stem.data(), u32(stem.size()));
	u8 digest[16];
	md5_finish(digest, state);

	std::string name;
	for (int i = 0; i < 16; ++i)
		name += util::string_format(i ? "-%02X" : "%02X", digest[i]);
	return util::string_format(cycle1 ? "/cycle1/%s.npak" : "/cycle2/%s.npak", name);
}

std::error_condition network_adapter_remote::fetch_segment(u32 segment)
{
	segment &= 0xffffff;
	if ((m_segment_length && segment == m_segment) || segment == TIME_SEGMENT)
		return std::error_condition();
	// whatever happens below, the buffer is not a loaded segment any more
	m_segment_length = 0;
	if (!m_client)
		return std::make_error_condition(std::errc::no_such_device);

	// A failure of the exchange itself (the name, the connection, sending,
	// receiving, an answer whose framing cannot be read) ends the machine's
	// run with a fatal error that names the server and says what failed,
	// rather than answering "not found" to a NABU that would ask again and
	// again.  A download given up for a shutdown signal is not served, and
	// the machine goes on to its exit.
	std::shared_ptr<webpp::ClientBase::Response> response;
	try
	{
		response = m_client->send_request("GET", segment_path(segment, m_cycle1));
	}
	catch (std::system_error const &error)
	{
		if (error.code() == std::errc::operation_canceled)
			return std::make_error_condition(std::errc::operation_canceled);
		throw emu_fatalerror("Segment server (-segment_server %s) failed on segment %06X: %s", m_server, segment, error.what());
	}
	catch (std::exception const &error)
	{
		// the client's reading of the answer's numbers: what the server sent
		throw emu_fatalerror("Segment server (-segment_server %s) sent an answer to segment %06X that cannot be read: %s", m_server, segment, error.what());
	}

	// exactly this status text, reason phrase included.  Each refusal says
	// what the server sent, not only the condition's text.
	if (response->status_text != "200 OK")
	{
		m_fetch_failure = util::string_format("the server answered \"%s\"", response->status_text);
		return std::make_error_condition(std::errc::no_such_file_or_directory);
	}

	// the whole value counts: a length over the buffer is never cut down to
	// fit.  The client has read the body by this length, so the value is a
	// number; one that is not was refused by the client already
	std::string const *const length_text = response->header("Content-Length");
	if (!length_text)
	{
		m_fetch_failure = "the server's answer gives no Content-Length";
		return std::make_error_condition(std::errc::file_too_large);
	}
	std::string_view digits(*length_text);
	while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t'))
		digits.remove_prefix(1);
	while (!digits.empty() && (digits.back() == ' ' || digits.back() == '\t'))
		digits.remove_suffix(1);
	if (digits.empty())
		throw emu_fatalerror("Segment server (-segment_server %s) sent an answer to segment %06X that cannot be read: its Content-Length is empty", m_server, segment);
	std::uint64_t length = 0;
	for (char const c : digits)
	{
		if (c < '0' || c > '9')
			throw emu_fatalerror("Segment server (-segment_server %s) sent an answer to segment %06X that cannot be read: its Content-Length is not a number", m_server, segment);
		// saturates: any length past the buffer is refused alike
		length = std::min<std::uint64_t>(length * 10 + unsigned(c - '0'), std::uint64_t(SEGMENT_SIZE) + 1);
	}
	if (!length)
	{
		m_fetch_failure = "the server sent an empty file (Content-Length 0)";
		return std::make_error_condition(std::errc::file_too_large);
	}
	if (length > SEGMENT_SIZE)
	{
		m_fetch_failure = util::string_format("the server's file of %s bytes is larger than a segment (%u bytes)", digits, SEGMENT_SIZE);
		return std::make_error_condition(std::errc::file_too_large);
	}

	response->body.read(reinterpret_cast<char *>(m_segment_data.get()), std::streamsize(length));
	if (!response->body || (std::uint64_t(response->body.gcount()) != length))
	{
		m_fetch_failure = util::string_format("the server's answer holds %d of the %u bytes its Content-Length gives", std::max<std::streamsize>(response->body.gcount(), 0), u32(length));
		return std::make_error_condition(std::errc::io_error);
	}

	// every file is decrypted from the same initial vector; DES works on
	// whole blocks of 8 bytes
	std::array<u8, 8> const key = m_key;
	std::array<u8, 8> iv = m_iv;
	if (des_cbc_crypt(key.data(), m_segment_data.get(), u32(length), DES_MODE_DECRYPT | DES_MODE_SUCCESS_ZERO, iv.data()))
	{
		m_fetch_failure = util::string_format("the server's file of %u bytes is no whole number of 8-byte DES blocks", u32(length));
		return std::make_error_condition(std::errc::invalid_argument);
	}

	// a file that does not decrypt to packets was encrypted under another
	// key or vector: the NABU is told "not found" at once, not "found" and
	// then nothing
	std::vector<segment_packet> packets;
	if (parse_packet_file(m_segment_data.get(), u32(length), packets))
	{
		m_fetch_failure = "the server's file could not be read with the key given (-segment_key and -segment_iv): it does not decrypt to packets";
		return std::make_error_condition(std::errc::invalid_argument);
	}

	m_segment_length = u32(length);
	return std::error_condition();
}

} // namespace bus::nabu
