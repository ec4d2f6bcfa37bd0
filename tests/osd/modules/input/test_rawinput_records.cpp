// RawInput records fed as the host delivers them: key and mouse records of
// any length, the state they leave, the polls that change it, and device
// names from a registry.

#include "modules/input/rawinput_records.h"

#include "../fake_registry.h"
#include "strconv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

namespace {

// a 48-byte record of the header and keyboard or mouse data
struct record_builder
{
	std::vector<u8> bytes = std::vector<u8>(48, 0);

	record_builder &u16_at(std::size_t at, u16 v) { bytes[at] = u8(v); bytes[at + 1] = u8(v >> 8); return *this; }
	record_builder &u32_at(std::size_t at, u32 v) { u16_at(at, u16(v)); return u16_at(at + 2, u16(v >> 16)); }
	record_builder &device(u64 handle) { u32_at(8, u32(handle)); return u32_at(12, u32(handle >> 32)); }

	static record_builder key(u16 make_code, u16 flags) { record_builder b; b.u32_at(0, rawinput_record::TYPE_KEYBOARD); b.u16_at(24, make_code); b.u16_at(26, flags); return b; }
	static record_builder mouse(u16 flags, u16 buttons, s16 wheel, s32 dx, s32 dy)
	{
		record_builder b;
		b.u16_at(24, flags).u16_at(28, buttons).u16_at(30, u16(wheel)).u32_at(36, u32(dx)).u32_at(40, u32(dy));
		return b;
	}
	rawinput_record record() const { return rawinput_record::from_bytes(bytes.data(), bytes.size()); }
};

TEST(RawInputRecord, FieldsAtTheirOffsets)
{
	record_builder b = record_builder::mouse(1, 0x0401, -120, -3, 70000);
	b.device(0x1122334455667788ull).u32_at(4, 48);
	rawinput_record const r = b.record();
	EXPECT_EQ(0x1122334455667788ull, r.device());
	EXPECT_EQ(48u, r.size());
	EXPECT_EQ(1, r.mouse_flags());
	EXPECT_EQ(0x0401, r.button_flags());
	EXPECT_EQ(u16(-120), r.button_data());
	EXPECT_EQ(-3, r.last_x());
	EXPECT_EQ(70000, r.last_y());
}

TEST(RawInputRecord, ShortRecordsArePaddedAndLongOnesCut)
{
	// a record of any length gives 48 bytes, zero beyond what came
	std::vector<u8> big(5000, 0xab);
	for (std::size_t length : { std::size_t(0), std::size_t(1), std::size_t(24), std::size_t(47), std::size_t(48), std::size_t(4097), big.size() })
	{
		rawinput_record const r = rawinput_record::from_bytes(big.data(), length);
		for (std::size_t i = 0; i < rawinput_record::SIZE; ++i)
			ASSERT_EQ((i < length) ? 0xab : 0x00, r.bytes[i]) << length << " " << i;
	}
	rawinput_record const none = rawinput_record::from_bytes(nullptr, 100);
	EXPECT_EQ(0u, none.device());
}

TEST(RawInputKeyboard, KeysPressAndReleaseAtTheirIndex)
{
	struct row { u16 make_code; u16 flags; int index; u8 state; };
	row const rows[] =
	{
		{ 0x1e, 0, 0x1e, 0x80 },                                    // A down
		{ 0x1e, rawinput_record::KEY_BREAK, 0x1e, 0x00 },           // A up
		{ 0x48, rawinput_record::KEY_E0, 0xc8, 0x80 },              // cursor up
		{ 0x2a, 0, 0x2a, 0x80 },                                    // left shift
		{ 0x9c, rawinput_record::KEY_E0, 0x9c, 0x80 },              // only 7 bits count
	};
	for (row const &r : rows)
	{
		rawinput_keyboard_state state;
		if (r.state == 0)
			state.keys[r.index] = 0x80;
		state.apply(record_builder::key(r.make_code, r.flags).record());
		EXPECT_EQ(r.state, state.keys[r.index]) << std::hex << r.make_code;
	}
}

TEST(RawInputKeyboard, FakeShiftChangesNoKey)
{
	rawinput_keyboard_state state;
	state.apply(record_builder::key(0x2a, rawinput_record::KEY_E0).record());
	state.apply(record_builder::key(0x2a, rawinput_record::KEY_E0 | rawinput_record::KEY_BREAK).record());
	rawinput_keyboard_state const untouched;
	EXPECT_EQ(0, std::memcmp(untouched.keys, state.keys, sizeof(state.keys)));
	state.keys[0xaa] = 0x80;
	state.apply(record_builder::key(0x2a, rawinput_record::KEY_E0 | rawinput_record::KEY_BREAK).record());
	EXPECT_EQ(0x80, state.keys[0xaa]);
}

// A key pressed and let go before one poll shows held at it and released
// at the next; no release follows a press within one poll, so a chord
// tapped at once (Alt down, Enter down, Alt up, Enter up) shows both keys
// held together.  A release of a key held since an earlier poll does not
// wait, nor does one after the fake shift, which presses nothing.
TEST(RawInputKeyboard, ATapBetweenTwoPollsIsSeenHeldOnce)
{
	rawinput_keyboard_state state;
	rawinput_record const a_down = record_builder::key(0x1e, 0).record();
	rawinput_record const a_up = record_builder::key(0x1e, rawinput_record::KEY_BREAK).record();
	rawinput_record const alt_up = record_builder::key(0x38, rawinput_record::KEY_BREAK).record();
	rawinput_record const shift_down = record_builder::key(0x2a, rawinput_record::KEY_E0).record();
	state.begin_poll();
	EXPECT_FALSE(state.waits_for_next_poll(a_up));
	state.apply(a_down);
	EXPECT_TRUE(state.waits_for_next_poll(a_up));
	EXPECT_TRUE(state.waits_for_next_poll(alt_up));
	EXPECT_FALSE(state.waits_for_next_poll(a_down));
	EXPECT_EQ(0x80, state.keys[0x1e]);
	state.begin_poll();
	EXPECT_FALSE(state.waits_for_next_poll(a_up));
	state.apply(a_up);
	EXPECT_EQ(0x00, state.keys[0x1e]);
	state.apply(shift_down);
	EXPECT_FALSE(state.waits_for_next_poll(alt_up));
}

// The keys read the host's own states: Alt let go a poll before F12 reads
// let go at once.  A key let go is not pressed again within one poll, so a
// letter typed twice between two polls is seen let go between; another
// key's press does not wait.
TEST(RawInputKeyboard, AKeyReadsItsOwnStateAndATapTypedAgainWaits)
{
	rawinput_keyboard_state state;
	rawinput_record const alt_down = record_builder::key(0x38, 0).record();
	rawinput_record const alt_up = record_builder::key(0x38, rawinput_record::KEY_BREAK).record();
	rawinput_record const f12_down = record_builder::key(0x58, 0).record();
	rawinput_record const f12_up = record_builder::key(0x58, rawinput_record::KEY_BREAK).record();
	state.begin_poll();
	state.apply(alt_down);
	state.apply(f12_down);
	state.end_poll();
	state.begin_poll();
	state.apply(alt_up);
	EXPECT_EQ(0x00, state.keys[0x38]);
	EXPECT_EQ(0x80, state.keys[0x58]);
	state.end_poll();

	state.begin_poll();
	EXPECT_FALSE(state.waits_for_next_poll(f12_up));
	state.apply(f12_up);
	EXPECT_TRUE(state.waits_for_next_poll(f12_down));
	EXPECT_FALSE(state.waits_for_next_poll(alt_down));
	state.end_poll();
	state.begin_poll();
	EXPECT_FALSE(state.waits_for_next_poll(f12_down));
}

TEST(RawInputMouse, MovementAddsUpBetweenPolls)
{
	rawinput_mouse_state mouse;
	mouse.begin_poll();
	for (int i = 0; i < 4; ++i)
		mouse.apply(record_builder::mouse(0, 0, 0, 3, 0).record());
	EXPECT_EQ(6144, mouse.x);
	EXPECT_EQ(0, mouse.y);
	mouse.begin_poll();
	EXPECT_EQ(0, mouse.x);

	// the wheel is a signed 16-bit amount; absolute records are the light gun's
	mouse.apply(record_builder::mouse(0, rawinput_record::MOUSE_WHEEL, -120, 0, -2).record());
	mouse.apply(record_builder::mouse(rawinput_record::MOUSE_MOVE_ABSOLUTE, 0x0001, 0, 500, 500).record());
	EXPECT_EQ(-120 * 512, mouse.z);
	EXPECT_EQ(-1024, mouse.y);
	EXPECT_EQ(0, mouse.x);
	EXPECT_EQ(0, mouse.buttons[0]);

	// a hostile device cannot wrap the sum
	mouse.begin_poll();
	for (int i = 0; i < 3; ++i)
		mouse.apply(record_builder::mouse(0, 0, 0, INT32_MAX, INT32_MIN).record());
	EXPECT_EQ(INT32_MAX, mouse.x);
	EXPECT_EQ(INT32_MIN, mouse.y);
}

TEST(RawInputMouse, ButtonsDownThenUp)
{
	struct row { u16 flags; u8 expected[5]; };
	row const rows[] =
	{
		{ 0x0001, { 0x80, 0, 0, 0, 0 } },
		{ 0x0004 | 0x0100, { 0, 0x80, 0, 0, 0x80 } },
		{ 0x0010 | 0x0040, { 0, 0, 0x80, 0x80, 0 } },
		{ 0x0001 | 0x0002, { 0, 0, 0, 0, 0 } },     // both in one record: released
	};
	for (row const &r : rows)
	{
		rawinput_mouse_state mouse;
		mouse.apply(record_builder::mouse(0, r.flags, 0, 0, 0).record());
		for (int b = 0; b < 5; ++b)
			EXPECT_EQ(r.expected[b], mouse.buttons[b]) << std::hex << r.flags << " " << b;
	}
	rawinput_mouse_state held;
	held.apply(record_builder::mouse(0, 0x0001, 0, 0, 0).record());
	held.apply(record_builder::mouse(0, 0x0002, 0, 0, 0).record());
	EXPECT_EQ(0, held.buttons[0]);
}

TEST(RawInputLightgun, AbsolutePositionsScaleAndStay)
{
	rawinput_lightgun_state gun;
	gun.apply(record_builder::mouse(0, 0x0001, 0, 3, 3).record());   // relative: ignored
	EXPECT_EQ(0, gun.buttons[0]);
	struct row { s32 host; s32 core; };
	row const rows[] = { { 0, -65536 }, { 32768, 0 }, { 65535, 65534 }, { 100000, 65536 }, { -5, -65536 } };
	for (row const &r : rows)
	{
		gun.apply(record_builder::mouse(rawinput_record::MOUSE_MOVE_ABSOLUTE, 0, 0, r.host, r.host).record());
		EXPECT_EQ(r.core, gun.x) << r.host;
		EXPECT_EQ(r.core, gun.y) << r.host;
	}
	gun.apply(record_builder::mouse(rawinput_record::MOUSE_MOVE_ABSOLUTE, rawinput_record::MOUSE_WHEEL | 0x0004, 120, 32768, 0).record());
	gun.begin_poll();
	EXPECT_EQ(0, gun.x);      // the position stays over a poll
	EXPECT_EQ(0, gun.z);      // the wheel does not
	EXPECT_EQ(0x80, gun.buttons[1]);
	gun.clear();
	EXPECT_EQ(0, gun.buttons[1]);
	EXPECT_EQ(0, gun.y);
}

// A poll is the records queued since the last one, applied in order up to
// one that waits for the next poll; it counts when the items read
// differently after it than after the last poll.  What changes and changes
// back within one poll was never seen; a return to an earlier state at a
// later poll counts.
template <typename State>
void check_polls(State &state, std::vector<std::pair<std::vector<record_builder>, bool>> const &polls, char const *device)
{
	std::deque<rawinput_record> queued;
	for (std::size_t i = 0; i < polls.size(); ++i)
	{
		for (record_builder const &b : polls[i].first)
			queued.push_back(b.record());
		state.begin_poll();
		while (!queued.empty())
		{
			if constexpr (requires { state.waits_for_next_poll(queued.front()); })
				if (state.waits_for_next_poll(queued.front()))
					break;
			state.apply(queued.front());
			queued.pop_front();
		}
		EXPECT_EQ(polls[i].second, state.end_poll()) << device << " poll " << i;
	}
	EXPECT_TRUE(queued.empty()) << device;
}

TEST(RawInputPolls, EachPollThatChangesWhatTheItemsReadCountsOne)
{
	u16 const E0 = rawinput_record::KEY_E0, UP = rawinput_record::KEY_BREAK;
	rawinput_keyboard_state keyboard;
	check_polls(keyboard, {
		{ { }, false },
		{ { record_builder::key(0x1e, 0) }, true },                      // A down
		{ { record_builder::key(0x1e, 0), record_builder::key(0x1e, 0) }, false },   // its repeats
		{ { record_builder::key(0x2a, E0), record_builder::key(0x2a, E0 | UP) }, false },   // the fake shift
		{ { record_builder::key(0x1e, UP), record_builder::key(0x1e, 0) }, true },   // up, and down again: the press waits
		{ { }, true },                                                   // A down again
		{ { record_builder::key(0x1e, UP), record_builder::key(0x48, E0) }, true },
		{ { record_builder::key(0x48, E0 | UP) }, true },
		{ { record_builder::key(0x48, E0) }, true },                     // back as two polls ago
		{ { record_builder::key(0x48, E0 | UP), record_builder::key(0x1e, 0), record_builder::key(0x1e, UP), record_builder::key(0x30, 0) }, true },
		{ { }, true },                                                   // A tapped: its release and B's press wait
		{ { record_builder::key(0x30, UP) }, true },
		{ { }, false },
	}, "keyboard");
	// a clear counts when it lets a key go
	EXPECT_FALSE(keyboard.clear());
	keyboard.begin_poll();
	keyboard.apply(record_builder::key(0x1e, 0).record());
	EXPECT_TRUE(keyboard.end_poll());
	EXPECT_TRUE(keyboard.clear());
	EXPECT_FALSE(keyboard.clear());
	keyboard.begin_poll();
	EXPECT_FALSE(keyboard.end_poll());

	rawinput_mouse_state mouse;
	check_polls(mouse, {
		{ { record_builder::mouse(0, 0, 0, 3, 0) }, true },
		{ { record_builder::mouse(0, 0, 0, 1, 0), record_builder::mouse(0, 0, 0, 2, 0) }, false },   // 3 again: the axis reads the same
		{ { }, true },                                                   // stopped: the axis reads 0
		{ { }, false },
		{ { record_builder::mouse(0, 0x0001 | 0x0002, 0, 0, 0) }, false },   // a click within one record
		{ { record_builder::mouse(0, 0, 0, 4, 0), record_builder::mouse(0, 0, 0, -4, 0) }, false },   // there and back
		{ { record_builder::mouse(rawinput_record::MOUSE_MOVE_ABSOLUTE, 0x0001, 0, 9, 9) }, false },   // the light gun's
		{ { record_builder::mouse(0, rawinput_record::MOUSE_WHEEL, 120, 0, 0) }, true },
		{ { }, true },                                                   // the wheel back at 0
		{ { record_builder::mouse(0, 0x0100, 0, 0, 0) }, true },         // button 5 down
		{ { record_builder::mouse(0, 0x0100, 0, 0, 0) }, false },
	}, "mouse");
	EXPECT_TRUE(mouse.clear());
	EXPECT_FALSE(mouse.clear());

	u16 const ABS = rawinput_record::MOUSE_MOVE_ABSOLUTE;
	rawinput_lightgun_state gun;
	check_polls(gun, {
		{ { record_builder::mouse(ABS, 0, 0, 32768, 32768) }, false },   // at the centre, where it started
		{ { record_builder::mouse(ABS, 0, 0, 0, 32768) }, true },
		{ { }, false },                                                  // the aim stays
		{ { record_builder::mouse(ABS, 0, 0, 0, 32768) }, false },
		{ { record_builder::mouse(0, 0x0001, 0, 5, 5) }, false },        // relative: the mouse's
		{ { record_builder::mouse(ABS, 0x0001, 0, 0, 32768) }, true },   // the trigger
		{ { record_builder::mouse(ABS, rawinput_record::MOUSE_WHEEL, -120, 0, 32768) }, true },
		{ { }, true },                                                   // the wheel back at 0
		{ { record_builder::mouse(ABS, 0x0002, 0, 32768, 32768) }, true },   // released at the centre
	}, "light gun");
	EXPECT_FALSE(gun.clear());
	gun.begin_poll();
	gun.apply(record_builder::mouse(ABS, 0x0001, 0, 0, 0).record());
	EXPECT_TRUE(gun.end_poll());
	EXPECT_TRUE(gun.clear());
}

TEST(RawInputNames, RegistryKeyOfADevicePath)
{
	struct row { char16_t const *path; char16_t const *key; };
	row const rows[] =
	{
		{ u"\\\\?\\HID#VID_046D&PID_C077#7&1a2b3c4d&0&0000#{378de44c-56ef-11d1-bc8c-00a0c91405dd}",
			u"SYSTEM\\CurrentControlSet\\Enum\\HID\\VID_046D&PID_C077\\7&1a2b3c4d&0&0000" },
		{ u"\\??\\ACPI#PNP0303#4&2f94427b&0#{884b96c3-56ef-11d1-bc8c-00a0c91405dd}",
			u"SYSTEM\\CurrentControlSet\\Enum\\ACPI\\PNP0303\\4&2f94427b&0" },
		{ u"\\\\?\\ONEPART", u"" },          // nothing to drop: no key
		{ u"HID#VID_1#x#{y}", u"" },         // not a device path
		{ u"", u"" },
		{ u"\\\\?", u"" },
	};
	for (row const &r : rows)
		EXPECT_EQ(std::u16string(r.key), rawinput_registry_key(r.path)) << utf8_from_wide(r.path);
}

TEST(RawInputNames, DescriptionsFromTheRegistry)
{
	std::u16string const base = u"SYSTEM\\CurrentControlSet\\Enum\\";
	std::u16string const path = u"\\\\?\\HID#VID_046D&PID_C077#7&1a2b3c4d&0&0000#{378de44c}";
	std::u16string const acpi = u"\\\\?\\ACPI#PNP0303#4&2f94427b&0#{884b96c3}";

	vorn_test::fake_registry registry;
	registry.value(base + u"ACPI\\PNP0303\\4&2f94427b&0", u"DeviceDesc", u"@keyboard.inf,%*pnp0303.devicedesc%;Standard PS/2 Keyboard");
	// the HID key has no description: its USB parent does
	registry.key(base + u"HID\\VID_046D&PID_C077\\7&1a2b3c4d&0&0000");
	registry.value(base + u"USB\\VID_1111\\a", u"ParentIdPrefix", u"9&ffff");
	registry.value(base + u"USB\\VID_046D&PID_C077\\5&abc", u"ParentIdPrefix", u"7&1a2b3c4d");
	registry.value(base + u"USB\\VID_046D&PID_C077\\5&abc", u"DeviceDesc", u"USB Optical Mouse");

	EXPECT_EQ(u"Standard PS/2 Keyboard", rawinput_device_name(registry, acpi));
	EXPECT_EQ(u"USB Optical Mouse", rawinput_device_name(registry, path));
	// no registry entry at all: the path is the name
	EXPECT_EQ(path, rawinput_device_name(vorn_test::fake_registry(), path));
	EXPECT_EQ(u"COM1", rawinput_device_name(registry, u"COM1"));
	EXPECT_EQ(u"no semicolon", rawinput_description_name(u"no semicolon"));
	EXPECT_EQ(u"", rawinput_description_name(u"trailing;"));
}

TEST(RawInputNames, ParentSearchStopsAtAKeyThatDoesNotOpen)
{
	std::u16string const base = u"SYSTEM\\CurrentControlSet\\Enum\\";
	std::u16string const path = u"\\\\?\\HID#VID_1#7&1a#{c}";
	vorn_test::fake_registry registry;
	registry.key(base + u"HID\\VID_1\\7&1a");
	registry.locked(base + u"USB\\A");
	registry.value(base + u"USB\\B\\x", u"ParentIdPrefix", u"7&1a");
	registry.value(base + u"USB\\B\\x", u"DeviceDesc", u"Behind the locked one");
	EXPECT_EQ(path, rawinput_device_name(registry, path));
}

TEST(RawInputNames, RemoteDesktopDevices)
{
	EXPECT_TRUE(rawinput_is_remote_device(u"\\\\?\\Root#RDP_KBD#0000#{884b96c3}"));
	EXPECT_FALSE(rawinput_is_remote_device(u"\\\\?\\HID#VID_1#x#{y}"));
}

TEST(RegistryText, ValuesOfAnySizeEndCleanly)
{
	struct row { std::vector<u8> bytes; std::u16string text; };
	row const rows[] =
	{
		{ { 'A', 0, 'B', 0, 0, 0 }, u"AB" },       // terminated
		{ { 'A', 0, 'B', 0 }, u"AB" },             // unterminated
		{ { 'A', 0, 'B' }, u"A" },                 // odd size: the half unit is dropped
		{ { 'A', 0, 0, 0, 'C', 0 }, u"A" },        // stops at the first NUL
		{ { }, u"" },
		{ { 'Z' }, u"" },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.text, registry_text_from_bytes(r.bytes.data(), r.bytes.size())) << r.bytes.size();
}

} // anonymous namespace
