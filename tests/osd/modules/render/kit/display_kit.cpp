// The rendering kit drawing through OpenGL into real windows (Mesa's
// software driver under a virtual X server): clears, sampling, view order,
// uploads with a pitch, blits and read-backs, and two windows in one frame.
// The shaders are the ones the build packed from data/bgfx/shaders.

#include "osd/output_capture.h"

#include "modules/render/kit/bgfx.h"
#include "modules/render/kit/bx.h"
#include "modules/render/kit/shader_container.h"
#include "modules/render/sdlglcontext.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// last: Xlib's macros (None, True, Bool...) would clash with the names above
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// One corner as the vertex shader receives it, 24 bytes in all: 12 of position, 4 of colour and 8
// of texture coordinates. quad() copies these structs raw into the vertex buffer, so the order and
// sizes here must match the layout built in SetUp().
struct gui_vertex
{
	float x, y, z;
	std::uint32_t abgr;
	float u, v;
};

// Writes all four channels with no blend, cull or depth bits, so a plain draw replaces what lies
// under it.
constexpr std::uint64_t WRITE_COLOUR = bgfx::BGFX_STATE_WRITE_RGB | bgfx::BGFX_STATE_WRITE_A;

// Reads a packed shader in binary mode, so that no byte is translated, and hands bgfx a copy
// because the vector dies on return. A missing file gives an empty vector; the mistake then shows
// up in the program checks of SetUp().
bgfx::ShaderHandle load_shader(char const *name)
{
	std::ifstream in(std::string(VORN_KIT_SHADER_DIR) + "/glsl/" + name + ".bin", std::ios::binary);
	std::vector<char> const file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	return bgfx::createShader(bgfx::copy(file.data(), std::uint32_t(file.size())));
}

