// Movie recording, and the video manager's side of it: starting, toggling,
// feeding and ending recordings.

#include "display/movierecording.h"

#include "display/video.h"
#include "device/devenum.h"
#include "display/dipalette.h"
#include "media/fileio.h"
#include "osdprint.h"
#include "osdfile.h"
#include "runtime/lostoutput.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/schedule.h"
#include "screen.h"
#include "strformat.h"

#include "aviio.h"
#include "corefile.h"
#include "corestr.h"
#include "png.h"
#include "osdentry.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <system_error>

namespace {

// the refresh rate a movie of the screen runs at; 60 without a screen
double refresh_of(screen_device const *screen)
{
	if (!screen || screen->frame_period_attoseconds() <= 0)
		return 60.0;
	return double(ATTOSECONDS_PER_SECOND) / double(screen->frame_period_attoseconds());
}


//**************************************************************************
//  AVI
//**************************************************************************

class avi_movie_recording : public movie_recording
{
public:
	explicit avi_movie_recording(screen_device *screen) : movie_recording(screen) { }
	~avi_movie_recording() override { finish(); }

	bool open_output(running_machine &machine, std::unique_ptr<emu_file> &&file, u32 width, u32 height)
	{
		// the writer takes over the host file the name's open made (a new
		// file, the replacement beside a file that was there, a FIFO or a
		// device), so that the name is opened once
		std::string const path = file->fullpath();
		osd_file::ptr host = file->release_host();
		file.reset();
		bool const stream = host && host->is_stream();

		avi_movie_info const info = avi_rgb_movie_info(u32(1000.0 * refresh_of(m_screen)), width, height, u32(machine.sample_rate()));

		// one movie frame per refresh period
		m_frame_period = info.video_timescale ? attotime(1000, 0).divide(info.video_timescale) : attotime::never;

		std::error_condition reason;
		avi_file::error const err = avi_file::create_file(std::move(host), info, m_avi, &reason);
		if (err != avi_file::error::NONE)
		{
			if (reason)
				report_lost_output("Error creating AVI: %s: %s\n", avi_file::error_text(err), osd_error_text(reason));
			else
				report_lost_output("Error creating AVI: %s\n", avi_file::error_text(err));
			return false;
		}
		complete_at_exit(path, stream, [this] () { if (m_avi) m_avi->finish(); });
		return true;
	}

	bool add_sound_to_recording(s16 const *samples, u32 frames) override
	{
		std::lock_guard const guard(m_lock);
		if (!m_avi)
			return fail(avi_file::error::INVALID_STREAM);
		// the stereo pairs split into the two channels: every second value
		avi_file::error err = m_avi->append_sound(0, samples, frames, 1);
		if (err == avi_file::error::NONE)
			err = m_avi->append_sound(1, samples + 1, frames, 1);
		return (err == avi_file::error::NONE) || fail(err);
	}

	bool append_video_frame(bitmap_rgb32 const &bitmap, rgb_t const *palette, int palette_entries) override
	{
		std::lock_guard const guard(m_lock);
		if (!m_avi)
			return fail(avi_file::error::INVALID_STREAM);
		avi_file::error const err = m_avi->append_rgb_frame(bitmap);
		return (err == avi_file::error::NONE) || fail(err);
	}

	bool finish() override
	{
		bool done = true;
		{
			std::lock_guard const guard(m_lock);
			if (m_avi)
			{
				avi_file::error const err = m_avi->finish();
				done = (err == avi_file::error::NONE) || fail(err);
				m_avi.reset();
			}
		}
		end_exit_completion();
		return done;
	}

private:
	// with the host's reason where the writer has one
	bool fail(avi_file::error err)
	{
		m_error = avi_file::error_text(err);
		if (std::error_condition const reason = m_avi ? m_avi->write_failure() : std::error_condition())
			m_error += ": " + osd_error_text(reason);
		return false;
	}

