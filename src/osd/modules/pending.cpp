// Providers still on their way: registered under their names, unavailable.

#include "modules/provider_creators.h"

osd_module::ptr make_taptun_module() { return std::make_unique<osd_module_placeholder>("netdevprovider", "taptun"); }
