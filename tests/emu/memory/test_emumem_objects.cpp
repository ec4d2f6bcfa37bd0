// Memory objects, range checks, allocation of spaces and accessor binding.

#include "emu/memory/emumem_fixture.h"
#include "emu/runtime/state_patch.h"
#include "memory/emumem.h"

#include <gtest/gtest.h>

using namespace memtest;

namespace {

// Entries 0 and 2 are configured and entry 1 is left as a hole, so the test can tell a slot inside
// the range without memory (invalid) from a number outside it (out of range).
TEST(MemoryObjects, BankEntrySelection)
{
	test_machine tm({});
	memory_bank *const bank = tm.machine().memory().bank_alloc(tm.device(), ":bank");
	EXPECT_EQ("Bank ':bank'", bank->name());

	// no entries: -1 changes nothing, and the bank has no base
	bank->set_entry(-1);
	// With nothing configured the current entry stays at its starting value 0, and base() is null
	// because entry 0 has no memory behind it.
	EXPECT_EQ(0, bank->entry());
	EXPECT_EQ(nullptr, bank->base());

	// The bytes stay uninitialised because the test compares addresses and does not read through
	// them.
	u8 block[4];
	bank->configure_entry(0, block);
	bank->configure_entry(2, block + 2);
	// Configuring entry 2 makes the bank three entries long, so 1 lies inside the range and fails
	// for want of a pointer, while 3 is the first number past the end.
	EXPECT_EQ("memory_bank::set_entry called for bank ':bank' with invalid bank entry 1", fatal_text([&] { bank->set_entry(1); }));
	EXPECT_EQ("memory_bank::set_entry called for bank ':bank' with out-of-range entry 3", fatal_text([&] { bank->set_entry(3); }));
	// The value -1 was accepted while the bank had no entries. Once there is one, it is an
	// ordinary out-of-range number and fatal.
	EXPECT_EQ("memory_bank::set_entry called for bank ':bank' with out-of-range entry -1", fatal_text([&] { bank->set_entry(-1); }));
	bank->set_entry(2);
	EXPECT_EQ(2, bank->entry());
	EXPECT_EQ(block + 2, bank->base());

	EXPECT_EQ("bank_alloc called with duplicate bank name \":bank\"\n", fatal_text([&] { tm.machine().memory().bank_alloc(tm.device(), ":bank"); }));
}

TEST(MemoryObjects, LoadedBankEntriesAreChecked)
{
	// The third member of a space description is its address map. Null leaves the space unmapped
	// until the test installs something itself.
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), nullptr } });
	memory_bank *const bank = tm.machine().memory().bank_alloc(tm.device(), ":bank");
	u8 blocks[3][0x100] = { };
	bank->configure_entry(0, blocks[0]);
	bank->configure_entry(2, blocks[2]);     // entry 1 has no memory
	// The bank and its entries are set up before the start, and the bank is put into the space
	// after it, since the space is fetched from the running machine.
	tm.start();
	address_space &s = tm.space();
	s.install_readwrite_bank(0x0000, 0x00ff, bank);
	// Offset 5 holds a different value in the two blocks, so one read at address 5 tells which
	// entry the space goes through: 0x11 for entry 0, 0x22 for entry 2.
	blocks[0][5] = 0x11;
	blocks[2][5] = 0x22;
	save_state_registry &save = tm.machine().save();
	save.set_registration_open(false);

	// The state is taken with entry 2 selected and the bank is then moved to 0. A load that
	// applied anything before refusing would therefore show up as a changed entry.
	bank->set_entry(2);
	std::vector<u8> const state = state_patch::save(save);
	bank->set_entry(0);

	// each bad entry is refused before anything is applied: the bank keeps
	// its entry and the next reads and writes go where they went before
	std::string const item = "memory/:bank/0/m_curentry";
	// The entry is held as 64 bits, wide enough for negative and oversized values alike. The
	// three-entry bank accepts 0 and 2, so the table covers a far overrun, the first number past
	// the end, a negative one and the hole.
	struct { s64 entry; char const *message; } const bad[] = {
		{ 0x100000, "bank ':bank': entry 1048576 is out of range (3 entries)" },
		{ 3, "bank ':bank': entry 3 is out of range (3 entries)" },
		{ -1, "bank ':bank': entry -1 is out of range (3 entries)" },
		{ 1, "bank ':bank': entry 1 has no memory" } };
	for (auto const &[entry, message] : bad)
	{
		// One item of the good state is replaced and the rest is kept, so a failure can be put
		// down to the bank entry alone.
		auto const [result, error] = state_patch::load(save, state_patch::patched(save, state, item, entry));
		EXPECT_EQ(state_result::read_failed, result) << entry;
		EXPECT_EQ(message, error);
		EXPECT_EQ(0, bank->entry());
		EXPECT_EQ(0x11, s.read_8(5));
		// The write goes through the space and is looked for in blocks[0], which shows that the
		// write side was not moved either, not just the number that entry() reports.
		s.write_8(6, 0x33);
		EXPECT_EQ(0x33, blocks[0][6]);
	}

	// The unpatched state still loads after four refusals and selects entry 2, so the next read at
	// 5 gives 0x22 without the bank being installed again.
	EXPECT_EQ(state_result::ok, state_patch::load(save, state).first);
	EXPECT_EQ(2, bank->entry());
	EXPECT_EQ(0x22, s.read_8(5));
}

