// The run-time objects of a post-processing chain.

#include "chain.h"

#include "chainmanager.h"
#include "effect.h"
#include "entryuniform.h"
#include "parameter.h"
#include "slider.h"
#include "suppressor.h"
#include "target.h"
#include "targetmanager.h"
#include "texturehandleprovider.h"
#include "texturemanager.h"
#include "uniform.h"

#include "modules/render/kit/bx.h"

#include "render/render.h"

#include "osdcore.h"

#include <cmath>

namespace {

// position x, y, z, ABGR colour, u, v: the renderer's screen vertices
struct screen_vertex
{
	float x, y, z;
	std::uint32_t rgba;
	float u, v;
};


// one tick base for every chain of the program, so that two windows' chains
// run in one frame see one elapsed time
bool s_time_started = false;
std::int64_t s_last_time = 0;

} // namespace

// Describes screen_vertex to bgfx, so the attribute order and sizes must follow that struct: 12
// bytes of position, 4 of colour and 8 of texture coordinates, 24 in all. The layout is built on
// the first call and shared by later ones.
bgfx::VertexLayout const &chain_vertex_layout()
{
	static bgfx::VertexLayout const layout = [] {
		bgfx::VertexLayout result;
		result.begin()
				.add(bgfx::Attrib::Position, 3, bgfx::AttribType::Float)
				.add(bgfx::Attrib::Color0, 4, bgfx::AttribType::Uint8, true)
				.add(bgfx::Attrib::TexCoord0, 2, bgfx::AttribType::Float);
		result.end();
		return result;
	}();
	return layout;
}

//**************************************************************************
//  view_clear
//**************************************************************************

void view_clear::apply(bgfx::ViewId view) const
{
	bgfx::setViewClear(view, std::uint16_t(m_flags), m_rgba, m_depth, std::uint8_t(m_stencil));
}

//**************************************************************************
//  bgfx_input_pair
//**************************************************************************

bgfx_input_pair::bgfx_input_pair(int index, std::string sampler, std::string texture, std::vector<std::string> available_textures,
		std::string selection, chain_manager &chains, std::uint32_t screen)
	: m_index(index)
	, m_sampler(std::move(sampler))
	, m_texture(std::move(texture))
	, m_available_textures(std::move(available_textures))
	, m_selection(std::move(selection))
	, m_chains(chains)
{
	if (m_available_textures.empty())
		return;

	// The length of the list marks a texture that is not in it: with three names and no match this
	// stays 3, one past the slider's maximum of 2. The first match wins when a name is listed
	// twice.
	m_current_texture = std::int32_t(m_available_textures.size());
	for (std::size_t i = 0; i < m_available_textures.size(); ++i)
		if (m_available_textures[i] == m_texture)
		{
			m_current_texture = std::int32_t(i);
			break;
		}

	std::string const description = "Window " + std::to_string(m_chains.window_index()) + ", Screen " + std::to_string(screen) + " "
			+ m_selection + ":";
	m_selector = std::make_unique<ui_slider>();
	m_selector->description = description;
	m_selector->minimum = 0;
	m_selector->default_value = m_current_texture;
	m_selector->maximum = std::int32_t(m_available_textures.size()) - 1;
	m_selector->step = 1;
	// The callback keeps the this pointer, and m_selector_item.ref below points to the slider
	// owned here, so the pair must stay at one address and outlive any menu entry copied from it.
	m_selector->adjust = [this, screen] (std::string *text, std::int32_t value) { return on_texture_selected(screen, text, value); };
	m_selector_item.text = description;
	m_selector_item.ref = m_selector.get();
	m_selector_item.type = MENU_SLIDER_ITEM;
}

bgfx_input_pair::~bgfx_input_pair() = default;

