// The GDB remote stub.  Everything runs on the emulation thread: while the
// machine is stopped the stub holds it inside the debugger's wait loop and
// serves the client byte by byte; while it runs, the frame update hands the
// stub whatever arrived since the last frame, so the client's interrupt
// (0x03) can stop the machine.
//
// One client at a time: when it goes without "D" or "k" the machine stays
// as it is and the port listens again.  "D" lets the machine run free: every
// later stop resumes at once, until a new client connects, which stops the
// machine as an interrupt would.

#include "modules/debugger/gdbstub.h"
#include "modules/provider_creators.h"

#include "osdcore.h"
#include "osdprint.h"
#include "osdentry.h"
#include "osdoptions.h"
#include "osdsocketfile.h"

#include "debugger/debugcon.h"
#include "debugger/debugcpu.h"
#include "debugger/debugger.h"
#include "debugger/express.h"
#include "debugger/points.h"
#include "debugger/textbuf.h"
#include "device/devcpu.h"
#include "device/device.h"
#include "device/dimemory.h"
#include "device/distate.h"
#include "emucore.h"
#include "memory/emumem.h"
#include "runtime/machine.h"

#include "strformat.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

namespace {

//**************************************************************************
//  TEXT HELPERS
//**************************************************************************

// The stub's messages go out at once: a standard output sent to a file or a
// pipe would hold them until the program ends, and a client or a log
// reader may be waiting for them.
void print_message(std::string const &text)
{
	osd_print_info("%s", text);
	std::fflush(stdout);
}

int hex_digit_value(char c)
{
	if ((c >= '0') && (c <= '9'))
		return c - '0';
	if ((c >= 'a') && (c <= 'f'))
		return c - 'a' + 10;
	if ((c >= 'A') && (c <= 'F'))
		return c - 'A' + 10;
	return -1;
}

bool is_blank(char c)
{
	return (c == ' ') || (c == '\t') || (c == '\n') || (c == '\v') || (c == '\f') || (c == '\r');
}

// A hexadecimal number as "%llx" reads one: blanks skipped, an optional
// sign and "0x"; at least one digit.  An overlong number saturates.
bool scan_hex(char const *&p, u64 &value)
{
	char const *s = p;
	while (is_blank(*s))
		++s;
	bool negative = false;
	if ((*s == '+') || (*s == '-'))
		negative = (*s++ == '-');
	if ((s[0] == '0') && ((s[1] == 'x') || (s[1] == 'X')) && (hex_digit_value(s[2]) >= 0))
		s += 2;
	if (hex_digit_value(*s) < 0)
		return false;
	u64 v = 0;
	for (; hex_digit_value(*s) >= 0; ++s)
		v = (v > (std::numeric_limits<u64>::max() >> 4)) ? std::numeric_limits<u64>::max() : ((v << 4) | u64(hex_digit_value(*s)));
	value = negative ? (u64(0) - v) : v;
	p = s;
	return true;
}

// a decimal number as "%d" reads one, saturating
bool scan_decimal(char const *&p, s64 &value)
{
	char const *s = p;
	while (is_blank(*s))
		++s;
	bool negative = false;
	if ((*s == '+') || (*s == '-'))
		negative = (*s++ == '-');
	if ((*s < '0') || (*s > '9'))
		return false;
	s64 v = 0;
	for (; (*s >= '0') && (*s <= '9'); ++s)
		v = (v > (std::numeric_limits<s32>::max() / 10 + 1)) ? v : (v * 10 + (*s - '0'));
	value = negative ? -v : v;
	p = s;
	return true;
}

// the byte order of a 16-, 32- or 64-bit value reversed; other sizes stay
u64 reverse_bytes(u64 value, int bits)
{
	if ((bits != 16) && (bits != 32) && (bits != 64))
		return value;
	u64 result = 0;
	for (int i = 0; i < bits / 8; ++i, value >>= 8)
		result = (result << 8) | (value & 0xff);
	return result;
}

bool expect_char(char const *&p, char c)
{
	if (*p != c)
		return false;
	++p;
	return true;
}

} // anonymous namespace


// '#', '$' and '}' cannot stand in packet data: each becomes '}' and the
// character XOR 0x20
std::string escape_gdb_specials(std::string_view text)
{
	std::string result;
	result.reserve(text.size());
	for (char const c : text)
	{
		if ((c == '#') || (c == '$') || (c == '}'))
		{
			result += '}';
			result += char(c ^ 0x20);
		}
		else
		{
			result += c;
		}
	}
	return result;
}

