// The SDL input providers: the keyboard and mouse fed by the windows' events
// ("sdl"), the light gun read from the pointer over the first window
// ("x11"), game controllers and joysticks through SDL ("sdl"), and the
// "none" providers of every kind.

#include "input_module.h"

#include "sdl/sdlevents.h"
#include "sdl/sdlwindow.h"

#include "modules/provider_creators.h"
#include "osdprint.h"
#include "osdoptions.h"

#include "input/inputdev.h"
#include "runtime/machine.h"

#include "strformat.h"

#include <SDL2/SDL.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

//**************************************************************************
//  KEYBOARD
//**************************************************************************

// the name of a key: SDL's name of the key at that position, else its number
std::string key_name(int index)
{
	int const scancode = index_to_sdl_scancode(index);
	char const *const name = scancode ? SDL_GetScancodeName(SDL_Scancode(scancode)) : nullptr;
	if (name && *name)
		return name;
	return util::string_format("Scan%03d", index);
}


//**************************************************************************
//  MOUSE
//**************************************************************************

class sdl_mouse_device : public window_mouse_device
{
public:
	using window_mouse_device::window_mouse_device;

protected:
	void read_pointer() override
	{
		// motion counts only while the pointer is captured (relative mode);
		// otherwise the axes keep what they last read
		if (sdl_video_active() && SDL_GetRelativeMouseMode())
		{
			int dx = 0, dy = 0;
			SDL_GetRelativeMouseState(&dx, &dy);
			m_x = dx * INPUT_RELATIVE_PER_PIXEL;
			m_y = dy * INPUT_RELATIVE_PER_PIXEL;
		}
	}
};

class sdl_mouse_module : public window_mouse_module
{
public:
	sdl_mouse_module() : window_mouse_module("sdl", "SDL Mouse 1") { }

protected:
	window_mouse_device &create_mouse(running_machine &machine, std::string &&name) override
	{
		return create_device<sdl_mouse_device>(machine, DEVICE_CLASS_MOUSE, std::string(name), std::move(name));
	}
};


//**************************************************************************
//  LIGHT GUN
//**************************************************************************

// the first window's client area on the desktop; false without one
bool first_client_rect(osd_rect &rect)
{
	auto const &windows = osd_window_list();
	if (windows.empty())
		return false;
	auto const &window = static_cast<sdl_window_info &>(*windows.front());
	rect = window.window_rect();
	return true;
}

bool client_size(std::int32_t &width, std::int32_t &height)
{
	osd_rect client;
	if (!first_client_rect(client))
		return false;
	width = client.width;
	height = client.height;
	return true;
}

// the pointer anywhere on the desktop, taken relative to the window
bool pointer_over_client(std::int32_t &x, std::int32_t &y, std::int32_t &width, std::int32_t &height)
{
	osd_rect client;
	if (!first_client_rect(client) || !sdl_video_active())
		return false;
	int gx = 0, gy = 0;
	SDL_GetGlobalMouseState(&gx, &gy);
	x = gx - client.x;
	y = gy - client.y;
	width = client.width;
	height = client.height;
	return true;
}


//**************************************************************************
//  JOYSTICKS AND GAME CONTROLLERS
//**************************************************************************

// Sets a value a poll read; true when it differs from what the item read
// before.  A pad's poll counts one change when any of its values does.
template <typename T>
bool take(T &kept, T reading)
{
	if (kept == reading)
		return false;
	kept = reading;
	return true;
}

std::string joystick_id(std::string const &name, SDL_JoystickGUID guid)
{
	char text[64];
	SDL_JoystickGetGUIDString(guid, text, sizeof(text));
	return name + " product_" + text;
}

// A game controller, laid out like a standard pad: two sticks, two
// triggers, the d-pad and ten buttons.
class sdl_game_controller_device : public device_info
{
public:
	sdl_game_controller_device(running_machine &machine, std::string &&name, std::string &&id, int devclass, input_module &module, SDL_GameController *controller)
		: device_info(machine, std::move(name), std::move(id), devclass, module)
		, m_controller(controller)
	{
	}

