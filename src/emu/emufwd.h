// Forward declarations of the emulation core's classes, for headers that only
// point at them.
#pragma once

class device_t;
class device_interface;
class device_execute_interface;
class device_memory_interface;
class device_state_interface;
class device_disasm_interface;
class device_slot_interface;
class device_debug;
class driver_device;
class finder_base;
class machine_config;
class running_machine;
class save_state_registry;
class validity_checker;
class emu_options;
class ioport_port;
class memory_region;
class memory_share;
class memory_bank;
class memory_view;
class rom_entry;
class compact_rom_entry;
struct game_driver;
struct device_type_record;