// exactly n pairs of hexadecimal digits and nothing after them
bool hex_to_bytes(std::string_view text, std::size_t n, std::vector<u8> &bytes)
{
	if ((text.size() / 2 != n) || (text.size() % 2))
		return false;
	bytes.resize(n);
	for (std::size_t i = 0; i < n; ++i)
	{
		int const hi = hex_digit_value(text[i * 2]);
		int const lo = hex_digit_value(text[i * 2 + 1]);
		if ((hi < 0) || (lo < 0))
			return false;
		bytes[i] = u8((hi << 4) | lo);
	}
	return true;
}

// removes the first watchpoint of space 0 with this type, address and
// length; false when none matched
bool remove_watchpoint_matching(device_debug &debug, int type, offs_t address, offs_t length)
{
	auto const &spaces = debug.watchpoint_vector();
	if (spaces.empty())
		return false;
	for (auto const &wp : spaces[0])
	{
		if ((int(wp->type()) == type) && (wp->address() == address) && (wp->length() == length))
			return debug.remove_watchpoint(wp->index());
	}
	return false;
}


//**************************************************************************
//  THE TCP CONNECTION
//**************************************************************************

namespace {

using tcp = asio::ip::tcp;

// The port on 127.0.0.1 only: a client can read and write the machine's
// memory and run any console command, and no one on the network may.  Not
// the host's socket file: that takes one client for good and reads a client
// that went as a quiet one, and the stub must see a client go to listen
// again.  Like the socket file's, these sockets stay out of the programs
// the host starts.
class gdbstub_tcp_connection : public gdbstub_connection
{
public:
	gdbstub_tcp_connection() = default;

	~gdbstub_tcp_connection() override { close(); }

	bool listen(int port) override
	{
		m_port = port;
		m_serving = true;
		// the context and its sockets take descriptors of their own (the
		// reactor's, its interrupter's): made only for a stub that
		// listens, so that every other run keeps them, and a host that
		// has none to give fails the listen
		if (!m_io)
		{
			try
			{
				m_io = std::make_unique<io>();
			}
			catch (std::system_error const &)
			{
				return false;
			}
		}
		return open_acceptor();
	}

	status read(u8 *buffer, u32 length, u32 &actual) override
	{
		actual = 0;
		std::error_code ec;
		if (!m_io)
			return status::nothing;
		tcp::socket &socket = m_io->socket;
		tcp::acceptor &acceptor = m_io->acceptor;
		if (!socket.is_open())
		{
			if (!m_serving || (!acceptor.is_open() && !open_acceptor()))
				return status::nothing;
			acceptor.accept(socket, ec);
			if (ec)
			{
				socket.close(ec);
				return status::nothing;
			}
			osd_keep_socket_private(socket.native_handle());
			socket.non_blocking(true, ec);
			socket.set_option(tcp::no_delay(true), ec);
			// one client: nobody else connects until it goes
			acceptor.close(ec);
			return status::accepted;
		}
		for (;;)
		{
			std::size_t const got = socket.read_some(asio::buffer(buffer, length), ec);
			if (!ec)
			{
				actual = u32(got);
				return got ? status::data : status::nothing;
			}
			if ((ec == asio::error::would_block) || (ec == asio::error::try_again))
				return status::nothing;
			if (ec != asio::error::interrupted)
				break;
		}
		// the end of the stream, or a broken one
		drop();
		return status::closed;
	}

	void write(std::string_view data) override
	{
		if (!m_io || !m_io->socket.is_open() || m_broken)
			return;
		tcp::socket &socket = m_io->socket;
		std::size_t done = 0;
		while (done < data.size())
		{
			std::error_code ec;
			std::size_t const put = socket.write_some(asio::buffer(data.data() + done, data.size() - done), ec);
			done += put;
			if ((ec == asio::error::would_block) || (ec == asio::error::try_again))
				socket.wait(tcp::socket::wait_write, ec);
			if (ec && (ec != asio::error::would_block) && (ec != asio::error::try_again) && (ec != asio::error::interrupted))
			{
				// the next read tells the stub the client is gone
				m_broken = true;
				return;
			}
		}
	}

	void drop() override
	{
		std::error_code ec;
		m_broken = false;
		if (!m_io)
			return;
		m_io->socket.close(ec);
		if (m_serving)
			open_acceptor();
	}

	void close() override
	{
		std::error_code ec;
		m_serving = false;
		if (!m_io)
			return;
		m_io->socket.close(ec);
		m_io->acceptor.close(ec);
	}

