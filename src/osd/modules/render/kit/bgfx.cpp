// The kit's front end: handles and their checks, the state of every view,
// the draw being built and the frame's lists of draws, blits and
// read-backs, which a back end runs at frame().

#include "bgfx.h"

#include "kit_backend.h"
#include "kit_trace.h"
#include "shader_container.h"

#include "osdprint.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace bgfx {

using namespace detail;

namespace trace {

namespace {

// Off until start() is called; record() tests it on each call, so nothing is stored while tracing
// is off.
bool s_tracing = false;
std::vector<record> s_calls;

} // anonymous namespace

// Starts an empty trace, so the records of an earlier run are lost here and not in stop().
void start()
{
	s_calls.clear();
	s_tracing = true;
}

// Only ends the recording. The records stay for calls() to read until the next start().
void stop()
{
	s_tracing = false;
}

// Hands out the live list, not a copy: while tracing is on, later calls add to it and may move its
// storage, so references to single records should not be kept.
std::vector<record> const &calls()
{
	return s_calls;
}

} // namespace trace

namespace {

// every transient vertex of a frame comes from this much memory
constexpr std::uint32_t TRANSIENT_VERTEX_BYTES = 8 << 20;

// Appends one call to the trace. Callers record before they check s_kit or the handle, or after
// the work when a result belongs in the record, so refused calls and calls made while the kit is
// stopped show up too.
inline void record(trace::call what, std::uint32_t view, std::uint16_t handle = kInvalidHandle, std::uint16_t other = kInvalidHandle,
		std::uint64_t value = 0, std::uint32_t a0 = 0, std::uint32_t a1 = 0, std::uint32_t a2 = 0, std::uint32_t a3 = 0)
{
	if (trace::s_tracing)
		trace::s_calls.push_back(trace::record{ what, view, handle, other, value, { a0, a1, a2, a3 } });
}

// Frees a block from alloc(), copy() or makeRef(). Header and data of the first two share one
// block, so one delete covers both; data that makeRef() points at is left to its owner.
void free_memory(Memory const *mem)
{
	::operator delete(const_cast<Memory *>(mem));
}

// handles of one kind: records by index, which are alive, and the indexes
// free for reuse (an index returns only after the frame it was destroyed in)
template <typename Record>
struct handle_table
{
	// Indexed by handle. A record stays readable after its handle dies, which destroy() of a frame
	// buffer relies on to reach the attachments.
	std::vector<Record> records;
	std::vector<std::uint8_t> alive;
	// Used from the back, so the index freed last is handed out first.
	std::vector<std::uint16_t> free_list;

	// The range test comes first, so kInvalidHandle and numbers never handed out are refused
	// without reading past the end. There is no generation count: once an index is reused, an old
	// copy of the handle counts as valid again, so callers must drop their copies on destroy.
	bool valid(std::uint16_t idx) const { return idx < alive.size() && alive[idx]; }

	// gives back a handle just made, when its back end could not make it
	void unmake(std::uint16_t idx)
	{
		// The index may return to the list at once, unlike in retire(), because the caller has not
		// seen the handle yet and no queued draw can name it.
		alive[idx] = 0;
		free_list.push_back(idx);
	}

	// Stores the record under a free index, or grows the table by one. The result is
	// kInvalidHandle when the table is full, so callers test it before they tell the back end.
	std::uint16_t make(Record record)
	{
		std::uint16_t idx;
		if (!free_list.empty())
		{
			idx = free_list.back();
			free_list.pop_back();
			records[idx] = std::move(record);
			alive[idx] = 1;
		}
		else
		{
			// The index equal to kInvalidHandle is never given out, since it could not be told
			// from a failure.
			if (records.size() >= kInvalidHandle)
				return kInvalidHandle;
			idx = std::uint16_t(records.size());
			records.push_back(std::move(record));
			alive.push_back(1);
		}
		return idx;
	}
};

struct shader_record { std::uint8_t stage = 0; };
struct program_record { std::uint16_t vertex = kInvalidHandle, fragment = kInvalidHandle; };

// Tells release() which table and which back end call a queued index belongs to, since the number
// alone is ambiguous between tables.
enum class kind : std::uint8_t { texture, frame_buffer, shader, program, uniform };

// Everything that lives between init() and shutdown(). The handle tables, the views and the sizes
// last across frames; the draws, blits, reads, uniform stream, transient vertices and layouts are
// filled by the calls of one frame and emptied at the end of frame().
struct kit_state
{
	std::unique_ptr<backend> back;
	Caps caps;
	std::uint32_t width = 0, height = 0, reset_flags = 0, debug = 0;
	// Starts at 1, so that 0 can mean "no frame" from frame() and "no read-back" from
	// readTexture().
	std::uint32_t next_frame = 1;

	handle_table<texture_record> textures;
	handle_table<frame_buffer_record> frame_buffers;
	handle_table<shader_record> shaders;
	handle_table<program_record> programs;
	handle_table<uniform_record> uniforms;
	// Runs parallel to the uniform records by index; createUniform() resizes it when the table
	// grows.
	std::vector<unsigned> uniform_references;   // creators holding each uniform
	// Handles already dead for the caller whose back end objects must outlast this frame's work.
	// They are released in the order queued.
	std::vector<std::pair<kind, std::uint16_t>> releases;

