// Byte reads and writes through a 16-bit-address RAM space: through the
// space's typed accessors, its table of plain access functions, the cached
// and the direct accessors, a device handler, through 0, 1 and 2 dispatch
// levels below the root, and through a tap.

#include "emu/memory/emumem_fixture.h"
#include "memory/emumem.h"

#include <benchmark/benchmark.h>

using namespace memtest;

namespace {

struct bench_machine
{
	std::vector<u8> ram = std::vector<u8>(0x10000);
	std::unique_ptr<test_machine> tm;
	memory_view *view = nullptr;

	// layout 0: RAM over whole blocks; 1: RAM split inside a block (one
	// lower level); 2: a view inside a lower level
	explicit bench_machine(int layout)
	{
		tm = std::make_unique<test_machine>(std::vector<space_setup>{
				{ AS_PROGRAM, address_space_settings("program", ENDIANNESS_LITTLE, 8, 16, 0), nullptr },
				{ AS_IO, address_space_settings("io", ENDIANNESS_LITTLE, 8, 16, 0), nullptr } });
		tm->start();
		address_space &s = tm->space();
		s.install_ram(0x0000, 0xffff, ram.data());
		if (layout >= 1)
			s.install_ram(0x0000, 0x00ff, ram.data());
		if (layout >= 2)
		{
			view = new memory_view(tm->device(), "view");
			(*view)[0](0x1000, 0x1fff).noprw();
			s.install_view(0x1000, 0x1fff, *view);
			view->select_slot(0);
		}
		tm->space(AS_IO).install_read_handler(0x0000, 0xffff, emu::read_delegate_o<u8>([] (offs_t o) { return u8(o); }, "bench::read"));
		tm->space(AS_IO).install_write_handler(0x0000, 0xffff, emu::write_delegate_o<u8>([this] (offs_t o, u8 d) { ram[o] = d; }, "bench::write"));
	}

	~bench_machine()
	{
		tm.reset();
		delete view;
	}
};

void BM_space_read_8(benchmark::State &state)
{
	bench_machine m(0);
	address_space &s = m.tm->space();
	offs_t a = 0;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(s.read_8(a));
		a = (a + 0x101) & 0xffff;
	}
}
BENCHMARK(BM_space_read_8);

// the space's own reads, by dispatch depth below the root
void BM_space_read_8_depth(benchmark::State &state)
{
	bench_machine m(int(state.range(0)));
	address_space &s = m.tm->space();
	offs_t a = 0x1000;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(s.read_8(a));
		a = 0x1000 | ((a + 0x11) & 0xfff);
	}
}
BENCHMARK(BM_space_read_8_depth)->Arg(0)->Arg(1)->Arg(2);

void BM_space_write_8_depth(benchmark::State &state)
{
	bench_machine m(int(state.range(0)));
	address_space &s = m.tm->space();
	offs_t a = 0x1000;
	for (auto _ : state)
	{
		s.write_8(a, u8(a));
		a = 0x1000 | ((a + 0x11) & 0xfff);
	}
}
BENCHMARK(BM_space_write_8_depth)->Arg(0)->Arg(1)->Arg(2);

// RAM read and written through a tap of one byte whose function does
// nothing: a level below the root, the tap, then the RAM behind it
void BM_tapped_read_8(benchmark::State &state)
{
	bench_machine m(0);
	address_space &s = m.tm->space();
	memory_passthrough_handler const tap = s.install_read_tap(0x1000, 0x1000, 0, "bench", tap_function<u8>([] (offs_t, u8 &, u8) { }));
	for (auto _ : state)
		benchmark::DoNotOptimize(s.read_8(0x1000));
}
BENCHMARK(BM_tapped_read_8);

void BM_tapped_write_8(benchmark::State &state)
{
	bench_machine m(0);
	address_space &s = m.tm->space();
	memory_passthrough_handler const tap = s.install_write_tap(0x1000, 0x1000, 0, "bench", tap_function<u8>([] (offs_t, u8 &, u8) { }));
	u8 d = 0;
	for (auto _ : state)
		s.write_8(0x1000, ++d);
}
BENCHMARK(BM_tapped_write_8);