	void idle() override
	{
		osd_sleep_ticks(osd_ticks_per_second() / 1000);
	}

private:
	// the context and the sockets it serves
	struct io
	{
		io() : acceptor(context), socket(context) { }

		asio::io_context context{ 1 };
		tcp::acceptor acceptor;
		tcp::socket socket;
	};

	bool open_acceptor()
	{
		std::error_code ec;
		tcp::acceptor &acceptor = m_io->acceptor;
		if (acceptor.is_open())
			return true;
		tcp::endpoint const endpoint(asio::ip::address_v4::loopback(), u16(m_port));
		acceptor.open(endpoint.protocol(), ec);
		if (!ec)
			osd_keep_socket_private(acceptor.native_handle());
		if (!ec)
			acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
		if (!ec)
			acceptor.bind(endpoint, ec);
		if (!ec)
			acceptor.listen(1, ec);
		if (!ec)
			acceptor.non_blocking(true, ec);
		if (ec)
		{
			acceptor.close(ec);
			return false;
		}
		return true;
	}

	std::unique_ptr<io> m_io;
	int m_port = 0;
	bool m_serving = false;  // from listen to close
	bool m_broken = false;
};

// the methods of a web request: a page may make a browser post to the port,
// and such a request must never reach the console
char const *const f_http_methods[] = { "GET ", "POST ", "PUT ", "HEAD ", "OPTIONS ", "DELETE ", "PATCH ", "CONNECT ", "TRACE " };

char const *const f_type_names[] = { "int", "code_ptr", "data_ptr", "i387_ext" };

} // anonymous namespace


std::unique_ptr<gdbstub_connection> make_gdbstub_tcp_connection()
{
	return std::make_unique<gdbstub_tcp_connection>();
}


//**************************************************************************
//  CONSTRUCTION AND MODULE INTERFACE
//**************************************************************************

debug_gdbstub::debug_gdbstub() : debug_gdbstub(make_gdbstub_tcp_connection())
{
}

debug_gdbstub::debug_gdbstub(std::unique_ptr<gdbstub_connection> &&connection) :
	osd_module("debugger", "gdbstub"),
	m_connection(std::move(connection))
{
}

debug_gdbstub::~debug_gdbstub() = default;

int debug_gdbstub::start(osd_options const &options)
{
	m_port = options.value_integer("debugger_port");
	return 0;
}

void debug_gdbstub::stop()
{
	// the machine is going: nothing of it may be touched any more, but the
	// client stays connected for the next machine
	m_machine = nullptr;
	m_bound_machine = nullptr;
	m_cpu = nullptr;
	m_state = nullptr;
	m_memory = nullptr;
	m_address_space = nullptr;
	m_console = nullptr;
}

void debug_gdbstub::start_debugger(running_machine &machine)
{
	stop();
	m_machine = &machine;
}


//**************************************************************************
//  BINDING TO A MACHINE
//**************************************************************************

// At the first stop of every machine: the CPU, its registers and the
// console are found again (a hard reset makes a new machine); the port is
// opened once and the connection kept.
void debug_gdbstub::bind_machine()
{
	m_cpu = nullptr;
	for (device_t *const device : debugger_device_list(*m_machine))
	{
		if (dynamic_cast<cpu_device *>(device))
		{
			m_cpu = device;
			break;
		}
	}
	if (!m_cpu)
		throw emu_fatalerror("gdbstub: cannot find any CPUs\n");

	auto const found = gdb_register_maps.find(m_cpu->type_shortname());
	if (found == gdb_register_maps.end())
	{
		char const *const name = m_cpu->type_shortname();
		m_cpu = nullptr;
		throw emu_fatalerror("gdbstub: cpuname %s not found in gdb stub descriptions\n", name);
	}
	gdb_register_map const &map = *found->second;

	m_state = nullptr;
	m_cpu->interface(m_state);
	m_memory = m_cpu->memory_interface();
	m_address_space = (m_memory && m_memory->has_space(0)) ? &m_memory->space(0) : nullptr;
	m_console = &m_machine->debugger().console();
	m_is_be = m_address_space && (m_address_space->endianness() == ENDIANNESS_BIG);
	m_gdb_arch = map.arch;
	m_gdb_feature = map.feature;

	m_gdb_registers.clear();
	m_stop_reply_registers.clear();
	m_target_xml.clear();
	m_address_map.clear();
	m_dbg_watchpoint_hit = false;
	for (gdb_register_description const &row : map.registers)
	{
		device_state_entry const *entry = nullptr;
		if (m_state)
		{
			for (auto const &e : m_state->state_entries())
			{
				if (e->symbol() == row.state_name)
				{
					entry = e.get();
					break;
				}
			}
		}
		if (!entry)
		{
			osd_print_info("gdbstub: could not find register [%s]\n", row.gdb_name);
			continue;
		}
		int const regnum = int(m_gdb_registers.size());
		int const bitsize = (row.size == -1) ? (entry->size() * 8) : row.size;
		m_gdb_registers.push_back(gdb_register{ row.gdb_name, regnum, row.type, bitsize, entry->index() });
		if (row.stop_packet)
			m_stop_reply_registers.insert(regnum);
	}

	if (!m_listening)
	{
		if (!m_connection->listen(m_port))
			throw emu_fatalerror("gdbstub: failed to start listening on port %d\n", m_port);
		m_listening = true;
		// a client may be waiting for this line to connect
		print_message(util::string_format("gdbstub: listening on port %d\n", m_port));
	}
	m_bound_machine = m_machine;
}

