// Helpers for tests that walk the dispatch levels of every (data width,
// address shift) pair and every level size: the table of pairs, the shape
// of a level, spaces built to order, and type-free lookups, accesses and
// taps over whatever bus a space has.
#pragma once

#include "emu/memory/emumem_fixture.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace memtest {

// one (data width code, address shift) pair of the memory system
struct bus_pair
{
	int width;      // 0..3 for 8, 16, 32, 64 data bits
	int shift;      // address shift

	int unit_bits() const { return width + shift; }         // address bits inside one bus unit
	offs_t unit() const { return offs_t(1) << unit_bits(); } // addresses per bus unit
	int data_bits() const { return 8 << width; }
	u64 data_mask() const { return (width == 3) ? ~u64(0) : ((u64(1) << data_bits()) - 1); }
};

inline constexpr bus_pair all_bus_pairs[] = {
	{ 0, 1 }, { 0, 0 }, { 1, 3 }, { 1, 0 }, { 1, -1 }, { 2, 3 }, { 2, 0 }, { 2, -1 }, { 2, -2 }, { 3, 0 }, { 3, -1 }, { 3, -2 }, { 3, -3 }
};

// a space of `bits` address bits on one bus pair, and the shape of its root level
struct level_case
{
	bus_pair bus;
	int bits;
	read_or_write dir = READ;

	offs_t size() const { return offs_t((u64(1) << bits) - 1) + 1; }   // 0 for 32 bits
	offs_t last() const { return offs_t((u64(1) << bits) - 1); }
	offs_t unit() const { return bus.unit(); }
	bool big() const { return bits > 14; }
	int entry_bits() const { return big() ? 14 : bus.unit_bits(); }
	u64 entry_count() const { return (bits > entry_bits()) ? (u64(1) << (bits - entry_bits())) : 1; }

	// the entries (lower levels' entries included) that a plain installation
	// of lo..hi fills in a level that held one handler everywhere: whole
	// 0x4000 blocks of a big level take one entry, a block covered in part
	// takes a lower level with one entry per bus unit
	u64 cells(u64 lo, u64 hi) const
	{
		int const ub = bus.unit_bits();
		if (!big())
			return (hi >> ub) - (lo >> ub) + 1;
		u64 total = 0;
		for (u64 block = lo & ~u64(0x3fff); block <= hi; block += 0x4000)
		{
			u64 const s = std::max(block, lo);
			u64 const e = std::min(block | 0x3fff, hi);
			total += (s == block && e == (block | 0x3fff)) ? 1 : ((e >> ub) - (s >> ub) + 1);
		}
		return total;
	}

	// bytes of host memory behind lo..hi
	std::size_t bytes(offs_t lo, offs_t hi) const
	{
		return std::size_t((u64(hi) - lo + 1) >> bus.unit_bits()) << bus.width;
	}

	std::string name() const
	{
		std::string result = "w" + std::to_string(bus.width) + (bus.shift < 0 ? "_sm" : "_s") + std::to_string(std::abs(bus.shift)) + "_b" + std::to_string(bits);
		if (dir == WRITE)
			result += "_write";
		else if (dir == READ)
			result += "_read";
		return result;
	}
};

inline std::ostream &operator<<(std::ostream &os, level_case const &c) { return os << c.name(); }

// every pair at every size, in both directions
inline std::vector<level_case> level_cases(std::initializer_list<int> sizes, bool both_directions = true)
{
	std::vector<level_case> result;
	for (bus_pair const &p : all_bus_pairs)
		for (int bits : sizes)
		{
			result.push_back(level_case{ p, bits, READ });
			if (both_directions)
				result.push_back(level_case{ p, bits, WRITE });
		}
	return result;
}

inline space_setup level_space(level_case const &c, std::function<void (address_map &)> map = nullptr)
{
	return space_setup{ AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, u8(c.bus.data_bits()), u8(c.bits), s8(c.bus.shift)), std::move(map) };
}


//**************************************************************************
//  TYPE-FREE ACCESS TO THE LEVELS OF A SPACE
//**************************************************************************

