// Plays back arbitrary bytes as an input recording: the bytes follow a
// valid header (unless the first byte asks for them to be the whole file)
// on a machine with a digital port and an analog port.  Whatever the file,
// the start either refuses it with a message or the playback runs until it
// ends by itself.  A body that stays in sync (a useful seed) starts with a
// frame at time 0, the configuration's final pass, and goes on in steps of
// 1/60 s; each frame is the time (s32 seconds, s64 attoseconds), the speed
// (u32), then per port in tag order (":dev:AN", ":dev:IN0") the default and
// digital bits (u32 each) and per analog field accum, previous, sensitivity
// (s32 each) and reverse (u8), all little-endian, zlib-compressed.

#include "emu/input/ioport_fixture.h"

#include "emucore.h"
#include "osdcore.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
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
	b.alloc_field(IPT_DIPSWITCH, 0x00, 0x06, "Switch");
	b.begin_port("AN");
	b.alloc_field(IPT_PADDLE, 0x80, 0xff).field_set_min_max(0, 0xff).field_set_sensitivity(100);
	b.alloc_field(IPT_DIAL, 0, 0xff00).field_set_min_max(0, 0xff00).field_set_sensitivity(100);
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
	ioport_test::g_devices = { "dev" };
	ioport_test::g_ports[":dev"] = &declare;

	std::string file;
	if (data[0] & 1)
	{
		char header[64] = { 'V', 'O', 'R', 'N', 'I', 'N', 'P', '\0' };
		header[16] = 3;
		std::memcpy(header + 20, "ioporttest", 10);
		file.assign(header, sizeof(header));
	}
	file.append(reinterpret_cast<char const *>(data + 1), size - 1);
	std::string const folder = m.options().value_text("input_directory");
	std::filesystem::create_directories(folder);
	std::ofstream(folder + "/fuzz.inp", std::ios::binary) << file;

	try
	{
		m.start({ "-playback", "fuzz.inp" });
		m.load_settings();
		for (int frame = 0; frame < 200 && m.ioport().playing_back(); ++frame)
		{
			m.frame();
			m.port(":dev:IN0").read();
			m.port(":dev:AN").read();
		}
	}
	catch (emu_fatalerror const &)
	{
	}
	return 0;
}