	// Indexed by view number and grown on demand by view(). Settings stay from frame to frame;
	// only the touched mark is cleared.
	std::vector<view_record> views;
	std::vector<draw_record> draws;
	std::vector<blit_record> blits;
	std::vector<read_record> reads;
	// The uniform settings of the frame one after another, each a uniform_value header followed by
	// its bytes. Draws hold begin and end offsets, not pointers, because the storage moves as it
	// grows.
	std::vector<std::uint8_t> uniform_stream;
	// Allocated once at full size and never moved, so pointers given out by
	// allocTransientVertexBuffer() hold while the frame is being built.
	std::unique_ptr<std::uint8_t[]> transient{ new std::uint8_t[TRANSIENT_VERTEX_BYTES] };
	std::uint32_t transient_used = 0;
	// A deque, because adding at its end leaves earlier elements where they are: draws already
	// queued keep pointers to their layouts.
	std::deque<VertexLayout> layouts;     // the layouts of this frame's draws
	// The draw that the set calls fill in. submit() copies it and then clears only what its flags
	// name, so the rest carries over to the next draw.
	draw_record pending;

	// Finds a view, making it and all lower numbers when new. The reference holds only until a
	// higher view is asked for, as the vector may move. Every queued blit or draw must pass
	// through here first, because frame() indexes by view number without a range check.
	view_record &view(ViewId id)
	{
		if (id >= views.size())
			views.resize(std::size_t(id) + 1);
		return views[id];
	}

	// Prepares the pending draw for the next one, clearing only the parts named in the flags.
	void discard(std::uint8_t flags)
	{
		if (flags & BGFX_DISCARD_STATE)
			pending.state = 0;
		if (flags & BGFX_DISCARD_BINDINGS)
			pending.binding_mask = 0;
		if (flags & BGFX_DISCARD_VERTEX_STREAMS)
		{
			pending.layout = nullptr;
			pending.vertex_count = 0;
		}
		// Done whatever the flags are: the next draw's uniform range starts empty at the end of
		// the stream, so settings already taken by one draw do not fall into the range of the
		// next.
		pending.uniform_begin = pending.uniform_end = std::uint32_t(uniform_stream.size());
	}

	void release(kind what, std::uint16_t idx);
};

// Kept through shutdown(), so a later init() without a window handle can use the last one.
PlatformData s_platform;
// Null while the kit is stopped; the public calls test it and then do nothing or return an invalid
// or zero result.
std::unique_ptr<kit_state> s_kit;

// marks a live handle dead and queues its release for the frame's end;
// false for an invalid or already destroyed handle
template <typename Record>
bool retire(handle_table<Record> &table, std::uint16_t idx, kind what)
{
	if (!table.valid(idx))
		return false;
	// The handle is refused from here on, but its index goes to free_list only in
	// kit_state::release(). Draws queued earlier in the frame thus still find the object they
	// name, and a second destroy finds nothing to do.
	table.alive[idx] = 0;
	s_kit->releases.emplace_back(what, idx);
	return true;
}

// Runs from frame() after the back end has executed the work. It destroys the back end's object
// first and then frees the index, so a new object cannot take a number still in use there.
void kit_state::release(kind what, std::uint16_t idx)
{
	switch (what)
	{
	case kind::texture:
		back->destroy_texture(idx);
		textures.free_list.push_back(idx);
		break;
	case kind::frame_buffer:
		back->destroy_frame_buffer(idx);
		frame_buffers.free_list.push_back(idx);
		// a view left on it draws into the back buffer, not into whatever
		// frame buffer takes the number next
		for (view_record &view : views)
			if (view.frame_buffer.idx == idx)
				view.frame_buffer = FrameBufferHandle{};
		break;
	case kind::shader:
		back->destroy_shader(idx);
		shaders.free_list.push_back(idx);
		break;
	case kind::program:
		back->destroy_program(idx);
		programs.free_list.push_back(idx);
		break;
	// Uniforms have no back end object to destroy here; only the index is freed.
	case kind::uniform:
		uniforms.free_list.push_back(idx);
		break;
	}
}

char const *renderer_name(RendererType::Enum type)
{
	switch (type)
	{
	case RendererType::Noop: return "Noop";
	case RendererType::Agc: return "AGC";
	case RendererType::Direct3D9: return "Direct3D 9";
	case RendererType::Direct3D11: return "Direct3D 11";
	case RendererType::Direct3D12: return "Direct3D 12";
	case RendererType::Gnm: return "GNM";
	case RendererType::Metal: return "Metal";
	case RendererType::Nvn: return "NVN";
	case RendererType::OpenGLES: return "OpenGL ES";
	case RendererType::OpenGL: return "OpenGL";
	case RendererType::Vulkan: return "Vulkan";
	case RendererType::WebGPU: return "WebGPU";
	default: return "automatic";
	}
}

// Bytes of one array element: a Mat3 is nine floats, 36 bytes. Zero marks a type that cannot be
// set, which createUniform() uses to refuse it.
std::uint32_t uniform_size(UniformType::Enum type)
{
	switch (type)
	{
	case UniformType::Sampler: return 4;
	case UniformType::Vec4: return 16;
	case UniformType::Mat3: return 36;
	case UniformType::Mat4: return 64;
	default: return 0;
	}
}

} // anonymous namespace


namespace detail {

// Zero stands for a format the kit does not support; createTexture2D() refuses such textures, so
// later size sums on live textures never work with zero.
std::uint8_t bits_per_pixel(TextureFormat::Enum format)
{
	switch (format)
	{
	case TextureFormat::R8: return 8;
	case TextureFormat::BGRA8: return 32;
	case TextureFormat::D32F: return 32;
	default: return 0;
	}
}

} // namespace detail


//**************************************************************************
//  START AND STOP
//**************************************************************************

void setPlatformData(PlatformData const &data)
{
	s_platform = data;
}