// The two windows are shared by the whole suite, while bgfx is started and shut down around each
// test, so handles and view settings do not carry over from one test to the next.
class gl_kit : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
		// SDL applies the context attributes when it creates a window with the OpenGL flag, so
		// they must be set before both windows.
		sdl_gl_context::set_context_attributes();
		s_main = SDL_CreateWindow("kit main", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
		// Placed at x = 100, clear of the main window's 64 pixels, since the X server does not
		// guarantee the contents of a covered window when they are read back.
		s_other = SDL_CreateWindow("kit other", 100, 0, 32, 32, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
		ASSERT_NE(nullptr, s_main) << SDL_GetError();
		ASSERT_NE(nullptr, s_other) << SDL_GetError();
	}

	static void TearDownTestSuite()
	{
		SDL_DestroyWindow(s_other);
		SDL_DestroyWindow(s_main);
		SDL_Quit();
	}

	void SetUp() override
	{
		ASSERT_TRUE(start(bgfx::RendererType::OpenGL));
		ASSERT_EQ(bgfx::RendererType::OpenGL, bgfx::getRendererType());
		// One vertex shader serves both programs; they differ in taking the colour from a texture
		// or from the vertices alone.
		bgfx::ShaderHandle const vs = load_shader("vs_gui");
		m_textured = bgfx::createProgram(vs, load_shader("fs_gui"));
		m_coloured = bgfx::createProgram(vs, load_shader("fs_color"));
		ASSERT_TRUE(bgfx::isValid(m_textured));
		ASSERT_TRUE(bgfx::isValid(m_coloured));
		m_sampler = bgfx::createUniform("s_tex", bgfx::UniformType::Sampler);
		// The order mirrors gui_vertex. The final true normalises the colour bytes, so 0xff
		// reaches the shader as 1.0 and 0x80 as about 0.502.
		m_layout.begin()
			.add(bgfx::Attrib::Position, 3, bgfx::AttribType::Float)
			.add(bgfx::Attrib::Color0, 4, bgfx::AttribType::Uint8, true)
			.add(bgfx::Attrib::TexCoord0, 2, bgfx::AttribType::Float)
			.end();
	}

	void TearDown() override { bgfx::shutdown(); }

	// Starts bgfx on the main window, which is passed as an SDL_Window and not as a native X
	// handle. The type is a parameter so that a test can ask for a back end that is not there.
	static bool start(bgfx::RendererType::Enum type)
	{
		bgfx::Init init;
		init.type = type;
		init.resolution.width = 64;
		init.resolution.height = 64;
		init.platformData.nwh = s_main;
		return bgfx::init(init);
	}

	// a colour frame buffer that can be read back
	struct target
	{
		bgfx::TextureHandle colour;
		bgfx::FrameBufferHandle fb;
	};

	// Initial contents let a test tell a cleared target from an untouched one. The depth texture
	// is attached only on request; without it the second array entry is an empty handle that the
	// count of 1 leaves out.
	static target make_target(std::uint16_t width, std::uint16_t height, bgfx::Memory const *initial = nullptr, bool depth = false)
	{
		target t;
		t.colour = bgfx::createTexture2D(width, height, false, 1, bgfx::TextureFormat::BGRA8,
				bgfx::BGFX_TEXTURE_RT | bgfx::BGFX_TEXTURE_READ_BACK | 0x54a, initial);
		bgfx::TextureHandle const attachments[2] = {
			t.colour, depth ? bgfx::createTexture2D(width, height, false, 1, bgfx::TextureFormat::D32F, 0x100000054a) : bgfx::TextureHandle{} };
		t.fb = bgfx::createFrameBuffer(depth ? 2 : 1, attachments);
		return t;
	}

	// a view over a frame buffer with window-pixel coordinates
	static void set_view(bgfx::ViewId view, bgfx::FrameBufferHandle fb, std::uint16_t width, std::uint16_t height, std::uint16_t clear, std::uint32_t rgba)
	{
		bgfx::setViewFrameBuffer(view, fb);
		bgfx::setViewRect(view, 0, 0, width, height);
		bgfx::setViewClear(view, clear, rgba, 1.0f, 0);
		// Sequential mode keeps draws in the order they were submitted instead of letting bgfx
		// sort them.
		bgfx::setViewMode(view, bgfx::ViewMode::Sequential);
		float proj[16];
		// Top is 0 and bottom is height, so y grows downwards as in a window. In a view 4 wide, x
		// = 2 lands in the middle of clip space. The caps flag picks the depth range that the
		// running back end expects.
		bx::mtxOrtho(proj, 0.0f, width, height, 0.0f, 0.0f, 100.0f, 0.0f, bgfx::getCaps()->homogeneousDepth);
		bgfx::setViewTransform(view, nullptr, proj);
	}

	// Queues a rectangle as two triangles, both clockwise on screen, with texture coordinates
	// running from 0 to 1 across it. An empty texture handle selects the vertex colour program.
	// The colour is ABGR, so 0xff0000ff is opaque red, whereas the clear colour of set_view() is
	// RGBA.
	void quad(bgfx::ViewId view, float x0, float y0, float x1, float y1, std::uint32_t abgr, bgfx::TextureHandle texture = {}, std::uint64_t state = WRITE_COLOUR)
	{
		ASSERT_EQ(6u, bgfx::getAvailTransientVertexBuffer(6, m_layout));
		bgfx::TransientVertexBuffer buffer;
		bgfx::allocTransientVertexBuffer(&buffer, 6, m_layout);
		gui_vertex const vertices[6] = {
			{ x0, y0, 0, abgr, 0, 0 }, { x1, y0, 0, abgr, 1, 0 }, { x1, y1, 0, abgr, 1, 1 },
			{ x1, y1, 0, abgr, 1, 1 }, { x0, y1, 0, abgr, 0, 1 }, { x0, y0, 0, abgr, 0, 0 } };
		std::memcpy(buffer.data, vertices, sizeof(vertices));
		// The buffer, texture and state set from here on belong to the next submit, so they must
		// all come before it.
		bgfx::setVertexBuffer(0, &buffer);
		if (bgfx::isValid(texture))
			bgfx::setTexture(0, m_sampler, texture);
		bgfx::setState(state);
		bgfx::submit(view, bgfx::isValid(texture) ? m_textured : m_coloured);
	}

	// the texture's bytes after the next frame
	static std::vector<std::uint8_t> read_back(bgfx::TextureHandle texture, std::size_t bytes)
	{
		std::vector<std::uint8_t> buffer(bytes, 0xee);
		// Only queues the copy and returns the number of the frame that will complete it. The 0xee
		// filling shows that nothing is written early, and the buffer has to stay alive until
		// frame() returns that number.
		std::uint32_t const number = bgfx::readTexture(texture, buffer.data());
		EXPECT_NE(0u, number);
		EXPECT_EQ(std::vector<std::uint8_t>(bytes, 0xee), buffer) << "filled before its frame";
		EXPECT_EQ(number, bgfx::frame());
		return buffer;
	}

	static SDL_Window *s_main;
	static SDL_Window *s_other;
	bgfx::ProgramHandle m_textured, m_coloured;
	bgfx::UniformHandle m_sampler;
	bgfx::VertexLayout m_layout;
};

