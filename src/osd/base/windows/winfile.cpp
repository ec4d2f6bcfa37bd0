// Host files on Windows: files and whole physical drives read and written at
// offsets, devices and pipes as streams, the opening of every kind of host
// file by path, the path services and the socket errors.

#include "osdcore.h"
#include "osdfile.h"
#include "osdlib.h"
#include "osdsocket.h"
#include "osdsocketfile.h"
#include "winpath.h"
#include "windows/winfile.h"
#include "windows/winutil.h"

#include <winioctl.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

bool starts_with_nocase(std::wstring_view text, std::wstring_view prefix) noexcept
{
	return (text.size() >= prefix.size()) && (::CompareStringOrdinal(text.data(), int(prefix.size()), prefix.data(), int(prefix.size()), TRUE) == CSTR_EQUAL);
}

// One open handle.  Files and drives are read and written at offsets;
// character devices and pipes have no position, so the offset is ignored.
class win_osd_file final : public osd_file
{
public:
	win_osd_file(HANDLE handle, bool stream) noexcept : m_handle(handle), m_stream(stream) { }
	~win_osd_file() override
	{
		if (m_lock != INVALID_HANDLE_VALUE)
			::CloseHandle(m_lock);
		if (m_handle == INVALID_HANDLE_VALUE)
			return;
		if (!m_stream)
			::FlushFileBuffers(m_handle);
		::CloseHandle(m_handle);
	}

	// the path of the file this open created, which a discard removes
	void set_made(std::wstring &&path) noexcept { m_made = std::move(path); }

	// the handle for reading that holds a made file's lock (osd_lock_made),
	// closed with the file unless it is taken
	HANDLE &lock_handle() noexcept { return m_lock; }

	// a file that was there, emptied by this open to be written in place:
	// a failure leaves what reached it, and says that what it held is gone
	void set_written_over(std::string &&path) noexcept { m_written_over = std::move(path); }

	void discard(bool keep_new) noexcept override
	{
		if (m_handle != INVALID_HANDLE_VALUE)
			::CloseHandle(m_handle);
		m_handle = INVALID_HANDLE_VALUE;
		if (!m_made.empty() && !keep_new)
			::DeleteFileW(m_made.c_str());
		m_made.clear();
		if (!m_written_over.empty())
		{
			try
			{
				if (osd_output *const top = osd_output::top_handler())
					top->write_channel_text(OSD_OUTPUT_CHANNEL_ERROR,
							m_written_over + " holds what reached it of the new output: it was written in place, and what it held is gone\n");
			}
			catch (...)
			{
			}
			m_written_over.clear();
		}
	}

	std::error_condition read_at(void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		actual = 0;
		auto *const dest = static_cast<char *>(buffer);
		if (m_stream)
		{
			DWORD got = 0;
			if (!::ReadFile(m_handle, dest, length, &got, nullptr))
			{
				DWORD const err = ::GetLastError();
				if ((err == ERROR_NO_DATA) || (err == ERROR_BROKEN_PIPE) || (err == ERROR_HANDLE_EOF))
					return std::error_condition();
				return win_error_condition(err);
			}
			actual = got;
			return std::error_condition();
		}
		// a read comes up short only at the end of the file
		while (actual < length)
		{
			if (std::error_condition const err = seek(offset + actual))
				return err;
			DWORD got = 0;
			if (!::ReadFile(m_handle, dest + actual, length - actual, &got, nullptr))
			{
				DWORD const err = ::GetLastError();
				if (err == ERROR_HANDLE_EOF)
					break;
				return win_error_condition(err);
			}
			if (!got)
				break;
			actual += got;
		}
		return std::error_condition();
	}

	std::error_condition write_at(const void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		actual = 0;
		auto const *const src = static_cast<const char *>(buffer);
		while (actual < length)
		{
			if (!m_stream)
			{
				if (std::error_condition const err = seek(offset + actual))
					return err;
			}
			DWORD done = 0;
			if (!::WriteFile(m_handle, src + actual, length - actual, &done, nullptr))
				return osd_win::last_error();
			if (!done)
				return std::errc::io_error; // the host took nothing: the data is not written
			actual += done;
		}
		return std::error_condition();
	}

	std::error_condition set_length(std::uint64_t length) noexcept override
	{
		if (m_stream)
			return std::errc::bad_file_descriptor;
		if (std::error_condition const err = seek(length))
			return err;
		if (!::SetEndOfFile(m_handle))
			return osd_win::last_error();
		return std::error_condition();
	}

	std::error_condition flush_buffers() noexcept override
	{
		// every write has already gone to the host
		return std::error_condition();
	}

