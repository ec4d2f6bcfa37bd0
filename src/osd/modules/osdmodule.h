// Host provider modules: every host service that can be done in more than
// one way (UI fonts, sound output, monitor discovery, the four input classes,
// the debugger front end, host network devices, MIDI ports, output
// notifications) is a provider with a name and a type.  The type is also the
// name of the option that chooses among the providers of its kind.
//
// The OSD object registers one instance of every provider class of the build
// in a fixed order (the preference order of "auto"), keeps those that can
// work on this host, selects one per kind at each machine start and stops
// the selected ones, newest first, at machine exit.
//
// Each provider class has a creator: a plain function named "make_" followed
// by the class name (make_sound_sdl, make_keyboard_input_none, ...), declared
// in modules/provider_creators.h and defined beside the class.
#pragma once

#include "osdcomm.h"
#include "osdepend.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class bitmap_argb32;
class device_t;
class osd_options;
class running_machine;

class osd_module
{
public:
	using ptr = std::unique_ptr<osd_module>;

	virtual ~osd_module() = default;

	std::string const &name() const { return m_name; }
	std::string const &type() const { return m_type; }

	// whether the provider can work on this host; an unavailable provider is
	// dropped at registration
	virtual bool is_available() const { return true; }
	// 0 on success
	virtual int start(osd_options const &options) = 0;
	virtual void stop() { }

protected:
	osd_module(std::string_view type, std::string_view name) : m_name(name), m_type(type) { }

private:
	std::string const m_name;
	std::string const m_type;
};

using osd_module_creator = osd_module::ptr (*)();


// A provider of another host: registers under its name, reports itself
// unavailable and is dropped, so that its name only shows in the verbose
// "not supported" line.
class osd_module_placeholder : public osd_module
{
public:
	osd_module_placeholder(std::string_view type, std::string_view name) : osd_module(type, name) { }
	bool is_available() const override { return false; }
	int start(osd_options const &options) override { return -1; }
};


//**************************************************************************
//  KIND INTERFACES
//**************************************************************************

class font_module
{
public:
	virtual ~font_module() = default;
	virtual osd_font::ptr make_font() = 0;
	// the installed families as {name, display name} pairs
	virtual bool list_families(std::string const &font_path, std::vector<std::pair<std::string, std::string> > &result) = 0;
};

class sound_module
{
public:
	virtual ~sound_module() = default;

	// one block of interleaved stereo 16-bit frames, valid during the call
	virtual void stream_frame(bool throttled, s16 const *buffer, int samples_this_frame) = 0;
	// host attenuation in dB (-32 silent to 0)
	virtual void set_attenuation(int attenuation) = 0;

	// stored by the OSD object after selection, before the provider starts
	int m_sample_rate = 0;
	int m_audio_latency = 1;
};

class debug_module
{
public:
	virtual ~debug_module() = default;
	virtual void start_debugger(running_machine &machine) = 0;
	virtual void enter_debugger(device_t &device, bool first_stop) = 0;
	virtual void refresh_debugger() = 0;
	// osd_interface::debugger_input_taken
	virtual u64 input_taken() { return osd_interface::EVERY_INPUT_EVENT; }
};

// A started network device provider has filled the adapter list; a stopped
// one has emptied it.
class netdev_module
{
public:
	virtual ~netdev_module() = default;
};

class midi_module
{
public:
	virtual ~midi_module() = default;
	virtual osd_midi_device::ptr make_midi_device() = 0;
	virtual void print_midi_ports() = 0;
};

class output_module
{
public:
	virtual ~output_module() = default;

	// one change of a named output (name may be null)
	virtual void report_output(char const *name, s32 value) = 0;

	void set_machine(running_machine *machine) { m_machine = machine; }
	running_machine *machine() const { return m_machine; }

private:
	running_machine *m_machine = nullptr;
};

class input_module : public osd_module
{
public:
	virtual void enumerate_devices(running_machine &machine) = 0;
	virtual void poll_if_due(running_machine &machine) = 0;
	virtual void pause_polling() = 0;
	virtual void resume_polling() = 0;
	// a poll that holds back no event for the polls after it: the devices
	// show the host's state as it stands, or as it was at the host's input
	// event numbered up_to, the events after it left to the polls
	// (osd_interface::input_catch_up)
	virtual void catch_up(running_machine &machine, std::uint64_t up_to) { }

	// the number of times the state of the module's devices has changed so
	// far; false when a device is read from the host without telling its
	// changes, and the number means nothing
	virtual bool state_changes(std::uint64_t &count) const { return false; }

protected:
	using osd_module::osd_module;
};


//**************************************************************************
//  REGISTRY
//**************************************************************************

class provider_module_registry
{
public:
	provider_module_registry() = default;
	provider_module_registry(provider_module_registry const &) = delete;
	provider_module_registry &operator=(provider_module_registry const &) = delete;
	~provider_module_registry();

	// creates the provider; keeps it when it is available on this host
	void register_module(osd_module_creator creator);
	void register_module(osd_module::ptr &&module);

	// index of the first registered provider of the type with the name (any
	// name when empty; exact, case-sensitive), or -1
	int find_module(std::string_view type, std::string_view name) const;
	bool has_module(std::string_view type, std::string_view name) const { return find_module(type, name) >= 0; }

	// appends the provider found as above to the selected list; null when none
	osd_module *select_module(std::string_view type, std::string_view name = std::string_view());

	// the names of the registered providers of the type, in order, at most max
	void module_names(std::string_view type, int max, int &count, char const *names[]) const;
	std::vector<std::string> module_names(std::string_view type) const;

	// starts every selected provider in selection order; results ignored
	void start_selected(osd_options const &options);
	// stops and forgets the selected providers, newest first
	void stop_selected();

	std::vector<osd_module::ptr> const &registered() const { return m_registered; }
	std::vector<osd_module *> const &selected() const { return m_selected; }

private:
	std::vector<osd_module::ptr> m_registered;
	std::vector<osd_module *> m_selected;
};
