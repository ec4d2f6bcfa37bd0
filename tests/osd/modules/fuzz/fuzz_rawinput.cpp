// Fuzzing harness for the RawInput record decoder, run by hand: records of
// any length (0 to beyond 4096 bytes) applied to a keyboard, a mouse and a
// light gun, the same bytes as a device interface path looked up in a
// small registry, and as a registry text value.  No input may crash, hang
// or read past what it was given.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined,
// option HOST_LIBFUZZER) it is a libFuzzer target; built without, it runs the
// files named on its command line, or with -n COUNT that many pseudo-random
// changes of each seed file named.

#include "modules/host_registry.h"
#include "modules/input/rawinput_records.h"

#include "osd/modules/fake_registry.h"
#include "utility/fuzz/fuzz_runner.h"

#include <cstdint>
#include <string>

namespace {

vorn_test::fake_registry const &registry()
{
	static vorn_test::fake_registry const r = []
	{
		std::u16string const base = u"SYSTEM\\CurrentControlSet\\Enum\\";
		vorn_test::fake_registry f;
		f.key(base + u"HID\\A\\1");
		f.value(base + u"ACPI\\B\\2", u"DeviceDesc", u"x;Keyboard");
		f.value(base + u"USB\\C\\3", u"ParentIdPrefix", u"1");
		f.value(base + u"USB\\C\\3", u"DeviceDesc", u"Mouse");
		f.locked(base + u"USB\\D");
		return f;
	}();
	return r;
}

void exercise(std::uint8_t const *data, std::size_t size)
{
	rawinput_record const record = rawinput_record::from_bytes(data, size);
	rawinput_keyboard_state keyboard;
	rawinput_mouse_state mouse;
	rawinput_lightgun_state gun;
	for (int i = 0; i < 3; ++i)
	{
		keyboard.apply(record);
		mouse.apply(record);
		gun.apply(record);
	}
	mouse.begin_poll();
	gun.begin_poll();

	std::u16string const path = registry_text_from_bytes(data, size);
	rawinput_is_remote_device(path);
	rawinput_registry_key(path);
	rawinput_device_name(registry(), path);
	// paths as the host gives them, with the device path prefix
	rawinput_device_name(registry(), u"\\\\?\\" + path);
}

} // anonymous namespace

VORN_FUZZ_ENTRY_POINTS(exercise)
