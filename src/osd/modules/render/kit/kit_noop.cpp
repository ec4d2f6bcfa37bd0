// The back end that draws nothing: it keeps no objects, and a read-back
// gives zero bytes at the end of its frame, as the drawing back end would
// give pixels.

#include "kit_backend.h"

#include <cstring>

namespace bgfx::detail {

namespace {

class noop_backend : public backend
{
public:
	RendererType::Enum type() const override { return RendererType::Noop; }
	bool homogeneous_depth() const override { return false; }
	void reset(std::uint32_t, std::uint32_t, std::uint32_t) override { }
	void create_texture(std::uint16_t, texture_record const &, std::uint8_t const *) override { }
	void update_texture(std::uint16_t, texture_record const &, std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t, std::uint8_t const *, std::uint32_t) override { }
	void destroy_texture(std::uint16_t) override { }
	bool create_frame_buffer(std::uint16_t, frame_buffer_record const &, std::vector<texture_record> const &) override { return true; }
	void destroy_frame_buffer(std::uint16_t) override { }
	bool create_shader(std::uint16_t, std::uint8_t, std::string_view) override { return true; }
	void destroy_shader(std::uint16_t) override { }
	bool create_program(std::uint16_t, std::uint16_t, std::uint16_t) override { return true; }
	void destroy_program(std::uint16_t) override { }

	void execute(frame_data const &frame) override
	{
		for (read_record const &read : frame.reads)
		{
			texture_record const &texture = (*frame.textures)[read.texture.idx];
			std::memset(read.data, 0, std::size_t(texture.width) * texture.height * bits_per_pixel(texture.format) / 8);
		}
	}
};

} // anonymous namespace

std::unique_ptr<backend> make_noop_backend()
{
	return std::make_unique<noop_backend>();
}

} // namespace bgfx::detail
