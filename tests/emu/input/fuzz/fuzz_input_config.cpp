// Loads arbitrary bytes as the "input" section of a system's configuration
// file (or, when the first byte asks, as the whole file), then saves the
// settings again.  Whatever the file, the machine starts, its ports read,
// and the save writes a file.

#include "emu/input/ioport_fixture.h"

#include "osdcore.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class quiet_output : public osd_output
{
public:
	void write_channel_text(osd_output_channel channel, std::string_view text) override { }
};

void declare(port_definition_builder &b)
{
	b.begin_port("IN0");
	b.alloc_field(IPT_BUTTON1, 0x01, 0x01);
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x06, "Switch").alloc_setting(0, "Off").alloc_setting(2, "On");
	b.alloc_field(IPT_KEYBOARD, 0x00, 0x08).add_field_char({ 'a' });
	b.begin_port("AN");
	b.alloc_field(IPT_PADDLE, 0x80, 0xff).field_set_min_max(0, 0xff).field_set_sensitivity(100);
}

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	static quiet_output quiet;
	static bool const pushed = (osd_output::push_handler(&quiet), true);
	(void)pushed;
	if (size == 0)
		return 0;

	ioport_test::ioport_machine m;

	std::string const body(reinterpret_cast<char const *>(data + 1), size - 1);
	std::string const file = (data[0] & 1) ? body
			: "<?xml version=\"1.0\"?>\n<vornconfig version=\"10\">\n<system name=\"ioporttest\">\n<input>\n" + body + "</input>\n</system>\n</vornconfig>\n";
	std::string const folder = m.options().value_text("cfg_directory");
	std::filesystem::create_directories(folder);
	std::ofstream(folder + "/ioporttest.cfg", std::ios::binary) << file;

	m.start(ioport_test::port_devices({ { "dev", &declare } }));
	m.load_settings();
	m.frame();
	m.port(":dev:IN0").read();
	m.port(":dev:AN").read();
	m.save_settings();
	return 0;
}
