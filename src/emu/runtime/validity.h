// The validity checker: checks everything compiled into the program before
// any machine runs.  It builds the machine configurations of the built-in
// systems and inspects them, instantiates every registered device type, and
// runs the core's self-tests.  While a run is active it sits on top of the
// output-handler stack, so that every error and warning printed by checking
// code anywhere is counted and grouped under the item being checked.
#pragma once

#include "emufwd.h"
#include "osdcomm.h"
#include "osdcore.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

class rgbaint_t;
class ioport_condition;
class ioport_field;
class system_enumerator;

// The core's self-tests, run at the start of a full check: each reports every
// mismatch on the error channel.
void validate_integer_helpers();
void validate_rgbaint_operations();
void validate_delegates_mfp();
void validate_delegates_latebind();
void validate_delegates_functoid();

// compares the four whole channels of a vector with expected values, one
// message per differing channel
void check_rgbaint_channels(char const *name, rgbaint_t const &value, s32 a, s32 r, s32 g, s32 b);

class validity_checker : public osd_output
{
public:
	// a checker over the built-in systems and the caller's options
	validity_checker(emu_options &options, bool quick);
	// the same over another table of systems sorted like the system list
	// (tools and tests that check systems of their own)
	validity_checker(emu_options &options, bool quick, std::span<game_driver const *const> systems);
	// a checker over default options, for checking single devices outside
	// a run
	validity_checker();
	~validity_checker();

	validity_checker(validity_checker const &) = delete;
	validity_checker &operator=(validity_checker const &) = delete;

	// Self-tests, every system whose short name matches the pattern (all but
	// hidden ones without a pattern) and, without a pattern, every device
	// type; true when neither errors nor warnings were found.  A pattern
	// that matches no system is a fatal error with exit code 5.
	bool check_all(char const *pattern = nullptr);

	// every system defined in the same source file as the given one
	void check_systems_of_source(game_driver const &system);

	int error_count() const { return m_errors; }
	int warning_count() const { return m_warnings; }
	void enable_verbose(bool verbose) { m_verbose = verbose; }
	bool quick_mode() const { return m_quick; }

	// Services for checking code elsewhere (devices, interfaces, address
	// maps, object finders), called while a run is active.

	// reports the problems of a device, ROM region, bank, share or region tag
	void check_tag(char const *tag) const;

	// true when no port of that absolute tag is declared by the item under
	// check; a slot card checked on its own cannot know its host's ports,
	// so nothing is missing then
	bool report_missing_port(std::string_view tag) const;

	// registers a key for work shared between items; true when it was
	// already registered in this run
	bool check_key_seen(std::string_view key);

	// the length of a ROM region of the system under check; 0 when it has none
	u32 region_length(std::string const &tag) const
	{
		auto const found = m_region_lengths.find(tag);
		return (found != m_region_lengths.end()) ? found->second : 0;
	}

	// output side: captures errors, warnings and verbose messages
	virtual void write_channel_text(osd_output_channel channel, std::string_view text) override;

protected:
	std::unordered_set<std::string> m_port_tags;    // absolute tags of the current item's ports
	bool m_checking_card = false;                   // a card added by the checker is being checked

private:
	// a run
	void begin_checks();
	void end_checks();
	void check_system(game_driver const &system);
	void report_item(int start_errors, int start_warnings, char const *header);

	// system records, devices and device types
	void check_system_record(device_t &root);
	void check_devices(machine_config &config);
	void check_devices_below(device_t &device, std::unordered_set<std::string> &tags, int depth);
	void check_slot_cards(machine_config &config, device_t &slot_device, device_slot_interface &slot);
	void check_card_device(device_t &device, int depth);
	void check_device_types();

	// ROM definitions
	void check_roms(device_t &root);
	void check_device_roms(device_t &device, int depth);

	// input ports
	void check_input_ports(device_t &root);
	void check_device_ports(device_t &device, int depth);
	void check_analog_field(ioport_field const &field) const;
	void check_dip_settings(ioport_field const &field);
	void check_condition(ioport_condition const &condition, device_t &device) const;
	int builtin_string_index(char const *text, bool quiet) const;

	// reports
	void write_message_prefix(std::string &text) const;
	void write_to_next_output(std::string_view text) const;
	void write_indented_list(std::string_view text, char const *header) const;

	std::unique_ptr<emu_options> m_own_options;         // the options of a checker made without any
	emu_options &m_options;                             // the caller's options
	std::unique_ptr<system_enumerator> m_systems;       // every built-in system
	std::unique_ptr<emu_options> m_pristine_options;    // defaults, for building configurations
	int m_errors = 0;
	int m_warnings = 0;
	bool m_verbose;
	std::string m_error_text;
	std::string m_warning_text;
	std::string m_verbose_text;
	std::unordered_map<std::string, game_driver const *> m_system_names;
	std::unordered_map<std::string, game_driver const *> m_system_descriptions;
	std::unordered_map<std::string, int> m_builtin_strings;
	game_driver const *m_current_system = nullptr;
	device_t *m_current_device = nullptr;
	char const *m_current_port = nullptr;
	std::unordered_map<std::string, u32> m_region_lengths;
	std::unordered_set<std::string> m_checked_keys;
	std::unordered_set<std::string> m_checked_card_types;
	bool const m_quick;
};
