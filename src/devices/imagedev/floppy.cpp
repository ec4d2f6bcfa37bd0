// Floppy drives: mounting and saving images, rotation and index, ready
// logic, head positioning, flux reading and writing, and the drive types.

#include "imagedev/floppy.h"

#include "dfi_dsk.h"
#include "vfi_dsk.h"

#include "ioprocsfill.h"
#include "osdprint.h"
#include "runtime/machine.h"
#include "runtime/mconfig.h"
#include "runtime/save.h"
#include "runtime/savecheck.h"
#include "speaker.h"
#include "strformat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

DEFINE_DEVICE_TYPE(FLOPPY_CONNECTOR, floppy_connector, "floppy_connector", "Floppy drive connector abstraction")
DEFINE_DEVICE_TYPE(FLOPPYSOUND, floppy_sound_device, "flopsnd", "Floppy sound")

namespace {

// Track positions run from 0 to REV - 1 within one turn, whatever the speed, and m_angular_speed
// converts them to time.
constexpr u32 REV = floppy_image::REVOLUTION_UNITS;

// a time of seconds given as a double, split into whole seconds and
// attoseconds by truncation
attotime time_of_seconds(double seconds)
{
	// At 300 rpm a turn of 60.0 / 300 = 0.2 s becomes 0 whole seconds and 2e17 attoseconds. The
	// value has to be finite, since the whole part is cast to s32.
	double const whole = std::floor(seconds);
	return attotime(s32(whole), attoseconds_t((seconds - whole) * 1e18));
}

} // anonymous namespace


// These three are present in each registration before the connector's callback adds its own, so a
// drive without a callback still has formats to mount and create.
format_registration::format_registration()
{
	add(FLOPPY_VFI_FORMAT);
	add(FLOPPY_DFI_FORMAT);
	add(fs::UNFORMATTED_IMAGE);
}


//**************************************************************************
//  CONNECTOR
//**************************************************************************

floppy_connector::floppy_connector(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, FLOPPY_CONNECTOR, tag, owner, clock)
	, device_slot_interface(mconfig, *this)
{
}

floppy_connector::~floppy_connector() = default;

// Null when the slot is empty or holds a card that is not a floppy drive, so callers have to test
// the result.
floppy_image_device *floppy_connector::get_device() const
{
	return dynamic_cast<floppy_image_device *>(card());
}

// The drive uses the callback when its own register_formats runs, so it has to be handed over
// before that point.
void floppy_connector::on_config_complete()
{
	floppy_image_device *const dev = get_device();
	if (dev)
	{
		dev->set_formats(m_formats);
		dev->set_sound_enabled(m_enable_sound);
	}
}


//**************************************************************************
//  DRIVE: CONFIGURATION AND LIFE CYCLE
//**************************************************************************

floppy_image_device::floppy_image_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
	: device_t(mconfig, type, tag, owner, clock)
	, device_image_interface(mconfig, *this)
	, m_weak_gap_threshold(attotime::from_usec(16))
{
	// The list is a valid empty string until register_formats merges the extensions into it.
	m_extension_list[0] = 0;
}

floppy_image_device::~floppy_image_device() = default;

void floppy_image_device::set_formats(std::function<void (format_registration &)> const &formats)
{
	m_format_registration_cb = formats;
}

// Gives null for a form factor outside these four.
char const *floppy_image_device::softlist_interface_name() const noexcept
{
	switch (m_form_factor)
	{
	case floppy_image::FORM_525: return "floppy_5_25";
	case floppy_image::FORM_35: return "floppy_3_5";
	case floppy_image::FORM_3: return "floppy_3";
	case floppy_image::FORM_8: return "floppy_8";
	default: return nullptr;
	}
}

// a drive whose connector asks for sounds carries its sound device and
// speaker; the others have none, so a machine without sound output can
// hold drives
void floppy_image_device::add_device_configuration(machine_config &config)
{
	auto const *const connector = dynamic_cast<floppy_connector const *>(owner());
	// A drive that does not sit directly under a connector gets no sound devices either.
	if (!connector || !connector->sound_enabled())
		return;
	auto &speaker = config.add_device<speaker_device>(*this, "flopsndout", SPEAKER);
	speaker.front_center();
	// The tag has to match the one on_start looks up. The 44100 clock becomes the stream's rate,
	// and the sample counts in floppy_sound_device rest on it.
	auto &sound = config.add_device<floppy_sound_device>(*this, "floppysound", FLOPPYSOUND, 44100);
	sound.add_output_route(device_sound_interface::ROUTE_ALL_OUTPUTS, "flopsndout", 0.5);
}

void floppy_image_device::on_config_complete()
{
	// These are defaults that setup_characteristics may replace. Clearing m_rpm matters when
	// configuration runs again: set_rpm returns early on an equal speed and would leave the
	// derived times alone. Formats come last because the file system enumeration reads the form
	// factor and variants.
	m_rpm = 0;
	m_motor_always_on = false;
	m_dskchg_writable = false;
	m_has_trk00_sensor = true;
	setup_characteristics();
	register_formats();
}

void floppy_image_device::register_formats()
{
	// Collects the default formats plus the connector's, then rebuilds from them the extension
	// list, the loadable formats and the choices offered for a new disk.
	format_registration fr;
	if (m_format_registration_cb)
		m_format_registration_cb(fr);

	m_extension_list[0] = 0;
	m_formats = std::move(fr.m_formats);
	for (floppy_image_format_t const *fif : m_formats)
	{
		register_format(fif->name(), fif->description(), fif->extensions(), "");
		merge_extension_list(m_extension_list, sizeof(m_extension_list), fif->extensions());
	}

	// Receives the callbacks of a file system manager and turns each into an entry of
	// m_fs_choices. An entry without a format is an unformatted disk described by its key;
	// format_with_filesystem tells the two kinds apart by that null.
	struct fs_enum : fs::manager_t::floppy_enumerator
	{
		fs_enum(floppy_image_device &dev) : floppy_enumerator(dev.m_form_factor, dev.m_variants), m_dev(dev) { }
		void add_unformatted(char const *name, u32 key, char const *description) override
		{
			m_dev.m_fs_choices.push_back(fs_choice{ nullptr, nullptr, 0, name, key, description });
		}
		void add_with_filesystem(floppy_image_format_t const &format, u32 image_size, char const *name, char const *description) override
		{
			m_dev.m_fs_choices.push_back(fs_choice{ m_manager, &format, image_size, name, 0, description });
		}
		floppy_image_device &m_dev;
		fs::manager_t const *m_manager = nullptr;
	};

	// Emptied first so that a second configuration pass does not list the choices twice.
	m_fs_choices.clear();
	m_fs_managers.clear();
	fs_enum fe(*this);
	for (fs::manager_t const *fmt : fr.m_fs)
	{
		// Set before the enumeration, because add_with_filesystem stores this manager in each
		// choice it appends.
		fe.m_manager = fmt;
		fmt->enumerate_floppy(fe);
		m_fs_managers.push_back(fmt);
	}
}

void floppy_image_device::on_start()
{
	// the drive number is the leading digits of the connector's own tag
	m_drive_index = 0;
	// A tag "12" gives 1 * 10 + 2 = 12; a tag that does not begin with a digit leaves the number
	// at 0.
	if (owner())
		for (char const *c = owner()->basetag(); *c >= '0' && *c <= '9'; c++)
			m_drive_index = m_drive_index * 10 + (*c - '0');

	m_idx = 0;
	m_cyl = m_subcyl = 0;
	m_dskchg = exists() ? 1 : 0;
	m_ss = m_actual_ss = 0;
	m_wpt = 0;
	// The motor line is active low: 1 is off and 0 is running.
	m_mon = 1;
	// No drive number equals -1, so set_ready keeps the LED off until a drive has been selected.
	m_ds = -1;
	m_stp = 1;
	// One timer serves both edges of the index pulse. index_resync rearms it for the next edge
	// each time it runs with the disk turning.
	m_index_timer = &machine().scheduler().allocate_timer(timer_expired_delegate(VORN_FUNC(floppy_image_device::index_resync), this));
	m_image_dirty = false;
	// Ready is active low as well: true means not ready, and set_ready(false) announces a ready
	// drive.
	m_ready = true;
	m_ready_counter = 0;
	m_phases = 0;
	clear_flux_cache();
	// Null when sounds are off or the subdevice is absent, which is why each use tests both the
	// flag and the pointer.
	m_sound = m_enable_sound ? dynamic_cast<floppy_sound_device *>(subdevice("floppysound")) : nullptr;

	save_item(m_dir, "dir");
	save_item(m_stp, "stp");
	save_item(m_wtg, "wtg");
	save_item(m_mon, "mon");
	save_item(m_ss, "ss");
	save_item(m_actual_ss, "actual_ss");
	save_item(m_ds, "ds");
	save_item(m_idx, "idx");
	save_item(m_wpt, "wpt");
	save_item(m_rdy, "rdy");
	save_item(m_dskchg, "dskchg");
	save_item(m_ready, "ready");
	save_item(m_rpm, "rpm");
	save_item(m_angular_speed, "angular_speed");
	save_item(m_revolution_start_time, "revolution_start_time");
	save_item(m_rev_time, "rev_time");
	save_item(m_revolution_count, "revolution_count");
	save_item(m_cyl, "cyl");
	save_item(m_subcyl, "subcyl");
	save_item(m_cache_start_time, "cache_start_time");
	save_item(m_cache_end_time, "cache_end_time");
	save_item(m_cache_index, "cache_index");
	save_item(m_cache_entry, "cache_entry");
	save_item(m_cache_weak, "cache_weak");
	save_item(m_image_dirty, "image_dirty");
	save_item(m_ready_counter, "ready_counter");
	save_item(m_phases, "phases");
	save_state_registry &save = machine().save();
	if (save.registration_open())
	{
		// the head position and side select the image's track, the
		// rotation speed divides every flux time, the counters count down
		// to ready, and the lines and flags were restored as raw values
		save.add_load_check_callback(save_check_delegate(
				[this] () -> std::string
				{
					// The quarter track must be 0 on the last cylinder because seek_phase_w stops
					// at m_tracks * 4 - 4: with 80 tracks that is 316, cylinder 79 and quarter 0.
					// A larger value would select a track beyond the end of the image.
					return save_check(*this)
							.range("cylinder", m_cyl, 0, std::max(m_tracks - 1, 0))
							.range("quarter track", m_subcyl, 0, (m_cyl == m_tracks - 1) ? 0 : 3)
							.range("side", m_ss, 0, std::max(m_sides - 1, 0))
							.range("side select line", m_actual_ss, 0, 1)
							.range("stepper phases", m_phases, 0, 15)
							.range("ready countdown", m_ready_counter, 0, 2)
							.require(std::isfinite(m_angular_speed) && m_angular_speed >= 0.0 && std::isfinite(m_rpm) && m_rpm >= 0.0f,
									"rotation speed is not a speed")
							.flag("DIR", m_dir).flag("STP", m_stp).flag("WTG", m_wtg).flag("MON", m_mon)
							.flag("IDX", m_idx).flag("WPT", m_wpt).flag("RDY", m_rdy).flag("DSKCHG", m_dskchg)
							.flag("ready flag", m_ready).flag("weak cell flag", m_cache_weak).flag("image changed flag", m_image_dirty)
							.message();
				},
				"floppy_image_device::check_load"));
	}
}

