// The root device of an emulated system, and the static record that
// describes each built-in system.
#pragma once

#include "device.h"

#include <string>
#include <vector>

struct internal_layout;

// static record of one built-in system
struct game_driver
{
	// Records are filled by position, as driver____empty shows, so moving or inserting a field
	// shifts the initialisers after it.
	device_type_record const &type;
	char const *parent;
	char const *year;
	char const *manufacturer;
	void (*machine_creator)(machine_config &config, device_t &owner);
	void (*ipt)(device_t &owner, class ioport_list &portlist, std::string &errorbuf);
	void (*driver_init)(device_t &owner);
	tiny_rom_entry const *rom;
	char const *compatible_with;
	internal_layout const *default_layout;
	u32 flags;
	// Holds at most 16 characters plus the terminator; a longer literal does not compile.
	char name[17];
};

class driver_device : public device_t
{
public:
	driver_device(machine_config const &mconfig, device_type type, char const *tag);

	game_driver const &system() const { return *m_system; }
	std::vector<std::string> const &searchpath() const { return m_searchpath; }

	// Returns a copy and may be overridden: empty_state gives an empty list here, while its
	// searchpath() still holds the name.
	std::vector<std::string> rom_search_paths() const override { return m_searchpath; }
	tiny_rom_entry const *rom_definition() const override;
	void add_device_configuration(machine_config &config) override;

	virtual void on_driver_start() { }
	virtual void on_machine_start() { }
	virtual void on_sound_start() { }
	virtual void on_video_start() { }
	virtual void on_driver_reset() { }
	virtual void on_machine_reset() { }
	virtual void on_sound_reset() { }
	virtual void on_video_reset() { }

protected:
	// An override in a subclass must call this one, or driver_init and the four start hooks do not
	// run.
	void on_start() override;
	void on_children_reset() override;

private:
	// Points at the configuration's record without owning it, so that record must outlive the
	// device.
	game_driver const *m_system;
	std::vector<std::string> m_searchpath;
	u8 m_flip_screen_x = 0;
	u8 m_flip_screen_y = 0;
};
