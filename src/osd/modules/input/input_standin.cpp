// Input providers that read no host devices: every keyboard, mouse, light
// gun and joystick provider of this build until the host input modules are
// in place.

#include "modules/provider_creators.h"

namespace {

class input_standin : public input_module
{
public:
	input_standin(char const *type, char const *name) : input_module(type, name) { }
	int start(osd_options const &options) override { return 0; }
	void enumerate_devices(running_machine &machine) override { }
	void poll_if_due(running_machine &machine) override { }
	void pause_polling() override { }
	void resume_polling() override { }
};

} // anonymous namespace

osd_module::ptr make_sdl_keyboard_module() { return std::make_unique<input_standin>("keyboardprovider", "sdl"); }
osd_module::ptr make_keyboard_input_none() { return std::make_unique<input_standin>("keyboardprovider", "none"); }
osd_module::ptr make_sdl_mouse_module() { return std::make_unique<input_standin>("mouseprovider", "sdl"); }
osd_module::ptr make_mouse_input_none() { return std::make_unique<input_standin>("mouseprovider", "none"); }
osd_module::ptr make_x11_lightgun_module() { return std::make_unique<input_standin>("lightgunprovider", "x11"); }
osd_module::ptr make_lightgun_input_none() { return std::make_unique<input_standin>("lightgunprovider", "none"); }
osd_module::ptr make_sdl_joystick_module() { return std::make_unique<input_standin>("joystickprovider", "sdl"); }
osd_module::ptr make_joystick_input_none() { return std::make_unique<input_standin>("joystickprovider", "none"); }
