// A guillotine packer that places small textures into square bins, so that
// the bgfx renderer can draw the untextured primitives and the small
// textures of a frame from one atlas texture.  It knows nothing of the kit;
// the renderer uploads the pixels of the placed rectangles itself.
#pragma once

#include <cstdint>
#include <vector>

// one texture to place
struct atlas_source
{
	std::uint32_t hash;
	std::uint32_t format;       // the texture-format bits of the primitive flags
	std::int32_t width;
	std::int32_t height;
	std::int32_t rowpixels;
	void const *palette;
	void const *pixels;
};

// one rectangle of a bin: a placed source, or free space (hash 0xFFFFFFFF,
// no pixels)
struct atlas_entry
{
	std::uint32_t hash;
	std::uint32_t format;
	std::int32_t width;
	std::int32_t height;
	std::int32_t x;
	std::int32_t y;
	std::int32_t rowpixels;
	void const *palette;
	void const *pixels;
};

class atlas_packer
{
public:
	static constexpr std::uint32_t FREE_HASH = 0xffffffff;

	// false when some source fits no empty bin; the bins are then left as
	// they were
	bool pack(std::vector<atlas_source> const &sources, std::vector<std::vector<atlas_entry>> &bins, std::int32_t size);

private:
	// the working copy of a source, and a node of a bin's tree
	struct atlas_node
	{
		std::int32_t x = 0, y = 0, width = 0, height = 0;
		std::uint32_t hash = 0, format = 0;
		std::int32_t rowpixels = 0;
		void const *palette = nullptr;
		void const *pixels = nullptr;
		std::int32_t first = -1, second = -1;
		bool placed = false;
	};

	bool fill(std::int32_t node);
	void split(std::int32_t node, std::int32_t source);
	void flatten(std::int32_t node, std::vector<atlas_entry> &bin) const;

	std::int32_t m_size = 0;
	std::vector<atlas_node> m_sources;
	std::vector<atlas_node> m_nodes;
	std::vector<std::int32_t> m_roots;
	std::uint32_t m_placed = 0;
	// the first source not yet placed: every one before it is placed, so a
	// scan starts there
	std::size_t m_first_open = 0;
};