// compare() returns an empty string for a match and otherwise a text naming the first difference
// it finds.
TEST(MemoryObjects, ShareComparison)
{
	test_machine tm({});
	memory_manager &mm = tm.machine().memory();
	memory_share *const s8 = mm.share_alloc(tm.device(), ":s8", 8, 0x100, ENDIANNESS_LITTLE);
	memory_share *const s16 = mm.share_alloc(tm.device(), ":s16", 16, 0x100, ENDIANNESS_LITTLE);

	// an 8-bit share matches either byte order
	EXPECT_EQ("", s8->compare(8, 0x100, ENDIANNESS_BIG));
	// Both width and byte order differ here, and the width is the one reported, so it is checked
	// ahead of the byte order.
	EXPECT_EQ("share :s16 found with unexpected width (expected 8, found 16)", s16->compare(8, 0x100, ENDIANNESS_BIG));
	// The sizes in the text are hexadecimal without a prefix: 80 and 100 stand for 128 and 256
	// bytes.
	EXPECT_EQ("share :s16 found with unexpected size (expected 80, found 100)", s16->compare(16, 0x80, ENDIANNESS_LITTLE));
	EXPECT_EQ("share :s16 found with unexpected endianness (expected big, found little)", s16->compare(16, 0x100, ENDIANNESS_BIG));

	// Odd widths are rounded up to a power of two in bytes: 12 bits need 2 bytes, and 40 bits need
	// 5, which become 8.
	EXPECT_EQ(2, mm.share_alloc(tm.device(), ":s12", 12, 4, ENDIANNESS_LITTLE)->bytewidth());
	EXPECT_EQ(8, mm.share_alloc(tm.device(), ":s40", 40, 8, ENDIANNESS_LITTLE)->bytewidth());

	void *const before = s8->ptr();
	// The duplicate asks for 0x10 bytes instead of 0x100. If it replaced or resized the first
	// share, the pointer or the size checked below would change.
	EXPECT_EQ("share_alloc called with duplicate share name \":s8\"\n", fatal_text([&] { mm.share_alloc(tm.device(), ":s8", 8, 0x10, ENDIANNESS_LITTLE); }));
	EXPECT_EQ(before, mm.share_find(":s8")->ptr());
	EXPECT_EQ(0x100u, mm.share_find(":s8")->bytes());
}

