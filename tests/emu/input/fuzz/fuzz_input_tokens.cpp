// Feeds arbitrary text to the readers of code tokens, token strings and
// joystick maps.  The first byte picks the reader; the rest is the text.
// Whatever the text, a reader answers (a code, a sequence, true or false)
// and what it answers converts back to text.

#include "emu/input/input_fixture.h"

#include "osdcore.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// swallows the warnings that bad tokens print
class quiet_output : public osd_output
{
public:
	void write_channel_text(osd_output_channel channel, std::string_view text) override { }
};

struct fuzz_machine
{
	fuzz_machine()
	{
		system.host().register_devices = [this] (running_machine &machine)
		{
			kbd.attach(machine, DEVICE_CLASS_KEYBOARD, "Keyboard");
			kbd.add("A", ITEM_ID_A);
			kbd.add("Mode_Key", ITEM_ID_OTHER_SWITCH, 1);
			pad.attach(machine, DEVICE_CLASS_JOYSTICK, "Pad", "usb-1");
			pad.add("X", ITEM_ID_XAXIS);
			pad.add("Y", ITEM_ID_YAXIS);
			pad.add("Throttle Lever", ITEM_ID_OTHER_AXIS_ABSOLUTE, 2);
		};
		system.run();
		osd_output::push_handler(&quiet);
	}

	input_test::input_test_system system;
	input_test::fake_device kbd, pad;
	quiet_output quiet;
};

} // anonymous namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size)
{
	static fuzz_machine machine;
	if (size == 0)
		return 0;

	input_manager &input = machine.system.input();
	std::string_view const text(reinterpret_cast<char const *>(data + 1), size - 1);
	switch (data[0] % 3)
	{
	case 0:
	{
		input_code const code = input.code_from_token(text);
		input.code_to_token(code);
		input.code_name(code);
		input.code_value(code);
		break;
	}
	case 1:
	{
		osd::input_seq const seq = input.seq_from_tokens(text);
		seq.is_valid();
		input.seq_to_tokens(seq);
		input.seq_name(seq);
		input.seq_pressed(seq);
		input_item_class itemclass;
		input.seq_axis_value(seq, itemclass);
		break;
	}
	case 2:
	{
		joystick_map map;
		if (map.parse(text))
			map.to_string();
		break;
	}
	}
	return 0;
}
