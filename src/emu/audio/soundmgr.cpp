// The sound manager.

#include "audio/soundmgr.h"

#include "audio/disound.h"
#include "display/video.h"
#include "render/render.h"
#include "emucore.h"
#include "runtime/lostoutput.h"
#include "runtime/config.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/save.h"
#include "runtime/schedule.h"
#include "speaker.h"

#include "osdfile.h"
#include "osdprint.h"
#include "osdepend.h"
#include "strformat.h"
#include "xmlfile.h"
#include "osdentry.h"

#include <algorithm>
#include <cmath>

namespace {

// the final mix holds the frames of one update at the slowest speed
u32 final_mix_frames(u32 sample_rate)
{
	u32 const per_update = u32((u64(sample_rate) * (sound_manager::UPDATE_PERIOD / ATTOSECONDS_PER_MILLISECOND) + 999) / 1000) + 1;
	return per_update * (1000 / sound_manager::MIN_SPEED_FACTOR);
}

} // anonymous namespace


//**************************************************************************
//  CONSTRUCTION
//**************************************************************************

sound_manager::sound_manager(running_machine &machine)
	: m_machine(machine)
	, m_finalmix(2 * final_mix_frames(u32(machine.sample_rate())), 0)
	, m_leftmix(machine.sample_rate(), 0.0f)
	, m_rightmix(machine.sample_rate(), 0.0f)
	, m_compressor_enabled(machine.options().value_integer("compressor") != 0)
	, m_nosound_mode(machine.osd_layer() && machine.osd_layer()->sound_disabled())
{
	// a state saved at exit, the web server and the speakers' report take
	// the mix; without a display only a script could change these options
	emu_options const &options = machine.options();
	m_options_listen = options.autosave() || options.http() || (options.value_integer("speaker_report") != 0);
	consumer_registry &consumers = machine.consumers();
	consumers.hold_while(m_options_consumer, consumer_kind::sound, m_options_listen);
	consumers.hold_while(m_host_output, consumer_kind::sound, machine.osd_layer() && !m_nosound_mode);

	machine.configuration().register_section("mixer",
			config_section_loader(VORN_FUNC(sound_manager::config_load), this),
			config_section_saver(VORN_FUNC(sound_manager::config_save), this));

	machine.add_notifier(MACHINE_NOTIFY_PAUSE, machine_notify_delegate(&sound_manager::on_pause, "sound_manager::pause", this));
	machine.add_notifier(MACHINE_NOTIFY_RESUME, machine_notify_delegate(&sound_manager::on_resume, "sound_manager::resume", this));
	machine.add_notifier(MACHINE_NOTIFY_RESET, machine_notify_delegate(&sound_manager::on_reset, "sound_manager::reset", this));
	machine.add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(&sound_manager::on_exit, "sound_manager::stop_recording", this));

	machine.save().save_item(nullptr, "global", nullptr, 0, m_last_update, "m_last_update");
	machine.save().add_load_check_callback(save_check_delegate(VORN_FUNC(sound_manager::check_loaded_time), this));
	machine.save().add_after_load_callback(save_prepost_delegate(VORN_FUNC(sound_manager::postload), this));

	set_attenuation(float(machine.options().value_integer("volume")));

	m_update_timer = &machine.scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(sound_manager::update), this));
	m_update_timer->arm(attotime(0, UPDATE_PERIOD), 0, attotime(0, UPDATE_PERIOD));
	// the streams keep a second of samples and the mix is sized for one
	// update: a state may not change the update's period
	m_update_timer->keep_running(attotime(0, UPDATE_PERIOD));
}

sound_manager::~sound_manager()
{
}