// RAM declared in a map without a share name still needs an identity in saved states. It gets one
// from its range, and the test reads that back from the save registry.
TEST(MemoryObjects, AnonymousBlocksAreNamedByRangeAndSaved)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), [] (address_map &map) { map(0x0000, 0xffff).ram(); } } });
	// The count is taken before the start, because the map is turned into memory, and the memory
	// registered, while the machine starts.
	std::size_t const before = tm.machine().save().item_count();
	tm.start();
	auto const &items = tm.machine().save().items();
	// An assertion that stops the test is needed here, since back() on an empty list would be
	// undefined.
	ASSERT_GT(items.size(), before);
	save_state_item const &item = *items.back();
	// The name is built from module, tag, index and range, joined by slashes: memory, the root
	// tag, 0 and 0-ffff. Changing the form of the range would change the names by which states
	// find their items.
	EXPECT_EQ("memory/:/0/0-ffff", item.name);
	EXPECT_EQ("memory", item.module);
	EXPECT_EQ(":", item.tag);
	EXPECT_EQ(0u, item.index);
	// The end address is inclusive, so 0 to 0xffff makes 0x10000 one-byte elements.
	EXPECT_EQ(0x10000u, item.element_count);
}

TEST(MemoryObjects, RegionsAndFullWidthRanges)
{
	test_machine tm({});
	memory_manager &mm = tm.machine().memory();
	// The arguments are the size in bytes and then the unit width in bytes, so 0x10 and 2 give 16
	// bytes in 16-bit units.
	memory_region *const r = mm.region_alloc(":r", 0x10, 2, ENDIANNESS_BIG);
	EXPECT_EQ(16, r->bitwidth());
	EXPECT_EQ(0x10u, r->bytes());
	EXPECT_EQ("region_alloc called with duplicate region name \":r\"\n", fatal_text([&] { mm.region_alloc(":r", 4, 1, ENDIANNESS_BIG); }));
	mm.region_free(":r");
	// Freeing a name that was not allocated is accepted silently, so callers need not look the
	// region up first.
	mm.region_free(":none");
	EXPECT_EQ(nullptr, mm.region(":r"));

	// a whole 32-bit range is 4 GiB, not 0
	address_space_settings const cfg("program", ENDIANNESS_LITTLE, 8, 32, 0);
	// The size is end minus start plus one. In 32 bits, 0xffffffff + 1 would wrap to 0, which is
	// why the result must be 64 bits wide.
	EXPECT_EQ(u64(1) << 32, cfg.range_bytes(0, 0xffffffff));
	address_space_settings const words("program", ENDIANNESS_LITTLE, 32, 32, -2);
	// With an address shift of -2 one address stands for four bytes, so 2^32 addresses make 2^34
	// bytes.
	EXPECT_EQ(u64(1) << 34, words.range_bytes(0, 0xffffffff));
}

