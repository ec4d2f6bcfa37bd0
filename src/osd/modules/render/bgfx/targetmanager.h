// The target registry of one bgfx renderer: the render targets of the
// chains, one set per emulated screen, named by base name and screen index
// ("output" of screen 0 is output0), with the guest and native size of
// every screen.  Targets of a screen are made anew, under the same names,
// whenever that screen's size of their style changes.
#pragma once

#include "modules/render/kit/bgfx.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class bgfx_target;
class texture_registry;

class target_registry
{
public:
	explicit target_registry(texture_registry &textures) : m_textures(textures) { }
	~target_registry();

	target_registry(target_registry const &) = delete;
	target_registry &operator=(target_registry const &) = delete;

	// replaces a target of the same full name; the target is also entered
	// in the texture registry under its full name
	bgfx_target *create_target(std::string const &name, bgfx::TextureFormat::Enum format, std::uint16_t width, std::uint16_t height,
			std::uint32_t style, bool double_buffer, bool filter, std::uint16_t scale, std::uint32_t screen);
	bgfx_target *create_backbuffer(void *native_window, std::uint16_t width, std::uint16_t height);
	void destroy_target(std::string const &name, std::uint32_t screen);
	// null, with a verbose warning, when there is none
	bgfx_target *find_target(std::uint32_t screen, std::string const &name);
	// makes the target at the screen's size of its style unless one of that
	// name exists (custom targets are never made here)
	bgfx_target *create_if_missing(std::uint32_t screen, std::string const &name, bool double_buffer, bool filter, std::uint32_t style);

	// true when the size changed and the screen's targets were made anew
	bool set_screen_size(std::uint32_t screen, std::uint16_t width, std::uint16_t height, std::uint32_t style);
	void set_screen_count(std::uint32_t count);
	std::uint16_t screen_width(std::uint32_t style, std::uint32_t screen) const;
	std::uint16_t screen_height(std::uint32_t style, std::uint32_t screen) const;
	std::uint32_t screen_count() const { return m_screen_count; }

private:
	struct screen_size
	{
		std::uint32_t width = 0;
		std::uint32_t height = 0;
	};

	static std::string full_name(std::string const &name, std::uint32_t screen) { return name + std::to_string(screen); }
	std::vector<screen_size> &sizes_for(std::uint32_t style) { return style == 0 ? m_guest_sizes : m_native_sizes; }
	std::vector<screen_size> const &sizes_for(std::uint32_t style) const { return style == 0 ? m_guest_sizes : m_native_sizes; }
	void rebuild_targets(std::uint32_t screen, std::uint32_t style);

	std::map<std::string, bgfx_target *> m_targets;
	texture_registry &m_textures;
	std::vector<screen_size> m_guest_sizes;
	std::vector<screen_size> m_native_sizes;
	std::uint32_t m_screen_count = 0;
};