std::string sound_manager::check_loaded_time() const
{
	// the streams keep one second: a mix that had gone further ahead of the
	// machine's time than that asks them for samples they no longer hold.
	// The time is the state's own (the base time it brought), wherever the
	// load is made from
	attotime const now = m_machine.scheduler().base_time();
	if (!now.is_never() && m_last_update > now + attotime::from_seconds(1))
		return util::string_format("global/0/m_last_update: mixed up to %d.%018d s, more than a second after the machine's time %d.%018d s", m_last_update.seconds(), m_last_update.attoseconds(), now.seconds(), now.attoseconds());
	return std::string();
}

// the mix starts where the streams can give it samples from: a start that a
// state put out of their reach (sound.h) starts at the machine's time
void sound_manager::postload()
{
	attotime const now = m_machine.time();
	if (!now.is_never() && loaded_time_out_of_reach(m_last_update, now))
		m_last_update = now;
}

sound_stream *sound_manager::create_device_stream(device_t &device, u32 inputs, u32 outputs, u32 sample_rate, sound_stream_update_callback callback, u32 flags)
{
	u32 output_base = 0;
	for (auto const &stream : m_stream_list)
		if (&stream->device() == &device)
			output_base += stream->output_count();
	m_stream_list.push_back(std::make_unique<sound_stream>(device, inputs, outputs, output_base, sample_rate, std::move(callback), flags));
	return m_stream_list.back().get();
}


//**************************************************************************
//  MUTING, ATTENUATION AND RECORDING
//**************************************************************************

void sound_manager::set_muted(bool muted, u8 reason)
{
	bool const was_muted = m_muted != 0;
	if (muted)
		m_muted |= reason;
	else
		m_muted &= ~reason;
	if (was_muted != (m_muted != 0))
		send_attenuation();
}

void sound_manager::set_attenuation(float attenuation)
{
	m_attenuation = s32(attenuation);
	send_attenuation();
}

void sound_manager::send_attenuation()
{
	if (osd_interface *const osd = m_machine.osd_layer())
		osd->set_output_attenuation(m_muted ? -32 : m_attenuation);
}

bool sound_manager::start_recording()
{
	char const *const name = m_machine.options().value_text("wavwrite");
	if (!name || !*name || m_wavfile)
		return false;
	return start_recording(name);
}

bool sound_manager::start_recording(std::string_view filename)
{
	if (m_wavfile)
		return false;
	std::error_condition err;
	m_wavfile = util::create_wav_file(filename, m_machine.sample_rate(), 2, err);
	if (!m_wavfile)
	{
		report_lost_output("Unable to create WAV file '%s' (%s)\n", filename, osd_error_text(err));
	}
	else
		m_wav_lengths.set([file = m_wavfile.get()] () { util::wav_write_lengths(*file); });
	m_machine.consumers().hold_while(m_wav_consumer, consumer_kind::sound, bool(m_wavfile));
	return bool(m_wavfile);
}

void sound_manager::stop_recording()
{
	if (m_wavfile)
		if (std::error_condition const err = close_recording())
		{
			report_lost_output("Error completing WAV file (%s)\n", osd_error_text(err));
		}
	m_wav_consumer.reset();
}

std::error_condition sound_manager::close_recording()
{
	// An exit at once that comes meanwhile still writes the lengths itself:
	// its action goes only once the completion has written them, and
	// before the writer it names.  Both write the same lengths in one
	// write, so whichever lands, the header is whole.
	util::wav_complete(*m_wavfile);
	m_wav_lengths.clear();
	return util::wav_close(std::move(m_wavfile));
}

u32 sound_manager::get_samples(s16 *destination) const
{
	u32 const count = 2 * m_samples_this_update;
	std::copy_n(m_finalmix.begin(), std::min<std::size_t>(count, m_finalmix.size()), destination);
	return count;
}


//**************************************************************************
//  MIXER INPUTS
//**************************************************************************