// Connects this input to the texture stage numbered m_index and gives the shader the texture's
// size under names ending in the same number. An effect without the sampler, or a texture that is
// not registered, leaves the stage as it was.
void bgfx_input_pair::bind(shader_effect &effect, std::uint32_t screen) const
{
	bgfx_uniform *const sampler = effect.uniform(m_sampler);
	if (!sampler)
		return;

	texture_registry &textures = m_chains.textures();
	// Registry names carry the screen number: texture "screen" on screen 1 is looked up as
	// "screen1".
	std::string const name = m_texture + std::to_string(screen);
	bgfx_texture_handle_provider *const provider = textures.provider(name);
	if (!provider)
		return;

	float const size[2] = { float(provider->rowpixels()), float(provider->height()) };
	float const inverse[2] = { 1.0f / size[0], 1.0f / size[1] };
	if (bgfx_uniform *const uniform = effect.uniform("u_tex_size" + std::to_string(m_index)))
		uniform->set_value(size, sizeof(size));
	if (bgfx_uniform *const uniform = effect.uniform("u_inv_tex_size" + std::to_string(m_index)))
		uniform->set_value(inverse, sizeof(inverse));

	bgfx::setTexture(std::uint8_t(m_index), sampler->handle(), textures.handle_of(name), bgfx::BGFX_SAMPLER_INTERNAL_DEFAULT);
}

std::vector<menu_entry> bgfx_input_pair::selector_items() const
{
	if (m_chains.screen_count() == 0 || m_available_textures.size() < 2)
		return {};
	return { m_selector_item };
}

// Serves as the slider's callback: SLIDER_NOCHANGE reads the selection, a valid index changes it,
// and both return the current index. A change takes effect at the next bind, which looks the
// texture up by name.
std::int32_t bgfx_input_pair::on_texture_selected(std::uint32_t, std::string *text, std::int32_t value)
{
	// a value outside the list (the default may be its length) changes nothing
	if (value != SLIDER_NOCHANGE && value >= 0 && std::size_t(value) < m_available_textures.size())
	{
		m_current_texture = value;
		m_texture = m_available_textures[value];
		m_chains.slider_notifier().mark_sliders_changed();
	}

	if (text)
	{
		// Shows the file name without folder and extension: "masks/grille.png" becomes "grille".
		std::string::size_type const slash = m_texture.find_last_of('/');
		std::string const file = (slash == std::string::npos) ? m_texture : m_texture.substr(slash + 1);
		std::string::size_type const dot = file.find_last_of('.');
		*text = (dot == std::string::npos) ? std::string() : file.substr(0, dot);
	}
	return m_current_texture;
}

//**************************************************************************
//  chain_pass
//**************************************************************************

chain_pass::chain_pass(std::string name, shader_effect *effect, std::unique_ptr<view_clear> clear,
		std::vector<std::unique_ptr<pass_suppressor>> suppressors, std::vector<std::unique_ptr<bgfx_input_pair>> inputs,
		std::vector<std::unique_ptr<bgfx_entry_uniform>> uniforms, target_registry &targets, std::string output, bool apply_tint)
	: m_name(std::move(name))
	, m_effect(effect)
	, m_clear(std::move(clear))
	, m_suppressors(std::move(suppressors))
	, m_inputs(std::move(inputs))
	, m_uniforms(std::move(uniforms))
	, m_targets(targets)
	, m_output(std::move(output))
	, m_apply_tint(apply_tint)
{
}

chain_pass::~chain_pass() = default;

// Packs the tint in the ABGR order of screen_vertex, alpha in the top byte and red in the lowest.
// Alpha 1, red 1, green 0.5 and blue 0 give 0xff0080ff, as 127.5 rounds to 128. Components are
// expected within 0 to 1, since the mask keeps just the low eight bits.
std::uint32_t chain_pass::tint_colour(float a, float r, float g, float b)
{
	auto const component = [] (float value) { return std::uint32_t(std::lround(value * 255.0f)) & 0xff; };
	return component(a) << 24 | component(b) << 16 | component(g) << 8 | component(r);
}

// Decides whether the pass is skipped: one suppressing OR entry is enough, while AND entries work
// as a group and must all suppress. Two AND entries with one suppressing give 2 against 1, so the
// pass runs.
bool chain_pass::suppressed() const
{
	int and_count = 0;
	int and_suppressing = 0;
	for (auto const &suppressor : m_suppressors)
	{
		bool const suppresses = suppressor->suppresses();
		if (suppressor->combine() == pass_suppressor::COMBINE_AND)
		{
			++and_count;
			if (suppresses)
				++and_suppressing;
		}
		else if (suppressor->combine() == pass_suppressor::COMBINE_OR && suppresses)
		{
			return true;
		}
	}
	// Without the first test a pass that has no AND entries would compare 0 with 0 and be skipped.
	return and_count > 0 && and_count == and_suppressing;
}