SDL_Window *gl_kit::s_main = nullptr;
SDL_Window *gl_kit::s_other = nullptr;


TEST_F(gl_kit, cleared_frame_buffer_reads_back_as_bgra)
{
	// colour and D32F depth, as the renderer's targets are made
	target const t = make_target(4, 4, nullptr, true);
	ASSERT_TRUE(bgfx::isValid(t.fb));
	set_view(0, t.fb, 4, 4, bgfx::BGFX_CLEAR_COLOR | bgfx::BGFX_CLEAR_DEPTH, 0x10203040);
	// A view without draws is skipped unless touched, and its clear with it.
	bgfx::touch(0);
	std::vector<std::uint8_t> const pixels = read_back(t.colour, 4 * 4 * 4);
	// The RGBA clear value 0x10203040 has red 0x10, green 0x20, blue 0x30 and alpha 0x40; in BGRA
	// memory order that reads 30 20 10 40.
	for (std::size_t i = 0; i < 16; ++i)
		EXPECT_EQ((std::array<std::uint8_t, 4>{ 0x30, 0x20, 0x10, 0x40 }), (std::array<std::uint8_t, 4>{ pixels[4 * i], pixels[4 * i + 1], pixels[4 * i + 2], pixels[4 * i + 3] })) << "pixel " << i;
}

TEST_F(gl_kit, point_sampling_keeps_texels_and_default_sampling_blends)
{
	std::uint8_t const texels[8] = { 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff };   // black, white
	// The first flags value must keep the texels hard-edged; zero, the default, must filter.
	for (std::uint64_t const flags : { std::uint64_t(0x540), std::uint64_t(0) })
	{
		bgfx::TextureHandle const texture = bgfx::createTexture2D(2, 1, false, 1, bgfx::TextureFormat::BGRA8, flags, bgfx::copy(texels, sizeof(texels)));
		target const t = make_target(4, 1);
		set_view(1, t.fb, 4, 1, bgfx::BGFX_CLEAR_COLOR, 0x000000ff);
		quad(1, 0, 0, 4, 1, 0xffffffff, texture);
		std::vector<std::uint8_t> const pixels = read_back(t.colour, 4 * 4);
		for (int x = 0; x < 4; ++x)
		{
			if (flags)
				EXPECT_EQ(x < 2 ? 0 : 255, pixels[4 * x]) << "pixel " << x << " with point sampling";
			else
			{
				// Pixel centres fall at 0.25, 0.75, 1.25 and 1.75 in texels, while texel centres
				// are at 0.5 and 1.5. Each pixel thus mixes three quarters of the near texel with
				// one quarter of the other, about 64 or 191. The outer two mix only because
				// default addressing wraps; with clamping, pixel 0 would stay 0.
				EXPECT_GT(pixels[4 * x], 0) << "pixel " << x << " with filtering";
				EXPECT_LT(pixels[4 * x], 255) << "pixel " << x << " with filtering";
			}
		}
		bgfx::destroy(t.fb);
		bgfx::destroy(t.colour);
		bgfx::destroy(texture);
	}
}

TEST_F(gl_kit, views_run_in_number_order_and_touched_views_are_cleared)
{
	target const shared = make_target(4, 1);
	std::vector<std::uint8_t> const grey(4, 0xaa);
	// Starts out grey so that the green clear of view 7, which has no draws, is visible in the
	// result.
	target const empty = make_target(1, 1, bgfx::copy(grey.data(), 4));

	// view 5 draws red over the left half without clearing; view 2 clears
	// and draws blue over all of it
	set_view(5, shared.fb, 4, 1, bgfx::BGFX_CLEAR_NONE, 0);
	set_view(2, shared.fb, 4, 1, bgfx::BGFX_CLEAR_COLOR, 0x000000ff);
	set_view(7, empty.fb, 1, 1, bgfx::BGFX_CLEAR_COLOR, 0x00ff00ff);
	// Submitted before view 2 on purpose. If views ran in submission order, the clear and the blue
	// quad would wipe out the red half.
	quad(5, 0, 0, 2, 1, 0xff0000ff);
	quad(2, 0, 0, 4, 1, 0xffff0000);
	bgfx::touch(7);

	std::vector<std::uint8_t> shared_pixels(16, 0xee), empty_pixel(4, 0xee);
	// Both reads are queued for the same frame, so a single frame() call fills both buffers.
	bgfx::readTexture(empty.colour, empty_pixel.data());
	bgfx::readTexture(shared.colour, shared_pixels.data());
	bgfx::frame();
	std::vector<std::uint8_t> const red{ 0x00, 0x00, 0xff, 0xff }, blue{ 0xff, 0x00, 0x00, 0xff };
	for (int x = 0; x < 4; ++x)
		EXPECT_EQ(x < 2 ? red : blue, std::vector<std::uint8_t>(shared_pixels.begin() + 4 * x, shared_pixels.begin() + 4 * x + 4)) << "pixel " << x;
	EXPECT_EQ((std::vector<std::uint8_t>{ 0x00, 0xff, 0x00, 0xff }), empty_pixel);
}

