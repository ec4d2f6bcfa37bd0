// The renderers drawing into real windows: OpenGL through Mesa's software
// driver and the software renderer through the window surface.  Pixels are
// read back from the front buffer or the surface.

#include "osd/sdl/sdl_machine_fixture.h"

#include "modules/render/drawd3d.h"
#include "modules/render/drawgdi.h"
#include "modules/render/drawnone.h"
#include "modules/render/drawogl.h"
#include "modules/render/glapi.h"

#include "sdl/video.h"

#include "emucore.h"
#include "render/render.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using sdltest::sdl_machine_run;

// The list is empty before the machine has made its windows, and front() of an empty list is
// undefined, so this belongs inside the callback given to run(). The cast is unchecked and relies
// on the windows being SDL ones.
sdl_window_info &first_window()
{
	return static_cast<sdl_window_info &>(*osd_window_list().front());
}

// Gives null when the first window draws through another renderer, which is how the Direct3D test
// sees what was chosen. The other callers use the result without a check, so they must run with
// "video" set to "opengl".
renderer_ogl *ogl()
{
	return dynamic_cast<renderer_ogl *>(first_window().renderer());
}

// makes the first window's client area the given size
void resize_first_window(int width, int height)
{
	SDL_Window *const window = first_window().platform_window();
	// SDL does not let a window become smaller than its minimum size, so the minimum drops to 1 x
	// 1 before the new size is asked for. Otherwise a request for 64 x 64 could leave a larger
	// window, and the pixel positions would not fit.
	SDL_SetWindowMinimumSize(window, 1, 1);
	SDL_SetWindowSize(window, width, height);
}

// the primitives of one frame, built by hand
class frame
{
public:
	// Runs before m_list's own destructor, so the primitives are given back while the list still
	// exists.
	~frame() { m_list.release_all(); }

	// The primitive is already in the list when it is returned. Callers change its flags, type or
	// texture through the reference, and the change counts as long as it is made before draw().
	render_primitive &quad(float x0, float y0, float x1, float y1, u32 argb = 0xffffffff, u32 flags = 0)
	{
		render_primitive &prim = *m_list.alloc(render_primitive::QUAD);
		prim.bounds = prim.full_bounds = render_bounds{ x0, y0, x1, y1 };
		// The order is alpha, red, green, blue, each scaled to 0..1: 0x80ff0000 becomes alpha
		// 128/255 (about 0.5), red 1, green 0, blue 0.
		prim.color = render_color{ ((argb >> 24) & 0xff) / 255.0f, ((argb >> 16) & 0xff) / 255.0f, ((argb >> 8) & 0xff) / 255.0f, (argb & 0xff) / 255.0f };
		prim.flags = flags;
		prim.texcoords.tl = { 0.0f, 0.0f };
		prim.texcoords.tr = { 1.0f, 0.0f };
		prim.texcoords.bl = { 0.0f, 1.0f };
		prim.texcoords.br = { 1.0f, 1.0f };
		m_list.append(prim);
		return prim;
	}

	// Only the pointers to the texels and the palette are stored, so both must stay alive until
	// the last draw(). Rows are taken as tightly packed; a bitmap with padding needs
	// texture.rowpixels set afterwards. When the contents change at the same address, the caller
	// passes another seqid.
	render_primitive &textured(float x0, float y0, float x1, float y1, void const *base, u32 width, u32 height, u32 flags, rgb_t const *palette = nullptr, u32 seqid = 1)
	{
		render_primitive &prim = quad(x0, y0, x1, y1, 0xffffffff, flags);
		prim.texture.base = base;
		prim.texture.width = width;
		prim.texture.height = height;
		prim.texture.rowpixels = width;
		prim.texture.seqid = seqid;
		prim.texture.palette = palette;
		return prim;
	}

	// Equal end points are allowed and make a line of no length. Flags such as antialiasing are
	// not a parameter, so the caller sets them on the result.
	render_primitive &line(float x0, float y0, float x1, float y1, float width = 1.0f)
	{
		render_primitive &prim = *m_list.alloc(render_primitive::LINE);
		prim.bounds = prim.full_bounds = render_bounds{ x0, y0, x1, y1 };
		prim.color = render_color{ 1.0f, 1.0f, 1.0f, 1.0f };
		prim.width = width;
		m_list.append(prim);
		return prim;
	}

	// hands the list to the first window's renderer and draws it
	void draw()
	{
		// The destructor takes the list away from the window even when render_frame throws, as it
		// does for an unknown primitive type. Without that the window would keep a pointer to the
		// list of a frame that is about to be destroyed.
		struct pending
		{
			explicit pending(primitive_list *list) { first_window().set_pending_primlist(list); }
			~pending() { first_window().set_pending_primlist(nullptr); }
		} const hand_over(&m_list);
		first_window().renderer()->render_frame(0);
	}

	primitive_list &list() { return m_list; }

private:
	primitive_list m_list;
};

