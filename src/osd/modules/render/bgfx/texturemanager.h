// The texture registry of one bgfx renderer: everything a shader pass can
// sample, by name (the registry owns the plain textures, the target
// registry the targets), PNG textures for the chains, and the kit textures
// made from render textures that do not go into the atlas.
#pragma once

#include "modules/render/kit/bgfx.h"

#include <cstdint>
#include <map>
#include <string>

class bgfx_texture;
class bgfx_texture_handle_provider;
class rgb_t;

class texture_registry
{
public:
	texture_registry() = default;
	~texture_registry();

	texture_registry(texture_registry const &) = delete;
	texture_registry &operator=(texture_registry const &) = delete;

	bgfx_texture *create_texture(std::string const &name, bgfx::TextureFormat::Enum format, std::uint32_t width, std::uint32_t height,
			void const *pixels, std::uint64_t flags);
	// the file along the folder path; the texture is named texture_name
	// followed by the screen index.  Null with a message when the file
	// cannot be read as a PNG.
	bgfx_texture *load_png(std::string const &path, std::string const &file_name, std::string const &texture_name,
			std::uint64_t flags, std::uint32_t screen);

	void add_provider(std::string const &name, bgfx_texture_handle_provider *provider);
	bgfx_texture_handle_provider *provider(std::string const &name) const;
	bgfx::TextureHandle handle_of(std::string const &name) const;
	void remove_provider(std::string const &name, bool delete_it = false);

	// the kit texture of a render texture, made, moved from the previous id
	// or updated when its sequence number changed
	bgfx::TextureHandle create_or_update_frame_texture(std::uint32_t format, std::uint32_t width, std::uint32_t height,
			std::uint32_t rowpixels, rgb_t const *palette, void const *pixels, std::uint32_t seqid, std::uint64_t flags,
			std::uint64_t unique_id, std::uint64_t old_unique_id);

private:
	struct frame_texture
	{
		bgfx::TextureHandle handle;
		std::uint32_t seqid = 0;
		std::uint32_t width = 0;
		std::uint32_t height = 0;
	};

	bgfx::TextureHandle create_frame_texture(std::uint32_t format, std::uint32_t width, std::uint32_t height, std::uint32_t rowpixels,
			rgb_t const *palette, void const *pixels, std::uint32_t seqid, std::uint64_t flags, std::uint64_t unique_id);
	static void upload_frame_texture(bgfx::TextureHandle handle, std::uint32_t format, std::uint32_t height, std::uint32_t rowpixels,
			rgb_t const *palette, void const *pixels);

	std::map<std::string, bgfx_texture_handle_provider *> m_providers;
	std::map<std::uint64_t, frame_texture> m_frame_textures;
};
