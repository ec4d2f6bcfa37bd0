// The root device of an emulated system, and the static record that
// describes each built-in system.
#pragma once

#include "device/device.h"
#include "device/devdelegate.h"

#include <functional>
#include <string>
#include <vector>

struct internal_layout;

// system flags carried by the record
constexpr u32 MACHINE_SUPPORTS_SAVE = 0x00000080;   // the system's state can be saved and loaded
constexpr u32 MACHINE_IS_BIOS_ROOT = 0x00000200;    // the record stands for a BIOS set rather than a system
constexpr u32 MACHINE_NO_SOUND_HW = 0x00002000;     // the system has no sound hardware
constexpr u32 MACHINE_TYPE_MASK = 0x00000038;      // the kind of system: arcade, console, computer or other
constexpr u32 MACHINE_TYPE_ARCADE = 0x00000008;

// static record of one built-in system
struct game_driver
{
	device_type_record const &type;             // driver class created as the root device
	char const *parent;                         // short name of the system this one is a clone of; "0" for none
	char const *year;
	char const *manufacturer;
	void (*machine_creator)(machine_config &config, device_t &owner);
	ioport_constructor ipt;                     // the system's input ports, or none
	void (*driver_init)(device_t &owner);       // system-specific initialisation at start
	compact_rom_entry const *rom;                  // ROM definition, ending with an end entry
	char const *compatible_with;
	internal_layout const *default_layout;
	u32 flags;
	char name[17];                              // short name: at most 16 characters
};


class driver_device : public device_t
{
public:
	// replacements for the machine-start, machine-reset and video-start hooks
	enum callback_type
	{
		CB_MACHINE_START,
		CB_MACHINE_RESET,
		CB_VIDEO_START,
		CB_COUNT
	};
	using callback_delegate = emu::device_delegate<void ()>;

	// finds a system record by short name; none when there is no such system
	using system_lookup = std::function<game_driver const *(char const *name)>;

	driver_device(machine_config const &mconfig, device_type type, char const *tag);
	virtual ~driver_device();

	game_driver const &system() const { return *m_system; }
	std::vector<std::string> const &searchpath() const { return m_searchpath; }
	u8 flip_screen_x() const { return m_flip_screen_x; }
	u8 flip_screen_y() const { return m_flip_screen_y; }
	void set_flip_screen_x(u8 flip) { m_flip_screen_x = flip; }
	void set_flip_screen_y(u8 flip) { m_flip_screen_y = flip; }

	// replaces one of the start or reset hooks by a callback
	void set_callback(callback_type type, callback_delegate &&callback);

	// the system's name, then the names along its clone-of chain; a chain
	// that comes back to a system already met is a fatal error
	static std::vector<std::string> build_search_path(game_driver const &system, system_lookup const &lookup);

	// device operations a root device answers from the system record
	std::vector<std::string> rom_search_paths() const override { return m_searchpath; }
	compact_rom_entry const *rom_definition() const override;
	void add_device_configuration(machine_config &config) override;
	ioport_constructor input_port_definition() const override;

	// hooks of concrete systems, run by the driver's start and reset
	virtual void on_driver_start() { }
	virtual void on_machine_start() { }
	virtual void on_sound_start() { }
	virtual void on_video_start() { }
	virtual void on_driver_reset() { }
	virtual void on_machine_reset() { }
	virtual void on_sound_reset() { }
	virtual void on_video_reset() { }

protected:
	void on_start() override;
	void on_children_reset() override;

private:
	void call_hook(callback_type type, void (driver_device::*hook)());

	game_driver const *m_system;
	std::vector<std::string> m_searchpath;
	callback_delegate m_callbacks[CB_COUNT];
	u8 m_flip_screen_x = 0;
	u8 m_flip_screen_y = 0;
};


// The placeholder system "___empty" ("No Driver Loaded"), run when no system
// is named; it shows the system selection menu.
extern game_driver const driver____empty;