	avi_file::ptr m_avi;
};


//**************************************************************************
//  MNG
//**************************************************************************

class mng_movie_recording : public movie_recording
{
public:
	mng_movie_recording(screen_device *screen, std::map<std::string, std::string> &&info) : movie_recording(screen), m_info(std::move(info)) { }
	~mng_movie_recording() override { finish(); }

	bool open_output(std::unique_ptr<emu_file> &&file, bitmap_rgb32 const &bitmap)
	{
		// whole frames a second: 59.94 Hz runs at 59
		u32 rate = 60;
		if (m_screen && m_screen->frame_period_attoseconds() > 0)
			rate = u32(ATTOSECONDS_PER_SECOND / m_screen->frame_period_attoseconds());
		if (rate == 1)
			m_frame_period = attotime(1, 0);
		else if (rate == 0)
			m_frame_period = attotime::never;
		else
			m_frame_period = attotime::from_frequency(s32(rate));

		m_file = std::move(file);
		std::error_condition const err = mng_begin(static_cast<util::core_file &>(*m_file), bitmap, rate);
		if (err)
		{
			// a file that could not take its header is no MNG file and is
			// not left behind, and one that was there stays; a FIFO or
			// device is the user's own and stays
			report_lost_output("Error capturing MNG (%s)\n", osd_error_text(err));
			m_file->discard();
			m_file.reset();
			return false;
		}
		complete_at_exit(m_file->fullpath(), static_cast<util::core_file &>(*m_file).is_stream(), [this] ()
		{
			if (m_file && !mng_end(static_cast<util::core_file &>(*m_file)))
				m_file->flush();
		});
		return true;
	}

	bool add_sound_to_recording(s16 const *samples, u32 frames) override
	{
		return true;
	}

	bool append_video_frame(bitmap_rgb32 const &bitmap, rgb_t const *palette, int palette_entries) override
	{
		std::lock_guard const guard(m_lock);
		if (!m_file)
		{
			m_error = "file closed";
			return false;
		}
		// the texts go with the first frame only
		png_image_info pnginfo;
		if (m_frame_count == 0)
			for (auto const &entry : m_info)
				pnginfo.append_text_chunk(entry.first, entry.second);
		std::error_condition const err = mng_write_frame(static_cast<util::core_file &>(*m_file), pnginfo, bitmap, palette_entries, palette);
		pnginfo.free_data();
		if (err)
		{
			m_error = osd_error_text(err);
			m_failed = true;
			return false;
		}
		return true;
	}

	bool finish() override
	{
		std::error_condition err;
		{
			std::lock_guard const guard(m_lock);
			if (m_file)
			{
				err = mng_end(static_cast<util::core_file &>(*m_file));
				if (!err)
					err = m_file->flush();
				// a movie cut short keeps what reached its own file, and
				// replaces no file that was there
				if (err || m_failed)
					m_file->discard(true);
				m_file.reset();
			}
		}
		end_exit_completion();
		if (err)
		{
			m_error = osd_error_text(err);
			return false;
		}
		return true;
	}

private:
	std::unique_ptr<emu_file> m_file;
	std::map<std::string, std::string> m_info;      // keyword order
	bool m_failed = false;
};

} // anonymous namespace


//**************************************************************************
//  MOVIE RECORDING
//**************************************************************************

char const *movie_format_extension(movie_format format)
{
	switch (format)
	{
	case movie_format::MNG: return "mng";
	case movie_format::AVI: return "avi";
	}
	throw std::invalid_argument("unknown movie format");
}

char const *movie_format_name(movie_format format)
{
	switch (format)
	{
	case movie_format::MNG: return "MNG";
	case movie_format::AVI: return "AVI";
	}
	throw std::invalid_argument("unknown movie format");
}

movie_recording::~movie_recording() = default;

