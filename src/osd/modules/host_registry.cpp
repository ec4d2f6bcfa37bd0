// Registry text values as bytes, and the registry of a host without one.

#include "modules/host_registry.h"

#include <algorithm>
#include <cstring>

std::u16string registry_text_from_bytes(void const *data, std::size_t size)
{
	// an odd last byte is no whole character; the text ends at its first NUL
	if (!size || !data)
		return std::u16string();
	std::u16string text(size / 2, u'\0');
	std::memcpy(text.data(), data, text.size() * sizeof(char16_t));
	return text.substr(0, std::min(text.find(u'\0'), text.size()));
}

#if !defined(_WIN32)
namespace {

class no_registry : public host_registry
{
public:
	bool has_key(std::u16string const &key) const override { return false; }
	std::optional<std::u16string> read_text(std::u16string const &key, std::u16string const &value) const override { return std::nullopt; }
	std::optional<std::u16string> subkey_name(std::u16string const &key, std::uint32_t index) const override { return std::nullopt; }
};

} // anonymous namespace

host_registry const &host_registry::local_machine()
{
	static no_registry const registry;
	return registry;
}
#endif
