// Providers of other hosts (Windows, macOS, the browser): each registers
// under its own name, reports itself unavailable and is dropped.  Providers
// whose front end is not part of this build yet are listed here the same way.
// The Windows providers are real on Windows and placeholders elsewhere; the
// SDL and X11 ones of the Linux host layer are placeholders on Windows.

#include "modules/provider_creators.h"

#define PLACEHOLDER_PROVIDER(cls, type, name) \
	namespace { class cls : public osd_module_placeholder { public: cls() : osd_module_placeholder(type, name) { } }; } \
	osd_module::ptr make_##cls() { return std::make_unique<cls>(); }

PLACEHOLDER_PROVIDER(font_osx, "uifontprovider", "osx")
PLACEHOLDER_PROVIDER(sound_coreaudio, "sound", "coreaudio")
PLACEHOLDER_PROVIDER(sound_js, "sound", "js")
PLACEHOLDER_PROVIDER(mac_monitor_module, "monitorprovider", "sdl")
PLACEHOLDER_PROVIDER(debug_qt, "debugger", "qt")
PLACEHOLDER_PROVIDER(pcap_module, "netdevprovider", "pcap")

#if defined(_WIN32)
PLACEHOLDER_PROVIDER(font_sdl, "uifontprovider", "sdl")
PLACEHOLDER_PROVIDER(sound_sdl, "sound", "sdl")
PLACEHOLDER_PROVIDER(sdl_monitor_module, "monitorprovider", "sdl")
PLACEHOLDER_PROVIDER(sdl_keyboard_module, "keyboardprovider", "sdl")
PLACEHOLDER_PROVIDER(sdl_mouse_module, "mouseprovider", "sdl")
PLACEHOLDER_PROVIDER(x11_lightgun_module, "lightgunprovider", "x11")
PLACEHOLDER_PROVIDER(sdl_joystick_module, "joystickprovider", "sdl")
#else
PLACEHOLDER_PROVIDER(debugger_windows, "debugger", "windows")
PLACEHOLDER_PROVIDER(font_win, "uifontprovider", "win")
PLACEHOLDER_PROVIDER(font_dwrite, "uifontprovider", "dwrite")

PLACEHOLDER_PROVIDER(sound_direct_sound, "sound", "dsound")
PLACEHOLDER_PROVIDER(sound_xaudio2, "sound", "xaudio2")

PLACEHOLDER_PROVIDER(win32_monitor_module, "monitorprovider", "win32")
PLACEHOLDER_PROVIDER(dxgi_monitor_module, "monitorprovider", "dxgi")

PLACEHOLDER_PROVIDER(keyboard_input_rawinput, "keyboardprovider", "rawinput")
PLACEHOLDER_PROVIDER(keyboard_input_dinput, "keyboardprovider", "dinput")
PLACEHOLDER_PROVIDER(keyboard_input_win32, "keyboardprovider", "win32")
PLACEHOLDER_PROVIDER(mouse_input_rawinput, "mouseprovider", "rawinput")
PLACEHOLDER_PROVIDER(mouse_input_dinput, "mouseprovider", "dinput")
PLACEHOLDER_PROVIDER(mouse_input_win32, "mouseprovider", "win32")
PLACEHOLDER_PROVIDER(lightgun_input_rawinput, "lightgunprovider", "rawinput")
PLACEHOLDER_PROVIDER(lightgun_input_win32, "lightgunprovider", "win32")
PLACEHOLDER_PROVIDER(winhybrid_joystick_module, "joystickprovider", "winhybrid")
PLACEHOLDER_PROVIDER(joystick_input_dinput, "joystickprovider", "dinput")
PLACEHOLDER_PROVIDER(xinput_joystick_module, "joystickprovider", "xinput")

PLACEHOLDER_PROVIDER(output_win32, "output", "windows")
#endif
