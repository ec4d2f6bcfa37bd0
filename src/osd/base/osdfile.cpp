// What the host files share on every host: the reading of socket paths, the
// characters a file name may hold, a path's entry, and the errors of a
// stream that was given up.

#include "osdfile.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <new>
#include <vector>
#include <string>
#include <system_error>

namespace {

class stream_error_category final : public std::error_category
{
public:
	char const *name() const noexcept override { return "stream"; }
	std::string message(int value) const override
	{
		switch (osd_stream_fault(value))
		{
		case osd_stream_fault::NO_READER:
			return "nobody opened it for reading within " + seconds_text();
		case osd_stream_fault::READER_IDLE:
			return "its reader took nothing for " + seconds_text();
		case osd_stream_fault::EXITING:
			return "its reader took nothing for " + std::to_string(OSD_STREAM_EXIT_PATIENCE.count()) + " seconds while the program was exiting";
		case osd_stream_fault::EXIT_NO_READER:
			return "nobody opened it for reading within " + std::to_string(OSD_STREAM_EXIT_PATIENCE.count()) + " seconds while the program was exiting";
		}
		return "the stream was given up";
	}

private:
	static std::string seconds_text() { return std::to_string(OSD_STREAM_READER_PATIENCE.count()) + " seconds"; }
};

} // anonymous namespace

std::error_condition osd_stream_error(osd_stream_fault fault) noexcept
{
	static stream_error_category const category;
	return std::error_condition(int(fault), category);
}

std::error_condition osd_split_host_port(std::string_view hostport, std::string_view &host, std::string_view &port) noexcept
{
	std::string_view::size_type const colon = hostport.rfind(':');
	if (colon == std::string_view::npos || colon == 0 || colon + 1 == hostport.size())
		return std::error_condition(std::errc::invalid_argument);
	std::string_view name = hostport.substr(0, colon);
	std::string_view const number_text = hostport.substr(colon + 1);
	if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
		name = name.substr(1, name.size() - 2);
	for (char const c : number_text)
	{
		if (c < '0' || c > '9')
			return std::error_condition(std::errc::invalid_argument);
	}
	// a port number has 16 bits
	if (number_text.size() > 5)
		return std::error_condition(std::errc::invalid_argument);
	unsigned long number = 0;
	for (char const c : number_text)
		number = number * 10 + unsigned(c - '0');
	if (number > 65535)
		return std::error_condition(std::errc::invalid_argument);
	if (name.empty() || name.find('\0') != std::string_view::npos)
		return std::error_condition(std::errc::invalid_argument);
	host = name;
	port = number_text;
	return std::error_condition();
}

bool osd_is_socket_path(std::string_view path) noexcept
{
	return (path.substr(0, OSD_SOCKET_PREFIX.size()) == OSD_SOCKET_PREFIX) && (path.find(':') != std::string_view::npos);
}

bool osd_filename_char_allowed(char32_t uchar) noexcept
{
	if ((uchar < 0x20) || ((uchar >= 0x7F) && (uchar <= 0x9F)))
		return false;
	if ((uchar >= 0xD800 && uchar <= 0xDFFF) || (uchar > 0x10FFFF))
		return false;
	switch (uchar)
	{
	case '<': case '>': case '"': case '|': case '?': case '*':
	case '/': case ':': case '\\':
		return false;
	default:
		return true;
	}
}

std::unique_ptr<osd::directory::entry> osd_make_path_entry(std::string const &path, osd::directory::entry::entry_type type,
		std::uint64_t size, std::chrono::system_clock::time_point last_modified)
{
	// one allocation: the entry and a copy of the path, its name
	struct named_entry : osd::directory::entry { std::string storage; };
	auto result = std::make_unique<named_entry>();
	result->storage = path;
	result->name = result->storage.c_str();
	result->type = type;
	result->size = size;
	result->last_modified = last_modified;
	return result;
}

bool osd_names_device(std::string_view path) noexcept
{
	if (osd_is_stream_path(path) || osd_names_standard_output(path))
		return true;
	if (!osd_path_is_rooted(path))
		return false;
	try
	{
		std::error_code ec;
		std::filesystem::file_status const status = std::filesystem::status(std::filesystem::path(path), ec);
		return !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) && !std::filesystem::is_directory(status);
	}
	catch (...)
	{
		return false;
	}
}

std::error_condition osd_planted_link_error() noexcept
{
	class planted_link_category final : public std::error_category
	{
	public:
		char const *name() const noexcept override { return "planted link"; }
		std::string message(int) const override
		{
			return "it is reached through a link that another user made in a sticky folder every user may write, and such a link is not followed: "
					"what the link names is left as it is";
		}
	};
	static planted_link_category const category;
	return std::error_condition(1, category);
}