device_debug *debug_gdbstub::cpu_debug() const
{
	return m_cpu ? m_cpu->debug() : nullptr;
}

void debug_gdbstub::resume_cpu()
{
	if (device_debug *const debug = cpu_debug())
		debug->go();
	else if (m_machine)
		m_machine->debugger().cpu().set_execution_running();
}


//**************************************************************************
//  WAITING AND POLLING
//**************************************************************************

void debug_gdbstub::enter_debugger(device_t &device, bool first_stop)
{
	if (!m_machine)
		m_machine = &device.machine();
	if (m_bound_machine != m_machine)
		bind_machine();
	if (m_detached)
	{
		// nobody listens to stops: run on, as the null front end does
		resume_cpu();
		return;
	}

	if (first_stop)
	{
		device_debug *const debug = cpu_debug();
		debug_watchpoint const *const wp = debug ? debug->triggered_watchpoint() : nullptr;
		m_dbg_watchpoint_hit = wp != nullptr;
		if (wp)
		{
			m_dbg_watchpoint_type = int(wp->type());
			m_dbg_watchpoint_address = wp->address();
			debug->set_triggered_watchpoint(nullptr);
		}
		if (m_send_stop_packet)
		{
			report_stop();
			m_send_stop_packet = false;
		}
	}

	debugger_cpu &cpu = m_machine->debugger().cpu();
	while (cpu.is_stopped())
	{
		if (m_machine->exit_pending() || m_machine->hard_reset_pending())
			break;
		// a shutdown or hang-up signal ends the run even while the stub waits
		if (osd_take_exit_request())
		{
			m_machine->request_exit();
			break;
		}
		if (!receive())
			m_connection->idle();
	}
}

void debug_gdbstub::refresh_debugger()
{
	// between machines the client's bytes wait for the next machine's first
	// stop: nothing of the old machine may answer them
	if (!m_bound_machine || (m_bound_machine != m_machine))
		return;
	// nor may a machine that is going answer them, even one that a command
	// among these very bytes sends away: the rest wait for the next machine
	while (!m_machine->exit_pending() && !m_machine->hard_reset_pending() && receive())
	{
	}
}

// Handles one received byte, reading more from the connection when the
// buffer is used up; false when nothing was there.
bool debug_gdbstub::receive()
{
	if (m_readbuf_pos >= m_readbuf_len)
	{
		u32 got = 0;
		gdbstub_connection::status const what = m_connection->read(m_readbuf, sizeof(m_readbuf), got);
		m_readbuf_pos = 0;
		m_readbuf_len = (what == gdbstub_connection::status::data) ? got : 0;
		if (what != gdbstub_connection::status::data)
		{
			on_connection(what);
			return what != gdbstub_connection::status::nothing;
		}
	}
	u8 const data = m_readbuf[m_readbuf_pos++];
	if (m_sniffing)
		sniff_byte(data);
	else
		handle_byte(data);
	return true;
}

void debug_gdbstub::on_connection(gdbstub_connection::status what)
{
	if ((what != gdbstub_connection::status::accepted) && (what != gdbstub_connection::status::closed))
		return;
	m_readbuf_state = 0;
	m_readbuf_len = m_readbuf_pos = 0;
	m_send_stop_packet = false;
	m_sniffing = what == gdbstub_connection::status::accepted;
	m_sniffed.clear();
	if (what == gdbstub_connection::status::accepted)
	{
		// a client that arrives while the machine runs stops it
		m_detached = false;
		m_target_xml_sent = false;
		if (m_machine)
			m_machine->debugger().cpu().set_execution_stopped();
	}
}