	~sdl_game_controller_device() override
	{
		if (m_controller)
			SDL_GameControllerClose(m_controller);
	}

	void configure()
	{
		input_device &core = *core_device();
		core.add_item("LSX", ITEM_ID_XAXIS, &axis_item_value, &m_left_x);
		core.add_item("LSY", ITEM_ID_YAXIS, &axis_item_value, &m_left_y);
		core.add_item("RSX", ITEM_ID_RXAXIS, &axis_item_value, &m_right_x);
		core.add_item("RSY", ITEM_ID_RYAXIS, &axis_item_value, &m_right_y);
		static char const *const dpad[] = { "DPAD Up", "DPAD Down", "DPAD Left", "DPAD Right" };
		for (int i = 0; i < 4; ++i)
			core.add_item(dpad[i], ITEM_ID_OTHER_SWITCH, &switch_item_value, &m_dpad[i]);
		static char const *const buttons[] = { "A", "B", "X", "Y", "LB", "RB", "Start", "Back", "LS", "RS" };
		for (int i = 0; i < 10; ++i)
			core.add_item(buttons[i], input_item_id(ITEM_ID_BUTTON1 + i), &switch_item_value, &m_buttons[i]);
		core.add_item("RT", ITEM_ID_ZAXIS, &axis_item_value, &m_right_trigger);
		core.add_item("LT", ITEM_ID_RZAXIS, &axis_item_value, &m_left_trigger);
	}

	bool counts_changes() const override { return true; }

	void poll_state() override
	{
		if (!m_controller || !SDL_GameControllerGetAttached(m_controller))
			return;     // a pad gone away keeps its last values
		SDL_GameControllerUpdate();
		bool changed = false;
		static SDL_GameControllerButton const dpad[] = { SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT };
		for (int i = 0; i < 4; ++i)
			changed |= take(m_dpad[i], u8(SDL_GameControllerGetButton(m_controller, dpad[i]) ? 0xff : 0x00));
		static SDL_GameControllerButton const buttons[] = {
			SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y,
			SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_START,
			SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSTICK };
		for (int i = 0; i < 10; ++i)
			changed |= take(m_buttons[i], u8(SDL_GameControllerGetButton(m_controller, buttons[i]) ? 0xff : 0x00));
		// SDL's sticks read down as positive already
		changed |= take(m_left_x, scale_to_absolute_range(SDL_GameControllerGetAxis(m_controller, SDL_CONTROLLER_AXIS_LEFTX), -32767, 32767));
		changed |= take(m_left_y, scale_to_absolute_range(SDL_GameControllerGetAxis(m_controller, SDL_CONTROLLER_AXIS_LEFTY), -32767, 32767));
		changed |= take(m_right_x, scale_to_absolute_range(SDL_GameControllerGetAxis(m_controller, SDL_CONTROLLER_AXIS_RIGHTX), -32767, 32767));
		changed |= take(m_right_y, scale_to_absolute_range(SDL_GameControllerGetAxis(m_controller, SDL_CONTROLLER_AXIS_RIGHTY), -32767, 32767));
		// triggers: 0 released to -65536 fully pulled
		changed |= take(m_left_trigger, std::int32_t(-(SDL_GameControllerGetAxis(m_controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT) * 65536 / 32767)));
		changed |= take(m_right_trigger, std::int32_t(-(SDL_GameControllerGetAxis(m_controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) * 65536 / 32767)));
		if (changed)
			note_change();
	}

