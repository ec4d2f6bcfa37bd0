// The texture registry.

#include "texturemanager.h"

#include "screen_texture.h"
#include "texture.h"

#include "media/fileio.h"
#include "render/rendutil.h"

#include "bitmap.h"
#include "corefile.h"
#include "osdprint.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Given as old_unique_id, it means that there is no previous id to look up.
constexpr std::uint64_t NO_ID = ~std::uint64_t(0);

// a render texture's pixels handed to the kit as they are, with the kit
// format and texel width that let a shader decode them
struct raw_pixels
{
	raw_pixels(std::uint32_t texture_format, std::uint32_t height, std::uint32_t rowpixels, rgb_t const *palette, void const *pixels)
	{
		std::uint32_t divisor = 1, multiplier = 1;
		// The call also sets the format, pitch, divisor and multiplier, so the texel width can be
		// worked out only afterwards: 320 row pixels with multiplier 1 and divisor 2 give 160
		// texels.
		memory = screen_texture_upload(format, texture_format, rowpixels, height, palette, pixels, pitch, divisor, multiplier);
		texel_width = std::uint16_t(rowpixels * multiplier / divisor);
	}

	// hands the block to the kit
	void upload(bgfx::TextureHandle handle, std::uint32_t height) const
	{
		// bgfx takes over the block and releases it, so one raw_pixels can be uploaded only once.
		bgfx::updateTexture2D(handle, 0, 0, 0, 0, texel_width, std::uint16_t(height), memory, pitch);
	}

	bgfx::TextureFormat::Enum format = bgfx::TextureFormat::BGRA8;
	bgfx::Memory const *memory = nullptr;
	std::uint16_t pitch = 0;
	std::uint16_t texel_width = 0;
};

} // anonymous namespace

texture_registry::~texture_registry()
{
	// Targets are skipped because the target registry deletes them. Each non-null entry is still
	// asked what it is, so targets already deleted must have been removed from the map by now.
	for (auto &entry : m_providers)
		if (entry.second && !entry.second->is_render_target())
			delete entry.second;
	for (auto &entry : m_frame_textures)
		if (bgfx::isValid(entry.second.handle))
			bgfx::destroy(entry.second.handle);
}

bgfx_texture *texture_registry::create_texture(std::string const &name, bgfx::TextureFormat::Enum format, std::uint32_t width,
		std::uint32_t height, void const *pixels, std::uint64_t flags)
{
	auto *const texture = new bgfx_texture(name, format, std::uint16_t(width), std::uint16_t(height), flags, pixels);
	m_providers[name] = texture;
	return texture;
}

bgfx_texture *texture_registry::load_png(std::string const &path, std::string const &file_name, std::string const &texture_name,
		std::uint64_t flags, std::uint32_t screen)
{
	bitmap_argb32 bitmap;
	emu_file file(path, OPEN_FLAG_FOR_READ);
	// A false result from open() means success. After a failed open the bitmap stays empty and the
	// check below reports it.
	if (!file.open(file_name))
	{
		load_png_into_argb(bitmap, static_cast<util::core_file &>(file));
		file.close();
	}

	if (!bitmap.valid() || !bitmap.width() || !bitmap.height())
	{
		osd_print_error("Unable to load PNG '%s' from path '%s'\n", file_name, path);
		return nullptr;
	}

	std::size_t const width = std::size_t(bitmap.width()), height = std::size_t(bitmap.height());
	std::vector<std::uint32_t> pixels(width * height);
	// Copied row by row, since a bitmap row may be longer in memory than its visible width while
	// the texture expects packed rows.
	for (std::size_t y = 0; y < height; ++y)
		std::copy_n(&bitmap.pix(std::int32_t(y)), width, &pixels[y * width]);
	std::string const name = texture_name + std::to_string(screen);
	// The texture's constructor copies the pixels into a kit block, so the local vector may go on
	// return.
	return create_texture(name, bgfx::TextureFormat::BGRA8, std::uint32_t(width), std::uint32_t(height), pixels.data(), flags);
}

