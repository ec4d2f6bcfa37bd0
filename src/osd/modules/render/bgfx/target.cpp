// Render targets.

#include "target.h"

#include <algorithm>
#include <utility>

namespace {

// colour textures: render target, clamped, anisotropic when filtered and
// point-sampled otherwise; depth: D32F, point-sampled and clamped
constexpr std::uint64_t COLOR_FILTERED = bgfx::BGFX_TEXTURE_RT | bgfx::BGFX_SAMPLER_MIN_ANISOTROPIC | bgfx::BGFX_SAMPLER_MAG_ANISOTROPIC
		| bgfx::BGFX_SAMPLER_U_CLAMP | bgfx::BGFX_SAMPLER_V_CLAMP;
constexpr std::uint64_t COLOR_POINT = bgfx::BGFX_TEXTURE_RT | bgfx::BGFX_SAMPLER_POINT | bgfx::BGFX_SAMPLER_U_CLAMP
		| bgfx::BGFX_SAMPLER_V_CLAMP;
constexpr std::uint64_t DEPTH = COLOR_POINT;
// Pins the combined flag bits, so a change to the kit's flag values stops the build here instead
// of altering how targets are sampled.
static_assert(COLOR_FILTERED == 0x100000028a && COLOR_POINT == 0x100000054a);

} // anonymous namespace

bgfx_target::bgfx_target(std::string name, bgfx::TextureFormat::Enum format, std::uint16_t width, std::uint16_t height,
		std::uint32_t style, bool double_buffer, bool filter, std::uint16_t scale, std::uint32_t screen)
	: m_name(std::move(name))
	, m_format(format)
	, m_width(width)
	, m_height(height)
	, m_double_buffer(double_buffer)
	, m_style(style)
	, m_filter(filter)
	, m_scale(scale)
	, m_screen(screen)
	, m_page_count(double_buffer ? 2 : 1)
{
	// Leaves m_initialized false and both arrays null, so the accessors and the destructor test
	// that flag before they index anything.
	if (!width || !height)
		return;
	m_width = std::uint16_t(width * scale);
	m_height = std::uint16_t(height * scale);

	m_targets.reset(new bgfx::FrameBufferHandle[m_page_count]);
	// Colour textures fill the first m_page_count slots and depth textures the rest: with two
	// pages, page 1 has its colour in slot 1 and its depth in slot 3.
	m_textures.reset(new bgfx::TextureHandle[m_page_count * 2]);
	for (std::uint32_t page = 0; page < m_page_count; ++page)
	{
		m_textures[page] = bgfx::createTexture2D(m_width, m_height, false, 1, format, filter ? COLOR_FILTERED : COLOR_POINT);
		m_textures[m_page_count + page] = bgfx::createTexture2D(m_width, m_height, false, 1, bgfx::TextureFormat::D32F, DEPTH);
		bgfx::TextureHandle const attachments[2] = { m_textures[page], m_textures[m_page_count + page] };
		// The false keeps the frame buffer from owning its attachments, so the destructor has to
		// destroy both textures itself.
		m_targets[page] = bgfx::createFrameBuffer(2, attachments, false);
	}
	m_initialized = true;
}

// A page count of 0 marks a window target: it has one frame buffer, at index 0, and no textures of
// its own to sample.
bgfx_target::bgfx_target(void *native_window, std::uint16_t width, std::uint16_t height)
	: m_name("backbuffer")
	, m_format(bgfx::TextureFormat::Unknown)
	, m_width(width)
	, m_height(height)
	, m_double_buffer(false)
	, m_style(TARGET_STYLE_CUSTOM)
	, m_filter(false)
	, m_scale(0)
	, m_screen(~std::uint32_t(0))
	, m_page_count(0)
{
	m_targets.reset(new bgfx::FrameBufferHandle[1]);
	// The frame buffer gets at least 1x1 even when the given size is 0.
	m_targets[0] = bgfx::createFrameBuffer(native_window, std::max<std::uint16_t>(width, 1), std::max<std::uint16_t>(height, 1),
			bgfx::TextureFormat::Count, bgfx::TextureFormat::D32F);
	m_initialized = true;
}

bgfx_target::~bgfx_target()
{
	if (!m_initialized)
		return;
	if (m_page_count)
	{
		for (std::uint32_t page = 0; page < m_page_count; ++page)
		{
			bgfx::destroy(m_targets[page]);
			bgfx::destroy(m_textures[m_page_count + page]);
			bgfx::destroy(m_textures[page]);
		}
	}
	else
	{
		bgfx::destroy(m_targets[0]);
	}
}

bgfx::TextureHandle bgfx_target::texture_handle()
{
	if (!m_initialized || !m_page_count)
		return bgfx::TextureHandle{};
	// With two pages, page 1 is sampled while page 0 is drawn. A single page serves for both, so
	// its index is used as it is.
	return m_textures[m_double_buffer ? 1 - m_current_page : m_current_page];
}

bgfx::FrameBufferHandle bgfx_target::frame_buffer() const
{
	if (!m_initialized)
		return bgfx::FrameBufferHandle{};
	return m_targets[m_current_page];
}

void bgfx_target::swap_pages()
{
	// A single-page target has to stay on page 0, since index 1 would be past the end of
	// m_targets.
	if (m_initialized && m_double_buffer)
		m_current_page = 1 - m_current_page;
}