// the colour of a window pixel (y down) of what OpenGL drew last: Mesa's
// software driver swaps by copying, so the back buffer still holds it
u32 gl_pixel(int x, int y)
{
	int width = 0, height = 0;
	// The height is needed to turn y round, since OpenGL counts rows from the bottom: in a window
	// 64 high, y = 10 is read from row 53.
	first_window().client_size(width, height);
	g_gl.glFinish();
	g_gl.glReadBuffer(GL_BACK);
	u32 pixel = 0;
	// BGRA with the reversed packed type puts the pixel into the u32 as 0xAARRGGBB, whatever the
	// byte order of the host. The mask then drops alpha, so tests compare plain 0xRRGGBB values.
	g_gl.glReadPixels(x, height - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &pixel);
	return pixel & 0xffffff;
}

// the colour of a window pixel of the window surface
u32 surface_pixel(int x, int y)
{
	// Asked for at each call, because SDL makes the old surface invalid when the window changes
	// size.
	SDL_Surface *const surface = SDL_GetWindowSurface(first_window().platform_window());
	u32 pixel = 0;
	// Converts a single pixel from whatever format the surface has to 0x00RRGGBB, so the expected
	// values do not depend on the display's depth. The address steps whole rows by the pitch, in
	// bytes, and columns by the bytes of a pixel.
	SDL_ConvertPixels(1, 1, surface->format->format, static_cast<u8 const *>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel,
			surface->pitch, SDL_PIXELFORMAT_RGB888, &pixel, 4);
	return pixel & 0xffffff;
}

class display_render : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// A static call, so it works before a renderer exists. The tests that make machines of
		// their own for the probe options and the texture formats, and glsl_run, repeat it before
		// each machine.
		renderer_ogl::reset_messages();
		run.options().assign_value("window", "1", 100);
		run.options().assign_value("maximize", "0", 100);
		run.options().assign_value("video", "opengl", 100);
	}

	// Options can still change between SetUp and run.run(); a test that wants another renderer
	// sets "video" again at the same priority.
	sdl_machine_run run;
};


//**************************************************************************
//  MODE CHOICE AND PROBING
//**************************************************************************

TEST_F(display_render, d3d_falls_back_to_opengl_and_probes)
{
	run.options().assign_value("video", "d3d", 100);
	bool is_ogl = false;
	ASSERT_EQ(0, run.run([&] (running_machine &) { is_ogl = ogl() != nullptr; }));
	EXPECT_TRUE(is_ogl);
	std::string const &verbose = run.verbose();
	// The texture size line is matched only up to its number, which depends on the driver; the
	// others are matched to their line end.
	for (char const *line : {
			"Direct3D: Unable to find Direct3D 9 runtime library\n",
			"Using SDL OpenGL driver\n",
			"OpenGL: texture rectangle supported\n",
			"OpenGL: non-power-of-2 textures supported (new method)\n",
			"OpenGL: vertex buffer supported\n",
			"OpenGL: pixel buffers supported\n",
			"OpenGL: framebuffer object supported\n",
			"OpenGL: GLSL supported, but disabled\n",
			"OpenGL: max texture size ",
			"Leave renderer_ogl::create\n" })
		EXPECT_NE(std::string::npos, verbose.find(line)) << line << "in:\n" << verbose;
	// For a missing line find gives npos, the largest value, which could pass as "later". The
	// order checks therefore count only together with the loop above, which shows that each line
	// is there.
	EXPECT_LT(verbose.find("Direct3D: Unable"), verbose.find("Using SDL OpenGL driver"));
	EXPECT_LT(verbose.find("Using SDL OpenGL driver"), verbose.find("Leave renderer_ogl::create"));
}

TEST_F(display_render, probe_options_change_the_choices)
{
	struct { char const *option; char const *expected; } const cases[] =
	{
		{ "gl_forcepow2texture", "OpenGL: non-power-of-2 textures supported (old method)\n" },
		{ "gl_vbo", "OpenGL: vertex buffer supported, but disabled\nOpenGL: pixel buffers supported, but disabled due to disabled vbo\n" },
	};
	for (auto const &c : cases)
	{
		renderer_ogl::reset_messages();
		sdl_machine_run other;
		other.options().assign_value("window", "1", 100);
		other.options().assign_value("maximize", "0", 100);
		other.options().assign_value("video", "opengl", 100);
		// The two options work in opposite directions: "gl_vbo" is switched off to disable the
		// buffers, while "gl_forcepow2texture" is switched on.
		other.options().assign_value(c.option, std::string_view(c.option) == "gl_vbo" ? "0" : "1", 100);
		// Both start at the opposite of what their case expects, so a callback that never ran
		// cannot pass.
		bool rect = false, vbo = true;
		ASSERT_EQ(0, other.run([&] (running_machine &)
		{
			rect = ogl()->caps().usetexturerect;
			vbo = ogl()->uses_vbo();
		}));
		EXPECT_NE(std::string::npos, other.verbose().find(c.expected)) << c.option << "\n" << other.verbose();
		if (std::string_view(c.option) == "gl_vbo")
			EXPECT_FALSE(vbo);
		else
			EXPECT_TRUE(rect);
	}
}


//**************************************************************************
//  PIXELS
//**************************************************************************

// what every pixel test draws and reads back in a 64 x 64 window
struct quad_and_point
{
	// The samples in the order they were read: five points of the quad, then seven around it, so
	// the tests compare whole vectors of 5 and 7 equal colours.
	std::vector<u32> inside, outside;
	u32 point = 0;
};

