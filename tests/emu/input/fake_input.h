// Host input for test machines: a fake host device whose items read the
// values the test puts into its state array, and the host input of a whole
// machine (a keyboard with every standard key and two joysticks) that a test
// holds keys on before it runs the ports' frame update.  A machine started
// device by device gets its input manager from it.
#pragma once

#include "input/input.h"
#include "input/inputdev.h"
#include "input/ioport.h"

#include "runtime/machine.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace input_test {

// A host device: its items read the slot of the state array their host
// object names (the requested item id unless the test gives another slot).
struct fake_device
{
	std::array<s32, ITEM_ID_COUNT> state{ };
	input_device *device = nullptr;
	int reads = 0;   // item reads so far

	static s32 read(void *device, void *item)
	{
		fake_device &self = *static_cast<fake_device *>(device);
		++self.reads;
		return self.state[reinterpret_cast<std::uintptr_t>(item)];
	}

	int add(char const *name, input_item_id id, int slot = -1)
	{
		std::uintptr_t const where = (slot < 0) ? std::uintptr_t(id) : std::uintptr_t(slot);
		return device->add_item(name, id, &fake_device::read, reinterpret_cast<void *>(where));
	}

	// registers the device with an input manager
	fake_device &attach(input_manager &input, input_device_class devclass, char const *name, char const *id = "")
	{
		device = &input.register_host_device(devclass, name, id, this);
		return *this;
	}

	// registers the device with the machine's input manager
	fake_device &attach(running_machine &machine, input_device_class devclass, char const *name, char const *id = "")
	{
		return attach(machine.input(), devclass, name, id);
	}
};

// The host's keyboard and joysticks of one machine.
class fake_host_input
{
public:
	// registers the devices with the machine, making its input manager
	// when it has none (a machine whose devices the test starts itself);
	// a machine that has one must still be starting
	void attach(running_machine &machine)
	{
		m_machine = &machine;
		machine.start_host_input([this] (input_manager &input)
		{
			keyboard.attach(input, DEVICE_CLASS_KEYBOARD, "Test keyboard");
			for (int id = ITEM_ID_A; id <= ITEM_ID_CANCEL; ++id)
				keyboard.add(input_item_standard_token(id) ? input_item_standard_token(id) : "key", input_item_id(id));
			for (fake_device *stick : { &joystick1, &joystick2 })
			{
				stick->attach(input, DEVICE_CLASS_JOYSTICK, "Test pad");
				stick->add("X", ITEM_ID_XAXIS);
				stick->add("Y", ITEM_ID_YAXIS);
				stick->add("Button 1", ITEM_ID_BUTTON1);
				stick->add("Button 2", ITEM_ID_BUTTON2);
			}
		});
	}

	// host keys held (1) or let go (0), read at the next frame update
	void key(input_item_id id, bool down) { keyboard.state[id] = down ? 1 : 0; }

	// the ports' frame update: fields follow the host input held now
	void frame() { m_machine->ioport().frame_update(); }

	fake_device keyboard, joystick1, joystick2;

private:
	running_machine *m_machine = nullptr;
};

// A setting as the user changes it: the first field of the port whose tag,
// relative to the root ("port:terminal:RS232_TXBAUD"), is given, through the
// field's user settings, which the next frame update takes.  A tag that names
// no port, or a port without a field, ends the test with a failure naming
// the tag rather than following a null pointer.
inline void set_user_setting(running_machine &machine, std::string const &tag, ioport_value value)
{
	ioport_port *const port = machine.ioport().port(":" + tag);
	if (!port)
		throw std::invalid_argument("the machine has no port \"" + tag + "\"");
	if (port->fields().empty())
		throw std::invalid_argument("the port \"" + tag + "\" has no field");
	ioport_field &field = *port->fields().front();
	ioport_field_user_settings settings;
	field.get_user_settings(settings);
	settings.value = value;
	field.set_user_settings(settings);
}

} // namespace input_test