// A new client's first bytes: a web request is closed unanswered; anything
// else goes on to the receiver.
void debug_gdbstub::sniff_byte(u8 data)
{
	m_sniffed += char(data);
	bool prefix = false;
	for (char const *const method : f_http_methods)
	{
		std::string_view const m(method);
		if (m == m_sniffed)
		{
			m_sniffing = false;
			m_sniffed.clear();
			m_readbuf_len = m_readbuf_pos = 0;
			m_connection->drop();
			return;
		}
		if (m.substr(0, m_sniffed.size()) == m_sniffed)
			prefix = true;
	}
	if (prefix)
		return;
	m_sniffing = false;
	std::string const held = std::move(m_sniffed);
	m_sniffed.clear();
	for (char const c : held)
		handle_byte(u8(c));
}


//**************************************************************************
//  RECEIVER AND FRAMING
//**************************************************************************

void debug_gdbstub::handle_byte(u8 data)
{
	switch (m_readbuf_state)
	{
	case 0:
		if (data == '$')
		{
			m_readbuf_state = 1;
			m_packet_len = 0;
			m_packet_checksum = 0;
		}
		else if (data == 0x03)
		{
			// the client's interrupt
			if (m_machine)
				m_machine->debugger().cpu().set_execution_stopped();
		}
		break;

	case 1:
		if (data == '#')
		{
			m_readbuf_state = 2;
		}
		else if (m_packet_len < MAX_PACKET_SIZE)
		{
			m_packet_buf[m_packet_len++] = char(data);
			m_packet_checksum += data;
		}
		else
		{
			print_message("gdbstub: packet buffer overflow!\n");
			m_readbuf_state = 0;
		}
		break;

	case 2:
	case 3:
		if (hex_digit_value(char(data)) < 0)
		{
			print_message("gdbstub: invalid checksum!\n");
			m_readbuf_state = 0;
		}
		else if (m_readbuf_state == 2)
		{
			m_recv_checksum = u8(hex_digit_value(char(data)) << 4);
			m_readbuf_state = 3;
		}
		else
		{
			m_recv_checksum |= u8(hex_digit_value(char(data)));
			m_readbuf_state = 0;
			if (m_recv_checksum == m_packet_checksum)
			{
				m_packet_buf[m_packet_len] = '\0';
				m_connection->write("+");
				handle_packet();
			}
			else
			{
				print_message("gdbstub: bad checksum!\n");
				m_connection->write("-");
			}
		}
		break;
	}
}

void debug_gdbstub::send_framed_reply(std::string_view text)
{
	u8 checksum = 0;
	for (char const c : text)
		checksum += u8(c);
	std::string framed;
	framed.reserve(text.size() + 4);
	framed += '$';
	framed += text;
	framed += util::string_format("#%02x", checksum);
	m_connection->write(framed);
}


//**************************************************************************
//  PACKETS
//**************************************************************************

void debug_gdbstub::handle_packet()
{
	char const *const args = m_packet_buf + 1;
	bool const bare = (m_packet_len >= 1) && (args[0] == '\0');
	reply result = reply::unsupported;
	switch (m_packet_len ? m_packet_buf[0] : '\0')
	{
	case '!':
		result = reply::ok;
		break;

	case '?':
		report_stop();
		result = reply::sent;
		break;

	case 'c':
	case 's':
		if (bare && cpu_debug())
		{
			if (m_packet_buf[0] == 'c')
				cpu_debug()->go();
			else
				cpu_debug()->single_step(1);
			m_send_stop_packet = true;
			result = reply::sent;
		}
		break;

	case 'D':
		if (bare)
		{
			resume_cpu();
			m_detached = true;
			result = reply::ok;
		}
		break;

	case 'g':
		if (bare)
			result = handle_read_registers(args);
		break;

	case 'G':
		result = handle_write_registers(args);
		break;

	case 'H':
		if (!std::strcmp(args, "c0") || !std::strcmp(args, "c1") || !std::strcmp(args, "c-1")
				|| !std::strcmp(args, "g0") || !std::strcmp(args, "g1") || !std::strcmp(args, "g-1"))
			result = reply::ok;
		break;

	case 'k':
		if (m_machine)
			m_machine->request_exit();
		resume_cpu();
		m_detached = true;
		m_connection->close();
		result = reply::sent;
		break;

	case 'm':
		result = handle_read_memory(args);
		break;

	case 'M':
		result = handle_write_memory(args);
		break;

	case 'p':
		result = handle_read_register(args);
		break;

	case 'P':
		result = handle_write_register(args);
		break;

	case 'q':
		result = handle_query(args);
		break;

	case 'T':
		result = (!std::strcmp(args, "0") || !std::strcmp(args, "1") || !std::strcmp(args, "-1")) ? reply::ok : reply::error;
		break;

	case 'Z':
		result = handle_breakpoint(args, true);
		break;

	case 'z':
		result = handle_breakpoint(args, false);
		break;
	}

	switch (result)
	{
	case reply::sent: break;
	case reply::ok: send_framed_reply("OK"); break;
	case reply::error: send_framed_reply("E01"); break;
	case reply::unsupported: send_framed_reply(""); break;
	}
}