// Builds the whole state in a local object and stores it in s_kit only when the back end exists. A
// kit that was running is stopped first, so after a failure the kit is stopped, not back in its
// old state.
bool init(Init const &settings)
{
	shutdown();
	PlatformData const &platform = settings.platformData.nwh ? settings.platformData : s_platform;
	s_platform = platform;
	RendererType::Enum type = settings.type;
	// Count means "choose": OpenGL when there is a window, else the back end that draws nothing.
	if (type == RendererType::Count)
		type = platform.nwh ? RendererType::OpenGL : RendererType::Noop;
	else if ((type != RendererType::Noop) && (type != RendererType::OpenGL))
	{
		osd_print_verbose("BGFX: back end %s is not available, using OpenGL\n", renderer_name(type));
		type = RendererType::OpenGL;
	}

	auto kit = std::make_unique<kit_state>();
	kit->width = settings.resolution.width;
	kit->height = settings.resolution.height;
	kit->reset_flags = settings.resolution.reset;
	if (type == RendererType::Noop)
		kit->back = make_noop_backend();
	else
		kit->back = make_gl_backend(platform.nwh, kit->width, kit->height);
	if (!kit->back)
		return false;
	// Taken from the back end really made, since the type asked for may have been replaced above.
	kit->caps.rendererType = kit->back->type();
	kit->caps.homogeneousDepth = kit->back->homogeneous_depth();
	kit->caps.originBottomLeft = kit->caps.rendererType == RendererType::OpenGL;
	kit->back->reset(kit->width, kit->height, kit->reset_flags);
	// Room for 64 KiB of uniforms up front. Clearing the stream at the end of a frame keeps the
	// capacity, so growth is rare.
	kit->uniform_stream.reserve(1 << 16);
	s_kit = std::move(kit);
	return true;
}

void shutdown()
{
	if (!s_kit)
		return;
	// objects the caller left are released with the back end
	s_kit.reset();
}

void reset(std::uint32_t width, std::uint32_t height, std::uint32_t flags, TextureFormat::Enum format)
{
	(void)format;   // the back buffer keeps its format
	record(trace::call::reset, 0, kInvalidHandle, kInvalidHandle, flags, width, height);
	if (!s_kit)
		return;
	s_kit->width = width;
	s_kit->height = height;
	s_kit->reset_flags = flags;
	s_kit->back->reset(width, height, flags);
}

void setDebug(std::uint32_t flags)
{
	record(trace::call::set_debug, 0, kInvalidHandle, kInvalidHandle, flags);
	if (s_kit)
		s_kit->debug = flags;
}

RendererType::Enum getRendererType()
{
	return s_kit ? s_kit->caps.rendererType : RendererType::Noop;
}

// Never null: a stopped kit answers with default caps, so callers may read the result without a
// test.
Caps const *getCaps()
{
	static Caps const stopped;
	return s_kit ? &s_kit->caps : &stopped;
}

// Sorts the queued work by view, lets the back end run it, then releases what was destroyed and
// empties the lists. It returns the number of the frame just run, the same that readTexture()
// promised for its data.
std::uint32_t frame(bool capture)
{
	(void)capture;
	if (!s_kit)
		return 0;
	kit_state &kit = *s_kit;
	std::uint32_t const number = kit.next_frame++;
	record(trace::call::frame, 0, kInvalidHandle, kInvalidHandle, number);

	// the views with work, in ascending number; draws keep their order
	frame_data data;
	// slot serves twice: first as a mark, then as an index into data.views. With draws in views 3
	// and 1 of four, it goes from IDLE, BUSY, IDLE, BUSY to 0 for view 1 and 1 for view 3, and the
	// list holds views 1 and 3.
	constexpr std::uint32_t IDLE = ~0u, BUSY = ~1u;   // then the view's place in the list
	std::vector<std::uint32_t> slot(kit.views.size(), IDLE);
	for (draw_record const &draw : kit.draws)
		slot[draw.view] = BUSY;
	for (blit_record const &blit : kit.blits)
		slot[blit.view] = BUSY;
	for (std::size_t id = 0; id < kit.views.size(); ++id)
	{
		if (kit.views[id].touched || (slot[id] == BUSY))
		{
			slot[id] = std::uint32_t(data.views.size());
			// Keeps a pointer into kit.views, so nothing may call view() with a new number until
			// the back end is done.
			data.views.push_back(view_work{ ViewId(id), &kit.views[id], kit.views[id].touched, {}, {} });
		}
	}
	for (draw_record const &draw : kit.draws)
	{
		view_work &work = data.views[slot[draw.view]];
		// A draw makes its view clear even without touch(); a view that has only blits is not
		// cleared.
		work.clear = true;
		work.draws.push_back(&draw);
	}
	for (blit_record const &blit : kit.blits)
		data.views[slot[blit.view]].blits.push_back(&blit);

	// From here data holds bare pointers into the kit's buffers and tables. None of these may be
	// changed or emptied before execute() returns.
	data.vertices = kit.transient.get();
	data.vertex_bytes = kit.transient_used;
	data.uniforms = kit.uniform_stream.data();
	data.reads = std::move(kit.reads);
	data.textures = &kit.textures.records;
	data.uniform_records = &kit.uniforms.records;
	kit.back->execute(data);

	// the frame is over: what was destroyed during it goes now
	for (auto const &[what, idx] : kit.releases)
		kit.release(what, idx);
	kit.releases.clear();
	kit.draws.clear();
	kit.blits.clear();
	// The vector was moved from above, which leaves its content unspecified; clearing makes it
	// empty for certain.
	kit.reads.clear();
	kit.uniform_stream.clear();
	kit.transient_used = 0;
	kit.layouts.clear();
	// Must go along with the cleared streams: the old pending draw would still point at a layout
	// just deleted and at offsets in a uniform stream that is now empty. State set but not
	// submitted is therefore lost at the end of a frame.
	kit.pending = draw_record{};
	for (view_record &view : kit.views)
		view.touched = false;
	return number;
}


//**************************************************************************
//  MEMORY AND TRANSIENT VERTICES
//**************************************************************************

