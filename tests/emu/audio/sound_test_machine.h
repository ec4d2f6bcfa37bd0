// A running machine for the sound tests and benchmarks: a driver whose
// configuration and timed steps each case hands over as one callable, a test source device
// with a stream of chosen rate whose samples come from a function of the
// sample number, and a host layer that keeps every block the sound manager
// hands it.  The machine runs through its whole life; each step runs from a
// timer at its emulated time, and the machine exits after the last one.
//
// Include from one test source per program: it defines device types.
#pragma once

#include "audio/disound.h"
#include "audio/sound.h"
#include "audio/soundmgr.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"
#include "runtime/schedule.h"
#include "speaker.h"

#include "osdepend.h"

#include "emu/machine_builder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sound_test {

struct step
{
	attotime when;
	std::function<void (running_machine &)> action;
};

// a source of one or more outputs; output o's sample n (counted from time
// zero at the stream's rate, a second's worth of samples a second) is
// generator(o, n)
class source_device : public device_t, public device_sound_interface
{
public:
	source_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	source_device &set_outputs(int outputs) { m_outputs = outputs; return *this; }
	source_device &set_inputs(int inputs) { m_inputs = inputs; return *this; }
	source_device &set_flags(u32 flags) { m_flags = flags; return *this; }
	source_device &set_generator(std::function<float (int, s64)> generator) { m_generator = std::move(generator); return *this; }
	// takes unheard samples on without making them (its samples depend on
	// their time alone), counting them
	source_device &set_skipping(bool skipping) { m_skipping = skipping; return *this; }
	s64 skipped = 0;

	sound_stream *stream() const { return m_stream; }
	int calls = 0;
	std::vector<std::vector<float>> seen_inputs;    // what each input view held, per call appended

protected:
	void on_start() override
	{
		m_stream = allocate_stream(m_inputs, m_outputs, clock() ? clock() : STREAM_RATE_OUTPUT_ADAPTIVE, m_flags);
		seen_inputs.resize(m_inputs);
		if (m_skipping)
			m_stream->set_skip_callback(sound_stream_skip_callback([this] (sound_stream &, s32 samples) { skipped += samples; return true; }, "source::skip"));
	}

	void sound_stream_update(sound_stream &stream, std::vector<stream_read_view> const &inputs, std::vector<stream_write_view> &outputs) override
	{
		calls++;
		for (std::size_t i = 0; i < inputs.size(); i++)
			for (int n = 0; n < outputs[0].samples(); n++)
				seen_inputs[i].push_back(inputs[i].get(n));
		for (std::size_t o = 0; o < outputs.size(); o++)
		{
			stream_write_view &view = outputs[o];
			attotime const start = view.start_time();
			s64 const first = s64(start.seconds()) * view.sample_rate() + start.attoseconds() / view.sample_period();
			for (int n = 0; n < view.samples(); n++)
				view.put(n, m_generator ? m_generator(int(o), first + n) : 0.0f);
		}
	}

private:
	sound_stream *m_stream = nullptr;
	int m_outputs = 1;
	int m_inputs = 0;
	u32 m_flags = 0;
	bool m_skipping = false;
	std::function<float (int, s64)> m_generator;
};

class root_device : public driver_device
{
public:
	root_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock);

	// the steps the machine runs, each from a timer at its time
	std::vector<step> steps;

protected:
	void on_machine_start() override
	{
		for (std::size_t i = 0; i < steps.size(); i++)
		{
			scheduler_timer &timer = machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(root_device::run_step), this));
			timer.arm(steps[i].when, s32(i));
		}
	}

private:
	void run_step(s32 index)
	{
		if (steps[index].action)
			steps[index].action(machine());
		if (std::size_t(index) + 1 == steps.size())
			machine().request_exit();
	}
};

} // namespace sound_test

DEFINE_DEVICE_TYPE(SOUND_TEST_ROOT, sound_test::root_device, "soundtest", "Sound Test Driver")
DEFINE_DEVICE_TYPE(SOUND_TEST_SOURCE, sound_test::source_device, "soundtest_source", "Sound Test Source")

namespace sound_test {

inline source_device::source_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, SOUND_TEST_SOURCE, tag, owner, clock)
	, device_sound_interface(mconfig, *this)
{
}

inline root_device::root_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: driver_device(mconfig, SOUND_TEST_ROOT, tag)
{
}

inline game_driver const s_driver{
	SOUND_TEST_ROOT, "0", "2026", "Tests", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, MACHINE_SUPPORTS_SAVE, "soundtest" };

// the configuration of the test system: the root runs the steps, the case's
// configuration, if any, adds the rest
inline std::function<void (machine_config &, device_t &)> with_steps(std::function<void (machine_config &, device_t &)> config, std::vector<step> steps)
{
	return [config = std::move(config), steps = std::move(steps)] (machine_config &mconfig, device_t &owner)
	{
		dynamic_cast<root_device &>(owner).steps = steps;
		if (config)
			config(mconfig, owner);
	};
}

// keeps every block and every attenuation it is sent
class host : public osd_interface
{
public:
	void init_machine(running_machine &machine) override { }
	void stream_audio(s16 const *samples, int frames) override
	{
		block_sizes.push_back(frames);
		streamed.insert(streamed.end(), samples, samples + 2 * frames);
	}
	void record_audio(s16 const *samples, int frames) override { recorded_frames += frames; }
	void set_output_attenuation(int attenuation) override { attenuations.push_back(attenuation); }
	bool sound_disabled() const override { return disabled; }

	std::vector<int> block_sizes;
	std::vector<s16> streamed;
	long recorded_frames = 0;
	std::vector<int> attenuations;
	bool disabled = false;
};

class manager : public machine_manager
{
public:
	using machine_manager::machine_manager;
	void lua_sound_update() override
	{
		sound_updates++;
		if (on_update)
			on_update();
	}
	int sound_updates = 0;
	std::function<void ()> on_update;
};

// adds a device under the owner, as a configuration function does
template <class T>
T &add(machine_config &config, device_t &owner, char const *tag, device_type type, u32 clock = 0)
{
	T &device = config.add_device<T>(owner, tag, type, clock);
	config.set_current_device(nullptr);
	return device;
}

// a route added while the owner is the configuration's current device
inline void route(machine_config &config, device_t &owner, device_sound_interface &source, u32 output, char const *target, double gain, u32 input = device_sound_interface::ROUTE_AUTO_INPUT, u32 mixer_output = 0)
{
	config.set_current_device(&owner);
	source.add_output_route(output, target, gain, input, mixer_output);
	config.set_current_device(nullptr);
}

} // namespace sound_test