void floppy_image_device::on_reset()
{
	// sounds stay on only when the sound device found its samples
	if (m_enable_sound && !(m_sound && m_sound->samples_loaded()))
		m_enable_sound = false;
	// A start time of never is how the rest of the drive recognises a disk that does not turn.
	m_revolution_start_time = attotime::never;
	m_revolution_count = 0;
	// Set directly and before the always-on case below, since mon_w ignores a call that does not
	// change the line.
	m_mon = 1;
	if (!m_ready)
	{
		m_ready = true;
		notify(m_cur_led_cb, 0);
		notify(m_cur_ready_cb, 1);
	}
	if (m_motor_always_on && m_image)
		mon_w(0);
	clear_flux_cache();
}

// the flux cache is rebuilt from the image at the loaded position (the
// load check has refused any position the drive cannot hold)
void floppy_image_device::on_after_load()
{
	// m_weak_start_time is not among the saved items, so the restored cache fields alone could not
	// place weak transitions. Zeroed times make the next read compute all of them together.
	clear_flux_cache();
}


//**************************************************************************
//  IMAGES
//**************************************************************************

int floppy_image_device::call_load()
{
	std::unique_ptr<util::random_read> io = util::make_filling_reader_ref(image_core_file(), 0xff);
	if (!io)
	{
		set_image_error(std::errc::not_enough_memory);
		return 1;
	}

	// Each format scores the file and the highest score wins. The extension bit is added only to a
	// score that is already nonzero, so a matching file name cannot select a format that rejects
	// the contents. On equal scores the earlier format in m_formats stays.
	int best = 0;
	floppy_image_format_t const *best_format = nullptr;
	for (floppy_image_format_t const *format : m_formats)
	{
		int score = format->identify(*io, m_form_factor, m_variants);
		if (score && format->has_extension(basename().c_str()))
			score |= floppy_image_format_t::IDENT_EXTENSION;
		if (score > best)
		{
			best = score;
			best_format = format;
		}
	}
	if (!best_format)
	{
		set_image_error(image_error::INVALIDIMAGE, "Unable to identify the image format");
		return 1;
	}

	m_image = std::make_unique<floppy_image>(m_tracks, m_sides, m_form_factor);
	bool loaded;
	// A format may reject bad data by returning false or by throwing. Each of these paths drops
	// the half-filled image, because a non-null m_image means that a disk is in the drive.
	try
	{
		loaded = best_format->load(*io, m_form_factor, m_variants, *m_image);
	}
	catch (std::invalid_argument const &e)
	{
		m_image.reset();
		set_image_error(image_error::INVALIDIMAGE, e.what());
		return 1;
	}
	catch (std::out_of_range const &e)
	{
		m_image.reset();
		set_image_error(image_error::INVALIDIMAGE, e.what());
		return 1;
	}
	if (!loaded)
	{
		m_image.reset();
		set_image_error(image_error::UNSUPPORTED, "Incompatible image format or corrupted data");
		return 1;
	}

	// A null output format marks a disk that cannot be written back, and start_disk then reports
	// it as write protected.
	m_output_format = is_readonly() ? nullptr : best_format;
	m_image_dirty = false;
	m_unsaveable_warned = false;
	start_disk(m_output_format != nullptr);

	// The callback's result becomes the result of the load, so a nonzero value from it reports a
	// failure although the disk is already set up.
	if (!m_cur_load_cb.isnull())
		return m_cur_load_cb(this);
	return 0;
}

int floppy_image_device::call_create(int format_index, image_option_values const *options)
{
	m_image = std::make_unique<floppy_image>(m_tracks, m_sides, m_form_factor);
	m_output_format = nullptr;
	m_unsaveable_warned = false;
	// The first writable format that claims the file's extension ends the search. Until then a
	// writable format named "vfi" is remembered as the fallback, and with neither the output
	// format stays null.
	for (floppy_image_format_t const *format : m_formats)
	{
		if (!format->supports_save())
			continue;
		if (format->has_extension(basename().c_str()))
		{
			m_output_format = format;
			break;
		}
		if (!std::strcmp(format->name(), "vfi"))
			m_output_format = format;
	}
	// A blank disk counts as unchanged, so commit_image is not called for it until something is
	// written or formatted.
	m_image_dirty = false;
	start_disk(true);
	return 0;
}

// Changes are committed while the image still exists. The image is released before the callback
// and the motor line are handled, so both see an empty drive.
void floppy_image_device::call_unload()
{
	clear_flux_cache();
	// A 0 here records the removal. It lasts until a step with a new disk present, the next mount
	// on drives with m_dskchg_writable, or a register command on the Sony-type drives.
	m_dskchg = 0;
	if (m_image)
	{
		if (m_image_dirty)
			commit_image();
		m_image.reset();
	}
	// The line goes to 1 and ends at 0, so an empty drive does not read as protected through
	// m_wpt.
	m_wpt = 1;
	notify(m_cur_wpt_cb, 1);
	m_wpt = 0;
	notify(m_cur_wpt_cb, 0);
	if (!m_cur_unload_cb.isnull())
		m_cur_unload_cb(this);
	if (m_motor_always_on)
		mon_w(1);
	// For drives whose motor is not always on, mon_w was not called above, so the ready line has
	// to be withdrawn here.
	if (!m_ready)
	{
		m_ready = true;
		notify(m_cur_led_cb, 0);
		notify(m_cur_ready_cb, 1);
	}
}

void floppy_image_device::start_disk(bool writable)
{
	clear_flux_cache();
	// With the motor already running, the new disk's first revolution begins at this moment;
	// otherwise mon_w sets the start when the motor comes on.
	m_revolution_start_time = m_mon ? attotime::never : machine().scheduler().current_time();
	m_revolution_count = 0;
	index_resync();

	// Passing through 1 first gives the callback two calls for each mount, even when the final
	// value equals the old one.
	m_wpt = 1;
	notify(m_cur_wpt_cb, 1);
	m_wpt = (is_readonly() || !writable) ? 1 : 0;
	notify(m_cur_wpt_cb, m_wpt);

	// An always-on drive starts turning with the disk and is ready at once. A drive whose motor
	// was already running has to count index pulses again for the new disk.
	if (m_motor_always_on)
		mon_w(0);
	else if (!m_mon)
		m_ready_counter = 2;
	// Other drives keep the change flag at 0 until the head is stepped; see stp_w and
	// seek_phase_w.
	if (m_dskchg_writable)
		m_dskchg = 1;
}

// The disk is saved into memory first, and only a complete result replaces
// the file, so a failing save never destroys the disk; the image then stays
// dirty and is tried again at the next commit.
void floppy_image_device::commit_image()
{
	// Cleared up front and set again on each failure worth retrying: no memory, a failed save or a
	// failed write. The other early returns leave it clear, so those changes are not tried again
	// unless the image changes once more.
	m_image_dirty = false;
	if (!m_image)
		return;
	// Without an output format on a writable disk the function returns silently. A read-only disk,
	// or a format that cannot save, brings the message once per mounted disk.
	if (!m_output_format || !m_output_format->supports_save())
	{
		if (!m_output_format && !is_readonly())
			return;
		if (!m_unsaveable_warned)
		{
			m_unsaveable_warned = true;
			machine().show_popup_message("Changes to %s are not kept: its format cannot be written", basename());
			osd_print_warning("%s: changes to %s are not kept: its format cannot be written\n", tag(), basename());
		}
		return;
	}
	if (!has_open_file())
		return;

	std::vector<u8> data;
	std::unique_ptr<util::random_read_write> memory = util::make_vector_read_writer(data);
	std::unique_ptr<util::random_read_write> io = memory ? util::make_filling_read_writer_ref(*memory, 0xff) : nullptr;
	if (!io)
	{
		machine().show_popup_message("Error, out of memory");
		m_image_dirty = true;
		return;
	}
	if (!m_output_format->save(*io, m_variants, *m_image))
	{
		machine().show_popup_message("Error, unable to save image %s", basename());
		osd_print_error("%s: unable to save image %s\n", tag(), basename());
		m_image_dirty = true;
		return;
	}

	util::core_file &file = image_core_file();
	std::size_t actual = 0;
	// A write that reports success but stores fewer bytes is treated as an I/O error.
	std::error_condition err = file.write_at_offset(0, data.data(), data.size(), actual);
	if (!err && actual != data.size())
		err = std::errc::io_error;
	// The file is cut to the new size: a 700,000 byte result written over a 900,000 byte file
	// would otherwise keep 200,000 old bytes at its end.
	if (!err)
		err = file.set_length(data.size());
	if (!err)
		err = file.flush();
	if (err)
	{
		machine().show_popup_message("Error, unable to write image %s: %s", basename(), err.message());
		osd_print_error("%s: unable to write image %s: %s\n", tag(), basename(), err.message());
		m_image_dirty = true;
	}
}