Memory const *alloc(std::uint32_t size)
{
	// Header and bytes come as one block with the data right behind the header. The block passes
	// to the texture or shader call it is given to, which frees it on success and on failure
	// alike.
	auto *const mem = static_cast<Memory *>(::operator new(sizeof(Memory) + size));
	mem->data = reinterpret_cast<std::uint8_t *>(mem + 1);
	mem->size = size;
	return mem;
}

Memory const *copy(void const *data, std::uint32_t size)
{
	Memory const *const mem = alloc(size);
	// An empty copy may come with a null pointer, which memcpy must not be given.
	if (size)
		std::memcpy(mem->data, data, size);
	return mem;
}

Memory const *makeRef(void const *data, std::uint32_t size)
{
	// a header of its own, freed as any block is
	auto *const mem = static_cast<Memory *>(::operator new(sizeof(Memory)));
	// The bytes are not copied, so they must stay alive until the call that takes this block
	// returns.
	mem->data = static_cast<std::uint8_t *>(const_cast<void *>(data));
	mem->size = size;
	return mem;
}

std::uint32_t getAvailTransientVertexBuffer(std::uint32_t num, VertexLayout const &layout)
{
	// A layout without attributes has stride 0 and would divide by zero below.
	std::uint32_t const stride = layout.getStride();
	if (!s_kit || !stride)
		return 0;
	// Positions count in whole vertices of this layout from the start of the buffer, so the bytes
	// used are rounded up to a multiple of the stride. With 100 bytes used and a stride of 24,
	// start is (100 + 23) / 24 = 5, at byte 120.
	std::uint32_t const start = (s_kit->transient_used + stride - 1) / stride;
	std::uint32_t const room = TRANSIENT_VERTEX_BYTES / stride;
	return start >= room ? 0 : std::min(num, room - start);
}

// Gives all the vertices asked for or none; on failure the buffer is left in its default state.
// The memory belongs to the current frame and is handed out again after frame().
void allocTransientVertexBuffer(TransientVertexBuffer *buffer, std::uint32_t num, VertexLayout const &layout)
{
	if (!buffer)
		return;
	*buffer = TransientVertexBuffer{};
	std::uint32_t const avail = getAvailTransientVertexBuffer(num, layout);
	record(trace::call::alloc_transient_vertex_buffer, 0, kInvalidHandle, kInvalidHandle, 0, num, avail);
	if (!s_kit || !num || avail < num)
		return;
	std::uint32_t const stride = layout.getStride();
	std::uint32_t const start = (s_kit->transient_used + stride - 1) / stride;
	buffer->data = s_kit->transient.get() + std::size_t(start) * stride;
	buffer->size = num * stride;
	buffer->startVertex = start;
	buffer->stride = std::uint16_t(stride);
	buffer->layout = layout;
	// Includes the gap skipped for alignment: 10 vertices of 24 bytes from vertex 5 leave 360
	// bytes used.
	s_kit->transient_used = (start + num) * stride;
}

VertexLayout &VertexLayout::begin(RendererType::Enum)
{
	*this = VertexLayout{};
	return *this;
}

// Places the attribute behind those added before, so the order of the calls sets the offsets:
// three floats and then four normalized bytes lie at 0 and 12 with a stride of 16. Arguments out
// of range leave the layout as it was.
VertexLayout &VertexLayout::add(Attrib::Enum attrib, std::uint8_t num, AttribType::Enum type, bool normalized, bool)
{
	static constexpr std::uint8_t sizes[AttribType::Count] = { 1, 2, 4 };
	if ((attrib >= Attrib::Count) || (type >= AttribType::Count) || !num || (num > 4))
		return *this;
	m_num[attrib] = num;
	m_type[attrib] = std::uint8_t(type);
	m_normalized[attrib] = normalized;
	m_offset[attrib] = m_stride;
	m_stride += num * sizes[type];
	return *this;
}

void VertexLayout::end()
{
}


//**************************************************************************
//  TEXTURES AND FRAME BUFFERS
//**************************************************************************

void calcTextureSize(TextureInfo &info, std::uint16_t width, std::uint16_t height, std::uint16_t depth, bool cubeMap, bool hasMips, std::uint16_t numLayers, TextureFormat::Enum format)
{
	std::uint8_t const bpp = bits_per_pixel(format);
	std::uint32_t const w = std::max<std::uint32_t>(width, 1), h = std::max<std::uint32_t>(height, 1), d = std::max<std::uint32_t>(depth, 1);
	std::uint8_t mips = 1;
	// One level for each halving of the largest side down to 1: 256 gives nine levels.
	if (hasMips)
		for (std::uint32_t size = std::max({ w, h, d }); size > 1; size >>= 1)
			++mips;
	std::uint64_t bytes = 0;
	// Each side stops at 1 as the levels shrink. A 4 x 4 BGRA8 texture with mips takes 64 + 16 + 4
	// = 84 bytes.
	for (std::uint8_t level = 0; level < mips; ++level)
		bytes += std::uint64_t(std::max(w >> level, 1u)) * std::max(h >> level, 1u) * std::max(d >> level, 1u) * bpp / 8;
	bytes *= std::max<std::uint16_t>(numLayers, 1) * (cubeMap ? 6 : 1);
	info.format = format;
	info.storageSize = bytes > 0xffffffffu ? 0xffffffffu : std::uint32_t(bytes);
	info.width = std::uint16_t(w);
	info.height = std::uint16_t(h);
	info.depth = std::uint16_t(d);
	info.numLayers = std::max<std::uint16_t>(numLayers, 1);
	info.numMips = mips;
	info.bitsPerPixel = bpp;
	info.cubeMap = cubeMap;
}

