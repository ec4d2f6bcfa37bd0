// Full 16-slot sequence evaluations over fake host devices (two keyboards
// read as one and a joystick), as the input ports do for every field every
// frame.  The counter "allocs/iteration" counts operator new inside the
// measured loop: an evaluation allocates nothing.

#include "emu/allocation_counter.h"
#include "emu/input/input_fixture.h"
#include "input/ioport.h"

#include <benchmark/benchmark.h>

namespace {

constexpr input_code OR = osd::input_seq::or_operator;
constexpr input_code NOT = osd::input_seq::not_operator;

// the machine and its devices, made once for every benchmark
struct bench_machine
{
	bench_machine()
	{
		system.host().register_devices = [this] (running_machine &machine)
		{
			kbd1.attach(machine, DEVICE_CLASS_KEYBOARD, "Keyboard 1");
			kbd2.attach(machine, DEVICE_CLASS_KEYBOARD, "Keyboard 2");
			for (input_test::fake_device *kbd : { &kbd1, &kbd2 })
				for (int id = ITEM_ID_A; id <= ITEM_ID_CANCEL; ++id)
					kbd->add("Key", input_item_id(id));
			pad.attach(machine, DEVICE_CLASS_JOYSTICK, "Pad");
			for (int id = ITEM_ID_XAXIS; id <= ITEM_ID_SLIDER2; ++id)
				pad.add("Axis", input_item_id(id));
			for (int id = ITEM_ID_BUTTON1; id <= ITEM_ID_BUTTON16; ++id)
				pad.add("Button", input_item_id(id));
		};
		system.run();
		for (int id = ITEM_ID_XAXIS; id <= ITEM_ID_SLIDER2; ++id)
			pad.state[id] = 3000 * (id - ITEM_ID_XAXIS + 1) + 20000;
	}

	input_test::input_test_system system;
	input_test::fake_device kbd1, kbd2, pad;
};

bench_machine &machine()
{
	static bench_machine instance;
	return instance;
}

void run_counted(benchmark::State &state, auto &&evaluate)
{
	std::size_t const before = allocation_count;
	for (auto _ : state)
		evaluate();
	state.counters["allocs/iteration"] = benchmark::Counter(double(allocation_count - before) / double(state.iterations()));
	state.SetItemsProcessed(state.iterations());
}

// eight groups, none held, so that every code is read: keyboard codes
// (each reading both keyboards), joystick buttons and a direction switch
void BM_SeqPressed(benchmark::State &state)
{
	input_manager &input = machine().system.input();
	osd::input_seq const seq{
		keycode(ITEM_ID_A), OR, keycode(ITEM_ID_B), OR, joycode(ITEM_ID_BUTTON1), OR, keycode(ITEM_ID_LSHIFT),
		OR, joycode(ITEM_ID_XAXIS, 0, ITEM_CLASS_SWITCH, ITEM_MODIFIER_LEFT), OR, keycode(ITEM_ID_ENTER),
		OR, joycode(ITEM_ID_BUTTON2), OR, NOT, keycode(ITEM_ID_SPACE) };
	machine().kbd1.state[ITEM_ID_SPACE] = 1;
	run_counted(state, [&] { benchmark::DoNotOptimize(input.seq_pressed(seq)); });
}
BENCHMARK(BM_SeqPressed);

// one group of sixteen absolute axes, all of them moved, summed and clamped
void BM_SeqAxisValue(benchmark::State &state)
{
	input_manager &input = machine().system.input();
	osd::input_seq seq;
	for (int i = 0; i < 16; ++i)
		seq.add_code(joycode(ITEM_ID_XAXIS + (i % 8), 0, ITEM_CLASS_ABSOLUTE));
	input_item_class itemclass;
	run_counted(state, [&] { benchmark::DoNotOptimize(input.seq_axis_value(seq, itemclass)); });
}
BENCHMARK(BM_SeqAxisValue);

} // anonymous namespace
