// The handler objects behind every access: installation flags returned by the
// flag-returning accesses, I/O ports, banks without entries, the base
// operations that only dispatch levels and views have, handlers that remap
// or throw during an access, unit masks that cannot be served, taps, and
// the tap functions that own their callables.

#include "emu/memory/emumem_fixture.h"
#include "input/ioport.h"
#include "memory/emumem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace memtest;

namespace {

using read8 = handler_entry_read<0, 0>;
using write8 = handler_entry_write<0, 0>;

read8 *read_root(address_space &s) { return static_cast<read8 *>(s.root_handlers().first); }
write8 *write_root(address_space &s) { return static_cast<write8 *>(s.root_handlers().second); }

address_space_settings program8() { return address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0); }

// a port of the machine, made before the spaces are populated
ioport_port &add_port(test_machine &tm, char const *tag)
{
	auto &ports = tm.machine().ioport().ports();
	return *ports.emplace(tag, std::make_unique<ioport_port>(tm.device(), tag)).first->second;
}

TEST(MemoryHandlers, FlagsOfEveryHandlerKind)
{
	test_machine tm({ { AS_PROGRAM, program8(), [] (address_map &map)
		{
			map(0x0000, 0x0fff).ram().flags(0x0001);
			map(0x1000, 0x10ff).r(&test_mem_device::reg_read, "memtest::reg_read").w(&test_mem_device::reg_write, "memtest::reg_write").flags(0x0005);
			map(0x2000, 0x20ff).unmaprw().flags(0x1234);
			map(0x3000, 0x30ff).noprw().flags(0x0003);
			map(0x4000, 0x40ff).portr("in").portw("out").flags(0x0007);
			map(0x5000, 0x50ff).bankrw("bank").flags(0x0009);
		} } });
	ioport_port &in = add_port(tm, ":in");
	ioport_port &out = add_port(tm, ":out");
	tm.start();
	tm.machine().ioport().set_safe_to_read(true);
	std::vector<u8> bankmem(0x100, 0x6b);
	tm.machine().memory().bank_find(":bank")->configure_entry(0, bankmem.data());
	in.set_value(0x1a5);

	address_space &s = tm.space();
	s.set_unmap(~u64(0));
	read8 *const r = read_root(s);
	write8 *const w = write_root(s);

	struct expectation { offs_t address; u8 data; u16 flags; };
	expectation const reads[] = {
		{ 0x0010, 0x00, 0x0001 },       // RAM
		{ 0x1003, 0x43, 0x0005 },       // device handler: 0x40 + offset
		{ 0x2000, 0xff, 0x1234 },       // unmapped: the unmapped flag is not reported
		{ 0x3000, 0xff, 0x0003 },       // silent
		{ 0x4000, 0xa5, 0x0007 },       // port: the low 8 bits of its value
		{ 0x5001, 0x6b, 0x0009 },       // bank
		{ 0x6000, 0xff, 0x0000 } };     // the space's own unmapped handler
	for (expectation const &e : reads)
	{
		SCOPED_TRACE(e.address);
		auto const [data, flags] = r->read_data_flags(e.address, 0xff);
		EXPECT_EQ(e.data, data);
		EXPECT_EQ(e.flags, flags);
		EXPECT_EQ(e.flags, r->flags_lookup(e.address, 0xff));
		EXPECT_EQ(e.flags, w->write_data_flags(e.address, 0x3c, 0xff));
		EXPECT_EQ(e.flags, w->flags_lookup(e.address, 0xff));
	}
	EXPECT_EQ(3u, tm.device().last_read_offset);
	EXPECT_EQ(3u, tm.device().last_write_offset);
	EXPECT_EQ(0x3c, tm.device().last_write_data);
	EXPECT_EQ(0x3cu, out.output());
	EXPECT_EQ(0x3c, bankmem[1]);
	EXPECT_EQ(0x3c, s.read_8(0x0010));

	// the flags word keeps the kind bit beside the installation flags
	offs_t start, end;
	read8 *h = nullptr;
	r->lookup(0x2000, start, end, h);
	EXPECT_EQ(0x11234u, h->flags());
	EXPECT_TRUE(h->is_unmapped());
	r->lookup(0x3000, start, end, h);
	EXPECT_EQ(0x0003u, h->flags());
	EXPECT_FALSE(h->is_unmapped());
	r->lookup(0x4000, start, end, h);
	EXPECT_EQ(":in", h->handler_name());

	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryHandlers, PortsOfEveryWidth)
{
	test_machine tm({ { AS_PROGRAM, program8(), nullptr },
			{ 1, address_space_settings("wide", ENDIANNESS_LITTLE, 64, 16, 0), nullptr } });
	ioport_port &in = add_port(tm, ":in");
	ioport_port &out = add_port(tm, ":out");
	tm.start();
	tm.machine().ioport().set_safe_to_read(true);
	in.set_value(0x89abcdef);

	address_space &narrow = tm.space(0);
	narrow.install_read_port(0x100, 0x1ff, "in");
	EXPECT_EQ(0xef, narrow.read_8(0x180));

	// a 64-bit port handler gives the 32-bit value in the low half and passes
	// on only the low halves of data and mask
	address_space &wide = tm.space(1);
	wide.install_readwrite_port(0x100, 0x1ff, 0, 0, "in", "out");
	EXPECT_EQ(0x0000000089abcdefULL, wide.read_64(0x100));
	wide.write_64_masked(0x108, 0x1122334455667788ULL, 0xffffffff0000ffffULL);
	EXPECT_EQ(0x7788u, out.output());

	// the port handlers are named after their ports and need their ports
	offs_t start, end;
	read8 *h = nullptr;
	read_root(narrow)->lookup(0x100, start, end, h);
	EXPECT_EQ(":in", h->handler_name());
	EXPECT_EQ("Attempted to map non-existent port 'gone' for read in space program of device ':'\n",
			fatal_text([&] { narrow.install_read_port(0x200, 0x2ff, "gone"); }));
	EXPECT_EQ("Attempted to map non-existent port 'gone' for write in space wide of device ':'\n",
			fatal_text([&] { wide.install_write_port(0x200, 0x2ff, "gone"); }));
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryHandlers, BankWithoutEntriesReadsUnmapped)
{
	test_machine tm({ { AS_PROGRAM, program8(), nullptr } });
	tm.start();
	address_space &s = tm.space();
	s.set_unmap(~u64(0));
	memory_bank *const bank = tm.machine().memory().bank_alloc(tm.device(), ":empty");
	s.install_readwrite_bank(0x8000, 0x8fff, bank);

	EXPECT_EQ(0xff, s.read_8(0x8123));
	s.write_8(0x8123, 0x12);       // dropped
	EXPECT_EQ(nullptr, s.read_pointer(0x8123));
	EXPECT_EQ(nullptr, s.write_pointer(0x8123));

	// once the bank has an entry, the same handlers reach it
	std::vector<u8> mem(0x1000, 0x5a);
	bank->configure_entry(0, mem.data());
	EXPECT_EQ(0x5a, s.read_8(0x8123));
	s.write_8(0x8123, 0x12);
	EXPECT_EQ(0x12, mem[0x123]);
	EXPECT_EQ(&mem[0x123], s.read_pointer(0x8123));
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryHandlers, BaseOperationsOfLeafHandlers)
{
	test_machine tm({ { AS_PROGRAM, program8(), [] (address_map &map) { map(0x0000, 0x0fff).ram(); } } });
	tm.start();
	address_space &s = tm.space();
	offs_t start, end;
	read8 *h = nullptr;
	read_root(s)->lookup(0x0010, start, end, h);
	ASSERT_NE(nullptr, h);
	EXPECT_EQ("memory@0", h->handler_name());
	write8 *wh = nullptr;
	write_root(s)->lookup(0x0010, start, end, wh);
	ASSERT_NE(nullptr, wh);

	std::vector<memory_entry> dump;
	std::unordered_set<handler_entry *> none;
	std::vector<read8::passthrough_replacement> rreplacements;
	struct refusal { char const *message; std::function<void ()> call; };
	refusal const refusals[] = {
		{ "dump_map called on non-dispatching class\n", [&] { h->dump_map(dump); } },
		{ "select_a called on non-view\n", [&] { h->select_a(0); } },
		{ "select_u called on non-view\n", [&] { h->select_u(0); } },
		{ "dispatch_entry called on non-dispatching class\n", [&] { h->dispatch_entry(0); } },
		{ "lookup called on non-dispatching class\n", [&] { read8 *x; h->lookup(0, start, end, x); } },
		{ "populate called on non-dispatching class\n", [&] { h->populate_unmirrored(0, 0, 0, 0, h); } },
		{ "populate called on non-dispatching class\n", [&] { h->populate_mirrored(0, 0, 0, 0, 0x100, h); } },
		{ "populate_passthrough called on non-dispatching class\n", [&] { h->populate_passthrough_unmirrored(0, 0, 0, 0, nullptr, rreplacements); } },
		{ "detach called on non-dispatching class\n", [&] { h->detach(none); } },
		{ "get_dispatch called on non-dispatching class\n", [&] { h->get_dispatch(); } },
		{ "init_handlers called on non-view class\n", [&] { h->init_handlers(0, 0, 0, 0, 0, nullptr, nullptr); } },
		{ "lookup called on non-dispatching class\n", [&] { write8 *x; wh->lookup(0, start, end, x); } },
		{ "detach called on non-dispatching class\n", [&] { wh->detach(none); } },
		{ "select_a called on non-view\n", [&] { wh->select_a(0); } } };
	for (refusal const &r : refusals)
		EXPECT_EQ(r.message, fatal_text(r.call));

	// a leaf handler is shared, not copied, when a view slot copies it
	u32 const count = h->reference_count();
	EXPECT_EQ(h, h->duplicate());
	EXPECT_EQ(count + 1, h->reference_count());
	h->release_reference();
	EXPECT_EQ(count, h->reference_count());
	EXPECT_EQ(wh, wh->duplicate());
	wh->release_reference();
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryHandlers, DeviceRemappingItsOwnRangeDuringAnAccess)
{
	test_machine tm({ { AS_PROGRAM, program8(), [] (address_map &map)
		{
			map(0x1000, 0x10ff).r(&test_mem_device::hook_read, "memtest::hook_read").w(&test_mem_device::hook_write, "memtest::hook_write").flags(0x0005);
		} } });
	tm.start();
	address_space &s = tm.space();
	std::vector<u8> ram(0x100, 0x77);
	test_mem_device &dev = tm.device();

	// the read handler is freed by its own call: the flags come from before it
	dev.on_read = [&] (offs_t offset) { s.install_ram(0x1000, 0x10ff, ram.data()); return u8(0x20 + offset); };
	auto const [data, flags] = read_root(s)->read_data_flags(0x1004, 0xff);
	EXPECT_EQ(0x24, data);
	EXPECT_EQ(0x0005, flags);
	EXPECT_EQ(0x77, s.read_8(0x1004));

	// the same for the write side
	s.install_write_handler(0x2000, 0x20ff, emu::write_delegate_o<u8>(dev, nullptr, &test_mem_device::hook_write, "memtest::hook_write"), 0, 0, 0x0006);
	dev.on_write = [&] (offs_t, u8 value) { s.install_ram(0x2000, 0x20ff, ram.data()); ram[0] = value; };
	EXPECT_EQ(0x0006, write_root(s)->write_data_flags(0x2000, 0x99, 0xff));
	EXPECT_EQ(0x99, s.read_8(0x2000));
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryHandlers, ThrowingCallbacksReleaseWhatTheAccessHeld)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 16, 16, 0), nullptr } });
	tm.start();
	address_space &s = tm.space();
	test_mem_device &dev = tm.device();
	dev.on_read = [] (offs_t) -> u8 { throw std::runtime_error("device fault"); };
	dev.on_write = [] (offs_t, u8) { throw std::runtime_error("device fault"); };

	// an 8-bit device on the low lanes of a 16-bit bus sits behind a splitter
	s.install_read_handler(0x1000, 0x10ff, emu::read_delegate_o<u8>(dev, nullptr, &test_mem_device::hook_read, "memtest::hook_read"), 0x00ff);
	s.install_write_handler(0x1000, 0x10ff, emu::write_delegate_o<u8>(dev, nullptr, &test_mem_device::hook_write, "memtest::hook_write"), 0x00ff);
	EXPECT_THROW(s.read_16(0x1000), std::runtime_error);
	EXPECT_THROW(s.write_16(0x1000, 0x1234), std::runtime_error);
	EXPECT_EQ(0u, tm.reference_errors());

	// taps whose functions throw
	std::vector<u16> ram(0x80);
	s.install_ram(0x2000, 0x20ff, ram.data());
	s.install_readwrite_tap(0x2000, 0x20ff, 0, "fault",
			[] (offs_t, u16 &, u16) { throw std::runtime_error("tap fault"); },
			[] (offs_t, u16 &, u16) { throw std::runtime_error("tap fault"); });
	EXPECT_THROW(s.read_16(0x2000), std::runtime_error);
	EXPECT_THROW(s.write_16(0x2000, 1), std::runtime_error);
	EXPECT_EQ(0, ram[0]);
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryHandlers, UnitMasksThatCannotBeServed)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 32, 16, 0), nullptr },
			{ 1, address_space_settings("wide", ENDIANNESS_LITTLE, 64, 16, 0), nullptr } });
	tm.start();
	test_mem_device &dev = tm.device();
	auto const rd = [&dev] { return emu::read_delegate_o<u8>(dev, nullptr, &test_mem_device::reg_read, "memtest::reg_read"); };

	struct refused { int spacenum; u64 unitmask; char const *message; };
	refused const cases[] = {
		{ 0, 0x00ffffff, "Unit mask 00FFFFFF for a 8-bit handler has 3 active slices, which cannot be served\n" },
		{ 1, 0x000000ffffffffffULL, "Unit mask 000000FFFFFFFFFF for a 8-bit handler has 5 active slices, which cannot be served\n" },
		{ 1, 0x0000ffffffffffffULL, "Unit mask 0000FFFFFFFFFFFF for a 8-bit handler has 6 active slices, which cannot be served\n" },
		{ 1, 0x00ffffffffffffffULL, "Unit mask 00FFFFFFFFFFFFFF for a 8-bit handler has 7 active slices, which cannot be served\n" } };
	for (refused const &c : cases)
	{
		SCOPED_TRACE(c.unitmask);
		address_space &s = tm.space(c.spacenum);
		EXPECT_EQ(c.message, fatal_text([&] { s.install_read_handler(0x100, 0x1ff, rd(), c.unitmask); }));
		// nothing was installed
		EXPECT_EQ(0u, s.read_8(0x100));
	}

	// one, two and four lanes are served
	tm.space(0).install_read_handler(0x100, 0x1ff, rd(), 0xff00ff00);
	EXPECT_EQ(0x41004000u, tm.space(0).read_32(0x100));
	EXPECT_EQ(0u, tm.reference_errors());
}

} // anonymous namespace

