// The run-time objects of a post-processing chain: screen_chain, its
// chain_pass list, each pass's view_clear and bgfx_input_pair inputs.
#pragma once

#include "modules/render/kit/bgfx.h"

#include "ui/menuitem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class bgfx_entry_uniform;
class bgfx_parameter;
class bgfx_slider;
class bgfx_target;
class chain_manager;
class pass_suppressor;
class render_primitive;
class shader_effect;
class target_registry;
class texture_registry;

// the vertices of chain passes and of the renderer's draws: position x, y,
// z, ABGR colour (normalised bytes), u, v
bgfx::VertexLayout const &chain_vertex_layout();

// One screen quad of a frame's primitive list.
struct screen_quad_info
{
	render_primitive const *primitive = nullptr;
	std::uint16_t screen_width = 0;
	std::uint16_t screen_height = 0;
	std::uint16_t quad_width = 0;
	std::uint16_t quad_height = 0;
	float tex_width = 0.0f;
	float tex_height = 0.0f;
	std::uint32_t rowpixels = 0;
	std::uint32_t palette_length = 0;
	std::uint32_t flags = 0;
};

// What a chain run needs to know of the window and the screen it draws:
// the screens of the window's current view, the orientation of the
// window's target and of the running system, and the screen's container
// scale and offset.
struct chain_view_facts
{
	std::uint32_t screens_in_view = 1;
	std::uint32_t target_orientation = 0;
	std::uint32_t system_orientation = 0;
	float scale_x = 1.0f;
	float scale_y = 1.0f;
	float offset_x = 0.0f;
	float offset_y = 0.0f;
};

class view_clear
{
public:
	view_clear(std::uint64_t flags, std::uint32_t rgba, float depth, std::uint8_t stencil)
		: m_flags(flags), m_rgba(rgba), m_depth(depth), m_stencil(stencil) { }

	void apply(bgfx::ViewId view) const;

	std::uint64_t flags() const { return m_flags; }
	std::uint32_t rgba() const { return m_rgba; }
	float depth() const { return m_depth; }
	std::uint32_t stencil() const { return m_stencil; }

private:
	std::uint64_t m_flags;
	std::uint32_t m_rgba;
	float m_depth;
	std::uint32_t m_stencil;
};

class bgfx_input_pair
{
public:
	bgfx_input_pair(int index, std::string sampler, std::string texture, std::vector<std::string> available_textures,
			std::string selection, chain_manager &chains, std::uint32_t screen);
	~bgfx_input_pair();

	bgfx_input_pair(bgfx_input_pair const &) = delete;
	bgfx_input_pair &operator=(bgfx_input_pair const &) = delete;

	void bind(shader_effect &effect, std::uint32_t screen) const;
	std::vector<menu_entry> selector_items() const;
	std::int32_t on_texture_selected(std::uint32_t screen, std::string *text, std::int32_t value);

	int index() const { return m_index; }
	std::string const &sampler() const { return m_sampler; }
	std::string const &texture() const { return m_texture; }
	std::vector<std::string> const &available_textures() const { return m_available_textures; }
	std::int32_t current_texture() const { return m_current_texture; }
	ui_slider *selector() const { return m_selector.get(); }

private:
	int m_index;
	std::string m_sampler;
	std::string m_texture;
	std::vector<std::string> m_available_textures;
	std::string m_selection;
	chain_manager &m_chains;
	std::int32_t m_current_texture = 0;
	menu_entry m_selector_item;
	std::unique_ptr<ui_slider> m_selector;
};

class chain_pass
{
public:
	chain_pass(std::string name, shader_effect *effect, std::unique_ptr<view_clear> clear,
			std::vector<std::unique_ptr<pass_suppressor>> suppressors, std::vector<std::unique_ptr<bgfx_input_pair>> inputs,
			std::vector<std::unique_ptr<bgfx_entry_uniform>> uniforms, target_registry &targets, std::string output, bool apply_tint);
	~chain_pass();

	chain_pass(chain_pass const &) = delete;
	chain_pass &operator=(chain_pass const &) = delete;

	void submit(bgfx::ViewId view, screen_quad_info const &quad, texture_registry &textures, std::uint32_t screen_count,
			std::uint16_t screen_width, std::uint16_t screen_height, float scale_x, float scale_y, float offset_x, float offset_y,
			std::uint32_t rotation_type, bool swap_xy, std::uint64_t blend, std::uint32_t screen);
	bool suppressed() const;

