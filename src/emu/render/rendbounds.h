// Pixel rounding and bounds arithmetic that the target's sizing and its
// frame build share.
#pragma once

#include "render/render.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace render_detail {

// rounds to the nearest pixel, halves upwards
inline s32 render_round_nearest(float value)
{
	return s32(std::floor(value + 0.5f));
}

// turns bounds in the unit square by an orientation
inline void apply_orientation(render_bounds &bounds, int orientation)
{
	if (orientation & ORIENT_SWAP_XY)
	{
		std::swap(bounds.x0, bounds.y0);
		std::swap(bounds.x1, bounds.y1);
	}
	if (orientation & ORIENT_FLIP_X)
	{
		bounds.x0 = 1.0f - bounds.x0;
		bounds.x1 = 1.0f - bounds.x1;
	}
	if (orientation & ORIENT_FLIP_Y)
	{
		bounds.y0 = 1.0f - bounds.y0;
		bounds.y1 = 1.0f - bounds.y1;
	}
}

inline void normalize_bounds(render_bounds &bounds)
{
	if (bounds.x0 > bounds.x1)
		std::swap(bounds.x0, bounds.x1);
	if (bounds.y0 > bounds.y1)
		std::swap(bounds.y0, bounds.y1);
}

inline render_bounds intersect_bounds(render_bounds const &a, render_bounds const &b)
{
	render_bounds result;
	result.x0 = std::max(a.x0, b.x0);
	result.y0 = std::max(a.y0, b.y0);
	result.x1 = std::min(a.x1, b.x1);
	result.y1 = std::min(a.y1, b.y1);
	if (result.x1 < result.x0)
		result.x1 = result.x0;
	if (result.y1 < result.y0)
		result.y1 = result.y0;
	return result;
}

} // namespace render_detail
