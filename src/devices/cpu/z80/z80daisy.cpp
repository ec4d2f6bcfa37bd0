// The Z80 interrupt daisy chain: the peripheral interface and the
// processor's side of the chain.

#include "z80daisy.h"

#include "emucore.h"
#include "osdprint.h"


device_z80daisy_interface::device_z80daisy_interface(machine_config const &mconfig, device_t &device) :
	device_interface(device, "z80daisy")
{
}

device_z80daisy_interface::~device_z80daisy_interface()
{
}


z80_daisy_chain_interface::z80_daisy_chain_interface(machine_config const &mconfig, device_t &device) :
	device_interface(device, "z80daisychain")
{
}

z80_daisy_chain_interface::~z80_daisy_chain_interface()
{
}

void z80_daisy_chain_interface::hook_after_start()
{
	if (m_chain_config)
		resolve_chain(m_chain_config);
}

void z80_daisy_chain_interface::hook_after_reset()
{
	// the chained peripherals are reset after the processor, in chain order
	for (device_z80daisy_interface *intf = m_chain; intf; intf = intf->m_daisy_next)
		intf->device().reset_with_children();
}

void z80_daisy_chain_interface::resolve_chain(z80_daisy_config const *config)
{
	device_z80daisy_interface **tailptr = &m_chain;
	for ( ; config && config->devname; ++config)
	{
		// a device of the processor's own tree first; then, without one
		// leading "^", relative to the processor's owner
		char const *const tag = config->devname;
		device_t *target = device().subdevice(tag);
		if (!target)
		{
			std::string_view rest(tag);
			if (!rest.empty() && rest.front() == '^')
				rest.remove_prefix(1);
			if (device().owner())
				target = device().owner()->subdevice(rest);
			else if (!rest.empty() && rest.front() == ':')
				target = device().subdevice(rest);
		}
		if (!target)
			throw emu_fatalerror("Unable to locate device '%s'\n", tag);

		device_z80daisy_interface *intf;
		if (!target->interface(intf))
			throw emu_fatalerror("Device '%s' does not implement the z80daisy interface!\n", tag);

		// link it at the current end, first taking it out of what follows
		for (device_z80daisy_interface **link = tailptr; *link; link = &(*link)->m_daisy_next)
			if (*link == intf)
			{
				*link = intf->m_daisy_next;
				break;
			}
		intf->m_daisy_next = *tailptr;
		*tailptr = intf;
		tailptr = &intf->m_daisy_next;
	}

	osd_print_verbose("Daisy chain = %s\n", chain_text());
}

std::string z80_daisy_chain_interface::chain_text() const
{
	std::string result;
	for (device_z80daisy_interface *intf = m_chain; intf; intf = intf->m_daisy_next)
	{
		if (!result.empty())
			result.append(" -> ");
		result.append(intf->device().tag());
	}
	return result;
}

int z80_daisy_chain_interface::chain_interrupt_state() const
{
	// a device under service holds off every request after it
	for (device_z80daisy_interface *intf = m_chain; intf; intf = intf->m_daisy_next)
	{
		int const state = intf->interrupt_state();
		if (state & device_z80daisy_interface::Z80_DAISY_INT)
			return 1;
		if (state & device_z80daisy_interface::Z80_DAISY_IEO)
			return 0;
	}
	return 0;
}

device_z80daisy_interface *z80_daisy_chain_interface::device_to_acknowledge() const
{
	for (device_z80daisy_interface *intf = m_chain; intf; intf = intf->m_daisy_next)
		if (intf->interrupt_state() & device_z80daisy_interface::Z80_DAISY_INT)
			return intf;
	return nullptr;
}

void z80_daisy_chain_interface::notify_chain_of_reti()
{
	// the first device under service sees the two RETI bytes through its
	// own opcode decoder: after a prefix byte they are the tail of another
	// instruction
	for (device_z80daisy_interface *intf = m_chain; intf; intf = intf->m_daisy_next)
		if (intf->interrupt_state() & device_z80daisy_interface::Z80_DAISY_IEO)
		{
			u8 const last = intf->m_last_opcode;
			if (last == 0xcb || last == 0xdd || last == 0xed || last == 0xfd)
			{
				intf->m_last_opcode = 0x4d;
			}
			else
			{
				intf->m_last_opcode = 0xed;
				intf->return_from_interrupt();
				intf->m_last_opcode = 0;
			}
			return;
		}
}
