// Input ports at run time: emulated reads of a port (eight digital fields
// and a read function; an interpolated analog field) and the frame update
// of twenty ports of eight fields with their types' default sequences over
// two keyboards.  The counter "allocs/iteration" counts operator new inside
// the measured loop: neither path allocates.

#include "emu/allocation_counter.h"
#include "emu/input/ioport_fixture.h"
#include "input/ioport.h"

#include <benchmark/benchmark.h>

namespace {

using ioport_test::ioport_machine;
using ioport_test::port_device;

struct bench_machine
{
	bench_machine()
	{
		auto const ports = [] (port_definition_builder &b)
		{
			// eight digital fields, one of them read from the device
			b.begin_port("DIGITAL");
			for (int bit = 0; bit < 7; ++bit)
				b.alloc_field(ioport_type(IPT_BUTTON1 + bit), (bit & 1) ? 1 << bit : 0, 1 << bit);
			b.alloc_field(IPT_OTHER, 0, 0x80, "Live");
			b.field_set_dynamic_read(ioport_field_read_delegate(b.owner(), nullptr, VORN_FUNC(port_device::read_value)));

			// an interpolating trackball
			b.begin_port("ANALOG");
			b.alloc_field(IPT_TRACKBALL_X, 0, 0xff).field_set_min_max(0, 0xff).field_set_sensitivity(100);

			// twenty ports of eight player controls
			for (int port = 0; port < 20; ++port)
			{
				std::string const tag = util::string_format("P%02d", port);
				b.begin_port(tag.c_str());
				for (int bit = 0; bit < 8; ++bit)
					b.alloc_field(ioport_type(IPT_BUTTON1 + bit), 0, 1 << bit).field_set_player(u8(port % 4));
			}
		};
		m.host.register_devices = [this] (running_machine &machine)
		{
			kbd1.attach(machine, DEVICE_CLASS_KEYBOARD, "Keyboard 1");
			kbd2.attach(machine, DEVICE_CLASS_KEYBOARD, "Keyboard 2");
			for (auto *kbd : { &kbd1, &kbd2 })
				for (int id = ITEM_ID_A; id <= ITEM_ID_CANCEL; ++id)
					kbd->add("Key", input_item_id(id));
			m.mouse.attach(machine, DEVICE_CLASS_MOUSE, "Mouse");
			m.mouse.add("X", ITEM_ID_XAXIS);
		};
		m.start(ioport_test::port_devices({ { "dev", ports } }));
		m.load_settings();
		m.frame();
		m.mouse.state[ITEM_ID_XAXIS] = 5000;
		m.frame();
		m.advance(ATTOSECONDS_PER_SECOND / 120);
	}

	ioport_machine m;
	input_test::fake_device kbd1, kbd2;
};

bench_machine &machine()
{
	static bench_machine instance;
	return instance;
}

void run_counted(benchmark::State &state, auto &&work)
{
	std::size_t const before = allocation_count;
	for (auto _ : state)
		work();
	state.counters["allocs/iteration"] = benchmark::Counter(double(allocation_count - before) / double(state.iterations()));
	state.SetItemsProcessed(state.iterations());
}

void BM_PortReadDigital(benchmark::State &state)
{
	ioport_port &port = machine().m.port(":dev:DIGITAL");
	run_counted(state, [&port] { benchmark::DoNotOptimize(port.read()); });
}
BENCHMARK(BM_PortReadDigital);

void BM_PortReadInterpolatedAnalog(benchmark::State &state)
{
	ioport_port &port = machine().m.port(":dev:ANALOG");
	run_counted(state, [&port] { benchmark::DoNotOptimize(port.read()); });
}
BENCHMARK(BM_PortReadInterpolatedAnalog);

void BM_FrameUpdate(benchmark::State &state)
{
	ioport_manager &manager = machine().m.ioport();
	run_counted(state, [&manager] { manager.frame_update(); });
}
BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMicrosecond);

} // anonymous namespace