TextureHandle createTexture2D(std::uint16_t width, std::uint16_t height, bool hasMips, std::uint16_t numLayers, TextureFormat::Enum format,
		std::uint64_t flags, Memory const *mem)
{
	TextureHandle handle;
	if (s_kit)
	{
		// one level of one layer is all the renderer asks for
		(void)hasMips;
		(void)numLayers;
		TextureInfo info;
		// Sized for one level and one layer, to match what is really made; this is the least the
		// given data must hold.
		calcTextureSize(info, width, height, 1, false, false, 1, format);
		if (!bits_per_pixel(format))
			osd_print_verbose("BGFX: texture format %d is not supported\n", int(format));
		else if (!width || !height)
			osd_print_verbose("BGFX: a texture of %u x %u has no texels\n", unsigned(width), unsigned(height));
		else if (mem && (mem->size < info.storageSize))
			osd_print_verbose("BGFX: texture data of %u bytes is smaller than the %u bytes of a %u x %u texture\n",
					unsigned(mem->size), unsigned(info.storageSize), unsigned(width), unsigned(height));
		else
		{
			texture_record const texture{ width, height, format, flags };
			handle.idx = s_kit->textures.make(texture);
			if (isValid(handle))
				s_kit->back->create_texture(handle.idx, texture, mem ? mem->data : nullptr);
		}
	}
	// Before the free below, as it still reads the size of the block. A refused texture is
	// recorded with an invalid handle.
	record(trace::call::create_texture, 0, handle.idx, kInvalidHandle, flags, width, height, std::uint32_t(format), mem ? mem->size : 0);
	if (mem)
		free_memory(mem);
	return handle;
}

// Copies a rectangle into level 0. The checks run in order: rectangle inside the texture, pitch
// not shorter than a row, enough data. The block is freed whichever way it ends.
void updateTexture2D(TextureHandle handle, std::uint16_t layer, std::uint8_t mip, std::uint16_t x, std::uint16_t y,
		std::uint16_t width, std::uint16_t height, Memory const *mem, std::uint16_t pitch)
{
	(void)layer;
	record(trace::call::update_texture, 0, handle.idx, kInvalidHandle, pitch, x, y, width, height);
	if (s_kit && mem && (mip == 0) && s_kit->textures.valid(handle.idx) && width && height)
	{
		texture_record const &texture = s_kit->textures.records[handle.idx];
		std::uint32_t const row = std::uint32_t(width) * bits_per_pixel(texture.format) / 8;
		// A pitch of 0xffff means that the rows follow each other without gaps.
		std::uint32_t const stride = (pitch == 0xffff) ? row : pitch;
		// The last row needs no padding after it: 10 x 4 texels of R8 at a pitch of 16 need 16 * 3
		// + 10 = 58 bytes, not 64.
		std::uint64_t const needed = std::uint64_t(stride) * (height - 1) + row;
		// Widened before adding, so that a large offset plus a size cannot wrap around and pass
		// the test.
		if ((std::uint32_t(x) + width > texture.width) || (std::uint32_t(y) + height > texture.height))
			osd_print_verbose("BGFX: update of %u x %u at (%u, %u) lies outside the %u x %u texture\n",
					unsigned(width), unsigned(height), unsigned(x), unsigned(y), unsigned(texture.width), unsigned(texture.height));
		else if (stride < row)
			osd_print_verbose("BGFX: update pitch %u is shorter than its rows of %u bytes\n", unsigned(stride), unsigned(row));
		else if (mem->size < needed)
			osd_print_verbose("BGFX: texture data of %u bytes is smaller than the %u bytes of the update\n",
					unsigned(mem->size), unsigned(needed));
		else
			s_kit->back->update_texture(handle.idx, texture, x, y, width, height, mem->data, stride);
	}
	if (mem)
		free_memory(mem);
}

void destroy(TextureHandle handle)
{
	record(trace::call::destroy_texture, 0, handle.idx);
	if (s_kit)
		retire(s_kit->textures, handle.idx, kind::texture);
}

// Makes a frame buffer over existing textures. With destroyTextures they go when it is destroyed;
// if it cannot be made, they stay with the caller.
FrameBufferHandle createFrameBuffer(std::uint8_t num, TextureHandle const *attachments, bool destroyTextures)
{
	FrameBufferHandle handle;
	if (s_kit && num && attachments)
	{
		frame_buffer_record fb;
		fb.destroy_textures = destroyTextures;
		bool ok = true;
		for (std::uint8_t i = 0; ok && (i < num); ++i)
		{
			ok = s_kit->textures.valid(attachments[i].idx);
			if (!ok)
				break;
			texture_record const &texture = s_kit->textures.records[attachments[i].idx];
			// The first attachment sets the size that the others must match.
			if (i == 0)
			{
				fb.width = texture.width;
				fb.height = texture.height;
			}
			ok = (texture.width == fb.width) && (texture.height == fb.height);
			fb.attachments.push_back(attachments[i]);
		}
		if (!ok)
			osd_print_verbose("BGFX: frame buffer attachments must be live textures of one size\n");
		else
		{
			handle.idx = s_kit->frame_buffers.make(fb);
			if (isValid(handle) && !s_kit->back->create_frame_buffer(handle.idx, s_kit->frame_buffers.records[handle.idx], s_kit->textures.records))
			{
				// Takes the index back, so the caller sees an invalid handle and the number can be
				// reused at once.
				s_kit->frame_buffers.unmake(handle.idx);
				handle = FrameBufferHandle{};
			}
		}
	}
	record(trace::call::create_frame_buffer, 0, handle.idx, (num && attachments) ? attachments[0].idx : kInvalidHandle, destroyTextures, num);
	return handle;
}