debug_gdbstub::reply debug_gdbstub::handle_query(char const *query)
{
	if (query[0] == 'C')
	{
		send_framed_reply("QC1");
		return reply::sent;
	}
	if ((query[0] == 'L') || (query[0] == 'P'))
		return reply::unsupported;
	if (!std::strncmp(query, "Rcmd,", 5))
		return handle_monitor(query + 5);

	std::string_view const text(query);
	std::size_t const colon = text.find(':');
	std::string_view const name = text.substr(0, colon);
	std::string_view const rest = (colon == std::string_view::npos) ? std::string_view() : text.substr(colon + 1);
	if (name == "Supported")
	{
		send_framed_reply(util::string_format("PacketSize=%x;qXfer:features:read+", MAX_PACKET_SIZE));
		return reply::sent;
	}
	if (name == "Xfer")
		return handle_xfer(rest);
	if (name == "fThreadInfo")
	{
		send_framed_reply("m1");
		return reply::sent;
	}
	if (name == "sThreadInfo")
	{
		send_framed_reply("l");
		return reply::sent;
	}
	return reply::unsupported;
}

// "qXfer:features:read:target.xml:offset,length"
debug_gdbstub::reply debug_gdbstub::handle_xfer(std::string_view rest)
{
	static constexpr std::string_view prefix = "features:read:target.xml:";
	if (rest.substr(0, prefix.size()) != prefix)
		return reply::unsupported;
	std::string const numbers(rest.substr(prefix.size()));
	char const *p = numbers.c_str();
	u64 offset, length;
	if (!scan_hex(p, offset) || !expect_char(p, ',') || !scan_hex(p, length))
		return reply::unsupported;
	if (!m_cpu)
		return reply::error;

	std::string const &xml = target_xml();
	offset = u32(offset);
	length = u32(length);
	std::string result;
	if (offset >= xml.size())
	{
		result = "l";
	}
	else
	{
		length = std::min<u64>(length, xml.size() - offset);
		result = ((offset + length) >= xml.size()) ? "l" : "m";
		result.append(xml, std::size_t(offset), std::size_t(length));
	}
	send_framed_reply(result);
	m_target_xml_sent = true;
	return reply::sent;
}

// "qRcmd,hex": a console command line; its output goes back as hex text
debug_gdbstub::reply debug_gdbstub::handle_monitor(char const *hex)
{
	std::string_view const text(hex);
	std::vector<u8> bytes;
	if (!hex_to_bytes(text, text.size() / 2, bytes) || !m_console)
		return reply::error;

	text_buffer *const textbuf = m_console->get_console_textbuf();
	if (textbuf)
		textbuf->clear();
	m_console->run_command(std::string_view(reinterpret_cast<char const *>(bytes.data()), bytes.size()), false);
	if (!textbuf)
		return reply::ok;

	std::string result;
	u32 const count = textbuf->num_lines();
	for (u32 i = 0; i < count; ++i)
	{
		char const *const line = textbuf->get_seqnum_line(textbuf->line_index_to_seqnum(i));
		// the unfinished last line only when it holds something
		if (!line || ((i == count - 1) && !*line))
			continue;
		for (char const *c = line; *c; ++c)
			result += util::string_format("%02x", u8(*c));
		result += "0A";
	}
	if (result.empty())
		return reply::ok;
	send_framed_reply(result);
	return reply::sent;
}

