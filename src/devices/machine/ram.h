// A block of emulated RAM whose size the configuration gives as a default
// and, for the system's main RAM (":ram"), the option "ramsize" may change
// among the sizes the configuration lists.
#pragma once

#include "device/device.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class ram_device : public device_t
{
public:
	using extra_option = std::pair<std::string, u32>;
	using extra_option_vector = std::vector<extra_option>;

	ram_device(machine_config const &mconfig, char const *tag, device_t *owner, u32 clock = 0);
	~ram_device();

	// configuration
	ram_device &set_default_size(char const *default_size) { m_default_size = default_size ? default_size : ""; return *this; }
	ram_device &set_extra_options(char const *extra_options)
	{
		m_extra_options_string = extra_options ? extra_options : "";
		m_extra_options.clear();
		m_extra_options_parsed = false;
		return *this;
	}
	ram_device &set_default_value(u8 value) { m_default_value = value; return *this; }

	// a size text ("64K", "1M", "65536") in bytes; 0 when it is not one
	static u32 parse_size(std::string_view text);
	// a comma-separated list of size texts, up to the first bad item, whose
	// text is handed back through bad_item
	static extra_option_vector parse_option_list(std::string_view text, std::string *bad_item = nullptr);

	u32 default_size() const;
	char const *default_size_string() const { return m_default_size.c_str(); }
	char const *extra_options_string() const { return m_extra_options_string.c_str(); }
	u8 default_value() const { return m_default_value; }
	extra_option_vector const &size_options() const;
	extra_option_vector const &extra_size_options() const { return size_options(); }

	// the block, once started
	u32 size() const { return m_size; }
	u32 mask() const { return m_size ? (m_size - 1) : 0; }
	u8 *pointer() { return m_pointer.get(); }
	u8 const *pointer() const { return m_pointer.get(); }

	// byte access at an offset taken modulo the size
	u8 read(offs_t offset) const { return m_pointer[offset % m_size]; }
	void write(offs_t offset, u8 data) { m_pointer[offset % m_size] = data; }

protected:
	void check_device_validity(validity_checker &valid) const override;
	void on_start() override;

private:
	u32 m_size = 0;
	std::unique_ptr<u8 []> m_pointer;
	std::string m_default_size;
	u8 m_default_value = 0xff;
	std::string m_extra_options_string;
	mutable extra_option_vector m_extra_options;
	mutable bool m_extra_options_parsed = false;
};

DECLARE_DEVICE_TYPE(RAM, ram_device)