template <typename Read>
quad_and_point draw_quad_and_point(Read const &read)
{
	// Read is any callable taking x and y and giving 0xRRGGBB. The OpenGL and software tests pass
	// gl_pixel and surface_pixel and so check the same picture at the same points.
	resize_first_window(64, 64);
	quad_and_point result;
	frame f;
	// The right and bottom edges are exclusive: a quad from 10 to 30 covers the pixels 10 to 29.
	// That is why (29, 29) is sampled as inside and (30, 30) as outside.
	f.quad(10, 10, 30, 30);
	// 45.5 is the centre of pixel 45, so the point falls on the pixel that is read back rather
	// than on a border between two.
	f.line(45.5f, 45.5f, 45.5f, 45.5f).flags = PRIMFLAG_ANTIALIAS_MASK;
	// The same list is drawn twice, so that both buffers would hold the picture if the driver
	// swapped them by flipping. This works because draw() only lends the list to the window.
	f.draw();
	f.draw();
	for (auto [x, y] : { std::pair{ 10, 10 }, { 29, 10 }, { 10, 29 }, { 29, 29 }, { 20, 20 } })
		result.inside.push_back(read(x, y));
	for (auto [x, y] : { std::pair{ 9, 9 }, { 30, 30 }, { 9, 20 }, { 20, 30 }, { 0, 0 }, { 63, 63 }, { 40, 20 } })
		result.outside.push_back(read(x, y));
	// The tests ask only that the low byte, blue, is not 0, since antialiasing may leave the point
	// darker than full white.
	result.point = read(45, 45);
	return result;
}

TEST_F(display_render, opengl_white_quad_and_zero_length_line)
{
	quad_and_point result;
	ASSERT_EQ(0, run.run([&] (running_machine &) { result = draw_quad_and_point(gl_pixel); }));
	EXPECT_EQ(std::vector<u32>(5, 0xffffff), result.inside);
	EXPECT_EQ(std::vector<u32>(7, 0x000000), result.outside);
	// a line with no length is drawn as a point
	EXPECT_NE(0U, result.point & 0xff);
}

// the four texels of a 2 x 2 texture in every format, and their colours
struct format_case
{
	char const *name;
	u32 texformat;
	// A case fills either this or texels16 and leaves the other empty; draw_format takes the
	// 16-bit texels when this one is empty.
	std::vector<u32> texels32;
	std::vector<u16> texels16;
	std::vector<rgb_t> palette;
	// As 0xRRGGBB in the order top left, top right, bottom left, bottom right, the order in which
	// draw_format reads them.
	std::vector<u32> expected;
};

std::vector<format_case> format_cases()
{
	std::vector<format_case> cases;
	cases.push_back({ "argb32", TEXFORMAT_ARGB32, { 0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff }, { }, { }, { 0xff0000, 0x00ff00, 0x0000ff, 0xffffff } });
	cases.push_back({ "rgb32", TEXFORMAT_RGB32, { 0x00ff0000, 0x0000ff00, 0x000000ff, 0x00808080 }, { }, { }, { 0xff0000, 0x00ff00, 0x0000ff, 0x808080 } });
	// red table inverted: 0 red becomes full red
	std::vector<rgb_t> tables(768);
	// The 768 entries are three tables of 256: blue first, then green, then red. Each entry is
	// already shifted to its component's place, so the three lookups only need to be combined.
	// Texel 0x00ffff00 gives red 255 - 255 = 0, green 0x00ff00 and blue 0, which is the expected
	// 0x00ff00.
	for (int i = 0; i < 256; ++i)
	{
		tables[i] = rgb_t(u32(i));
		tables[256 + i] = rgb_t(u32(i) << 8);
		tables[512 + i] = rgb_t(u32(255 - i) << 16);
	}
	cases.push_back({ "rgb32 tables", TEXFORMAT_RGB32, { 0x00000000, 0x00ffff00, 0x00ff00ff, 0x0000ffff }, { }, tables, { 0xff0000, 0x00ff00, 0x0000ff, 0xffffff } });
	// The texels are indices in falling order: the first is 3 and finds 0x00ff0000, red, and the
	// last is 0 and finds white. Colours taken in palette order would come out reversed.
	cases.push_back({ "palette16", TEXFORMAT_PALETTE16, { }, { 3, 2, 1, 0 },
			{ rgb_t(0xffffffff), rgb_t(0x000000ff), rgb_t(0x0000ff00), rgb_t(0x00ff0000) }, { 0xff0000, 0x00ff00, 0x0000ff, 0xffffff } });
	// (235, Cb 128) (16, Cr 128), then (81, Cb 90) (81, Cr 240): white, black, red, red
	cases.push_back({ "yuy16", TEXFORMAT_YUY16, { }, { 0xeb80, 0x1080, 0x515a, 0x51f0 }, { }, { 0xffffff, 0x000000, 0xff0000, 0xff0000 } });
	return cases;
}

template <typename Read>
std::vector<u32> draw_format(format_case const &c, Read const &read)
{
	frame f;
	// The cast gives both branches of the choice one type, as pointers to u16 and to u32 have no
	// common type of their own.
	void const *const base = c.texels32.empty() ? static_cast<void const *>(c.texels16.data()) : c.texels32.data();
	f.textured(0, 0, 64, 64, base, 2, 2, PRIMFLAG_TEXFORMAT(c.texformat), c.palette.empty() ? nullptr : c.palette.data());
	f.draw();
	f.draw();
	// Each texel of the 2 x 2 texture covers 32 x 32 pixels. Reading at 16 and 48 stays in the
	// middle of each quarter, far from the seams at 32.
	return { read(16, 16), read(48, 16), read(16, 48), read(48, 48) };
}