// Names the best format for a file without mounting it. Unlike call_load it ignores the extension,
// so the two can differ when scores are close. A null result with no error set means the file was
// readable but not recognised.
floppy_image_format_t const *floppy_image_device::identify(std::string_view path)
{
	// the errors recorded are this identification's, not an earlier load's
	clear_error();
	util::core_file::ptr file;
	std::error_condition const err = util::core_file::open_file(path, OPEN_FLAG_FOR_READ, file);
	if (err)
	{
		set_image_error(err);
		return nullptr;
	}
	std::unique_ptr<util::random_read> io = util::make_filling_reader_ref(*file, 0xff);
	if (!io)
	{
		set_image_error(std::errc::not_enough_memory);
		return nullptr;
	}
	int best = 0;
	floppy_image_format_t const *best_format = nullptr;
	for (floppy_image_format_t const *format : m_formats)
	{
		int const score = format->identify(*io, m_form_factor, m_variants);
		if (score > best)
		{
			best = score;
			best_format = format;
		}
	}
	return best_format;
}

void floppy_image_device::setup_output_format(floppy_image_format_t const *format)
{
	m_output_format = format;
	// Committed at once even when the image is not marked dirty, so the file is written in the new
	// format without waiting for a change.
	if (m_image)
		commit_image();
}

void floppy_image_device::format_with_filesystem(fs_choice const &choice, fs::meta_data const &meta)
{
	if (!m_image)
		return;
	// A choice without a format carries just a key, and the blank layout is made directly in the
	// mounted image.
	if (!choice.format)
		fs::unformatted_image::format_image(choice.key, *m_image);
	else
	{
		// build the file system in memory, then read it in through the
		// kind's format as if it were a file; the image stays blank when
		// any step fails
		std::vector<u8> bytes(choice.image_size, 0);
		// The file system writes through this block device into bytes, which the format then reads
		// back below; bytes therefore has to outlive both.
		fs::fsblk_vec_t blockdev(bytes);
		std::unique_ptr<fs::filesystem_t> const filesystem = choice.manager ? choice.manager->mount(blockdev) : nullptr;
		std::string failure;
		if (!filesystem)
			failure = "no file system to format";
		else
		{
			try
			{
				if (std::error_condition const err = filesystem->format(meta))
					failure = err.message();
				else
				{
					auto const io = util::make_memory_reader_filled(bytes.data(), bytes.size(), 0xff);
					int tracks, heads;
					m_image->allocated_geometry(tracks, heads);
					// Loading into a second image with the same geometry keeps the mounted one
					// untouched until the load has succeeded.
					floppy_image loaded(tracks, heads, m_image->form_factor());
					if (!io || !choice.format->load(*io, 0, m_variants, loaded))
						failure = "the formatted image does not load";
					else
						*m_image = std::move(loaded);
				}
			}
			catch (std::exception const &e)
			{
				failure = e.what();
			}
		}
		if (!failure.empty())
		{
			osd_print_error("%s: unable to format %s as %s: %s\n", tag(), basename(), choice.description ? choice.description : choice.name, failure);
			return;
		}
	}
	// Reached only when formatting succeeded. The file itself is written at the next commit, for
	// example when the motor stops.
	m_image_dirty = true;
}


//**************************************************************************
//  ROTATION, INDEX AND READY
//**************************************************************************

void floppy_image_device::set_rpm(float rpm)
{
	// rpm must not be 0 when it differs from the current value, because the revolution time is 60
	// / rpm. At 300 rpm a turn takes 0.2 s and the angular speed is 5 * REV units per second.
	if (rpm == m_rpm)
		return;
	m_rpm = rpm;
	m_rev_time = time_of_seconds(60.0 / rpm);
	m_angular_speed = rpm / 60.0 * REV;
}

// The end of the revolution last recorded by index_resync, or never while the disk does not turn.
attotime floppy_image_device::next_index_time() const
{
	if (m_revolution_start_time.is_never())
		return attotime::never;
	return m_revolution_start_time + m_rev_time;
}

// Brings the revolution start up to the present, sets the index line and arms the timer for the
// next edge. It runs from the timer and is also called directly when a disk or the motor starts.
void floppy_image_device::index_resync(s32 param)
{
	if (m_revolution_start_time.is_never())
	{
		if (m_idx)
		{
			m_idx = 0;
			notify(m_cur_index_pulse_cb, 0);
		}
		return;
	}

	attotime const now = machine().scheduler().current_time();
	attotime delta = now - m_revolution_start_time;
	// With a 0.2 s turn that began at 1.0 s and a present time of 1.45 s, delta falls from 0.45 to
	// 0.05, the start moves to 1.4 s and the count rises by 2. The count also feeds the weak bits.
	while (delta >= m_rev_time)
	{
		delta -= m_rev_time;
		m_revolution_start_time += m_rev_time;
		m_revolution_count++;
	}
	int const position = int(delta.as_double() * m_angular_speed + 0.5);

	int const new_idx = position < int(INDEX_HOLE_END);
	// Inside the hole the next edge is the hole's end, outside it the start of the next turn.
	// Subtracting delta turns both into delays from the present.
	if (new_idx)
		m_index_timer->arm(time_of_seconds(INDEX_HOLE_END / m_angular_speed) - delta);
	else
		m_index_timer->arm(m_rev_time - delta);

	if (new_idx != m_idx)
	{
		m_idx = new_idx;
		// Only rising index edges count, and only while the drive is not ready. A counter of 2
		// becomes 1 at the first edge and 0 at the second, which makes the drive ready.
		if (m_idx && m_ready)
		{
			m_ready_counter--;
			if (!m_ready_counter)
				set_ready(false);
		}
		notify(m_cur_index_pulse_cb, m_idx);
	}
}

void floppy_image_device::set_ready(bool state)
{
	if (state == m_ready)
		return;
	m_ready = state;
	// The LED lights for a ready drive only while that drive is the selected one.
	notify(m_cur_led_cb, (m_ds == m_drive_index && !state) ? 1 : 0);
	notify(m_cur_ready_cb, m_ready);
}


//**************************************************************************
//  LINES
//**************************************************************************

void floppy_image_device::mon_w(int state)
{
	if (m_mon == state)
		return;
	m_mon = state;

	// Running needs both a low motor line and a disk. Switching the motor on in an empty drive
	// takes the other branch and leaves the rotation stopped.
	if (!m_mon && m_image)
	{
		m_revolution_start_time = machine().scheduler().current_time();
		clear_flux_cache();
		if (m_motor_always_on)
			set_ready(false);
		else
			m_ready_counter = 2;
		// With the counter at 2 and the index line low, this call finds position 0, inside the
		// hole, and counts the first pulse at once. The drive is then ready one full turn later,
		// 0.2 s at 300 rpm.
		index_resync();
	}
	else
	{
		// Stopping the motor is a save point, so changes reach the file without waiting for the
		// disk to be removed.
		if (m_image_dirty)
			commit_image();
		clear_flux_cache();
		m_revolution_start_time = attotime::never;
		// The timer fires without delay, and index_resync, seeing a start time of never, drops an
		// index line that was still high.
		m_index_timer->arm(attotime::zero);
		if (!m_ready)
		{
			m_ready = true;
			notify(m_cur_led_cb, 0);
			notify(m_cur_ready_cb, 1);
		}
	}

	if (m_enable_sound && m_sound)
		m_sound->motor(!m_mon, bool(m_image));
}

void floppy_image_device::stp_w(int state)
{
	if (m_stp == state)
		return;
	// The cached interval belongs to the track under the head before the move.
	clear_flux_cache();
	m_stp = state;
	if (state)
	{
		m_subcyl = 0;
		return;
	}

	// The step happens when the line falls; the rising edge above just returns the head to the
	// whole track. A direction of 1 moves towards cylinder 0. At either end the head stays put,
	// with no sound and no track_changed.
	int const old = m_cyl;
	if (m_dir)
	{
		if (m_cyl)
			m_cyl--;
	}
	else if (m_cyl < m_tracks - 1)
		m_cyl++;
	if (m_cyl != old)
	{
		// The position is given as a fifth of the disk: cylinder 40 of 80 gives 40 * 5 / 80 = 2.
		// The sound device clamps it to the zones it has.
		if (m_enable_sound && m_sound)
			m_sound->step(m_cyl * 5 / std::max(m_tracks, 1));
		track_changed();
	}
	// A step pulse counts even when the head is already at the end and cannot move.
	if (exists() && !m_dskchg_writable && !m_dskchg)
		m_dskchg = 1;
	m_subcyl = 0;
}

void floppy_image_device::ss_w(int state)
{
	// The line is kept apart from the side in use, so a single-sided drive reads side 0 while the
	// Sony-type drives still see the line as a register bit.
	m_actual_ss = state;
	if (m_sides > 1)
		m_ss = state;
}

// Positions the head in quarter tracks from four stepper phases. One energised phase pulls it to
// an even target, two neighbouring phases to the odd target between them, and the pattern repeats
// every 8 quarters, or two cylinders. Other combinations leave the head where it is.
void floppy_image_device::seek_phase_w(int phases)
{
	m_phases = phases;
	int target;
	switch (phases)
	{
	case 1: target = 0; break;
	case 3: target = 1; break;
	case 2: target = 2; break;
	case 6: target = 3; break;
	case 4: target = 4; break;
	case 12: target = 5; break;
	case 8: target = 6; break;
	case 9: target = 7; break;
	default: return;
	}
	int const cur = m_cyl * 4 + m_subcyl;
	// A target exactly half a cycle away pulls equally both ways, so the head does not move.
	if (((target ^ cur) & 7) == 4)
		return;
	// The nearest position with the wanted phase is taken. From quarter 10 with target 7, (10 &
	// ~7) | 7 is 15, more than 4 away, so 8 is subtracted and the head goes to 7: cylinder 1,
	// quarter 3.
	int next = (cur & ~7) | target;
	if (next < cur - 4)
		next += 8;
	else if (next > cur + 4)
		next -= 8;
	if (next < 0)
		next = 0;
	// The upper stop is the last whole cylinder, without quarter steps beyond it.
	if (next > m_tracks * 4 - 4)
		next = m_tracks * 4 - 4;
	m_cyl = next >> 2;
	m_subcyl = next & 3;
	clear_flux_cache();
	if (next != cur && m_enable_sound && m_sound)
		m_sound->step(m_subcyl);
	if (next != cur && exists() && !m_dskchg_writable && !m_dskchg)
		m_dskchg = 1;
}