	bool is_stream() const noexcept override { return m_stream; }

private:
	std::error_condition seek(std::uint64_t offset) noexcept
	{
		if (offset > std::uint64_t(INT64_MAX))
			return std::errc::file_too_large;
		LARGE_INTEGER where;
		where.QuadPart = LONGLONG(offset);
		if (!::SetFilePointerEx(m_handle, where, nullptr, FILE_BEGIN))
			return osd_win::last_error();
		return std::error_condition();
	}

	HANDLE m_handle;
	bool const m_stream;
	std::wstring m_made;
	HANDLE m_lock = INVALID_HANDLE_VALUE;
	std::string m_written_over;
};


// Makes every missing folder above the path's last component, from the
// top down; 0 or the Win32 error.
DWORD make_directory_chain(std::wstring const &path)
{
	std::string const narrow = osd_win::utf8(path);
	std::size_t const parent = win_parent_length(narrow);
	if (parent != std::string::npos)
	{
		DWORD const err = make_directory_chain(osd_win::wide(std::string_view(narrow).substr(0, parent)));
		if (err)
			return err;
	}
	// a plain file where a folder is wanted is said as such, not as a path
	// that is not found
	WIN32_FILE_ATTRIBUTE_DATA info;
	if (::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info))
		return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : ERROR_DIRECTORY;
	if (::CreateDirectoryW(path.c_str(), nullptr))
		return 0;
	return ::GetLastError();
}

// Under Wine, the Linux name a Windows path reaches (through any drive, or
// relative to a folder that is a Linux one); empty on Windows itself or
// where Wine gives none.
std::string wine_linux_name(std::string_view path)
{
	using linux_name_function = char *(__cdecl *)(wchar_t const *);
	static linux_name_function const linux_name = [] ()
	{
		HMODULE const kernel = ::GetModuleHandleW(L"kernel32.dll");
		return kernel ? reinterpret_cast<linux_name_function>(reinterpret_cast<void *>(::GetProcAddress(kernel, "wine_get_unix_file_name"))) : nullptr;
	}();
	if (!linux_name)
		return std::string();
	std::wstring const wide = osd_win::wide(path);
	DWORD const size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
	if (!size)
		return std::string();
	std::wstring full(size, L'\0');
	DWORD const length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
	if (!length || (length >= size))
		return std::string();
	full.resize(length);
	char *const name = linux_name(full.c_str());
	if (!name)
		return std::string();
	std::string result(name);
	::HeapFree(::GetProcessHeap(), 0, name);
	return result;
}

// Under Wine on Linux, the target of a Linux link, nothing for what is no
// link (or where the host is not Linux).  Wine shows a Windows program no
// Linux link: its file calls follow each one as Linux does, and its
// reparse points are not links.  So the link is read by Linux itself, with
// the system call: Wine runs the program's code as a Linux process of its
// own, whose system calls go to Linux as they are.
std::optional<std::string> wine_linux_link(std::string const &path) noexcept
{
#if defined(__x86_64__)
	static bool const on_linux = [] ()
	{
		using host_version_function = void (__cdecl *)(char const **, char const **);
		HMODULE const ntdll = ::GetModuleHandleW(L"ntdll.dll");
		auto const host_version = ntdll ? reinterpret_cast<host_version_function>(reinterpret_cast<void *>(::GetProcAddress(ntdll, "wine_get_host_version"))) : nullptr;
		if (!host_version)
			return false;
		char const *system = nullptr;
		char const *release = nullptr;
		host_version(&system, &release);
		return system && (std::string_view(system) == "Linux");
	}();
	if (!on_linux)
		return std::nullopt;
	constexpr long LINUX_READLINK = 89; // x86-64's number
	char target[4096];
	long result;
	asm volatile ("syscall"
			: "=a"(result)
			: "a"(LINUX_READLINK), "D"(path.c_str()), "S"(target), "d"(sizeof(target))
			: "rcx", "r11", "memory");
	if ((result <= 0) || (result >= long(sizeof(target))))
		return std::nullopt;
	try
	{
		return std::string(target, std::size_t(result));
	}
	catch (...)
	{
		return std::nullopt;
	}
#else
	(void)path;
	return std::nullopt;
#endif
}