namespace {

TEST(MemoryHandlers, RemovedTapsLeaveTheirOwnerForTheNextInstallation)
{
	test_machine tm({ { AS_PROGRAM, program8(), nullptr } });
	tm.start();
	address_space &s = tm.space();
	std::vector<u8> ram(0x100, 0x10);
	s.install_ram(0x1000, 0x10ff, ram.data());

	memory_passthrough_handler tap = s.install_read_tap(0x1000, 0x10ff, 0, "plus", [] (offs_t, u8 &data, u8) { ++data; });
	auto const owner = tap.impl();
	ASSERT_TRUE(owner);
	EXPECT_EQ(1u, owner->handlers().size());
	EXPECT_EQ(0x11, s.read_8(0x1000));

	// removal takes the taps out but keeps the owner, now without taps
	tap.remove();
	EXPECT_TRUE(tap.active());
	EXPECT_TRUE(owner->handlers().empty());
	EXPECT_EQ(0x10, s.read_8(0x1000));
	tap.remove();                          // nothing left to remove
	EXPECT_EQ(0x10, s.read_8(0x1000));

	// installing with the handle reuses the owner; without it makes a new one
	memory_passthrough_handler again = s.install_read_tap(0x1000, 0x10ff, 0, "plus", [] (offs_t, u8 &data, u8) { data += 2; }, &tap);
	EXPECT_EQ(owner, again.impl());
	EXPECT_EQ(0x12, s.read_8(0x1000));
	memory_passthrough_handler fresh = s.install_read_tap(0x1000, 0x10ff, 0, "plus", [] (offs_t, u8 &data, u8) { data += 4; });
	EXPECT_NE(owner, fresh.impl());
	EXPECT_EQ(0x16, s.read_8(0x1000));
	EXPECT_EQ(0u, tm.reference_errors());
}

} // anonymous namespace

