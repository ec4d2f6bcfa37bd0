// The switch code poller over a keyboard of 128 keys and four joysticks of
// 8 axes and 32 buttons each, nothing pressed: the aim is 50,000 polls a
// second.

#include "emu/input/input_fixture.h"

#include "poller.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SwitchCodePoller(benchmark::State &state)
{
	input_test::input_test_system system;
	input_test::fake_device keyboard;
	input_test::fake_device sticks[4];
	system.host().register_devices = [&] (running_machine &machine)
	{
		machine.start_host_input([&] (input_manager &input)
		{
			keyboard.attach(input, DEVICE_CLASS_KEYBOARD, "Bench keyboard");
			for (int id = ITEM_ID_A; id < ITEM_ID_A + 128; ++id)
				keyboard.add("key", input_item_id(id));
			for (input_test::fake_device &stick : sticks)
			{
				stick.attach(input, DEVICE_CLASS_JOYSTICK, "Bench pad");
				for (int axis = ITEM_ID_XAXIS; axis < ITEM_ID_XAXIS + 8; ++axis)
					stick.add("axis", input_item_id(axis));
				for (int button = ITEM_ID_BUTTON1; button < ITEM_ID_BUTTON1 + 32; ++button)
					stick.add("button", input_item_id(button));
			}
		});
	};
	input_manager &input = system.run();
	switch_code_poller poller(input);
	poller.reset();
	for (auto _ : state)
		benchmark::DoNotOptimize(poller.poll());
	state.counters["polls/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SwitchCodePoller);

} // anonymous namespace
