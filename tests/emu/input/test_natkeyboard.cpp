// The natural keyboard over a test keyboard: character maps, shift states,
// replacements, line ends, key names in braces, pacing, enables and modes.

#include "emu/input/ioport_fixture.h"

#include "input/ioport.h"
#include "input/natkeyboard.h"
#include "unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ioport_test::device_entry;
using ioport_test::ioport_machine;

namespace {

constexpr attoseconds_t MSEC = ATTOSECONDS_PER_MILLISECOND;

// a keyboard with lower case unshifted and capitals with shift 1, a shift
// key, Enter, the brackets, c, F1 and a Delete key that carries the host's
// Backspace key
void keyboard_ports(port_definition_builder &b)
{
	b.begin_port("ROW0");
	b.alloc_field(IPT_KEYBOARD, 0, 0x01, "A").add_field_char({ 'a' }).add_field_char({ 'A' });
	b.alloc_field(IPT_KEYBOARD, 0, 0x02, "B").add_field_char({ 'b' }).add_field_char({ 'B' });
	b.alloc_field(IPT_KEYBOARD, 0, 0x04, "Shift").add_field_char({ UCHAR_SHIFT_1 });
	b.alloc_field(IPT_KEYBOARD, 0, 0x08, "Return").add_field_char({ 13 });
	b.alloc_field(IPT_KEYBOARD, 0, 0x10, "E").add_field_char({ 'e' });
	b.alloc_field(IPT_KEYBOARD, 0, 0x20, "C").add_field_char({ 'c' });
	b.alloc_field(IPT_KEYBOARD, 0, 0x40, "Open").add_field_char({ '(' });
	b.alloc_field(IPT_KEYBOARD, 0, 0x80, "F1").add_field_char({ host_key_char(ITEM_ID_F1) });
	b.alloc_field(IPT_KEYBOARD, 0, 0x100, "Delete").add_field_char({ host_key_char(ITEM_ID_BACKSPACE) });
}

class NaturalKeyboard : public ::testing::Test
{
protected:
	// the machine over the system's devices, with the ports made live
	void start(std::vector<std::string> const &arguments = { })
	{
		m.start(ioport_test::port_devices(devices), arguments);
		m.load_settings();
	}

	natural_keyboard &nk() { return m.machine().natkeyboard(); }

	// the names of the keys held programmatically, joined by "+"
	std::string held()
	{
		std::string result;
		for (auto const &field : m.port(traced_port).fields())
			if (field->digital_value())
				result += (result.empty() ? "" : "+") + field->name();
		return result;
	}

	// what the keys do, one entry per change, with its time in ms
	std::vector<std::string> trace(int milliseconds)
	{
		std::vector<std::string> result;
		std::string last = held();
		for (int ms = 1; ms <= milliseconds; ++ms)
		{
			m.advance(MSEC);
			std::string const now = held();
			if (now != last)
				result.push_back(std::to_string(ms) + ":" + (now.empty() ? "-" : now));
			last = now;
		}
		return result;
	}

