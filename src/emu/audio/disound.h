// The sound interfaces of devices.  device_sound_interface makes a device
// produce or consume sound: it keeps the device's output routes, creates its
// streams through the sound manager and connects the routes to stream
// inputs once every device has started.  device_mixer_interface is the one
// of devices that only mix what is routed to them, such as the speaker.
#pragma once

#include "audio/sound.h"
#include "device/device.h"

#include <string>
#include <vector>

class sound_stream;

class device_sound_interface : public device_interface
{
public:
	static constexpr u32 ROUTE_ALL_OUTPUTS = 0xffff;
	static constexpr u32 ROUTE_AUTO_INPUT = 0xffff;

	// one route of an output (or all of them) to an input of another device
	struct route
	{
		u32 output;         // device-wide output number, or ROUTE_ALL_OUTPUTS
		u32 input;          // target's device-wide input, or ROUTE_AUTO_INPUT
		u32 mixer_output;   // for a mixer target: the mixer output added to
		float gain;
		device_t *base;     // the target tag is resolved relative to it
		std::string target;
	};

	device_sound_interface(machine_config const &mconfig, device_t &device);
	~device_sound_interface() override;

	// configuration: appends a route relative to the configuration's current
	// device
	device_sound_interface &add_output_route(u32 output, std::string_view target, double gain, u32 input = ROUTE_AUTO_INPUT, u32 mixer_output = 0);
	std::vector<route> const &routes() const { return m_route_list; }

	virtual bool counts_as_sound() const { return true; }

	// stream creation, from the device's start
	sound_stream *allocate_stream(u32 inputs, u32 outputs, u32 sample_rate, u32 flags = 0);

	// totals over the device's streams, and the stream behind a number
	int input_count() const;
	int output_count() const;
	sound_stream *stream_for_input(int input, int &stream_input) const;
	sound_stream *stream_for_output(int output, int &stream_output) const;

	u32 specified_inputs_mask() const { return m_specified_inputs_mask; }
	int auto_allocated_inputs() const { return m_auto_allocated_inputs; }

	// the update of the device's streams; every device with a stream
	// overrides it
	virtual void sound_stream_update(sound_stream &stream, std::vector<stream_read_view> const &inputs, std::vector<stream_write_view> &outputs);

protected:
	void hook_validity_check(validity_checker &valid) const override;
	void hook_before_start() override;
	void hook_after_start() override;
	void hook_before_reset() override;

	std::vector<route> m_route_list;
	u32 m_specified_inputs_mask = 0;
	int m_auto_allocated_inputs = 0;
};


class device_mixer_interface : public device_sound_interface
{
public:
	device_mixer_interface(machine_config const &mconfig, device_t &device, int outputs = 1);
	~device_mixer_interface() override;

	sound_stream *mixer_stream() const { return m_mixer_stream; }

protected:
	void hook_before_start() override;
	void hook_after_load() override;
	void sound_stream_update(sound_stream &stream, std::vector<stream_read_view> const &inputs, std::vector<stream_write_view> &outputs) override;

	u8 m_outputs;
	std::vector<u8> m_output_map;
	u32 m_written_outputs = 0;
	sound_stream *m_mixer_stream = nullptr;
};
