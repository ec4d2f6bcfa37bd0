// Effects.

#include "effect.h"

#include "uniform.h"

#include "osdprint.h"

// Builds a program from two shaders, takes over the uniforms by name, and on submit uploads them
// before setting the state and drawing. The false given to createProgram leaves the shaders alive
// when the program is destroyed, so they can serve other effects.
shader_effect::shader_effect(std::uint64_t state, bgfx::ShaderHandle vertex_shader, bgfx::ShaderHandle fragment_shader,
		std::vector<bgfx_uniform *> &uniforms)
	: m_state(state)
	, m_program(bgfx::createProgram(vertex_shader, fragment_shader, false))
{
	for (bgfx_uniform *const uniform : uniforms)
	{
		if (m_uniforms.count(uniform->name()))
		{
			osd_print_verbose("Uniform %s appears to be duplicated in one or more effects, please double-check the effect JSON files.\n",
					uniform->name());
			// The list handed over ownership, so a rejected duplicate must be freed here.
			delete uniform;
			continue;
		}
		uniform->create_handle();
		m_uniforms[uniform->name()] = uniform;
	}
	// Leaves the caller no pointers that it could delete a second time.
	uniforms.clear();
}

shader_effect::~shader_effect()
{
	for (auto &entry : m_uniforms)
		delete entry.second;
	bgfx::destroy(m_program);
}

void shader_effect::submit(bgfx::ViewId view, std::uint64_t blend)
{
	for (auto &entry : m_uniforms)
		entry.second->submit_value();
	bgfx::setState(m_state | blend, 0);
	bgfx::submit(view, m_program, 0, bgfx::BGFX_DISCARD_ALL);
}

bgfx_uniform *shader_effect::uniform(std::string const &name) const
{
	auto const found = m_uniforms.find(name);
	return (found != m_uniforms.end()) ? found->second : nullptr;
}
