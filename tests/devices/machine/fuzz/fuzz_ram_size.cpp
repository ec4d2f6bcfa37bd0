// Fuzzing harness for the RAM size texts ("ramsize" and the option lists),
// run by hand.  Built with -DRAM_SIZE_LIBFUZZER=ON under clang it is a
// libFuzzer target; otherwise it parses each file named on the command line,
// or, with none, pseudo-random texts built from digits, suffix letters,
// spaces and commas.  Every input must give a size (or 0), never a crash.

#include "machine/ram.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace {

void parse_one(char const *data, std::size_t size)
{
	std::string_view const text(data, size);
	u32 const bytes = ram_device::parse_size(text);
	std::string bad;
	auto const list = ram_device::parse_option_list(text, &bad);
	// what a list holds are sizes that parse alone
	for (auto const &item : list)
		if (!item.second || ram_device::parse_size(item.first) != item.second)
			std::abort();
	(void)bytes;
}

} // anonymous namespace

#if defined(VORN_LIBFUZZER)

extern "C" int LLVMFuzzerTestOneInput(u8 const *data, std::size_t size)
{
	parse_one(reinterpret_cast<char const *>(data), size);
	return 0;
}

#else

int main(int argc, char *argv[])
{
	if (argc > 1)
	{
		for (int i = 1; i < argc; i++)
		{
			std::ifstream file(argv[i], std::ios::binary);
			std::string const text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
			parse_one(text.data(), text.size());
		}
		return 0;
	}
	static char const alphabet[] = "0123456789kKmMbBiI \t,+-x\0";
	std::mt19937 random(12345);
	for (int round = 0; round < 200000; round++)
	{
		std::string text;
		int const length = int(random() % 24);
		for (int i = 0; i < length; i++)
			text.push_back(alphabet[random() % (sizeof(alphabet) - 1)]);
		parse_one(text.data(), text.size());
	}
	std::printf("200000 texts parsed\n");
	return 0;
}

#endif