// range checks of an 8-bit space with a 16-bit address bus
TEST(MemoryRangeChecks, MirrorChecks)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), nullptr },
			{ 1, address_space_settings("data", ENDIANNESS_LITTLE, 16, 16, 0), nullptr } });
	tm.start();
	address_space &s = tm.space(AS_PROGRAM);
	// These receive the normalised start, end, mask and mirror. They are overwritten by each
	// successful check and carry nothing from one case to the next.
	offs_t ns, ne, nm, nmi;

	struct fold_case { offs_t mirror, start, end, mask, nmirror; };
	// Mirror bits directly above the range are folded into it. For 0-1fff, mirror 2000 gives
	// 0-3fff and 6000 gives 0-7fff, while the mask stays 1fff so offsets still wrap. Mirror 8000
	// is separated by bits 13 and 14 and stays a mirror.
	for (fold_case const &c : { fold_case{ 0x2000, 0x0000, 0x3fff, 0x1fff, 0 }, fold_case{ 0x6000, 0x0000, 0x7fff, 0x1fff, 0 }, fold_case{ 0x8000, 0x0000, 0x1fff, 0x1fff, 0x8000 } })
	{
		s.validate_range_mirror("test", 0x0000, 0x1fff, c.mirror, ns, ne, nm, nmi);
		EXPECT_EQ(c.start, ns) << c.mirror;
		EXPECT_EQ(c.end, ne) << c.mirror;
		EXPECT_EQ(c.mask, nm) << c.mirror;
		EXPECT_EQ(c.nmirror, nmi) << c.mirror;
	}

	EXPECT_EQ("test: In range 1000-fff mirror 0, start address is after the end address.\n", fatal_text([&] { s.validate_range_mirror("test", 0x1000, 0x0fff, 0, ns, ne, nm, nmi); }));
	// The suggested value is the address cut to the global mask: 10000 & ffff is 0.
	EXPECT_EQ("test: In range 10000-10fff mirror 0, start address is outside of the global address mask ffff, did you mean 0 ?\n", fatal_text([&] { s.validate_range_mirror("test", 0x10000, 0x10fff, 0, ns, ne, nm, nmi); }));
	// Addresses 0 to fff change bits 0 to 11, and 800 is bit 11. As a mirror it would make the
	// range overlap itself.
	EXPECT_EQ("test: In range 0-fff mirror 800, mirror touches a changing address bit, did you mean 0 ?\n", fatal_text([&] { s.validate_range_mirror("test", 0, 0xfff, 0x800, ns, ne, nm, nmi); }));
	EXPECT_EQ("test: In range 1000-1fff mirror 1000, mirror touches a set address bit, did you mean 0 ?\n", fatal_text([&] { s.validate_range_mirror("test", 0x1000, 0x1fff, 0x1000, ns, ne, nm, nmi); }));

	// a 16-bit byte-addressed bus wants whole units for memory
	address_space &d = tm.space(1);
	// Space 1 is 16 bits wide and byte-addressed, so one unit covers two addresses and a start
	// must be even: 1001 is rounded down to 1000.
	EXPECT_EQ("install_ram_generic: In range 1001-1fff mirror 0, start address has low bits set, did you mean 1000 ?\n", fatal_text([&] { d.validate_range_mirror("install_ram_generic", 0x1001, 0x1fff, 0, ns, ne, nm, nmi); }));
}

TEST(MemoryRangeChecks, FullChecks)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), nullptr },
			{ 1, address_space_settings("le32", ENDIANNESS_LITTLE, 32, 16, 0), nullptr },
			{ 2, address_space_settings("be32", ENDIANNESS_BIG, 32, 16, 0), nullptr },
			{ 3, address_space_settings("le16", ENDIANNESS_LITTLE, 16, 16, 0), nullptr } });
	tm.start();
	offs_t ns, ne, nm, nmi;
	u64 num;
	int ncs;

	// the check of a read handler installation on one space, results in the variables above
	auto const full = [&] (int spacenum, int bits, offs_t start, offs_t end, offs_t mask, offs_t mirror, offs_t select, u64 unitmask, int cswidth)
	{
		// The name passed first is what the fatal texts begin with. The last six arguments are
		// outputs, with num for the normalised unitmask and ncs for the normalised chip-select
		// width.
		tm.space(spacenum).validate_range_full("install_read_handler", bits, start, end, mask, mirror, select, unitmask, cswidth, ns, ne, nm, nmi, num, ncs);
	};

	// an 8-bit handler on a 16-bit bus needs only its own alignment
	full(3, 8, 0x1001, 0x1001, 0, 0, 0, 0, 0);
	EXPECT_EQ(0x1001u, ns);

	// mirror bits inside the bus unit become lanes
	full(1, 8, 0x1001, 0x1001, 0, 2, 0, 0, 0);
	EXPECT_EQ(0x1000u, ns);
	EXPECT_EQ(0x1003u, ne);
	EXPECT_EQ(0xff00ff00u, num);
	EXPECT_EQ(0u, nmi);
	EXPECT_EQ(8, ncs);
	// In big-endian order byte 1 of a unit is bits 16-23 and byte 3 is bits 0-7, so the same call
	// gives the complementary lanes.
	full(2, 8, 0x1001, 0x1001, 0, 2, 0, 0, 0);
	EXPECT_EQ(0x00ff00ffu, num);

	// select bits become mask and mirror, then fold into the range
	full(0, 8, 0x0000, 0x00ff, 0, 0, 0x100, 0, 0);
	EXPECT_EQ(0x1ffu, nm);
	EXPECT_EQ(0x01ffu, ne);
	EXPECT_EQ(0u, nmi);

	// Between 1000 and 1001 just bit 0 changes, so of mask 3 only the value 1 can be kept.
	EXPECT_EQ("install_read_handler: In range 1000-1001 mask 3 mirror 0 select 0, mask is trying to unmask an unchanging address bit, did you mean 1 ?\n",
			fatal_text([&] { full(0, 8, 0x1000, 0x1001, 3, 0, 0, 0, 0); }));
	// With 16-bit chip selection an 8-bit handler may not take both byte lanes of one 16-bit
	// group. The next call, with ff00, takes one lane of that group and passes.
	EXPECT_EQ("install_read_handler: In range 0-3 mask 0 mirror 0 select 0, the unitmask of 000000000000ffff has incorrect granularity for 16-bit chip selection.\n",
			fatal_text([&] { full(1, 8, 0, 3, 0, 0, 0, 0xffff, 16); }));
	full(1, 8, 0, 3, 0, 0, 0, 0xff00, 16);
	EXPECT_EQ("install_read_handler: In range 0-3 mask 0 mirror 0 select 0, the cswidth of 24 is not a multiple of handler size 16.\n",
			fatal_text([&] { full(1, 16, 0, 3, 0, 0, 0, 0, 24); }));
	// A cswidth of 0 becomes the handler width, here 16, and a unitmask of 0 becomes all lanes of
	// the 32-bit bus.
	full(1, 16, 0, 3, 0, 0, 0, 0, 0);
	EXPECT_EQ(16, ncs);
	EXPECT_EQ(0xffffffffu, num);
}

