// The software rasteriser: draws a render target's primitive list into a
// plain array of 32-bit pixels (red in bits 16-23, green 8-15, blue 0-7)
// without graphics hardware.  Snapshots and movie frames go through it, and
// the host's software renderer draws its windows with it.
//
// Two instances exist, one per texture filter: point sampling and bilinear
// filtering.  Texture format, blend mode and wrap mode are decided once per
// primitive and pick a specialised routine, so no per-pixel branch on them
// remains.  Positions and steps are 16.16 fixed point.
//
// The caller holds the primitive list's lock for the whole call and owns the
// destination; nothing is kept between calls except the line routine's beam
// width table.
#pragma once

#include "osdcomm.h"

class primitive_list;
class render_primitive;
struct texture_info;

template <bool Bilinear>
class snapshot_rasteriser
{
public:
	// the per-quad set-up: texel column/row steps per destination pixel and
	// row (16.16), the texel position at the first pixel's centre, and the
	// destination rectangle (end exclusive)
	struct quad_walk
	{
		s32 du_dx, dv_dx;
		s32 du_dy, dv_dy;
		s32 u_start, v_start;
		s32 x_start, y_start;
		s32 x_end, y_end;
	};

	// widths of antialiased lines are limited so that beam * 16 fits 32 bits
	static constexpr float MAX_LINE_WIDTH = 2047.0f;

	// every primitive of the list in order; a type other than line or quad
	// raises emu_fatalerror
	static void draw_primitives(primitive_list const &primlist, u32 *dest, s32 width, s32 height, s32 pitch);
	static void draw_primitives(render_primitive const *first, u32 *dest, s32 width, s32 height, s32 pitch);

	// a line added to the destination: antialiased with its width, or a
	// plain one-pixel Bresenham line
	static void rasterise_line(render_primitive const &prim, u32 *dest, s32 width, s32 height, s32 pitch);
	// a textured quad through the routine its format, blend mode and wrap
	// pick; an unknown combination raises emu_fatalerror
	static void rasterise_quad(render_primitive const &prim, u32 *dest, s32 width, s32 height, s32 pitch);
	// an untextured quad filled or alpha-blended with the primitive's colour
	static void rasterise_rect(render_primitive const &prim, u32 *dest, s32 width, s32 height, s32 pitch);

	// the quad routines; Wrap picks wrapped or clamped texel addressing
	template <bool Wrap> static void quad_rgb32(render_primitive const &prim, u32 *dest, s32 pitch, quad_walk const &walk);
	template <bool Wrap> static void quad_argb32_alpha(render_primitive const &prim, u32 *dest, s32 pitch, quad_walk const &walk);
	template <bool Wrap> static void quad_rgb32_multiply(render_primitive const &prim, u32 *dest, s32 pitch, quad_walk const &walk);
	template <bool Wrap> static void quad_rgb32_add(render_primitive const &prim, u32 *dest, s32 pitch, quad_walk const &walk);
	template <bool Wrap> static void quad_argb32_add(render_primitive const &prim, u32 *dest, s32 pitch, quad_walk const &walk);
	static void quad_ind16(render_primitive const &prim, u32 *dest, s32 pitch, quad_walk const &walk);
	static void quad_ind16_add(render_primitive const &prim, u32 *dest, s32 pitch, quad_walk const &walk);
	static void quad_yuy16(render_primitive const &prim, u32 *dest, s32 pitch, quad_walk const &walk);
	static void quad_yuy16_add(render_primitive const &prim, u32 *dest, s32 pitch, quad_walk const &walk);

	// one 32-bit texel at 16.16 texel coordinates (filtered in the bilinear
	// instance); the alpha byte comes along
	static u32 texel_rgb32_wrap(texture_info const &texture, s32 u, s32 v);
	static u32 texel_rgb32_clamp(texture_info const &texture, s32 u, s32 v);

	// the beam widths of antialiased lines, built on the first one drawn
	// (entry 0 is 0 until then)
	static u32 const *beam_width_table();

	// four texels weighted by two 8-bit fractions, each byte separately
	static u32 bilinear_blend(u32 tl, u32 tr, u32 bl, u32 br, u32 fu, u32 fv);
	// a studio-range YCbCr value (Y in bits 0-7, Cb 8-15, Cr 16-23) as
	// opaque RGB
	static u32 ycbcr_to_rgb(u32 ycbcr);
};

extern template class snapshot_rasteriser<false>;
extern template class snapshot_rasteriser<true>;

using snapshot_rasteriser_point = snapshot_rasteriser<false>;
using snapshot_rasteriser_bilinear = snapshot_rasteriser<true>;