// Points the view at the pass's output, sets its projection and clear, and returns false when the
// target has no width, in which case submit draws nothing. The size of a found target replaces the
// one given by the caller.
bool chain_pass::prepare_view(texture_registry &textures, bgfx::ViewId view, std::uint16_t width, std::uint16_t height, std::uint32_t screen)
{
	bgfx::FrameBufferHandle frame_buffer{};
	if (bgfx_target *const output = m_targets.find_target(screen, m_output))
	{
		if (output->width() == 0)
			return false;
		frame_buffer = output->frame_buffer();
		width = output->width();
		height = output->height();
	}
	bgfx::setViewFrameBuffer(view, frame_buffer);
	bgfx::setViewRect(view, 0, 0, width, height);

	if (!m_inputs.empty())
	{
		if (bgfx_texture_handle_provider *const provider = textures.provider(m_inputs[0]->texture() + std::to_string(screen)))
		{
			float projection[16];
			// Cuts the padding off the right of each row: 320 visible pixels in a row of 336 give
			// 0.952, so that part of the quad fills the whole view. A row of 0 pixels falls back
			// to 1.
			float const right = provider->rowpixels() ? float(provider->width()) / float(provider->rowpixels()) : 1.0f;
			bx::mtxOrtho(projection, 0.0f, right, 1.0f, 0.0f, 0.0f, 100.0f, 0.0f, bgfx::getCaps()->homogeneousDepth);
			bgfx::setViewTransform(view, nullptr, projection);
		}
	}

	m_clear->apply(view);
	return true;
}

void chain_pass::set_uniform(char const *name, float const *values, std::size_t count)
{
	if (bgfx_uniform *const uniform = m_effect->uniform(name))
		uniform->set_value(values, count * sizeof(float));
}

void chain_pass::set_automatic_uniforms(screen_quad_info const &quad, texture_registry &textures, std::uint32_t screen_count,
		std::uint16_t screen_width, std::uint16_t screen_height, float scale_x, float scale_y, float offset_x, float offset_y,
		std::uint32_t rotation_type, bool swap_xy, std::uint32_t screen)
{
	float dims[2] = { float(screen_width), float(screen_height) };
	// The first input's size, where it is registered, takes the place of the screen size, so a
	// pass reading a scaled target sees that target's size.
	if (!m_inputs.empty())
		if (bgfx_texture_handle_provider *const provider = textures.provider(m_inputs[0]->texture() + std::to_string(screen)))
		{
			dims[0] = float(provider->width());
			dims[1] = float(provider->height());
		}
	float const inverse[2] = { 1.0f / dims[0], 1.0f / dims[1] };
	set_uniform("u_screen_dims", dims, 2);
	set_uniform("u_inv_screen_dims", inverse, 2);

	float const scale[2] = { scale_x, scale_y };
	float const offset[2] = { offset_x, offset_y };
	float const count = float(screen_count);
	float const source[2] = { quad.tex_width, quad.tex_height };
	set_uniform("u_screen_scale", scale, 2);
	set_uniform("u_screen_offset", offset, 2);
	set_uniform("u_screen_count", &count, 1);
	set_uniform("u_source_dims", source, 2);
	if (bgfx_target *const output = m_targets.find_target(screen, m_output))
	{
		float const target_dims[2] = { float(output->width()), float(output->height()) };
		float const target_scale[2] = { float(output->scale()), float(output->scale()) };
		set_uniform("u_target_dims", target_dims, 2);
		set_uniform("u_target_scale", target_scale, 2);
	}
	float const rotation = float(rotation_type);
	float const swap = swap_xy ? 1.0f : 0.0f;
	float const quad_dims[2] = { float(quad.quad_width), float(quad.quad_height) };
	float const index = float(screen);
	set_uniform("u_rotation_type", &rotation, 1);
	set_uniform("u_swap_xy", &swap, 1);
	set_uniform("u_quad_dims", quad_dims, 2);
	set_uniform("u_screen_index", &index, 1);
}