void movie_recording::complete_at_exit(std::string const &path, bool stream, std::function<void ()> completion)
{
	// a stream (a FIFO, standard output on a pipe) has nothing to complete
	// once its bytes are gone
	if (stream || osd_is_stream_path(path))
		return;
	m_exit_completion.set([this, completion = std::move(completion)] ()
	{
		// the process ends right after this: the lock stays taken, and a
		// write the machine's thread begins next waits for that end
		// instead of adding to a completed file
		if (m_lock.try_lock_for(EXIT_WAIT))
			completion();
	});
}

movie_recording::ptr movie_recording::open_recording(running_machine &machine, screen_device *screen, movie_format format, std::unique_ptr<emu_file> &&file, bitmap_rgb32 const &snapshot)
{
	ptr result;
	switch (format)
	{
	case movie_format::AVI:
	{
		auto avi = std::make_unique<avi_movie_recording>(screen);
		if (avi->open_output(machine, std::move(file), u32(std::max(snapshot.width(), 0)), u32(std::max(snapshot.height(), 0))))
			result = std::move(avi);
		break;
	}
	case movie_format::MNG:
	{
		std::map<std::string, std::string> info;
		info["Software"] = util::string_format("%s %s", application_name(), build_version_string());
		info["System"] = util::string_format("%s %s", machine.system().manufacturer, machine.system().type.fullname);
		auto mng = std::make_unique<mng_movie_recording>(screen, std::move(info));
		if (mng->open_output(std::move(file), snapshot))
			result = std::move(mng);
		break;
	}
	default:
		throw std::invalid_argument("unknown movie format");
	}
	if (result)
		result->m_next_frame_time = machine.scheduler().current_time();
	return result;
}

bool movie_recording::append_frames(bitmap_rgb32 const &bitmap, attotime const &now)
{
	rgb_t const *palette = nullptr;
	int entries = 0;
	if (m_screen && m_screen->has_palette())
	{
		if (color_palette const *const colors = m_screen->palette()->palette())
		{
			palette = colors->entry_list_raw();
			entries = int(colors->num_colors());
		}
	}

	while (m_next_frame_time <= now)
	{
		if (!append_video_frame(bitmap, palette, entries))
			return false;
		m_frame_count++;
		m_next_frame_time += m_frame_period;
	}
	return true;
}


//**************************************************************************
//  VIDEO MANAGER: RECORDINGS
//**************************************************************************

void video_manager::begin_recording_from_options()
{
	emu_options const &options = m_machine.options();
	// each movie named is recorded, beside the other: the recordings take
	// the same frames
	end_recording();
	char const *const mng = options.mng_write();
	if (mng && *mng)
		add_recordings(mng, movie_format::MNG);
	char const *const avi = options.avi_write();
	if (avi && *avi)
		add_recordings(avi, movie_format::AVI);
}

void video_manager::begin_recording(char const *name, movie_format format)
{
	end_recording();
	add_recordings(name, format);
}

void video_manager::add_recordings(char const *name, movie_format format)
{
	int const screens = std::max(device_type_enumerator<screen_device>::count(m_machine.root_device()), 1);

	// a name that already ends with the extension keeps its own letters.
	// One that names a device, a FIFO or standard output (/dev/full, a
	// pipe, /dev/stdout) is that file as it is: with the extension it would
	// be a new file beside it.
	std::string base = name ? name : "";
	std::string suffix = std::string(".") + movie_format_extension(format);
	bool const single = !m_snap_native || (screens == 1);
	// the name is judged where it is opened: a name that is not rooted is
	// one in the snapshot folder, whatever the working folder holds
	std::string opened = base;
	char const *const folder = m_machine.options().snapshot_directory();
	if (name && !osd_path_is_rooted(base) && folder && *folder)
		opened = std::string(folder) + "/" + base;
	if (name && single && osd_names_device(opened))
	{
		suffix.clear();
	}
	else if (name && text_ends_with_nocase(base, suffix))
	{
		suffix = base.substr(base.length() - suffix.length());
		base.resize(base.length() - suffix.length());
	}

	if (m_snap_native)
	{
		for (int i = 0; i < screens; i++)
		{
			screen_device *const screen = device_type_enumerator<screen_device>::by_index(m_machine.root_device(), 255, i);
			render_snapshot_bitmap(screen);
			std::string filename;
			if (name)
				filename = (screens == 1) ? base + suffix : util::string_format("%s%d%s", base, i, suffix);
			open_movie_file(filename, screen, format);
		}
	}
	else
	{
		render_snapshot_bitmap(nullptr);
		open_movie_file(name ? base + suffix : std::string(), nullptr, format);
	}
}