	std::string const &name() const { return m_name; }
	std::string const &output() const { return m_output; }
	shader_effect *effect() const { return m_effect; }
	view_clear const &clear() const { return *m_clear; }
	bool apply_tint() const { return m_apply_tint; }
	std::vector<std::unique_ptr<bgfx_input_pair>> const &inputs() const { return m_inputs; }
	std::vector<std::unique_ptr<bgfx_entry_uniform>> const &uniforms() const { return m_uniforms; }
	std::vector<std::unique_ptr<pass_suppressor>> const &suppressors() const { return m_suppressors; }

	// the vertex colour of a tinted pass: A << 24 | B << 16 | G << 8 | R
	static std::uint32_t tint_colour(float a, float r, float g, float b);

private:
	bool prepare_view(texture_registry &textures, bgfx::ViewId view, std::uint16_t width, std::uint16_t height, std::uint32_t screen);
	void set_automatic_uniforms(screen_quad_info const &quad, texture_registry &textures, std::uint32_t screen_count,
			std::uint16_t screen_width, std::uint16_t screen_height, float scale_x, float scale_y, float offset_x, float offset_y,
			std::uint32_t rotation_type, bool swap_xy, std::uint32_t screen);
	void set_uniform(char const *name, float const *values, std::size_t count);

	std::string m_name;
	shader_effect *m_effect;
	std::unique_ptr<view_clear> m_clear;
	std::vector<std::unique_ptr<pass_suppressor>> m_suppressors;
	std::vector<std::unique_ptr<bgfx_input_pair>> m_inputs;
	std::vector<std::unique_ptr<bgfx_entry_uniform>> m_uniforms;
	target_registry &m_targets;
	std::string m_output;
	bool m_apply_tint;
};

class screen_chain
{
public:
	screen_chain(std::string name, std::string author, bool transform, target_registry &targets,
			std::vector<std::unique_ptr<bgfx_slider>> sliders, std::vector<std::unique_ptr<bgfx_parameter>> parameters,
			std::vector<std::unique_ptr<chain_pass>> passes, std::vector<bgfx_target *> target_list, std::uint32_t screen_index);
	~screen_chain();

	screen_chain(screen_chain const &) = delete;
	screen_chain &operator=(screen_chain const &) = delete;

	void run(screen_quad_info const &quad, bgfx::ViewId first_view, std::uint32_t screen, texture_registry &textures,
			chain_view_facts const &facts, std::uint64_t blend);
	std::uint32_t active_pass_count() const;
	void refresh_targets();
	void insert_pass(std::size_t position, shader_effect *effect, std::string name, std::string source, chain_manager &chains);

	// the rotation type of the passes' uniforms from the target's
	// orientation bits (1 flip X, 2 flip Y, 4 swap XY)
	static std::uint32_t rotation_type_of(std::uint32_t orientation);

	std::string const &name() const { return m_name; }
	std::string const &author() const { return m_author; }
	bool transform() const { return m_transform; }
	std::vector<std::unique_ptr<bgfx_slider>> const &sliders() const { return m_sliders; }
	std::vector<std::unique_ptr<bgfx_parameter>> const &parameters() const { return m_parameters; }
	std::vector<std::unique_ptr<chain_pass>> const &passes() const { return m_passes; }
	std::vector<bgfx_target *> const &target_list() const { return m_target_list; }
	std::uint32_t screen_index() const { return m_screen_index; }
	bool has_converter() const { return m_has_converter; }
	bool has_adjuster() const { return m_has_adjuster; }
	void set_has_converter(bool value) { m_has_converter = value; }
	void set_has_adjuster(bool value) { m_has_adjuster = value; }

private:
	std::string m_name;
	std::string m_author;
	bool m_transform;
	target_registry &m_targets;
	std::vector<std::unique_ptr<bgfx_slider>> m_sliders;
	std::vector<std::unique_ptr<bgfx_parameter>> m_parameters;
	std::vector<std::unique_ptr<chain_pass>> m_passes;
	std::vector<bgfx_target *> m_target_list;
	std::vector<std::string> m_target_names;
	std::map<std::string, bgfx_target *> m_target_map;
	std::int64_t m_current_time = 0;
	std::uint32_t m_screen_index;
	bool m_has_converter = false;
	bool m_has_adjuster = false;
};
