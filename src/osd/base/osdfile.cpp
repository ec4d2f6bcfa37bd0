// What the host files share on every host: the reading of socket paths, the
// characters a file name may hold, a path's entry, and the errors of a
// stream that was given up.

#include "osdfile.h"

#include <filesystem>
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
