// The emulated machine's inputs.

#include "ioport.h"

#include "device.h"
#include "emucore.h"
#include "machine.h"

// Returns the port's stored value, or throws a fatal error while reads are barred.
ioport_value ioport_port::read()
{
	if (!m_device.machine().ioport().safe_to_read())
		throw emu_fatalerror("Input ports cannot be read at init time!");
	return m_value;
}
