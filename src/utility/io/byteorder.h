// Reading and writing integers of a fixed byte order in byte buffers, and
// reversing the bytes of a value.  File formats fix their byte order (RIFF,
// ZIP and BMP are little-endian; PNG, CHD and the font cache big-endian);
// these helpers assemble values byte by byte, so they work at any alignment
// and on any host.
#pragma once

#include <cstdint>

namespace util {

// little-endian loads
constexpr std::uint16_t get_u16le(std::uint8_t const *p) noexcept
{
	return std::uint16_t(p[0] | (p[1] << 8));
}

constexpr std::uint32_t get_u24le(std::uint8_t const *p) noexcept
{
	return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
}

constexpr std::uint32_t get_u32le(std::uint8_t const *p) noexcept
{
	return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

constexpr std::uint64_t get_u64le(std::uint8_t const *p) noexcept
{
	return std::uint64_t(get_u32le(p)) | (std::uint64_t(get_u32le(p + 4)) << 32);
}

// big-endian loads
constexpr std::uint16_t get_u16be(std::uint8_t const *p) noexcept
{
	return std::uint16_t((p[0] << 8) | p[1]);
}

constexpr std::uint32_t get_u24be(std::uint8_t const *p) noexcept
{
	return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | std::uint32_t(p[2]);
}

constexpr std::uint32_t get_u32be(std::uint8_t const *p) noexcept
{
	return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

constexpr std::uint64_t get_u48be(std::uint8_t const *p) noexcept
{
	return (std::uint64_t(get_u16be(p)) << 32) | get_u32be(p + 2);
}

constexpr std::uint64_t get_u64be(std::uint8_t const *p) noexcept
{
	return (std::uint64_t(get_u32be(p)) << 32) | get_u32be(p + 4);
}

// little-endian stores
constexpr void put_u16le(std::uint8_t *p, std::uint16_t v) noexcept
{
	p[0] = std::uint8_t(v);
	p[1] = std::uint8_t(v >> 8);
}

constexpr void put_u32le(std::uint8_t *p, std::uint32_t v) noexcept
{
	p[0] = std::uint8_t(v);
	p[1] = std::uint8_t(v >> 8);
	p[2] = std::uint8_t(v >> 16);
	p[3] = std::uint8_t(v >> 24);
}

constexpr void put_u64le(std::uint8_t *p, std::uint64_t v) noexcept
{
	put_u32le(p, std::uint32_t(v));
	put_u32le(p + 4, std::uint32_t(v >> 32));
}

// big-endian stores
constexpr void put_u16be(std::uint8_t *p, std::uint16_t v) noexcept
{
	p[0] = std::uint8_t(v >> 8);
	p[1] = std::uint8_t(v);
}

constexpr void put_u24be(std::uint8_t *p, std::uint32_t v) noexcept
{
	p[0] = std::uint8_t(v >> 16);
	p[1] = std::uint8_t(v >> 8);
	p[2] = std::uint8_t(v);
}

constexpr void put_u32be(std::uint8_t *p, std::uint32_t v) noexcept
{
	p[0] = std::uint8_t(v >> 24);
	p[1] = std::uint8_t(v >> 16);
	p[2] = std::uint8_t(v >> 8);
	p[3] = std::uint8_t(v);
}

constexpr void put_u64be(std::uint8_t *p, std::uint64_t v) noexcept
{
	put_u32be(p, std::uint32_t(v >> 32));
	put_u32be(p + 4, std::uint32_t(v));
}

// the bytes of a value in reverse order
constexpr std::uint16_t swap_u16(std::uint16_t v) noexcept
{
	return std::uint16_t((v << 8) | (v >> 8));
}

constexpr std::uint32_t swap_u32(std::uint32_t v) noexcept
{
	return (v << 24) | ((v << 8) & 0x00ff0000) | ((v >> 8) & 0x0000ff00) | (v >> 24);
}

constexpr std::uint64_t swap_u64(std::uint64_t v) noexcept
{
	return (std::uint64_t(swap_u32(std::uint32_t(v))) << 32) | swap_u32(std::uint32_t(v >> 32));
}

} // namespace util