// The names the other hosts give their standard streams, in every spelling
// Windows and Wine read (either separator, any case, "Z:\dev\stdout",
// "/dev/./stdout", "/proc/self/fd/1", "/dev/stderr"), and under Wine any
// path that reaches one, its Linux links followed (a link to /dev/stderr,
// a folder that is a link to /dev): an output of such a name is refused
// with a line that says so, rather than made a file of that name (a
// Windows path names no open stream, and under Wine such a name reaches
// the Linux device behind the program's own streams, or a descriptor of
// Wine's own: the Wine server's, which opens the file).
bool is_standard_output_name(std::string_view path) noexcept
{
	try
	{
		if (win_path_names_standard_stream(path))
			return true;
		std::string const linux_path = wine_linux_name(path);
		return !linux_path.empty() && win_linux_path_reaches_standard_stream(linux_path, wine_linux_link);
	}
	catch (...)
	{
		return false;
	}
}

// why such an output is refused, in the user's words
class standard_output_refused_category final : public std::error_category
{
public:
	char const *name() const noexcept override { return "standard output"; }
	std::string message(int) const override
	{
		return "vorn.exe writes no output to standard output or error: name a file";
	}
};

std::error_condition standard_output_refused() noexcept
{
	static standard_output_refused_category const category;
	return std::error_condition(1, category);
}

bool is_pipe_path(std::string_view path) noexcept
{
	// "\\.\pipe\NAME", with either separator
	if (path.size() < OSD_PIPE_PREFIX.size())
		return false;
	for (std::size_t i = 0; i < OSD_PIPE_PREFIX.size(); ++i)
	{
		char a = path[i], b = OSD_PIPE_PREFIX[i];
		if (a == '\\')
			a = '/';
		if ((a >= 'A') && (a <= 'Z'))
			a = char(a - 'A' + 'a');
		if (a != b)
			return false;
	}
	return true;
}