bool sound_manager::find_mixer_input(int index, device_mixer_interface *&mixer, sound_stream *&stream, int &input) const
{
	mixer = nullptr;
	stream = nullptr;
	input = 0;
	if (index < 0)
		return false;
	bool found = false;
	visit_devices(m_machine.root_device(), [&] (device_t &device)
	{
		if (found)
			return;
		device_mixer_interface *const candidate = dynamic_cast<device_mixer_interface *>(&device);
		if (!candidate)
			return;
		int const count = candidate->input_count();
		if (index < count)
		{
			sound_stream *const s = candidate->stream_for_input(index, input);
			if (s)
			{
				mixer = candidate;
				stream = s;
				found = true;
			}
			return;
		}
		index -= count;
	});
	if (!found)
		mixer = nullptr;
	return found;
}

std::string sound_manager::describe_routes(stream_input const &input) const
{
	std::string result = input.stream().name();
	if (stream_output const *const source = input.source())
		result += util::string_format(" <- %s Ch.%d", source->stream().name(), int(source->stream().output_base() + source->index()));
	return result;
}


//**************************************************************************
//  UPDATE
//**************************************************************************

void sound_manager::update(s32 param)
{
	// hot path: every 20 ms of emulated time; nothing allocates
	attotime const now = m_machine.scheduler().current_time();
	attoseconds_t elapsed = now.attoseconds() - m_last_update.attoseconds();
	if (elapsed < 0)
		elapsed += ATTOSECONDS_PER_SECOND;
	attoseconds_t const period = ATTOSECONDS_PER_SECOND / m_machine.sample_rate();
	u32 samples = u32(elapsed / period);
	if (samples > m_leftmix.size())
		samples = u32(m_leftmix.size());
	m_samples_this_update = samples;
	attotime const end = m_last_update + attotime(0, attoseconds_t(samples) * period);

	if (heard())
	{
		mix(samples, end);
	}
	else
	{
		// nothing takes the mix: the streams behind the speakers are caught
		// up to where the next mix starts without mixing, each skipping what
		// it can (sound_stream::skip); the sound chips still run
		for (speaker_device *speaker : m_speakers)
			speaker->catch_up(end);
	}

	// streams no speaker reaches still keep within their second
	for (sound_stream *stream : m_orphan_stream_list)
		stream->bring_up_to_date();

	m_update_number++;
	m_last_update = end;
	apply_rate_changes();
	if (machine_manager *const manager = m_machine.manager())
		manager->lua_sound_update();
}

// Whether anything takes the final mix, or could start to: whoever holds a
// sound handle (the host's sound output, a WAV file, a movie, a window, from
// which a recording may be started, a script that looked at the sound
// manager, and the options that take it: the web server, the
// speakers' report and a state saved at exit, which holds every stream's
// time).  Asked at each update and by the streams whenever they catch up,
// so that a consumer that joins between updates hears what is made from then
// on; samples skipped before it joined read as silence.
bool sound_manager::heard() const
{
	return m_machine.consumers().consumed(consumer_kind::sound);
}

