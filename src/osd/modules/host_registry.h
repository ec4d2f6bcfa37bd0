// A read-only view of the host's registry of settings (the local machine's
// keys), so that the providers that look names up in it can be exercised
// with a fixture.  Keys are wide text paths below the local machine root,
// with backslashes between the parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class host_registry
{
public:
	virtual ~host_registry() = default;

	// whether the key can be opened for reading
	virtual bool has_key(std::u16string const &key) const = 0;
	// a text value of a key: none when the key cannot be opened; the empty
	// text when the value is missing, not text, or cannot be read
	virtual std::optional<std::u16string> read_text(std::u16string const &key, std::u16string const &value) const = 0;
	// the name of a subkey by index; none past the last or on failure
	virtual std::optional<std::u16string> subkey_name(std::u16string const &key, std::uint32_t index) const = 0;

	// The host's own registry; on a host without one every key is missing.
	static host_registry const &local_machine();
};

// A registry text value as its bytes came: read into (size + 3) / 2 zeroed
// wide characters and terminated at size / 2, so an unterminated value or
// one of odd size ends cleanly; the text stops at its first NUL.
std::u16string registry_text_from_bytes(void const *data, std::size_t size);
