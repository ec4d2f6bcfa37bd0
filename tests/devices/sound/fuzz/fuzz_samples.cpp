// Fuzzing harness for the sample reader (WAV and FLAC files), run by hand.
// Built with -DSAMPLES_LIBFUZZER=ON under clang it is a libFuzzer target;
// otherwise it reads each file named on the command line, or, with none,
// feeds pseudo-random mutations of a small valid WAV file.  Every input must
// end in a clean success or a warning, never a crash or a hang.

#include "sound/samples.h"

#include "corefile.h"
#include "osdcore.h"
#include "osdfile.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// keeps the warnings off the console
class quiet_output : public osd_output
{
public:
	quiet_output() { osd_output::push_handler(this); }
	~quiet_output() override { osd_output::pop_handler(this); }
	void write_channel_text(osd_output_channel, std::string_view) override { }
};

void read_one(u8 const *data, std::size_t size)
{
	util::core_file::ptr file;
	if (util::core_file::open_memory(data, size, OPEN_FLAG_FOR_READ, file))
		return;
	samples_device::sample result;
	samples_device::read_sample(*file, result, "fuzz");
}

} // anonymous namespace

#if defined(VORN_LIBFUZZER)

extern "C" int LLVMFuzzerTestOneInput(u8 const *data, std::size_t size)
{
	static quiet_output output;
	read_one(data, size);
	return 0;
}

#else

int main(int argc, char *argv[])
{
	quiet_output output;
	if (argc > 1)
	{
		for (int i = 1; i < argc; i++)
		{
			std::ifstream file(argv[i], std::ios::binary);
			std::vector<u8> const bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
			read_one(bytes.data(), bytes.size());
		}
		return 0;
	}

	// a valid 16-bit mono WAV of four samples, then random damage to it
	std::vector<u8> const seed = {
		'R', 'I', 'F', 'F', 44, 0, 0, 0, 'W', 'A', 'V', 'E',
		'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1f, 0, 0, 0x80, 0x3e, 0, 0, 2, 0, 16, 0,
		'd', 'a', 't', 'a', 8, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0 };
	std::mt19937 random(1);
	for (int round = 0; round < 200000; round++)
	{
		std::vector<u8> bytes = seed;
		int const edits = 1 + int(random() % 6);
		for (int e = 0; e < edits; e++)
		{
			switch (random() % 3)
			{
			case 0: bytes[random() % bytes.size()] = u8(random()); break;
			case 1: bytes.resize(random() % (bytes.size() + 1)); break;
			default: bytes.insert(bytes.begin() + (random() % (bytes.size() + 1)), u8(random())); break;
			}
			if (bytes.empty())
				break;
		}
		read_one(bytes.data(), bytes.size());
	}
	std::printf("200000 damaged files read\n");
	return 0;
}

#endif
