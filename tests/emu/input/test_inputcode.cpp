// Host input codes and the sequence container: layout, editing and the
// validity rules.

#include "input/inputcode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using osd::input_seq;

// The markers and operators are stored like ordinary codes, so each OR or NOT uses up one of a
// sequence's sixteen slots.
constexpr input_code END = input_seq::end_marker;
constexpr input_code DEF = input_seq::default_marker;
constexpr input_code NOT = input_seq::not_operator;
constexpr input_code OR = input_seq::or_operator;

constexpr input_code A = keycode(ITEM_ID_A);
constexpr input_code B = keycode(ITEM_ID_B);
constexpr input_code XAXIS = joycode(ITEM_ID_XAXIS, 0, ITEM_CLASS_ABSOLUTE);

// a sequence of 16 codes with no end marker
input_seq full_sequence()
{
	input_seq seq;
	// Sixteen codes fill every slot, so no end marker fits. The ids run on from ITEM_ID_A, which
	// keeps the codes distinct.
	for (int i = 0; i < 16; ++i)
		seq.add_code(keycode(ITEM_ID_A + i));
	return seq;
}

} // anonymous namespace


TEST(InputCodeTest, FieldsArePackedFromTheTopNibbleDown)
{
	// From the left, the digits of 0x40023079 are device class 4, device index 00, item class 2,
	// modifier 3 and item id 0x079, which is 121, the number of XAXIS. The index takes two digits
	// and the id three.
	EXPECT_EQ(0x10010001u, keycode(ITEM_ID_A).raw());
	EXPECT_EQ(0x40023079u, joycode(ITEM_ID_XAXIS, 0, ITEM_CLASS_ABSOLUTE, ITEM_MODIFIER_NEG).raw());
	EXPECT_EQ(0x40920079u, joycode(ITEM_ID_XAXIS, 9, ITEM_CLASS_ABSOLUTE).raw());
	EXPECT_EQ(0x20930079u, mousecode(ITEM_ID_XAXIS, 9, ITEM_CLASS_RELATIVE).raw());

	// Unpacking 0x4123607A must give 4, 0x12, 3, 6 and 0x07A. The five values differ, so a getter
	// that reads a neighbouring field shows up.
	input_code const code(0x4123607Au);
	EXPECT_EQ(DEVICE_CLASS_JOYSTICK, code.device_class());
	EXPECT_EQ(0x12, code.device_index());
	EXPECT_EQ(ITEM_CLASS_RELATIVE, code.item_class());
	EXPECT_EQ(ITEM_MODIFIER_UP, code.item_modifier());
	EXPECT_EQ(ITEM_ID_YAXIS, code.item_id());

	// the markers are codes of the internal class
	EXPECT_EQ(0x500000E7u, END.raw());
	EXPECT_EQ(0x500000E8u, DEF.raw());
	EXPECT_EQ(0x500000E9u, NOT.raw());
	EXPECT_EQ(0x500000EAu, OR.raw());
	EXPECT_TRUE(OR.internal());
	EXPECT_FALSE(A.internal());
}

TEST(InputCodeTest, StandardTokensFollowTheItemNumbering)
{
	struct { int id; char const *token; } const cases[] = {
		{ 1, "A" }, { 27, "0" }, { 57, "ESC" }, { 83, "DOWN" }, { 84, "0PAD" }, { 103, "000PAD" }, { 106, "PRTSCR" },
		{ 120, "CANCEL" }, { 121, "XAXIS" }, { 129, "BUTTON1" }, { 161, "START" }, { 163, "HAT1UP" },
		{ 178, "HAT4RIGHT" }, { 179, "ADDSW1" }, { 210, "ADDAXIS16" }, { 226, "ADDREL16" } };
	for (auto const &c : cases)
		EXPECT_STREQ(c.token, input_item_standard_token(c.id)) << c.id;
	// An id without a standard token gives a null pointer. That covers gaps inside the numbering
	// such as 104, the end marker's id 231 (0xE7), and values outside the range such as -1.
	for (int id : { 0, 104, 105, 227, 229, 230, 231, 4095, -1 })
		EXPECT_EQ(nullptr, input_item_standard_token(id)) << id;
}

