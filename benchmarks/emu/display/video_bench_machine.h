// A machine for the video benchmarks: a root device whose configuration the
// benchmark hands over, a host layer that does nothing (the headless host)
// and a machine manager over it.  No test framework is involved.
//
// Include from one source per program: it defines a device type.
#pragma once

#include "emu/bare_root_device.h"
#include "emu/machine_builder.h"

#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"

#include "osdepend.h"

#include <functional>
#include <memory>

DEFINE_DEVICE_TYPE(VIDEOBENCH_ROOT, vorn_test::bare_root_device, "videobench_root", "Video Benchmark System")

namespace video_bench {

inline game_driver const s_driver{
	VIDEOBENCH_ROOT, "0", "2026", "Benchmarks", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, "videobench" };

// the headless host: frames and input polls do nothing but call the
// benchmark's frame hook, when it has one
class host : public osd_interface
{
public:
	void init_machine(running_machine &machine) override { }
	void frame_update(bool skip_redraw) override { if (on_frame) on_frame(); }
	void poll_input() override { }

	std::function<void ()> on_frame;
};

// adds a device under the owner, as a configuration function does
template <class T>
T &add(machine_config &config, device_t &owner, char const *tag, device_type type, u32 clock = 0)
{
	config.set_current_device(&owner);
	device_t *const added = config.add_device_by_type(tag, type, clock);
	config.set_current_device(nullptr);
	return dynamic_cast<T &>(*added);
}

// a built and started machine; the options are the benchmark's
struct machine
{
	explicit machine(std::function<void (machine_config &, device_t &)> config, std::function<void (emu_options &)> set_options = nullptr)
	{
		options.assign_value("cfg_directory", "/nonexistent/vorn-bench", OPTION_PRIORITY_CMDLINE);
		options.assign_value_int("nvram_save", 0, OPTION_PRIORITY_CMDLINE);
		if (set_options)
			set_options(options);
		system = std::make_unique<vorn_test::test_system>(s_driver, std::move(config));
		mconfig = std::make_unique<machine_config>(system->driver(), options);
		manager = std::make_unique<machine_manager>(options, host_layer);
		running = std::make_unique<running_machine>(*mconfig, *manager);
	}

	emu_options options;
	host host_layer;
	std::unique_ptr<vorn_test::test_system> system;
	std::unique_ptr<machine_config> mconfig;
	std::unique_ptr<machine_manager> manager;
	std::unique_ptr<running_machine> running;
};

} // namespace video_bench
