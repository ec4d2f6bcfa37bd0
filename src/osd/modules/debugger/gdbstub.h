// The GDB remote stub: a debugger front end that serves a GDB client over
// TCP on the loopback interface with the remote serial protocol.  It debugs
// the machine's first CPU, described to the client by the register map of
// that CPU's type.
//
// Vocabulary: a "packet" is "$data#cc" (cc the sum of the data bytes modulo
// 256 in two hex digits); the stub acknowledges each good packet with "+"
// and a damaged one with "-".  The "target description" is the XML text
// that names the registers; until the client has read it the stub refuses
// every register access.  A "stop reply" ("T05...") tells the client the
// machine stopped, with the stack and program counters.
#pragma once

#include "modules/osdmodule.h"

#include "osdcomm.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class address_space;
class device_debug;
class debugger_console;
class device_state_interface;
class device_memory_interface;


//**************************************************************************
//  REGISTER MAPS
//**************************************************************************

// indexes the type names of the target description
enum gdb_register_type : s32
{
	GDB_TYPE_INT = 0,       // "int"
	GDB_TYPE_CODE_POINTER,  // "code_ptr": a code address (program counter, link register)
	GDB_TYPE_DATA_POINTER,  // "data_ptr": a data address (stack or frame pointer)
	GDB_TYPE_I387_EXT       // "i387_ext": an x87 extended floating-point register
};

// one row of a map: which CPU state entry becomes which GDB register
struct gdb_register_description
{
	char const *state_name;  // the state entry's symbol, matched exactly
	char const *gdb_name;
	bool stop_packet;        // reported in every stop reply
	gdb_register_type type;
	s32 size;                // bits; -1: eight times the state entry's width in bytes
};

struct gdb_register_map
{
	char const *arch;
	char const *feature;
	std::vector<gdb_register_description> registers;  // in GDB number order
};

// the rows of a map, in list order
std::vector<gdb_register_description> gdbstub_register_list(std::initializer_list<gdb_register_description> rows);

// CPU device type short name to its map; a missing name is a CPU the stub
// cannot describe
extern std::map<std::string, gdb_register_map const *> const gdb_register_maps;


// '#', '$' and '}' as '}' and the character XOR 0x20
std::string escape_gdb_specials(std::string_view text);
// exactly n pairs of hexadecimal digits and nothing more, as bytes
bool hex_to_bytes(std::string_view text, std::size_t n, std::vector<u8> &bytes);
// removes the first watchpoint of space 0 with the type, address and length
bool remove_watchpoint_matching(device_debug &debug, int type, offs_t address, offs_t length);


//**************************************************************************
//  THE CONNECTION
//**************************************************************************

// The stub's side of one TCP port: it listens, takes one client at a time
// and listens again when that client goes.  Nothing ever blocks on a read.
class gdbstub_connection
{
public:
	enum class status
	{
		nothing,   // nothing arrived (or nobody is connected)
		data,      // bytes arrived
		accepted,  // a new client connected; no bytes yet
		closed     // the client went; the port listens again
	};

	virtual ~gdbstub_connection() = default;

	// starts listening on the port; false when it cannot be had
	virtual bool listen(int port) = 0;
	virtual status read(u8 *buffer, u32 length, u32 &actual) = 0;
	// sends everything, or drops the client (the next read tells)
	virtual void write(std::string_view data) = 0;
	// drops the client and listens again
	virtual void drop() = 0;
	// closes the client and the port for good
	virtual void close() = 0;
	// waits a moment while nothing happens
	virtual void idle() = 0;
};

// the TCP connection on 127.0.0.1
std::unique_ptr<gdbstub_connection> make_gdbstub_tcp_connection();


//**************************************************************************
//  THE STUB
//**************************************************************************

class debug_gdbstub : public osd_module, public debug_module
{
public:
	static constexpr int MAX_PACKET_SIZE = 16384;
	// the most bytes an "m" packet answers, so that the reply fits a packet
	static constexpr u32 MAX_MEMORY_READ = (MAX_PACKET_SIZE - 4) / 2;

	debug_gdbstub();
	// over a connection of the caller's (a fake one in tests)
	explicit debug_gdbstub(std::unique_ptr<gdbstub_connection> &&connection);
	~debug_gdbstub() override;

	// osd_module
	int start(osd_options const &options) override;
	void stop() override;

	// debug_module
	void start_debugger(running_machine &machine) override;
	void enter_debugger(device_t &device, bool first_stop) override;
	void refresh_debugger() override;

	int port() const { return m_port; }
	bool detached() const { return m_detached; }

private:
	enum class reply { sent, ok, error, unsupported };

	struct gdb_register
	{
		std::string gdb_name;
		int gdb_regnum;
		gdb_register_type gdb_type;
		int gdb_bitsize;
		int state_index;
	};

	void bind_machine();
	device_debug *cpu_debug() const;
	void resume_cpu();
	bool receive();
	void on_connection(gdbstub_connection::status what);
	void sniff_byte(u8 data);
	void handle_byte(u8 data);
	void handle_packet();
	reply handle_query(char const *query);
	reply handle_breakpoint(char const *args, bool add);
	reply handle_read_registers(char const *args);
	reply handle_write_registers(char const *args);
	reply handle_read_register(char const *args);
	reply handle_write_register(char const *args);
	reply handle_read_memory(char const *args);
	reply handle_write_memory(char const *args);
	reply handle_monitor(char const *hex);
	reply handle_xfer(std::string_view rest);
	void send_framed_reply(std::string_view text);
	void report_stop();
	std::string const &target_xml();
	std::string register_value_hex(int regnum) const;
	bool parse_register_value(char const *text, int regnum, u64 &value) const;
	void write_register(int regnum, u64 value);
	bool translate(u64 address, offs_t &translated, address_space *&space) const;

	// the machine and what the stub found in it at its first stop
	running_machine *m_machine = nullptr;
	running_machine *m_bound_machine = nullptr;
	device_t *m_cpu = nullptr;
	device_state_interface *m_state = nullptr;
	device_memory_interface *m_memory = nullptr;
	address_space *m_address_space = nullptr;
	debugger_console *m_console = nullptr;

	int m_port = 0;
	std::unique_ptr<gdbstub_connection> m_connection;
	bool m_listening = false;
	bool m_is_be = false;
	bool m_detached = false;
	bool m_send_stop_packet = false;
	bool m_target_xml_sent = false;

	std::vector<gdb_register> m_gdb_registers;
	std::set<int> m_stop_reply_registers;
	std::string m_gdb_arch;
	std::string m_gdb_feature;
	// translated address of each watchpoint the client set, to the address
	// the client sent
	std::map<offs_t, u64> m_address_map;
	// the watchpoint that stopped the machine, as it was at the stop
	bool m_dbg_watchpoint_hit = false;
	int m_dbg_watchpoint_type = 0;
	offs_t m_dbg_watchpoint_address = 0;
	std::string m_target_xml;

	// a new client's first bytes, held until they cannot begin a web request
	bool m_sniffing = false;
	std::string m_sniffed;

	// the receiver: state 0 idle, 1 packet data, 2 first checksum digit,
	// 3 second checksum digit
	int m_readbuf_state = 0;
	u8 m_readbuf[512];
	u32 m_readbuf_len = 0;
	u32 m_readbuf_pos = 0;
	char m_packet_buf[MAX_PACKET_SIZE + 1];
	int m_packet_len = 0;
	u8 m_packet_checksum = 0;
	u8 m_recv_checksum = 0;
};
