// Directories and path services on Windows.

#include "osdfile.h"
#include "winpath.h"
#include "windows/winutil.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

std::chrono::system_clock::time_point time_of(FILETIME const &time)
{
	// 100 ns steps since 1601 to the clock's own, since 1970
	constexpr std::int64_t UNIX_EPOCH = 116444736000000000LL;
	// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
	std::int64_t const ticks = (std::int64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
	// For example, 116444736010000000 is 10'000'000 steps past the epoch, or 1'000'000'000 ns: one
	// second into 1970.
	return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
			std::chrono::nanoseconds((ticks - UNIX_EPOCH) * 100)));
}

osd::directory::entry::entry_type type_of(DWORD attributes)
{
	// Must come first: this value has all bits set, so it would pass the directory test below.
	if (attributes == INVALID_FILE_ATTRIBUTES)
		return osd::directory::entry::entry_type::NONE;
	if (attributes & FILE_ATTRIBUTE_DIRECTORY)
		return osd::directory::entry::entry_type::DIR;
	return osd::directory::entry::entry_type::FILE;
}

// Owns the find handle from construction on and closes it when destroyed. Opening the search
// already delivered the first entry, so m_pending marks that m_data holds one not yet returned.
class win_directory : public osd::directory
{
public:
	win_directory(HANDLE find, WIN32_FIND_DATAW const &first) : m_find(find), m_data(first) { }
	~win_directory() override { ::FindClose(m_find); }

	// The result points into this object and is overwritten by the next call, so a caller copies
	// what it keeps. The end of the listing and a failed read both give null. The "." and ".."
	// entries are passed on like others.
	entry const *next_entry() override
	{
		if (!m_pending && !::FindNextFileW(m_find, &m_data))
			return nullptr;
		m_pending = false;
		m_name = osd_win::utf8(m_data.cFileName);
		// Taken anew each time, as assigning m_name may move its buffer.
		m_entry.name = m_name.c_str();
		m_entry.type = type_of(m_data.dwFileAttributes);
		m_entry.size = (std::uint64_t(m_data.nFileSizeHigh) << 32) | m_data.nFileSizeLow;
		m_entry.last_modified = time_of(m_data.ftLastWriteTime);
		return &m_entry;
	}

private:
	HANDLE const m_find;
	WIN32_FIND_DATAW m_data;
	bool m_pending = true;
	std::string m_name;
	entry m_entry;
};

} // anonymous namespace


osd::directory::ptr osd::directory::open_path(std::string const &dirname)
{
	std::string pattern = win_native_separators(dirname.empty() ? std::string(".") : dirname);
	// "roms" becomes "roms\*", but a bare "C:" becomes "C:*", the current directory of that drive,
	// where an added separator would list its root.
	if (!win_is_separator(pattern.back()) && !((pattern.size() == 2) && (pattern[1] == ':')))
		pattern += '\\';
	pattern += '*';
	WIN32_FIND_DATAW data;
	HANDLE const find = ::FindFirstFileExW(osd_win::wide(pattern).c_str(), FindExInfoStandard, &data, FindExSearchNameMatch, nullptr, 0);
	if (find == INVALID_HANDLE_VALUE)
		return nullptr;
	// Until the object exists nobody else owns the handle, so a failed allocation has to close it
	// here.
	try
	{
		return std::make_unique<win_directory>(find, data);
	}
	catch (...)
	{
		::FindClose(find);
		throw;
	}
}

std::unique_ptr<osd::directory::entry> osd_path_info(std::string const &path)
{
	if (path.empty())
		return nullptr;
	// a drive ("Q:") is there even when nothing answers for it
	bool const drive = (path.size() == 2) && (path[1] == ':') && (((path[0] | 0x20) >= 'a') && ((path[0] | 0x20) <= 'z'));
	WIN32_FILE_ATTRIBUTE_DATA info;
	if (!::GetFileAttributesExW(osd_win::wide(win_native_separators(path)).c_str(), GetFileExInfoStandard, &info))
	{
		if (!drive)
			return nullptr;
		// A drive that does not answer still gets an entry, of type NONE, through the invalid
		// attributes. Only the bare two-character form counts as a drive; "Q:\" that fails gives
		// null.
		info = WIN32_FILE_ATTRIBUTE_DATA();
		info.dwFileAttributes = INVALID_FILE_ATTRIBUTES;
	}
	auto const type = type_of(info.dwFileAttributes);
	// The size fields are used for files only; a directory reports 0.
	std::uint64_t const size = (type == osd::directory::entry::entry_type::FILE) ? ((std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow) : 0;
	return osd_make_path_entry(path, type, size, time_of(info.ftLastWriteTime));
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
		std::wstring const wpath = osd_win::wide(win_native_separators(path));
		// With no buffer the call returns the size needed including the terminator, and the second
		// call returns the length without it: 5, then 4, for "C:\a". The path need not exist.
		DWORD const size = ::GetFullPathNameW(wpath.c_str(), 0, nullptr, nullptr);
		if (!size)
			return osd_win::last_error();
		std::wstring buffer(size, L'\0');
		DWORD const length = ::GetFullPathNameW(wpath.c_str(), size, buffer.data(), nullptr);
		if (!length || (length >= size))
			return osd_win::last_error();
		buffer.resize(length);
		dst = osd_win::utf8(buffer);
		return std::error_condition();
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
}

std::vector<std::string> osd_volume_list()
{
	std::vector<std::string> result;
	DWORD size = ::GetLogicalDriveStringsW(0, nullptr);
	if (!size)
		return result;
	std::wstring buffer;
	for (;;)
	{
		// The needed size can grow between calls when a drive appears. A result that does not fit
		// is the new size to try, while one below the buffer's size means the list is complete.
		buffer.assign(size + 1, L'\0');
		DWORD const got = ::GetLogicalDriveStringsW(DWORD(buffer.size()), buffer.data());
		if (!got)
			return result;
		if (got < buffer.size())
			break;
		size = got;
	}
	// The strings stand end to end, each with its own terminator, and an empty one ends the list:
	// with "C:\" and "D:\", p advances by 4 twice and then meets the null.
	for (wchar_t const *p = buffer.c_str(); *p; p += std::wcslen(p) + 1)
		result.push_back(osd_win::utf8(p));
	return result;
}
