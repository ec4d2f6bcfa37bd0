// Installing device read and write callbacks into address spaces: the three
// outcomes by handler width (as wide as the bus, narrower, refused) on every
// bus layout, binding failures reported before anything else, one range
// check and one announcement per installation, the offsets narrow handlers
// see in either byte order, and the caller's delegates left as they were.

#include "emu/memory/emumem_fixture.h"
#include "memory/emumem.h"

#include "osd/output_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

using namespace memtest;

namespace {

// A class the test device is not, so that a delegate naming it cannot bind.
class other_device : public device_t
{
public:
	using device_t::device_t;
	u8 read8(offs_t) { return 0; }
	u64 read64(offs_t) { return 0; }
	void write8(offs_t, u8) { }
	void write64(offs_t, u64) { }
};

struct bus_layout
{
	int width;   // data width in bits
	int shift;
};

constexpr std::array<bus_layout, 13> LAYOUTS{ {
	{ 8, 1 }, { 8, 0 },
	{ 16, 3 }, { 16, 0 }, { 16, -1 },
	{ 32, 3 }, { 32, 0 }, { 32, -1 }, { 32, -2 },
	{ 64, 0 }, { 64, -1 }, { 64, -2 }, { 64, -3 } } };

// counts the change announcements of a space and keeps their kinds
struct change_log
{
	std::vector<int> kinds;
	util::notifier_subscription sub;

