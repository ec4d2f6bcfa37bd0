// The sound and mixer interfaces of devices.

#include "audio/disound.h"

#include "audio/soundmgr.h"
#include "emucore.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "osdprint.h"

namespace {

// calls the action for every device with a sound interface, in tree order
template <typename Action>
void for_each_sound_device(running_machine &machine, Action &&action)
{
	visit_devices(machine.root_device(), [&action] (device_t &device)
	{
		// The cast looks across from the device to its sound interface and gives null for a device
		// without one, so such devices are passed over.
		if (device_sound_interface *const sound = dynamic_cast<device_sound_interface *>(&device))
			action(*sound);
	});
}

device_t *route_target(device_sound_interface::route const &route)
{
	// The tag is looked up afresh on each call. A route without a base gives null and so matches
	// no device in the comparisons below.
	return route.base ? route.base->find_subdevice(route.target) : nullptr;
}

} // anonymous namespace


//**************************************************************************
//  SOUND INTERFACE
//**************************************************************************

device_sound_interface::device_sound_interface(machine_config const &mconfig, device_t &device)
	: device_interface(device, "sound")
{
}

device_sound_interface::~device_sound_interface()
{
}

// The target is kept as a tag and not looked up here, so a route may name a device that is
// configured later. Returning the interface lets calls be chained.
device_sound_interface &device_sound_interface::add_output_route(u32 output, std::string_view target, double gain, u32 input, u32 mixer_output)
{
	device_t *base = device().mconfig().current_device();
	// With no current device in the configuration, the tag is relative to this device itself.
	if (!base)
		base = &device();
	m_route_list.push_back(route{ output, input, mixer_output, float(gain), base, std::string(target) });
	return *this;
}

sound_stream *device_sound_interface::allocate_stream(u32 inputs, u32 outputs, u32 sample_rate, u32 flags)
{
	// The callback is bound to a virtual method, so updates reach the owning device's override. A
	// device with several streams gets them all there and tells them apart by the stream argument.
	return device().machine().sound().create_device_stream(device(), inputs, outputs, sample_rate,
			sound_stream_update_callback(VORN_FUNC(device_sound_interface::sound_stream_update), this), flags);
}

int device_sound_interface::input_count() const
{
	int count = 0;
	for (auto const &stream : device().machine().sound().streams())
		if (&stream->device() == &device())
			count += stream->input_count();
	return count;
}

int device_sound_interface::output_count() const
{
	int count = 0;
	for (auto const &stream : device().machine().sound().streams())
		if (&stream->device() == &device())
			count += stream->output_count();
	return count;
}

// Device-wide numbers run through the device's streams in the manager's list order, the same order
// the totals use. With streams of 2 and 3 inputs, input 3 is not below 2, becomes 1, and is found
// as input 1 of the second stream.
sound_stream *device_sound_interface::stream_for_input(int input, int &stream_input) const
{
	for (auto const &stream : device().machine().sound().streams())
		if (&stream->device() == &device())
		{
			if (input < int(stream->input_count()))
			{
				stream_input = input;
				return stream.get();
			}
			input -= stream->input_count();
		}
	// Past the last input the result is null and stream_input keeps the caller's value.
	return nullptr;
}

sound_stream *device_sound_interface::stream_for_output(int output, int &stream_output) const
{
	for (auto const &stream : device().machine().sound().streams())
		if (&stream->device() == &device())
		{
			if (output < int(stream->output_count()))
			{
				stream_output = output;
				return stream.get();
			}
			output -= stream->output_count();
		}
	return nullptr;
}

void device_sound_interface::sound_stream_update(sound_stream &stream, std::vector<stream_read_view> const &inputs, std::vector<stream_write_view> &outputs)
{
	throw emu_fatalerror("sound_stream_update called but not overridden by owning class");
}

void device_sound_interface::hook_validity_check(validity_checker &valid) const
{
	// Errors are printed rather than thrown, so one pass reports each bad route.
	for (route const &r : m_route_list)
	{
		device_t const *const base = r.base ? r.base : &device();
		device_t *const target = base->find_subdevice(r.target);
		if (!target)
			osd_print_error("Attempting to route sound to non-existent device '%s'\n", base->expand_subtag(r.target));
		else if (!dynamic_cast<device_sound_interface *>(target))
			osd_print_error("Attempting to route sound to a non-sound device '%s' (%s)\n", target->tag(), target->name());
	}
}

void device_sound_interface::hook_before_start()
{
	// every source starts first; count the inputs routes name
	m_specified_inputs_mask = 0;
	for_each_sound_device(device().machine(), [this] (device_sound_interface &source)
	{
		for (route const &r : source.m_route_list)
			if (route_target(r) == &device())
			{
				// The numbering below needs output_count(), which sees only streams that already
				// exist. Throwing here comes before any route is changed, so a later call starts
				// afresh.
				if (!source.device().started())
					throw device_missing_dependencies();
				// The remainder keeps the shift within 32 bits, so input 33 shares bit 1 with
				// input 1.
				if (r.input != ROUTE_AUTO_INPUT)
					m_specified_inputs_mask |= 1U << (r.input % 32);
			}
	});

	// routes taking the next free inputs get them in tree order
	m_auto_allocated_inputs = 0;
	for_each_sound_device(device().machine(), [this] (device_sound_interface &source)
	{
		for (route &r : source.m_route_list)
			if (route_target(r) == &device() && r.input == ROUTE_AUTO_INPUT)
			{
				// The number is written back into the source's own route, where hook_after_start()
				// and the mixer later read it. If a two-output source routes all outputs and a
				// second route sends one, they get inputs 0 and 2, and the total becomes 3.
				r.input = m_auto_allocated_inputs;
				m_auto_allocated_inputs += (r.output == ROUTE_ALL_OUTPUTS) ? source.output_count() : 1;
			}
	});
}