// Where a case breaks more than one rule, the expected text shows which check comes first. Moving
// a check in the validator can change these messages even when the same calls are refused.
TEST(MemoryRangeChecks, EveryRefusalInOrder)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("le32", ENDIANNESS_LITTLE, 32, 16, 0), nullptr } });
	tm.start();
	address_space &s = tm.space();
	offs_t ns, ne, nm, nmi;
	u64 num;
	int ncs;

	// One row is one call of the full check. The unitmask is left out because the loop passes 0
	// for all rows.
	struct full_case { int bits; offs_t start, end, mask, mirror, select; int cswidth; char const *message; };
	full_case const cases[] = {
		{ 8, 0x10, 0x0f, 0, 0, 0, 0, "n: In range 10-f mask 0 mirror 0 select 0, start address is after the end address.\n" },
		{ 8, 0x10000, 0x10003, 0, 0, 0, 0, "n: In range 10000-10003 mask 0 mirror 0 select 0, start address is outside of the global address mask ffff, did you mean 0 ?\n" },
		{ 8, 0, 0x10003, 0, 0, 0, 0, "n: In range 0-10003 mask 0 mirror 0 select 0, end address is outside of the global address mask ffff, did you mean 3 ?\n" },
		{ 64, 0, 7, 0, 0, 0, 0, "n: In range 0-7 mask 0 mirror 0 select 0, cannot install a 64-bits wide handler in a 32-bits wide address space.\n" },
		{ 32, 0x1002, 0x1005, 0, 0, 0, 0, "n: In range 1002-1005 mask 0 mirror 0 select 0, start address has low bits set, did you mean 1000 ?\n" },
		{ 16, 0x1000, 0x1002, 0, 0, 0, 0, "n: In range 1000-1002 mask 0 mirror 0 select 0, end address has low bits unset, did you mean 1003 ?\n" },
		{ 8, 0, 0xff, 0x10000, 0, 0, 0, "n: In range 0-ff mask 10000 mirror 0 select 0, mask is outside of the global address mask ffff, did you mean 0 ?\n" },
		{ 8, 0, 0xff, 0, 0, 0x10000, 0, "n: In range 0-ff mask 0 mirror 0 select 10000, select is outside of the global address mask ffff, did you mean 0 ?\n" },
		{ 8, 0, 0xff, 0, 0x80, 0, 0, "n: In range 0-ff mask 0 mirror 80 select 0, mirror touches a changing address bit, did you mean 0 ?\n" },
		{ 8, 0, 0xff, 0, 0, 0x10, 0, "n: In range 0-ff mask 0 mirror 0 select 10, select touches a changing address bit, did you mean 0 ?\n" },
		{ 8, 0x100, 0x1ff, 0, 0x300, 0, 0, "n: In range 100-1ff mask 0 mirror 300 select 0, mirror touches a set address bit, did you mean 200 ?\n" },
		{ 8, 0x100, 0x1ff, 0, 0, 0x100, 0, "n: In range 100-1ff mask 0 mirror 0 select 100, select touches a set address bit, did you mean 0 ?\n" },
		{ 8, 0, 0xff, 0, 0x3000, 0x1000, 0, "n: In range 0-ff mask 0 mirror 3000 select 1000, mirror touches a select bit, did you mean 2000 ?\n" },
		{ 8, 0, 0xff, 0, 0, 0, 64, "n: In range 0-ff mask 0 mirror 0 select 0, the cswidth of 64 is too large for a 32-bit space.\n" } };
	for (full_case const &c : cases)
		EXPECT_EQ(c.message, fatal_text([&] { s.validate_range_full("n", c.bits, c.start, c.end, c.mask, c.mirror, c.select, 0, c.cswidth, ns, ne, nm, nmi, num, ncs); }));

	// the bare check and the mirror check
	EXPECT_EQ("d: In range 10-f, start address is after the end address.\n", fatal_text([&] { s.validate_range("d", 0x10, 0x0f); }));
	EXPECT_EQ("d: In range 10000-10003, start address is outside of the global address mask ffff, did you mean 0 ?\n", fatal_text([&] { s.validate_range("d", 0x10000, 0x10003); }));
	EXPECT_EQ("d: In range 0-10003, end address is outside of the global address mask ffff, did you mean 3 ?\n", fatal_text([&] { s.validate_range("d", 0, 0x10003); }));
	EXPECT_EQ("d: In range 1001-1003, start address has low bits set, did you mean 1000 ?\n", fatal_text([&] { s.validate_range("d", 0x1001, 0x1003); }));
	EXPECT_EQ("d: In range 1000-1002, end address has low bits unset, did you mean 1003 ?\n", fatal_text([&] { s.validate_range("d", 0x1000, 0x1002); }));
	// fatal_text returns this fixed text when the call raises nothing, so acceptance can be
	// compared like a message.
	EXPECT_EQ("(no error)", fatal_text([&] { s.validate_range("d", 0x1000, 0x1003); }));
	EXPECT_EQ("m: In range 0-ff mirror 10000, mirror is outside of the global address mask ffff, did you mean 0 ?\n", fatal_text([&] { s.validate_range_mirror("m", 0, 0xff, 0x10000, ns, ne, nm, nmi); }));
	EXPECT_EQ("m: In range 0-fe mirror 0, end address has low bits unset, did you mean ff ?\n", fatal_text([&] { s.validate_range_mirror("m", 0, 0xfe, 0, ns, ne, nm, nmi); }));
}

