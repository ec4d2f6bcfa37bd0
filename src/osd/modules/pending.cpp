// Providers still on their way: registered under their names, unavailable.

#include "modules/provider_creators.h"

osd_module::ptr make_font_sdl() { return std::make_unique<osd_module_placeholder>("uifontprovider", "sdl"); }
osd_module::ptr make_sound_sdl() { return std::make_unique<osd_module_placeholder>("sound", "sdl"); }
osd_module::ptr make_taptun_module() { return std::make_unique<osd_module_placeholder>("netdevprovider", "taptun"); }
osd_module::ptr make_output_network() { return std::make_unique<osd_module_placeholder>("output", "network"); }