struct window
{
	offs_t start;
	offs_t end;
	handler_entry *handler;

	bool operator==(window const &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, window const &w)
{
	char buf[64];
	std::snprintf(buf, sizeof(buf), "%x-%x ", w.start, w.end);
	return os << buf << (w.handler ? w.handler->handler_name() : std::string("null"));
}

namespace detail {

// calls f with an integral constant pair for the space's bus
template <typename F>
auto with_bus(int width, int shift, F &&f)
{
	switch ((width << 4) | (shift & 0xf))
	{
	case 0x01: return f(std::integral_constant<int, 0>(), std::integral_constant<int, 1>());
	case 0x00: return f(std::integral_constant<int, 0>(), std::integral_constant<int, 0>());
	case 0x13: return f(std::integral_constant<int, 1>(), std::integral_constant<int, 3>());
	case 0x10: return f(std::integral_constant<int, 1>(), std::integral_constant<int, 0>());
	case 0x1f: return f(std::integral_constant<int, 1>(), std::integral_constant<int, -1>());
	case 0x23: return f(std::integral_constant<int, 2>(), std::integral_constant<int, 3>());
	case 0x20: return f(std::integral_constant<int, 2>(), std::integral_constant<int, 0>());
	case 0x2f: return f(std::integral_constant<int, 2>(), std::integral_constant<int, -1>());
	case 0x2e: return f(std::integral_constant<int, 2>(), std::integral_constant<int, -2>());
	case 0x30: return f(std::integral_constant<int, 3>(), std::integral_constant<int, 0>());
	case 0x3f: return f(std::integral_constant<int, 3>(), std::integral_constant<int, -1>());
	case 0x3e: return f(std::integral_constant<int, 3>(), std::integral_constant<int, -2>());
	default:   return f(std::integral_constant<int, 3>(), std::integral_constant<int, -3>());
	}
}

inline int width_code(address_space const &space)
{
	int const bits = space.data_width();
	return (bits == 8) ? 0 : (bits == 16) ? 1 : (bits == 32) ? 2 : 3;
}

} // namespace detail

// the root level of one side of a space
inline handler_entry *root_level(address_space &space, read_or_write dir)
{
	auto const roots = space.root_handlers();
	return (dir == WRITE) ? roots.second : roots.first;
}

// what a cached accessor gets for an address: the window and its handler
inline window lookup_in(handler_entry *level, int width, int shift, read_or_write dir, offs_t address)
{
	return detail::with_bus(width, shift, [&] (auto w, auto s)
	{
		window result{ 0, 0, nullptr };
		if (dir == WRITE)
		{
			handler_entry_write<decltype(w)::value, decltype(s)::value> *h = nullptr;
			static_cast<handler_entry_write<decltype(w)::value, decltype(s)::value> *>(level)->lookup(address, result.start, result.end, h);
			result.handler = h;
		}
		else
		{
			handler_entry_read<decltype(w)::value, decltype(s)::value> *h = nullptr;
			static_cast<handler_entry_read<decltype(w)::value, decltype(s)::value> *>(level)->lookup(address, result.start, result.end, h);
			result.handler = h;
		}
		return result;
	});
}

inline window lookup(address_space &space, read_or_write dir, offs_t address)
{
	return lookup_in(root_level(space, dir), detail::width_code(space), space.addr_shift(), dir, address);
}

// the handler in entry `index` of a level's access array
inline handler_entry *level_entry(handler_entry *level, int width, int shift, read_or_write dir, offs_t index)
{
	return detail::with_bus(width, shift, [&] (auto w, auto s) -> handler_entry *
	{
		if (dir == WRITE)
			return static_cast<handler_entry_write<decltype(w)::value, decltype(s)::value> *>(level)->get_dispatch()[index];
		return static_cast<handler_entry_read<decltype(w)::value, decltype(s)::value> *>(level)->get_dispatch()[index];
	});
}

inline handler_entry *root_entry(address_space &space, read_or_write dir, offs_t address)
{
	handler_entry *const root = root_level(space, dir);
	return level_entry(root, detail::width_code(space), space.addr_shift(), dir, root->dispatch_entry(address));
}

// one bus unit at a unit-aligned address, whatever the bus width
inline u64 read_unit(address_space &space, offs_t address)
{
	switch (space.data_width())
	{
	case 8: return space.read_8(address);
	case 16: return space.read_16(address);
	case 32: return space.read_32(address);
	default: return space.read_64(address);
	}
}

inline void write_unit(address_space &space, offs_t address, u64 data)
{
	switch (space.data_width())
	{
	case 8: space.write_8(address, u8(data)); break;
	case 16: space.write_16(address, u16(data)); break;
	case 32: space.write_32(address, u32(data)); break;
	default: space.write_64(address, data); break;
	}
}

// a tap that counts its calls and flips every data bit it sees
inline memory_passthrough_handler install_counting_tap(address_space &space, read_or_write dir, offs_t start, offs_t end, offs_t mirror, int &calls, memory_passthrough_handler *owner = nullptr)
{
	auto install = [&] (auto zero) -> memory_passthrough_handler
	{
		using T = decltype(zero);
		tap_function<T> tap([&calls] (offs_t, T &data, T) { ++calls; data = T(~data); });
		if (dir == WRITE)
			return space.install_write_tap(start, end, mirror, "count", std::move(tap), owner);
		return space.install_read_tap(start, end, mirror, "count", std::move(tap), owner);
	};
	switch (space.data_width())
	{
	case 8: return install(u8(0));
	case 16: return install(u16(0));
	case 32: return install(u32(0));
	default: return install(u64(0));
	}
}

// host memory on one side of a space
inline void install_memory(address_space &space, read_or_write dir, offs_t start, offs_t end, void *base, offs_t mirror = 0)
{
	if (dir == WRITE)
		space.install_writeonly(start, end, base, mirror);
	else
		space.install_rom(start, end, base, mirror);
}

// every probe's window holds the probe, and every other probe inside it is
// served by the same handler: a cached accessor never skips a change
inline std::string window_faults(address_space &space, read_or_write dir, std::vector<offs_t> const &probes)
{
	std::string faults;
	std::vector<window> windows;
	for (offs_t p : probes)
		windows.push_back(lookup(space, dir, p));
	char buf[160];
	for (std::size_t i = 0; i != probes.size(); ++i)
	{
		window const &w = windows[i];
		if (w.start > probes[i] || w.end < probes[i])
		{
			std::snprintf(buf, sizeof(buf), "window %x-%x misses its address %x\n", w.start, w.end, probes[i]);
			faults += buf;
			continue;
		}
		for (std::size_t j = 0; j != probes.size(); ++j)
			if (probes[j] >= w.start && probes[j] <= w.end && windows[j].handler != w.handler)
			{
				std::snprintf(buf, sizeof(buf), "window %x-%x of %x spans %x, served by another handler\n", w.start, w.end, probes[i], probes[j]);
				faults += buf;
				break;
			}
	}
	return faults;
}

// probes at every bus unit of the space, or at most `count` evenly spread
// ones plus the units at and around the given addresses
inline std::vector<offs_t> probes_for(level_case const &c, std::initializer_list<offs_t> around = {}, unsigned count = 256)
{
	std::vector<offs_t> result;
	u64 const units = (u64(c.last()) >> c.bus.unit_bits()) + 1;
	u64 const step = std::max<u64>(1, units / count);
	for (u64 u = 0; u < units; u += step)
		result.push_back(offs_t(u << c.bus.unit_bits()));
	result.push_back(c.last() & ~(c.unit() - 1));
	for (offs_t a : around)
		for (s64 d : { -1, 0, 1 })
		{
			s64 const p = s64(a & ~(c.unit() - 1)) + d * s64(c.unit());
			if (p >= 0 && u64(p) <= c.last())
				result.push_back(offs_t(p));
		}
	std::sort(result.begin(), result.end());
	result.erase(std::unique(result.begin(), result.end()), result.end());
	return result;
}

} // namespace memtest
