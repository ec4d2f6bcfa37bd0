// The rendered-video recorder.

#include "aviwrite.h"

#include "device/devenum.h"
#include "display/video.h"
#include "media/fileio.h"
#include "runtime/lostoutput.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "screen.h"

#include "aviio.h"
#include "osdprint.h"
#include "osdfile.h"

// Records rendered pictures and sound into an AVI file, holding the picture rate to a clock
// instead of to the calls. begin opens the file and sets the frame period and the first due time;
// add_video_frame then appends a picture as often as periods have come due, and add_audio writes
// both channels. An open m_file is what lets data through, while m_recording decides whether
// ending prints a count. A write error is reported and closes the file, after which further data
// is ignored.
avi_recorder::avi_recorder(running_machine &machine, u32 width, u32 height, std::function<attotime ()> clock)
	: m_machine(machine)
	, m_width(width)
	, m_height(height)
	, m_frame_period(attotime::zero)
	, m_next_frame_time(attotime::zero)
	, m_clock(clock ? std::move(clock) : std::function<attotime ()>([&machine] { return machine.time(); }))
{
}

avi_recorder::~avi_recorder()
{
	stop_if_recording();
}

u32 avi_recorder::video_time_scale(attoseconds_t frame_period)
{
	// A period of 20000000000000000 attoseconds is 50 Hz and gives 50000; fractions are cut off,
	// so a rate below 0.001 Hz gives 0.
	double const rate = (frame_period > 0) ? double(ATTOSECONDS_PER_SECOND) / double(frame_period) : 60.0;
	return u32(rate * 1000.0);
}

void avi_recorder::stop()
{
	m_recording = false;
	m_file.reset();
	m_frame_count = 0;
}

void avi_recorder::begin(std::string const &name)
{
	stop();
	m_next_frame_time = m_clock();

	screen_device const *const screen = device_type_enumerator<screen_device>::first(m_machine.root_device());
	u32 const time_scale = video_time_scale(screen ? screen->frame_period_attoseconds() : 0);
	// This is 1000 seconds over the time scale: 50000 gives 20 ms.
	m_frame_period = time_scale ? attotime(1000, 0).divide(time_scale) : attotime::never;

	emu_file file(m_machine.options().snapshot_directory(), OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS | OPEN_FLAG_REPLACE_WHOLE);
	std::error_condition const err = (name.empty() || name == "auto") ? m_machine.video().expand_snapshot_name(file, "avi") : file.open(name);
	if (err)
	{
		// the recording cannot start; say why rather than stay silent
		report_lost_output("Error creating AVI: %s\n", osd_error_text(err));
		return;
	}
	// the writer takes over the host file the name's open made, so that
	// the name is opened once
	osd_file::ptr host = file.release_host();

	avi_movie_info const info = avi_rgb_movie_info(time_scale, m_width, m_height, u32(m_machine.sample_rate()));

	std::error_condition reason;
	avi_file::error const created = avi_file::create_file(std::move(host), info, m_file, &reason);
	if (created != avi_file::error::NONE)
	{
		if (reason)
			report_lost_output("Error creating AVI: %s: %s\n", avi_file::error_text(created), osd_error_text(reason));
		else
			report_lost_output("Error creating AVI: %s\n", avi_file::error_text(created));
		m_file.reset();
		return;
	}
	m_recording = true;
}

void avi_recorder::restart(std::string const &name)
{
	if (m_recording)
		stop();
	begin(name);
}

void avi_recorder::finish()
{
	// Printed before stop, which sets the count back to 0.
	osd_print_info("Stopping AVI recording after %d frames.\n", int(m_frame_count));
	stop();
}

void avi_recorder::stop_if_recording()
{
	if (m_recording)
		finish();
	m_file.reset();
}

void avi_recorder::add_video_frame(bitmap_rgb32 const &picture)
{
	if (!m_file)
		return;
	attotime const now = m_clock();
	// With a 20 ms period, the next frame due at 40 ms and the clock at 85 ms, the picture is
	// appended for 40, 60 and 80 and the next is due at 100; at 35 ms nothing is written.
	while (!(now < m_next_frame_time))
	{
		avi_file::error const err = m_file->append_rgb_frame(picture);
		if (err != avi_file::error::NONE)
		{
			report_lost_output("Error while logging AVI video frame: %s\nStopping AVI recording.\n", avi_file::error_text(err));
			stop();
			return;
		}
		m_next_frame_time += m_frame_period;
		++m_frame_count;
		// a never period (no time scale) appends once
		if (m_next_frame_time.is_never())
			break;
	}
}

void avi_recorder::add_audio(s16 const *samples, int frames)
{
	if (!m_file || frames <= 0)
		return;
	// frames counts left and right pairs, so samples must hold twice as many values; the second
	// channel starts one value later.
	avi_file::error err = m_file->append_sound(0, samples, u32(frames), 1);
	if (err == avi_file::error::NONE)
		err = m_file->append_sound(1, samples + 1, u32(frames), 1);
	if (err != avi_file::error::NONE)
	{
		report_lost_output("Error while logging AVI audio frame: %s\nStopping AVI recording.\n", avi_file::error_text(err));
		stop();
	}
}
