// One scheduler timeslice with 1, 2 and 8 executing devices of different
// clocks and 0, 10 and 100 further armed timers.  A periodic tick of 10 us
// ends every timeslice and leaves a temporary timer behind, as line changes
// do; the armed timers are periodic at multiples of the tick, so some of
// them fire and are put back in order now and then.  The counter
// "allocs/iteration" counts the calls of operator new inside the measured
// loop: a timeslice allocates nothing once the timer pool is filled.

#include "emu/bare_root_device.h"

#include "device/diexec.h"
#include "device/device.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

std::atomic<std::size_t> g_allocations{ 0 };

void *counted_allocation(std::size_t size)
{
	g_allocations.fetch_add(1, std::memory_order_relaxed);
	if (void *const block = std::malloc(size ? size : 1))
		return block;
	throw std::bad_alloc();
}

} // anonymous namespace

// every allocation of the program goes through here
void *operator new(std::size_t size) { return counted_allocation(size); }
void *operator new[](std::size_t size) { return counted_allocation(size); }
void *operator new(std::size_t size, std::nothrow_t const &) noexcept { try { return counted_allocation(size); } catch (...) { return nullptr; } }
void *operator new[](std::size_t size, std::nothrow_t const &) noexcept { try { return counted_allocation(size); } catch (...) { return nullptr; } }
void operator delete(void *block) noexcept { std::free(block); }
void operator delete[](void *block) noexcept { std::free(block); }
void operator delete(void *block, std::size_t) noexcept { std::free(block); }
void operator delete[](void *block, std::size_t) noexcept { std::free(block); }
void operator delete(void *block, std::nothrow_t const &) noexcept { std::free(block); }
void operator delete[](void *block, std::nothrow_t const &) noexcept { std::free(block); }


// vorn_test::plain_root_device is declared in emu/bare_root_device.h
extern device_type_record const &BENCH_ROOT;
DECLARE_DEVICE_TYPE(BENCH_CPU, bench_cpu_device)


// A processor of four-cycle instructions that does nothing else.
class bench_cpu_device : public device_t, public device_execute_interface
{
public:
	bench_cpu_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: device_t(mconfig, BENCH_CPU, tag, owner, clock)
		, device_execute_interface(mconfig, *this)
	{
	}

protected:
	void on_start() override
	{
		set_icountptr(m_icount);
		machine().save().register_item(this, name(), tag(), 0, "m_icount", &m_icount, 4, 1, 1, 4);
	}

	void run_cycles() override
	{
		while (m_icount > 0)
		{
			benchmark::DoNotOptimize(m_icount);
			m_icount -= 4;
		}
	}

private:
	int m_icount = 0;
};

// the devices are started one by one, without the managers of a whole
// start, under a root that is no system of its own
DEFINE_DEVICE_TYPE(BENCH_ROOT, vorn_test::plain_root_device, "bench_root", "Scheduler Benchmark System")
DEFINE_DEVICE_TYPE(BENCH_CPU, bench_cpu_device, "bench_cpu", "Scheduler Benchmark CPU")

namespace {

int g_device_count = 1;

void bench_config(machine_config &config, device_t &owner)
{
	static u32 const clocks[] = { 4'000'000, 3'579'545, 1'000'000, 2'000'000, 8'000'000, 10'738'635, 1'789'772, 500'000 };
	static char const *const tags[] = { "cpu0", "cpu1", "cpu2", "cpu3", "cpu4", "cpu5", "cpu6", "cpu7" };
	for (int i = 0; i < g_device_count; ++i)
		config.add_device_by_type(tags[i], BENCH_CPU, clocks[i]);
}

game_driver const s_bench_driver{
	BENCH_ROOT, "0", "2026", "Benchmarks", &bench_config, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "benchsched" };

constexpr attotime TICK = attotime(0, 10 * ATTOSECONDS_PER_MICROSECOND);

// the machine and its timers
struct bench_system
{
	bench_system(int devices, int timers)
	{
		g_device_count = devices;
		config = std::make_unique<machine_config>(s_bench_driver, options);
		machine = std::make_unique<running_machine>(*config);
		machine->start_every_device();
		machine->root_device().reset_with_children();

		device_scheduler &sched = machine->scheduler();
		sched.allocate_timer(timer_expired_delegate(VORN_FUNC(bench_system::tick), this)).arm(TICK, 0, TICK);
		for (int i = 0; i < timers; ++i)
			sched.allocate_timer(timer_expired_delegate(VORN_FUNC(bench_system::other), this)).arm(TICK * u32(7 + i), i, TICK * u32(7 + i));
	}

	// like a line change, each tick leaves a temporary timer behind
	void tick(s32 param)
	{
		machine->scheduler().schedule_after(TICK / 2, timer_expired_delegate(VORN_FUNC(bench_system::other), this), -1);
	}

	void other(s32 param)
	{
		benchmark::DoNotOptimize(param);
	}

	emu_options options;
	std::unique_ptr<machine_config> config;
	std::unique_ptr<running_machine> machine;
};

void BM_run_timeslice(benchmark::State &state)
{
	bench_system system(int(state.range(0)), int(state.range(1)));
	device_scheduler &sched = system.machine->scheduler();

	// fill the timer pool and settle the run list
	for (int i = 0; i < 10'000; ++i)
		sched.run_timeslice();

	std::size_t const before = g_allocations.load(std::memory_order_relaxed);
	for (auto _ : state)
		sched.run_timeslice();
	std::size_t const allocations = g_allocations.load(std::memory_order_relaxed) - before;

	state.counters["allocs/iteration"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
	state.counters["emulated_us/timeslice"] = benchmark::Counter(sched.base_time().as_double() * 1e6 / double(state.iterations() + 10'000));
}

} // anonymous namespace

BENCHMARK(BM_run_timeslice)->ArgNames({ "devices", "timers" })->ArgsProduct({ { 1, 2, 8 }, { 0, 10, 100 } });
