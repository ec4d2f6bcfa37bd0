// The AY-3-1015 as the NABU PC runs it: 8 data bits, no parity, one stop
// bit, its serial output looped into its input, the transmitter kept busy
// and every received byte taken.
//   AyDirectPins: the receiver and transmitter clock pins driven directly at
//     1,789,772 pulses per emulated second; at least 25 emulated seconds per
//     host second are expected.
//   AyThroughClockDevice: the same clock from a clock device through the
//     scheduler, nothing else running; at least 6 are expected.
// The counter "emulated_s_per_s" is the figure.

#include "emu/bare_root_device.h"

#include "machine/ay31015.h"
#include "machine/clock.h"

#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"

#include <benchmark/benchmark.h>

DEFINE_DEVICE_TYPE(AYBENCH_ROOT, vorn_test::bare_root_device, "aybench_root", "AY-3-1015 Benchmark System")

namespace {

constexpr u32 PCLK = 10'738'635 / 6;

struct loop_state
{
	ay31015_device *uart = nullptr;
	int line = 1;
	u8 next = 0;
	u64 received = 0;
};
loop_state g_loop;
bool g_with_clock = false;

void bench_config(machine_config &config, device_t &owner)
{
	config.set_current_device(&owner);
	auto &uart = dynamic_cast<ay31015_device &>(*config.add_device_by_type("hccauart", AY31015, 0));
	uart.set_clear_dav_on_read(true);
	uart.serial_out_cb().set([] (int s) { g_loop.line = s; }, "bench::so");
	uart.serial_in_cb().set([] () { return g_loop.line; }, "bench::si");
	uart.tx_buffer_empty_cb().set([] (int s) { if (s) g_loop.uart->transmit(g_loop.next++); }, "bench::tbmt");
	uart.data_available_cb().set([] (int s) { if (s) { g_loop.uart->receive(); ++g_loop.received; } }, "bench::dav");
	if (g_with_clock)
	{
		auto &pclk = dynamic_cast<clock_device &>(*config.add_device_by_type("pclk", CLOCK, PCLK));
		pclk.signal_handler().set([] (int s) { g_loop.uart->write_rcp(s); g_loop.uart->write_tcp(s); }, "bench::pclk");
	}
	config.set_current_device(nullptr);
}

game_driver const s_driver{
	AYBENCH_ROOT, "0", "2026", "Bench", &bench_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "aybench" };

// the NABU PC's set-up of the control pins
void configure_8n1(ay31015_device &uart)
{
	uart.write_np(1);
	uart.write_nb2(1);
	uart.write_nb1(1);
	uart.write_eps(0);
	uart.write_tsb(0);
	uart.write_cs(1);
	uart.write_swe(0);
}

void BM_AyDirectPins(benchmark::State &state)
{
	g_with_clock = false;
	emu_options options;
	// measure the chips, not the video manager's real-time pacing
	options.assign_value_int("throttle", 0, OPTION_PRIORITY_CMDLINE);
	machine_config config(s_driver, options);
	running_machine machine(config);
	g_loop = loop_state();
	g_loop.uart = dynamic_cast<ay31015_device *>(machine.root_device().subdevice("hccauart"));
	machine.start_machine();
	machine.soft_reset(0);
	configure_8n1(*g_loop.uart);
	g_loop.uart->transmit(g_loop.next++);

	ay31015_device &uart = *g_loop.uart;
	for (auto _ : state)
	{
		// one emulated second of the clock
		for (u32 i = 0; i < PCLK; i++)
		{
			uart.write_rcp(1);
			uart.write_tcp(1);
			uart.write_rcp(0);
			uart.write_tcp(0);
		}
	}
	state.counters["emulated_s_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
	state.counters["bytes_received"] = double(g_loop.received);
}
BENCHMARK(BM_AyDirectPins)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AyThroughClockDevice(benchmark::State &state)
{
	g_with_clock = true;
	emu_options options;
	// measure the chips, not the video manager's real-time pacing
	options.assign_value_int("throttle", 0, OPTION_PRIORITY_CMDLINE);
	machine_config config(s_driver, options);
	running_machine machine(config);
	g_loop = loop_state();
	g_loop.uart = dynamic_cast<ay31015_device *>(machine.root_device().subdevice("hccauart"));
	machine.start_machine();
	machine.soft_reset(0);
	configure_8n1(*g_loop.uart);
	g_loop.uart->transmit(g_loop.next++);

	device_scheduler &sched = machine.scheduler();
	scheduler_timer &marker = sched.allocate_timer(timer_expired_delegate([] (s32) { }, "bench::marker"));
	for (auto _ : state)
	{
		attotime const until = sched.current_time() + attotime::from_seconds(1);
		marker.arm(until - sched.current_time());
		while (sched.base_time() < until)
			sched.run_timeslice();
	}
	state.counters["emulated_s_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
	state.counters["bytes_received"] = double(g_loop.received);
}
BENCHMARK(BM_AyThroughClockDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

} // anonymous namespace