FrameBufferHandle createFrameBuffer(void *nwh, std::uint16_t width, std::uint16_t height, TextureFormat::Enum format, TextureFormat::Enum depthFormat)
{
	FrameBufferHandle handle;
	if (s_kit && nwh)
	{
		frame_buffer_record fb;
		fb.window = nwh;
		// A window reported with no size still gets a frame buffer of at least one pixel.
		fb.width = std::max<std::uint16_t>(width, 1);
		fb.height = std::max<std::uint16_t>(height, 1);
		handle.idx = s_kit->frame_buffers.make(fb);
		if (isValid(handle) && !s_kit->back->create_frame_buffer(handle.idx, s_kit->frame_buffers.records[handle.idx], s_kit->textures.records))
		{
			s_kit->frame_buffers.unmake(handle.idx);
			handle = FrameBufferHandle{};
		}
	}
	record(trace::call::create_frame_buffer, 0, handle.idx, kInvalidHandle, 0, width, height, std::uint32_t(format), std::uint32_t(depthFormat));
	return handle;
}

// The texture still belongs to whoever held it. An index past the attachments gives an invalid
// handle.
TextureHandle getTexture(FrameBufferHandle handle, std::uint8_t attachment)
{
	if (!s_kit || !s_kit->frame_buffers.valid(handle.idx))
		return TextureHandle{};
	frame_buffer_record const &fb = s_kit->frame_buffers.records[handle.idx];
	return attachment < fb.attachments.size() ? fb.attachments[attachment] : TextureHandle{};
}

void destroy(FrameBufferHandle handle)
{
	record(trace::call::destroy_frame_buffer, 0, handle.idx);
	if (!s_kit || !retire(s_kit->frame_buffers, handle.idx, kind::frame_buffer))
		return;
	// The handle is already dead here, but its record is kept until the index is reused. The frame
	// buffer was queued before its textures, so at the frame's end it is released ahead of them.
	frame_buffer_record const &fb = s_kit->frame_buffers.records[handle.idx];
	if (fb.destroy_textures)
		for (TextureHandle texture : fb.attachments)
			destroy(texture);
}

// Queues a copy for the next frame(). Refused copies are still traced with the size asked for, not
// the clipped one.
void blit(ViewId view, TextureHandle dst, std::uint16_t dstX, std::uint16_t dstY, TextureHandle src,
		std::uint16_t srcX, std::uint16_t srcY, std::uint16_t width, std::uint16_t height)
{
	record(trace::call::blit, view, dst.idx, src.idx, 0, dstX, dstY, width, height);
	if (!s_kit || !s_kit->textures.valid(dst.idx) || !s_kit->textures.valid(src.idx))
		return;
	texture_record const &to = s_kit->textures.records[dst.idx];
	texture_record const &from = s_kit->textures.records[src.idx];
	if (!(to.flags & BGFX_TEXTURE_BLIT_DST))
	{
		osd_print_verbose("BGFX: blit into a texture made without BGFX_TEXTURE_BLIT_DST\n");
		return;
	}
	if (to.format != from.format)
	{
		osd_print_verbose("BGFX: blit between textures of different formats\n");
		return;
	}
	// Must precede the clipping: with an offset beyond the edge the subtraction below turns
	// negative and would become a huge unsigned size.
	if ((dstX >= to.width) || (dstY >= to.height) || (srcX >= from.width) || (srcY >= from.height))
		return;
	// clipped to both textures
	std::uint16_t const w = std::min({ std::uint32_t(width), std::uint32_t(to.width - dstX), std::uint32_t(from.width - srcX) });
	// For example, 32 rows to row 90 of a 100 row texture, from row 40 of a 64 row one, give
	// min(32, 10, 24) = 10.
	std::uint16_t const h = std::min({ std::uint32_t(height), std::uint32_t(to.height - dstY), std::uint32_t(from.height - srcY) });
	// Called only to make sure the view exists, since frame() looks it up by number.
	s_kit->view(view);
	s_kit->blits.push_back(blit_record{ view, dst, dstX, dstY, src, srcX, srcY, w, h });
}

// Queues a copy of the back buffer's corner at (0, 0) into the texture. An invalid source handle
// in the record marks the back buffer as the source.
void blitBackBuffer(ViewId view, TextureHandle dst, std::uint16_t width, std::uint16_t height)
{
	record(trace::call::blit, view, dst.idx, kInvalidHandle, 1, 0, 0, width, height);
	if (!s_kit || !s_kit->textures.valid(dst.idx))
		return;
	texture_record const &to = s_kit->textures.records[dst.idx];
	if (!(to.flags & (BGFX_TEXTURE_BLIT_DST | BGFX_TEXTURE_RT)) || (to.format != TextureFormat::BGRA8))
	{
		osd_print_verbose("BGFX: back buffer copy into a texture that is no BGRA8 render target or blit destination\n");
		return;
	}
	// The smallest of the size asked for, the texture and the back buffer: 1920 asked for from a
	// back buffer 1280 wide into a texture 1024 wide copies 1024.
	std::uint16_t const w = std::uint16_t(std::min({ std::uint32_t(width), std::uint32_t(to.width), s_kit->width }));
	std::uint16_t const h = std::uint16_t(std::min({ std::uint32_t(height), std::uint32_t(to.height), s_kit->height }));
	if (!w || !h)
		return;
	s_kit->view(view);
	s_kit->blits.push_back(blit_record{ view, dst, 0, 0, TextureHandle{}, 0, 0, w, h });
}

// Queues a read of level 0 into the caller's memory and returns the number of the frame that will
// run it, or 0 when refused. The kit keeps the bare pointer, so the memory must stay valid and
// large enough for the texture until then.
std::uint32_t readTexture(TextureHandle handle, void *data, std::uint8_t mip)
{
	std::uint32_t number = 0;
	if (s_kit && data && (mip == 0) && s_kit->textures.valid(handle.idx))
	{
		if (!(s_kit->textures.records[handle.idx].flags & BGFX_TEXTURE_READ_BACK))
			osd_print_verbose("BGFX: read-back of a texture made without BGFX_TEXTURE_READ_BACK\n");
		else
		{
			s_kit->reads.push_back(read_record{ handle, data });
			number = s_kit->next_frame;
		}
	}
	record(trace::call::read_texture, 0, handle.idx, kInvalidHandle, number);
	return number;
}


