// One loaded effect: a kit program of two shaders, a fixed render-state
// word and its uniforms by name (uploaded in byte-wise name order).
#pragma once

#include "modules/render/kit/bgfx.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class bgfx_uniform;

class shader_effect
{
public:
	// takes the uniforms (the list is emptied); of two uniforms of one name
	// the first stays
	shader_effect(std::uint64_t state, bgfx::ShaderHandle vertex_shader, bgfx::ShaderHandle fragment_shader,
			std::vector<bgfx_uniform *> &uniforms);
	~shader_effect();

	shader_effect(shader_effect const &) = delete;
	shader_effect &operator=(shader_effect const &) = delete;

	// uploads the uniforms, sets the state with the caller's blend bits and
	// submits the program; textures and vertices are the caller's
	void submit(bgfx::ViewId view, std::uint64_t blend = 0);
	bgfx_uniform *uniform(std::string const &name) const;

	bool is_valid() const { return bgfx::isValid(m_program); }
	std::uint64_t state() const { return m_state; }
	bgfx::ProgramHandle program() const { return m_program; }

private:
	std::uint64_t m_state;
	bgfx::ProgramHandle m_program;
	std::map<std::string, bgfx_uniform *> m_uniforms;
};