	explicit change_log(address_space &space)
		: sub(space.add_change_notifier(delegate<void (read_or_write)>([this] (read_or_write k) { kinds.push_back(int(k)); }, "change_log")))
	{
	}
};

test_machine one_space(int width, int addrbits, int shift, int endian = ENDIANNESS_LITTLE)
{
	return test_machine({ { AS_PROGRAM, address_space_settings("program", endian, u8(width), u8(addrbits), s8(shift)), nullptr } });
}

// A value with the same byte in every lane, so that neither the lane nor the
// byte order changes what a typed read of the handler's width returns.
template <typename T> constexpr T pattern() { return T(0xa5a5a5a5a5a5a5a5ULL); }

// installs an offset-kind handler of width T on the sides asked (1 read,
// 2 write, 3 both) and returns the fatal error text, empty on success
template <typename T>
std::string install_of_width(address_space &s, int sides, offs_t start, offs_t end, std::vector<offs_t> *writes)
{
	emu::read_delegate_o<T> const r([] (offs_t) { return pattern<T>(); }, "test::r");
	emu::write_delegate_o<T> const w([writes] (offs_t o, T) { writes->push_back(o); }, "test::w");
	return fatal_text([&]
	{
		if (sides == 1)
			s.install_read_handler(start, end, r);
		else if (sides == 2)
			s.install_write_handler(start, end, w);
		else
			s.install_readwrite_handler(start, end, r, w);
	});
}

template <typename T>
u64 read_of_width(address_space &s, offs_t a)
{
	if constexpr (sizeof(T) == 1)
		return s.read_8(a);
	else if constexpr (sizeof(T) == 2)
		return s.read_16(a);
	else if constexpr (sizeof(T) == 4)
		return s.read_32(a);
	else
		return s.read_64(a);
}

template <typename T>
void write_of_width(address_space &s, offs_t a)
{
	if constexpr (sizeof(T) == 1)
		s.write_8(a, 1);
	else if constexpr (sizeof(T) == 2)
		s.write_16(a, 1);
	else if constexpr (sizeof(T) == 4)
		s.write_32(a, 1);
	else
		s.write_64(a, 1);
}

template <typename T>
void check_outcome(bus_layout const &l, int level_bits, int endian, int sides)
{
	constexpr int HW = 8 * sizeof(T);
	static char const *const NAMES[] = { "", "install_read_handler", "install_write_handler", "install_readwrite_handler" };
	SCOPED_TRACE(testing::Message() << "bus " << l.width << " shift " << l.shift << " bits " << level_bits << " endian " << endian << " handler " << HW << " sides " << sides);

	test_machine tm = one_space(l.width, level_bits, l.shift, endian);
	tm.start();
	address_space &s = tm.space();
	change_log log(s);
	std::vector<offs_t> writes;
	std::string const error = install_of_width<T>(s, sides, 0x00, 0xff, &writes);

	if (HW > l.width)
	{
		// refused after binding: no range check, nothing placed, nothing announced
		EXPECT_EQ(util::string_format("%s: cannot install a %d-wide handler in a %d-wide bus", NAMES[sides], HW, l.width), error);
		EXPECT_TRUE(log.kinds.empty());
		EXPECT_EQ("unmapped", s.handler_name_at(READ, 0));
		EXPECT_EQ("unmapped", s.handler_name_at(WRITE, 0));
	}
	else
	{
		ASSERT_EQ("(no error)", error);
		EXPECT_EQ(std::vector<int>{ sides }, log.kinds);
		if (sides & 1)
			EXPECT_EQ(pattern<T>(), read_of_width<T>(s, 0));
		else
			EXPECT_EQ("unmapped", s.handler_name_at(READ, 0));
		if (sides & 2)
		{
			write_of_width<T>(s, 0);
			EXPECT_EQ(1u, writes.size());
		}
		else
			EXPECT_EQ("unmapped", s.handler_name_at(WRITE, 0));
		// a narrower handler sits behind a lane splitter, a native one directly
		if (HW == l.width)
		{
			EXPECT_EQ((sides & 1) ? "test::r" : "test::w", s.handler_name_at((sides & 1) ? READ : WRITE, 0));
		}
	}
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryInstall, OutcomeByHandlerAndBusWidth)
{
	// both dispatch levels, both byte orders, all three families
	for (bus_layout const &l : LAYOUTS)
		for (int bits : { 12, 16 })
			for (int endian : { ENDIANNESS_LITTLE, ENDIANNESS_BIG })
				for (int sides : { 1, 2, 3 })
				{
					check_outcome<u8>(l, bits, endian, sides);
					check_outcome<u16>(l, bits, endian, sides);
					check_outcome<u32>(l, bits, endian, sides);
					check_outcome<u64>(l, bits, endian, sides);
				}
}

TEST(MemoryInstall, WrongWidthComesBeforeTheRangeCheck)
{
	// a range the check would refuse still gets the width error
	test_machine tm = one_space(8, 16, 0);
	tm.start();
	emu::read_delegate_o<u16> const r([] (offs_t) { return u16(0); }, "test::r");
	EXPECT_EQ("install_read_handler: cannot install a 16-wide handler in a 8-wide bus", fatal_text([&] { tm.space().install_read_handler(0x200, 0x100, r); }));
	// and an accepted width over that range gets the range error
	emu::read_delegate_o<u8> const r8([] (offs_t) { return u8(0); }, "test::r8");
	EXPECT_EQ("install_read_handler: In range 200-100 mask 0 mirror 0 select 0, start address is after the end address.\n",
			fatal_text([&] { tm.space().install_read_handler(0x200, 0x100, r8); }));
}

TEST(MemoryInstall, BindingFailuresAreReportedFirst)
{
	test_machine tm = one_space(8, 16, 0);
	tm.start();
	address_space &s = tm.space();
	change_log log(s);

	// the test device is no other_device, so these cannot bind
	emu::read_delegate_o<u8> const badr(tm.device(), nullptr, VORN_FUNC(other_device::read8));
	emu::write_delegate_o<u8> const badw(tm.device(), nullptr, VORN_FUNC(other_device::write8));
	emu::read_delegate_o<u64> const badr64(tm.device(), nullptr, VORN_FUNC(other_device::read64));
	emu::read_delegate_o<u8> const goodr(tm.device(), nullptr, VORN_FUNC(test_mem_device::reg_read));
	emu::write_delegate_o<u8> const goodw(tm.device(), nullptr, VORN_FUNC(test_mem_device::reg_write));

	struct binding_case
	{
		std::function<void ()> install;
		char const *text;
	};
	binding_case const cases[] = {
		{ [&] { s.install_read_handler(0x100, 0x1ff, 0, 0x800, 0, badr, 0xff); },
			"Binding error while installing read handler other_device::read8 for range 0x100-0x1FF mask 0x0 mirror 0x800 select 0x0 umask 0xFF\n" },
		// a handler wider than the bus whose delegate cannot bind: the binding error, not the width error
		{ [&] { s.install_read_handler(0x100, 0x1ff, badr64); },
			"Binding error while installing read handler other_device::read64 for range 0x100-0x1FF mask 0x0 mirror 0x0 select 0x0 umask 0x0\n" },
		// the unit mask prints with all its 64 bits
		{ [&] { s.install_write_handler(0x10, 0x1f, 0, 0, 0, badw, 0xff00000000ULL); },
			"Binding error while installing write handler other_device::write8 for range 0x10-0x1F mask 0x0 mirror 0x0 select 0x0 umask 0xFF00000000\n" },
		// a pair reports only the first delegate that fails
		{ [&] { s.install_readwrite_handler(0x20, 0x2f, badr, badw); },
			"Binding error while installing read handler other_device::read8 for range 0x20-0x2F mask 0x0 mirror 0x0 select 0x0 umask 0x0\n" },
		{ [&] { s.install_readwrite_handler(0x20, 0x2f, goodr, badw); },
			"Binding error while installing write handler other_device::write8 for range 0x20-0x2F mask 0x0 mirror 0x0 select 0x0 umask 0x0\n" } };

	for (binding_case const &c : cases)
	{
		vorn_test::output_capture out;
		EXPECT_THROW(c.install(), binding_type_exception) << c.text;
		EXPECT_EQ(c.text, out.error());
	}

	// nothing of any of them was placed or announced
	EXPECT_TRUE(log.kinds.empty());
	for (offs_t a : { 0x10, 0x20, 0x100 })
	{
		EXPECT_EQ("unmapped", s.handler_name_at(READ, a));
		EXPECT_EQ("unmapped", s.handler_name_at(WRITE, a));
	}

	// the caller's delegates were never bound: the slots worked on copies
	EXPECT_FALSE(goodr.has_object());
	s.install_readwrite_handler(0x20, 0x2f, goodr, goodw);
	EXPECT_FALSE(goodr.has_object());
	EXPECT_FALSE(goodw.has_object());
	EXPECT_EQ(0x45, s.read_8(0x25));
	s.write_8(0x27, 0x99);
	EXPECT_EQ(7u, tm.device().last_write_offset);
	EXPECT_EQ(std::vector<int>{ READWRITE }, log.kinds);

	// a tag that names no device is the lookup's own error, with no binding line
	emu::read_delegate_o<u8> const missing(tm.device(), "nothing", VORN_FUNC(test_mem_device::reg_read));
	vorn_test::output_capture out;
	EXPECT_EQ("Unable to locate device 'nothing' relative to ':'\n", fatal_text([&] { s.install_read_handler(0x30, 0x3f, missing); }));
	EXPECT_EQ("", out.error());
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryInstall, NativeHandlersKeepFlagsAndOffsets)
{
	// a bit-addressed 16-bit bus: 16 addresses per bus word
	test_machine tm = one_space(16, 16, 3, ENDIANNESS_BIG);
	tm.start();
	address_space &s = tm.space();
	std::vector<offs_t> offsets;
	s.install_readwrite_handler(0x100, 0x1ff, 0, 0, 0,
			emu::read_delegate_o<u16>([&] (offs_t o) { offsets.push_back(o); return u16(0x1234); }, "r"),
			emu::write_delegate_o<u16>([&] (offs_t o, u16) { offsets.push_back(o); }, "w"), 0, 0, 0xffff);
	EXPECT_EQ(0x1234, s.read_16(0x120));
	s.write_16(0x1f0, 0);
	EXPECT_EQ((std::vector<offs_t>{ 2, 15 }), offsets);
	EXPECT_EQ("install_readwrite_handler: In range 101-1ff mask 0 mirror 0 select 0, start address has low bits set, did you mean 100 ?\n",
			fatal_text([&] { s.install_readwrite_handler(0x101, 0x1ff, emu::read_delegate_o<u16>([] (offs_t) { return u16(0); }, "r"), emu::write_delegate_o<u16>([] (offs_t, u16) { }, "w")); }));

	// both handlers carry the flags, with no kind bits
	auto const maps = s.dump_maps();
	for (auto const *side : { &maps.first, &maps.second })
		for (memory_entry const &e : *side)
			if (e.start <= 0x100 && e.end >= 0x100)
			{
				EXPECT_EQ(0xffffu, e.entry->flags());
			}
	EXPECT_EQ(0u, tm.reference_errors());
}

// the byte lanes of a 32-bit bus: which offset serves which lane
TEST(MemoryInstall, NarrowHandlersInEitherByteOrder)
{
	for (int endian : { ENDIANNESS_LITTLE, ENDIANNESS_BIG })
	{
		SCOPED_TRACE(endian);
		test_machine tm = one_space(32, 16, 0, endian);
		tm.start();
		address_space &s = tm.space();
		change_log log(s);
		std::vector<offs_t> woff;
		address_space *seen = nullptr;

		// all four byte lanes of 1000-1003: one call per lane, offsets 0-3
		s.install_readwrite_handler(0x1000, 0x1003,
				emu::read_delegate_so<u8>([&] (address_space &sp, offs_t o) { seen = &sp; return u8(0x10 + o); }, "r"),
				emu::write_delegate_so<u8>([&] (address_space &, offs_t o, u8) { woff.push_back(o); }, "w"));
		EXPECT_EQ(std::vector<int>{ READWRITE }, log.kinds);
		EXPECT_EQ((endian == ENDIANNESS_LITTLE) ? 0x13121110u : 0x10111213u, s.read_32(0x1000));
		EXPECT_EQ(&s, seen);
		s.write_8(0x1002, 0);
		EXPECT_EQ(std::vector<offs_t>{ 2 }, woff);

		// only the least significant lane of 2000-200f: a bus word each, consecutive offsets
		s.install_read_handler(0x2000, 0x200f, 0, 0, 0, emu::read_delegate_o<u8>([] (offs_t o) { return u8(0x20 + o); }, "r2"), 0xff);
		EXPECT_EQ(0x22u, s.read_32(0x2008) & 0xff);
		EXPECT_EQ(0x23u, s.read_32(0x200c) & 0xff);

		// a 16-bit handler over 3002-3005: the upper half of the first word and
		// the lower half of the second, at the same byte addresses in either order
		s.install_read_handler(0x3002, 0x3005, emu::read_delegate_o<u16>([] (offs_t o) { return u16(0x7000 + o); }, "r3"));
		EXPECT_EQ(0x7000, s.read_16(0x3002));
		EXPECT_EQ(0x7001, s.read_16(0x3004));
		EXPECT_EQ(0, s.read_16(0x3000));
		EXPECT_EQ(0, s.read_16(0x3006));

		// a unit mask of three byte lanes cannot be served
		EXPECT_EQ("Unit mask 00FFFFFF for a 8-bit handler has 3 active slices, which cannot be served\n",
				fatal_text([&] { s.install_read_handler(0x4000, 0x4003, 0, 0, 0, emu::read_delegate_o<u8>([] (offs_t) { return u8(1); }, "r4"), 0x00ffffff); }));
		EXPECT_EQ("unmapped", s.handler_name_at(READ, 0x4000));
		EXPECT_EQ(0u, tm.reference_errors());
	}

	// one address per 16-bit word: both byte lanes of word 10 are offsets 0 and 1
	test_machine tm = one_space(16, 16, -1);
	tm.start();
	std::vector<offs_t> offsets;
	tm.space().install_read_handler(0x10, 0x1f, emu::read_delegate_o<u8>([&] (offs_t o) { offsets.push_back(o); return u8(o); }, "r"));
	EXPECT_EQ(0x0302, tm.space().read_16(0x11));
	std::sort(offsets.begin(), offsets.end());
	EXPECT_EQ((std::vector<offs_t>{ 2, 3 }), offsets);
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryInstall, RangeChecksOfAPairAsWideAsTheBus)
{
	test_machine tm = one_space(16, 16, 0);
	tm.start();
	address_space &s = tm.space();
	change_log log(s);
	struct pair_case { u64 unitmask; int cswidth; char const *text; };
	for (pair_case const &c : {
			pair_case{ 0, 32, "install_readwrite_handler: In range 0-ff mask 0 mirror 0 select 0, the cswidth of 32 is too large for a 16-bit space.\n" },
			pair_case{ 0, 8, "install_readwrite_handler: In range 0-ff mask 0 mirror 0 select 0, the cswidth of 8 is not a multiple of handler size 16.\n" },
			pair_case{ 0x00ff, 0, "install_readwrite_handler: In range 0-ff mask 0 mirror 0 select 0, the unitmask of 00000000000000ff has incorrect granularity for 0-bit chip selection.\n" },
			pair_case{ 0xffff, 16, "(no error)" },
			pair_case{ 0, 0, "(no error)" } })
	{
		EXPECT_EQ(c.text, fatal_text([&]
		{
			s.install_readwrite_handler(0x00, 0xff, 0, 0, 0,
					emu::read_delegate_o<u16>([] (offs_t) { return u16(0); }, "r"), emu::write_delegate_o<u16>([] (offs_t, u16) { }, "w"), c.unitmask, c.cswidth);
		})) << c.unitmask << '/' << c.cswidth;
	}
	// only the two accepted installations were announced
	EXPECT_EQ((std::vector<int>{ READWRITE, READWRITE }), log.kinds);
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryInstall, SelectBitsRepeatTheRangeAndReachTheDevice)
{
	test_machine tm = one_space(8, 16, 0);
	tm.start();
	address_space &s = tm.space();
	std::vector<offs_t> offsets;
	s.install_readwrite_handler(0x00, 0x0f, 0, 0, 0x100,
			emu::read_delegate_o<u8>([&] (offs_t o) { offsets.push_back(o); return u8(o); }, "r"),
			emu::write_delegate_o<u8>([&] (offs_t o, u8) { offsets.push_back(o); }, "w"));
	EXPECT_EQ(0x05, s.read_8(0x005));
	EXPECT_EQ(0x05, s.read_8(0x105));
	s.write_8(0x10f, 0);
	EXPECT_EQ((std::vector<offs_t>{ 0x005, 0x105, 0x10f }), offsets);
	EXPECT_EQ("unmapped", s.handler_name_at(READ, 0x010));
	EXPECT_EQ("unmapped", s.handler_name_at(READ, 0x205));
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryInstall, AnInstallationOverAnOlderOneKeepsItsRest)
{
	test_machine tm = one_space(8, 16, 0);
	tm.start();
	address_space &s = tm.space();
	std::vector<u8> ram(0x1000, 0x11);
	s.install_ram(0x0000, 0x0fff, ram.data());
	s.install_read_handler(0x0400, 0x07ff, emu::read_delegate_o<u8>([] (offs_t o) { return u8(o); }, "middle"));
	EXPECT_EQ(0x11, s.read_8(0x03ff));
	EXPECT_EQ(0x05, s.read_8(0x0405));
	EXPECT_EQ(0x11, s.read_8(0x0800));
	EXPECT_EQ("memory@0", s.handler_name_at(READ, 0x0800));
	EXPECT_EQ(0u, tm.reference_errors());

	// covering the whole range again frees the first handler
	s.install_read_handler(0x0000, 0x0fff, emu::read_delegate_o<u8>([] (offs_t) { return u8(0x77); }, "all"));
	EXPECT_EQ(0x77, s.read_8(0x0800));
	EXPECT_EQ("memory@0", s.handler_name_at(WRITE, 0x0800));
	EXPECT_EQ(0u, tm.reference_errors());
}

} // anonymous namespace
