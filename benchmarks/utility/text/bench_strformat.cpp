// Formatting cost: into a reused vector stream (the form objects that log
// often use) against a fresh string per message.  Allocations are counted by
// replacing the global operator new and reported per iteration.

#include "strformat.h"
#include "vecstream.h"

#include <benchmark/benchmark.h>

// the counting operator new hands out malloc memory, so free is its match
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::atomic<std::uint64_t> s_allocations{ 0 };

} // anonymous namespace

void *operator new(std::size_t size)
{
	s_allocations.fetch_add(1, std::memory_order_relaxed);
	if (void *const p = std::malloc(size ? size : 1))
		return p;
	throw std::bad_alloc();
}

void *operator new[](std::size_t size)
{
	return operator new(size);
}

void operator delete(void *p) noexcept
{
	std::free(p);
}

void operator delete[](void *p) noexcept
{
	std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
	std::free(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
	std::free(p);
}

namespace {

// A typical log line: a tag, a text, a decimal, a hexadecimal and a fraction.
constexpr char const FORMAT[] = "[%s] %s: %d (%08X) %.2f\n";
char const *const TAG = ":maincpu";
std::string const TEXT = "unmapped read";

void report_allocations(benchmark::State &state, std::uint64_t before)
{
	state.counters["allocs_per_iter"] = benchmark::Counter(double(s_allocations.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_format_reused_vectorstream(benchmark::State &state)
{
	util::ovectorstream str;
	int i = 0;

	// warm up: the storage reaches its size once
	util::format_to_stream(str, FORMAT, TAG, TEXT, 123456789, 0xdeadbeefU, 3.14159);
	str.put('\0');
	str.contents();

	std::uint64_t const before = s_allocations.load();
	for (auto _ : state)
	{
		++i;
		unsigned const hex = 0x1234U + unsigned(i);
		double const fraction = 0.5 * i;
		str.seekp(0);
		util::format_to_stream(str, FORMAT, TAG, TEXT, i, hex, fraction);
		str.put('\0');
		benchmark::DoNotOptimize(str.contents().data());
	}
	report_allocations(state, before);
}
BENCHMARK(BM_format_reused_vectorstream);

void BM_format_fresh_string(benchmark::State &state)
{
	int i = 0;
	std::uint64_t const before = s_allocations.load();
	for (auto _ : state)
	{
		++i;
		unsigned const hex = 0x1234U + unsigned(i);
		double const fraction = 0.5 * i;
		std::string result = util::string_format(FORMAT, TAG, TEXT, i, hex, fraction);
		benchmark::DoNotOptimize(result.data());
	}
	report_allocations(state, before);
}
BENCHMARK(BM_format_fresh_string);

// Reference point: the C library into a fixed buffer.
void BM_snprintf_fixed_buffer(benchmark::State &state)
{
	char buffer[128];
	int i = 0;
	std::uint64_t const before = s_allocations.load();
	for (auto _ : state)
	{
		++i;
		std::snprintf(buffer, sizeof(buffer), FORMAT, TAG, TEXT.c_str(), i, 0x1234U + i, 0.5 * i);
		benchmark::DoNotOptimize(buffer);
	}
	report_allocations(state, before);
}
BENCHMARK(BM_snprintf_fixed_buffer);

} // anonymous namespace
