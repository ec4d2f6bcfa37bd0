// Input recording and playback: a 64-byte header, then one zlib stream of
// frame records (the frame's time and speed, then every port's default and
// digital bits and its analog controls' positions), so that a run can be
// repeated with exactly the same input.

#include "input/ioport.h"

#include "display/video.h"
#include "emucore.h"
#include "media/fileio.h"
#include "runtime/lostoutput.h"
#include "runtime/emuopts.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/driver.h"
#include "corefile.h"
#include "osdentry.h"
#include "osdfile.h"
#include "osdprint.h"
#include "strformat.h"
#include "zlibfilter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

namespace {

// the header: magic, base time, version, system name, application text
constexpr std::size_t INP_HEADER_SIZE = 64;
constexpr char INP_MAGIC[8] = { 'V', 'O', 'R', 'N', 'I', 'N', 'P', '\0' };
constexpr u8 INP_MAJOR_VERSION = 3;
constexpr u8 INP_MINOR_VERSION = 0;
constexpr std::size_t INP_OFFSET_BASETIME = 8;
constexpr std::size_t INP_OFFSET_MAJOR = 16;
constexpr std::size_t INP_OFFSET_MINOR = 17;
constexpr std::size_t INP_OFFSET_SYSNAME = 20;
constexpr std::size_t INP_SYSNAME_LENGTH = 12;
constexpr std::size_t INP_OFFSET_APPDESC = 32;
constexpr std::size_t INP_APPDESC_LENGTH = 32;

// the speed is recorded with 20 fraction bits
constexpr double INP_SPEED_SCALE = 1048576.0;

std::string error_text(std::error_condition const &err)
{
	return util::string_format("%s:%d %s", err.category().name(), err.value(), err.message());
}

// text of a fixed field up to its first NUL
std::string fixed_text(u8 const *data, std::size_t length)
{
	std::size_t used = 0;
	while (used < length && data[used])
		++used;
	return std::string(reinterpret_cast<char const *>(data), used);
}

// the base time as the C library writes it, ending with a line break
std::string created_text(s64 basetime)
{
	if (basetime < s64(std::numeric_limits<std::time_t>::min()) || basetime > s64(std::numeric_limits<std::time_t>::max()))
		return "?\n";
	std::time_t const when = std::time_t(basetime);
	std::tm local;
	char buffer[64];
	if (!localtime_r(&when, &local) || !asctime_r(&local, buffer))
		return "?\n";
	return buffer;
}

// a recording that cannot be written on (a full disk, a reader that takes
// nothing) is said on the console with the host's reason: the pop-up that
// ends it names no cause, and a run without a window shows none
void say_record_failed(char const *filename, std::error_condition const &err)
{
	report_lost_output("Error writing input recording %s (%s): the recording ends here\n", filename, osd_error_text(err));
}

} // anonymous namespace


//**************************************************************************
//  STARTING
//**************************************************************************

s64 ioport_manager::playback_init()
{
	char const *const filename = m_machine.options().playback();
	if (!filename || !*filename)
		return 0;

	m_playback_file = std::make_unique<emu_file>(m_machine.options().input_directory(), OPEN_FLAG_FOR_READ);
	std::error_condition const filerr = m_playback_file->open(filename);
	if (filerr)
	{
		m_playback_file.reset();
		if (filerr == std::errc::no_such_file_or_directory)
			throw emu_fatalerror("Input file %s not found\n", filename);
		throw emu_fatalerror("Failed to open file %s for playback (%s)\n", filename, error_text(filerr));
	}

	util::core_file &file = *m_playback_file;
	std::array<u8, INP_HEADER_SIZE> header;
	std::size_t actual = 0;
	std::error_condition const readerr = file.read(header.data(), header.size(), actual);
	if (readerr || actual != header.size())
	{
		m_playback_file.reset();
		throw emu_fatalerror("Input file is corrupt or invalid (missing header)\n");
	}
	if (std::memcmp(header.data(), INP_MAGIC, sizeof(INP_MAGIC)) != 0)
	{
		m_playback_file.reset();
		throw emu_fatalerror("Input file invalid or in an older, unsupported format\n");
	}
	if (header[INP_OFFSET_MAJOR] != INP_MAJOR_VERSION)
	{
		m_playback_file.reset();
		throw emu_fatalerror("Input file format version mismatch\n");
	}

	s64 basetime = 0;
	for (int i = 7; i >= 0; --i)
		basetime = s64((u64(basetime) << 8) | header[INP_OFFSET_BASETIME + i]);

	osd_print_info("Input file: %s\n", filename);
	osd_print_info("INP version %u.%u\n", unsigned(header[INP_OFFSET_MAJOR]), unsigned(header[INP_OFFSET_MINOR]));
	osd_print_info("Created %s\n", created_text(basetime));
	osd_print_info("Recorded using %s\n", fixed_text(&header[INP_OFFSET_APPDESC], INP_APPDESC_LENGTH));

	std::string const sysname = fixed_text(&header[INP_OFFSET_SYSNAME], INP_SYSNAME_LENGTH);
	std::string const current(m_machine.system().name);
	if (sysname != current)
		osd_print_info("Input file is for machine '%s', not for current machine '%s'\n", sysname, current);

	m_playback_stream = util::make_zlib_reader_ref(file, 16386);
	if (!m_playback_stream)
	{
		m_playback_file.reset();
		throw emu_fatalerror("Input file is corrupt or invalid (missing header)\n");
	}
	m_playback_accumulated_speed = 0;
	m_playback_accumulated_frames = 0;
	return basetime;
}