	void clear_state() override
	{
		bool changed = false;
		for (u8 &value : m_dpad)
			changed |= take(value, u8(0));
		for (u8 &value : m_buttons)
			changed |= take(value, u8(0));
		for (std::int32_t *axis : { &m_left_x, &m_left_y, &m_right_x, &m_right_y, &m_left_trigger, &m_right_trigger })
			changed |= take(*axis, 0);
		if (changed)
			note_change();
	}

private:
	SDL_GameController *m_controller;
	std::array<u8, 4> m_dpad{};
	std::array<u8, 10> m_buttons{};
	std::int32_t m_left_x = 0, m_left_y = 0, m_right_x = 0, m_right_y = 0;
	std::int32_t m_left_trigger = 0, m_right_trigger = 0;
};

// Any other joystick: up to 8 axes, 4 hats and 128 buttons, each read as
// the joystick reports it.  The button state is as large as the joystick's
// button count, so every button that gets an item has a byte.
class sdl_joystick_device : public device_info
{
public:
	static constexpr int MAX_AXES = 8;
	static constexpr int MAX_HATS = 4;
	static constexpr int MAX_BUTTONS = 128;

	sdl_joystick_device(running_machine &machine, std::string &&name, std::string &&id, int devclass, input_module &module, SDL_Joystick *joystick)
		: device_info(machine, std::move(name), std::move(id), devclass, module)
		, m_joystick(joystick)
	{
	}

	~sdl_joystick_device() override
	{
		if (m_joystick)
			SDL_JoystickClose(m_joystick);
	}

	void configure()
	{
		input_device &core = *core_device();
		int const axes = std::min(std::max(SDL_JoystickNumAxes(m_joystick), 0), MAX_AXES);
		int const hats = std::min(std::max(SDL_JoystickNumHats(m_joystick), 0), MAX_HATS);
		int const buttons = std::min(std::max(SDL_JoystickNumButtons(m_joystick), 0), MAX_BUTTONS);
		m_axes.assign(axes, 0);
		m_hats.assign(hats * 4, 0);
		m_buttons.assign(buttons, 0);

		for (int a = 0; a < axes; ++a)
			core.add_item(default_axis_name(a), input_item_id(ITEM_ID_XAXIS + a), &axis_item_value, &m_axes[a]);
		static char const *const directions[] = { "Left", "Right", "Up", "Down" };
		for (int h = 0; h < hats; ++h)
			for (int d = 0; d < 4; ++d)
				core.add_item(util::string_format("Hat %d %s", h + 1, directions[d]), ITEM_ID_OTHER_SWITCH, &switch_item_value, &m_hats[h * 4 + d]);
		for (int b = 0; b < buttons; ++b)
		{
			int itemid;
			if (b < 32)
				itemid = ITEM_ID_BUTTON1 + b;
			else if (b < 48)
				itemid = ITEM_ID_ADD_SWITCH1 + (b - 32);
			else
				itemid = ITEM_ID_OTHER_SWITCH;
			core.add_item(default_button_name(b + 1), input_item_id(itemid), &switch_item_value, &m_buttons[b]);
		}
	}

	bool counts_changes() const override { return true; }

	void poll_state() override
	{
		if (!m_joystick || !SDL_JoystickGetAttached(m_joystick))
			return;
		SDL_JoystickUpdate();
		bool changed = false;
		for (std::size_t a = 0; a < m_axes.size(); ++a)
			changed |= take(m_axes[a], scale_to_absolute_range(SDL_JoystickGetAxis(m_joystick, int(a)), -32768, 32767));
		for (std::size_t h = 0; h < m_hats.size() / 4; ++h)
		{
			Uint8 const hat = SDL_JoystickGetHat(m_joystick, int(h));
			changed |= take(m_hats[h * 4 + 0], u8((hat & SDL_HAT_LEFT) ? 0x80 : 0));
			changed |= take(m_hats[h * 4 + 1], u8((hat & SDL_HAT_RIGHT) ? 0x80 : 0));
			changed |= take(m_hats[h * 4 + 2], u8((hat & SDL_HAT_UP) ? 0x80 : 0));
			changed |= take(m_hats[h * 4 + 3], u8((hat & SDL_HAT_DOWN) ? 0x80 : 0));
		}
		for (std::size_t b = 0; b < m_buttons.size(); ++b)
			changed |= take(m_buttons[b], u8(SDL_JoystickGetButton(m_joystick, int(b)) ? 0x80 : 0));
		if (changed)
			note_change();
	}