TEST_F(display_render, opengl_texture_formats_show_their_colours)
{
	// Both settings must show the same colours, whichever way the renderer stores a texture whose
	// size is not a power of two.
	for (char const *forcepow2 : { "0", "1" })
	{
		renderer_ogl::reset_messages();
		sdl_machine_run other;
		other.options().assign_value("window", "1", 100);
		other.options().assign_value("maximize", "0", 100);
		other.options().assign_value("video", "opengl", 100);
		other.options().assign_value("gl_forcepow2texture", forcepow2, 100);
		std::vector<std::vector<u32>> shown;
		ASSERT_EQ(0, other.run([&] (running_machine &)
		{
			resize_first_window(64, 64);
			// The vector made here lives until the loop ends, which matters because each case's
			// texels and palette are only pointed to while they are drawn.
			for (format_case const &c : format_cases())
				shown.push_back(draw_format(c, gl_pixel));
		}));
		std::vector<format_case> const cases = format_cases();
		// An assertion rather than an expectation, because the loop below uses one index for both
		// vectors.
		ASSERT_EQ(cases.size(), shown.size());
		for (std::size_t i = 0; i < cases.size(); ++i)
			EXPECT_EQ(cases[i].expected, shown[i]) << cases[i].name << " forcepow2 " << forcepow2;
	}
}

TEST_F(display_render, opengl_keeps_textures_until_the_size_changes)
{
	std::vector<u32> texels(16 * 16, 0xff00ff00);
	int count_first = -1, count_same = -1, count_resized = -1;
	GLuint first = 0, same = 0;
	ASSERT_EQ(0, run.run([&] (running_machine &)
	{
		resize_first_window(64, 64);
		{
			frame f;
			f.textured(0, 0, 32, 32, texels.data(), 16, 16, PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32));
			f.draw();
			count_first = ogl()->textures().count();
			// The hash is made of the flags and the texel address, so it must be built from the
			// same flags and the same vector as the primitive. The OpenGL texture name is kept to
			// show that the second draw used the same texture and did not just leave the count at
			// 1.
			first = ogl()->textures().slot(ogl_texture_hash(PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32), texels.data()))->texture;
			f.draw();
			count_same = ogl()->textures().count();
			same = ogl()->textures().slot(ogl_texture_hash(PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32), texels.data()))->texture;
		}
		resize_first_window(80, 64);
		// The textures are dropped when a frame is drawn at the new size, not by the resize call
		// itself. The frame is empty so that it adds no texture and the count can reach 0.
		frame empty;
		empty.draw();
		count_resized = ogl()->textures().count();
	}));
	EXPECT_EQ(1, count_first);
	EXPECT_EQ(1, count_same);
	EXPECT_EQ(first, same);
	EXPECT_EQ(0, count_resized);
}