// the speakers' samples of the update mixed, compressed and handed to
// whatever takes them
void sound_manager::mix(u32 samples, attotime const &end)
{
	// the first speaker sets the mixes, the others add into them
	bool const suppress = (m_muted & MUTE_REASON_SYSTEM) != 0;
	if (m_speakers.empty())
	{
		std::fill_n(m_leftmix.begin(), samples, 0.0f);
		std::fill_n(m_rightmix.begin(), samples, 0.0f);
	}
	bool first_speaker = true;
	for (speaker_device *speaker : m_speakers)
	{
		speaker->mix_into_output(m_leftmix.data(), m_rightmix.data(), m_last_update, end, int(samples), suppress, first_speaker);
		first_speaker = false;
	}

	// a sample that is not a number counts as silence
	float peak = 0.0f;
	for (u32 i = 0; i < samples; i++)
	{
		float left = m_leftmix[i];
		float right = m_rightmix[i];
		if (!std::isfinite(left)) [[unlikely]]
			left = m_leftmix[i] = 0.0f;
		if (!std::isfinite(right)) [[unlikely]]
			right = m_rightmix[i] = 0.0f;
		float const a = std::fabs(left);
		float const b = std::fabs(right);
		peak = (peak < a) ? a : peak;
		peak = (peak < b) ? b : peak;
	}

	// compressor: drop at once to full scale, hold, then recover by 1 %
	float const previous_scale = m_compressor_scale;
	if (m_compressor_scale * peak > 1.0f)
	{
		m_compressor_counter = 10;
		m_compressor_scale = float(1.0 / double(peak));
	}
	else if (m_compressor_counter != 0)
	{
		--m_compressor_counter;
	}
	else if (m_compressor_scale < 1.0f && double(peak) * 1.01 * double(m_compressor_scale) < 1.0)
	{
		m_compressor_scale = std::min(m_compressor_scale * 1.01f, 1.0f);
	}

	// the final mix: faster emulation drops frames, slower repeats them;
	// the scale moves toward the compressor's only where the wave allows
	u32 speed = m_machine.video().speed_factor();
	if (speed == 0)
		speed = 1000;
	u32 const capacity = u32(m_finalmix.size() / 2);
	s64 const limit = s64(samples) * 1000;
	s64 position = m_finalmix_leftover;
	u32 frames = 0;
	if (speed == 1000 && m_finalmix_leftover < 1000 && previous_scale == m_compressor_scale)
	{
		// at normal speed with a settled compressor every mixed sample is
		// one output frame at one scale (the leftover stays below one
		// sample, so it is kept as it is)
		frames = std::min(samples, capacity);
		float const scale = m_compressor_enabled ? m_compressor_scale : 1.0f;
		for (u32 i = 0; i < frames; i++)
		{
			float const l = std::clamp(m_leftmix[i] * scale, -1.0f, 1.0f);
			float const r = std::clamp(m_rightmix[i] * scale, -1.0f, 1.0f);
			m_finalmix[i * 2] = s16(double(l) * 32767.0);
			m_finalmix[i * 2 + 1] = s16(double(r) * 32767.0);
		}
		position = limit + m_finalmix_leftover;
	}
	float scales[2] = { previous_scale, previous_scale };
	float last[2] = { 0.0f, 0.0f };
	float const *const mixes[2] = { m_leftmix.data(), m_rightmix.data() };
	bool first = true;
	for ( ; position < limit; position += speed)
	{
		if (frames >= capacity)
			continue;
		u32 const index = u32(position / 1000);
		for (int channel = 0; channel < 2; channel++)
		{
			float const x = mixes[channel][index];
			float &s = scales[channel];
			if (s != m_compressor_scale && !first)
			{
				float proposed;
				if (s < m_compressor_scale)
					proposed = std::min(s + 0.01f, m_compressor_scale);
				else
					proposed = std::max(s - 0.01f, m_compressor_scale);
				float const a = x * s;
				float const b = x * proposed;
				float const y = last[channel];
				if ((a < y && b < y) || (a > y && b > y))
					s = proposed;
			}
			last[channel] = x * s;
			float value = m_compressor_enabled ? last[channel] : x;
			value = std::clamp(value, -1.0f, 1.0f);
			m_finalmix[frames * 2 + channel] = s16(double(value) * 32767.0);
		}
		first = false;
		frames++;
	}
	m_finalmix_leftover = s32(position - limit);

	if (frames > 0)
	{
		osd_interface *const osd = m_machine.osd_layer();
		if (osd && !m_nosound_mode)
			osd->stream_audio(m_finalmix.data(), int(frames));
		if (osd)
			osd->record_audio(m_finalmix.data(), int(frames));
		m_machine.video().feed_recording_sound(m_finalmix.data(), int(frames));
		if (m_wavfile)
		{
			if (std::error_condition const err = util::wav_add_samples(*m_wavfile, m_finalmix.data(), int(frames * 2)))
			{
				// the failure is said once: the close that follows reports it
				// again, and the lengths it could still patch are all it adds
				report_lost_output("WAV recording stopped (%s)\n", osd_error_text(err));
				close_recording();
				m_wav_consumer.reset();
			}
		}
	}
}