// the plain function of the access table, no virtual call on the space
void BM_table_read_8(benchmark::State &state)
{
	bench_machine m(0);
	address_space &s = m.tm->space();
	fast_access_table table;
	s.fill_accessors(table);
	offs_t a = 0;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(table.read_8(s, a));
		a = (a + 0x101) & 0xffff;
	}
}
BENCHMARK(BM_table_read_8);

void BM_table_write_8(benchmark::State &state)
{
	bench_machine m(0);
	address_space &s = m.tm->space();
	fast_access_table table;
	s.fill_accessors(table);
	offs_t a = 0;
	for (auto _ : state)
	{
		table.write_8(s, a, u8(a));
		a = (a + 0x101) & 0xffff;
	}
}
BENCHMARK(BM_table_write_8);

void BM_space_write_8(benchmark::State &state)
{
	bench_machine m(0);
	address_space &s = m.tm->space();
	offs_t a = 0;
	for (auto _ : state)
	{
		s.write_8(a, u8(a));
		a = (a + 0x101) & 0xffff;
	}
}
BENCHMARK(BM_space_write_8);

void BM_cached_read_byte(benchmark::State &state)
{
	bench_machine m(0);
	cached_space_accessor<0, 0, ENDIANNESS_LITTLE> cache;
	m.tm->space().cache(cache);
	offs_t a = 0;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(cache.read_byte(a));
		a = (a + 0x101) & 0xffff;
	}
}
BENCHMARK(BM_cached_read_byte);

void BM_cached_write_byte(benchmark::State &state)
{
	bench_machine m(0);
	cached_space_accessor<0, 0, ENDIANNESS_LITTLE> cache;
	m.tm->space().cache(cache);
	offs_t a = 0;
	for (auto _ : state)
	{
		cache.write_byte(a, u8(a));
		a = (a + 0x101) & 0xffff;
	}
}
BENCHMARK(BM_cached_write_byte);

// reads and writes through the direct accessor, by dispatch depth
void BM_direct_read_byte(benchmark::State &state)
{
	bench_machine m(int(state.range(0)));
	direct_space_accessor<1, 0, 0, ENDIANNESS_LITTLE> direct;
	m.tm->space().specific(direct);
	offs_t a = 0x1000;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(direct.read_byte(a));
		a = 0x1000 | ((a + 0x11) & 0xfff);
	}
}
BENCHMARK(BM_direct_read_byte)->Arg(0)->Arg(1)->Arg(2);

void BM_direct_write_byte(benchmark::State &state)
{
	bench_machine m(int(state.range(0)));
	direct_space_accessor<1, 0, 0, ENDIANNESS_LITTLE> direct;
	m.tm->space().specific(direct);
	offs_t a = 0x1000;
	for (auto _ : state)
	{
		direct.write_byte(a, u8(a));
		a = 0x1000 | ((a + 0x11) & 0xfff);
	}
}
BENCHMARK(BM_direct_write_byte)->Arg(0)->Arg(1)->Arg(2);

void BM_device_handler_read_8(benchmark::State &state)
{
	bench_machine m(0);
	address_space &io = m.tm->space(AS_IO);
	offs_t a = 0;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(io.read_8(a));
		a = (a + 0x101) & 0xffff;
	}
}
BENCHMARK(BM_device_handler_read_8);

void BM_device_handler_write_8(benchmark::State &state)
{
	bench_machine m(0);
	address_space &io = m.tm->space(AS_IO);
	offs_t a = 0;
	for (auto _ : state)
	{
		io.write_8(a, u8(a));
		a = (a + 0x101) & 0xffff;
	}
}
BENCHMARK(BM_device_handler_write_8);

// a device handler reached through the cached accessor: the window spans
// the handler's whole range, so every access is one compare and one call
void BM_cached_device_read_byte(benchmark::State &state)
{
	bench_machine m(0);
	cached_space_accessor<0, 0, ENDIANNESS_LITTLE> cache;
	m.tm->space(AS_IO).cache(cache);
	offs_t a = 0;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(cache.read_byte(a));
		a = (a + 0x101) & 0xffff;
	}
}
BENCHMARK(BM_cached_device_read_byte);

} // anonymous namespace