// Draws one pass as a quad of two triangles. The view is prepared first, inputs and uniforms are
// bound next and the effect is submitted last, because bgfx collects this state for the submit
// call that follows it.
void chain_pass::submit(bgfx::ViewId view, screen_quad_info const &quad, texture_registry &textures, std::uint32_t screen_count,
		std::uint16_t screen_width, std::uint16_t screen_height, float scale_x, float scale_y, float offset_x, float offset_y,
		std::uint32_t rotation_type, bool swap_xy, std::uint64_t blend, std::uint32_t screen)
{
	if (!prepare_view(textures, view, screen_width, screen_height, screen))
		return;

	for (auto const &input : m_inputs)
		input->bind(*m_effect, screen);

	std::uint32_t colour = 0xffffffff;
	if (m_apply_tint && quad.primitive)
	{
		render_color const &c = quad.primitive->color;
		colour = tint_colour(c.a, c.r, c.g, c.b);
	}

	bgfx::VertexLayout const &layout = chain_vertex_layout();
	if (bgfx::getAvailTransientVertexBuffer(6, layout) == 6)
	{
		bgfx::TransientVertexBuffer buffer;
		bgfx::allocTransientVertexBuffer(&buffer, 6, layout);
		bgfx::RendererType::Enum const renderer = bgfx::getRendererType();
		// OpenGL counts texture rows from the bottom, so v is turned over there. Direct3D 9 places
		// pixel centres half a pixel off, which at a width of 640 is corrected by 0.00078.
		bool const flip_v = renderer == bgfx::RendererType::OpenGL || renderer == bgfx::RendererType::OpenGLES;
		bool const half_texel = renderer == bgfx::RendererType::Direct3D9;
		float const corners[6][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 1, 1 }, { 0, 1 }, { 0, 0 } };
		screen_vertex *const vertices = reinterpret_cast<screen_vertex *>(buffer.data);
		for (int i = 0; i < 6; ++i)
		{
			float const x = corners[i][0], y = corners[i][1];
			float u = x, v = y;
			if (flip_v)
				v = 1.0f - y;
			else if (half_texel)
			{
				u = x + 0.5f / float(quad.screen_width);
				v = y + 0.5f / float(quad.screen_height);
			}
			vertices[i] = screen_vertex{ x, y, 0.0f, colour, u, v };
		}
		bgfx::setVertexBuffer(0, &buffer);
	}

	set_automatic_uniforms(quad, textures, screen_count, screen_width, screen_height, scale_x, scale_y, offset_x, offset_y,
			rotation_type, swap_xy, screen);

	// Comes after the automatic uniforms, so a chain's own entry for one of those names is applied
	// last. s_tex is left to the input that binds it.
	for (auto const &uniform : m_uniforms)
		if (uniform->uniform()->name() != "s_tex")
			uniform->bind_value();

	m_effect->submit(view, blend);

	if (bgfx_target *const output = m_targets.find_target(screen, m_output))
		output->swap_pages();
}

//**************************************************************************
//  screen_chain
//**************************************************************************

screen_chain::screen_chain(std::string name, std::string author, bool transform, target_registry &targets,
		std::vector<std::unique_ptr<bgfx_slider>> sliders, std::vector<std::unique_ptr<bgfx_parameter>> parameters,
		std::vector<std::unique_ptr<chain_pass>> passes, std::vector<bgfx_target *> target_list, std::uint32_t screen_index)
	: m_name(std::move(name))
	, m_author(std::move(author))
	, m_transform(transform)
	, m_targets(targets)
	, m_sliders(std::move(sliders))
	, m_parameters(std::move(parameters))
	, m_passes(std::move(passes))
	, m_target_list(std::move(target_list))
	, m_screen_index(screen_index)
{
	for (bgfx_target *const target : m_target_list)
	{
		m_target_names.push_back(target->name());
		m_target_map[target->name()] = target;
	}
}

// Passes are released before the parameters and sliders, and the targets last. The targets are
// destroyed by name through the registry, which must therefore outlive the chain.
screen_chain::~screen_chain()
{
	m_passes.clear();
	m_parameters.clear();
	m_sliders.clear();
	for (std::string const &name : m_target_names)
		m_targets.destroy_target(name, m_screen_index);
}

// Tests pairs of orientation bits in a fixed order: 5 gives 1, 3 gives 2, 6 gives 3, and a value
// with one of these bits or none gives 0. 7 fits all three tests, and the first one makes it 1.
std::uint32_t screen_chain::rotation_type_of(std::uint32_t o)
{
	if ((o & 5) == 5)
		return 1;
	if ((o & 3) == 3)
		return 2;
	if ((o & 6) == 6)
		return 3;
	return 0;
}