void sound_manager::apply_rate_changes()
{
	auto const commit = [this] (speaker_device &speaker)
	{
		int output = 0;
		if (sound_stream *const stream = speaker.stream_for_output(0, output))
			stream->commit_rate_change(m_update_number, u32(m_machine.sample_rate()));
	};
	// from the first reset on, the speakers are known in the tree's order
	if (!m_first_reset)
	{
		for (speaker_device *speaker : m_speakers)
			commit(*speaker);
		return;
	}
	visit_devices(m_machine.root_device(), [&commit] (device_t &device)
	{
		if (speaker_device *const speaker = dynamic_cast<speaker_device *>(&device))
			commit(*speaker);
	});
}

void sound_manager::on_reset()
{
	visit_devices(m_machine.root_device(), [] (device_t &device)
	{
		if (dynamic_cast<device_sound_interface *>(&device))
			device.reset_with_children();
	});

	apply_rate_changes();

	if (m_first_reset)
	{
		m_first_reset = false;
		for (auto const &stream : m_stream_list)
			m_orphan_stream_list.insert(stream.get());
		visit_devices(m_machine.root_device(), [this] (device_t &device)
		{
			if (speaker_device *const speaker = dynamic_cast<speaker_device *>(&device))
			{
				int output = 0;
				if (sound_stream *const stream = speaker->stream_for_output(0, output))
					remove_from_orphans(*stream);
				m_speakers.push_back(speaker);
			}
		});
	}
}

void sound_manager::remove_from_orphans(sound_stream &stream)
{
	m_orphan_stream_list.erase(&stream);
	for (u32 i = 0; i < stream.input_count(); i++)
		if (stream_output *const source = stream.input(i).source())
			remove_from_orphans(source->stream());
}


//**************************************************************************
//  CONFIGURATION
//**************************************************************************

void sound_manager::config_load(config_pass pass, config_match match, xml_tree_node const *parent)
{
	if (pass != config_pass::SYSTEM || !parent)
		return;

	if (xml_tree_node const *const node = parent->first_child_named("attenuation"))
	{
		s64 const value = std::clamp<s64>(node->attribute_as_integer("value", 0), -32, 0);
		set_attenuation(float(value));
	}

	for (xml_tree_node const *node = parent->first_child_named("channel"); node; node = node->next_sibling_named("channel"))
	{
		s64 const index = node->attribute_as_integer("index", -1);
		if (index < 0 || index > 0x7fffffff)
			continue;
		device_mixer_interface *mixer;
		sound_stream *stream;
		int input;
		if (!find_mixer_input(int(index), mixer, stream, input))
			continue;
		float const defvol = node->attribute_as_float("defvol", 1.0f);
		float const newvol = node->attribute_as_float("newvol", -1000.0f);
		if (newvol == -1000.0f)
			continue;
		// a volume that is no finite number, or a zero default, changes nothing
		float const gain = newvol / defvol;
		if (!std::isfinite(newvol) || !std::isfinite(defvol) || defvol == 0.0f || !std::isfinite(gain))
			continue;
		stream->set_user_gain(input, gain);
	}
}

void sound_manager::config_save(config_pass pass, xml_tree_node *parent)
{
	if (pass != config_pass::SYSTEM || !parent)
		return;

	if (m_attenuation != m_machine.options().value_integer("volume"))
		if (xml_tree_node *const node = parent->append_child("attenuation"))
			node->store_attribute_integer("value", m_attenuation);

	device_mixer_interface *mixer;
	sound_stream *stream;
	int input;
	for (int index = 0; find_mixer_input(index, mixer, stream, input); index++)
	{
		float const gain = stream->user_gain(input);
		if (gain != 1.0f)
			if (xml_tree_node *const node = parent->append_child("channel"))
			{
				node->store_attribute_integer("index", index);
				node->store_attribute_float("newvol", gain);
			}
	}
}