namespace {

TEST(MemoryHandlers, TapRemovingItselfFinishesTheAccess)
{
	test_machine tm({ { AS_PROGRAM, program8(), nullptr } });
	tm.start();
	address_space &s = tm.space();
	std::vector<u8> ram(0x100, 0x10);
	s.install_ram(0x1000, 0x10ff, ram.data());

	memory_passthrough_handler rtap, wtap;
	rtap = s.install_read_tap(0x1000, 0x10ff, 0, "once", [&] (offs_t, u8 &data, u8) { data = 0xee; rtap.remove(); });
	wtap = s.install_write_tap(0x1000, 0x10ff, 0, "once", [&] (offs_t, u8 &data, u8) { data = 0x5e; wtap.remove(); });
	EXPECT_EQ("(once) memory@1000", s.handler_name_at(READ, 0x1080));

	EXPECT_EQ(0xee, s.read_8(0x1001));      // the data the function set is still returned
	EXPECT_EQ(0x10, s.read_8(0x1001));      // and the tap is gone
	s.write_8(0x1002, 0x01);
	EXPECT_EQ(0x5e, ram[2]);
	s.write_8(0x1002, 0x01);
	EXPECT_EQ(0x01, ram[2]);
	EXPECT_TRUE(rtap.impl()->handlers().empty());
	EXPECT_TRUE(wtap.impl()->handlers().empty());
	EXPECT_EQ("memory@1000", s.handler_name_at(READ, 0x1080));
	EXPECT_EQ(0u, tm.reference_errors());
}

} // anonymous namespace