TEST(InputSeqTest, EditingKeepsTheEndMarkerAfterTheLastCode)
{
	input_seq seq;
	EXPECT_TRUE(seq.empty());
	EXPECT_EQ(0u, seq.length());
	for (std::size_t i = 0; i < 16; ++i)
		EXPECT_EQ(END, seq[i]);
	// Reads past the last slot also give the end marker, so a scan for it stops after sixteen
	// codes even when the sequence is full.
	EXPECT_EQ(END, seq[16]);
	EXPECT_EQ(END, seq[1000]);

	seq.add_code(A).add_code(B);
	EXPECT_EQ((input_seq{ A, B }), seq);
	EXPECT_EQ(2u, seq.length());

	seq.add_code_with_or(XAXIS);
	EXPECT_EQ((input_seq{ A, B, OR, XAXIS }), seq);

	seq.replace_code(B, A);
	EXPECT_EQ((input_seq{ A, A, OR, XAXIS }), seq);

	// An operator counts as a code of its own: the first call drops XAXIS, the second the OR.
	// Stopping after one call would leave a trailing OR, which is_valid() rejects.
	seq.remove_last_code().remove_last_code();
	EXPECT_EQ((input_seq{ A, A }), seq);

	input_seq empty;
	empty.remove_last_code();
	EXPECT_TRUE(empty.empty());

	// a default sequence gives way to the first code added with OR; an
	// empty one gets the operator before it
	input_seq def;
	def.set_default();
	EXPECT_TRUE(def.is_default());
	def.add_code_with_or(A);
	EXPECT_EQ((input_seq{ A }), def);
	input_seq none;
	none.add_code_with_or(A);
	EXPECT_EQ((input_seq{ OR, A }), none);
}

TEST(InputSeqTest, FullSequencesHaveNoEndMarker)
{
	input_seq seq = full_sequence();
	EXPECT_EQ(16u, seq.length());
	EXPECT_EQ(END, seq[16]);

	input_seq const before = seq;
	seq.add_code(B);
	EXPECT_EQ(before, seq);

	// fifteen codes leave one slot: too few for an operator and a code
	input_seq fifteen = seq;
	fifteen.remove_last_code();
	EXPECT_EQ(15u, fifteen.length());
	EXPECT_EQ(END, fifteen[15]);
	// The operator and its code go in together or not at all. Writing just the OR into slot 15
	// would end the sequence in an operator.
	input_seq const fifteen_before = fifteen;
	fifteen.add_code_with_or(B);
	EXPECT_EQ(fifteen_before, fifteen);

	// fourteen codes take both, and no end marker follows
	input_seq fourteen = fifteen;
	fourteen.remove_last_code();
	fourteen.add_code_with_or(B);
	EXPECT_EQ(16u, fourteen.length());
	EXPECT_EQ(OR, fourteen[14]);
	EXPECT_EQ(B, fourteen[15]);

	// the sixteenth code goes, and slot 15 holds the end marker again
	seq.remove_last_code();
	EXPECT_EQ(END, seq[15]);
	EXPECT_EQ(15u, seq.length());
}

TEST(InputSeqTest, ValidityFollowsGroupsAndOperators)
{
	input_code const lshift = keycode(ITEM_ID_LSHIFT);
	// OR separates groups, and each group needs at least one code that is not negated. Within a
	// group a code may repeat, but it may not also be negated, in either order. NOT must stand
	// before a switch, so an axis, another NOT or the end may not follow it. A full sequence fails
	// for its missing end marker alone.
	struct { input_seq seq; bool valid; char const *what; } const cases[] = {
		{ input_seq{ DEF }, true, "default alone" },
		{ input_seq{ DEF, A }, false, "default with a code" },
		{ input_seq{ A }, true, "one code" },
		{ input_seq{ A, A }, true, "a positive code repeated" },
		{ input_seq{ A, NOT, lshift, OR, B }, true, "two groups" },
		{ input_seq{ XAXIS, OR, lshift, XAXIS }, true, "axes" },
		{ input_seq{ NOT, XAXIS }, false, "negated axis" },
		{ input_seq{ A, OR }, false, "trailing OR" },
		{ input_seq{ OR, A }, false, "leading OR" },
		{ input_seq{ NOT, NOT, A }, false, "double NOT" },
		{ input_seq{ NOT, A }, false, "only negated switches" },
		{ input_seq{ A, NOT, A }, false, "a code both wanted and negated" },
		{ input_seq{ NOT, A, A }, false, "a negated code wanted later" },
		{ input_seq{ A, NOT }, false, "NOT before the end" },
		{ input_seq{ input_code(), A }, false, "invalid code" },
		{ input_seq(), false, "empty" },
		{ full_sequence(), false, "no end marker" } };
	for (auto const &c : cases)
		EXPECT_EQ(c.valid, c.seq.is_valid()) << c.what;

	// the groups are checked separately
	EXPECT_TRUE((input_seq{ A, OR, NOT, lshift, A }).is_valid());
}
