// The software renderer: the drawing into the buffer, the same on every
// host; each host copies the buffer to its window in drawgdi_<host>.cpp.

#include "drawgdi.h"

#include "display/rendersw.h"
#include "emucore.h"
#include "render/render.h"

#include <cstring>

void renderer_gdi::draw_into_buffer(primitive_list *list, int width, int height)
{
	// rows padded to a multiple of four pixels
	m_pitch = (width + 3) & ~3;
	std::size_t const needed = std::size_t(m_pitch) * height * 4;
	if (m_buffer_bytes < needed)
	{
		// twice the need, so that small growth does not reallocate
		m_buffer_bytes = needed * 2;
		m_buffer = std::make_unique<u32[]>(m_buffer_bytes / 4);
	}
	// every frame starts black: a new pitch or a closed menu would
	// otherwise leave stale pixels behind
	std::memset(m_buffer.get(), 0, needed);

	if (!list)
		return;
	list->acquire_lock();
	try
	{
		for (render_primitive const *prim = list->first(); prim; prim = prim->next())
		{
			switch (prim->type)
			{
			case render_primitive::LINE:
				snapshot_rasteriser_point::rasterise_line(*prim, m_buffer.get(), width, height, m_pitch);
				break;
			case render_primitive::QUAD:
				if (prim->texture.base)
					snapshot_rasteriser_point::rasterise_quad(*prim, m_buffer.get(), width, height, m_pitch);
				else
					snapshot_rasteriser_point::rasterise_rect(*prim, m_buffer.get(), width, height, m_pitch);
				break;
			default:
				throw emu_fatalerror("Unexpected render_primitive type");
			}
		}
	}
	catch (...)
	{
		list->release_lock();
		throw;
	}
	list->release_lock();
}