std::string osd_beside_name(std::string_view final_name, unsigned attempt)
{
	return std::string(final_name) + "." + std::to_string(attempt) + ".tmp";
}

namespace {

// the folder part of a path, with its separator (empty for a name alone,
// which is in the working folder), and the name
std::string folder_of(std::string const &path)
{
	std::size_t const split = path.find_last_of("/\\");
	return (split == std::string::npos) ? std::string() : path.substr(0, split + 1);
}

} // anonymous namespace

namespace {

// a lock that cannot be had at all where the file is: the file system
// keeps no locks
bool no_locks_here(std::error_condition const &err)
{
	return (err == std::errc::no_lock_available) || (err == std::errc::operation_not_supported)
			|| (err == std::errc::not_supported) || (err == std::errc::function_not_supported);
}

// the process (or the host) has no descriptor left: every further step
// would fail the same way
bool no_descriptor_left(std::error_condition const &err)
{
	return (err == std::errc::too_many_files_open) || (err == std::errc::too_many_files_open_in_system);
}

} // anonymous namespace

std::error_condition osd_beside_held_error(bool there) noexcept
{
	class beside_held_category final : public std::error_category
	{
	public:
		char const *name() const noexcept override { return "beside held"; }
		std::string message(int value) const override
		{
			std::string text = "all " + std::to_string(OSD_BESIDE_ATTEMPTS)
					+ " names beside it that its replacement could be written under are held (by other runs writing there, or by files or folders this user may not remove)";
			if (value == 2)
				text += "; it still holds what it held";
			return text;
		}
	};
	static beside_held_category const category;
	return std::error_condition(there ? 2 : 1, category);
}

bool osd_beside_means_in_place(std::error_condition const &err) noexcept
{
	return (err == std::errc::permission_denied) || (err == std::errc::operation_not_permitted)
			|| (err == std::errc::read_only_file_system) || (err == std::errc::filename_too_long);
}

namespace {

// Whether the files beside the target are to be swept after this make:
// the first time this run makes one beside the target, and again whenever
// a name beside it was found held (another run writes beside it, and may
// be killed before it settles).  Otherwise nothing was left there since
// the last sweep but by runs that made their files after it, and the
// next such sweep (this run's, seeing a name held, or the next run's
// first) takes them: a save made over and over probes no name it need
// not.  The last targets swept are kept, a bounded few.
bool sweep_due_kept(std::string const &target, bool held_seen)
{
	static std::mutex lock;
	static std::vector<std::string> swept;
	constexpr std::size_t KEPT = 64;
	std::lock_guard const guard(lock);
	auto const found = std::find(swept.begin(), swept.end(), target);
	if (found != swept.end())
	{
		if (!held_seen)
			return false;
		swept.erase(found);
	}
	if (swept.size() >= KEPT)
		swept.erase(swept.begin());
	swept.push_back(target);
	return true;
}

bool sweep_due(std::string const &target, bool held_seen) noexcept
{
	try
	{
		return sweep_due_kept(target, held_seen);
	}
	catch (...)
	{
		// no memory to keep it: swept as the first time
		return true;
	}
}

} // anonymous namespace

