// Directories and path services on POSIX.

#include "osdfile.h"
#include "posix/posixfile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::chrono::system_clock::time_point modification_time(struct stat const &st)
{
	return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
			std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
}

osd::directory::entry::entry_type type_of(mode_t mode)
{
	// anything that is not a directory reads as a file, as on hosts that
	// know no other kinds
	return S_ISDIR(mode) ? osd::directory::entry::entry_type::DIR : osd::directory::entry::entry_type::FILE;
}

class posix_directory : public osd::directory
{
public:
	// Takes over the open DIR, which the destructor closes.
	posix_directory(DIR *dir, std::string &&path) : m_dir(dir), m_path(std::move(path)) { }
	~posix_directory() override { ::closedir(m_dir); }

	// The returned entry belongs to this object and is overwritten by the next call, so a caller
	// that keeps one must copy both the entry and its name text.
	entry const *next_entry() override
	{
		for (;;)
		{
			errno = 0;
			dirent const *const item = ::readdir(m_dir);
			if (!item)
				return nullptr;
			m_name = item->d_name;
			m_entry.name = m_name.c_str();
			m_entry.size = 0;
			m_entry.last_modified = std::chrono::system_clock::time_point();
			// The type stays NONE when stat fails, as for a link whose target is gone; the entry
			// is still returned, with size 0.
			m_entry.type = entry::entry_type::NONE;
			// symbolic links show what they point to
			struct stat st;
			std::string const full = m_path + "/" + m_name;
			if (::stat(full.c_str(), &st) == 0)
			{
				m_entry.type = type_of(st.st_mode);
				m_entry.size = S_ISREG(st.st_mode) ? std::uint64_t(st.st_size) : 0;
				m_entry.last_modified = modification_time(st);
			}
			return &m_entry;
		}
	}

private:
	DIR *const m_dir;
	std::string const m_path;
	std::string m_name;
	entry m_entry;
};

} // anonymous namespace


osd::directory::ptr osd::directory::open_path(std::string const &dirname)
{
	std::string const path = dirname.empty() ? std::string(".") : dirname;
	DIR *const dir = ::opendir(path.c_str());
	if (!dir)
		return nullptr;
	try
	{
		// If building the path copy or the object throws, nothing owns the DIR yet, so the handler
		// below closes it before passing the exception on.
		return std::make_unique<posix_directory>(dir, std::string(path));
	}
	catch (...)
	{
		::closedir(dir);
		throw;
	}
}

std::unique_ptr<osd::directory::entry> osd_path_info(std::string const &path)
{
	struct stat st;
	// An empty path gives null here, whereas open_path takes it as the current directory.
	if (path.empty() || (::stat(path.c_str(), &st) < 0))
		return nullptr;
	return osd_make_path_entry(path, type_of(st.st_mode), S_ISREG(st.st_mode) ? std::uint64_t(st.st_size) : 0, modification_time(st));
}

std::error_condition osd_absolute_path(std::string &dst, std::string const &path) noexcept
{
	try
	{
		if (osd_is_stream_path(path))
		{
			dst = path;
			return std::error_condition();
		}
		std::string full;
		if (!osd_path_is_rooted(path))
		{
			std::vector<char> buffer(256);
			// ERANGE means the buffer is too short, so it doubles (256, 512, 1024 and so on) until
			// the directory fits; other errors are returned, with dst untouched.
			while (!::getcwd(buffer.data(), buffer.size()))
			{
				if (errno != ERANGE)
					return osd_posix::last_error();
				buffer.resize(buffer.size() * 2);
			}
			full = buffer.data();
			full += '/';
		}
		full += path;

		// "." and ".." are resolved in the text, as the host would
		std::vector<std::string> parts;
		std::size_t pos = 0;
		// With no slash left, next is clamped to the size, and pos = next + 1 then ends the loop.
		// For "/a/./b/../c" the parts go a, then a b, then a, then a c, giving "/a/c".
		while (pos <= full.size())
		{
			std::size_t const next = std::min(full.find('/', pos), full.size());
			std::string const part = full.substr(pos, next - pos);
			if (part == "..")
			{
				// A ".." with nothing left to remove stays at the root, so "/../x" becomes "/x".
				if (!parts.empty())
					parts.pop_back();
			}
			else if (!part.empty() && (part != "."))
			{
				parts.push_back(part);
			}
			pos = next + 1;
		}
		dst = "/";
		for (std::size_t i = 0; i < parts.size(); ++i)
		{
			if (i)
				dst += '/';
			dst += parts[i];
		}
		// A trailing slash of the given path is kept, so "/a/b/" stays "/a/b/"; without parts the
		// result is already "/" and gets no second one.
		if (!parts.empty() && !path.empty() && (path.back() == '/'))
			dst += '/';
		return std::error_condition();
	}
	catch (std::bad_alloc const &)
	{
		return std::error_condition(std::errc::not_enough_memory);
	}
}

std::vector<std::string> osd_volume_list()
{
	return { "/" };
}
