// The target registry.

#include "targetmanager.h"

#include "target.h"
#include "texturemanager.h"

#include "osdprint.h"

// Creates, finds and replaces render targets under a name joined with a screen index, and enters
// them in the texture registry so that passes can sample them. Sizes arrive through
// set_screen_size, which stores them by style and remakes the targets of that screen and style;
// create_if_missing and set_screen_count read the same tables. Remaking deletes the old object, so
// a pointer returned earlier is dead afterwards and the target has to be looked up again. This
// registry owns its targets, while the texture registry only borrows them.
target_registry::~target_registry()
{
	// the texture registry outlives this one and must not reach the targets
	for (auto &entry : m_targets)
	{
		if (entry.second && m_textures.provider(entry.first) == entry.second)
			m_textures.remove_provider(entry.first);
		delete entry.second;
	}
}

bgfx_target *target_registry::create_target(std::string const &name, bgfx::TextureFormat::Enum format, std::uint16_t width,
		std::uint16_t height, std::uint32_t style, bool double_buffer, bool filter, std::uint16_t scale, std::uint32_t screen)
{
	std::string const full = full_name(name, screen);
	// Frees the old object and drops its texture registry entry before the new pointer takes over
	// the name.
	if (m_targets.count(full))
		destroy_target(name, screen);
	auto *const target = new bgfx_target(name, format, width, height, style, double_buffer, filter, scale, screen);
	m_targets[full] = target;
	m_textures.add_provider(full, target);
	return target;
}

bgfx_target *target_registry::create_backbuffer(void *native_window, std::uint16_t width, std::uint16_t height)
{
	auto *const target = new bgfx_target(native_window, width, height);
	// a window's new back buffer replaces its old one, which goes
	bgfx_target *&entry = m_targets["backbuffer"];
	delete entry;
	entry = target;
	return target;
}

void target_registry::destroy_target(std::string const &name, std::uint32_t screen)
{
	std::string const full = full_name(name, screen);
	auto const found = m_targets.find(full);
	if (found == m_targets.end())
		return;
	delete found->second;
	m_targets.erase(found);
	// The texture registry only drops its map entry, as delete_it stays false; it does not touch
	// the target deleted above.
	m_textures.remove_provider(full);
}

bgfx_target *target_registry::find_target(std::uint32_t screen, std::string const &name)
{
	auto const found = m_targets.find(full_name(name, screen));
	if (found == m_targets.end())
	{
		osd_print_verbose("Warning: Attempting to retrieve a nonexistent target '%s' for screen %d\n", name, int(screen));
		return nullptr;
	}
	return found->second;
}

bgfx_target *target_registry::create_if_missing(std::uint32_t screen, std::string const &name, bool double_buffer, bool filter,
		std::uint32_t style)
{
	if (style == TARGET_STYLE_CUSTOM)
		return nullptr;
	std::string const full = full_name(name, screen);
	auto const found = m_targets.find(full);
	if (found != m_targets.end() && found->second)
		return found->second;
	// A screen with no size yet gives 0x0, so the target is made without kit objects; a later
	// set_screen_size call finds it by style and screen and remakes it with them.
	return create_target(name, bgfx::TextureFormat::BGRA8, screen_width(style, screen), screen_height(style, screen), style,
			double_buffer, filter, 1, screen);
}

bool target_registry::set_screen_size(std::uint32_t screen, std::uint16_t width, std::uint16_t height, std::uint32_t style)
{
	if (style == TARGET_STYLE_CUSTOM)
		return false;
	std::vector<screen_size> &sizes = sizes_for(style);
	if (sizes.size() <= screen)
		sizes.resize(std::size_t(screen) + 1);
	// An unchanged size keeps the targets and their contents. A new entry starts at 0x0, so a
	// first size of 0x0 also counts as unchanged.
	if (std::uint16_t(sizes[screen].width) == width && std::uint16_t(sizes[screen].height) == height)
		return false;
	sizes[screen] = screen_size{ width, height };
	rebuild_targets(screen, style);
	return true;
}

void target_registry::rebuild_targets(std::uint32_t screen, std::uint32_t style)
{
	// Collected first because destroy_target and create_target change m_targets, which would upset
	// a loop running over it.
	std::vector<bgfx_target *> matching;
	for (auto const &entry : m_targets)
		if (entry.second && entry.second->style() == style && entry.second->screen_index() == screen)
			matching.push_back(entry.second);

	std::uint16_t const width = screen_width(style, screen), height = screen_height(style, screen);
	for (bgfx_target *const target : matching)
	{
		// A copy, since name() refers to a string inside the target that destroy_target deletes.
		std::string const name = target->name();
		bgfx::TextureFormat::Enum const format = target->format();
		bool const double_buffer = target->double_buffered(), filter = target->filter();
		std::uint16_t const scale = target->scale();
		destroy_target(name, screen);
		// The unscaled screen size goes in and the constructor applies the scale again: 320x240 at
		// scale 2 gives 640x480.
		create_target(name, format, width, height, style, double_buffer, filter, scale, screen);
	}
}

void target_registry::set_screen_count(std::uint32_t count)
{
	if (m_native_sizes.size() < count)
		m_native_sizes.resize(count);
	if (count == m_screen_count)
		return;
	std::uint32_t const old_count = m_screen_count;
	m_screen_count = count;
	// A lower count runs no iterations: the outputs of dropped screens stay in the map and are
	// found again if the count grows.
	for (std::uint32_t screen = old_count; screen < count; ++screen)
	{
		auto const found = m_targets.find(full_name("output", screen));
		if (found == m_targets.end() || !found->second)
			create_target("output", bgfx::TextureFormat::BGRA8, screen_width(TARGET_STYLE_NATIVE, screen),
					screen_height(TARGET_STYLE_NATIVE, screen), TARGET_STYLE_NATIVE, false, false, 1, screen);
	}
}

std::uint16_t target_registry::screen_width(std::uint32_t style, std::uint32_t screen) const
{
	std::vector<screen_size> const &sizes = sizes_for(style);
	return (screen < sizes.size()) ? std::uint16_t(sizes[screen].width) : 0;
}

std::uint16_t target_registry::screen_height(std::uint32_t style, std::uint32_t screen) const
{
	std::vector<screen_size> const &sizes = sizes_for(style);
	return (screen < sizes.size()) ? std::uint16_t(sizes[screen].height) : 0;
}