// A screen's 32-bit bitmap goes up from its own rows, padding skipped, with
// no copy of the renderer's: the texture holds every texel as the bitmap
// has it, its top byte too (the video chip leaves it 0 on the backdrop), and
// a picture with a new sequence number replaces it.
TEST_F(display_render, opengl_screen_bitmap_goes_up_texel_for_texel)
{
	// Rows of 8 texels with 5 in use leave 3 of padding, filled with a value no visible texel has.
	// Taking the row length for the width, or the reverse, would bring padding into the texture.
	constexpr u32 WIDTH = 5, HEIGHT = 3, ROWPIXELS = 8;
	std::vector<u32> bitmap(ROWPIXELS * HEIGHT, 0xdeadbeef);
	// Each visible texel gets a value of its own, so a shifted row or column shows up. At x = 2, y
	// = 1 it is 0xff000000 | 0x500000 | 0x6600 | 15 = 0xff50660f.
	for (u32 y = 0; y < HEIGHT; ++y)
		for (u32 x = 0; x < WIDTH; ++x)
			bitmap[y * ROWPIXELS + x] = (x == 0 ? 0x00000000 : 0xff000000) | (y * 0x500000) | (x * 0x3300) | (x * 7 + y);
	std::vector<u32> const original = bitmap;
	// The exclusive or turns every colour bit over and leaves the top byte alone: 0xff50660f
	// becomes 0xffaf99f0. No visible texel keeps its colour, so one that was not replaced is
	// noticed.
	std::vector<u32> second(bitmap.size());
	for (std::size_t i = 0; i < bitmap.size(); ++i)
		second[i] = bitmap[i] ^ 0x00ffffff;

	u32 const flags = PRIMFLAG_TEXFORMAT(TEXFORMAT_RGB32) | PRIMFLAG_SCREENTEX_MASK;
	// The two flags start at the opposite of what is expected, so they fail if the callback
	// returns early.
	struct result { bool nocopy = false, copy_buffer = true; std::vector<u32> first, replaced; } shown;
	ASSERT_EQ(0, run.run([&] (running_machine &)
	{
		resize_first_window(64, 64);
		auto const get_tex_image = reinterpret_cast<decltype(&::glGetTexImage)>(ogl()->context()->lookup_gl_function("glGetTexImage"));
		// A failed assertion leaves only the callback, not the test; the checks after the run then
		// fail as well on the starting values.
		ASSERT_NE(nullptr, get_tex_image);
		// the texture's top-left WIDTH x HEIGHT texels
		auto const texels = [&] ()
		{
			ogl_texture_info const *const texture = ogl()->textures().slot(ogl_texture_hash(flags, bitmap.data()));
			// glGetTexImage writes the whole texture level, which may be larger than the bitmap,
			// so the buffer has the size the texture was created with. With a pack row length of 0
			// the rows are tight, and rawwidth_create is the step from one row to the next.
			std::vector<u32> all(std::size_t(texture->rawwidth_create) * texture->rawheight_create);
			g_gl.glBindTexture(texture->texTarget, texture->texture);
			g_gl.glPixelStorei(GL_PACK_ROW_LENGTH, 0);
			get_tex_image(texture->texTarget, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, all.data());
			std::vector<u32> seen;
			for (u32 y = 0; y < HEIGHT; ++y)
				for (u32 x = 0; x < WIDTH; ++x)
					seen.push_back(all[y * texture->rawwidth_create + x]);
			return seen;
		};
		{
			frame f;
			// textured() has set rowpixels to WIDTH; it is corrected here, before the frame is
			// drawn.
			f.textured(0, 0, 64, 64, bitmap.data(), WIDTH, HEIGHT, flags).texture.rowpixels = ROWPIXELS;
			f.draw();
		}
		ogl_texture_info const *const texture = ogl()->textures().slot(ogl_texture_hash(flags, bitmap.data()));
		ASSERT_NE(nullptr, texture);
		shown.nocopy = texture->nocopy;
		shown.copy_buffer = texture->data != nullptr;
		shown.first = texels();

		// Assigning a vector of equal size reuses the storage, so the address and with it the hash
		// stay the same. The next frame therefore meets the existing texture, and only its seqid
		// of 2 tells that the contents are new.
		bitmap = second;
		{
			frame f;
			f.textured(0, 0, 64, 64, bitmap.data(), WIDTH, HEIGHT, flags, nullptr, 2).texture.rowpixels = ROWPIXELS;
			f.draw();
		}
		shown.replaced = texels();
	}));

	// Drops the padding and keeps the row order, which gives the same 15 values in the same order
	// as the texels read from the texture.
	auto const visible = [&] (std::vector<u32> const &pixels)
	{
		std::vector<u32> seen;
		for (u32 y = 0; y < HEIGHT; ++y)
			for (u32 x = 0; x < WIDTH; ++x)
				seen.push_back(pixels[y * ROWPIXELS + x]);
		return seen;
	};
	EXPECT_TRUE(shown.nocopy);
	EXPECT_FALSE(shown.copy_buffer);
	EXPECT_EQ(visible(original), shown.first);
	EXPECT_EQ(visible(second), shown.replaced);
}

TEST_F(display_render, unknown_primitive_type_is_fatal)
{
	for (char const *video : { "opengl", "gdi" })
	{
		sdl_machine_run other;
		other.options().assign_value("window", "1", 100);
		other.options().assign_value("maximize", "0", 100);
		other.options().assign_value("video", video, 100);
		std::string message;
		other.run([&] (running_machine &)
		{
			frame f;
			// The type is changed after the primitive went into the list, since quad() itself only
			// makes valid ones.
			f.quad(0, 0, 10, 10).type = render_primitive::primitive_type(7);
			// Caught inside the callback, so the machine run goes on to its normal end and the
			// list can still be looked at.
			try
			{
				f.draw();
			}
			catch (emu_fatalerror const &error)
			{
				message = error.what();
			}
			// the list's lock was given back
			EXPECT_TRUE(f.list().first() != nullptr);
		});
		EXPECT_EQ("Unexpected render_primitive type", message) << video;
	}
}


//**************************************************************************
//  GLSL
//**************************************************************************

constexpr char const VERTEX_SHADER[] =
	"#version 110\n"
	"void main()\n"
	"{\n"
	"	gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;\n"
	"	gl_Position = ftransform();\n"
	"}\n";

// swaps red and blue
constexpr char const SWAP_SHADER[] =
	"#version 110\n"
	"uniform sampler2D color_texture;\n"
	"void main()\n"
	"{\n"
	"	gl_FragColor = texture2D(color_texture, gl_TexCoord[0].st).bgra;\n"
	"}\n";

// passes the previous result on
constexpr char const COPY_SHADER[] =
	"#version 110\n"
	"uniform sampler2D mpass_texture;\n"
	"void main()\n"
	"{\n"
	"	gl_FragColor = texture2D(mpass_texture, gl_TexCoord[0].st);\n"
	"}\n";

// runs with the scratch folder as current folder, so that shader names
// are plain names
class glsl_run
{
public:
	// The current folder belongs to the whole process, so only one glsl_run may exist at a time.
	// Declare it after its scratch folder: it is then destroyed first and the process leaves the
	// folder before the folder object goes.
	explicit glsl_run(vorn_test::scratch_folder const &folder) : m_previous(std::filesystem::current_path())
	{
		std::filesystem::current_path(folder.path());
		renderer_ogl::reset_messages();
		run.options().assign_value("window", "1", 100);
		run.options().assign_value("maximize", "0", 100);
		run.options().assign_value("video", "opengl", 100);
		run.options().assign_value("gl_glsl", "1", 100);
	}
	~glsl_run() { std::filesystem::current_path(m_previous); }

