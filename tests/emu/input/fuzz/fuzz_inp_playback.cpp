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
//
// Built without libFuzzer it is a plain program that compresses the body
// itself, so that random changes reach the frames rather than the deflate
// stream: "inp_fuzz -n COUNT" makes COUNT random changes of a recording of
// 120 frames it builds, "inp_fuzz -n COUNT SEED..." of the seed files
// (a first byte, then the uncompressed frames), "inp_fuzz FILE..." runs
// each file once.

#include "emu/input/ioport_fixture.h"
#include "utility/fuzz/fuzz_runner.h"

#include "emucore.h"
#include "osdcore.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>
#include <zlib.h>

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

void play(std::uint8_t const *data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	play(data, size);
	return 0;
}

void play(std::uint8_t const *data, std::size_t size)
{
	static quiet_output quiet;
	static bool const pushed = (osd_output::push_handler(&quiet), true);
	(void)pushed;
	if (size == 0)
		return;

	ioport_test::ioport_machine m;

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
		m.start(ioport_test::port_devices({ { "dev", &declare } }), { "-playback", "fuzz.inp" });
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
}

#if !defined(VORN_LIBFUZZER)

namespace {

void put(std::string &out, std::uint64_t value, int bytes)
{
	for (int i = 0; i < bytes; ++i)
		out.push_back(char(value >> (8 * i)));
}

// a recording that stays in sync: 120 frames 1/60 s apart, the paddle and
// dial moving and the button pressed every eighth frame
std::vector<std::uint8_t> built_seed()
{
	std::string frames;
	for (int n = 0; n < 120; ++n)
	{
		put(frames, std::uint64_t(n / 60), 4);
		put(frames, std::uint64_t(n % 60) * (ATTOSECONDS_PER_SECOND / 60), 8);
		put(frames, 100 * 1000, 4);
		// ":dev:AN": default, digital, then accum, previous, sensitivity and
		// reverse of the paddle and the dial
		put(frames, 0x80, 4);
		put(frames, 0, 4);
		for (int field = 0; field < 2; ++field)
		{
			put(frames, std::uint64_t(n * 0x100), 4);
			put(frames, std::uint64_t(n * 0x100), 4);
			put(frames, 100, 4);
			put(frames, 0, 1);
		}
		// ":dev:IN0": default and digital
		put(frames, 0, 4);
		put(frames, (n % 8) ? 0 : 1, 4);
	}
	std::vector<std::uint8_t> seed(1 + frames.size(), 1);
	std::copy(frames.begin(), frames.end(), seed.begin() + 1);
	return seed;
}

// the first byte as it stands, the rest compressed as a recording's body
void play_uncompressed(std::uint8_t const *data, std::size_t size)
{
	if (size == 0)
		return;
	uLongf packed_size = compressBound(uLong(size - 1));
	std::vector<std::uint8_t> packed(1 + packed_size);
	packed[0] = data[0];
	if (compress(packed.data() + 1, &packed_size, data + 1, uLong(size - 1)) != Z_OK)
		return;
	play(packed.data(), 1 + packed_size);
}

} // anonymous namespace

int main(int argc, char **argv)
{
	if (argc == 3 && !std::strcmp(argv[1], "-n"))
	{
		// no seed files: the built recording is the seed
		std::string const path = (std::filesystem::temp_directory_path() / ("inp_fuzz_seed_" + std::to_string(::getpid()))).string();
		std::vector<std::uint8_t> const seed = built_seed();
		std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const *>(seed.data()), std::streamsize(seed.size()));
		char *args[] = { argv[0], argv[1], argv[2], const_cast<char *>(path.c_str()) };
		int const result = vorn_test::run_fuzz_inputs(4, args, play_uncompressed);
		std::filesystem::remove(path);
		return result;
	}
	return vorn_test::run_fuzz_inputs(argc, argv, play_uncompressed);
}

#endif