bool floppy_image_device::wpt_r() const
{
	// Energising the second phase makes the line read as protected, whatever the disk says.
	return m_wpt == 1 || (m_phases & 2);
}

bool floppy_image_device::writing_disabled() const
{
	return wpt_r();
}


//**************************************************************************
//  FLUX
//**************************************************************************

std::vector<u32> &floppy_image_device::current_track()
{
	// Returns a reference into the image, so write_flux edits the disk in place. The caller must
	// have checked that m_image is set.
	return m_image->cells(m_cyl, m_ss, m_subcyl);
}

void floppy_image_device::clear_flux_cache()
{
	// A start time of zero is the mark that makes next_flux_transition refill the cache.
	m_cache_start_time = attotime::zero;
	m_cache_end_time = attotime::zero;
	m_weak_start_time = attotime::zero;
	m_cache_index = 0;
	m_cache_entry = 0;
	m_cache_weak = false;
}

// Converts a time into a position from 0 to REV - 1 and the start of the turn it falls in. Times
// before the recorded start work too: with a 0.2 s turn starting at 1.0 s, a time of 0.95 s gives
// a start of 0.8 s and three quarters of REV. Nothing in the drive's state changes.
void floppy_image_device::rotation_position(attotime const &when, int &position, attotime &revolution_start) const
{
	attotime base = m_revolution_start_time;
	attotime delta = when - base;
	while (delta >= m_rev_time)
	{
		delta -= m_rev_time;
		base += m_rev_time;
	}
	while (delta < attotime::zero)
	{
		delta += m_rev_time;
		base -= m_rev_time;
	}
	position = int(delta.as_double() * m_angular_speed + 0.5);
	// Rounding to the nearest unit can reach REV just before the index; that is position 0 of the
	// following turn.
	if (position >= int(REV))
	{
		position -= int(REV);
		base += m_rev_time;
	}
	revolution_start = base;
}

void floppy_image_device::fill_flux_cache(attotime const &when)
{
	std::vector<u32> const &buf = current_track();
	std::size_t const n = buf.size();
	// At most one cell means there is no interval between two cells. The cache becomes one
	// interval without an end, and a missing cell counts as unmagnetized.
	if (n <= 1)
	{
		m_cache_start_time = attotime::zero;
		m_cache_end_time = attotime::never;
		m_cache_index = 0;
		m_cache_entry = n ? buf[0] : floppy_image::CELL_UNMAGNETIZED;
		classify_flux_cache();
		return;
	}

	int position;
	attotime base;
	rotation_position(when, position, base);
	u32 const pos = u32(position);
	// Finds the first cell beyond the position, so the one before it opens the interval. With
	// cells at 100, 500 and 900, position 600 finds 900 and steps back to 500. Position 50 finds
	// 100, and the interval is the one that began at 900 a turn earlier.
	std::size_t i = std::size_t(std::upper_bound(buf.begin(), buf.end(), pos,
			[] (u32 p, u32 cell) { return p < (cell & floppy_image::CELL_POSITION_MASK); }) - buf.begin());
	// before the first word, the interval is the one that began with the
	// last word of the previous revolution, so that the first transition
	// after the index is not skipped
	if (i)
		i--;
	else
	{
		i = n - 1;
		base -= m_rev_time;
	}

	// Positions are rounded, so the interval found may end at or before the requested time. The
	// loop moves on, across the index if needed, until the end lies later; its bound keeps it
	// finite.
	for (int round = 0; round < 4 * int(n) + 4; round++)
	{
		m_cache_index = int(i);
		m_cache_start_time = base + time_of_seconds((buf[i] & floppy_image::CELL_POSITION_MASK) / m_angular_speed);
		m_cache_entry = buf[i];
		i++;
		if (i == n)
		{
			i = 0;
			base += m_rev_time;
		}
		m_cache_end_time = base + time_of_seconds((buf[i] & floppy_image::CELL_POSITION_MASK) / m_angular_speed);
		if (m_cache_end_time > when)
			break;
	}
	classify_flux_cache();
}

// Decides whether the interval ends in an exact transition or yields random ones. An unmagnetized
// or damaged zone is weak from its start. With the default threshold an 8 µs gap is exact, while a
// 40 µs gap gives random transitions from 16 µs after its start.
void floppy_image_device::classify_flux_cache()
{
	u32 const code = m_cache_entry & floppy_image::CELL_CODE_MASK;
	if (code == floppy_image::CELL_UNMAGNETIZED || code == floppy_image::CELL_DAMAGED)
	{
		m_cache_weak = true;
		m_weak_start_time = m_cache_start_time;
	}
	else if (!m_cache_end_time.is_never() && m_cache_end_time - m_cache_start_time < m_weak_gap_threshold)
	{
		m_cache_weak = false;
		m_weak_start_time = attotime::never;
	}
	else
	{
		m_cache_weak = true;
		m_weak_start_time = m_cache_start_time + attotime::from_usec(16);
	}
}

namespace {

// A fixed integer mix with unsigned arithmetic that wraps at 32 bits, so equal inputs give equal
// results on each run.
u32 jenkins_hash(u32 a)
{
	a = a + 0x7ed55d16 + (a << 12);
	a = a ^ 0xc761c23c ^ (a >> 19);
	a = a + 0x165667b1 + (a << 5);
	a = (a + 0xd3a2646c) ^ (a << 9);
	a = a + 0xfd7046c5 + (a << 3);
	a = a ^ 0xb55a4f09 ^ (a >> 16);
	return a;
}

} // anonymous namespace

bool floppy_image_device::cache_is_weak_bit(int slot) const
{
	// The bit depends only on the revolution, the cell and the slot. Asking again within one turn
	// gives the same answer, while another turn generally gives another pattern; no random
	// generator state has to be saved.
	return jenkins_hash(jenkins_hash(jenkins_hash(jenkins_hash(u32(m_revolution_count)) ^ 0x4242) + u32(m_cache_index)) + u32(slot)) & 1;
}

// hot path: called once per transition by a controller's data separator
attotime floppy_image_device::next_flux_transition(attotime const &when)
{
	if (!m_image || m_mon)
		return attotime::never;

	if (when < m_cache_start_time || m_cache_start_time.is_zero() || (!m_cache_end_time.is_never() && when >= m_cache_end_time))
		fill_flux_cache(when);

	// In an exact interval the one transition left is the cell that ends it.
	if (!m_cache_weak)
		return m_cache_end_time;

	// A weak zone is divided into 4 µs slots, each with a possible transition at its middle. Slot
	// 3 of a zone has its candidate at 2 µs * (2 * 3 + 1) = 14 µs from the zone's start.
	static constexpr attotime SLOT = attotime::from_usec(4);
	static constexpr attotime HALF_SLOT = attotime::from_usec(2);
	u64 k = 0;
	if (when >= m_weak_start_time)
	{
		attotime const since = when - m_weak_start_time;
		k = u64(since.as_attoseconds() / SLOT.as_attoseconds());
		// A span of a second or more does not fit a plain attosecond count, so the slot is then
		// computed in floating point. This occurs on tracks whose single interval starts at time
		// zero.
		if (since.seconds() > 0)
			k = u64(since.as_double() / SLOT.as_double());
	}
	attotime t = m_weak_start_time + HALF_SLOT * u32(2 * k + 1);
	for (;;)
	{
		if (t >= m_cache_end_time)
			return m_cache_end_time;
		// The candidate must lie strictly after the requested time, so a caller that passes back
		// the time it received moves forward.
		if (t > when && cache_is_weak_bit(int(k)))
			return t;
		t += SLOT;
		k++;
	}
}