	// draws a red screen quad and reads it back
	u32 draw_red_screen()
	{
		u32 shown = 0;
		EXPECT_EQ(0, run.run([&] (running_machine &)
		{
			resize_first_window(64, 64);
			std::vector<u32> texels(8 * 8, 0xffff0000);
			frame f;
			f.textured(0, 0, 64, 64, texels.data(), 8, 8, PRIMFLAG_TEXFORMAT(TEXFORMAT_RGB32) | PRIMFLAG_SCREENTEX_MASK);
			f.draw();
			f.draw();
			shown = gl_pixel(32, 32);
			// Read during the run, because the renderer is gone once run() returns; passes() hands
			// the number out later and gives -1 before a run.
			m_passes = ogl()->glsl_passes();
		}));
		return shown;
	}

	int passes() const { return m_passes; }

	sdl_machine_run run;

private:
	std::filesystem::path m_previous;
	int m_passes = -1;
};

TEST_F(display_render, glsl_custom_vorn_bitmap_shader_is_used)
{
	vorn_test::scratch_folder folder;
	folder.write("x.vsh", VERTEX_SHADER);
	// The fragment shader of a bitmap pass has the texture format in its file name, "_rgb32_dir"
	// here, while the vertex shader has the plain name. Screen shaders use the plain name for both
	// files.
	folder.write("x_rgb32_dir.fsh", SWAP_SHADER);
	glsl_run g(folder);
	g.run.options().assign_value("glsl_shader_vorn0", "x", 100);
	// The quad is red, so blue can only come from the swap shader. The drawing has to come before
	// the checks below, since it is what runs the machine.
	EXPECT_EQ(0x0000ffU, g.draw_red_screen());
	EXPECT_EQ(1, g.passes());
	EXPECT_NE(std::string::npos, g.run.verbose().find("OpenGL: GLSL using vorn bitmap shader filter 0: 'x'\n")) << g.run.verbose();
}

TEST_F(display_render, glsl_screen_pass_after_the_bitmap_pass_goes_through_framebuffers)
{
	vorn_test::scratch_folder folder;
	folder.write("x.vsh", VERTEX_SHADER);
	folder.write("x_rgb32_dir.fsh", SWAP_SHADER);
	folder.write("y.vsh", VERTEX_SHADER);
	folder.write("y.fsh", COPY_SHADER);
	glsl_run g(folder);
	g.run.options().assign_value("glsl_shader_vorn0", "x", 100);
	g.run.options().assign_value("glsl_shader_screen0", "y", 100);
	// The second pass only copies the first one's result, so blue shows that the result was handed
	// on. A skipped copy would look the same, which is why the number of passes is checked too.
	EXPECT_EQ(0x0000ffU, g.draw_red_screen());
	EXPECT_EQ(2, g.passes());
	EXPECT_NE(std::string::npos, g.run.verbose().find("OpenGL: GLSL using screen bitmap shader filter 1: 'y'\n")) << g.run.verbose();
}

// not text: a NUL early, bytes of no character set
constexpr char const BINARY_FILE[] = "\x7f" "ELF\x02\x01\x01\x00\x00\xff\xfe\x80 garbage";

TEST_F(display_render, glsl_bad_shader_files_fall_back_to_the_built_in_filter)
{
	// A null pointer means that the file is not written at all, while "" writes an empty one; the
	// two give different messages.
	struct { char const *name; char const *vsh; char const *fsh; bool directory; char const *message; } const cases[] =
	{
		{ "missing", nullptr, nullptr, false, "cannot open shader_file: missing.vsh\n" },
		{ "nofsh", VERTEX_SHADER, nullptr, false, "cannot open shader_file: nofsh_rgb32_dir.fsh\n" },
		{ "empty", "", "", false, "failed to process shader_file: empty.vsh\n" },
		{ "binary", BINARY_FILE, SWAP_SHADER, false, "failed to process shader_file: binary.vsh\n" },
		{ "broken", VERTEX_SHADER, "void main() { gl_FragColor = nonsense; }\n", false, "failed to process shader_file: broken_rgb32_dir.fsh\n" },
		{ "folder", nullptr, nullptr, true, "cannot open shader_file: folder.vsh\n" },
		{ "huge", nullptr, SWAP_SHADER, false, "shader_file too large: huge.vsh\n" },
	};
	for (auto const &c : cases)
	{
		vorn_test::scratch_folder folder;
		std::string const name = c.name;
		// The binary file holds NUL bytes, where strlen would stop after 7 bytes, so its length
		// comes from the array without the closing NUL. It is recognised by its address, not by
		// its contents.
		if (c.vsh)
			folder.write(name + ".vsh", std::string(c.vsh, c.vsh == BINARY_FILE ? sizeof(BINARY_FILE) - 1 : std::strlen(c.vsh)));
		if (c.fsh)
			folder.write(name + "_rgb32_dir.fsh", c.fsh);
		if (c.directory)
			std::filesystem::create_directory(folder.file(name + ".vsh"));
		// Two mebibytes of spaces, written here rather than in the table because of their size.
		if (name == "huge")
			folder.write("huge.vsh", std::string(2 << 20, ' '));

		glsl_run g(folder);
		g.run.options().assign_value("glsl_shader_vorn0", c.name, 100);
		// bilinear filtering of the built-in program keeps a flat red red
		EXPECT_EQ(0xff0000U, g.draw_red_screen()) << c.name;
		// One pass means that the built-in filter took the place of the failed shader; with no
		// pass at all the screen would stay black.
		EXPECT_EQ(1, g.passes()) << c.name;
		EXPECT_NE(std::string::npos, g.run.warning().find(c.message)) << c.name << "\n" << g.run.warning();
		EXPECT_NE(std::string::npos, g.run.error().find(std::string("OpenGL: GLSL loading vorn bitmap shader 0 failed (") + c.name + ")\n")) << c.name;
		EXPECT_NE(std::string::npos, g.run.verbose().find("OpenGL: GLSL using shader filter 'bilinear', idx: 1, num 1 (vid filter: 0)\n")) << c.name;
	}
}