// "Ztype,address,kind" and "ztype,address,kind"
debug_gdbstub::reply debug_gdbstub::handle_breakpoint(char const *args, bool add)
{
	char const *p = args;
	s64 type;
	u64 address, kind;
	if (!scan_decimal(p, type) || !expect_char(p, ',') || !scan_hex(p, address) || !expect_char(p, ',') || !scan_hex(p, kind))
		return reply::error;
	if (type > 4)
		return reply::unsupported;
	if ((type < 0) || *p)
		return reply::error;
	device_debug *const debug = cpu_debug();
	if (!debug)
		return reply::error;

	if (type <= 1)
	{
		offs_t const offset = offs_t(address);
		if (add)
		{
			debug->add_breakpoint(offset, nullptr, "");
			return reply::ok;
		}
		debug_breakpoint *const bp = debug->find_breakpoint(offset);
		return (bp && debug->remove_breakpoint(bp->index())) ? reply::ok : reply::error;
	}

	static constexpr int watch_types[] = { 0, 0, int(read_or_write::WRITE), int(read_or_write::READ), int(read_or_write::READWRITE) };
	offs_t translated;
	address_space *space;
	if (!translate(address, translated, space))
		return reply::error;
	if (add)
	{
		debug->add_watchpoint(*m_address_space, watch_types[type], translated, offs_t(kind), nullptr, "");
		m_address_map[translated] = address;
		return reply::ok;
	}
	m_address_map.erase(translated);
	return remove_watchpoint_matching(*debug, watch_types[type], translated, offs_t(kind)) ? reply::ok : reply::error;
}

bool debug_gdbstub::translate(u64 address, offs_t &translated, address_space *&space) const
{
	if (!m_memory || !m_address_space)
		return false;
	translated = offs_t(address);
	space = m_address_space;
	if (!m_memory->memory_translate(0, debugger_translate::READ, translated, space))
		return false;
	if (!space)
		space = m_address_space;
	// as the space sees it: the watchpoints keep their addresses so
	translated &= space->addrmask();
	return true;
}


//**************************************************************************
//  MEMORY
//**************************************************************************

// "maddress,length"
debug_gdbstub::reply debug_gdbstub::handle_read_memory(char const *args)
{
	char const *p = args;
	u64 address, length;
	if (!scan_hex(p, address) || !expect_char(p, ',') || !scan_hex(p, length))
		return reply::error;
	offs_t translated;
	address_space *space;
	if (!translate(address, translated, space))
		return reply::error;

	// a shorter read than asked is allowed: the reply must fit a packet
	u32 const count = u32(std::min<u64>(length, MAX_MEMORY_READ));
	std::string result;
	result.reserve(count * 2);
	{
		auto const guard = m_machine->disable_side_effects();
		for (u32 i = 0; i < count; ++i)
			result += util::string_format("%02x", space->read_8(translated + i));
	}
	send_framed_reply(result);
	return reply::sent;
}

// "Maddress,length:bytes"
debug_gdbstub::reply debug_gdbstub::handle_write_memory(char const *args)
{
	char const *p = args;
	u64 address, length;
	if (!scan_hex(p, address) || !expect_char(p, ',') || !scan_hex(p, length) || !expect_char(p, ':'))
		return reply::error;
	offs_t translated;
	address_space *space;
	if (!translate(address, translated, space))
		return reply::error;
	std::vector<u8> data;
	if ((length > MAX_PACKET_SIZE) || !hex_to_bytes(p, std::size_t(length), data))
		return reply::error;
	for (std::size_t i = 0; i < data.size(); ++i)
		space->write_8(translated + offs_t(i), data[i]);
	m_machine->debugger().cpu().mark_memory_modified();
	return reply::ok;
}


//**************************************************************************
//  REGISTERS
//**************************************************************************

// the register's bytes in the target's memory order
std::string debug_gdbstub::register_value_hex(int regnum) const
{
	gdb_register const &reg = m_gdb_registers[regnum];
	device_state_entry const *const entry = m_state ? m_state->state_find_entry(reg.state_index) : nullptr;
	u64 value = entry ? entry->current_value() : 0;
	if (reg.gdb_bitsize < 64)
		value &= (u64(1) << reg.gdb_bitsize) - 1;
	if (!m_is_be)
		value = reverse_bytes(value, reg.gdb_bitsize);
	switch (reg.gdb_bitsize)
	{
	case 64: return util::string_format("%016x", value);
	case 32: return util::string_format("%08x", value);
	case 16: return util::string_format("%04x", value);
	default: return util::string_format("%02x", value);
	}
}