// A space is chosen by data width, address width and address shift together, so a combination can
// be refused even if its parts occur elsewhere.
TEST(MemoryAllocation, SelectionKeysAndLevels)
{
	// A shift of -1 makes one address stand for 16 bits and -2 for 32. This fits 16/-1, but not
	// 8/-1 or 16/-2, where one address would be wider than the data unit.
	struct alloc_case { int width, addrbits, shift; char const *error; };
	for (alloc_case const &c : {
			alloc_case{ 8, 14, 0, "(no error)" },
			alloc_case{ 8, 15, 0, "(no error)" },
			alloc_case{ 16, 32, -1, "(no error)" },
			alloc_case{ 8, 33, 0, "Invalid width 8/shift 0 specified for address_space::allocate" },
			alloc_case{ 16, 16, -2, "Invalid width 16/shift -2 specified for address_space::allocate" },
			alloc_case{ 8, 16, -1, "Invalid width 8/shift -1 specified for address_space::allocate" },
			alloc_case{ 24, 16, 0, "Invalid width 24/shift 0 specified for address_space::allocate" },
			alloc_case{ 8, 0, 0, "Unhandled address bus width 0\n" } })
	{
		// The allocation is called directly instead of through start(), so that its fatal text can
		// be caught and compared.
		test_machine tm({ { 2, address_space_settings("program", ENDIANNESS_LITTLE, u8(c.width), u8(c.addrbits), s8(c.shift)), nullptr } });
		EXPECT_EQ(c.error, fatal_text([&] { tm.machine().memory().allocate_spaces(tm.device()); })) << c.width << '/' << c.addrbits << '/' << c.shift;
		if (!*c.error)
		{
			EXPECT_EQ(3, tm.device().space_count());
			EXPECT_FALSE(tm.device().has_space(0));
			EXPECT_TRUE(tm.device().has_space(2));
		}
	}
}

