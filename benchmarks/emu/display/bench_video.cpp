// The video side of a frame, measured on the headless host.
//
// bm_frame_262_lines: one 60 Hz frame of a 262-line screen whose update
// function draws nothing: 262 calls of render_up_to_line, then the video
// manager's frame update (screens completed, frame quads, host frame and
// input poll, speed bookkeeping), unthrottled.  The goal is at most 50
// microseconds of host time a frame.
//
// bm_throttle_60hz_for_10s: a 60 Hz machine throttled to real time with
// "sleep" on, run for 10 seconds of host time.  It reports the mean
// interval between frames (the goal is within 1% of 16.667 ms), the
// smallest and largest interval (host frames, handed over after each
// frame's pacing) and the CPU time the process used, as a share of one
// host core.  Run it on its own:
//     bench_video --benchmark_filter=throttle

#include "video_bench_machine.h"

#include "display/video.h"
#include "render/render.h"
#include "runtime/schedule.h"
#include "screen.h"

#include "osdcore.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace video_bench;

// a screen of 262 lines at 60 Hz, 192 of them visible, drawing nothing
void add_screen(machine_config &config, device_t &owner)
{
	auto &screen = add<screen_device>(config, owner, "screen", SCREEN);
	screen.set_refresh(ATTOSECONDS_PER_SECOND / 60).set_size(342, 262).set_visible_area(0, 255, 0, 191);
	screen.set_screen_update(screen_update_rgb32_delegate([] (screen_device &, bitmap_rgb32 &, pixel_rect const &) -> u32 { return 0; }, "bench::update"));
}

// the machine started and reset as the running machine does it, with one
// render target showing the screen
void start(video_bench::machine &m)
{
	m.running->start_machine();
	m.running->soft_reset(0);
	m.running->render().create_target(0);
}

void bm_frame_262_lines(benchmark::State &state)
{
	video_bench::machine m(add_screen, [] (emu_options &options) { options.assign_value_int("throttle", 0, OPTION_PRIORITY_CMDLINE); });
	start(m);
	screen_device &screen = dynamic_cast<screen_device &>(*m.running->root_device().subdevice("screen"));
	video_manager &video = m.running->video();

	for (auto _ : state)
	{
		screen.restart_partial_updates();
		for (int line = 0; line < 262; ++line)
			screen.render_up_to_line(line);
		video.frame_update();
	}
	state.counters["us_per_frame"] = benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(bm_frame_262_lines);

double process_cpu_seconds()
{
	rusage usage;
	getrusage(RUSAGE_SELF, &usage);
	return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void bm_throttle_60hz_for_10s(benchmark::State &state)
{
	for (auto _ : state)
	{
		video_bench::machine m(add_screen, [] (emu_options &options) {
			options.assign_value_int("throttle", 1, OPTION_PRIORITY_CMDLINE);
			options.assign_value_int("sleep", 1, OPTION_PRIORITY_CMDLINE);
		});
		std::vector<osd_ticks_t> frames;
		frames.reserve(1000);
		m.host_layer.on_frame = [&frames] () { frames.push_back(osd_ticks()); };
		start(m);

		osd_ticks_t const per_second = osd_ticks_per_second();
		osd_ticks_t const begin = osd_ticks();
		double const cpu_begin = process_cpu_seconds();
		while (osd_ticks() - begin < 10 * per_second)
			m.running->scheduler().run_timeslice();
		double const cpu = process_cpu_seconds() - cpu_begin;
		double const host = double(osd_ticks() - begin) / double(per_second);

		// the first interval includes the start; the rest are paced
		std::vector<double> intervals;
		for (std::size_t i = 2; i < frames.size(); ++i)
			intervals.push_back(double(frames[i] - frames[i - 1]) * 1e3 / double(per_second));
		double sum = 0;
		for (double interval : intervals)
			sum += interval;
		double const mean = intervals.empty() ? 0.0 : sum / double(intervals.size());
		double square = 0;
		for (double interval : intervals)
			square += (interval - mean) * (interval - mean);

		state.counters["frames"] = double(frames.size());
		state.counters["mean_interval_ms"] = mean;
		state.counters["error_pct"] = (mean - 1000.0 / 60.0) / (1000.0 / 60.0) * 100.0;
		state.counters["stddev_ms"] = intervals.empty() ? 0.0 : std::sqrt(square / double(intervals.size()));
		state.counters["min_ms"] = intervals.empty() ? 0.0 : *std::min_element(intervals.begin(), intervals.end());
		state.counters["max_ms"] = intervals.empty() ? 0.0 : *std::max_element(intervals.begin(), intervals.end());
		state.counters["cpu_pct"] = cpu / host * 100.0;
	}
}

BENCHMARK(bm_throttle_60hz_for_10s)->Unit(benchmark::kSecond)->Iterations(1);

} // anonymous namespace