std::error_condition open_file(std::string_view path, std::uint32_t openflags, osd_file::ptr &file, std::uint64_t &filesize)
{
	std::wstring const wpath = osd_win::wide(win_native_separators(path));
	if (wpath.find(L'\0') != std::wstring::npos)
		return std::errc::invalid_argument;
	bool const drive = starts_with_nocase(wpath, L"\\\\.\\physicaldrive");

	DWORD access, disposition;
	if (openflags & OPEN_FLAG_FOR_WRITE)
	{
		access = ((openflags & OPEN_FLAG_FOR_READ) || drive) ? (GENERIC_READ | GENERIC_WRITE) : GENERIC_WRITE;
		disposition = ((openflags & OPEN_FLAG_MAKE_FILE) && !drive) ? CREATE_ALWAYS : OPEN_EXISTING;
	}
	else if (openflags & OPEN_FLAG_FOR_READ)
	{
		access = GENERIC_READ;
		disposition = OPEN_EXISTING;
	}
	else
	{
		return std::errc::invalid_argument;
	}

	DWORD const share = FILE_SHARE_READ | (drive ? FILE_SHARE_WRITE : 0);
	// a file made here is this open's own: a discard removes it, and
	// nothing that was there before
	bool made = false;
	HANDLE handle = INVALID_HANDLE_VALUE;
	if (disposition == CREATE_ALWAYS)
	{
		handle = ::CreateFileW(wpath.c_str(), access, share, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
		made = (handle != INVALID_HANDLE_VALUE);
	}
	if (handle == INVALID_HANDLE_VALUE)
		handle = ::CreateFileW(wpath.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
	if ((handle == INVALID_HANDLE_VALUE) && (::GetLastError() == ERROR_PATH_NOT_FOUND)
			&& (openflags & OPEN_FLAG_MAKE_FILE) && (openflags & OPEN_FLAG_MAKE_FOLDERS))
	{
		std::string const narrow = osd_win::utf8(wpath);
		std::size_t const parent = win_parent_length(narrow);
		if (parent == std::string::npos)
			return win_error_condition(ERROR_PATH_NOT_FOUND);
		if (DWORD const err = make_directory_chain(osd_win::wide(std::string_view(narrow).substr(0, parent))))
			return win_error_condition(err);
		handle = ::CreateFileW(wpath.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
		made = (handle != INVALID_HANDLE_VALUE) && (::GetLastError() != ERROR_ALREADY_EXISTS);
	}
	if (handle == INVALID_HANDLE_VALUE)
		return osd_win::last_error();

	std::uint64_t size = 0;
	bool stream = false;
	if (drive)
	{
		GET_LENGTH_INFORMATION length;
		DWORD returned = 0;
		if (!::DeviceIoControl(handle, IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &length, sizeof(length), &returned, nullptr))
		{
			std::error_condition const err = osd_win::last_error();
			::CloseHandle(handle);
			return err;
		}
		size = std::uint64_t(length.Length.QuadPart);
	}
	else if (::GetFileType(handle) == FILE_TYPE_DISK)
	{
		BY_HANDLE_FILE_INFORMATION info;
		if (::GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
		{
			::CloseHandle(handle);
			return std::errc::is_a_directory;
		}
		LARGE_INTEGER length;
		if (!::GetFileSizeEx(handle, &length))
		{
			std::error_condition const err = osd_win::last_error();
			::CloseHandle(handle);
			return err;
		}
		size = std::uint64_t(length.QuadPart);
	}
	else
	{
		stream = true; // a character device ("NUL", "COM1") or a pipe
	}

	std::unique_ptr<win_osd_file> result(new (std::nothrow) win_osd_file(handle, stream));
	if (!result)
	{
		::CloseHandle(handle);
		return std::errc::not_enough_memory;
	}
	if (made && !stream)
		result->set_made(std::wstring(wpath));
	else if (!made && !stream && !drive && (disposition == CREATE_ALWAYS))
	{
		// a file that was there, emptied now
		try
		{
			result->set_written_over(std::string(path));
		}
		catch (std::bad_alloc const &)
		{
		}
	}
	file = std::move(result);
	filesize = size;
	return std::error_condition();
}

} // anonymous namespace


bool osd_is_stream_path(std::string_view path) noexcept
{
	return osd_is_socket_path(path) || is_pipe_path(path);
}

std::error_condition osd_errno_condition(int err) noexcept
{
	// the C library's error numbers are the generic category's own values
	return err ? std::error_condition(err, std::generic_category()) : std::error_condition();
}

std::string osd_error_text(std::error_condition const &err)
{
	// the C library describes the numbers it has always had; the network's
	// (ECONNREFUSED and the others) it calls "Unknown error"
	if (char const *const text = win_condition_text(err))
		return text;
	if (err.category() == std::system_category())
		return win_system_text(err.value(), err.message());
	return err.message();
}

namespace {

// The lock is on one byte far past any end a file here reaches, so that it
// keeps no handle, the holder's own ones included, from reading or writing
// the file's contents.  It belongs to its handle: another handle on the
// file, in this process or another, does not get it while this one is open.
constexpr DWORD LOCK_OFFSET_LOW = 0xffffffff;
constexpr DWORD LOCK_OFFSET_HIGH = 0x7fffffff;

class win_file_lock final : public osd_file_lock
{
public:
	explicit win_file_lock(HANDLE handle) noexcept : m_handle(handle) { }
	~win_file_lock() override
	{
		if (m_handle != INVALID_HANDLE_VALUE)
			::CloseHandle(m_handle);
	}

	// the handle, which the caller takes over
	HANDLE release() noexcept
	{
		HANDLE const handle = m_handle;
		m_handle = INVALID_HANDLE_VALUE;
		return handle;
	}

private:
	HANDLE m_handle;
};

} // anonymous namespace

std::error_condition osd_file_lock::take(std::string const &path, ptr &lock) noexcept
{
	try
	{
		// shared every way: the holder and others go on writing, renaming
		// and removing the file.  While the file's writer has it open
		// (shared for reading only) nobody can remove it, so the name names
		// the file the lock is taken on.
		HANDLE const handle = ::CreateFileW(osd_win::wide(win_native_separators(path)).c_str(), GENERIC_READ,
				FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
		if (handle == INVALID_HANDLE_VALUE)
			return osd_win::last_error();
		OVERLAPPED where{};
		where.Offset = LOCK_OFFSET_LOW;
		where.OffsetHigh = LOCK_OFFSET_HIGH;
		if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where))
		{
			DWORD const err = ::GetLastError();
			::CloseHandle(handle);
			if (err == ERROR_LOCK_VIOLATION)
				return std::errc::resource_unavailable_try_again;
			return win_error_condition(err);
		}
		ptr result(new (std::nothrow) win_file_lock(handle));
		if (!result)
		{
			::CloseHandle(handle);
			return std::errc::not_enough_memory;
		}
		lock = std::move(result);
		return std::error_condition();
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
}

std::error_condition osd_lock_made(osd_file &file, std::string const &path) noexcept
{
	// a handle for reading of its own, which keeps no open that writes
	// the file out, kept with the file
	osd_file_lock::ptr lock;
	if (std::error_condition const err = osd_file_lock::take(path, lock))
		return err;
	HANDLE &held = static_cast<win_osd_file &>(file).lock_handle();
	held = static_cast<win_file_lock &>(*lock).release();
	return std::error_condition();
}

std::error_condition osd_file_lock::keep(osd_file::ptr &file, ptr &lock) noexcept
{
	HANDLE &held = static_cast<win_osd_file &>(*file).lock_handle();
	ptr result(new (std::nothrow) win_file_lock(held));
	if (!result)
	{
		file.reset();
		return std::errc::not_enough_memory;
	}
	held = INVALID_HANDLE_VALUE;
	file.reset();
	lock = std::move(result);
	return std::error_condition();
}

std::error_condition osd_delete_file(std::string_view path) noexcept
{
	try
	{
		if (!::DeleteFileW(osd_win::wide(win_native_separators(path)).c_str()))
			return osd_win::last_error();
		return std::error_condition();
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
}

bool osd_path_is_rooted(std::string_view path) noexcept
{
	return win_path_is_rooted(path);
}

void osd_note_standard_output() noexcept
{
}

bool osd_names_standard_output(std::string_view path) noexcept
{
	// a Windows path names no open pipe nor the console's own handle; the
	// other hosts' names for standard output are known, so that no
	// extension is added to them before an output of that name is refused
	try
	{
		return is_standard_output_name(osd_expand_environment(path));
	}
	catch (...)
	{
		return false;
	}
}

std::error_condition osd_file::open_path(std::string_view path, std::uint32_t openflags, ptr &file, std::uint64_t &filesize) noexcept
{
	try
	{
		// "%NAME%" references come from the environment
		std::string const expanded = osd_expand_environment(path);
		path = expanded;

		if (osd_is_socket_path(path))
			return osd_open_socket_path(path, openflags, file, filesize);
		if (is_pipe_path(path))
			return osd_win::open_pipe(path.substr(OSD_PIPE_PREFIX.size()), openflags, file, filesize);
		if ((openflags & OPEN_FLAG_FOR_WRITE) && is_standard_output_name(path))
			return standard_output_refused();
		return open_file(path, openflags, file, filesize);
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
}

std::error_condition osd_file::open_pseudo_terminal(ptr &file, std::string &name) noexcept
{
	// this host has none
	return std::errc::not_supported;
}


void osd_keep_socket_private(osd_socket_handle handle) noexcept
{
	SOCKET const socket = handle;
	::SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
}

std::error_condition osd_socket_error(std::error_code const &ec) noexcept
{
	if (ec.category() == asio::error::get_system_category())
	{
		// WinSock's numbers start at 10000; below are the host's others
		int const value = ec.value();
		if ((value >= 10000) && (value < 12000))
			return wsa_error_condition(value);
		return win_error_condition(DWORD(value));
	}
	return ec.default_error_condition();
}

bool osd_planted_link_on_the_way(std::string const &) noexcept
{
	// no folder here is shared by every user with the sticky rule for links
	return false;
}

bool osd_names_null_device(std::string const &) noexcept
{
	// no file here is a link to the null device
	return false;
}

osd_replacement osd_judge_replacement(std::string const &path, std::string &target) noexcept
{
	// a state or configuration written beside the file is renamed over it
	// (MoveFileEx keeps no attributes or links of the file replaced, as
	// the host README says); a device or folder holds the name otherwise
	try
	{
		target = path;
		std::wstring const wpath = osd_win::wide(win_native_separators(path));
		DWORD const attributes = ::GetFileAttributesW(wpath.c_str());
		if (attributes == INVALID_FILE_ATTRIBUTES)
		{
			DWORD const err = ::GetLastError();
			return ((err == ERROR_FILE_NOT_FOUND) || (err == ERROR_PATH_NOT_FOUND)) ? osd_replacement::NEW : osd_replacement::IN_PLACE;
		}
		if (attributes & FILE_ATTRIBUTE_DIRECTORY)
			return osd_replacement::NOT_REGULAR;
		if (attributes & FILE_ATTRIBUTE_READONLY)
			return osd_replacement::IN_PLACE;
		return osd_replacement::RENAME;
	}
	catch (...)
	{
		return osd_replacement::IN_PLACE;
	}
}

std::error_condition osd_create_exclusive(std::string const &path, std::string const &, osd_file::ptr &file) noexcept
{
	// this host keeps no permission bits a new file could take from another
	try
	{
		std::wstring const wpath = osd_win::wide(win_native_separators(path));
		HANDLE const handle = ::CreateFileW(wpath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
				nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
		if (handle == INVALID_HANDLE_VALUE)
		{
			DWORD const err = ::GetLastError();
			return ((err == ERROR_FILE_EXISTS) || (err == ERROR_ALREADY_EXISTS)) ? std::error_condition(std::errc::file_exists) : win_error_condition(err);
		}
		std::unique_ptr<win_osd_file> result(new (std::nothrow) win_osd_file(handle, false));
		if (!result)
		{
			::CloseHandle(handle);
			::DeleteFileW(wpath.c_str());
			return std::errc::not_enough_memory;
		}
		file = std::move(result);
		return std::error_condition();
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
}