namespace {

// Taps standing straight before memory see the whole unit with the access's
// mask, and the memory behind takes only the lanes of the mask; a tap
// stacked on one and left alone when the inner one goes still reaches the
// memory.
TEST(MemoryHandlers, TapsBeforeMemoryKeepTheMask)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 16, 16, 0), nullptr } });
	tm.start();
	address_space &s = tm.space();
	std::vector<u16> ram(0x80, 0x7788);
	ram[1] = 0x1234;
	s.install_ram(0x0000, 0x00ff, ram.data());

	std::vector<u16> masks;
	memory_passthrough_handler inner = s.install_readwrite_tap(0x0000, 0x00ff, 0, "inner",
			[&] (offs_t, u16 &data, u16 mask) { masks.push_back(mask); data += 0x0101; },
			[&] (offs_t, u16 &data, u16 mask) { masks.push_back(mask); data ^= 0xffff; });
	EXPECT_EQ(0x1335, s.read_16(0x0002));
	EXPECT_EQ(0x13, s.read_8(0x0003));      // 0x1234 + 0x0101, upper lane
	s.write_8(0x0004, 0x5a);                // 0x005a ^ 0xffff, lower lane only
	EXPECT_EQ(0x77a5, ram[2]);
	s.write_16(0x0006, 0x0f0f);
	EXPECT_EQ(0xf0f0, ram[3]);
	EXPECT_EQ((std::vector<u16>{ 0xffff, 0xff00, 0x00ff, 0xffff }), masks);

	int outer = 0;
	memory_passthrough_handler const stacked = s.install_read_tap(0x0000, 0x00ff, 0, "outer", [&] (offs_t, u16 &data, u16) { ++outer; data <<= 1; });
	EXPECT_EQ(0x266a, s.read_16(0x0002));   // (0x1234 + 0x0101) << 1
	inner.remove();
	EXPECT_EQ(0x2468, s.read_16(0x0002));
	s.write_16(0x0002, 0x4321);
	EXPECT_EQ(0x4321, ram[1]);
	EXPECT_EQ(2, outer);
	EXPECT_EQ(0u, tm.reference_errors());
}

} // anonymous namespace

