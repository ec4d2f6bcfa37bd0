// What the output notification providers share.

#include "modules/output/output_clients.h"

#include "runtime/machine.h"

#include <algorithm>
#include <cstring>

// Turns a client's id and value into a pause, resume, load or save on the machine, and keeps the
// list of registered windows and the identifier blocks sent to them. Pause and resume check the
// current state first, so repeating a request changes nothing.
void output_carry_out_request(running_machine &machine, int id, int value)
{
	if ((id == 0) && (value == 1))
	{
		if (!machine.paused())
			machine.enter_pause();
	}
	else if ((id == 0) && (value == 0))
	{
		if (machine.paused())
			machine.leave_pause();
	}
	else if ((id == 1) && (value == 0))
	{
		machine.request_state_load("auto");
	}
	else if ((id == 1) && (value == 1))
	{
		machine.request_state_save("auto");
	}
}

int output_client_list::register_client(u64 id, u64 window, running_machine *machine)
{
	for (client &c : m_clients)
	{
		if (c.id == id)
		{
			c.window = window;
			return 1;
		}
	}
	m_clients.push_back(client{ id, window, machine });
	return 0;
}

int output_client_list::unregister_client(u64 id)
{
	auto const found = std::find_if(m_clients.begin(), m_clients.end(), [id] (client const &c) { return c.id == id; });
	if (found == m_clients.end())
		return 1;
	m_clients.erase(found);
	return 0;
}

std::vector<u8> output_id_string_block(u32 id, std::string_view text)
{
	// The nine extra bytes hold the 4-byte identifier and the zeros after the text: "lamp0" with
	// id 258 gives 14 bytes, starting 2, 1, 0, 0.
	std::vector<u8> block(text.size() + 9, 0);
	block[0] = u8(id >> 0);
	block[1] = u8(id >> 8);
	block[2] = u8(id >> 16);
	block[3] = u8(id >> 24);
	std::memcpy(block.data() + 4, text.data(), text.size());
	return block;
}