void texture_registry::add_provider(std::string const &name, bgfx_texture_handle_provider *provider)
{
	// The destructor deletes the provider unless it is a render target, so a plain texture added
	// here passes to this registry.
	m_providers[name] = provider;
}

bgfx_texture_handle_provider *texture_registry::provider(std::string const &name) const
{
	auto const found = m_providers.find(name);
	return (found != m_providers.end()) ? found->second : nullptr;
}

bgfx::TextureHandle texture_registry::handle_of(std::string const &name) const
{
	bgfx_texture_handle_provider *const found = provider(name);
	// Asked anew on each call, because a double-buffered target returns its other texture after a
	// page swap.
	return found ? found->texture_handle() : bgfx::TextureHandle{};
}

void texture_registry::remove_provider(std::string const &name, bool delete_it)
{
	auto const found = m_providers.find(name);
	if (found == m_providers.end() || !found->second)
		return;
	if (delete_it)
		delete found->second;
	m_providers.erase(found);
}

bgfx::TextureHandle texture_registry::create_or_update_frame_texture(std::uint32_t format, std::uint32_t width, std::uint32_t height,
		std::uint32_t rowpixels, rgb_t const *palette, void const *pixels, std::uint32_t seqid, std::uint64_t flags,
		std::uint64_t unique_id, std::uint64_t old_unique_id)
{
	// a render texture whose id changed keeps its kit texture when its size
	// stayed; otherwise the old one goes
	std::uint64_t const lookup = (old_unique_id != NO_ID) ? old_unique_id : unique_id;
	auto const found = m_frame_textures.find(lookup);
	if (found == m_frame_textures.end())
		return create_frame_texture(format, width, height, rowpixels, palette, pixels, seqid, flags, unique_id);

	// A copy, because the slot may be cleared below while the handle is still needed.
	frame_texture const entry = found->second;
	if (!bgfx::isValid(entry.handle))
		return entry.handle;

	if (entry.width == width && entry.height == height)
	{
		// Moves the entry: id 5 becoming id 9 at the same size puts the handle under 9 and clears
		// slot 5. If both slots kept it, the destructor would destroy it twice.
		if (lookup != unique_id)
		{
			m_frame_textures[unique_id] = entry;
			m_frame_textures[lookup] = frame_texture{};
		}
		// An equal sequence number means that these pixels were already handled, so nothing is
		// uploaded.
		if (entry.seqid == seqid)
			return entry.handle;
		upload_frame_texture(entry.handle, format, height, rowpixels, palette, pixels);
		m_frame_textures[unique_id].seqid = seqid;
		return entry.handle;
	}

	bgfx::destroy(entry.handle);
	// Cleared before creating, since creation writes only the unique_id slot; the lookup slot may
	// be another one, which would keep a destroyed handle.
	found->second = frame_texture{};
	return create_frame_texture(format, width, height, rowpixels, palette, pixels, seqid, flags, unique_id);
}

bgfx::TextureHandle texture_registry::create_frame_texture(std::uint32_t format, std::uint32_t width, std::uint32_t height,
		std::uint32_t rowpixels, rgb_t const *palette, void const *pixels, std::uint32_t seqid, std::uint64_t flags,
		std::uint64_t unique_id)
{
	raw_pixels const raw(format, height, rowpixels, palette, pixels);
	if (!raw.memory)
		return bgfx::TextureHandle{};
	bgfx::TextureHandle const handle = bgfx::createTexture2D(raw.texel_width, std::uint16_t(height), false, 1, raw.format, flags);
	raw.upload(handle, height);
	// Stores the size in render pixels rather than texels, because the next call compares it with
	// its own width and height.
	m_frame_textures[unique_id] = frame_texture{ handle, seqid, width, height };
	return handle;
}

void texture_registry::upload_frame_texture(bgfx::TextureHandle handle, std::uint32_t format, std::uint32_t height, std::uint32_t rowpixels,
		rgb_t const *palette, void const *pixels)
{
	raw_pixels const raw(format, height, rowpixels, palette, pixels);
	if (raw.memory)
		raw.upload(handle, height);
}