// hot path: runs at every checkpoint of a controller that writes, often for a
// few cells; the spans are windows on one list of positions kept between
// calls, and the track is searched by halves and overwritten in place
void floppy_image_device::write_flux(attotime const &start, attotime const &end, int transition_count, attotime const *transitions)
{
	if (!m_image || m_mon || writing_disabled())
		return;
	// Set even for a call without transitions, since that erases the cells between start and end.
	m_image_dirty = true;
	clear_flux_cache();

	// the written positions, and the spans of the track they replace: from
	// start to end, the transitions in [first, last) of the positions
	std::vector<int> &pos = m_write_positions;
	std::vector<write_span> &spans = m_write_spans;
	// A negative count is treated as none. The transitions are expected in time order, because the
	// window searches below stop at the first position that fails.
	std::size_t const count = std::size_t(transition_count > 0 ? transition_count : 0);
	pos.resize(count);
	spans.clear();
	write_span whole{ 0, 0, 0, count };
	attotime base;
	rotation_position(start, whole.start, base);
	rotation_position(end, whole.end, base);
	for (std::size_t i = 0; i < count; i++)
		rotation_position(transitions[i], pos[i], base);
	spans.push_back(whole);

	// a span across the index is cut in two
	if (spans[0].end < spans[0].start)
	{
		// A write from REV - 100 to 50 becomes [REV - 100, REV) and [0, 50). With transitions at
		// REV - 40 and 20, the scan stops at 20, so the first part takes one transition and the
		// wrapped part the other.
		write_span &s = spans[0];
		std::size_t first_low = s.first;
		while (first_low < s.last && pos[first_low] >= s.start)
			first_low++;
		write_span const wrapped{ 0, s.end, first_low, s.last };
		s.end = int(REV);
		s.last = first_low;
		spans.push_back(wrapped);
	}

	std::vector<u32> &buf = current_track();
	// An empty track is first described as one unmagnetized zone over the whole turn, which gives
	// the splice below a zone to cut open.
	if (buf.empty())
	{
		buf.push_back(floppy_image::CELL_UNMAGNETIZED);
		buf.push_back(floppy_image::CELL_ZONE_END | (REV - 1));
	}

	// the first transition of the window at or after p (or after p)
	auto first_at_or_after = [&pos] (write_span const &s, int p) { std::size_t i = s.first; while (i < s.last && pos[i] < p) i++; return i; };
	auto first_after = [&pos] (write_span const &s, int p) { std::size_t i = s.first; while (i < s.last && pos[i] <= p) i++; return i; };

	// damaged zones stay as they are: writing goes around them.  Only the
	// cells from the one before a span's start to its end can begin a zone
	// that reaches into it
	auto const position_below = [] (u32 cell, int p) { return int(cell & floppy_image::CELL_POSITION_MASK) < p; };
	// For cells at 100, 500 and 900 and a span from 600 to 950 this gives indices 1 up to 3: the
	// cell at 500, which may open a zone reaching into the span, and the one at 900.
	auto const cells_touching = [&buf, &position_below] (write_span const &s) {
		std::size_t const lo = std::size_t(std::lower_bound(buf.begin(), buf.end(), s.start, position_below) - buf.begin());
		std::size_t const hi = std::size_t(std::lower_bound(buf.begin() + std::ptrdiff_t(lo), buf.end(), s.end, position_below) - buf.begin());
		return std::pair<std::size_t, std::size_t>(lo ? lo - 1 : 0, hi);
	};
	std::pair<std::size_t, std::size_t> zone_range[2] = { cells_touching(spans[0]), { 0, 0 } };
	if (spans.size() > 1)
	{
		// the wrapped span lies before the first one on the track
		zone_range[1] = zone_range[0];
		zone_range[0] = cells_touching(spans[1]);
		// The two ranges are kept apart so that a cell near both spans is not handled twice.
		if (zone_range[1].first < zone_range[0].second)
			zone_range[1].first = zone_range[0].second;
	}
	for (std::size_t z = zone_range[0].first; z != buf.size(); z++)
	{
		if (z == zone_range[0].second)
		{
			if (z < zone_range[1].first)
				z = zone_range[1].first;
			if (z >= zone_range[1].second || z >= buf.size())
				break;
		}
		if ((buf[z] & floppy_image::CELL_CODE_MASK) != floppy_image::CELL_DAMAGED)
			continue;
		int const zs = int(buf[z] & floppy_image::CELL_POSITION_MASK);
		// A zone runs up to and including the position of the next cell, or to the end of the turn
		// when it is the last cell. Spans, in contrast, exclude their end.
		int const ze = z + 1 < buf.size() ? int(buf[z + 1] & floppy_image::CELL_POSITION_MASK) : int(REV - 1);
		std::size_t const span_count = spans.size();
		for (std::size_t i = 0; i != span_count; )
		{
			write_span &s = spans[i];
			if (!(s.start <= ze && zs < s.end))
			{
				i++;
				continue;
			}
			if (s.start < zs && ze < s.end - 1)
			{
				// A zone from 300 to 400 inside a span from 100 to 1000 leaves 100 to 300 and 401
				// to 1000. The second part is built before the first is trimmed, since its search
				// needs the old end of the window. s is not used after push_back, which may move
				// the list.
				write_span const after{ ze + 1, s.end, first_after(s, ze), s.last };
				s.end = zs;
				s.last = first_at_or_after(s, zs);
				spans.push_back(after);
				i++;
			}
			else if (s.start < zs)
			{
				s.end = zs;
				s.last = first_at_or_after(s, zs);
				i++;
			}
			else if (ze < s.end - 1)
			{
				// The zone covers the span's beginning, so writing starts just behind it and the
				// transitions that fell into the zone are dropped.
				s.start = ze + 1;
				s.first = first_after(s, ze);
				i++;
			}
			else
			{
				spans.erase(spans.begin() + std::ptrdiff_t(i));
				// the list shrank: the spans appended for this zone moved down
				if (i >= spans.size())
					break;
				continue;
			}
		}
	}

	// splice each span into the track; the track's positions ascend
	for (write_span const &s : spans)
	{
		// The cells [a, b) are those at or after the span's start and before its end.
		std::size_t a = std::size_t(std::lower_bound(buf.begin(), buf.end(), s.start, position_below) - buf.begin());
		std::size_t b = std::size_t(std::lower_bound(buf.begin() + std::ptrdiff_t(a), buf.end(), s.end, position_below) - buf.begin());

		// A zone end found first means that the span starts inside a zone opened by an earlier
		// cell. That zone is closed just before the span.
		if (a < buf.size() && (buf[a] & floppy_image::CELL_CODE_MASK) == floppy_image::CELL_ZONE_END)
		{
			u32 const x = floppy_image::CELL_ZONE_END | u32(s.start ? s.start - 1 : 0);
			if (a == b)
			{
				// The zone surrounds the whole span, so it is reopened behind it with the same
				// code. On a blank track, a span from 1000 to 2000 leaves a zone from 0 to 999,
				// the new transitions, and a zone from 2000 to the end. The insertion point lies
				// between the two new cells.
				u32 const zone_code = a ? (buf[a - 1] & floppy_image::CELL_CODE_MASK) : floppy_image::CELL_UNMAGNETIZED;
				u32 const pair[2] = { x, zone_code | u32(s.end) };
				buf.insert(buf.begin() + std::ptrdiff_t(a), pair, pair + 2);
				a = b = a + 1;
			}
			else
			{
				// The zone ended within the span: its end cell is moved to the span's start and
				// kept out of the replaced range.
				buf[a] = x;
				a++;
			}
		}
		// Here the zone began inside the span and ends behind it. Its opening cell is moved to the
		// span's end; otherwise the zone end would remain without a beginning.
		if (b < buf.size() && b > a && (buf[b] & floppy_image::CELL_CODE_MASK) == floppy_image::CELL_ZONE_END)
		{
			b--;
			buf[b] = floppy_image::CELL_UNMAGNETIZED | u32(s.end);
		}
		if (b < a)
			b = a;

		// the cells [a, b) give way to the span's transitions on the track
		std::size_t at = a;
		for (std::size_t i = s.first; i < s.last; i++)
		{
			// A transition is stored as its bare position, with no code bits. Old cells are
			// overwritten in order, so a write with about as many transitions as before moves
			// little memory.
			int const p = pos[i];
			if (p < 0 || p >= int(REV))
				continue;
			if (at < b)
				buf[at] = u32(p);
			else
			{
				// more transitions than cells: the rest go in at once
				std::size_t extra = 0;
				for (std::size_t j = i; j < s.last; j++)
					extra += (pos[j] >= 0 && pos[j] < int(REV)) ? 1 : 0;
				// Five transitions over three old cells overwrite three and insert the other two
				// with one shift of the tail, not one shift each.
				buf.insert(buf.begin() + std::ptrdiff_t(at), extra, 0);
				for (std::size_t j = i; j < s.last; j++)
					if (pos[j] >= 0 && pos[j] < int(REV))
						buf[at++] = u32(pos[j]);
				// The rest has been stored, so the range is marked as used up and the erase below
				// finds nothing to remove.
				b = at;
				break;
			}
			at++;
		}
		// Fewer transitions than old cells: the cells left over are removed so that the old signal
		// does not show through.
		if (at < b)
			buf.erase(buf.begin() + std::ptrdiff_t(at), buf.begin() + std::ptrdiff_t(b));
	}
	clear_flux_cache();
}


//**************************************************************************
//  DRIVE TYPES
//**************************************************************************

namespace {

struct drive_traits
{
	u32 form_factor;
	int tracks;
	int sides;
	float rpm;
	bool motor_always_on;
	bool dskchg_writable;
	bool no_trk00;
	std::initializer_list<u32> variants;
};

} // anonymous namespace

// Creates a drive class and its device type from one row of data. The values are applied by
// setup_characteristics during configuration, while init() runs in the constructor for settings
// outside the table. The trailing arguments are the disk variants the drive accepts.
#define FLOPPY_DRIVE_TYPE(Type, Class, Short, Full, Form, Tracks, Sides, Rpm, Always, Dskchg, NoTrk0, ...) \
	class Class : public floppy_image_device \
	{ \
	public: \
		Class(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock) \
			: floppy_image_device(mconfig, Type, tag, owner, clock) { init(); } \
	protected: \
		void setup_characteristics() override \
		{ \
			m_form_factor = Form; \
			m_tracks = Tracks; \
			m_sides = Sides; \
			set_rpm(Rpm); \
			m_motor_always_on = Always; \
			m_dskchg_writable = Dskchg; \
			if (NoTrk0) m_has_trk00_sensor = false; \
			m_variants = { __VA_ARGS__ }; \
		} \
	private: \
		void init(); \
	}; \
	DEFINE_DEVICE_TYPE(Type, Class, Short, Full)

// The macro above only declares init(), and the constructor calls it, so each class needs a
// definition.
#define INIT_NONE(Class) void Class::init() { }

using fi = floppy_image;

