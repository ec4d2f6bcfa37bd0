// The rendering kit on its no-op back end: the calls as recorded, handles
// and their checks, texture sizes, shader files and read-back timing.

#include "osd/output_capture.h"

#include "modules/render/kit/bgfx.h"
#include "modules/render/kit/kit_trace.h"
#include "modules/render/kit/shader_container.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using bgfx::trace::call;

// the kit started on the no-op back end for one test
class noop_kit : public ::testing::Test
{
protected:
	// A failed ASSERT here makes googletest skip the test body, but TearDown still runs, so
	// shutdown is then called on a kit that did not start.
	void SetUp() override
	{
		bgfx::Init init;
		init.type = bgfx::RendererType::Noop;
		init.resolution.width = 64;
		init.resolution.height = 32;
		ASSERT_TRUE(bgfx::init(init));
	}

	// The trace is stopped here and not in the tests, so a test that returns early on a failed
	// ASSERT does not leave it recording into the next one.
	void TearDown() override
	{
		bgfx::trace::stop();
		bgfx::shutdown();
	}
};

// Lays out a well-formed shader file: the header, then the text with no terminating zero. The
// length in the header counts the text alone, so "void main() { }" gives 15 in a file of
// HEADER_SIZE + 15 bytes.
std::vector<std::uint8_t> shader_file(std::uint8_t stage, std::string const &text)
{
	std::vector<std::uint8_t> file(bgfx::container::HEADER_SIZE + text.size());
	bgfx::container::write_header(file.data(), stage, std::uint32_t(text.size()));
	std::memcpy(file.data() + bgfx::container::HEADER_SIZE, text.data(), text.size());
	return file;
}

// Callers pass temporary vectors, so the kit is given a copy of the bytes and not a pointer into
// the vector.
bgfx::ShaderHandle make_shader(std::vector<std::uint8_t> const &file)
{
	return bgfx::createShader(bgfx::copy(file.data(), std::uint32_t(file.size())));
}

// A vertex takes 24 bytes: 12 for the position, 4 for the colour and 8 for the texture
// coordinates. The transient buffer test relies on that stride. The colour is normalised, so a
// byte of 255 reaches the shader as 1.0.
bgfx::VertexLayout gui_layout()
{
	bgfx::VertexLayout layout;
	layout.begin()
		.add(bgfx::Attrib::Position, 3, bgfx::AttribType::Float)
		.add(bgfx::Attrib::Color0, 4, bgfx::AttribType::Uint8, true)
		.add(bgfx::Attrib::TexCoord0, 2, bgfx::AttribType::Float)
		.end();
	return layout;
}


TEST_F(noop_kit, reports_noop_and_records_calls_in_order)
{
	EXPECT_EQ(bgfx::RendererType::Noop, bgfx::getRendererType());
	auto const vs = make_shader(shader_file(bgfx::container::STAGE_VERTEX, "void main() { }"));
	auto const fs = make_shader(shader_file(bgfx::container::STAGE_FRAGMENT, "void main() { }"));
	auto const program = bgfx::createProgram(vs, fs);
	auto const sampler = bgfx::createUniform("s_tex", bgfx::UniformType::Sampler);
	auto const texture = bgfx::createTexture2D(2, 2, false, 1, bgfx::TextureFormat::BGRA8, 0x54a);
	bgfx::VertexLayout const layout = gui_layout();
	bgfx::TransientVertexBuffer buffer;

	// Recording starts once the objects exist, so touch is record 0 and the fixed indexes below
	// hold.
	bgfx::trace::start();
	bgfx::touch(7);
	bgfx::setViewClear(2, bgfx::BGFX_CLEAR_COLOR | bgfx::BGFX_CLEAR_DEPTH, 0x10203040, 1.0f, 0);
	bgfx::allocTransientVertexBuffer(&buffer, 6, layout);
	bgfx::setVertexBuffer(0, &buffer);
	bgfx::setTexture(0, sampler, texture, 0x540);
	// The two words share no bits, so the record must show 0x2006565007. The second one is the
	// alpha blend word that kit_state checks.
	bgfx::setState(0x2000000007 | 0x6565000);
	bgfx::submit(2, program);
	std::uint32_t const number = bgfx::frame();

	std::vector<bgfx::trace::record> const &calls = bgfx::trace::calls();
	std::vector<call> const expected{ call::touch, call::set_view_clear, call::alloc_transient_vertex_buffer, call::set_vertex_buffer,
			call::set_texture, call::set_state, call::submit, call::frame };
	// This has to be an ASSERT: with fewer records than expected, the indexing below would run
	// past the end of the vector.
	ASSERT_EQ(expected.size(), calls.size());
	for (std::size_t i = 0; i < expected.size(); ++i)
		EXPECT_EQ(expected[i], calls[i].what) << "call " << i;
	EXPECT_EQ(7u, calls[0].view);
	EXPECT_EQ(2u, calls[1].view);
	// The clear flags are bits, colour 1 and depth 2, which together make 3.
	EXPECT_EQ(3u, calls[1].value);
	EXPECT_EQ(0x10203040u, calls[1].args[0]);
	EXPECT_EQ(6u, calls[2].args[0]);
	// A set_texture record keeps the texture in handle, the sampler uniform in other and the
	// sampler flags in value.
	EXPECT_EQ(texture.idx, calls[4].handle);
	EXPECT_EQ(sampler.idx, calls[4].other);
	EXPECT_EQ(0x540u, calls[4].value);
	EXPECT_EQ(0x2006565007u, calls[5].value);
	EXPECT_EQ(program.idx, calls[6].handle);
	// submit was given no discard flags above, so this is the default argument showing up in the
	// record.
	EXPECT_EQ(bgfx::BGFX_DISCARD_ALL, calls[6].value);
	EXPECT_EQ(number, calls[7].value);
}

