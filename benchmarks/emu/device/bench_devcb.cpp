// Cost of invoking device callbacks: a line and a byte written to one or two
// device methods, a byte read from one method or from two whose bits are ORed,
// a count read from one method, against a plain bound delegate call.  The
// targets are kept out of line so every variant pays for real calls.
#include "device/devcb.h"

#include "device/device.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

DECLARE_DEVICE_TYPE(BENCH_CB_SYSTEM, bench_cb_state)
DECLARE_DEVICE_TYPE(BENCH_CB_DEVICE, bench_cb_device)

class bench_cb_device : public device_t
{
public:
	bench_cb_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, BENCH_CB_DEVICE, tag, owner, clock)
	{
	}

	virtual void on_start() override { }

	[[gnu::noinline]] void line_w(int state) { m_total += state; }
	[[gnu::noinline]] void data_w(offs_t offset, u8 data) { m_total += offset + data; }
	[[gnu::noinline]] u8 low_r() { return u8(m_total); }
	[[gnu::noinline]] u8 high_r() { return u8(m_total >> 8); }
	[[gnu::noinline]] u32 count_r() { return u32(m_total); }

	devcb_write_line m_line1{ *this };
	devcb_write_line m_line2{ *this };
	devcb_write8 m_write8{ *this };
	devcb_read8 m_read8{ *this };
	devcb_read8 m_read8one{ *this };
	devcb_read32 m_read32{ *this };
	u64 m_total = 0;
};

class bench_cb_state : public driver_device
{
public:
	bench_cb_state(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: driver_device(mconfig, BENCH_CB_SYSTEM, tag)
	{
	}
};

void bench_cb_config(machine_config &config, device_t &owner)
{
	bench_cb_device &dev = static_cast<bench_cb_device &>(*config.add_device_by_type("dev", BENCH_CB_DEVICE, 0));
	dev.m_line1.bind().set("dev", VORN_FUNC(bench_cb_device::line_w));
	dev.m_line2.bind().set("dev", VORN_FUNC(bench_cb_device::line_w));
	dev.m_line2.bind().append().set("dev", VORN_FUNC(bench_cb_device::line_w)).invert();
	dev.m_write8.bind().set("dev", VORN_FUNC(bench_cb_device::data_w));
	dev.m_read8.bind().set("dev", VORN_FUNC(bench_cb_device::low_r)).mask(0x0f);
	dev.m_read8.bind().append().set("dev", VORN_FUNC(bench_cb_device::high_r)).mask(0xf0);
	dev.m_read8one.bind().set("dev", VORN_FUNC(bench_cb_device::low_r)).invert();
	dev.m_read32.bind().set("dev", VORN_FUNC(bench_cb_device::count_r));
}

DEFINE_DEVICE_TYPE(BENCH_CB_SYSTEM, bench_cb_state, "benchcb", "Callback benchmark system")
DEFINE_DEVICE_TYPE(BENCH_CB_DEVICE, bench_cb_device, "bench_cb", "Callback Benchmark Device")

game_driver const bench_cb_driver{
		BENCH_CB_SYSTEM, "0", "2026", "VORN", &bench_cb_config, nullptr, nullptr, nullptr, "0", nullptr, 0, "benchcb" };

// a configured system with its callbacks bound
struct bench_system
{
	bench_system()
		: config(bench_cb_driver, options)
		, machine(config)
		, dev(static_cast<bench_cb_device &>(*config.root_device().subdevice("dev")))
	{
		config.root_device().bind_machine(machine);
		dev.bind_machine(machine);
		dev.m_line1.bind_targets();
		dev.m_line2.bind_targets();
		dev.m_write8.bind_targets();
		dev.m_read8.bind_targets();
		dev.m_read8one.bind_targets();
		dev.m_read32.bind_targets();
	}

	emu_options options;
	machine_config config;
	running_machine machine;
	bench_cb_device &dev;
};

// toggles a line through whatever carries it to the device
template <typename Line>
void toggle_line(benchmark::State &state, bench_system &system, Line const &line)
{
	int value = 0;
	for (auto _ : state)
	{
		line(value);
		value ^= 1;
	}
	benchmark::DoNotOptimize(system.dev.m_total);
}

void BM_PlainDelegate(benchmark::State &state)
{
	bench_system system;
	emu::device_delegate<void (int)> line(system.dev, nullptr, VORN_FUNC(bench_cb_device::line_w));
	line.bind_by_tag();
	toggle_line(state, system, line);
}
BENCHMARK(BM_PlainDelegate);

void BM_WriteLineOneTarget(benchmark::State &state)
{
	bench_system system;
	toggle_line(state, system, system.dev.m_line1);
}
BENCHMARK(BM_WriteLineOneTarget);

// the same line through a virtual member function, the cost of one indirect call
class line_sink
{
public:
	virtual ~line_sink() = default;
	virtual void line_w(int state) = 0;
};

class counting_line_sink : public line_sink
{
public:
	[[gnu::noinline]] void line_w(int state) override { m_total += state; }
	u64 m_total = 0;
};

void BM_VirtualCall(benchmark::State &state)
{
	bench_system system;
	auto sink = std::make_unique<counting_line_sink>();
	line_sink *const target = sink.get();
	benchmark::DoNotOptimize(target);
	toggle_line(state, system, [target] (int value) { target->line_w(value); });
	benchmark::DoNotOptimize(sink->m_total);
}
BENCHMARK(BM_VirtualCall);

void BM_WriteLineTwoTargets(benchmark::State &state)
{
	bench_system system;
	toggle_line(state, system, system.dev.m_line2);
}
BENCHMARK(BM_WriteLineTwoTargets);

void BM_WriteByteWithOffset(benchmark::State &state)
{
	bench_system system;
	offs_t offset = 0;
	for (auto _ : state)
	{
		system.dev.m_write8(offset, u8(offset), 0xff);
		++offset;
	}
	benchmark::DoNotOptimize(system.dev.m_total);
}
BENCHMARK(BM_WriteByteWithOffset);

// reads a callback of the device repeatedly, changing what its targets answer
template <auto Callback>
void read_repeatedly(benchmark::State &state)
{
	bench_system system;
	u32 sum = 0;
	for (auto _ : state)
	{
		sum += (system.dev.*Callback)();
		++system.dev.m_total;
	}
	benchmark::DoNotOptimize(sum);
}

void BM_ReadByteTwoTargets(benchmark::State &state) { read_repeatedly<&bench_cb_device::m_read8>(state); }
BENCHMARK(BM_ReadByteTwoTargets);

void BM_ReadByteOneTargetInverted(benchmark::State &state) { read_repeatedly<&bench_cb_device::m_read8one>(state); }
BENCHMARK(BM_ReadByteOneTargetInverted);

// a count read through a 32-bit callback, as a chip reads its clock's skipped edges
void BM_ReadCountOneTarget(benchmark::State &state) { read_repeatedly<&bench_cb_device::m_read32>(state); }
BENCHMARK(BM_ReadCountOneTarget);

} // anonymous namespace