namespace {

// A tap function owns a copy of its callable: copies count on their own,
// the callable goes with the last copy, and an empty one throws when called,
// through a tap as well.
TEST(MemoryHandlers, TapFunctionsOwnTheirCallables)
{
	auto const life = std::make_shared<int>(0);
	{
		tap_function<u8> counting([life, n = u8(0)] (offs_t, u8 &data, u8) mutable { data = ++n; });
		EXPECT_EQ(2, life.use_count());
		tap_function<u8> copy = counting;
		EXPECT_EQ(3, life.use_count());
		u8 data = 0;
		counting(0, data, 0xff);
		counting(0, data, 0xff);
		EXPECT_EQ(2, data);
		copy(0, data, 0xff);
		EXPECT_EQ(1, data);                  // the copy has its own count
		EXPECT_EQ(2, copy.call(0, 0, 0xff));

		tap_function<u8> moved = std::move(counting);
		EXPECT_EQ(3, life.use_count());
		EXPECT_FALSE(counting);
		EXPECT_THROW(counting(0, data, 0xff), std::bad_function_call);
		EXPECT_EQ(3, moved.call(0, 0, 0xff));
		copy = moved;                        // the old callable of copy goes
		EXPECT_EQ(3, life.use_count());
		EXPECT_EQ(4, copy.call(0, 0, 0xff));
		copy = tap_function<u8>();
		EXPECT_EQ(2, life.use_count());

		// a result of the callable is dropped; the data is what it left
		tap_function<u16> const returning([] (offs_t offset, u16 &data, u16 mask) { data = u16(offset + mask); return 7; });
		EXPECT_EQ(0x1100, returning.call(0x1000, 0x55, 0x100));
	}
	EXPECT_EQ(1, life.use_count());

	test_machine tm({ { AS_PROGRAM, program8(), nullptr } });
	tm.start();
	address_space &s = tm.space();
	std::vector<u8> ram(0x100, 0x10);
	s.install_ram(0x1000, 0x10ff, ram.data());
	memory_passthrough_handler tap = s.install_readwrite_tap(0x1000, 0x10ff, 0, "empty", tap_function<u8>(), tap_function<u8>());
	EXPECT_THROW(s.read_8(0x1000), std::bad_function_call);
	EXPECT_THROW(s.write_8(0x1000, 0x22), std::bad_function_call);
	EXPECT_EQ(0x10, ram[0]);
	tap.remove();
	EXPECT_EQ(0x10, s.read_8(0x1000));
	EXPECT_EQ(0u, tm.reference_errors());
}

} // anonymous namespace