	// the devices of the system, in order: the keyboard "kbd"
	std::vector<device_entry> devices{ { "kbd", &keyboard_ports } };
	// the port whose keys held() names
	char const *traced_port = ":kbd:ROW0";
	ioport_machine m;
};

TEST_F(NaturalKeyboard, ACapitalTakesShiftThenTheKeyThenBothAreReleased)
{
	start();
	EXPECT_TRUE(nk().can_post());
	nk().post("aB");
	EXPECT_TRUE(nk().is_posting());
	// (held keys are listed in port order)
	EXPECT_EQ((std::vector<std::string>{ "50:A", "100:-", "150:Shift", "200:B+Shift", "250:-" }), trace(300));
	EXPECT_TRUE(nk().empty());
}

TEST_F(NaturalKeyboard, ACarriageReturnWaitsLonger)
{
	start();
	nk().post("a\rb");
	EXPECT_EQ((std::vector<std::string>{ "50:A", "100:-", "300:Return", "500:-", "550:B", "600:-" }), trace(700));

	// a pacing given with the text replaces both
	nk().post("a", 0, attotime::from_msec(10));
	EXPECT_EQ((std::vector<std::string>{ "10:A", "20:-" }), trace(30));
}

TEST_F(NaturalKeyboard, LineEndsBecomeOneCarriageReturn)
{
	start();
	struct case_t { char const *text; std::u32string queued; };
	case_t const cases[] = {
			{ "\r\n", U"\r" },
			{ "\n\n", U"\r\r" },
			{ "\r\r", U"\r\r" },
			{ "a\nb", U"a\rb" } };
	for (case_t const &c : cases)
	{
		SCOPED_TRACE(c.text);
		nk().post(c.text);
		EXPECT_EQ(c.queued, nk().queued());
		trace(2000);
	}
}

TEST_F(NaturalKeyboard, UntypableCharactersAreReplacedOrDropped)
{
	start();
	struct case_t { char const *text; std::u32string queued; };
	case_t const cases[] = {
			{ "\xc3\xa9", U"e" },               // e acute: plain e
			{ "\xc2\xa9", U"" },                // (c) needs a closing bracket
			{ "\xff" "a", U"a" },               // an invalid byte is "?", which cannot be typed
			{ "\b", std::u32string(1, host_key_char(ITEM_ID_BACKSPACE)) },    // the host's Backspace types on Delete
			{ "xa", U"a" } };
	for (case_t const &c : cases)
	{
		SCOPED_TRACE(c.text);
		nk().post(c.text);
		EXPECT_EQ(c.queued, nk().queued());
		trace(2000);
	}
}

TEST_F(NaturalKeyboard, KeyNamesInBracesStandForTheirKeys)
{
	start();
	struct case_t { char const *text; std::u32string queued; };
	case_t const cases[] = {
			{ "{enter}", U"\r" },
			{ "{F1}", std::u32string(1, host_key_char(ITEM_ID_F1)) },
			{ "{BS}", std::u32string(1, host_key_char(ITEM_ID_BACKSPACE)) },
			{ "{enter", U"ee" },                // no closing brace: the characters one by one
			{ "\xc3\xa9", U"e" },               // UTF-8 is decoded here too
			{ "a\nb", U"ab" } };                // no line-end rule: LF cannot be typed
	for (case_t const &c : cases)
	{
		SCOPED_TRACE(c.text);
		nk().post_coded(c.text);
		EXPECT_EQ(c.queued, nk().queued());
		trace(2000);
	}
}

TEST_F(NaturalKeyboard, LongTextKeepsItsOrder)
{
	start();
	std::string text;
	for (int i = 0; i < 5000; ++i)
		text += (i % 3 == 0) ? 'a' : (i % 3 == 1) ? 'b' : 'c';
	nk().post(text);
	std::u32string const queued = nk().queued();
	ASSERT_EQ(5000u, queued.size());
	EXPECT_EQ(std::u32string(text.begin(), text.end()), queued);
}

TEST_F(NaturalKeyboard, OnlyTheFirstFullKeyboardAndKeypadsAreEnabled)
{
	devices = {
		{ "kbd2", &keyboard_ports },
		{ "kbd", &keyboard_ports },
		{ "pad", [] (port_definition_builder &b) { b.begin_port("PAD").alloc_field(IPT_KEYPAD, 0, 0x01, "1"); } } };
	start();
	ASSERT_EQ(3u, nk().keyboard_count());
	EXPECT_STREQ(":kbd", nk().keyboard_device(0).tag());
	EXPECT_TRUE(nk().keyboard_enabled(0));
	EXPECT_FALSE(nk().keyboard_enabled(1));
	EXPECT_TRUE(nk().keyboard_enabled(2));
	EXPECT_TRUE(nk().keyboard_is_keypad(2));
	EXPECT_FALSE(nk().keyboard_is_keyboard(2));

	// the disabled keyboard ignores the host's keys
	EXPECT_TRUE(m.field(":kbd2:ROW0", 0x01).live().lockout);
	EXPECT_FALSE(m.field(":kbd:ROW0", 0x01).live().lockout);
	nk().set_keyboard_enabled(1, true);
	EXPECT_FALSE(m.field(":kbd2:ROW0", 0x01).live().lockout);
}

TEST_F(NaturalKeyboard, LeavingNaturalModeReleasesTheKeys)
{
	start({ "-natural" });
	EXPECT_TRUE(nk().in_use());
	ioport_field &a = m.field(":kbd:ROW0", 0x01);
	EXPECT_TRUE(a.live().lockout);

	// in natural mode the host key does nothing, a posted key does
	m.keyboard.state[ITEM_ID_A] = 1;
	m.frame();
	EXPECT_EQ(0x00u, m.port(":kbd:ROW0").read());
	nk().post("a");
	trace(60);
	m.frame();
	EXPECT_EQ(0x01u, m.port(":kbd:ROW0").read());

	nk().change_in_use(false);
	EXPECT_FALSE(a.digital_value());
	EXPECT_FALSE(a.live().lockout);
	EXPECT_FALSE(m.options().natural_keyboard());
}

TEST_F(NaturalKeyboard, TheDumpListsKeyboardsAndTheirCharacters)
{
	devices.front().ports = [] (port_definition_builder &b)
	{
		b.begin_port("ROW0");
		b.alloc_field(IPT_KEYBOARD, 0, 0x01, "A").add_field_char({ 'a' }).add_field_char({ 'A' });
		b.alloc_field(IPT_KEYBOARD, 0, 0x04, "Shift").add_field_char({ UCHAR_SHIFT_1 });
		b.alloc_field(IPT_KEYBOARD, 0, 0x08, "Return").add_field_char({ 13 });
	};
	start();
	EXPECT_EQ(
			"ioport_test_dev(:kbd) - keyboard enabled\n"
			"0000000D (\\r)           'Return'\n"
			"00000041 (A)            'Shift', 'A'\n"
			"00000061 (a)            'A'\n",
			nk().dump());
}

// a keyboard with a Control key of the given character, a, c, h, ], a Tab
// key of its own and a Delete key that carries the host's Backspace key
template <char32_t Control>
void control_keyboard_ports(port_definition_builder &b)
{
	b.begin_port("ROW0");
	b.alloc_field(IPT_KEYBOARD, 0, 0x01, "A").add_field_char({ 'a' }).add_field_char({ 'A' });
	b.alloc_field(IPT_KEYBOARD, 0, 0x02, "C").add_field_char({ 'c' });
	b.alloc_field(IPT_KEYBOARD, 0, 0x04, "Shift").add_field_char({ UCHAR_SHIFT_1 });
	b.alloc_field(IPT_KEYBOARD, 0, 0x08, "Close").add_field_char({ ']' });
	b.alloc_field(IPT_KEYBOARD, 0, 0x10, "Tab").add_field_char({ 9 });
	b.alloc_field(IPT_KEYBOARD, 0, 0x20, "Control").add_field_char({ Control });
	b.alloc_field(IPT_KEYBOARD, 0, 0x40, "H").add_field_char({ 'h' });
	b.alloc_field(IPT_KEYBOARD, 0, 0x80, "Delete").add_field_char({ host_key_char(ITEM_ID_BACKSPACE) });
}

TEST_F(NaturalKeyboard, AControlCodeIsControlWithTheKeyOfItsLetter)
{
	// Control as the second shift modifier and as the host's left or right
	// Control key, each keyboard enabled alone in turn; and the plain test
	// keyboard, which has no Control key
	devices = {
		{ "kbd1", &control_keyboard_ports<UCHAR_SHIFT_2> },
		{ "kbd2", &control_keyboard_ports<host_key_char(ITEM_ID_LCONTROL)> },
		{ "kbd3", &control_keyboard_ports<host_key_char(ITEM_ID_RCONTROL)> },
		{ "kbd4", &keyboard_ports } };
	start();
	ASSERT_EQ(4u, nk().keyboard_count());
	char const *const ports[] = { ":kbd1:ROW0", ":kbd2:ROW0", ":kbd3:ROW0" };
	// the host's Delete key as the interface posts it
	char utf8_del[8] = {};
	utf8_encode_char(utf8_del, sizeof(utf8_del), host_key_char(ITEM_ID_DEL));
	for (std::size_t keyboard = 0; keyboard < 4; ++keyboard)
		nk().set_keyboard_enabled(keyboard, false);
	for (std::size_t keyboard = 0; keyboard < 3; ++keyboard)
	{
		SCOPED_TRACE(ports[keyboard]);
		nk().set_keyboard_enabled(keyboard, true);
		traced_port = ports[keyboard];
		struct case_t { char const *text; std::vector<std::string> keys; };
		case_t const cases[] = {
				{ "\x03", { "50:Control", "100:C+Control", "150:-" } },      // Ctrl+C: Control, then C
				{ "\x01", { "50:Control", "100:A+Control", "150:-" } },      // the lower-case letter's key
				{ "\x1d", { "50:Control", "100:Close+Control", "150:-" } },  // ]: 0x40 above the code
				{ "\t", { "50:Tab", "100:-" } },                              // a code with a key of its own
				{ "\b", { "50:Delete", "100:-" } },                           // a code with a replacement: not Ctrl+H
				{ utf8_del, { } },                                            // the host's Delete, replaced by \b: not Ctrl+H
				{ "\x02", { } } };                                            // no key of its letter: dropped
		for (case_t const &c : cases)
		{
			SCOPED_TRACE(testing::Message() << "code " << int(c.text[0]));
			nk().post(c.text);
			EXPECT_EQ(c.keys, trace(300));
			EXPECT_TRUE(nk().empty());
		}
		nk().set_keyboard_enabled(keyboard, false);
	}

	nk().set_keyboard_enabled(3, true);
	nk().post("\x03");
	EXPECT_TRUE(nk().queued().empty());
}

TEST_F(NaturalKeyboard, AMachineWithoutKeyboardsDropsEverything)
{
	devices = { { "dev", [] (port_definition_builder &b) { b.begin_port("IN0").alloc_field(IPT_OTHER, 0, 0x01, "Bit"); } } };
	start();
	EXPECT_FALSE(nk().can_post());
	EXPECT_EQ(0u, nk().keyboard_count());
	nk().post("abc");
	EXPECT_TRUE(nk().empty());
	EXPECT_TRUE(nk().queued().empty());
}

} // anonymous namespace
