// What the user interface knows about a system as a whole: its flags, the
// emulation features missing or imperfect in any of its devices, the kinds
// of settings and inputs it has, its information text, its warnings and the
// colours that grade them.
#pragma once

#include "osdcomm.h"

#include <ostream>
#include <string>

class machine_config;
class running_machine;
class screen_device;
class ui_options;

class system_flags_info
{
public:
	// the feature bits and their names
	static constexpr u32 FEATURE_PROTECTION = 0x01;
	static constexpr u32 FEATURE_GRAPHICS = 0x04;
	static constexpr u32 FEATURE_SOUND = 0x10;

	// the system flags the texts read
	static constexpr u32 FLAG_NOT_WORKING = 0x40;
	static constexpr u32 FLAG_NO_COCKTAIL = 0x100;
	static constexpr u32 FLAG_IS_BIOS_ROOT = 0x200;
	static constexpr u32 FLAG_REQUIRES_ARTWORK = 0x400;
	static constexpr u32 FLAG_CLICKABLE_ARTWORK = 0x800;
	static constexpr u32 FLAG_NO_SOUND_HW = 0x2000;
	static constexpr u32 FLAG_MECHANICAL = 0x4000;
	static constexpr u32 FLAG_IS_INCOMPLETE = 0x8000;
	static constexpr u32 WARNING_FLAGS = 0xe540;

	static constexpr u32 COLOUR_SEVERE = 0xefb20000;
	static constexpr u32 COLOUR_IMPERFECT = 0xefcc7a28;
	static constexpr u32 COLOUR_GOOD = 0xef0a660a;

	// the form built from a configuration alone
	system_flags_info(ui_options const &options, machine_config const &config);
	// the form of a running machine, over its live input ports
	system_flags_info(ui_options const &options, running_machine &machine);

	u32 machine_flags() const { return m_machine_flags; }
	u32 unemulated_features() const { return m_unemulated_features; }
	u32 imperfect_features() const { return m_imperfect_features; }
	bool has_bios_choices() const { return m_has_bios_choices; }
	bool has_dip_switches() const { return m_has_dip_switches; }
	bool has_config_settings() const { return m_has_config_settings; }
	bool has_keyboard() const { return m_has_keyboard; }
	bool has_service_input() const { return m_has_service_input; }
	bool has_analog_inputs() const { return m_has_analog_inputs; }

	// the running form's texts
	std::string system_info_text() const;
	std::string warnings_text() const;
	std::string screen_label(screen_device const &screen) const;

	bool has_severe_warnings() const;
	u32 status_colour() const;
	u32 warnings_background_colour() const;

	// the feature table: the name of one bit, none for a bit without a row
	static char const *feature_name(u32 bit);

	static void feature_warning_text(std::ostream &out, u32 unemulated, u32 imperfect);
	static void rom_status_text(std::ostream &out, running_machine &machine, u32 flags, u32 unemulated, u32 imperfect);
	static void warning_lines(std::ostream &out, running_machine &machine, u32 flags, u32 unemulated, u32 imperfect);

	// the clock of a device and its unit as the information text writes it
	// ("3.579545", "MHz")
	static std::pair<std::string, char const *> clock_text(u32 clock);
	// a refresh rate in micro-hertz as the text writes it ("59.922743", "?")
	static std::string refresh_text(u32 microhertz);
	// a source path shown from below the systems' folder
	static std::string driver_source(char const *path);

private:
	void gather(machine_config const &config, bool collect_ports);

	ui_options const &m_ui_options;
	u32 m_machine_flags = 0;
	u32 m_unemulated_features = 0;
	u32 m_imperfect_features = 0;
	bool m_has_bios_choices = false;
	bool m_has_dip_switches = false;
	bool m_has_config_settings = false;
	bool m_has_keyboard = false;
	bool m_has_service_input = false;
	bool m_has_analog_inputs = false;
	running_machine *m_machine = nullptr;
};