// Draws the passes in order on consecutive views, then advances the parameters, whose new values
// count from the next run. A suppressed pass uses no view: with the second of three suppressed,
// the views are first_view and first_view + 1.
void screen_chain::run(screen_quad_info const &quad, bgfx::ViewId first_view, std::uint32_t screen, texture_registry &textures,
		chain_view_facts const &facts, std::uint64_t blend)
{
	std::uint32_t const rotation = rotation_type_of(facts.target_orientation);
	// Bit 4 decides, and equal bits cancel: 5 against 0 gives true, 5 against 6 gives false.
	bool const swap_xy = ((facts.target_orientation ^ facts.system_orientation) & 4) != 0;

	bgfx::ViewId view = first_view;
	for (auto const &pass : m_passes)
	{
		if (pass->suppressed())
			continue;
		pass->submit(view, quad, textures, facts.screens_in_view, quad.quad_width, quad.quad_height, facts.scale_x, facts.scale_y,
				facts.offset_x, facts.offset_y, rotation, swap_xy, blend, screen);
		++view;
	}

	std::int64_t const now = osd_ticks();
	// The first run measures from itself, so its step is 0 instead of the whole tick count.
	if (!s_time_started)
	{
		s_time_started = true;
		s_last_time = now;
	}
	double const elapsed = double(now - s_last_time);
	s_last_time = now;
	m_current_time = now;
	// The tick rate cancels out: one second of elapsed ticks gives a step of 0.001 at any rate.
	double const step = (elapsed / 1000000.0) * (1000.0 / double(osd_ticks_per_second()));
	for (auto const &parameter : m_parameters)
		parameter->advance(step);
}

// Matches the number of views run takes, as long as no suppressor changes in between.
std::uint32_t screen_chain::active_pass_count() const
{
	std::uint32_t count = 0;
	for (auto const &pass : m_passes)
		if (!pass->suppressed())
			++count;
	return count;
}

// Looks the chain's targets up again by name, for when the registry has recreated them.
// m_target_names and m_target_list share their indexes, so the two must stay in the same order.
void screen_chain::refresh_targets()
{
	for (std::size_t i = 0; i < m_target_names.size(); ++i)
		if (bgfx_target *const target = m_targets.find_target(m_screen_index, m_target_names[i]))
		{
			m_target_list[i] = target;
			m_target_map[m_target_names[i]] = target;
		}
}

// Adds a pass without tint, suppressors or entry uniforms that reads source and the palette and
// draws to the screen target, then creates that target anew at the guest size. Passes find their
// output by name at each submit, so they pick up the new one unaided.
void screen_chain::insert_pass(std::size_t position, shader_effect *effect, std::string name, std::string source, chain_manager &chains)
{
	auto clear = std::make_unique<view_clear>(bgfx::BGFX_CLEAR_COLOR | bgfx::BGFX_CLEAR_DEPTH | bgfx::BGFX_CLEAR_STENCIL, 0, 1.0f, 0);
	std::vector<std::unique_ptr<bgfx_input_pair>> inputs;
	inputs.push_back(std::make_unique<bgfx_input_pair>(0, "s_tex", std::move(source), std::vector<std::string>(), "", chains, m_screen_index));
	inputs.push_back(std::make_unique<bgfx_input_pair>(1, "s_pal", "palette", std::vector<std::string>(), "", chains, m_screen_index));
	auto pass = std::make_unique<chain_pass>(std::move(name), effect, std::move(clear), std::vector<std::unique_ptr<pass_suppressor>>(),
			std::move(inputs), std::vector<std::unique_ptr<bgfx_entry_uniform>>(), m_targets, "screen", false);
	// A position past the end appends: 10 in a chain of three becomes 3.
	m_passes.insert(m_passes.begin() + std::min(position, m_passes.size()), std::move(pass));

	std::uint16_t const width = m_targets.screen_width(TARGET_STYLE_GUEST, m_screen_index);
	std::uint16_t const height = m_targets.screen_height(TARGET_STYLE_GUEST, m_screen_index);
	m_targets.destroy_target("screen", m_screen_index);
	m_targets.create_target("screen", bgfx::TextureFormat::BGRA8, width, height, TARGET_STYLE_GUEST, true, false, 1, m_screen_index);
}