// at most as many hexadecimal digits as the register's size gives
bool debug_gdbstub::parse_register_value(char const *text, int regnum, u64 &value) const
{
	int const bitsize = m_gdb_registers[regnum].gdb_bitsize;
	int const digits = (bitsize == 64) ? 16 : (bitsize == 32) ? 8 : (bitsize == 16) ? 4 : 2;
	u64 v = 0;
	int count = 0;
	for (; (count < digits) && (hex_digit_value(text[count]) >= 0); ++count)
		v = (v << 4) | u64(hex_digit_value(text[count]));
	if (!count)
		return false;
	value = m_is_be ? v : reverse_bytes(v, bitsize);
	return true;
}

void debug_gdbstub::write_register(int regnum, u64 value)
{
	if (device_state_entry const *const entry = m_state ? m_state->state_find_entry(m_gdb_registers[regnum].state_index) : nullptr)
		entry->assign_value(value);
}

debug_gdbstub::reply debug_gdbstub::handle_read_registers(char const *args)
{
	if (!m_target_xml_sent)
		return reply::error;
	std::string result;
	for (std::size_t i = 0; i < m_gdb_registers.size(); ++i)
		result += register_value_hex(int(i));
	send_framed_reply(result);
	return reply::sent;
}

debug_gdbstub::reply debug_gdbstub::handle_write_registers(char const *args)
{
	if (!m_target_xml_sent)
		return reply::error;
	std::size_t const length = std::strlen(args);
	std::size_t cursor = 0;
	for (std::size_t i = 0; i < m_gdb_registers.size(); ++i)
	{
		u64 value;
		if ((cursor > length) || !parse_register_value(args + cursor, int(i), value))
			return reply::error;
		write_register(int(i), value);
		cursor += std::size_t(m_gdb_registers[i].gdb_bitsize / 8) * 2;
	}
	return (cursor == length) ? reply::ok : reply::error;
}

debug_gdbstub::reply debug_gdbstub::handle_read_register(char const *args)
{
	if (!m_target_xml_sent)
		return reply::error;
	char const *p = args;
	u64 regnum;
	if (!scan_hex(p, regnum) || (regnum >= m_gdb_registers.size()))
		return reply::error;
	send_framed_reply(register_value_hex(int(regnum)));
	return reply::sent;
}

debug_gdbstub::reply debug_gdbstub::handle_write_register(char const *args)
{
	if (!m_target_xml_sent)
		return reply::error;
	char const *p = args;
	u64 regnum, value;
	if (!scan_hex(p, regnum) || !expect_char(p, '=') || (regnum >= m_gdb_registers.size()) || !parse_register_value(p, int(regnum), value))
		return reply::error;
	write_register(int(regnum), value);
	return reply::ok;
}


//**************************************************************************
//  STOP REPLY AND TARGET DESCRIPTION
//**************************************************************************

void debug_gdbstub::report_stop()
{
	std::string reply = util::string_format("T%02x", 5);
	if (m_dbg_watchpoint_hit)
	{
		switch (m_dbg_watchpoint_type)
		{
		case int(read_or_write::READ): reply += "rwatch"; break;
		case int(read_or_write::WRITE): reply += "watch"; break;
		default: reply += "awatch"; break;
		}
		reply += util::string_format(":%x;", m_address_map[m_dbg_watchpoint_address]);
	}
	if (m_target_xml_sent)
	{
		for (int const regnum : m_stop_reply_registers)
			reply += util::string_format("%02x:%s;", regnum, register_value_hex(regnum));
	}
	send_framed_reply(reply);
}

std::string const &debug_gdbstub::target_xml()
{
	if (m_target_xml.empty())
	{
		std::string xml;
		xml += "<?xml version=\"1.0\"?>\n";
		xml += "<!DOCTYPE target SYSTEM \"gdb-target.dtd\">\n";
		xml += "<target version=\"1.0\">\n";
		xml += util::string_format("<architecture>%s</architecture>\n", m_gdb_arch);
		xml += util::string_format("  <feature name=\"%s\">\n", m_gdb_feature);
		for (gdb_register const &reg : m_gdb_registers)
			xml += util::string_format("    <reg name=\"%s\" bitsize=\"%d\" type=\"%s\"/>\n", reg.gdb_name, reg.gdb_bitsize, f_type_names[reg.gdb_type]);
		xml += "  </feature>\n";
		xml += "</target>\n";
		m_target_xml = escape_gdb_specials(xml);
	}
	return m_target_xml;
}


osd_module::ptr make_debug_gdbstub()
{
	return std::make_unique<debug_gdbstub>();
}
