// The rendering kit under the bgfx renderer: handles, views, textures,
// frame buffers, shaders and draws, with two back ends (one that draws
// nothing and one that draws through OpenGL 3.3).  One kit runs per
// process, on the thread that started it.
//
// Resources are made at once; draws, clears, blits and read-backs are
// collected and run at frame(): views in ascending number, draws in the
// order they were submitted.  Destroyed handles are released at the end of
// the frame, so a texture may be destroyed right after the draw that
// samples it.
#pragma once

#include <cstdint>

namespace bx { struct AllocatorI; }

namespace bgfx {

using ViewId = std::uint16_t;

constexpr std::uint16_t kInvalidHandle = 0xffff;

#define VORN_KIT_HANDLE(name) \
	struct name { std::uint16_t idx = kInvalidHandle; }; \
	inline bool isValid(name handle) { return handle.idx != kInvalidHandle; }
VORN_KIT_HANDLE(TextureHandle)
VORN_KIT_HANDLE(FrameBufferHandle)
VORN_KIT_HANDLE(ShaderHandle)
VORN_KIT_HANDLE(ProgramHandle)
VORN_KIT_HANDLE(UniformHandle)
#undef VORN_KIT_HANDLE

struct RendererType
{
	enum Enum
	{
		Noop, Agc, Direct3D9, Direct3D11, Direct3D12, Gnm, Metal, Nvn, OpenGLES, OpenGL, Vulkan, WebGPU,
		Count
	};
};

// only the formats the renderer uses are stored; the numbers of R8, BGRA8
// and Count (which asks reset to keep the back buffer's format) are fixed
struct TextureFormat
{
	enum Enum
	{
		Unknown = 28,
		R8 = 29,
		BGRA8 = 58,
		D32F = 80,
		Count = 85
	};
};

struct UniformType
{
	enum Enum { Sampler = 0, End = 1, Vec4 = 2, Mat3 = 3, Mat4 = 4, Count };
};

struct ViewMode
{
	enum Enum { Default, Sequential, DepthAscending, DepthDescending, Count };
};

struct Attrib
{
	enum Enum { Position, Color0, TexCoord0, Count };
};

struct AttribType
{
	enum Enum { Uint8, Int16, Float, Count };
};

// A kit memory block: made by alloc or copy, owned by the kit once it is
// handed to a call that takes one (the call frees it, successful or not).
struct Memory
{
	std::uint8_t *data;
	std::uint32_t size;
};

struct PlatformData
{
	void *ndt = nullptr;            // display
	void *nwh = nullptr;            // native window (an SDL_Window)
	void *context = nullptr;
	void *backBuffer = nullptr;
	void *backBufferDS = nullptr;
};

struct Resolution
{
	TextureFormat::Enum format = TextureFormat::BGRA8;
	std::uint32_t width = 1280;
	std::uint32_t height = 720;
	std::uint32_t reset = 0;
	std::uint8_t numBackBuffers = 2;
};

struct Init
{
	RendererType::Enum type = RendererType::Count;   // Count = automatic
	std::uint16_t vendorId = 0;
	Resolution resolution;
	PlatformData platformData;
};

struct Caps
{
	RendererType::Enum rendererType = RendererType::Noop;
	bool homogeneousDepth = false;
	bool originBottomLeft = false;
};

struct TextureInfo
{
	TextureFormat::Enum format = TextureFormat::Unknown;
	std::uint32_t storageSize = 0;
	std::uint16_t width = 0;
	std::uint16_t height = 0;
	std::uint16_t depth = 0;
	std::uint16_t numLayers = 0;
	std::uint8_t numMips = 0;
	std::uint8_t bitsPerPixel = 0;
	bool cubeMap = false;
};

class VertexLayout
{
public:
	VertexLayout &begin(RendererType::Enum renderer = RendererType::Noop);
	VertexLayout &add(Attrib::Enum attrib, std::uint8_t num, AttribType::Enum type, bool normalized = false, bool asInt = false);
	void end();
	std::uint16_t getStride() const { return m_stride; }
	bool has(Attrib::Enum attrib) const { return m_num[attrib] != 0; }