void ioport_manager::record_init()
{
	char const *const filename = m_machine.options().record();
	if (!filename || !*filename)
		return;

	// a rooted name (/dev/stdout, /tmp/run.inp) is the file itself, in no
	// folder, as a movie's is
	char const *const folder = osd_path_is_rooted(filename) ? "" : m_machine.options().input_directory();
	m_record_file = std::make_unique<emu_file>(folder, OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
	std::error_condition const filerr = m_record_file->open(filename);
	if (filerr)
	{
		m_record_file.reset();
		throw emu_fatalerror("ioport_manager::record_init: Failed to open file for recording (%s)", osd_error_text(filerr));
	}

	std::array<u8, INP_HEADER_SIZE> header{ };
	std::memcpy(header.data(), INP_MAGIC, sizeof(INP_MAGIC));
	u64 const basetime = u64(m_machine.base_time());
	for (int i = 0; i < 8; ++i)
		header[INP_OFFSET_BASETIME + i] = u8(basetime >> (8 * i));
	header[INP_OFFSET_MAJOR] = INP_MAJOR_VERSION;
	header[INP_OFFSET_MINOR] = INP_MINOR_VERSION;
	std::string_view const sysname(m_machine.system().name);
	std::memcpy(&header[INP_OFFSET_SYSNAME], sysname.data(), std::min(sysname.size(), INP_SYSNAME_LENGTH));
	std::string const appdesc = util::string_format("%s %s", application_name(), build_version_string());
	std::memcpy(&header[INP_OFFSET_APPDESC], appdesc.data(), std::min(appdesc.size(), INP_APPDESC_LENGTH));

	util::core_file &file = *m_record_file;
	std::size_t actual = 0;
	std::error_condition const writeerr = file.write(header.data(), header.size(), actual);
	if (writeerr || actual != header.size())
	{
		m_record_file.reset();
		throw emu_fatalerror("ioport_manager::record_init: Failed to open file for recording (%s)", osd_error_text(writeerr ? writeerr : std::errc::no_space_on_device));
	}

	m_record_stream = util::make_zlib_writer_ref(file, 6, 16384);
	if (!m_record_stream)
	{
		m_record_file.reset();
		throw emu_fatalerror("ioport_manager::record_init: Failed to open file for recording (%s)", osd_error_text(std::errc::not_enough_memory));
	}
}


//**************************************************************************
//  ENDING
//**************************************************************************

void ioport_manager::playback_end(char const *message)
{
	if (!m_playback_stream && !m_playback_file)
		return;

	m_playback_stream.reset();
	m_playback_file.reset();

	if (message)
		m_machine.show_popup_message("Playback Ended\nReason: %s", message);

	if (m_playback_accumulated_speed != 0 && m_playback_accumulated_frames != 0)
		m_playback_accumulated_speed /= m_playback_accumulated_frames;
	osd_print_info("Total playback frames: %d\n", int(m_playback_accumulated_frames));
	osd_print_info("Average recorded speed: %d%%\n", int((m_playback_accumulated_speed * 200) >> 21));

	if (m_machine.options().exit_after_playback())
	{
		osd_print_info("Exiting %s now...\n", application_name());
		m_machine.request_exit();
	}
}

void ioport_manager::record_end(char const *message)
{
	if (!m_record_stream && !m_record_file)
		return;

	// the zlib stream is completed before the file closes; a failure there
	// (a full disk, a reader that takes nothing) is said with its reason
	std::error_condition err;
	if (m_record_stream)
	{
		err = m_record_stream->finish();
		m_record_stream.reset();
	}
	if (m_record_file)
	{
		std::error_condition const flusherr = static_cast<util::core_file &>(*m_record_file).flush();
		if (!err)
			err = flusherr;
		m_record_file.reset();
	}
	if (err)
		say_record_failed(m_machine.options().record(), err);

	if (message)
		m_machine.show_popup_message("Recording Ended\nReason: %s", message);
}


//**************************************************************************
//  FRAMES
//**************************************************************************

template <typename T>
T ioport_manager::playback_read(T &result)
{
	// a short read ends the playback; the value and what follows are 0
	result = T(0);
	if (!m_playback_stream)
		return result;

	u8 bytes[sizeof(T)];
	std::size_t actual = 0;
	std::error_condition const err = m_playback_stream->read(bytes, sizeof(bytes), actual);
	if (err || actual != sizeof(bytes))
	{
		playback_end("End of file");
		return result;
	}

	u64 value = 0;
	for (int i = int(sizeof(T)) - 1; i >= 0; --i)
		value = (value << 8) | bytes[i];
	result = T(value);
	return result;
}

template <typename T>
void ioport_manager::record_write(T value)
{
	if (!m_record_stream)
		return;

	u8 bytes[sizeof(T)];
	u64 const raw = u64(value);
	for (std::size_t i = 0; i < sizeof(T); ++i)
		bytes[i] = u8(raw >> (8 * i));
	std::size_t actual = 0;
	std::error_condition const err = m_record_stream->write(bytes, sizeof(bytes), actual);
	if (err || actual != sizeof(bytes))
	{
		// said here with the host's reason; the stream that failed is not
		// completed, so the end adds nothing more to say
		say_record_failed(m_machine.options().record(), err ? err : std::errc::no_space_on_device);
		m_record_stream.reset();
		record_end("Out of space");
	}
}

void ioport_manager::playback_frame(attotime const &curtime)
{
	s32 seconds;
	s64 attoseconds = 0;
	playback_read(seconds);
	if (m_playback_stream)
		playback_read(attoseconds);
	if (m_playback_stream && (seconds != curtime.seconds() || attoseconds != curtime.attoseconds()))
		playback_end("Out of sync");

	if (m_playback_stream)
	{
		u32 speed;
		playback_read(speed);
		if (m_playback_stream)
		{
			m_playback_accumulated_speed += speed;
			++m_playback_accumulated_frames;
		}
	}
}

void ioport_manager::record_frame(attotime const &curtime)
{
	record_write(s32(curtime.seconds()));
	record_write(s64(curtime.attoseconds()));

	double const ratio = m_machine.video().speed_percent();
	double const scaled = ratio * INP_SPEED_SCALE;
	u32 const speed = (scaled > 0.0) ? ((scaled < 4294967295.0) ? u32(scaled) : std::numeric_limits<u32>::max()) : 0;
	record_write(speed);
}

void ioport_manager::playback_port(ioport_port &port)
{
	if (!m_playback_stream)
		return;

	ioport_port_live &live = port.live();
	playback_read(live.defvalue);
	playback_read(live.digital);
	for (auto &analog : live.analogs)
	{
		// recorded positions get the live limits: a sensitivity below 1
		// counts as 1
		s32 sensitivity;
		u8 reverse;
		playback_read(analog->m_accum);
		playback_read(analog->m_previous);
		playback_read(sensitivity);
		playback_read(reverse);
		analog->set_sensitivity(sensitivity);
		analog->m_reverse = reverse != 0;
	}
}

void ioport_manager::record_port(ioport_port &port)
{
	if (!m_record_stream)
		return;

	ioport_port_live const &live = port.live();
	record_write(u32(live.defvalue));
	record_write(u32(live.digital));
	for (auto const &analog : live.analogs)
	{
		record_write(s32(analog->accum()));
		record_write(s32(analog->previous()));
		record_write(s32(analog->sensitivity()));
		record_write(u8(analog->reverse() ? 1 : 0));
	}
}