// After the names come form factor, tracks, sides, rpm, motor always on, writable disk change flag
// and missing track 0 sensor. This row is 42 tracks, one side and 300 rpm with all three flags
// off.
FLOPPY_DRIVE_TYPE(FLOPPY_3_SSDD, floppy_3_ssdd, "floppy_3_ssdd", "3\" single-sided floppy drive", fi::FORM_3, 42, 1, 300, false, false, false, fi::SSDD)
FLOPPY_DRIVE_TYPE(FLOPPY_3_DSDD, floppy_3_dsdd, "floppy_3_dsdd", "3\" double-sided floppy drive", fi::FORM_3, 42, 2, 300, false, false, false, fi::SSDD, fi::DSDD)
FLOPPY_DRIVE_TYPE(FLOPPY_35_SSDD, floppy_35_ssdd, "floppy_35_ssdd", "3.5\" single-sided double density floppy drive", fi::FORM_35, 84, 1, 300, false, false, false, fi::SSSD, fi::SSDD)
FLOPPY_DRIVE_TYPE(FLOPPY_35_DD, floppy_35_dd, "floppy_35_dd", "3.5\" double density floppy drive", fi::FORM_35, 84, 2, 300, false, false, false, fi::SSSD, fi::SSDD, fi::DSDD)
FLOPPY_DRIVE_TYPE(FLOPPY_35_HD, floppy_35_hd, "floppy_35_hd", "3.5\" high density floppy drive", fi::FORM_35, 84, 2, 300, false, false, false, fi::SSSD, fi::SSDD, fi::DSDD, fi::DSHD)
FLOPPY_DRIVE_TYPE(FLOPPY_35_ED, floppy_35_ed, "floppy_35_ed", "3.5\" extended density floppy drive", fi::FORM_35, 84, 2, 300, false, false, false, fi::SSSD, fi::SSDD, fi::DSDD, fi::DSHD, fi::DSED)
FLOPPY_DRIVE_TYPE(FLOPPY_525_SSSD_35T, floppy_525_sssd_35t, "floppy_525_sssd_35t", "5.25\" single-sided single density 35-track floppy drive", fi::FORM_525, 35, 1, 300, false, false, false, fi::SSSD)
FLOPPY_DRIVE_TYPE(FLOPPY_525_SD_35T, floppy_525_sd_35t, "floppy_525_sd_35t", "5.25\" double-sided single density 35-track floppy drive", fi::FORM_525, 35, 2, 300, false, false, false, fi::SSSD, fi::DSSD)
FLOPPY_DRIVE_TYPE(FLOPPY_525_VTECH, floppy_525_vtech, "floppy_525_vtech", "5.25\" single-sided single density VTECH floppy drive", fi::FORM_525, 40, 1, 85, false, false, false, fi::SSSD)
FLOPPY_DRIVE_TYPE(FLOPPY_525_SSSD, floppy_525_sssd, "floppy_525_sssd", "5.25\" single-sided single density floppy drive", fi::FORM_525, 42, 1, 300, false, false, false, fi::SSSD)
FLOPPY_DRIVE_TYPE(FLOPPY_525_SD, floppy_525_sd, "floppy_525_sd", "5.25\" single density floppy drive", fi::FORM_525, 42, 2, 300, false, false, false, fi::SSSD)
FLOPPY_DRIVE_TYPE(FLOPPY_525_SSDD, floppy_525_ssdd, "floppy_525_ssdd", "5.25\" single-sided double density floppy drive", fi::FORM_525, 42, 1, 300, false, false, false, fi::SSSD, fi::SSDD)
FLOPPY_DRIVE_TYPE(FLOPPY_525_DD, floppy_525_dd, "floppy_525_dd", "5.25\" double density floppy drive", fi::FORM_525, 42, 2, 300, false, false, false, fi::SSSD, fi::SSDD, fi::DSDD)
FLOPPY_DRIVE_TYPE(FLOPPY_525_SSQD, floppy_525_ssqd, "floppy_525_ssqd", "5.25\" single-sided quad density floppy drive", fi::FORM_525, 84, 1, 300, false, false, false, fi::SSSD, fi::SSDD, fi::SSQD)
FLOPPY_DRIVE_TYPE(FLOPPY_525_QD, floppy_525_qd, "floppy_525_qd", "5.25\" quad density floppy drive", fi::FORM_525, 84, 2, 300, false, false, false, fi::SSSD, fi::SSDD, fi::SSQD, fi::DSSD, fi::DSDD, fi::DSQD)
FLOPPY_DRIVE_TYPE(FLOPPY_525_HD, floppy_525_hd, "floppy_525_hd", "5.25\" high density floppy drive", fi::FORM_525, 84, 2, 360, false, false, false, fi::SSSD, fi::SSDD, fi::SSQD, fi::DSDD, fi::DSQD, fi::DSHD)
FLOPPY_DRIVE_TYPE(FLOPPY_8_SSSD, floppy_8_sssd, "floppy_8_sssd", "8\" single-sided single density floppy drive", fi::FORM_8, 77, 1, 360, true, false, false, fi::SSSD)
FLOPPY_DRIVE_TYPE(FLOPPY_8_DSSD, floppy_8_dssd, "floppy_8_dssd", "8\" double-sided single density floppy drive", fi::FORM_8, 77, 2, 360, true, false, false, fi::SSSD, fi::DSSD)
FLOPPY_DRIVE_TYPE(FLOPPY_8_SSDD, floppy_8_ssdd, "floppy_8_ssdd", "8\" single-sided double density floppy drive", fi::FORM_8, 77, 1, 360, true, false, false, fi::SSSD, fi::SSDD)
FLOPPY_DRIVE_TYPE(FLOPPY_8_DSDD, floppy_8_dsdd, "floppy_8_dsdd", "8\" double-sided double density floppy drive", fi::FORM_8, 77, 2, 360, true, false, false, fi::SSSD, fi::SSDD, fi::DSDD)
FLOPPY_DRIVE_TYPE(EPSON_SMD_165, epson_smd_165, "epson_smd_165", "EPSON SMD-165 Floppy Disk Drive", fi::FORM_35, 40, 2, 300, false, false, false, fi::SSSD, fi::DSSD)
FLOPPY_DRIVE_TYPE(EPSON_SD_320, epson_sd_320, "epson_sd_320", "EPSON SD-320 Mini-Floppy Disk Drive", fi::FORM_525, 40, 2, 300, false, false, false, fi::SSSD, fi::SSDD, fi::DSDD)
FLOPPY_DRIVE_TYPE(EPSON_SD_321, epson_sd_321, "epson_sd_321", "EPSON SD-321 Mini-Floppy Disk Drive", fi::FORM_525, 40, 2, 300, false, false, false, fi::SSSD, fi::SSDD, fi::DSDD)
FLOPPY_DRIVE_TYPE(PANA_JU_363, pana_ju_363, "pana_ju_363", "Panasonic JU-363 Flexible Disk Drive", fi::FORM_35, 84, 2, 300, false, true, false, fi::SSSD, fi::SSDD, fi::DSDD)
FLOPPY_DRIVE_TYPE(SONY_OA_D31V, sony_oa_d31v, "sony_oa_d31v", "Sony OA-D31V Micro Floppydisk Drive", fi::FORM_35, 70, 1, 600, false, true, false, fi::SSSD, fi::SSDD)
FLOPPY_DRIVE_TYPE(SONY_OA_D32W, sony_oa_d32w, "sony_oa_d32w", "Sony OA-D32W Micro Floppydisk Drive", fi::FORM_35, 80, 2, 600, false, true, false, fi::SSSD, fi::SSDD, fi::DSDD)
FLOPPY_DRIVE_TYPE(SONY_OA_D32V, sony_oa_d32v, "sony_oa_d32v", "Sony OA-D32V Micro Floppydisk Drive", fi::FORM_35, 80, 1, 600, false, true, false, fi::SSSD, fi::SSDD)
FLOPPY_DRIVE_TYPE(TEAC_FD_30A, teac_fd_30a, "teac_fd_30a", "TEAC FD-30A FDD", fi::FORM_3, 40, 1, 300, false, false, false, fi::SSDD)
FLOPPY_DRIVE_TYPE(TEAC_FD_55E, teac_fd_55e, "teac_fd_55e", "TEAC FD-55E FDD", fi::FORM_525, 80, 1, 300, false, false, false, fi::SSSD, fi::SSDD, fi::SSQD)
FLOPPY_DRIVE_TYPE(TEAC_FD_55F, teac_fd_55f, "teac_fd_55f", "TEAC FD-55F FDD", fi::FORM_525, 80, 2, 300, false, false, false, fi::SSSD, fi::SSDD, fi::SSQD, fi::DSSD, fi::DSDD, fi::DSQD)
FLOPPY_DRIVE_TYPE(TEAC_FD_55G, teac_fd_55g, "teac_fd_55g", "TEAC FD-55G FDD", fi::FORM_525, 77, 2, 360, false, false, false, fi::SSSD, fi::SSDD, fi::SSQD, fi::DSDD, fi::DSQD, fi::DSHD)
FLOPPY_DRIVE_TYPE(ALPS_3255190X, alps_3255190x, "alps_3255190x", "ALPS 32551901/32551902 Floppy Drive", fi::FORM_525, 84, 1, 300, false, false, false, fi::SSSD)
FLOPPY_DRIVE_TYPE(IBM_6360, ibm_6360, "ibm_6360", "IBM 6360 8\" single-sided single density floppy drive", fi::FORM_8, 77, 1, 360, true, false, true, fi::SSSD)

INIT_NONE(floppy_3_ssdd) INIT_NONE(floppy_3_dsdd) INIT_NONE(floppy_35_ssdd) INIT_NONE(floppy_35_dd) INIT_NONE(floppy_35_hd) INIT_NONE(floppy_35_ed)
INIT_NONE(floppy_525_sssd_35t) INIT_NONE(floppy_525_sd_35t) INIT_NONE(floppy_525_sssd) INIT_NONE(floppy_525_sd) INIT_NONE(floppy_525_ssdd)
INIT_NONE(floppy_525_dd) INIT_NONE(floppy_525_ssqd) INIT_NONE(floppy_525_qd) INIT_NONE(floppy_525_hd) INIT_NONE(floppy_8_sssd) INIT_NONE(floppy_8_dssd)
INIT_NONE(floppy_8_ssdd) INIT_NONE(floppy_8_dsdd) INIT_NONE(epson_smd_165) INIT_NONE(epson_sd_320) INIT_NONE(epson_sd_321) INIT_NONE(pana_ju_363)
INIT_NONE(sony_oa_d31v) INIT_NONE(sony_oa_d32w) INIT_NONE(sony_oa_d32v) INIT_NONE(teac_fd_30a) INIT_NONE(teac_fd_55e) INIT_NONE(teac_fd_55f)
INIT_NONE(teac_fd_55g) INIT_NONE(alps_3255190x) INIT_NONE(ibm_6360)