std::error_condition osd_make_beside(std::string const &target, osd_file::ptr &file, std::string &path) noexcept
{
	try
	{
		bool held_seen = false;
		std::string const folder = folder_of(target);
		std::string const name = target.substr(folder.size());
		// another run's creation or sweep may take a name between two
		// steps here: each such race costs a step, and they are bounded
		unsigned races = 0;
		constexpr unsigned RACES = 1000;
		for (unsigned attempt = 0; attempt < OSD_BESIDE_ATTEMPTS; )
		{
			std::string const beside = folder + osd_beside_name(name, attempt);
			osd_file::ptr made;
			std::error_condition err = osd_create_exclusive(beside, target, made);
			if (err == std::errc::file_exists)
			{
				held_seen = true;
				// a killed run's file goes, once its lock is taken; whatever
				// else holds the name (a running writer's file, a file the
				// runner may not remove, a folder, a link) keeps it
				osd_file_lock::ptr abandoned;
				std::error_condition const taken = osd_file_lock::take(beside, abandoned);
				if (no_descriptor_left(taken))
					return taken;
				if (!taken && !osd_delete_file(beside) && (++races < RACES))
					continue;
				++attempt;
				continue;
			}
			if (err)
				return err;
			// locked on the descriptor made, held until the file is
			// settled.  Another run's sweep that found the file before the
			// lock may have removed it (or holds its lock to): then it is
			// made again.  A file system that keeps no locks has the file
			// written without one, and no sweep there can take a lock to
			// remove any file.
			err = osd_lock_made(*made, beside);
			if ((err == std::errc::no_such_file_or_directory) || (err == std::errc::resource_unavailable_try_again))
			{
				made.reset();
				if (++races >= RACES)
					return osd_beside_held_error(false);
				continue;
			}
			if (err && !no_locks_here(err))
			{
				// the host's own reason; the file made goes with it
				made.reset();
				osd_delete_file(beside);
				return err;
			}
			file = std::move(made);
			path = beside;
			if (sweep_due(target, held_seen))
				osd_sweep_left_behind(target, beside);
			return std::error_condition();
		}
		return osd_beside_held_error(false);
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
}

void osd_sweep_left_behind(std::string const &target, std::string_view own) noexcept
{
	// a run that was killed (SIGKILL, a power cut) ran no exit action: its
	// file beside the target stays.  Its writer held a lock on it while
	// writing, which the host gave up with the process.
	try
	{
		std::string const folder = folder_of(target);
		std::string const name = target.substr(folder.size());
		for (unsigned attempt = 0; attempt < OSD_BESIDE_ATTEMPTS; ++attempt)
		{
			std::string const beside = folder + osd_beside_name(name, attempt);
			if (beside == own)
				continue;
			osd_file_lock::ptr abandoned;
			if (!osd_file_lock::take(beside, abandoned))
				osd_delete_file(beside);
		}
	}
	catch (...)
	{
	}
}

namespace {

// the host refuses the rename, though the file could be written in place:
// a file bind-mounted into a container, a folder that refuses renames,
// another file system
bool rename_refused(std::error_code const &ec)
{
	return (ec == std::errc::device_or_resource_busy) || (ec == std::errc::cross_device_link) || (ec == std::errc::operation_not_permitted)
			|| (ec == std::errc::permission_denied) || (ec == std::errc::read_only_file_system) || (ec == std::errc::text_file_busy);
}

// copies the whole file into the target there, which keeps what it is;
// nothing of the target changes before the room for every byte is sure
osd_settle_outcome copy_into(std::string const &from, std::string const &to)
{
	osd_settle_outcome outcome;
	osd_file::ptr source, target;
	std::uint64_t source_length = 0, target_length = 0;
	if ((outcome.error = osd_file::open_path(from, OPEN_FLAG_FOR_READ, source, source_length)))
		return outcome;
	// opened without creation: the file there is written, never made anew
	if ((outcome.error = osd_file::open_path(to, OPEN_FLAG_FOR_WRITE, target, target_length)))
		return outcome;
	if (!target->is_stream() && (outcome.error = target->reserve(source_length)))
		return outcome;
	std::vector<char> buffer(1 << 16);
	std::uint64_t offset = 0;
	for (;;)
	{
		std::uint32_t got = 0, put = 0;
		std::error_condition err = source->read_at(buffer.data(), offset, std::uint32_t(buffer.size()), got);
		if (!err && !got)
			break;
		if (!err)
			err = target->write_at(buffer.data(), offset, got, put);
		if (err)
		{
			outcome.error = err;
			outcome.copied = offset + put;
			outcome.torn = outcome.copied > 0;
			return outcome;
		}
		offset += got;
	}
	std::error_condition err;
	if (!target->is_stream())
		err = target->set_length(offset);
	if (!err)
		err = target->flush_buffers();
	if (err)
	{
		outcome.error = err;
		outcome.copied = offset;
		outcome.torn = offset > 0;
	}
	return outcome;
}

} // anonymous namespace

osd_settle_outcome osd_settle_beside(std::string const &beside, std::string const &target, bool copy) noexcept
{
	osd_settle_outcome outcome;
	try
	{
		std::error_code ec;
		if (!copy)
		{
			std::filesystem::rename(std::filesystem::path(beside), std::filesystem::path(target), ec);
			if (!ec)
				return outcome;
		}
		if (copy || rename_refused(ec))
			outcome = copy_into(beside, target);
		else
			outcome.error = ec.default_error_condition();
	}
	catch (std::bad_alloc const &)
	{
		outcome.error = std::errc::not_enough_memory;
	}
	catch (...)
	{
		outcome.error = std::errc::io_error;
	}
	osd_delete_file(beside);
	return outcome;
}

std::string osd_settle_failure_text(osd_settle_outcome const &outcome)
{
	std::string text = osd_error_text(outcome.error);
	if (outcome.torn)
		text += "; it holds the first " + std::to_string(outcome.copied) + " bytes of the new one and, after them, what it held";
	else
		text += "; it still holds what it held";
	return text;
}
