// What the host files share on every host: the reading of socket paths, the
// characters a file name may hold, a path's entry, and the errors of a
// stream that was given up.

#include "osdfile.h"

#include "osdcore.h"

#include <algorithm>
#include <filesystem>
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

std::string osd_beside_name(std::string_view final_name, unsigned attempt)
{
	std::string id = std::to_string(osd_process_id());
	if (attempt)
		id += std::to_string(attempt);
	return std::string(final_name) + "." + id + ".tmp";
}

void osd_sweep_left_behind(std::string const &final_path, std::string_view own) noexcept
{
	// a run that was killed (SIGKILL, a power cut) ran no exit action: its
	// file beside the final one stays, under its id.  Its writer held a
	// lock on it while writing, which the host gave up with the process.
	// The folder's part ends with its separator (a name alone is in the
	// working folder); the host's own listing reads its names as they are.
	try
	{
		std::size_t const split = final_path.find_last_of("/\\");
		std::string const folder = (split == std::string::npos) ? std::string() : final_path.substr(0, split + 1);
		std::string const prefix = final_path.substr(folder.size()) + ".";
		std::string_view const suffix = ".tmp";
		std::size_t const own_split = own.find_last_of("/\\");
		std::string_view const own_name = (own_split == std::string_view::npos) ? own : own.substr(own_split + 1);
		osd::directory::ptr const listing = osd::directory::open_path(folder.empty() ? std::string(".") : folder);
		while (osd::directory::entry const *const entry = listing ? listing->next_entry() : nullptr)
		{
			std::string_view const name = entry->name;
			if ((entry->type != osd::directory::entry::entry_type::FILE) || (name.size() <= prefix.size() + suffix.size())
					|| !name.starts_with(prefix) || !name.ends_with(suffix) || (name == own_name))
				continue;
			std::string_view const id = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
			if ((id.size() > 12) || !std::all_of(id.begin(), id.end(), [] (char c) { return (c >= '0') && (c <= '9'); }))
				continue;
			std::string const path = folder + std::string(name);
			osd_file_lock::ptr abandoned;
			if (!osd_file_lock::take(path, abandoned))
				osd_delete_file(path);
		}
	}
	catch (...)
	{
	}
}

std::error_condition osd_copy_in_place(std::string const &from, std::string const &to) noexcept
{
	osd_file::ptr source, target;
	std::uint64_t source_length = 0, target_length = 0;
	if (std::error_condition const err = osd_file::open_path(from, OPEN_FLAG_FOR_READ, source, source_length))
		return err;
	// opened without creation: the file there is written, never made anew
	if (std::error_condition const err = osd_file::open_path(to, OPEN_FLAG_FOR_WRITE, target, target_length))
		return err;
	std::vector<char> buffer;
	try
	{
		buffer.resize(1 << 16);
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
	std::uint64_t offset = 0;
	for (;;)
	{
		std::uint32_t got = 0, put = 0;
		if (std::error_condition const err = source->read_at(buffer.data(), offset, std::uint32_t(buffer.size()), got))
			return err;
		if (!got)
			break;
		if (std::error_condition const err = target->write_at(buffer.data(), offset, got, put))
			return err;
		offset += got;
	}
	if (!target->is_stream())
	{
		if (std::error_condition const err = target->set_length(offset))
			return err;
	}
	if (std::error_condition const err = target->flush_buffers())
		return err;
	target.reset();
	source.reset();
	osd_delete_file(from);
	return std::error_condition();
}
