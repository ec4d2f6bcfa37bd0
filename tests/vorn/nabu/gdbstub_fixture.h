// The GDB stub over a fake connection and a NABU PC on the homebrew boot ROM
// with debugging on: the test (or fuzzing harness) puts the client's bytes
// in, lets the stub handle them and reads what it sent back.  The stub is
// bound at the machine's first stop, as the program binds it.
#pragma once

#include "modules/debugger/gdbstub.h"

#include "fuzz/debugger_fuzz_machine.h"

#include "debugger/debugcpu.h"
#include "device/device.h"
#include "input/ioport.h"

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace gdbstub_test {

class fake_connection : public gdbstub_connection
{
public:
	bool listen(int port) override
	{
		listened_port = port;
		return !refuse;
	}

	status read(u8 *buffer, u32 length, u32 &actual) override
	{
		actual = 0;
		if (!events.empty())
		{
			status const what = events.front();
			events.pop_front();
			return what;
		}
		if (closed || (inbound_pos >= inbound.size()))
			return status::nothing;
		actual = u32(std::min<std::size_t>(length, inbound.size() - inbound_pos));
		std::memcpy(buffer, inbound.data() + inbound_pos, actual);
		inbound_pos += actual;
		return status::data;
	}

	void write(std::string_view data) override { outbound.append(data); }
	void drop() override { ++drops; inbound.clear(); inbound_pos = 0; }
	void close() override { closed = true; }
	void idle() override { if (on_idle) on_idle(); }

	std::string inbound;
	std::size_t inbound_pos = 0;
	std::string outbound;
	std::deque<status> events;
	std::function<void ()> on_idle;
	int listened_port = -1;
	int drops = 0;
	bool refuse = false;
	bool closed = false;
};

// "$text#cc"
inline std::string frame(std::string_view text)
{
	unsigned sum = 0;
	for (char const c : text)
		sum += u8(c);
	char digits[4];
	std::snprintf(digits, sizeof(digits), "%02x", sum & 0xff);
	return "$" + std::string(text) + "#" + digits;
}

struct stub_machine : vorn_fuzz::debugger_machine
{
	stub_machine()
	{
		// reset, so that the boot ROM is in place
		machine->ioport().set_safe_to_read(true);
		machine->soft_reset(0);
		auto owned = std::make_unique<fake_connection>();
		connection = owned.get();
		stub = std::make_unique<debug_gdbstub>(std::move(owned));
		stub->start_debugger(*machine);
		// the first stop binds the stub; with nothing from the client the
		// wait lets the machine go
		connection->on_idle = [this] () { run(); };
		stub->enter_debugger(cpu(), true);
		stop();
	}

	device_t &cpu() { return *machine->root_device().subdevice("maincpu"); }
	debugger_cpu &execution() { return machine->debugger().cpu(); }
	void stop() { execution().set_execution_stopped(); }
	void run() { execution().set_execution_running(); }

	// the bytes handed to the stub as if the machine ran; what it sent back
	std::string send_raw(std::string_view bytes)
	{
		connection->outbound.clear();
		connection->inbound.append(bytes);
		stub->refresh_debugger();
		return connection->outbound;
	}
	std::string send(std::string_view packet) { return send_raw(frame(packet)); }

	// the packet's reply without the acknowledgement and framing
	std::string ask(std::string_view packet)
	{
		std::string const reply = send(packet);
		if ((reply.size() < 5) || (reply[0] != '+') || (reply[1] != '$') || (reply[reply.size() - 3] != '#'))
			return "<" + reply + ">";
		return reply.substr(2, reply.size() - 5);
	}

	// the whole target description, read as a client reads it
	std::string read_description()
	{
		std::string const reply = ask("qXfer:features:read:target.xml:0,ffff");
		return reply.empty() ? reply : reply.substr(1);
	}

	fake_connection *connection = nullptr;
	std::unique_ptr<debug_gdbstub> stub;
};

} // namespace gdbstub_test