// the VTECH drive reads gaps up to 64 µs exactly
void floppy_525_vtech::init() { m_weak_gap_threshold = attotime::from_usec(64); }


//**************************************************************************
//  SONY-TYPE 3.5" DRIVES
//**************************************************************************

namespace {

// the drive's registers, as commands at the strobe and as status bits
enum : u8
{
	// The low three bits come from the phase lines and bit 3 from the side select line, so
	// registers 8 and up need that line high.
	REG_DIR_NEXT = 0, REG_STEP_ON = 1, REG_MOTOR_ON = 2, REG_EJECT_OFF = 3,
	REG_DIR_PREV = 4, REG_STEP_OFF = 5, REG_MOTOR_OFF = 6, REG_EJECT_ON = 7,
	REG_MFM_MODE_ON = 9, REG_DSKCHG_CLEAR = 12, REG_GCR_MODE_ON = 13
};

// Indexed by m_reg, which has to stay within 0 to 15; the masks in seek_phase_w and the load check
// keep it there.
char const *const REGISTER_NAMES[16] = {
	"DirNext", "StepOn", "MotorOn", "EjectOff", "DirPrev", "StepOff", "MotorOff", "EjectOn",
	"-", "MFMModeOn", "-", "-", "DskchgClear", "GCRModeOn", "-", "-" };

// the tachometer gives 60 pulses per revolution, each 1% of its period
constexpr int TACHO_PERIOD = 3'333'334;
constexpr int TACHO_PULSE = 20'000;

} // anonymous namespace

mac_floppy_device::mac_floppy_device(machine_config const &mconfig, device_type type, char const *tag, device_t *owner, u32 clock)
	: floppy_image_device(mconfig, type, tag, owner, clock)
{
}

void mac_floppy_device::on_start()
{
	floppy_image_device::on_start();
	save_item(m_reg, "m_reg");
	save_item(m_strb, "m_strb");
	save_item(m_mfm_mode, "mfm_mode");
	save_state_registry &save = machine().save();
	if (save.registration_open())
		save.add_load_check_callback(save_check_delegate(
				[this] () -> std::string
				{
					return save_check(*this).range("register", m_reg, 0, 15).flag("strobe", m_strb).flag("MFM mode flag", m_mfm_mode).message();
				},
				"mac_floppy_device::check_load"));
}

void mac_floppy_device::on_reset()
{
	floppy_image_device::on_reset();
	// A drive that supports MFM starts in that mode after each reset, the others in GCR.
	m_mfm_mode = m_has_mfm;
	m_reg = 0;
	m_strb = 0;
}

// a loaded state may have run in the other mode: its speed follows
void mac_floppy_device::on_after_load()
{
	floppy_image_device::on_after_load();
	track_changed();
}

// In GCR mode the speed rises in five zones of 16 cylinders, so cylinder 40 turns at 472 rpm. In
// MFM mode it depends on the medium and not on the cylinder.
void mac_floppy_device::apply_zone_speed()
{
	float rpm;
	if (m_mfm_mode)
		rpm = is_2m_media() ? 600 : 300;
	else if (m_cyl < 16)
		rpm = 394;
	else if (m_cyl < 32)
		rpm = 429;
	else if (m_cyl < 48)
		rpm = 472;
	else if (m_cyl < 64)
		rpm = 525;
	else
		rpm = 590;
	if (rpm != m_rpm)
		set_rpm(rpm);
}

void mac_floppy_device::aux_line_w(int state)
{
	// The line can only stop the motor; starting it takes the register command. The qualified call
	// goes straight to the base drive's method, past any override.
	if (!state && !m_mon)
		floppy_image_device::mon_w(1);
}

void mac_floppy_device::seek_phase_w(int phases)
{
	// Phases 0 to 2 and the side line select a register, and phase 3 is the strobe. With the side
	// line low, phases 10 (binary 1010) select register 2 with the strobe high, which switches the
	// motor on if the strobe was low before. The register is latched without a strobe too, for
	// wpt_r to read.
	m_reg = (m_actual_ss ? 8 : 0) | (phases & 7);
	u8 const strobe = (phases >> 3) & 1;
	bool const rising = !m_strb && strobe;
	m_strb = strobe;
	if (rising)
		run_command();
}

void mac_floppy_device::run_command()
{
	switch (m_reg)
	{
	case REG_DIR_NEXT:
		logerror("cmd step dir +1\n");
		m_dir = 0;
		break;
	case REG_STEP_ON:
		logerror("cmd step on\n");
		// A complete pulse: stp_w moves the head when the line falls and ignores a repeated level,
		// so without the return to 1 the next step command would do nothing.
		stp_w(0);
		stp_w(1);
		break;
	case REG_MOTOR_ON:
		logerror("cmd motor on\n");
		floppy_image_device::mon_w(0);
		break;
	case REG_EJECT_OFF:
		logerror("cmd end eject\n");
		break;
	case REG_DIR_PREV:
		logerror("cmd step dir -1\n");
		m_dir = 1;
		break;
	case REG_MOTOR_OFF:
		logerror("cmd motor off\n");
		floppy_image_device::mon_w(1);
		break;
	case REG_EJECT_ON:
		logerror("cmd start eject\n");
		// Software ejects the disk; call_unload is where pending changes are saved and the drive
		// is emptied.
		unload();
		break;
	case REG_MFM_MODE_ON:
		logerror("cmd mfm on\n");
		if (m_has_mfm)
		{
			// The mode changes before track_changed, because the speed is chosen from m_mfm_mode.
			m_mfm_mode = true;
			track_changed();
		}
		break;
	case REG_DSKCHG_CLEAR:
		logerror("cmd clear dskchg\n");
		m_dskchg = 1;
		break;
	case REG_GCR_MODE_ON:
		logerror("cmd gcr on\n");
		m_mfm_mode = false;
		track_changed();
		break;
	// Commands without an effect here, REG_STEP_OFF among them, are just logged.
	default:
		logerror("cmd reg %x %s\n", m_reg, REGISTER_NAMES[m_reg]);
		break;
	}
}

// On these drives the line carries the status bit selected by the register and not just write
// protection. Many bits are active low: motor, disk change, write protect and track 0 read false
// when the condition holds.
bool mac_floppy_device::wpt_r() const
{
	// The side line may have changed since the phases were last written, so bit 3 is refreshed.
	// Reading therefore updates m_reg even though the method is const.
	m_reg = (m_actual_ss ? 8 : 0) | (m_reg & 7);
	bool const turning = m_image && !m_mon;
	switch (m_reg)
	{
	case 0: return m_dir != 0;
	case 1: return true;
	case 2: return m_mon != 0;
	case 3: return m_dskchg == 0;
	case 4:
	case 12:
		if (!m_has_mfm)
			return false;
		// The index pulse reads low, and a disk that does not turn reads high.
		return turning ? m_idx == 0 : true;
	case 5: return m_has_mfm;
	case 6: return m_sides == 2;
	case 7: return false;
	case 8: return !m_image;
	case 9: return m_wpt == 0;
	case 10: return m_cyl != 0;
	case 11:
	{
		if (!turning)
			return false;
		int position;
		attotime revolution_start;
		// The tachometer is derived from the angle at this moment, with no timer of its own. At
		// position 3,340,000 the remainder is 6,666, below 20,000, so the bit is high.
		rotation_position(machine().scheduler().current_time(), position, revolution_start);
		return position % TACHO_PERIOD < TACHO_PULSE;
	}
	case 13: return m_mfm_mode;
	case 14: return m_ready;
	default: return is_2m_media();
	}
}


// A single-sided drive with 80 tracks. It has no track_changed of its own, unlike the two classes
// below, which set the zone speed there.
class oa_d34v_device : public mac_floppy_device
{
public:
	oa_d34v_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: mac_floppy_device(mconfig, OAD34V, tag, owner, clock) { }

	bool is_2m_media() const override { return false; }

protected:
	void setup_characteristics() override
	{
		m_form_factor = floppy_image::FORM_35;
		m_tracks = 80;
		m_sides = 1;
		set_rpm(394);
		m_variants = { floppy_image::SSDD };
	}
};

class mfd51w_device : public mac_floppy_device
{
public:
	mfd51w_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: mac_floppy_device(mconfig, MFD51W, tag, owner, clock) { }

	bool is_2m_media() const override { return true; }

protected:
	void setup_characteristics() override
	{
		m_form_factor = floppy_image::FORM_35;
		m_tracks = 80;
		m_sides = 2;
		set_rpm(394);
		m_variants = { floppy_image::SSDD, floppy_image::DSDD };
	}
	// Each track change selects the speed again, so the starting 394 rpm holds only for cylinders
	// below 16.
	void track_changed() override { apply_zone_speed(); }
};

class mfd75w_device : public mac_floppy_device
{
public:
	mfd75w_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
		: mac_floppy_device(mconfig, MFD75W, tag, owner, clock)
	{
		// Set in the constructor because on_reset copies it into the starting mode.
		m_has_mfm = true;
	}

	bool is_2m_media() const override
	{
		// Depends on the disk in the drive: false for an empty drive and for variants other than
		// these two.
		return m_image && (m_image->variant() == floppy_image::SSDD || m_image->variant() == floppy_image::DSDD);
	}

protected:
	void setup_characteristics() override
	{
		m_form_factor = floppy_image::FORM_35;
		m_tracks = 80;
		m_sides = 2;
		set_rpm(300);
		m_variants = { floppy_image::SSDD, floppy_image::DSDD, floppy_image::DSHD };
	}
	void track_changed() override { apply_zone_speed(); }
};

DEFINE_DEVICE_TYPE(OAD34V, oa_d34v_device, "oa_d34v", "Apple/Sony 3.5 SD (400K GCR)")
DEFINE_DEVICE_TYPE(MFD51W, mfd51w_device, "mfd51w", "Apple/Sony 3.5 DD (400/800K GCR)")
DEFINE_DEVICE_TYPE(MFD75W, mfd75w_device, "mfd75w", "Apple/Sony 3.5 HD (Superdrive)")


