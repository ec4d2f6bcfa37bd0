// What the output notification providers share, free of any host
// interface: the requests clients send (pause, resume, load and save the
// "auto" state), and the registered client windows of the window message
// provider with the identifier-text block it sends them.
#pragma once

#include "osdcomm.h"

#include <cstddef>
#include <string_view>
#include <vector>

class running_machine;

// carries out one client request on the machine; other ids and values do
// nothing
void output_carry_out_request(running_machine &machine, int id, int value);

// The windows registered for output notifications, in registration order.
class output_client_list
{
public:
	struct client
	{
		u64 id;             // chosen by the client
		u64 window;         // the host window to notify
		running_machine *machine;
	};

	// 1 when a client of this id was registered (its window is replaced),
	// 0 when a new one was appended
	int register_client(u64 id, u64 window, running_machine *machine);
	// 0 when the first client of this id was removed, 1 when none had it
	int unregister_client(u64 id);
	void clear() { m_clients.clear(); }

	std::vector<client> const &clients() const { return m_clients; }

private:
	std::vector<client> m_clients;
};

// The block sent to a client that asks for an output's name: the
// identifier (32-bit little-endian) then the NUL-terminated text, in
// text length + 9 bytes, all others zero.
std::vector<u8> output_id_string_block(u32 id, std::string_view text);