	std::uint16_t m_stride = 0;
	std::uint16_t m_offset[Attrib::Count] = {};
	std::uint8_t m_num[Attrib::Count] = {};      // 0: the attribute is absent
	std::uint8_t m_type[Attrib::Count] = {};
	bool m_normalized[Attrib::Count] = {};
};

// Vertex memory for this frame only, owned by the kit.
struct TransientVertexBuffer
{
	std::uint8_t *data = nullptr;
	std::uint32_t size = 0;
	std::uint32_t startVertex = 0;
	std::uint16_t stride = 0;
	VertexLayout layout;
};

// state bits of setState
constexpr std::uint64_t BGFX_STATE_WRITE_R = 0x1;
constexpr std::uint64_t BGFX_STATE_WRITE_G = 0x2;
constexpr std::uint64_t BGFX_STATE_WRITE_B = 0x4;
constexpr std::uint64_t BGFX_STATE_WRITE_A = 0x8;
constexpr std::uint64_t BGFX_STATE_WRITE_RGB = 0x7;
constexpr std::uint64_t BGFX_STATE_DEPTH_TEST_LESS = 0x10;
constexpr std::uint64_t BGFX_STATE_DEPTH_TEST_LEQUAL = 0x20;
constexpr std::uint64_t BGFX_STATE_DEPTH_TEST_EQUAL = 0x30;
constexpr std::uint64_t BGFX_STATE_DEPTH_TEST_GEQUAL = 0x40;
constexpr std::uint64_t BGFX_STATE_DEPTH_TEST_GREATER = 0x50;
constexpr std::uint64_t BGFX_STATE_DEPTH_TEST_NOTEQUAL = 0x60;
constexpr std::uint64_t BGFX_STATE_DEPTH_TEST_NEVER = 0x70;
constexpr std::uint64_t BGFX_STATE_DEPTH_TEST_ALWAYS = 0x80;
constexpr std::uint64_t BGFX_STATE_DEPTH_TEST_MASK = 0xf0;
// blend factors, four bits each: source colour at bit 12, destination
// colour at 16, source alpha at 20, destination alpha at 24
constexpr std::uint64_t BGFX_STATE_BLEND_ZERO = 0x1000;
constexpr std::uint64_t BGFX_STATE_BLEND_ONE = 0x2000;
constexpr std::uint64_t BGFX_STATE_BLEND_SRC_COLOR = 0x3000;
constexpr std::uint64_t BGFX_STATE_BLEND_INV_SRC_COLOR = 0x4000;
constexpr std::uint64_t BGFX_STATE_BLEND_SRC_ALPHA = 0x5000;
constexpr std::uint64_t BGFX_STATE_BLEND_INV_SRC_ALPHA = 0x6000;
constexpr std::uint64_t BGFX_STATE_BLEND_DST_ALPHA = 0x7000;
constexpr std::uint64_t BGFX_STATE_BLEND_INV_DST_ALPHA = 0x8000;
constexpr std::uint64_t BGFX_STATE_BLEND_DST_COLOR = 0x9000;
constexpr std::uint64_t BGFX_STATE_BLEND_INV_DST_COLOR = 0xa000;
constexpr std::uint64_t BGFX_STATE_BLEND_MASK = 0xffff000;
// blend equations, three bits for colour at bit 28 and three for alpha at 31
constexpr std::uint64_t BGFX_STATE_BLEND_EQUATION_ADD = 0x0;
constexpr std::uint64_t BGFX_STATE_BLEND_EQUATION_SUB = 0x10000000;
constexpr std::uint64_t BGFX_STATE_BLEND_EQUATION_REVSUB = 0x20000000;
constexpr std::uint64_t BGFX_STATE_BLEND_EQUATION_MIN = 0x30000000;
constexpr std::uint64_t BGFX_STATE_BLEND_EQUATION_MAX = 0x40000000;
constexpr std::uint64_t BGFX_STATE_BLEND_EQUATION_MASK = 0x3f0000000;
constexpr std::uint64_t BGFX_STATE_CULL_CW = 0x1000000000;
constexpr std::uint64_t BGFX_STATE_CULL_CCW = 0x2000000000;
constexpr std::uint64_t BGFX_STATE_CULL_MASK = 0x3000000000;
constexpr std::uint64_t BGFX_STATE_WRITE_Z = 0x4000000000;

constexpr std::uint64_t BGFX_STATE_BLEND_FUNC_SEPARATE(std::uint64_t src_rgb, std::uint64_t dst_rgb, std::uint64_t src_a, std::uint64_t dst_a)
{
	return src_rgb | (dst_rgb << 4) | (src_a << 8) | (dst_a << 12);
}
constexpr std::uint64_t BGFX_STATE_BLEND_FUNC(std::uint64_t src, std::uint64_t dst) { return BGFX_STATE_BLEND_FUNC_SEPARATE(src, dst, src, dst); }
constexpr std::uint64_t BGFX_STATE_BLEND_EQUATION_SEPARATE(std::uint64_t rgb, std::uint64_t a) { return rgb | (a << 3); }

// sampler flags (the low 32 bits of a texture's flags)
constexpr std::uint64_t BGFX_SAMPLER_NONE = 0x0;
constexpr std::uint64_t BGFX_SAMPLER_U_CLAMP = 0x2;
constexpr std::uint64_t BGFX_SAMPLER_V_CLAMP = 0x8;
constexpr std::uint64_t BGFX_SAMPLER_W_CLAMP = 0x20;
constexpr std::uint64_t BGFX_SAMPLER_MIN_POINT = 0x40;
constexpr std::uint64_t BGFX_SAMPLER_MIN_ANISOTROPIC = 0x80;
constexpr std::uint64_t BGFX_SAMPLER_MAG_POINT = 0x100;
constexpr std::uint64_t BGFX_SAMPLER_MAG_ANISOTROPIC = 0x200;
constexpr std::uint64_t BGFX_SAMPLER_MIP_POINT = 0x400;
constexpr std::uint64_t BGFX_SAMPLER_POINT = 0x540;
// setTexture's flags that mean "the texture's own sampler flags"
constexpr std::uint32_t BGFX_SAMPLER_INTERNAL_DEFAULT = 0xffffffff;
// texture flags
constexpr std::uint64_t BGFX_TEXTURE_NONE = 0x0;
constexpr std::uint64_t BGFX_TEXTURE_RT = 0x1000000000;
constexpr std::uint64_t BGFX_TEXTURE_BLIT_DST = 0x400000000000;
constexpr std::uint64_t BGFX_TEXTURE_READ_BACK = 0x800000000000;

constexpr std::uint16_t BGFX_CLEAR_NONE = 0x0;
constexpr std::uint16_t BGFX_CLEAR_COLOR = 0x1;
constexpr std::uint16_t BGFX_CLEAR_DEPTH = 0x2;
constexpr std::uint16_t BGFX_CLEAR_STENCIL = 0x4;

constexpr std::uint32_t BGFX_RESET_NONE = 0x0;
constexpr std::uint32_t BGFX_RESET_VSYNC = 0x80;

constexpr std::uint32_t BGFX_DEBUG_NONE = 0x0;
constexpr std::uint32_t BGFX_DEBUG_STATS = 0x4;
constexpr std::uint32_t BGFX_DEBUG_TEXT = 0x8;

// what submit forgets after the draw
constexpr std::uint8_t BGFX_DISCARD_NONE = 0x0;
constexpr std::uint8_t BGFX_DISCARD_BINDINGS = 0x1;
constexpr std::uint8_t BGFX_DISCARD_STATE = 0x8;
constexpr std::uint8_t BGFX_DISCARD_VERTEX_STREAMS = 0x20;
constexpr std::uint8_t BGFX_DISCARD_ALL = 0xff;

// start and stop
void setPlatformData(PlatformData const &data);
bool init(Init const &init = {});
void shutdown();
void reset(std::uint32_t width, std::uint32_t height, std::uint32_t flags = BGFX_RESET_NONE, TextureFormat::Enum format = TextureFormat::Count);
void setDebug(std::uint32_t flags);
RendererType::Enum getRendererType();
Caps const *getCaps();
// ends the frame: runs its views and presents every window drawn; the
// frame's number (the first frame is 1)
std::uint32_t frame(bool capture = false);

// memory
Memory const *alloc(std::uint32_t size);
Memory const *copy(void const *data, std::uint32_t size);
// the caller's own bytes, not copied: every call that takes a block reads it
// before it returns, so they need to stay only until the block is handed on
Memory const *makeRef(void const *data, std::uint32_t size);

// transient vertices
std::uint32_t getAvailTransientVertexBuffer(std::uint32_t num, VertexLayout const &layout);
void allocTransientVertexBuffer(TransientVertexBuffer *buffer, std::uint32_t num, VertexLayout const &layout);

// textures and frame buffers
void calcTextureSize(TextureInfo &info, std::uint16_t width, std::uint16_t height, std::uint16_t depth, bool cubeMap, bool hasMips, std::uint16_t numLayers, TextureFormat::Enum format);
TextureHandle createTexture2D(std::uint16_t width, std::uint16_t height, bool hasMips, std::uint16_t numLayers, TextureFormat::Enum format,
		std::uint64_t flags = BGFX_TEXTURE_NONE, Memory const *mem = nullptr);
// pitch 0xffff: width times the texel size
void updateTexture2D(TextureHandle handle, std::uint16_t layer, std::uint8_t mip, std::uint16_t x, std::uint16_t y,
		std::uint16_t width, std::uint16_t height, Memory const *mem, std::uint16_t pitch = 0xffff);
void destroy(TextureHandle handle);
FrameBufferHandle createFrameBuffer(std::uint8_t num, TextureHandle const *attachments, bool destroyTextures = false);
FrameBufferHandle createFrameBuffer(void *nwh, std::uint16_t width, std::uint16_t height,
		TextureFormat::Enum format = TextureFormat::Count, TextureFormat::Enum depthFormat = TextureFormat::Count);
TextureHandle getTexture(FrameBufferHandle handle, std::uint8_t attachment = 0);
void destroy(FrameBufferHandle handle);
// copies at the view's turn in the frame, after the view's draws
void blit(ViewId view, TextureHandle dst, std::uint16_t dstX, std::uint16_t dstY, TextureHandle src,
		std::uint16_t srcX = 0, std::uint16_t srcY = 0, std::uint16_t width = 0xffff, std::uint16_t height = 0xffff);
// copies the kit's own window, as the views before this one's blits drew
// it, into dst at (0, 0) (rows bottom-up when the caps say so); dst is a
// BGRA8 texture with BGFX_TEXTURE_BLIT_DST or a render target
void blitBackBuffer(ViewId view, TextureHandle dst, std::uint16_t width = 0xffff, std::uint16_t height = 0xffff);
// fills data at the end of the next frame (the texture needs
// BGFX_TEXTURE_READ_BACK); the number of that frame, or 0 when refused
std::uint32_t readTexture(TextureHandle handle, void *data, std::uint8_t mip = 0);

// views
void setViewRect(ViewId view, std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height);
void setViewClear(ViewId view, std::uint16_t flags, std::uint32_t rgba = 0x000000ff, float depth = 1.0f, std::uint8_t stencil = 0);
void setViewMode(ViewId view, ViewMode::Enum mode = ViewMode::Default);
void setViewFrameBuffer(ViewId view, FrameBufferHandle handle);
void setViewTransform(ViewId view, void const *viewMatrix, void const *projMatrix);
void touch(ViewId view);

// shaders, programs and uniforms
ShaderHandle createShader(Memory const *mem);
ProgramHandle createProgram(ShaderHandle vsh, ShaderHandle fsh, bool destroyShaders = false);
UniformHandle createUniform(char const *name, UniformType::Enum type, std::uint16_t num = 1);
void destroy(ShaderHandle handle);
void destroy(ProgramHandle handle);
void destroy(UniformHandle handle);

// draws
void setUniform(UniformHandle handle, void const *value, std::uint16_t num = 1);
void setTexture(std::uint8_t stage, UniformHandle sampler, TextureHandle handle, std::uint32_t flags = BGFX_SAMPLER_INTERNAL_DEFAULT);
void setVertexBuffer(std::uint8_t stream, TransientVertexBuffer const *buffer);
void setState(std::uint64_t state, std::uint32_t rgba = 0);
void submit(ViewId view, ProgramHandle program, std::uint32_t depth = 0, std::uint8_t flags = BGFX_DISCARD_ALL);

// the ImGui integration: an ImGui context of its own with ImGui's font at
// that size (a null allocator is the default one)
void imguiCreate(float fontSize = 18.0f, bx::AllocatorI *allocator = nullptr);
void imguiDestroy();
bool imguiCreated();

} // namespace bgfx