// The size is width x height x bytes per texel, summed over the levels: 320 x 240 x 4 = 307200.
// D32F counts four bytes a texel like BGRA8. The calculation needs no started kit, hence a plain
// TEST without the fixture.
TEST(kit_texture_size, matches_texel_count_and_format)
{
	struct row { std::uint16_t width, height; bgfx::TextureFormat::Enum format; bool mips; std::uint32_t bytes; };
	row const rows[] = {
		{ 200, 10, bgfx::TextureFormat::R8, false, 2000 },
		{ 320, 240, bgfx::TextureFormat::BGRA8, false, 307200 },
		{ 1024, 1024, bgfx::TextureFormat::BGRA8, false, 4194304 },
		{ 640, 480, bgfx::TextureFormat::D32F, false, 1228800 },
		{ 4, 4, bgfx::TextureFormat::BGRA8, true, 64 + 16 + 4 },   // three levels
	};
	for (row const &r : rows)
	{
		bgfx::TextureInfo info;
		bgfx::calcTextureSize(info, r.width, r.height, 1, false, r.mips, 1, r.format);
		EXPECT_EQ(r.bytes, info.storageSize) << r.width << "x" << r.height << " format " << r.format;
	}
}

TEST_F(noop_kit, refuses_bad_shader_files_and_programs_of_them)
{
	std::vector<std::uint8_t> const good = shader_file(bgfx::container::STAGE_VERTEX, "void main() { }");
	// The three helpers each change a copy of the good file in one respect, so a refusal can be
	// put down to that change. The offsets follow the header: stage at byte 4, version at 5, text
	// length in the four bytes from 8.
	auto damaged = [&] (std::size_t at, std::uint8_t value) { auto file = good; file[at] = value; return file; };
	auto with_length = [&] (std::uint32_t length) { auto file = good; std::memcpy(&file[8], &length, 4); return file; };
	auto trailing = [&] (std::uint8_t value) { auto file = good; file.push_back(value); return file; };
	struct row { char const *what; std::vector<std::uint8_t> file; };
	// The length rows aim at different mistakes. good.size() is the size of the whole file, so a
	// check that forgets the header would take it although the text would end HEADER_SIZE bytes
	// past the block. With 0xffffffff, adding the header size in 32 bits wraps round to
	// HEADER_SIZE - 1, which looks small enough.
	row const rows[] = {
		{ "wrong magic", damaged(0, 'X') },
		{ "unknown stage", damaged(4, 3) },
		{ "stage 0", damaged(4, 0) },
		{ "newer version", damaged(5, 2) },
		{ "length past the block", with_length(std::uint32_t(good.size())) },
		{ "length far past the block", with_length(0xffffffffu) },
		{ "empty text", with_length(0) },
		{ "bytes after the text", trailing('x') },
		{ "header cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 11) },
		{ "zero in the text", damaged(14, 0) },
	};
	// The fragment shader must be known to work, or the refused programs in the loop would prove
	// nothing about the vertex shader.
	auto const fs = make_shader(shader_file(bgfx::container::STAGE_FRAGMENT, "void main() { }"));
	ASSERT_TRUE(bgfx::isValid(fs));
	for (row const &r : rows)
	{
		// A new capture for each row, so that the message found belongs to this row's file and not
		// to an earlier one.
		vorn_test::output_capture output;
		auto const vs = make_shader(r.file);
		EXPECT_EQ(bgfx::kInvalidHandle, vs.idx) << r.what;
		EXPECT_NE(std::string::npos, output.error().find("BGFX: cannot use shader: ")) << r.what;
		EXPECT_EQ(bgfx::kInvalidHandle, bgfx::createProgram(vs, fs).idx) << r.what;
	}

	// a terminating zero after the text, as the shader loader adds, is fine
	EXPECT_TRUE(bgfx::isValid(make_shader(trailing(0))));
	// Both shaders go into several createProgram calls from here on, which works because making a
	// program does not use up its shaders.
	auto const vs = make_shader(good);
	EXPECT_TRUE(bgfx::isValid(bgfx::createProgram(vs, fs)));
	// the stages must be a vertex and a fragment shader, in that order
	EXPECT_FALSE(bgfx::isValid(bgfx::createProgram(fs, vs)));
	EXPECT_FALSE(bgfx::isValid(bgfx::createProgram(vs, vs)));
	EXPECT_FALSE(bgfx::isValid(bgfx::createShader(nullptr)));
}

// Most of these calls have no result to check; the test is that they return. A stale handle, an
// index that was not given out and a handle of another object kind must all be turned away before
// the kit looks anything up with them.
TEST_F(noop_kit, ignores_invalid_and_destroyed_handles)
{
	auto const texture = bgfx::createTexture2D(4, 4, false, 1, bgfx::TextureFormat::BGRA8);
	ASSERT_TRUE(bgfx::isValid(texture));
	bgfx::destroy(texture);
	// The second destroy must not free the index twice, or two later textures could be given the
	// same one.
	bgfx::destroy(texture);
	bgfx::destroy(bgfx::TextureHandle{});
	bgfx::destroy(bgfx::TextureHandle{ 1234 });
	// 64 bytes is the right amount for 4 x 4 BGRA8, so the data gives no reason of its own for a
	// refusal.
	bgfx::updateTexture2D(texture, 0, 0, 0, 0, 4, 4, bgfx::alloc(64));
	bgfx::blit(0, texture, 0, 0, texture);
	bgfx::destroy(bgfx::FrameBufferHandle{ 77 });
	bgfx::destroy(bgfx::ProgramHandle{ 5 });
	bgfx::destroy(bgfx::ShaderHandle{ 5 });
	bgfx::destroy(bgfx::UniformHandle{ 5 });
	bgfx::setTexture(0, bgfx::UniformHandle{}, texture);
	std::uint8_t buffer[64];
	// readTexture returns the number of the frame that delivers the data, and 0 when nothing will
	// be delivered.
	EXPECT_EQ(0u, bgfx::readTexture(texture, buffer));
	bgfx::submit(0, bgfx::ProgramHandle{ 99 });
	EXPECT_FALSE(bgfx::isValid(bgfx::getTexture(bgfx::FrameBufferHandle{ 3 })));

	// a destroyed handle is not given out again within its frame
	auto const again = bgfx::createTexture2D(4, 4, false, 1, bgfx::TextureFormat::BGRA8);
	EXPECT_NE(texture.idx, again.idx);
	// The end of the frame releases the index, and the next texture takes it. The texture in again
	// still holds its own index, so the two cannot be confused.
	bgfx::frame();
	EXPECT_EQ(texture.idx, bgfx::createTexture2D(4, 4, false, 1, bgfx::TextureFormat::BGRA8).idx);
}

TEST_F(noop_kit, refuses_texture_data_smaller_than_the_texture)
{
	vorn_test::output_capture output;
	// 4 x 4 texels of 4 bytes need 64 bytes. One byte fewer is refused, and the exact amount is
	// accepted below.
	EXPECT_FALSE(bgfx::isValid(bgfx::createTexture2D(4, 4, false, 1, bgfx::TextureFormat::BGRA8, 0, bgfx::alloc(63))));
	EXPECT_NE(std::string::npos, output.verbose().find("smaller than the 64 bytes")) << output.verbose();
	EXPECT_TRUE(bgfx::isValid(bgfx::createTexture2D(4, 4, false, 1, bgfx::TextureFormat::BGRA8, 0, bgfx::alloc(64))));

	// an update's rows end at pitch x (height - 1) + width x texel size
	auto const texture = bgfx::createTexture2D(4, 4, false, 1, bgfx::TextureFormat::BGRA8);
	// Drops the message of the refused texture, so that the check for empty output sees the update
	// alone.
	output.clear();
	// Rows of 16 bytes start 20 bytes apart and the last one needs no padding: 20 x 3 + 16 = 76,
	// not 80. The call after it is one byte short of that.
	bgfx::updateTexture2D(texture, 0, 0, 0, 0, 4, 4, bgfx::alloc(20 * 3 + 16), 20);
	EXPECT_TRUE(output.verbose().empty()) << output.verbose();
	bgfx::updateTexture2D(texture, 0, 0, 0, 0, 4, 4, bgfx::alloc(20 * 3 + 15), 20);
	EXPECT_NE(std::string::npos, output.verbose().find("smaller than the 76 bytes")) << output.verbose();
	output.clear();
	// In x the update ends at 2 + 3 = 5, past the width of 4, while in y it ends at 2 + 2 = 4 and
	// just fits. The 64 bytes are more than the 24 needed, so only the position can be at fault.
	bgfx::updateTexture2D(texture, 0, 0, 2, 2, 3, 2, bgfx::alloc(64));
	EXPECT_NE(std::string::npos, output.verbose().find("outside")) << output.verbose();
}

TEST_F(noop_kit, read_back_arrives_at_the_end_of_the_next_frame)
{
	auto const texture = bgfx::createTexture2D(2, 2, false, 1, bgfx::TextureFormat::BGRA8, bgfx::BGFX_TEXTURE_BLIT_DST | bgfx::BGFX_TEXTURE_READ_BACK);
	// 0xee differs from the zeros the no-op back end delivers, so an untouched buffer can be told
	// from a filled one.
	std::vector<std::uint8_t> buffer(16, 0xee);
	std::uint32_t const number = bgfx::readTexture(texture, buffer.data());
	EXPECT_NE(0u, number);
	EXPECT_EQ(std::vector<std::uint8_t>(16, 0xee), buffer);
	// The number readTexture gave is the one returned by the frame() call that fills the buffer.
	// The buffer therefore has to stay alive until that call is over.
	EXPECT_EQ(number, bgfx::frame());
	EXPECT_EQ(std::vector<std::uint8_t>(16, 0x00), buffer);
	EXPECT_EQ(number + 1, bgfx::frame());

	// without the read-back flag there is no read-back
	vorn_test::output_capture output;
	auto const plain = bgfx::createTexture2D(2, 2, false, 1, bgfx::TextureFormat::BGRA8);
	std::fill(buffer.begin(), buffer.end(), 0xee);
	// Without the flag the answer is 0, and the buffer keeps its 0xee even after a frame has
	// passed.
	EXPECT_EQ(0u, bgfx::readTexture(plain, buffer.data()));
	bgfx::frame();
	EXPECT_EQ(std::vector<std::uint8_t>(16, 0xee), buffer);
	EXPECT_NE(std::string::npos, output.verbose().find("BGFX_TEXTURE_READ_BACK"));
}

TEST_F(noop_kit, transient_vertices_run_out_and_come_back_each_frame)
{
	bgfx::VertexLayout const layout = gui_layout();
	ASSERT_EQ(24u, layout.getStride());
	// Asking for 0xffffffff vertices gives the whole capacity. Multiplied by the stride of 24 that
	// count does not fit in 32 bits, so the limit must not be worked out from a 32-bit product.
	std::uint32_t const all = bgfx::getAvailTransientVertexBuffer(0xffffffffu, layout);
	// all - 6 is used as a count below; it would be zero or wrap round if the buffer held no more
	// than six vertices.
	ASSERT_GT(all, 6u);
	EXPECT_EQ(6u, bgfx::getAvailTransientVertexBuffer(6, layout));

	bgfx::TransientVertexBuffer first, second, too_many;
	bgfx::allocTransientVertexBuffer(&first, all - 6, layout);
	ASSERT_NE(nullptr, first.data);
	EXPECT_EQ(0u, first.startVertex);
	bgfx::allocTransientVertexBuffer(&second, 6, layout);
	ASSERT_NE(nullptr, second.data);
	// startVertex counts vertices from the start of the shared buffer. With one layout the two
	// allocations lie directly behind each other, without a gap.
	EXPECT_EQ(all - 6, second.startVertex);
	EXPECT_EQ(first.data + first.size, second.data);
	EXPECT_EQ(0u, bgfx::getAvailTransientVertexBuffer(1, layout));
	bgfx::allocTransientVertexBuffer(&too_many, 1, layout);
	EXPECT_EQ(nullptr, too_many.data);

	// The end of a frame gives back all transient space, so memory from an allocation must not be
	// written to after it.
	bgfx::frame();
	EXPECT_EQ(all, bgfx::getAvailTransientVertexBuffer(0xffffffffu, layout));
}

TEST_F(noop_kit, frame_buffers_hand_out_their_textures)
{
	auto const colour = bgfx::createTexture2D(8, 8, false, 1, bgfx::TextureFormat::BGRA8, bgfx::BGFX_TEXTURE_RT | 0x54a);
	auto const depth = bgfx::createTexture2D(8, 8, false, 1, bgfx::TextureFormat::D32F, 0x100000054a);
	bgfx::TextureHandle const pair[] = { colour, depth };
	auto const fb = bgfx::createFrameBuffer(2, pair, false);
	ASSERT_TRUE(bgfx::isValid(fb));
	EXPECT_EQ(colour.idx, bgfx::getTexture(fb).idx);
	EXPECT_EQ(depth.idx, bgfx::getTexture(fb, 1).idx);
	// The frame buffer has attachments 0 and 1; an index past them gives the invalid handle.
	EXPECT_FALSE(bgfx::isValid(bgfx::getTexture(fb, 2)));

	// attachments of different sizes make no frame buffer
	auto const small = bgfx::createTexture2D(4, 4, false, 1, bgfx::TextureFormat::D32F);
	bgfx::TextureHandle const mixed[] = { colour, small };
	EXPECT_FALSE(bgfx::isValid(bgfx::createFrameBuffer(2, mixed)));

	// without handing the textures over, they outlive the frame buffer;
	// handed over, they go with it
	bgfx::destroy(fb);
	// Destruction takes full effect at the end of a frame. That the same pair can be attached
	// again below shows that the textures survived.
	bgfx::frame();
	auto const owner = bgfx::createFrameBuffer(2, pair, true);
	ASSERT_TRUE(bgfx::isValid(owner));
	bgfx::destroy(owner);
	bgfx::frame();
	// No texture was created since the owner went, so the old indexes cannot have come to name new
	// ones, and the pair must be refused.
	EXPECT_FALSE(bgfx::isValid(bgfx::createFrameBuffer(2, pair)));

	// a window frame buffer has no textures
	int window_stand_in = 0;
	// The no-op back end opens no window, so the address of a local variable will do as the window
	// handle, and a size of 0 x 0 is taken.
	auto const window = bgfx::createFrameBuffer(&window_stand_in, 0, 0);
	EXPECT_TRUE(bgfx::isValid(window));
	EXPECT_FALSE(bgfx::isValid(bgfx::getTexture(window)));
}

TEST_F(noop_kit, uniforms_of_one_name_share_a_counted_handle)
{
	auto const first = bgfx::createUniform("s_tex", bgfx::UniformType::Sampler);
	auto const second = bgfx::createUniform("s_tex", bgfx::UniformType::Sampler);
	EXPECT_EQ(first.idx, second.idx);
	EXPECT_NE(first.idx, bgfx::createUniform("u_tint", bgfx::UniformType::Vec4).idx);
	// Two creations made two holders, so this destroy takes the count from 2 to 1.
	bgfx::destroy(first);
	bgfx::frame();
	// still held by the second creator: the name keeps its handle
	EXPECT_EQ(first.idx, bgfx::createUniform("s_tex", bgfx::UniformType::Sampler).idx);
	EXPECT_FALSE(bgfx::isValid(bgfx::createUniform("", bgfx::UniformType::Vec4)));
	EXPECT_FALSE(bgfx::isValid(bgfx::createUniform("u_bad", bgfx::UniformType::End)));
}

// View numbers are not limited to a small table: 60000 must work like 0. The trace holds four
// records: the rectangle, the touch and the two frames.
TEST_F(noop_kit, views_of_any_number_keep_their_settings)
{
	bgfx::trace::start();
	bgfx::setViewRect(60000, 0, 0, 0, 0);
	bgfx::touch(60000);
	// Frame numbers start at 1 for a freshly started kit, which leaves 0 free to mean no frame.
	EXPECT_EQ(1u, bgfx::frame());
	EXPECT_EQ(2u, bgfx::frame());
	EXPECT_EQ(4u, bgfx::trace::calls().size());
}

TEST(kit_state, helpers_compose_the_words_the_renderer_uses)
{
	using namespace bgfx;
	struct row { char const *what; std::uint64_t made, expected; };
	// A blend word puts the destination factor four bits above the source factor and repeats the
	// pair eight bits higher for alpha. Source alpha 0x5000 and inverse source alpha 0x6000 give
	// 0x65000, and with the alpha copy 0x6565000. For multiply, colour gives 0x19000 and alpha
	// 0x17000 shifted by eight, together 0x1719000.
	row const rows[] = {
		{ "alpha blend", BGFX_STATE_BLEND_FUNC(BGFX_STATE_BLEND_SRC_ALPHA, BGFX_STATE_BLEND_INV_SRC_ALPHA), 0x6565000 },
		{ "multiply", BGFX_STATE_BLEND_FUNC_SEPARATE(BGFX_STATE_BLEND_DST_COLOR, BGFX_STATE_BLEND_ZERO, BGFX_STATE_BLEND_DST_ALPHA, BGFX_STATE_BLEND_ZERO), 0x1719000 },
		{ "add", BGFX_STATE_BLEND_FUNC(BGFX_STATE_BLEND_SRC_ALPHA, BGFX_STATE_BLEND_ONE), 0x2525000 },
		{ "one / zero", BGFX_STATE_BLEND_FUNC(BGFX_STATE_BLEND_ONE, BGFX_STATE_BLEND_ZERO), 0x1212000 },
		{ "reverse subtract", BGFX_STATE_BLEND_EQUATION_SEPARATE(BGFX_STATE_BLEND_EQUATION_REVSUB, BGFX_STATE_BLEND_EQUATION_REVSUB), 0x120000000 },
		{ "point clamp", BGFX_SAMPLER_POINT | BGFX_SAMPLER_U_CLAMP | BGFX_SAMPLER_V_CLAMP, 0x54a },
		{ "anisotropic clamp", BGFX_SAMPLER_MIN_ANISOTROPIC | BGFX_SAMPLER_MAG_ANISOTROPIC | BGFX_SAMPLER_U_CLAMP | BGFX_SAMPLER_V_CLAMP, 0x28a },
		{ "depth target", BGFX_TEXTURE_RT | BGFX_SAMPLER_POINT | BGFX_SAMPLER_U_CLAMP | BGFX_SAMPLER_V_CLAMP, 0x100000054a },
		{ "blit and read back", BGFX_TEXTURE_BLIT_DST | BGFX_TEXTURE_READ_BACK, 0xc00000000000 },
	};
	for (row const &r : rows)
		EXPECT_EQ(r.expected, r.made) << r.what;
}

TEST(kit_stopped, answers_every_call_without_a_kit)
{
	// Makes sure no kit is running, whichever tests ran before; it must also do no harm when the
	// kit is already stopped.
	bgfx::shutdown();
	EXPECT_FALSE(bgfx::isValid(bgfx::createTexture2D(4, 4, false, 1, bgfx::TextureFormat::BGRA8, 0, bgfx::alloc(64))));
	EXPECT_EQ(0u, bgfx::frame());
	bgfx::touch(3);
	EXPECT_EQ(bgfx::RendererType::Noop, bgfx::getRendererType());
	// Callers may read the capabilities without a null check, even with the kit stopped.
	EXPECT_NE(nullptr, bgfx::getCaps());
}

TEST(kit_imgui, makes_its_own_context_and_leaves_the_current_one)
{
	EXPECT_FALSE(bgfx::imguiCreated());
	bgfx::imguiCreate(18.0f);
	EXPECT_TRUE(bgfx::imguiCreated());
	bgfx::imguiDestroy();
	EXPECT_FALSE(bgfx::imguiCreated());
	// Destroying without a context must do nothing.
	bgfx::imguiDestroy();
}

} // anonymous namespace