namespace {

TEST(MemoryHandlers, DeviceOffsetsCountHandlerUnits)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 16, 16, 0), nullptr },
			{ 1, address_space_settings("bits", ENDIANNESS_LITTLE, 16, 16, 3), nullptr } });
	tm.start();
	std::vector<offs_t> offsets;
	std::vector<u16> masks;
	auto const so = [&offsets] { return emu::read_delegate_so<u16>([&offsets] (address_space &, offs_t o) { offsets.push_back(o); return u16(o); }, "dev::so"); };

	// byte addresses: two addresses per 16-bit unit, counted from the range
	// start; every mirror gives the same offsets
	address_space &s = tm.space(0);
	s.install_read_handler(0x2000, 0x2fff, 0, 0x4000, 0, so());
	for (offs_t const a : { 0x2006, 0x2007, 0x6006, 0x2000 })
		s.read_8(a);
	EXPECT_EQ((std::vector<offs_t>{ 3, 3, 3, 0 }), offsets);

	// bit addresses: sixteen addresses per unit
	offsets.clear();
	address_space &b = tm.space(1);
	b.install_read_handler(0x0000, 0xffff, so());
	auto *const root = static_cast<handler_entry_read<1, 3> *>(b.root_handlers().first);
	for (offs_t const a : { 0x30, 0x3f, 0x40 })
		root->read_data(a, 0xffff);
	EXPECT_EQ((std::vector<offs_t>{ 3, 3, 4 }), offsets);

	// the mem_mask reaches only the kinds that take it; the plain kind is
	// called once per access whatever the address
	int plain = 0;
	s.install_read_handler(0x3000, 0x30ff, emu::read_delegate_om<u16>([&masks] (offs_t, u16 m) { masks.push_back(m); return u16(0); }, "dev::om"));
	s.install_read_handler(0x3100, 0x31ff, emu::read_delegate_p<u16>([&plain] () { ++plain; return u16(0x1234); }, "dev::p"));
	s.read_8(0x3001);
	s.read_16(0x3002);
	EXPECT_EQ((std::vector<u16>{ 0xff00, 0xffff }), masks);
	EXPECT_EQ(0x12, s.read_8(0x3181));
	EXPECT_EQ(0x1234, s.read_16(0x31f0));
	EXPECT_EQ(2, plain);
	EXPECT_EQ(0u, tm.reference_errors());
}

} // anonymous namespace

