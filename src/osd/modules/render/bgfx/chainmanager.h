// chain_manager: the post-processing chains of one bgfx window.
#pragma once

#include "chain.h"
#include "modules/render/sliderdirty.h"

#include "ui/menuitem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class bgfx_texture;
class core_options;
class effect_cache;
class osd_window;
class primitive_list;
class running_machine;
class target_registry;
class texture_registry;

// One selectable chain. The name has no ".json"; the path is the folder relative to the chain
// folder, empty or starting with a slash, so path + "/" + name is what load_chain_file takes.
struct chain_file_entry
{
	std::string name;
	std::string path;
};

// Owns the chains and selectors of one window and prepares its screen textures. In each frame
// prepare_screen_textures comes first and run_screen_chains second, as the second works on the
// quads stored by the first. The options, registries and effect cache are held by reference and
// must outlive the manager.
class chain_manager
{
public:
	chain_manager(running_machine *machine, core_options const &options, texture_registry &textures, target_registry &targets,
			effect_cache &effects, std::uint32_t window_index, slider_dirty_notifier &slider_notifier);
	~chain_manager();

	// Copying is ruled out because the selector callbacks hold a pointer to this very object, and
	// the chains have a single owner.
	chain_manager(chain_manager const &) = delete;
	chain_manager &operator=(chain_manager const &) = delete;

	std::uint32_t prepare_screen_textures(primitive_list const &primitives);
	std::uint32_t prepare_screen_textures(render_primitive const *first);
	// runs the chains of the window's screens; the second form takes the
	// window facts per screen from the caller instead of from the window
	std::uint32_t run_screen_chains(bgfx::ViewId first_view, osd_window const &window);
	std::uint32_t run_screen_chains(bgfx::ViewId first_view, std::function<chain_view_facts (std::uint32_t screen)> const &facts_of,
			bool swap_xy);
	screen_chain *chain_for_screen(std::uint32_t screen) const;
	bool screen_has_chain(std::uint32_t screen) const;
	std::vector<menu_entry> slider_items() const;
	std::unique_ptr<screen_chain> load_chain_file(std::string name, std::uint32_t screen);

	// the chain names "bgfx_screen_chains" gives one window
	static std::vector<std::string> window_chain_names(std::string const &value, std::uint32_t window_index);
	static std::uint64_t blend_state_for_mode(std::uint32_t mode);

	running_machine *machine() const { return m_machine; }
	core_options const &options() const { return m_options; }
	texture_registry &textures() const { return m_textures; }
	target_registry &targets() const { return m_targets; }
	effect_cache &effects() const { return m_effects; }
	std::uint32_t window_index() const { return m_window_index; }
	std::uint32_t screen_count() const { return m_screen_count; }
	slider_dirty_notifier &slider_notifier() const { return m_slider_notifier; }
	std::vector<chain_file_entry> const &available_chains() const { return m_available_chains; }
	std::vector<std::int32_t> const &current_chain() const { return m_current_chain; }
	std::vector<menu_entry> const &selection_items() const { return m_selection_items; }
	// There is no range check: the screen must be below the number of selectors, which is 0 until
	// the first screens are seen.
	ui_slider *selection_slider(std::uint32_t screen) const { return m_selection_sliders[screen].get(); }

private:
	void scan_chain_folder();
	void scan_folder(std::string const &root, std::string const &path);
	void select_initial_chains();
	void load_texture_converters();
	void set_screen_count(std::uint32_t count);
	void add_screen_selector(std::uint32_t screen);
	void load_selected_chains();
	std::int32_t on_chain_selected(std::uint32_t screen, std::string *text, std::int32_t value);
	std::vector<std::vector<float>> capture_slider_values() const;
	void make_palette_texture(std::uint32_t screen, render_primitive const &primitive, bgfx_texture *existing);

	running_machine *m_machine;
	core_options const &m_options;
	texture_registry &m_textures;
	target_registry &m_targets;
	effect_cache &m_effects;
	std::uint32_t m_window_index;
	slider_dirty_notifier &m_slider_notifier;
	std::uint32_t m_screen_count = 0;
	// Filled once by the constructor, with "none" at index 0. The selector sliders take their
	// maximum from its size.
	std::vector<chain_file_entry> m_available_chains;
	// Shares its index, the screen number, with m_chain_names and m_current_chain. A null entry
	// means no chain, either by choice or after a failed load.
	std::vector<std::unique_ptr<screen_chain>> m_screen_chains;
	std::vector<std::string> m_chain_names;
	// Each entry points to the slider at the same index in m_selection_sliders, so the two must
	// grow together.
	std::vector<menu_entry> m_selection_items;
	std::vector<std::unique_ptr<ui_slider>> m_selection_sliders;
	// Indices into m_available_chains, with 0 for no chain.
	std::vector<std::int32_t> m_current_chain;
	std::vector<bgfx_texture *> m_screen_textures;
	std::vector<bgfx_texture *> m_screen_palettes;
	// Indexed by the texture format number; null where the format needs no conversion.
	shader_effect *m_converters[5] = { nullptr, nullptr, nullptr, nullptr, nullptr };
	shader_effect *m_adjuster = nullptr;
	// Holds pointers into the primitive list last passed to prepare_screen_textures, so it is only
	// good while that list exists.
	std::vector<screen_quad_info> m_screen_quads;
	// Kept between calls so that its memory is reused for each palette upload.
	std::vector<std::uint8_t> m_palette_scratch;
};