// An accessor is typed at compile time, while a space gets its configuration at run time. Binding
// must therefore compare the two and refuse a mismatch.
TEST(MemoryAccessors, BindingChecks)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_BIG, 8, 16, 0), nullptr },
			{ AS_IO, address_space_settings("io", ENDIANNESS_LITTLE, 8, 14, 0), nullptr },
			{ 1, address_space_settings("data", ENDIANNESS_LITTLE, 16, 16, -1), nullptr } });
	tm.start();
	cached_space_accessor<0, 0, ENDIANNESS_LITTLE> cache;
	EXPECT_EQ("Requesting cache() with endianness little while the config says big\n", fatal_text([&] { tm.space(AS_PROGRAM).cache(cache); }));
	// Space 1 also has another data width than this accessor, 16 bits against 8, yet the shift is
	// what gets reported. The same accessor object can be offered again after the refusal above.
	EXPECT_EQ("Requesting cache() with address shift 0 while the config says -1\n", fatal_text([&] { tm.space(1).cache(cache); }));
	// The first template argument is the dispatch level. A 16-bit address bus needs level 1 and a
	// 14-bit one level 0, so these two accessors differ from their spaces in nothing but the
	// level.
	direct_space_accessor<0, 0, 0, ENDIANNESS_BIG> level0;
	EXPECT_EQ("Requesting specific() with wrong level, bad address width (the config says 16)\n", fatal_text([&] { tm.space(AS_PROGRAM).specific(level0); }));
	direct_space_accessor<1, 0, 0, ENDIANNESS_LITTLE> level1;
	EXPECT_EQ("Requesting specific() with wrong level, bad address width (the config says 14)\n", fatal_text([&] { tm.space(AS_IO).specific(level1); }));
	direct_space_accessor<1, 0, 0, ENDIANNESS_LITTLE> wrongend;
	EXPECT_EQ("Requesting spefific() with endianness little while the config says big\n", fatal_text([&] { tm.space(AS_PROGRAM).specific(wrongend); }));
	EXPECT_EQ("little", endianness_name(0));
	// Values other than 0 and 1 still get a name: 7 is called big.
	EXPECT_EQ("big", endianness_name(7));
}

TEST(MemoryAccessors, NotifierSubscriptionsEnd)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), nullptr } });
	tm.start();
	address_space &s = tm.space();
	{
		cached_space_accessor<0, 0, ENDIANNESS_LITTLE> cache;
		s.cache(cache);
		// Binding the same accessor again must replace its subscription, not add a second one, or
		// the space would keep calling it twice for one change.
		s.cache(cache);
		EXPECT_EQ(1u, s.change_notifier_count());
		EXPECT_TRUE(cache.subscribed());
	}
	// The accessor went out of scope while the space lives on. Its subscription must end with it,
	// since a later change would otherwise call into a dead object.
	EXPECT_EQ(0u, s.change_notifier_count());
}