namespace {

TEST(MemoryHandlers, SplitterCopiesReadLikeTheOriginal)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 16, 16, 0), nullptr } });
	tm.start();
	address_space &s = tm.space();
	s.set_unmap(~u64(0));
	s.install_read_handler(0x1000, 0x10ff, emu::read_delegate_o<u8>([] (offs_t o) { return u8(0x80 | o); }, "dev::o"), 0x00ff);

	using read16 = handler_entry_read<1, 0>;
	offs_t start, end;
	read16 *splitter = nullptr;
	static_cast<read16 *>(s.root_handlers().first)->lookup(0x1004, start, end, splitter);
	ASSERT_NE(nullptr, splitter);
	EXPECT_TRUE(splitter->is_units());
	EXPECT_EQ(handler_entry::F_UNITS, splitter->flags());
	EXPECT_EQ(0xff82, splitter->read_data(0x1004, 0xffff));     // the other lane reads the unmap value

	// a copy is a new splitter holding its own references on the same device handler
	read16 *const copy = splitter->duplicate();
	EXPECT_NE(splitter, copy);
	EXPECT_EQ(1u, copy->reference_count());
	EXPECT_EQ(0xff82, copy->read_data(0x1004, 0xffff));
	EXPECT_EQ(0xff85, copy->read_data(0x100a, 0xffff));
	copy->release_reference();
	EXPECT_EQ(0u, tm.reference_errors());
}

} // anonymous namespace