//**************************************************************************
//  VIEWS
//**************************************************************************

void setViewRect(ViewId view, std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height)
{
	record(trace::call::set_view_rect, view, kInvalidHandle, kInvalidHandle, 0, x, y, width, height);
	if (!s_kit)
		return;
	view_record &v = s_kit->view(view);
	v.x = x;
	v.y = y;
	// An empty view is not stored; zero becomes one pixel.
	v.width = std::max<std::uint16_t>(width, 1);
	v.height = std::max<std::uint16_t>(height, 1);
}

void setViewClear(ViewId view, std::uint16_t flags, std::uint32_t rgba, float depth, std::uint8_t stencil)
{
	std::uint32_t depth_bits;
	// Trace values are integers, so the float is recorded by its bits: a depth of 1.0 appears as
	// 0x3f800000.
	std::memcpy(&depth_bits, &depth, sizeof(depth_bits));
	record(trace::call::set_view_clear, view, kInvalidHandle, kInvalidHandle, flags, rgba, depth_bits, stencil);
	if (!s_kit)
		return;
	view_record &v = s_kit->view(view);
	v.clear_flags = flags;
	v.clear_rgba = rgba;
	v.clear_depth = depth;
	v.clear_stencil = stencil;
}

void setViewMode(ViewId view, ViewMode::Enum mode)
{
	record(trace::call::set_view_mode, view, kInvalidHandle, kInvalidHandle, std::uint64_t(mode));
	if (s_kit)
		s_kit->view(view).mode = mode;
}

void setViewFrameBuffer(ViewId view, FrameBufferHandle handle)
{
	record(trace::call::set_view_frame_buffer, view, handle.idx);
	if (!s_kit)
		return;
	// an invalid or destroyed frame buffer means the back buffer
	s_kit->view(view).frame_buffer = s_kit->frame_buffers.valid(handle.idx) ? handle : FrameBufferHandle{};
}

void setViewTransform(ViewId view, void const *viewMatrix, void const *projMatrix)
{
	record(trace::call::set_view_transform, view, kInvalidHandle, kInvalidHandle, (viewMatrix ? 1 : 0) | (projMatrix ? 2 : 0));
	if (!s_kit)
		return;
	// A null matrix resets to the default of a fresh view_record and does not keep the one set
	// before. The matrices are copied, so the caller's may go at once.
	view_record &v = s_kit->view(view);
	view_record const identity;
	std::memcpy(v.view, viewMatrix ? viewMatrix : identity.view, sizeof(v.view));
	std::memcpy(v.proj, projMatrix ? projMatrix : identity.proj, sizeof(v.proj));
}

void touch(ViewId view)
{
	record(trace::call::touch, view);
	// Gets the view processed and cleared in the coming frame even when nothing is drawn into it.
	// The mark lasts one frame.
	if (s_kit)
		s_kit->view(view).touched = true;
}


//**************************************************************************
//  SHADERS, PROGRAMS AND UNIFORMS
//**************************************************************************

ShaderHandle createShader(Memory const *mem)
{
	ShaderHandle handle;
	if (s_kit && mem)
	{
		container::shader_text shader;
		std::string error;
		// Gives the stage and the text the back end needs, so the block can be freed below.
		if (!container::parse(mem->data, mem->size, shader, error))
			osd_print_error("BGFX: cannot use shader: %s\n", error);
		else
		{
			handle.idx = s_kit->shaders.make(shader_record{ shader.stage });
			if (isValid(handle) && !s_kit->back->create_shader(handle.idx, shader.stage, shader.text))
			{
				s_kit->shaders.unmake(handle.idx);
				handle = ShaderHandle{};
			}
		}
	}
	record(trace::call::create_shader, 0, handle.idx, kInvalidHandle, 0, mem ? mem->size : 0);
	if (mem)
		free_memory(mem);
	return handle;
}

// Links two live shaders of the right stages. With destroyShaders both are destroyed even when no
// program comes of it, so the caller must not use them again.
ProgramHandle createProgram(ShaderHandle vsh, ShaderHandle fsh, bool destroyShaders)
{
	ProgramHandle handle;
	if (s_kit && s_kit->shaders.valid(vsh.idx) && s_kit->shaders.valid(fsh.idx))
	{
		if ((s_kit->shaders.records[vsh.idx].stage != container::STAGE_VERTEX) || (s_kit->shaders.records[fsh.idx].stage != container::STAGE_FRAGMENT))
			osd_print_error("BGFX: a program needs a vertex shader and a fragment shader\n");
		else
		{
			handle.idx = s_kit->programs.make(program_record{ vsh.idx, fsh.idx });
			if (isValid(handle) && !s_kit->back->create_program(handle.idx, vsh.idx, fsh.idx))
			{
				s_kit->programs.unmake(handle.idx);
				handle = ProgramHandle{};
			}
		}
	}
	record(trace::call::create_program, 0, handle.idx, vsh.idx, destroyShaders, fsh.idx);
	if (destroyShaders)
	{
		destroy(vsh);
		destroy(fsh);
	}
	return handle;
}

