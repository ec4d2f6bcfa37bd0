// The creators of every provider class of the build, one per class, named
// "make_" followed by the class name.  The OSD object registers them in the
// order of its provider table (modules/provider_table.cpp).
#pragma once

#include "modules/osdmodule.h"

// UI fonts ("uifontprovider")
osd_module::ptr make_font_osx();
osd_module::ptr make_font_win();
osd_module::ptr make_font_dwrite();
osd_module::ptr make_font_sdl();
osd_module::ptr make_font_none();

// sound output ("sound")
osd_module::ptr make_sound_direct_sound();
osd_module::ptr make_sound_xaudio2();
osd_module::ptr make_sound_coreaudio();
osd_module::ptr make_sound_js();
osd_module::ptr make_sound_sdl();
osd_module::ptr make_sound_none();

// monitors ("monitorprovider")
osd_module::ptr make_sdl_monitor_module();
osd_module::ptr make_win32_monitor_module();
osd_module::ptr make_dxgi_monitor_module();
osd_module::ptr make_mac_monitor_module();

// debugger front ends ("debugger")
osd_module::ptr make_debugger_windows();
osd_module::ptr make_debug_qt();
osd_module::ptr make_debug_imgui();
osd_module::ptr make_debug_gdbstub();
osd_module::ptr make_debug_none();

// host network devices ("netdevprovider")
osd_module::ptr make_taptun_module();
osd_module::ptr make_pcap_module();
osd_module::ptr make_netdev_none();

// MIDI ("midiprovider")
osd_module::ptr make_none_module();

// keyboards ("keyboardprovider")
osd_module::ptr make_sdl_keyboard_module();
osd_module::ptr make_keyboard_input_rawinput();
osd_module::ptr make_keyboard_input_dinput();
osd_module::ptr make_keyboard_input_win32();
osd_module::ptr make_keyboard_input_none();

// mice ("mouseprovider")
osd_module::ptr make_sdl_mouse_module();
osd_module::ptr make_mouse_input_rawinput();
osd_module::ptr make_mouse_input_dinput();
osd_module::ptr make_mouse_input_win32();
osd_module::ptr make_mouse_input_none();

// light guns ("lightgunprovider")
osd_module::ptr make_x11_lightgun_module();
osd_module::ptr make_lightgun_input_rawinput();
osd_module::ptr make_lightgun_input_win32();
osd_module::ptr make_lightgun_input_none();

// joysticks ("joystickprovider")
osd_module::ptr make_sdl_joystick_module();
osd_module::ptr make_winhybrid_joystick_module();
osd_module::ptr make_joystick_input_dinput();
osd_module::ptr make_xinput_joystick_module();
osd_module::ptr make_joystick_input_none();

// output notifications ("output")
osd_module::ptr make_output_none();
osd_module::ptr make_output_console();
osd_module::ptr make_output_network();
osd_module::ptr make_output_win32();

// every creator in registration order
struct provider_table_row
{
	osd_module_creator creator;
};
extern provider_table_row const provider_table[47];