void video_manager::toggle_movie_recording(movie_format format)
{
	if (m_recordings.empty())
	{
		begin_recording(nullptr, format);
		m_machine.show_popup_message("REC START (%s)", movie_format_name(format));
	}
	else
	{
		end_recording();
		m_machine.show_popup_message("REC STOP");
	}
}

void video_manager::open_movie_file(std::string const &name, screen_device *screen, movie_format format)
{
	char const *folder = "";
	if (name.empty() || !osd_path_is_rooted(name))
	{
		folder = m_machine.options().snapshot_directory();
		if (!folder)
			folder = "";
	}
	auto file = std::make_unique<emu_file>(folder, OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS | OPEN_FLAG_REPLACE_WHOLE);
	std::error_condition const err = !name.empty() ? file->open(name) : expand_snapshot_name(*file, movie_format_extension(format));
	if (err)
	{
		report_lost_output("Error creating movie (%s)\n", osd_error_text(err));
		return;
	}
	if (movie_recording::ptr recording = movie_recording::open_recording(m_machine, screen, format, std::move(file), m_snapshot_bitmap))
	{
		m_recordings.push_back(std::move(recording));
		hold_recording_consumers();
		// begun while the machine runs, the movie starts with the frame
		// shown at that moment (the snapshot bitmap holds it); the next
		// frame's end brings the next
		if (m_machine.phase() == MACHINE_PHASE_RUNNING && !m_recordings.back()->append_frames(m_snapshot_bitmap, m_machine.scheduler().current_time()))
			drop_failed_recording(m_recordings.size() - 1);
	}
}

void video_manager::add_recording(std::unique_ptr<movie_recording> &&recording)
{
	m_recordings.push_back(std::move(recording));
	hold_recording_consumers();
}

void video_manager::end_recording()
{
	// every file is completed; one that could not be says why
	std::vector<std::unique_ptr<movie_recording>> ending;
	ending.swap(m_recordings);
	hold_recording_consumers();
	for (auto &recording : ending)
		if (!recording->finish())
		{
			report_lost_output("Error recording movie: %s\n", recording->error_text());
		}
}

void video_manager::append_recording_frames(attotime const &now)
{
	for (std::size_t i = 0; i < m_recordings.size(); )
	{
		render_snapshot_bitmap(m_recordings[i]->screen());
		if (!m_recordings[i]->append_frames(m_snapshot_bitmap, now))
			drop_failed_recording(i);
		else
			i++;
	}
}

void video_manager::feed_recording_sound(s16 const *samples, int frames)
{
	if (frames <= 0)
		return;
	for (std::size_t i = 0; i < m_recordings.size(); )
		if (!m_recordings[i]->add_sound_to_recording(samples, u32(frames)))
			drop_failed_recording(i);
		else
			i++;
}

void video_manager::drop_failed_recording(std::size_t index)
{
	// only the one that failed ends: a movie beside it (the other format,
	// another screen's) goes on.  Closed first, so that its failure is said
	// once.
	std::unique_ptr<movie_recording> failed = std::move(m_recordings[index]);
	m_recordings.erase(m_recordings.begin() + std::ptrdiff_t(index));
	hold_recording_consumers();
	report_lost_output("Error recording movie: %s\n", failed->error_text());
	failed->finish();
}