UniformHandle createUniform(char const *name, UniformType::Enum type, std::uint16_t num)
{
	UniformHandle handle;
	if (s_kit && name && *name && uniform_size(type) && num)
	{
		// one handle per name, shared by every creator and counted
		auto &table = s_kit->uniforms;
		std::vector<unsigned> &references = s_kit->uniform_references;
		// Only live entries count: after its last destroy a uniform is dead, and the same name
		// then gets a new entry.
		for (std::size_t i = 0; i < table.records.size(); ++i)
			if (table.alive[i] && (table.records[i].name == name))
			{
				++references[i];
				handle.idx = std::uint16_t(i);
				break;
			}
		if (!isValid(handle))
		{
			handle.idx = table.make(uniform_record{ name, type, num });
			if (isValid(handle))
			{
				// Grows only when make() added a record; with a reused index the size already fits
				// and the old count, which had reached 0, is set anew.
				references.resize(table.records.size());
				references[handle.idx] = 1;
			}
		}
	}
	record(trace::call::create_uniform, 0, handle.idx, kInvalidHandle, std::uint64_t(type), num);
	return handle;
}

void destroy(ShaderHandle handle)
{
	record(trace::call::destroy_shader, 0, handle.idx);
	if (s_kit)
		retire(s_kit->shaders, handle.idx, kind::shader);
}

void destroy(ProgramHandle handle)
{
	record(trace::call::destroy_program, 0, handle.idx);
	if (s_kit)
		retire(s_kit->programs, handle.idx, kind::program);
}

void destroy(UniformHandle handle)
{
	record(trace::call::destroy_uniform, 0, handle.idx);
	if (!s_kit || !s_kit->uniforms.valid(handle.idx))
		return;
	// Each createUniform() that returned this handle must be matched by one destroy; the handle
	// stays usable for the others until the last.
	if (--s_kit->uniform_references[handle.idx] == 0)
		retire(s_kit->uniforms, handle.idx, kind::uniform);
}


//**************************************************************************
//  DRAWS
//**************************************************************************

// hot path: the calls of one draw

void setUniform(UniformHandle handle, void const *value, std::uint16_t num)
{
	record(trace::call::set_uniform, 0, handle.idx, kInvalidHandle, 0, num);
	if (!s_kit || !value || !s_kit->uniforms.valid(handle.idx))
		return;
	uniform_record const &uniform = s_kit->uniforms.records[handle.idx];
	// Never more than the uniform was made with, so value is read for at most that many elements.
	// A Vec4 uniform made with 2 and set with 4 takes 32 bytes.
	std::uint16_t const count = std::min(num, uniform.num);
	std::uint32_t const size = uniform_size(uniform.type) * count;
	std::vector<std::uint8_t> &stream = s_kit->uniform_stream;
	std::size_t const at = stream.size();
	stream.resize(at + sizeof(uniform_value) + size);
	uniform_value const header{ handle, count, size };
	// Copied as bytes, because entries follow each other without padding and may not lie on an
	// aligned address.
	std::memcpy(stream.data() + at, &header, sizeof(header));
	std::memcpy(stream.data() + at + sizeof(header), value, size);
	// Extends the pending draw's range over the new entry. Setting a uniform twice before a submit
	// leaves both entries in the range, the later one last.
	s_kit->pending.uniform_end = std::uint32_t(stream.size());
}

void setTexture(std::uint8_t stage, UniformHandle sampler, TextureHandle handle, std::uint32_t flags)
{
	record(trace::call::set_texture, stage, handle.idx, sampler.idx, flags);
	if (!s_kit || (stage >= MAX_STAGES) || !s_kit->textures.valid(handle.idx))
		return;
	s_kit->pending.bindings[stage] = binding{ sampler, handle, flags };
	// The mask tells which bindings count. discard() clears only the mask and leaves the old
	// entries in place.
	s_kit->pending.binding_mask |= 1u << stage;
}

// Points the pending draw at transient vertices. The buffer must come from
// allocTransientVertexBuffer() in this same frame, since its place is stored as an offset into the
// transient memory.
void setVertexBuffer(std::uint8_t stream, TransientVertexBuffer const *buffer)
{
	record(trace::call::set_vertex_buffer, stream, kInvalidHandle, kInvalidHandle, 0, buffer ? buffer->startVertex : 0, buffer && buffer->stride ? buffer->size / buffer->stride : 0);
	if (!s_kit || (stream != 0) || !buffer || !buffer->data || !buffer->stride)
		return;
	kit_state &kit = *s_kit;
	// Draws in a row with the same layout share one copy. Only the last is compared; a layout that
	// returns after another is stored again, which costs memory but changes nothing.
	if (kit.layouts.empty() || std::memcmp(&kit.layouts.back(), &buffer->layout, sizeof(VertexLayout)) != 0)
		kit.layouts.push_back(buffer->layout);
	kit.pending.layout = &kit.layouts.back();
	kit.pending.vertex_offset = std::uint32_t(buffer->data - kit.transient.get());
	kit.pending.vertex_count = buffer->size / buffer->stride;
}

void setState(std::uint64_t state, std::uint32_t rgba)
{
	record(trace::call::set_state, 0, kInvalidHandle, kInvalidHandle, state, rgba);
	// Replaces the whole state, so flags from an earlier call do not mix in. The colour is only
	// traced.
	if (s_kit)
		s_kit->pending.state = state;
}

void submit(ViewId view, ProgramHandle program, std::uint32_t depth, std::uint8_t flags)
{
	(void)depth;   // sequential views only: draws keep their order
	record(trace::call::submit, view, program.idx, kInvalidHandle, flags);
	if (!s_kit)
		return;
	kit_state &kit = *s_kit;
	kit.view(view);
	// Without a live program the draw is dropped, yet the discard below still runs, so the next
	// draw starts as it would have otherwise.
	if (kit.programs.valid(program.idx))
	{
		kit.draws.push_back(kit.pending);
		// View and program go into the queued copy only; the pending draw does not carry them on
		// to the next submit.
		draw_record &draw = kit.draws.back();
		draw.view = view;
		draw.program = program;
	}
	kit.discard(flags);
}

} // namespace bgfx