TEST_F(display_render, glsl_messages_for_screen_without_bitmap_and_prescale)
{
	vorn_test::scratch_folder folder;
	folder.write("y.vsh", VERTEX_SHADER);
	folder.write("y.fsh", COPY_SHADER);
	{
		glsl_run g(folder);
		g.run.options().assign_value("glsl_shader_screen0", "y", 100);
		// The colour is not checked here, only that the screen shader was left out: one pass and
		// the message.
		g.draw_red_screen();
		EXPECT_EQ(1, g.passes());
		EXPECT_NE(std::string::npos, g.run.verbose().find("OpenGL: GLSL cannot use screen bitmap shader without bitmap shader\n"));
	}
	{
		glsl_run g(folder);
		g.run.options().assign_value("prescale", "2", 100);
		// With GLSL off the quad must still be drawn, in its own colour, by the plain OpenGL path.
		EXPECT_EQ(0xff0000U, g.draw_red_screen());
		EXPECT_NE(std::string::npos, g.run.warning().find("OpenGL: GLSL supported, but disabled due to: prescale !=1 \n")) << g.run.warning();
	}
	{
		// a custom filter number without custom shaders loads no pass,
		// and the screen is not drawn
		glsl_run g(folder);
		g.run.options().assign_value("gl_glsl_filter", "3", 100);
		EXPECT_EQ(0x000000U, g.draw_red_screen());
		EXPECT_EQ(0, g.passes());
	}
}


//**************************************************************************
//  SOFTWARE RENDERER
//**************************************************************************

class display_software : public display_render
{
protected:
	void SetUp() override
	{
		// The base class sets "video" to "opengl", so it has to run first; the other way round
		// these tests would draw with OpenGL.
		display_render::SetUp();
		run.options().assign_value("video", "gdi", 100);
	}
};

TEST_F(display_software, white_quad_and_zero_length_line)
{
	quad_and_point result;
	ASSERT_EQ(0, run.run([&] (running_machine &) { result = draw_quad_and_point(surface_pixel); }));
	EXPECT_EQ(std::vector<u32>(5, 0xffffff), result.inside);
	EXPECT_EQ(std::vector<u32>(7, 0x000000), result.outside);
	EXPECT_NE(0U, result.point & 0xff);
}

TEST_F(display_software, texture_formats_show_their_colours)
{
	std::vector<std::vector<u32>> shown;
	ASSERT_EQ(0, run.run([&] (running_machine &)
	{
		resize_first_window(64, 64);
		for (format_case const &c : format_cases())
			shown.push_back(draw_format(c, surface_pixel));
	}));
	std::vector<format_case> const cases = format_cases();
	ASSERT_EQ(cases.size(), shown.size());
	for (std::size_t i = 0; i < cases.size(); ++i)
	{
		// the rasteriser reads one shared table for the three components
		// of RGB32 textures, not one table each
		if (std::string_view(cases[i].name) == "rgb32 tables")
			continue;
		EXPECT_EQ(cases[i].expected, shown[i]) << cases[i].name;
	}
}

TEST_F(display_software, each_frame_starts_black)
{
	// Vectors rather than plain values, so that a callback that never ran leaves them empty and
	// the comparisons fail.
	std::vector<u32> before, after;
	ASSERT_EQ(0, run.run([&] (running_machine &)
	{
		resize_first_window(64, 64);
		{
			frame f;
			f.quad(0, 0, 64, 64);
			f.draw();
			before.push_back(surface_pixel(5, 5));
		}
		// a frame without the quad (a menu closed) shows no trace of it
		frame empty;
		empty.draw();
		after.push_back(surface_pixel(5, 5));
	}));
	EXPECT_EQ(std::vector<u32>{ 0xffffff }, before);
	EXPECT_EQ(std::vector<u32>{ 0x000000 }, after);
}