//**************************************************************************
//  DRIVE SOUNDS
//**************************************************************************

namespace {

// The order is part of the code. After the leading set name, samples 0 to 4 are the spindle
// sounds, 5 is the step and 6 to 9 are the seek noises; on_start and sound_stream_update use these
// indices directly.
char const *const floppy525_sample_names[] = {
	"*floppy",
	"525_spin_start_empty", "525_spin_start_loaded", "525_spin_empty", "525_spin_loaded", "525_spin_end",
	"525_step_1_1", "525_seek_2ms", "525_seek_6ms", "525_seek_12ms", "525_seek_20ms",
	nullptr
};

char const *const floppy35_sample_names[] = {
	"*floppy",
	"35_spin_start_empty", "35_spin_start_loaded", "35_spin_empty", "35_spin_loaded", "35_spin_end",
	"35_step_1_1", "35_seek_2ms", "35_seek_6ms", "35_seek_12ms", "35_seek_20ms",
	nullptr
};

} // anonymous namespace

floppy_sound_device::floppy_sound_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock)
	: samples_device(mconfig, FLOPPYSOUND, tag, owner, clock)
{
}

void floppy_sound_device::on_start()
{
	m_spin_samples = 5;
	m_step_base = 5;
	m_step_samples = 1;
	m_zones = 1;
	// A playback sample of -1 means silence for the spindle, step and seek sounds alike.
	m_spin_playback_sample = -1;
	m_spin_samplepos = 0;
	m_step_playback_sample = -1;
	m_step_samplepos = 0;
	m_seek_playback_sample = -1;
	m_seek_samplepos = 0.0;
	m_seek_pitch = 1.0;
	m_seek_sound_timeout = 0;
	m_motor_on = false;
	m_with_disk = false;

	// the 5.25" noises for a drive plugged under a 5.25" option name
	set_samples_names(std::strstr(tag(), "525") ? floppy525_sample_names : floppy35_sample_names);
	// Without samples no stream is created, motor and step do no sound work, and the drive
	// switches its sounds off at reset.
	m_loaded = load_sample_files();
	if (m_loaded)
		m_sound = allocate_stream(0, 1, clock());

	save_item(m_step_base, "m_step_base");
	save_item(m_spin_samples, "m_spin_samples");
	save_item(m_step_samples, "m_step_samples");
	save_item(m_spin_samplepos, "m_spin_samplepos");
	save_item(m_step_samplepos, "m_step_samplepos");
	save_item(m_seek_samplepos, "m_seek_samplepos");
	save_item(m_seek_sound_timeout, "m_seek_sound_timeout");
	save_item(m_zones, "m_zones");
	save_item(m_spin_playback_sample, "m_spin_playback_sample");
	save_item(m_step_playback_sample, "m_step_playback_sample");
	save_item(m_seek_playback_sample, "m_seek_playback_sample");
	save_item(m_motor_on, "m_motor_on");
	save_item(m_with_disk, "m_with_disk");
	save_item(m_loaded, "m_loaded");
	save_item(m_seek_pitch, "m_seek_pitch");
}

// Called before a change of sound state, so that the samples due up to now are still made from the
// old state.
void floppy_sound_device::bring_up_to_date()
{
	if (m_sound)
		m_sound->bring_up_to_date();
}

void floppy_sound_device::motor(bool on, bool with_disk)
{
	if (m_loaded)
	{
		bring_up_to_date();
		if (on)
		{
			// a start sound begins from silence or over the end sound
			if (m_spin_playback_sample == -1 || m_spin_playback_sample == 4)
			{
				m_spin_samplepos = 0;
				m_spin_playback_sample = with_disk ? 1 : 0;
			}
		}
		else if (m_spin_playback_sample == 2 || m_spin_playback_sample == 3)
			m_spin_playback_sample = 4;
	}
	// A motor stopped during its start sound is not cut short. The stream plays the start, one
	// pass of the spinning sound and then the end, looking at this flag whenever a sound runs out.
	m_motor_on = on;
	m_with_disk = with_disk;
}

void floppy_sound_device::step(int zone)
{
	if (!m_loaded)
		return;
	bring_up_to_date();
	zone = std::clamp(zone, 0, std::max(m_zones - 1, 0));
	// With one step sample and one zone this is always 0, the sample at m_step_base.
	m_step_playback_sample = int(machine().random_number() % u32(std::max(m_step_samples, 1))) + m_step_samples * zone;

	// The position in the step sound doubles as the number of samples since the last step; 0 means
	// that it has finished or not yet advanced.
	if (m_step_samplepos < 1)
		m_seek_playback_sample = -1;
	else
	{
		// this step came while the last one still sounded: steps this
		// close together make a seek noise, pitched by their interval
		int const interval = m_step_samplepos;
		if (m_seek_playback_sample == -1)
		{
			m_seek_samplepos = 0.0;
			// The interval picks the closest recorded seek and its pitch. Steps 10 ms apart are
			// 441 samples at 44100 Hz, which selects the 12 ms noise at 529 / 441, about 1.2 times
			// its speed. From 1200 samples on no seek starts and the step sound begins again.
			if (interval < 100)
			{
				m_seek_playback_sample = 1;
				m_seek_pitch = 1.0;
			}
			else if (interval < 400)
			{
				m_seek_playback_sample = 2;
				m_seek_pitch = 265.0 / interval;
			}
			else if (interval < 600)
			{
				m_seek_playback_sample = 3;
				m_seek_pitch = 529.0 / interval;
			}
			else if (interval < 1200)
			{
				m_seek_playback_sample = 4;
				m_seek_pitch = 882.0 / interval;
			}
		}
		// The seek noise goes on as long as another step arrives within twice the interval.
		// Returning early keeps m_step_samplepos, which stands still during a seek, so the next
		// step measures the same interval.
		m_seek_sound_timeout = 2 * interval;
		if (m_seek_playback_sample != -1)
			return;
	}
	m_step_samplepos = 0;
}

// the next value of the step sound, which ends by itself
s32 floppy_sound_device::next_step_value()
{
	if (m_step_playback_sample == -1)
		return 0;
	// A missing or empty sample yields 0 and ends the step sound at once.
	std::size_t const index = std::size_t(m_step_base + m_step_playback_sample);
	s32 value = 0;
	if (index < m_sample.size())
	{
		std::vector<s16> const &data = m_sample[index].data;
		if (m_step_samplepos >= 0 && std::size_t(m_step_samplepos) < data.size())
			value = data[m_step_samplepos++];
		if (m_step_samplepos >= 0 && std::size_t(m_step_samplepos) < data.size())
			return value;
	}
	// Reached with the last sample value in hand: the sound is marked as finished, yet that value
	// is still returned.
	m_step_samplepos = 0;
	m_step_playback_sample = -1;
	return value;
}

// Mixes one spindle sound and one head sound per output sample. Their 16-bit values are added in
// 32 bits, so the sum cannot overflow before it is scaled.
void floppy_sound_device::sound_stream_update(sound_stream &stream, std::vector<stream_read_view> const &inputs, std::vector<stream_write_view> &outputs)
{
	stream_write_view &out = outputs[0];
	for (s32 i = 0; i < out.samples(); i++)
	{
		s32 value = 0;

		// the spindle: start, loop while the motor runs, end
		if (m_spin_playback_sample >= 0 && m_spin_playback_sample < m_spin_samples && std::size_t(m_spin_playback_sample) < m_sample.size())
		{
			std::vector<s16> const &data = m_sample[m_spin_playback_sample].data;
			if (m_spin_samplepos >= 0 && std::size_t(m_spin_samplepos) < data.size())
				value += data[m_spin_samplepos++];
			if (m_spin_samplepos < 0 || std::size_t(m_spin_samplepos) >= data.size())
			{
				// A start sound leads to its matching spin loop. A loop repeats while the motor is
				// on and leads to the end sound once it is off, and the end sound leads to
				// silence.
				switch (m_spin_playback_sample)
				{
				case 0: m_spin_playback_sample = 2; break;
				case 1: m_spin_playback_sample = 3; break;
				case 2: case 3: if (!m_motor_on) m_spin_playback_sample = 4; break;
				default: m_spin_playback_sample = !m_motor_on ? -1 : m_with_disk ? 1 : 0; break;
				}
				m_spin_samplepos = 0;
			}
		}
		else
			m_spin_playback_sample = -1;

		// the head: a looping seek noise while steps come fast, else the step sound
		if (m_seek_sound_timeout == 1)
		{
			// No further step came in time. The step sound resumes 441 samples further on, 10 ms
			// at 44100 Hz, so the seek fades into the tail of a step and not into a new click.
			m_step_samplepos += 441;
			m_seek_playback_sample = -1;
			m_seek_sound_timeout = 0;
			value += next_step_value();
		}
		else if (m_seek_playback_sample != -1)
		{
			// Stops at 1, where the branch above takes over for the next sample.
			if (m_seek_sound_timeout > 0)
				m_seek_sound_timeout--;
			std::size_t const index = std::size_t(m_step_base + m_seek_playback_sample);
			std::vector<s16> const *data = (index < m_sample.size()) ? &m_sample[index].data : nullptr;
			if (data && !data->empty() && m_seek_samplepos >= 0.0 && m_seek_samplepos < double(data->size()))
			{
				// The position is fractional and simply truncated; a pitch of 1.2 skips a sample
				// now and then. On reaching the end it starts over, so the noise loops until the
				// timeout.
				value += (*data)[std::size_t(m_seek_samplepos)];
				m_seek_samplepos += m_seek_pitch;
				if (!(m_seek_samplepos < double(data->size())))
					m_seek_samplepos = 0.0;
			}
			else
				m_seek_samplepos = 0.0;
		}
		else
			value += next_step_value();

		out.put(i, float(value) / 32768.0f);
	}
}