void device_sound_interface::hook_after_start()
{
	for_each_sound_device(device().machine(), [this] (device_sound_interface &source)
	{
		for (route const &r : source.m_route_list)
		{
			if (route_target(r) != &device())
				continue;
			// Only matching outputs advance the input. For a stereo source and input 4, routing
			// all outputs connects 0 to 4 and 1 to 5, while routing output 1 alone connects it to
			// 4.
			int input = r.input;
			int const outputs = source.output_count();
			for (int output = 0; output < outputs; output++)
			{
				if (r.output != u32(output) && r.output != ROUTE_ALL_OUTPUTS)
					continue;
				int source_output = 0;
				sound_stream *const source_stream = source.stream_for_output(output, source_output);
				int stream_input = 0;
				sound_stream *const stream = stream_for_input(input, stream_input);
				if (!stream)
					throw emu_fatalerror("Sound device '%s' targeted output #%d to nonexistent device '%s' input %d\n", source.device().tag(), output, device().tag(), input);
				stream->set_input(stream_input, source_stream, source_output, r.gain);
				input++;
			}
		}
	});
}

void device_sound_interface::hook_before_reset()
{
	// samples up to the reset use the state before it
	for (auto const &stream : device().machine().sound().streams())
		if (&stream->device() == &device())
			stream->bring_up_to_date();
}


//**************************************************************************
//  MIXER INTERFACE
//**************************************************************************

device_mixer_interface::device_mixer_interface(machine_config const &mconfig, device_t &device, int outputs)
	: device_sound_interface(mconfig, device)
	, m_outputs(u8(outputs))
{
}

device_mixer_interface::~device_mixer_interface()
{
}

void device_mixer_interface::hook_before_start()
{
	// The base call must come first: it replaces automatic inputs with real numbers and sets the
	// count that sizes the map and the stream.
	device_sound_interface::hook_before_start();

	if (m_auto_allocated_inputs == 0)
	{
		device().logerror("Warning: mixer \"%s\" has no inputs\n", device().tag());
		// Leaving here keeps m_mixer_stream null, which hook_after_load() has to allow for.
		return;
	}

	// each input adds to the mixer output its route names
	m_output_map.assign(m_auto_allocated_inputs, 0);
	for_each_sound_device(device().machine(), [this] (device_sound_interface &source)
	{
		for (route const &r : source.routes())
			if (route_target(r) == &device() && r.input < m_output_map.size())
			{
				// The width must match the one used when inputs were numbered. A stereo source
				// routed whole to input 2 with mixer output 1 sets entries 2 and 3 to 1.
				u32 const count = (r.output == ROUTE_ALL_OUTPUTS) ? u32(source.output_count()) : 1;
				for (u32 i = r.input; i < r.input + count && i < m_output_map.size(); i++)
					m_output_map[i] = u8(r.mixer_output);
			}
	});
	m_written_outputs = 0;

	m_mixer_stream = device().machine().sound().create_device_stream(device(), m_auto_allocated_inputs, m_outputs, device().machine().sample_rate(),
			sound_stream_update_callback(&device_sound_interface::sound_stream_update, "device_mixer_interface::sound_stream_update", this), 0);
}

void device_mixer_interface::hook_after_load()
{
	// The stream's rate is part of the saved state, so a load can bring one that differs from the
	// machine's. The request stays pending until the stream's next commit_rate_change().
	if (m_mixer_stream)
		m_mixer_stream->set_sample_rate(device().machine().sample_rate());
}

void device_mixer_interface::sound_stream_update(sound_stream &stream, std::vector<stream_read_view> const &inputs, std::vector<stream_write_view> &outputs)
{
	// hot path: every speaker mixes through here at every update

	// one input at the output's rate is passed through without a copy
	if (inputs.size() == 1 && outputs.size() == 1 && inputs[0].sample_rate() == outputs[0].sample_rate())
	{
		// The stream hands its own output views to this method and reads them back afterwards, so
		// the consumer sees the reassigned view.
		outputs[0].assign(inputs[0]);
		return;
	}

	// One bit per output records whether it has been written in this update. With inputs mapped to
	// outputs 0, 1 and 0, the first two copy over old ring contents and the third adds to output
	// 0.
	m_written_outputs = 0;
	for (std::size_t i = 0; i < inputs.size(); i++)
	{
		// A muted input leaves its output's bit clear, so it costs no mixing and the next audible
		// input still copies.
		if (inputs[i].gain() == 0.0f)
			continue;
		u8 const output = m_output_map[i];
		if (output >= outputs.size())
			continue;
		if (m_written_outputs & (1U << output))
		{
			outputs[output].add_samples(inputs[i]);
		}
		else
		{
			outputs[output].copy_samples(inputs[i]);
			m_written_outputs |= 1U << output;
		}
	}
	// Outputs that received nothing would otherwise keep whatever the ring held before.
	for (std::size_t output = 0; output < outputs.size(); output++)
		if (!(m_written_outputs & (1U << output)))
			outputs[output].fill(0.0f);
}