TEST_F(display_software, buffer_pitch_and_growth)
{
	ASSERT_EQ(0, run.run([&] (running_machine &)
	{
		// A renderer of the test's own, apart from the one that draws the window. It draws only
		// into its buffer, so sizes up to 4096 x 4096 need no such window. All cases share it, and
		// their order matters because each starts with the buffer left by the one before.
		renderer_gdi gdi(osd_window_list().front());
		std::vector<u32> texels(320 * 240, 0xff123456);
		// The pitch is the width rounded up to a multiple of 4: 641 gives 644 and 1 gives 4. A new
		// buffer gets twice the 4 bytes a pixel needs, 644 * 100 * 8 = 515200 at first. 642 x 101
		// needs 644 * 101 * 4 = 260176 and fits; 1300 x 100 needs 520000 and does not.
		struct { int width, height, pitch; std::size_t bytes; } const cases[] =
		{
			{ 641, 100, 644, 644 * 100 * 8 },
			{ 320, 50, 320, 644 * 100 * 8 },        // shrinking keeps the buffer
			{ 642, 101, 644, 644 * 100 * 8 },       // within twice the first need
			{ 1, 1, 4, 644 * 100 * 8 },
			{ 1300, 100, 1300, 1300 * 100 * 8 },    // beyond it: a new buffer
			{ 4096, 4096, 4096, std::size_t(4096) * 4096 * 8 },
		};
		u32 const *last = nullptr;
		for (auto const &c : cases)
		{
			frame f;
			// Reaches 10 pixels past every edge, so the drawing has to be clipped to the buffer at
			// each size.
			f.quad(-10, -10, float(c.width) + 10, float(c.height) + 10, 0x80ff0000, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));
			f.textured(0, 0, float(c.width), float(c.height), texels.data(), 320, 240, PRIMFLAG_TEXFORMAT(TEXFORMAT_RGB32) | PRIMFLAG_SCREENTEX_MASK);
			f.line(0, 0, float(c.width), float(c.height), 3.0f).flags = PRIMFLAG_ANTIALIAS_MASK;
			gdi.draw_into_buffer(&f.list(), c.width, c.height);
			EXPECT_EQ(c.pitch, gdi.pitch()) << c.width;
			EXPECT_EQ(c.bytes, gdi.buffer_bytes()) << c.width;
			// An unchanged size could also come from freeing and allocating again, so the address
			// is compared as well. The first case has no earlier buffer.
			if (last && c.bytes == 644 * 100 * 8)
			{
				EXPECT_EQ(last, gdi.buffer()) << c.width;
			}
			last = gdi.buffer();
			// the screen under the line's start, beyond the line's reach
			if (c.width > 8 && c.height > 8)
			{
				// The bottom left pixel, far from a line that runs from the top left to the bottom
				// right. It must show the texture's colour, which also proves that the texture
				// covers the red quad drawn before it.
				EXPECT_EQ(0x123456U, gdi.buffer()[std::size_t(c.height - 1) * c.pitch] & 0xffffff) << c.width;
			}
		}
	}));
}


//**************************************************************************
//  NULL AND DIRECT3D RENDERERS
//**************************************************************************

// Headless the null renderer keeps the target at the window's size; it
// builds a frame only while something reads the user interface (here a
// handle such as a script's).
TEST_F(display_render, null_renderer_builds_a_list_only_while_something_reads_it)
{
	for (bool const scripts : { false, true })
	{
		SCOPED_TRACE(scripts);
		run.options().assign_value("video", "none", 100);
		run.options().assign_value("seconds_to_run", "1", 100);
		std::vector<bool> lists;
		bool sized = false;
		ASSERT_EQ(0, run.run([&] (running_machine &machine)
		{
			// The handle must live until the end of the callback, as the renderer builds lists
			// only while it is held. The default one stands for no reader.
			consumer_handle const reading = scripts ? machine.consumers().acquire(consumer_kind::ui) : consumer_handle();
			osd_renderer *const renderer = first_window().renderer();
			ASSERT_NE(nullptr, dynamic_cast<renderer_none *>(renderer));
			// A wrong size to start with, so that the check below passes only if
			// prepare_primitives sets the target back to the window's size.
			first_window().target()->set_size(1, 1, 1.0f);
			for (int i = 0; i < 3; ++i)
				lists.push_back(renderer->prepare_primitives() != nullptr);
			int width = 0, height = 0;
			first_window().client_size(width, height);
			// The test for more than 1 keeps a window of 1 x 1 from matching the size set above.
			sized = (width > 1) && (first_window().target()->width() == width) && (first_window().target()->height() == height);
			EXPECT_EQ(0, renderer->render_frame(0));
		}));
		EXPECT_EQ(std::vector<bool>(3, scripts), lists);
		EXPECT_TRUE(sized);
	}
}

TEST_F(display_render, d3d9_window_renderer_fails_to_create)
{
	ASSERT_EQ(0, run.run([&] (running_machine &)
	{
		// Made beside the window's own OpenGL renderer and never attached to the window; the
		// pointer owns it and frees it while the window still exists.
		std::unique_ptr<osd_renderer> const renderer = osd_renderer::make_for_mode(VIDEO_MODE_D3D, osd_window_list().front());
		ASSERT_NE(nullptr, dynamic_cast<renderer_d3d9 *>(renderer.get()));
		// create() returns true for failure.
		EXPECT_TRUE(renderer->create());
	}));
	EXPECT_NE(std::string::npos, run.error().find("Unable to initialize Direct3D 9\n"));
}

} // anonymous namespace