	void clear_state() override
	{
		bool changed = false;
		for (std::int32_t &axis : m_axes)
			changed |= take(axis, 0);
		for (u8 &hat : m_hats)
			changed |= take(hat, u8(0));
		for (u8 &button : m_buttons)
			changed |= take(button, u8(0));
		if (changed)
			note_change();
	}

	std::size_t button_count() const { return m_buttons.size(); }

private:
	SDL_Joystick *m_joystick;
	std::vector<std::int32_t> m_axes;
	std::vector<u8> m_hats;
	std::vector<u8> m_buttons;
};

class sdl_joystick_module : public wininput_module
{
public:
	sdl_joystick_module() : wininput_module(osd_options::JOYSTICKINPUT_PROVIDER, "sdl") { }

	~sdl_joystick_module() override { release(); }

	int open_backend() override
	{
		SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
		// pads are read whether or not a window has focus
		SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
		if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
		{
			osd_print_error("SDL_InitSubSystem(SDL_INIT_JOYSTICK) failed with error: %s\n", SDL_GetError());
			return -1;
		}
		m_initialized = true;
		// with "global_inputs" the pads are read whichever program has focus
		if (options() && options()->has_option("global_inputs"))
			set_global_inputs(options()->value_integer("global_inputs") != 0);
		return 0;
	}

	void stop() override
	{
		wininput_module::stop();
		release();
	}

	void enumerate_devices(running_machine &machine) override
	{
		if (!m_initialized)
			return;
		int const count = SDL_NumJoysticks();
		for (int index = 0; index < count; ++index)
		{
			if (SDL_IsGameController(index))
			{
				SDL_GameController *const controller = SDL_GameControllerOpen(index);
				if (!controller)
					continue;
				char const *const name = SDL_GameControllerName(controller);
				std::string const devname = (name && *name) ? name : util::string_format("Game Controller %d", index + 1);
				auto &device = create_device<sdl_game_controller_device>(machine, DEVICE_CLASS_JOYSTICK, std::string(devname),
						joystick_id(devname, SDL_JoystickGetDeviceGUID(index)), controller);
				device.configure();
			}
			else
			{
				SDL_Joystick *const joystick = SDL_JoystickOpen(index);
				if (!joystick)
					continue;
				char const *const name = SDL_JoystickName(joystick);
				std::string const devname = (name && *name) ? name : util::string_format("Joystick %d", index + 1);
				auto &device = create_device<sdl_joystick_device>(machine, DEVICE_CLASS_JOYSTICK, std::string(devname),
						joystick_id(devname, SDL_JoystickGetGUID(joystick)), joystick);
				device.configure();
			}
		}
	}

private:
	void release()
	{
		if (m_initialized)
		{
			SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
			m_initialized = false;
		}
	}

	bool m_initialized = false;
};

} // anonymous namespace


// the event pump keeps the keys held as the focus leaves until the X server
// says the user let them go (keyholds.h)
osd_module::ptr make_sdl_keyboard_module() { return std::make_unique<window_keyboard_module>("sdl", "SDL Keyboard 1", &key_name, true); }
osd_module::ptr make_sdl_mouse_module() { return std::make_unique<sdl_mouse_module>(); }
osd_module::ptr make_x11_lightgun_module() { return std::make_unique<window_lightgun_module>("x11", "X11 Gun", &client_size, &pointer_over_client); }
osd_module::ptr make_sdl_joystick_module() { return std::make_unique<sdl_joystick_module>(); }