TEST_F(gl_kit, view_left_on_a_destroyed_frame_buffer_spares_its_successor)
{
	target const first = make_target(1, 1);
	set_view(4, first.fb, 1, 1, bgfx::BGFX_CLEAR_COLOR, 0x00ff00ff);
	bgfx::destroy(first.fb);
	// Lets the destruction complete, so that the number is free to be handed out again.
	bgfx::frame();

	// the next frame buffer takes the same number; the view, still set to
	// the old one, must not clear it
	std::vector<std::uint8_t> const grey(4, 0xaa);
	target const next = make_target(1, 1, bgfx::copy(grey.data(), 4));
	// Without the reused number the rest of the test would prove nothing, so this is a
	// precondition and stops the test.
	ASSERT_EQ(first.fb.idx, next.fb.idx);
	bgfx::touch(4);
	EXPECT_EQ(grey, read_back(next.colour, 4));
}

TEST_F(gl_kit, draws_follow_their_blend_and_cull_bits)
{
	// over black: white at alpha 0x80 with the alpha blend of the user
	// interface (source alpha, one minus source alpha); the quads wind
	// clockwise on screen, so culling counter-clockwise faces keeps them and
	// culling clockwise ones drops them
	constexpr std::uint64_t ALPHA = 0x6565000;
	struct row { char const *what; std::uint64_t state; int low, high; };
	// Alpha 0x80 is 128/255, so white blended over black gives about 128 under either blend; one
	// step of rounding is allowed on each side. A dropped quad or masked colour leaves the clear's
	// 0.
	row const rows[] = {
		{ "opaque", WRITE_COLOUR, 255, 255 },
		{ "alpha blend", WRITE_COLOUR | ALPHA, 127, 129 },
		{ "add (source alpha, one)", WRITE_COLOUR | 0x2525000, 127, 129 },
		{ "cull ccw", WRITE_COLOUR | bgfx::BGFX_STATE_CULL_CCW, 255, 255 },
		{ "cull cw", WRITE_COLOUR | bgfx::BGFX_STATE_CULL_CW, 0, 0 },
		{ "no colour write", bgfx::BGFX_STATE_WRITE_A, 0, 0 },
	};
	target const t = make_target(2, 2);
	for (row const &r : rows)
	{
		// The target is shared by the rows, so the clear has to bring back black before each draw.
		set_view(3, t.fb, 2, 2, bgfx::BGFX_CLEAR_COLOR, 0x000000ff);
		quad(3, 0, 0, 2, 2, 0x80ffffff, {}, r.state);
		std::vector<std::uint8_t> const pixels = read_back(t.colour, 16);
		// Byte 2 of a BGRA pixel is red; white on black makes the three colour channels equal, so
		// one is enough.
		EXPECT_GE(pixels[2], r.low) << r.what;
		EXPECT_LE(pixels[2], r.high) << r.what;
	}
}