// A cached accessor keeps the handler and range of its last access for reading and for writing
// separately. The two windows must be dropped when the space changes on their side.
TEST(MemoryAccessors, CachedWindowsFollowChanges)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), nullptr } });
	tm.start();
	address_space &s = tm.space();
	std::vector<u8> low(0x4000, 0x11), high(0x4000, 0x22);
	s.install_ram(0x0000, 0x3fff, low.data());
	s.install_ram(0x4000, 0x7fff, high.data());

	cached_space_accessor<0, 0, ENDIANNESS_LITTLE> cache;
	s.cache(cache);
	// An empty window is stored as start 1 and end 0. No address is both at least 1 and at most 0,
	// so the first access is bound to look the handler up.
	EXPECT_EQ(1u, cache.read_start());           // empty after binding
	EXPECT_EQ(0u, cache.read_end());
	EXPECT_EQ(0x11, cache.read_byte(0x3fff));
	EXPECT_EQ(0x0000u, cache.read_start());      // the range that serves the address
	EXPECT_EQ(0x3fffu, cache.read_end());
	EXPECT_EQ(0x22, cache.read_byte(0x4000));
	EXPECT_EQ(0x4000u, cache.read_start());
	EXPECT_EQ(0x7fffu, cache.read_end());

	// a write-side change keeps the read window; a read-side change empties it
	cache.write_byte(0x4001, 0x33);
	EXPECT_EQ(0x33, high[1]);
	s.invalidate_caches(WRITE);
	EXPECT_EQ(0x4000u, cache.read_start());
	EXPECT_EQ(1u, cache.write_start());
	s.invalidate_caches(READ);
	EXPECT_EQ(1u, cache.read_start());
	EXPECT_EQ(0u, cache.read_end());

	// an installation over the window is seen at the next read
	EXPECT_EQ(0x22, cache.read_byte(0x5000));
	s.unmap_read(0x4000, 0x7fff);
	EXPECT_EQ(1u, cache.read_start());
	EXPECT_EQ(0, cache.read_byte(0x5000));
	EXPECT_EQ(0u, tm.reference_errors());
}

TEST(MemoryUnmapped, LoggingAndUnmapValue)
{
	test_machine tm({ { AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), nullptr },
			{ 1, address_space_settings("data", ENDIANNESS_LITTLE, 16, 16, 0), nullptr } });
	std::vector<std::string> log;
	tm.machine().add_logerror_callback([&log] (char const *text) { log.emplace_back(text); });
	tm.options().assign_value("log", "1", 0);
	tm.start();
	address_space &s = tm.space();

	// The unmap value is 0 until set_unmap changes it, and the read that returns it is also
	// logged.
	EXPECT_EQ(0, s.read_8(0x8000));
	ASSERT_EQ(1u, log.size());
	EXPECT_EQ("[:] (no context): unmapped program memory read from 8000 & FF\n", log[0]);
	s.write_8(0x1234, 0x56);
	ASSERT_EQ(2u, log.size());
	EXPECT_EQ("[:] (no context): unmapped program memory write to 1234 = 56 & FF\n", log[1]);

	// the unmap value is read at every access; logging can be switched off
	s.set_unmap(~u64(0));
	s.set_log_unmap(false);
	// All 64 bits are set, and an access returns the part that fits the bus: ff on 8 bits and ffff
	// on 16.
	tm.space(1).set_unmap(~u64(0));
	tm.space(1).set_log_unmap(false);
	EXPECT_EQ(0xff, s.read_8(0x8000));
	EXPECT_EQ(0xffff, tm.space(1).read_16(0x100));
	// The count is still 2, so neither of the two reads above was logged.
	EXPECT_EQ(2u, log.size());
}

} // anonymous namespace
