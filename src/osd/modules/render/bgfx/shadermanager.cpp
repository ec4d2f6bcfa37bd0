// The shader cache.

#include "shadermanager.h"

#include "modules/render/kit/bx.h"

#include "emucore.h"
#include "options.h"
#include "osdprint.h"
#include "osdlib.h"

#include <cstring>

namespace {

// no compiled shader comes near this; it also keeps a folder opened as a
// file (whose length the host reports as huge) from being read
constexpr std::size_t SHADER_SIZE_LIMIT = 64 << 20;

} // anonymous namespace

// Seeks to the end for the length, then back to the start before reading. An empty file succeeds
// with empty contents. After a short read the result is false, but contents has already been
// resized, so use it only on true.
bool bgfx_read_whole_file(std::string const &path, std::string &contents, std::size_t limit)
{
	bx::FileReader reader;
	if (!reader.open(path.c_str()))
		return false;
	std::int64_t const size = reader.seek(0, bx::Whence::End);
	// The limit is tested before the resize, so an oversized length never causes an allocation. It
	// must also fit 31 bits, because the read below takes a signed 32-bit count.
	if (size < 0 || std::uint64_t(size) > limit || reader.seek(0, bx::Whence::Begin) != 0)
		return false;
	contents.resize(std::size_t(size));
	std::int32_t const read = size ? reader.read(contents.data(), std::int32_t(size)) : 0;
	return read == size;
}

// The cache owns every handle it gave out, so it must go while the kit is still running, and no
// handle may be used afterwards.
shader_cache::~shader_cache()
{
	for (auto &entry : m_shaders)
		bgfx::destroy(entry.second);
	m_shaders.clear();
}

char const *shader_cache::backend_folder(bgfx::RendererType::Enum type)
{
	char const *folder;
	switch (type)
	{
	// The no-op renderer shares a folder with Direct3D 9, so shader loading still finds a path
	// when nothing is drawn.
	case bgfx::RendererType::Noop:
	case bgfx::RendererType::Direct3D9:
		folder = "dx9";
		break;
	case bgfx::RendererType::Direct3D11:
	case bgfx::RendererType::Direct3D12:
		folder = "dx11";
		break;
	case bgfx::RendererType::Gnm:
		folder = "pssl";
		break;
	case bgfx::RendererType::Metal:
		folder = "metal";
		break;
	case bgfx::RendererType::OpenGLES:
		folder = "essl";
		break;
	case bgfx::RendererType::OpenGL:
		folder = "glsl";
		break;
	case bgfx::RendererType::Vulkan:
		folder = "spirv";
		break;
	default:
		throw emu_fatalerror("Unknown BGFX renderer type %d", int(type));
	}
	return folder;
}

std::string shader_cache::folder_for_backend(core_options const &options)
{
	char const *const folder = backend_folder(bgfx::getRendererType());
	char const *const path = options.value_text("bgfx_path");
	// Variables are expanded over the joined path, so bgfx_path may contain them. A null option
	// counts as empty text, giving "/shaders/glsl/" for OpenGL.
	return osd_expand_environment(std::string(path ? path : "") + "/shaders/" + folder + "/");
}

bgfx::ShaderHandle shader_cache::load_shader(core_options const &options, std::string const &name)
{
	// The key is the name without the back end, so held handles stay right only while the renderer
	// type does not change.
	auto const held = m_shaders.find(name);
	if (held != m_shaders.end())
		return held->second;

	std::string const path = folder_for_backend(options) + name + ".bin";
	std::string contents;
	if (!bgfx_read_whole_file(path, contents, SHADER_SIZE_LIMIT))
	{
		osd_print_error("Unable to load shader %s\n", path);
		return bgfx::ShaderHandle{};
	}
	// the kit takes the block; a zero byte ends it
	bgfx::Memory const *const memory = bgfx::alloc(std::uint32_t(contents.size() + 1));
	std::memcpy(memory->data, contents.data(), contents.size());
	memory->data[contents.size()] = 0;
	bgfx::ShaderHandle const handle = bgfx::createShader(memory);
	// Only valid handles are kept, so a failed name is tried again from disk at the next call.
	if (bgfx::isValid(handle))
		m_shaders[name] = handle;
	return handle;
}

// Reads the file by the same path and limit as load_shader but makes no kit object and ignores
// held handles.
bool shader_cache::shader_present(core_options const &options, std::string const &name)
{
	std::string contents;
	return bgfx_read_whole_file(folder_for_backend(options) + name + ".bin", contents, SHADER_SIZE_LIMIT);
}
