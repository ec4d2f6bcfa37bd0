// The compiled shaders of the running kit back end, found in
// "<bgfx_path>/shaders/<back-end folder>/" and held until the cache goes.
#pragma once

#include "modules/render/kit/bgfx.h"

#include <map>
#include <string>

class core_options;

class shader_cache
{
public:
	shader_cache() = default;
	~shader_cache();

	shader_cache(shader_cache const &) = delete;
	shader_cache &operator=(shader_cache const &) = delete;

	// the folder of the running back end; fatal for a back end that has none
	static std::string folder_for_backend(core_options const &options);
	// the folder name of a back end; fatal for one that has none
	static char const *backend_folder(bgfx::RendererType::Enum type);
	// "<name>.bin" in that folder (the name may hold sub-folders); a name
	// already held gives the held handle.  Invalid, with a message, when the
	// file cannot be read whole.
	bgfx::ShaderHandle load_shader(core_options const &options, std::string const &name);
	// whether the file can be read whole; prints nothing
	static bool shader_present(core_options const &options, std::string const &name);

private:
	std::map<std::string, bgfx::ShaderHandle> m_shaders;
};

// a whole host file, at most limit bytes long; false when it cannot be
// opened or read to its end
bool bgfx_read_whole_file(std::string const &path, std::string &contents, std::size_t limit);
