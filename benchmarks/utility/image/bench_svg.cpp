// SVG rasterising, one thread: an LCD-style picture of 100 closed paths of
// about 50 segments each (seven-segment digits with bevelled ends and
// rounded indicator lamps), drawn at 1024 x 768.

#include "svg.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// one segment: a bar with pointed ends, its long sides in 24 small steps
std::string segment(float x, float y, bool vertical)
{
	std::string d;
	char buffer[64];
	auto point = [&] (char cmd, float along, float across)
	{
		float const px = vertical ? x + across : x + along;
		float const py = vertical ? y + along : y + across;
		std::snprintf(buffer, sizeof(buffer), "%c%.2f %.2f", cmd, px, py);
		d += buffer;
	};
	point('M', 0.0f, 0.0f);
	for (int i = 1; i <= 24; i++)
		point('L', 2.0f + 36.0f * i / 24.0f, -3.0f + 0.05f * (i & 1));
	point('L', 40.0f, 0.0f);
	for (int i = 24; i >= 1; i--)
		point('L', 2.0f + 36.0f * i / 24.0f, 3.0f - 0.05f * (i & 1));
	d += "Z";
	return "<path fill=\"#30ff60\" d=\"" + d + "\"/>";
}

std::string lcd_document()
{
	std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1024\" height=\"768\">";
	int paths = 0;
	for (int digit = 0; paths < 98; digit++)
	{
		float const ox = 20.0f + (digit % 7) * 140.0f;
		float const oy = 40.0f + (digit / 7) * 260.0f;
		// a, g, d across; f, b, e, c down
		svg += segment(ox + 10, oy, false);
		svg += segment(ox + 10, oy + 100, false);
		svg += segment(ox + 10, oy + 200, false);
		svg += segment(ox + 5, oy + 5, true);
		svg += segment(ox + 55, oy + 5, true);
		svg += segment(ox + 5, oy + 105, true);
		svg += segment(ox + 55, oy + 105, true);
		paths += 7;
	}
	svg += "<circle cx=\"980\" cy=\"40\" r=\"12\" fill=\"red\"/><circle cx=\"980\" cy=\"80\" r=\"12\" fill=\"red\"/>";
	return svg + "</svg>";
}

void BM_SvgLcd1024x768(benchmark::State &state)
{
	auto const image = util::svg_image::parse(lcd_document());
	std::vector<std::uint8_t> pixels(1024 * 768 * 4);
	util::svg_rasterizer rasterizer;
	for (auto _ : state)
	{
		rasterizer.rasterize(*image, 0.0f, 0.0f, 1.0f, pixels.data(), 1024, 768, 1024 * 4);
		benchmark::DoNotOptimize(pixels[4 * (384 * 1024 + 512)]);
	}
	state.counters["paths"] = double(image->shapes.size());
	state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_SvgLcd1024x768)->Unit(benchmark::kMillisecond);

} // anonymous namespace
