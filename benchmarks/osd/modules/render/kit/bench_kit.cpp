// The rendering kit's per-draw cost on the no-op back end: one draw as the
// renderer issues it (vertex buffer, texture, four uniforms, state,
// submit), and transient vertex memory allocated and filled.  A frame ends
// every 10,000 draws, as a busy frame of the renderer would.

#include "modules/render/kit/bgfx.h"
#include "modules/render/kit/shader_container.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Each benchmark holds one of these for its whole run: the constructor starts the kit on the no-op
// back end and creates what a draw needs, and the destructor shuts it down. draw_calls issues one
// complete draw per iteration, while transient_vertices takes only the layout, to allocate and
// fill vertex memory. Both call bgfx::frame to recycle transient memory, and a transient buffer
// taken before that call must not be used after it.
struct noop_kit
{
	noop_kit()
	{
		bgfx::Init init;
		init.type = bgfx::RendererType::Noop;
		bgfx::init(init);
		// Twelve bytes of position, four of colour and eight of texture coordinates make a 24-byte
		// vertex.
		layout.begin()
			.add(bgfx::Attrib::Position, 3, bgfx::AttribType::Float)
			.add(bgfx::Attrib::Color0, 4, bgfx::AttribType::Uint8, true)
			.add(bgfx::Attrib::TexCoord0, 2, bgfx::AttribType::Float)
			.end();
		program = bgfx::createProgram(shader(bgfx::container::STAGE_VERTEX), shader(bgfx::container::STAGE_FRAGMENT));
		texture = bgfx::createTexture2D(16, 16, false, 1, bgfx::TextureFormat::BGRA8, 0x54a);
		sampler = bgfx::createUniform("s_tex", bgfx::UniformType::Sampler);
		char const *const names[4] = { "u_tex_size0", "u_inv_tex_size0", "u_screen_dims", "u_time" };
		for (int i = 0; i < 4; ++i)
			uniforms[i] = bgfx::createUniform(names[i], bgfx::UniformType::Vec4);
	}

	~noop_kit() { bgfx::shutdown(); }

	static bgfx::ShaderHandle shader(std::uint8_t stage)
	{
		std::string const text = "void main() { }";
		std::vector<std::uint8_t> file(bgfx::container::HEADER_SIZE + text.size());
		// The header is given the length of the text alone, without HEADER_SIZE, and the text
		// follows it directly.
		bgfx::container::write_header(file.data(), stage, std::uint32_t(text.size()));
		std::memcpy(file.data() + bgfx::container::HEADER_SIZE, text.data(), text.size());
		// The bytes are copied because file is destroyed on return.
		return bgfx::createShader(bgfx::copy(file.data(), std::uint32_t(file.size())));
	}

	bgfx::VertexLayout layout;
	bgfx::ProgramHandle program;
	bgfx::TextureHandle texture;
	bgfx::UniformHandle sampler;
	bgfx::UniformHandle uniforms[4];
};

void draw_calls(benchmark::State &state)
{
	noop_kit kit;
	bgfx::TransientVertexBuffer buffer;
	bgfx::allocTransientVertexBuffer(&buffer, 6, kit.layout);
	float const value[4] = { 1.0f, 2.0f, 3.0f, 4.0f };
	unsigned count = 0;
	for (auto _ : state)
	{
		// Buffer, texture and state are set again for every draw, since bgfx::submit clears them
		// by default.
		bgfx::setVertexBuffer(0, &buffer);
		bgfx::setTexture(0, kit.sampler, kit.texture, 0x54a);
		for (bgfx::UniformHandle uniform : kit.uniforms)
			bgfx::setUniform(uniform, value);
		bgfx::setState(0x2000000007 | 0x6565000);
		bgfx::submit(1, kit.program);
		// The frame is ended inside the timed loop, so its cost is spread over 10,000 draws.
		if (++count == 10000)
		{
			count = 0;
			bgfx::frame();
			bgfx::allocTransientVertexBuffer(&buffer, 6, kit.layout);
		}
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(draw_calls);

// one allocation of the given number of 24-byte vertices, filled
void transient_vertices(benchmark::State &state)
{
	noop_kit kit;
	std::uint32_t const count = std::uint32_t(state.range(0));
	std::vector<std::uint8_t> const source(std::size_t(count) * kit.layout.getStride(), 0x5a);
	for (auto _ : state)
	{
		// Ending the frame makes the transient memory used so far available again; without this
		// the allocation could come up short and fewer vertices would be filled than are counted
		// below.
		if (bgfx::getAvailTransientVertexBuffer(count, kit.layout) < count)
			bgfx::frame();
		bgfx::TransientVertexBuffer buffer;
		bgfx::allocTransientVertexBuffer(&buffer, count, kit.layout);
		std::memcpy(buffer.data, source.data(), buffer.size);
		benchmark::DoNotOptimize(buffer.data);
	}
	state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(source.size()));
}
BENCHMARK(transient_vertices)->Arg(6)->Arg(600)->Arg(6000);

} // anonymous namespace
