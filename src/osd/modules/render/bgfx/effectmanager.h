// The effects of one bgfx renderer, read from "<bgfx_path>/effects/" on
// first use and kept by name (exactly as requested) for the renderer's
// life.  A failed load is not remembered: a later request tries again.
#pragma once

#include <map>
#include <string>

class core_options;
class shader_cache;
class shader_effect;

class effect_cache
{
public:
	explicit effect_cache(shader_cache &shaders) : m_shaders(shaders) { }
	~effect_cache();

	effect_cache(effect_cache const &) = delete;
	effect_cache &operator=(effect_cache const &) = delete;

	// null, with messages, when the effect cannot be loaded
	shader_effect *effect(core_options const &options, std::string const &name);
	// checks the file and the presence of its shaders; builds nothing
	static bool validate_effect(core_options const &options, std::string const &name);

private:
	std::map<std::string, shader_effect *> m_effects;
	shader_cache &m_shaders;
};
