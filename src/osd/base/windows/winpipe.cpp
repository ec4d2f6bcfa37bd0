// Named pipes on Windows: "\\.\pipe\NAME" is connected to, or opened for
// creation served when nobody serves it yet, for one client.  Neither side
// ever waits: reads take what has arrived, writes hand over what fits.  A
// served pipe admits the current user only (and rejects remote clients),
// as the POSIX host's pipes are the user's alone.

#include "windows/winfile.h"
#include "windows/winutil.h"

#include <sddl.h>

#include <memory>
#include <new>
#include <string>

namespace {

class win_osd_pipe final : public osd_file
{
public:
	win_osd_pipe(HANDLE handle, bool server) noexcept : m_handle(handle), m_server(server), m_connected(!server) { }
	~win_osd_pipe() override
	{
		if (m_server)
			::DisconnectNamedPipe(m_handle);
		::CloseHandle(m_handle);
	}

	std::error_condition read_at(void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		actual = 0;
		if (!connect())
			return std::errc::operation_would_block;
		DWORD got = 0;
		if (!::ReadFile(m_handle, buffer, length, &got, nullptr))
		{
			DWORD const err = ::GetLastError();
			// nothing waiting, or the other side is gone: nothing to read
			if ((err == ERROR_NO_DATA) || (err == ERROR_BROKEN_PIPE) || (err == ERROR_PIPE_NOT_CONNECTED))
				return std::error_condition();
			return win_error_condition(err);
		}
		actual = got;
		return std::error_condition();
	}

	std::error_condition write_at(const void *buffer, std::uint64_t offset, std::uint32_t length, std::uint32_t &actual) noexcept override
	{
		actual = 0;
		if (!connect())
			return std::errc::not_connected;
		auto const *const src = static_cast<const char *>(buffer);
		while (actual < length)
		{
			DWORD done = 0;
			if (!::WriteFile(m_handle, src + actual, length - actual, &done, nullptr))
			{
				DWORD const err = ::GetLastError();
				if ((err == ERROR_BROKEN_PIPE) || (err == ERROR_NO_DATA) || (err == ERROR_PIPE_NOT_CONNECTED))
					return std::errc::broken_pipe;
				return win_error_condition(err);
			}
			if (!done)
				return std::errc::resource_unavailable_try_again; // the other side is not reading
			actual += done;
		}
		return std::error_condition();
	}

	std::error_condition set_length(std::uint64_t length) noexcept override
	{
		return std::errc::bad_file_descriptor;
	}

	std::error_condition flush_buffers() noexcept override
	{
		return std::error_condition();
	}

	bool is_stream() const noexcept override { return true; }

private:
	// a served pipe has its client once the client opened it
	bool connect() noexcept
	{
		if (m_connected)
			return true;
		if (!::ConnectNamedPipe(m_handle, nullptr))
		{
			DWORD const err = ::GetLastError();
			// PIPE_NOWAIT: "listening" while nobody came, "no data" when the
			// client came and already went
			if ((err == ERROR_PIPE_CONNECTED) || (err == ERROR_NO_DATA))
				m_connected = true;
		}
		else
		{
			m_connected = true;
		}
		return m_connected;
	}

	HANDLE const m_handle;
	bool const m_server;
	bool m_connected;
};

// A security descriptor that grants the current user alone full access.
struct user_only_security
{
	PSECURITY_DESCRIPTOR descriptor = nullptr;
	~user_only_security() { if (descriptor) ::LocalFree(descriptor); }

	bool make()
	{
		HANDLE token = nullptr;
		if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
			return false;
		DWORD size = 0;
		::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
		std::unique_ptr<char[]> buffer(new (std::nothrow) char[size ? size : 1]);
		bool ok = buffer && ::GetTokenInformation(token, TokenUser, buffer.get(), size, &size);
		::CloseHandle(token);
		if (!ok)
			return false;
		LPWSTR sid = nullptr;
		if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.get())->User.Sid, &sid))
			return false;
		// protected DACL: the user, nobody else, and nothing inherited
		std::wstring const sddl = std::wstring(L"D:P(A;;GA;;;") + sid + L")";
		::LocalFree(sid);
		return ::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr);
	}
};

} // anonymous namespace

std::error_condition osd_win::open_pipe(std::string_view name, std::uint32_t openflags, osd_file::ptr &file, std::uint64_t &filesize) noexcept
{
	if (name.empty() || (name.find_first_of(std::string_view("\\/\0", 3)) != std::string_view::npos))
		return std::errc::invalid_argument;
	try
	{
		std::wstring const path = L"\\\\.\\pipe\\" + wide(name);
		bool server = false;
		HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
		if (handle != INVALID_HANDLE_VALUE)
		{
			DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
			::SetNamedPipeHandleState(handle, &mode, nullptr, nullptr);
		}
		else
		{
			DWORD const open_error = ::GetLastError();
			if (!(openflags & OPEN_FLAG_MAKE_FILE))
				return win_error_condition(open_error);
			user_only_security security;
			if (!security.make())
				return last_error();
			SECURITY_ATTRIBUTES attributes{ sizeof(SECURITY_ATTRIBUTES), security.descriptor, FALSE };
			handle = ::CreateNamedPipeW(path.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
					PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_NOWAIT | PIPE_REJECT_REMOTE_CLIENTS,
					1, 4096, 4096, 0, &attributes);
			if (handle == INVALID_HANDLE_VALUE)
				return last_error();
			server = true;
		}
		osd_file::ptr result(new (std::nothrow) win_osd_pipe(handle, server));
		if (!result)
		{
			::CloseHandle(handle);
			return std::errc::not_enough_memory;
		}
		file = std::move(result);
		filesize = 0;
		return std::error_condition();
	}
	catch (std::bad_alloc const &)
	{
		return std::errc::not_enough_memory;
	}
}
