// MIDI: this build opens no host MIDI port.

#include "modules/provider_creators.h"

#include "osdprint.h"

namespace {

// Stands in for a MIDI provider with a module whose start returns 0 and whose devices refuse to
// open any port. Reading yields 0 bytes, polling reports false and written bytes are dropped, so a
// caller can hold such a device without a special case for its absence.
class osd_midi_device_none : public osd_midi_device
{
public:
	bool open_input(std::string_view port_name) override { return false; }
	bool open_output(std::string_view port_name) override { return false; }
	void close() override { }
	bool poll() override { return false; }
	int read(u8 *buffer, int length) override { return 0; }
	void write(u8 data) override { }
};

class none_module : public osd_module, public midi_module
{
public:
	none_module() : osd_module("midiprovider", "pm") { }
	int start(osd_options const &options) override { return 0; }
	osd_midi_device::ptr make_midi_device() override { return std::make_unique<osd_midi_device_none>(); }
	void print_midi_ports() override { osd_print_warning("\nMIDI is not supported in this build\n"); }
};

} // anonymous namespace

osd_module::ptr make_none_module()
{
	return std::make_unique<none_module>();
}
