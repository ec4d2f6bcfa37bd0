// ROM files forged to the CRC-32 values a system expects (the audit compares
// CRC-32 only): the NABU PC's five BIOS files.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorn_test {

// bytes of the given length whose CRC-32 is the target: zeros, then four
// bytes that take the register to the target
inline std::string forged(std::uint32_t target, std::size_t length)
{
	std::uint32_t table[256];
	std::uint8_t by_top[256];
	for (std::uint32_t i = 0; i < 256; ++i)
	{
		std::uint32_t c = i;
		for (int k = 0; k < 8; ++k)
			c = (c & 1) ? ((c >> 1) ^ 0xedb88320) : (c >> 1);
		table[i] = c;
		by_top[c >> 24] = std::uint8_t(i);
	}
	std::string data(length - 4, '\0');
	std::uint32_t const reg = std::uint32_t(crc32(0, reinterpret_cast<Bytef const *>(data.data()), uInt(data.size()))) ^ 0xffffffff;
	std::uint32_t t = target ^ 0xffffffff;
	for (int k = 0; k < 4; ++k)
	{
		std::uint8_t const i = by_top[t >> 24];
		t = ((t ^ table[i]) << 8) | i;
	}
	t ^= reg;
	for (int k = 0; k < 4; ++k)
		data.push_back(char(t >> (8 * k)));
	return data;
}

struct nabupc_rom
{
	char const *name;
	std::uint32_t crc;
	std::size_t length;
};

inline nabupc_rom const nabupc_roms[] = {
	{ "nabupc-u53-90020060-reva-2732.bin", 0x8110bde0, 0x1000 },
	{ "nabupc-u53-ver14-2732.bin", 0xca5e1ae9, 0x1000 },
	{ "nabupc-u53-ver17-2732.bin", 0x24d4f1fa, 0x1000 },
	{ "nabupc-u53-90020060-revb-2764.bin", 0x3088f21b, 0x2000 },
	{ "nabupc-u53-90037150-ver29-2764.bin", 0x3c484e3d, 0x2000 },
};

} // namespace vorn_test
