// Saving a NABU PC disk: it runs at every motor stop after a write, so a
// 430,080-byte image should save in 100 ms or less.

#include "nabupc_dsk.h"

#include "ioprocsfill.h"

#include <benchmark/benchmark.h>

namespace {

void BM_NabuSave430k(benchmark::State &state)
{
	std::vector<u8> file(430'080);
	for (std::size_t i = 0; i < file.size(); i++)
		file[i] = u8(i * 7 + (i >> 9));
	floppy_image image(42, 2, floppy_image::FORM_525);
	auto io = util::make_memory_reader(file.data(), file.size());
	FLOPPY_NABUPC_CPM_FORMAT.load(*io, floppy_image::FORM_525, {}, image);
	for (auto _ : state)
	{
		std::vector<u8> out;
		out.reserve(file.size());
		auto rw = util::make_vector_read_writer(out);
		benchmark::DoNotOptimize(FLOPPY_NABUPC_CPM_FORMAT.save(*rw, {}, image));
	}
	state.SetLabel("430,080-byte image");
}
BENCHMARK(BM_NabuSave430k)->Unit(benchmark::kMillisecond);

void BM_NabuLoad430k(benchmark::State &state)
{
	std::vector<u8> file(430'080, 0xe5);
	for (auto _ : state)
	{
		floppy_image image(42, 2, floppy_image::FORM_525);
		auto io = util::make_memory_reader(file.data(), file.size());
		benchmark::DoNotOptimize(FLOPPY_NABUPC_CPM_FORMAT.load(*io, floppy_image::FORM_525, {}, image));
	}
}
BENCHMARK(BM_NabuLoad430k)->Unit(benchmark::kMillisecond);

} // anonymous namespace
