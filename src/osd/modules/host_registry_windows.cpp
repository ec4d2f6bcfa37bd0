// The host registry of Windows: keys below HKEY_LOCAL_MACHINE, read only.

#include "modules/host_registry.h"

#include <windows.h>

#include <vector>

namespace {

// Answers registry lookups by opening the key afresh for each call and closing it before
// returning, so no handle is kept and the one shared object has no state. Paths and value names
// pass through a pointer cast, which works because wchar_t is 16 bits on Windows; the pointer
// lasts only as long as the string it came from.
wchar_t const *wide(std::u16string const &text) { return reinterpret_cast<wchar_t const *>(text.c_str()); }

class win_registry : public host_registry
{
public:
	bool has_key(std::u16string const &key) const override
	{
		HKEY handle = nullptr;
		if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(key), 0, KEY_READ, &handle) != ERROR_SUCCESS)
			return false;
		RegCloseKey(handle);
		return true;
	}

	std::optional<std::u16string> read_text(std::u16string const &key, std::u16string const &value) const override
	{
		HKEY handle = nullptr;
		if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(key), 0, KEY_READ, &handle) != ERROR_SUCCESS)
			return std::nullopt;
		std::u16string result;
		DWORD type = 0, size = 0;
		// the size first, then the bytes into a buffer that is terminated
		// whatever came
		if ((RegQueryValueExW(handle, wide(value), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) && ((type == REG_SZ) || (type == REG_EXPAND_SZ)))
		{
			std::vector<BYTE> bytes(std::size_t(size) + 2, 0);
			DWORD got = size;
			// If the value grew after its size was read, this call fails and the result stays
			// empty. Only whole characters within the returned bytes count: 5 bytes give at most
			// 2.
			if (RegQueryValueExW(handle, wide(value), nullptr, &type, bytes.data(), &got) == ERROR_SUCCESS)
				result = registry_text_from_bytes(bytes.data(), std::min<DWORD>(got, size));
		}
		RegCloseKey(handle);
		return result;
	}

	std::optional<std::u16string> subkey_name(std::u16string const &key, std::uint32_t index) const override
	{
		HKEY handle = nullptr;
		if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(key), 0, KEY_READ, &handle) != ERROR_SUCCESS)
			return std::nullopt;
		wchar_t name[256];
		DWORD length = 256;
		LONG const result = RegEnumKeyExW(handle, index, name, &length, nullptr, nullptr, nullptr, nullptr);
		RegCloseKey(handle);
		if (result != ERROR_SUCCESS)
			return std::nullopt;
		// On success length leaves out the terminator. Key names have at most 255 characters, so
		// the 256-unit buffer fits them.
		return std::u16string(reinterpret_cast<char16_t const *>(name), std::min<DWORD>(length, 255));
	}
};

} // anonymous namespace

host_registry const &host_registry::local_machine()
{
	static win_registry const registry;
	return registry;
}