TEST_F(gl_kit, upload_with_a_pitch_blits_and_reads_back_byte_exact)
{
	// rows of 3 texels (12 bytes) taken from 16 and from 13 bytes apart
	for (std::uint16_t const pitch : { std::uint16_t(16), std::uint16_t(13) })
	{
		std::vector<std::uint8_t> source(pitch * 2, 0xcc), expected;
		for (int row = 0; row < 2; ++row)
			for (int i = 0; i < 12; ++i)
			{
				// Row 0 holds 1 to 56 and row 1 holds 65 to 120, with no value repeated and none
				// equal to the 0xcc padding, so a shifted row or copied padding shows up as a
				// mismatch.
				source[row * pitch + i] = std::uint8_t(row * 0x40 + i * 5 + 1);
				expected.push_back(source[row * pitch + i]);
			}
		bgfx::TextureHandle const src = bgfx::createTexture2D(3, 2, false, 1, bgfx::TextureFormat::BGRA8, 0x54a);
		bgfx::updateTexture2D(src, 0, 0, 0, 0, 3, 2, bgfx::copy(source.data(), std::uint32_t(source.size())), pitch);
		bgfx::TextureHandle const dst = bgfx::createTexture2D(3, 2, false, 1, bgfx::TextureFormat::BGRA8, bgfx::BGFX_TEXTURE_BLIT_DST | bgfx::BGFX_TEXTURE_READ_BACK);
		// The blit is queued in view 0 and runs in the frame that read_back() starts, ahead of the
		// copy to memory.
		bgfx::blit(0, dst, 0, 0, src, 0, 0, 3, 2);
		EXPECT_EQ(expected, read_back(dst, 24)) << "pitch " << pitch;
	}
}

TEST_F(gl_kit, two_windows_drawn_in_one_frame_are_both_presented)
{
	bgfx::FrameBufferHandle const other = bgfx::createFrameBuffer(s_other, 32, 32);
	ASSERT_TRUE(bgfx::isValid(other));
	// An empty frame buffer handle means the window given at start, here the main one.
	set_view(0, bgfx::FrameBufferHandle{}, 64, 64, bgfx::BGFX_CLEAR_COLOR, 0xff0000ff);
	set_view(1, other, 32, 32, bgfx::BGFX_CLEAR_COLOR, 0x00ff00ff);
	bgfx::touch(0);
	bgfx::touch(1);
	bgfx::frame();

	// what each X window shows: only a presented frame reaches the window
	auto shown_pixel = [] (SDL_Window *window) -> std::uint32_t
	{
		SDL_SysWMinfo info;
		// SDL checks this version before filling the structure, so it must be set first.
		SDL_VERSION(&info.version);
		if (!SDL_GetWindowWMInfo(window, &info) || (info.subsystem != SDL_SYSWM_X11))
		{
			ADD_FAILURE() << "not an X11 window: " << SDL_GetError();
			return 0;
		}
		// Waits until the X server has handled the requests sent so far on this connection, so
		// that the image is not taken too early.
		XSync(info.info.x11.display, 0);
		XImage *const image = XGetImage(info.info.x11.display, info.info.x11.window, 2, 2, 1, 1, AllPlanes, ZPixmap);
		if (!image)
		{
			ADD_FAILURE() << "the window's pixels cannot be read";
			return 0;
		}
		// The mask drops the byte above the 24 colour bits, whose value does not matter here.
		std::uint32_t const pixel = std::uint32_t(XGetPixel(image, 0, 0)) & 0xffffff;
		XDestroyImage(image);
		return pixel;
	};
	EXPECT_EQ(0xff0000u, shown_pixel(s_main));
	EXPECT_EQ(0x00ff00u, shown_pixel(s_other));
}

TEST_F(gl_kit, missing_back_ends_start_opengl_and_bad_glsl_is_refused)
{
	// Ends the run begun by SetUp(), whose handles are dead from here on; TearDown() shuts down
	// the one started below.
	bgfx::shutdown();
	// Must exist before the start, since the fallback message is written during it.
	vorn_test::output_capture output;
	ASSERT_TRUE(start(bgfx::RendererType::Direct3D11));
	EXPECT_EQ(bgfx::RendererType::OpenGL, bgfx::getRendererType());
	EXPECT_EQ("BGFX: back end Direct3D 11 is not available, using OpenGL\n", output.verbose());

	std::string const text = "#version 330\nvoid main() { undeclared = 1; }\n";
	std::vector<std::uint8_t> file(bgfx::container::HEADER_SIZE + text.size());
	// The header is well formed and states the true length, so the refusal comes from the GLSL
	// compiler meeting an undeclared name and not from the container check.
	bgfx::container::write_header(file.data(), bgfx::container::STAGE_FRAGMENT, std::uint32_t(text.size()));
	std::memcpy(file.data() + bgfx::container::HEADER_SIZE, text.data(), text.size());
	EXPECT_FALSE(bgfx::isValid(bgfx::createShader(bgfx::copy(file.data(), std::uint32_t(file.size())))));
	EXPECT_NE(std::string::npos, output.error().find("BGFX: OpenGL cannot compile the fragment shader:")) << output.error();
}

} // anonymous namespace
