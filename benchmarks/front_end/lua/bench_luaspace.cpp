// Scripts reading memory on the NABU PC: a whole program space read into one
// string by read_range against a C++ loop of read_8 into a vector (with the
// allocations each makes), and a RAM read through a read tap whose function
// returns nothing against a protected call of that function made directly.

#include "luaengine.h"
#include "vornmgr.h"

#include "vorn/nabu/nabupc.h"

#include "osd/scratch_folder.h"
#include "front_end/quiet_host.h"

#include "device/device.h"
#include "device/dimemory.h"
#include "emucore.h"
#include "memory/emumem.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "emu/allocation_counter.h"
#include "emu/machine_builder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

#if defined(VORN_NABUPC_BOOT_ROM)

// a NABU PC past its first reset, its memory mapped as programs find it (RAM
// read in place), with the manager's Lua engine attached to it
class scripted_machine
{
public:
	scripted_machine()
	{
		std::string rom = vorn_test::read_file(VORN_NABUPC_BOOT_ROM);
		rom.resize(0x1000, '\0');
		m_roms.write("nabupc/nabupc-u53-90020060-reva-2732.bin", rom);
		m_options.assign_value("rompath", m_roms.path(), OPTION_PRIORITY_CMDLINE);
		m_options.assign_value_int("throttle", 0, OPTION_PRIORITY_CMDLINE);
		m_manager = vorn_machine_manager::create_singleton(m_manager_options, m_host);
		m_manager->lua().initialize(m_manager, m_manager->plugins());
		m_config = std::make_unique<machine_config>(driver_nabupc, m_options);
		m_machine = vorn_test::machine_builder(*m_config).running();
		m_manager->lua().attach_running_machine(*m_machine);
	}

	~scripted_machine()
	{
		m_machine.reset();
		m_config.reset();
		vorn_machine_manager::destroy_singleton();
	}

	lua_State *lua() { return m_manager->lua().lua(); }

	address_space &program() { return m_machine->root_device().subdevice("maincpu")->memory_interface()->space(AS_PROGRAM); }

	// runs a chunk that leaves its results on the stack
	void run(char const *code)
	{
		if (luaL_dostring(lua(), code) != LUA_OK)
			throw std::runtime_error(lua_tostring(lua(), -1));
	}

private:
	vorn_test::scratch_folder m_roms;
	emu_options m_options;
	emu_options m_manager_options;
	vorn_test::quiet_host m_host;
	vorn_machine_manager *m_manager = nullptr;
	std::unique_ptr<machine_config> m_config;
	std::unique_ptr<running_machine> m_machine;
};

void BM_ReadRangeWholeSpace(benchmark::State &state)
{
	scripted_machine m;
	lua_State *const L = m.lua();
	m.run("local sp = manager.machine.devices[':maincpu'].spaces.program return function() return sp:read_range(0, 0xffff, 8) end");
	int const function = lua_gettop(L);
	std::size_t bytes = 0;
	std::size_t const before = allocation_count;
	for (auto _ : state)
	{
		lua_pushvalue(L, function);
		lua_call(L, 0, 1);
		bytes += lua_rawlen(L, -1);
		lua_pop(L, 1);
	}
	std::size_t const allocations = allocation_count - before;
	benchmark::DoNotOptimize(bytes);
	state.counters["allocations_per_read"] = benchmark::Counter(double(allocations) / double(state.iterations()));
	state.SetBytesProcessed(std::int64_t(state.iterations()) * 0x10000);
}
BENCHMARK(BM_ReadRangeWholeSpace);

void BM_ReadLoopIntoVector(benchmark::State &state)
{
	scripted_machine m;
	address_space &space = m.program();
	std::size_t bytes = 0;
	std::size_t const before = allocation_count;
	for (auto _ : state)
	{
		std::vector<u8> values;
		values.reserve(0x10000);
		for (offs_t a = 0; a <= 0xffff; ++a)
			values.push_back(space.read_8(a));
		bytes += values.size();
		benchmark::DoNotOptimize(values.data());
	}
	std::size_t const allocations = allocation_count - before;
	benchmark::DoNotOptimize(bytes);
	state.counters["allocations_per_read"] = benchmark::Counter(double(allocations) / double(state.iterations()));
	state.SetBytesProcessed(std::int64_t(state.iterations()) * 0x10000);
}
BENCHMARK(BM_ReadLoopIntoVector);

// RAM at 0xd000, behind a tap whose function returns nothing
void BM_TappedRamRead(benchmark::State &state)
{
	scripted_machine m;
	m.run("local sp = manager.machine.devices[':maincpu'].spaces.program bench_tap = sp:install_read_tap(0xd000, 0xd000, 'bench', function(offset, data, mask) end)");
	address_space &space = m.program();
	u64 total = 0;
	for (auto _ : state)
		total += space.read_8(0xd000);
	benchmark::DoNotOptimize(total);
	state.counters["reads_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TappedRamRead);

void BM_DirectProtectedCall(benchmark::State &state)
{
	scripted_machine m;
	lua_State *const L = m.lua();
	m.run("return function(offset, data, mask) end");
	int const function = lua_gettop(L);
	for (auto _ : state)
	{
		lua_pushvalue(L, function);
		lua_pushinteger(L, 0xd000);
		lua_pushinteger(L, 0);
		lua_pushinteger(L, 0xff);
		lua_pcall(L, 3, 1, 0);
		lua_pop(L, 1);
	}
	state.counters["calls_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DirectProtectedCall);

#endif

} // anonymous namespace
