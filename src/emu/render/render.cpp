// The render manager, its targets, containers and textures.

#include "render/render.h"

#include "device/device.h"
#include "runtime/machine.h"
#include "screen.h"

#include <algorithm>

//**************************************************************************
//  render_texture
//**************************************************************************

void render_texture::assign_bitmap(bitmap_t &bitmap, pixel_rect const &source, texture_format format)
{
	m_bitmap = &bitmap;
	m_source = source;
	m_format = format;
	++m_assignments;
}

void render_texture::release_all()
{
	m_bitmap = nullptr;
	m_source = pixel_rect(0, -1, 0, -1);
	m_assignments = 0;
}


//**************************************************************************
//  render_container
//**************************************************************************

render_container::render_container(render_manager &manager, screen_device *screen)
	: m_manager(manager)
	, m_screen(screen)
{
	if (screen)
		m_user.m_orientation = screen->orientation();
}

render_container::~render_container()
{
	if (m_overlay_texture)
		m_manager.release_texture(m_overlay_texture);
}

render_container::item &render_container::draw_quad(float x0, float y0, float x1, float y1, rgb_t argb, render_texture *texture, u32 flags)
{
	item &added = m_items.emplace_back();
	added.type = 1;
	added.x0 = x0;
	added.y0 = y0;
	added.x1 = x1;
	added.y1 = y1;
	added.color = argb;
	added.texture = texture;
	added.flags = flags;
	return added;
}

void render_container::replace_overlay(bitmap_argb32 *bitmap)
{
	if (m_overlay_texture)
		m_manager.release_texture(m_overlay_texture);
	m_overlay_texture = nullptr;
	m_overlay = bitmap;
	if (bitmap)
	{
		m_overlay_texture = m_manager.texture_alloc();
		m_overlay_texture->assign_bitmap(*bitmap, bitmap->cliprect(), TEXFORMAT_ARGB32);
	}
}


//**************************************************************************
//  render_manager
//**************************************************************************

render_manager::render_manager(running_machine &machine)
	: m_machine(machine)
	, m_ui_container(std::make_unique<render_container>(*this))
{
	// one container per screen, in device order
	visit_devices(machine.root_device(), [this] (device_t &device)
	{
		if (device.type().is_class<screen_device>())
		{
			screen_device &screen = static_cast<screen_device &>(device);
			m_screen_containers.push_back(std::make_unique<render_container>(*this, &screen));
			screen.set_container(m_screen_containers.back().get());
		}
	});
}

render_manager::~render_manager()
{
	// screens must not keep pointers to containers that are gone
	for (auto &container : m_screen_containers)
		if (container->screen())
			container->screen()->set_container(nullptr);
	m_ui_container.reset();
	m_screen_containers.clear();
}

render_target *render_manager::create_target(u32 flags)
{
	m_targets.push_back(std::make_unique<render_target>(*this, flags));
	return m_targets.back().get();
}

void render_manager::destroy_target(render_target *target)
{
	auto const found = std::find_if(m_targets.begin(), m_targets.end(), [target] (auto const &t) { return t.get() == target; });
	if (found != m_targets.end())
		m_targets.erase(found);
}

bool render_manager::screen_visible_in_any_target(screen_device const &screen) const
{
	for (auto const &target : m_targets)
		if (target->shows_screen(screen))
			return true;
	return false;
}

int render_manager::max_update_rate() const
{
	int result = 0;
	for (auto const &target : m_targets)
	{
		int const rate = target->max_update_rate();
		if (rate != 0)
			result = (result == 0) ? rate : std::min(result, rate);
	}
	return result;
}

render_container *render_manager::container_for_screen(screen_device const &screen) const
{
	for (auto const &container : m_screen_containers)
		if (container->screen() == &screen)
			return container.get();
	return nullptr;
}

render_texture *render_manager::texture_alloc()
{
	render_texture *texture;
	if (!m_texture_pool.empty())
	{
		texture = m_texture_pool.back();
		m_texture_pool.pop_back();
	}
	else
	{
		m_textures.push_back(std::make_unique<render_texture>());
		texture = m_textures.back().get();
	}
	++m_live_textures;
	texture->m_id = m_next_texture_id++;
	texture->m_old_id = render_texture::NO_ID;
	return texture;
}

void render_manager::release_texture(render_texture *texture)
{
	if (!texture)
		return;
	--m_live_textures;
	texture->release_all();
	m_texture_pool.push_back(texture);
}
