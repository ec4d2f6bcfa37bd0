// Kit views.

#include "view.h"

#include "target.h"

#include "modules/render/kit/bgfx.h"
#include "modules/render/kit/bx.h"

#include "emucore.h"
#include "sdl/window.h"

bgfx_view::bgfx_view(osd_renderer &renderer, std::uint32_t view_index, bgfx_target *target, std::vector<std::uint32_t> &seen_views)
	: m_renderer(renderer)
	, m_view_index(view_index)
	, m_target(target)
	, m_seen_views(seen_views)
{
}

void bgfx_ortho_view::configure_view()
{
	bgfx::ViewId const view = bgfx::ViewId(m_view_index);
	// window 0 draws into the kit's default back buffer
	bgfx::FrameBufferHandle const frame_buffer = (m_window_index != 0 && m_target) ? m_target->frame_buffer() : bgfx::FrameBufferHandle{};
	bgfx::setViewFrameBuffer(view, frame_buffer);
	bgfx::setViewRect(view, 0, 0, std::uint16_t(m_width), std::uint16_t(m_height));

	// The table is held by reference and indexed by view, so it grows on demand: view 5 with a
	// table of 3 makes it 6 long, with the new entries 0.
	if (m_seen_views.size() <= m_view_index)
		m_seen_views.resize(std::size_t(m_view_index) + 1, 0);
	if (!m_seen_views[m_view_index])
	{
		m_seen_views[m_view_index] = 1;
		std::uint16_t const flags = (m_do_clear_color ? bgfx::BGFX_CLEAR_COLOR : 0) | (m_do_clear_depth ? bgfx::BGFX_CLEAR_DEPTH : 0)
				| (m_do_clear_stencil ? bgfx::BGFX_CLEAR_STENCIL : 0);
		bgfx::setViewClear(view, flags, m_clear_color, m_clear_depth, m_clear_stencil);
		// Sequential mode keeps the draws in submission order, which overlapping blended
		// primitives depend on.
		bgfx::setViewMode(view, bgfx::ViewMode::Sequential);
	}
	// The matrices are set on each call, not just the first, because the size may have changed
	// since.
	configure_transform();
}

void bgfx_ortho_view::configure_transform()
{
	float view_matrix[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
	float projection[16];
	bgfx::Caps const *const caps = bgfx::getCaps();
	bool const homogeneous = caps && caps->homogeneousDepth;
	// Passing bottom as the height and top as 0 turns y downwards: in a 640 by 480 view, pixel
	// (640, 480) lands at clip (1, -1). The depth range follows the kit's back end and is 0 to 1
	// when there are no caps.
	bx::mtxOrtho(projection, 0.0f, float(m_width), float(m_height), 0.0f, m_z_near, m_z_far, 0.0f, homogeneous, bx::Handedness::Left);
	bgfx::setViewTransform(bgfx::ViewId(m_view_index), view_matrix, projection);
}

// Call this before configure_view, which reads the index and size stored here. An index outside
// the table changes the index but keeps the previous size.
void bgfx_ortho_view::follow_window(std::vector<std::pair<std::uint32_t, std::uint32_t>> const &window_sizes)
{
	std::shared_ptr<osd_window> const window = m_renderer.window();
	if (!window)
		throw emu_fatalerror("osd_renderer::assert_window: Window weak_ptr is not available!");
	std::int32_t const index = window->index();
	if (index != m_window_index)
		m_window_index = index;
	if (index >= 0 && std::size_t(index) < window_sizes.size())
	{
		if (window_sizes[index].first != m_width)
			m_width = window_sizes[index].first;
		if (window_sizes[index].second != m_height)
			m_height = window_sizes[index].second;
	}
}
