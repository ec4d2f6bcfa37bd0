// SVG rasterising: paths flattened to lines, coverage accumulated as signed
// areas per pixel and summed along each row (exact for edges that do not
// cross inside a pixel), the nonzero or even-odd rule applied to the sums,
// strokes drawn as filled polygons of their segments, joins and caps.

#include "svg.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace util {

namespace {

using matrix = svg_image::matrix;

struct point
{
	float x, y;
};

// a region of the image with one coverage sum per pixel
class coverage
{
public:
	// The buffer is borrowed from the caller and cleared here, so two live objects must not share
	// one. The corners are in pixels, with x1 and y1 exclusive.
	coverage(std::vector<float> &buffer, int x0, int y0, int x1, int y1)
		: m_buffer(buffer), m_x0(x0), m_y0(y0), m_width(x1 - x0), m_height(y1 - y0)
	{
		// Edges right of the region are clamped to x = width + 1 and write to that column and the
		// next. With a width of 10 that means columns 11 and 12, so a row needs 13 floats.
		m_stride = m_width + 3;
		std::size_t const size = std::size_t(m_stride) * std::size_t(std::max(m_height, 0));
		// The buffer only grows, so later shapes reuse its memory, and clearing just the used part
		// is enough.
		if (m_buffer.size() < size)
			m_buffer.resize(size);
		std::fill_n(m_buffer.begin(), size, 0.0f);
	}

	int x0() const { return m_x0; }
	int y0() const { return m_y0; }
	int width() const { return m_width; }
	int height() const { return m_height; }

	// adds the signed area left of the line to every pixel it passes
	void line(point p0, point p1)
	{
		p0.x -= m_x0; p1.x -= m_x0;
		p0.y -= m_y0; p1.y -= m_y0;
		// A horizontal edge covers no height and so adds nothing. Leaving here also keeps the
		// slope below from dividing by zero.
		if (p0.y == p1.y)
			return;
		float dir = 1.0f;
		if (p0.y > p1.y)
		{
			// The walk below goes downwards in y, so an upward edge is swapped and its direction
			// kept as a negative sign. That sign lets opposite windings cancel in the sums.
			std::swap(p0, p1);
			dir = -1.0f;
		}
		if (p1.y <= 0.0f || p0.y >= float(m_height))
			return;
		float const dxdy = (p1.x - p0.x) / (p1.y - p0.y);
		float const limit = float(m_width) + 1.0f;
		float x = p0.x;
		// Moves x along the edge to where it enters the region at y = 0, since the rows above are
		// skipped.
		if (p0.y < 0.0f)
			x -= p0.y * dxdy;
		int const ystart = std::max(0, int(std::floor(p0.y)));
		int const yend = std::min(m_height, int(std::ceil(p1.y)));
		for (int y = ystart; y < yend; y++)
		{
			float *const row = &m_buffer[std::size_t(y) * m_stride];
			float const dy = std::min(float(y + 1), p1.y) - std::max(float(y), p0.y);
			float const xnext = x + dxdy * dy;
			float const d = dy * dir;
			// columns left of the region fold onto its edge, those right of it
			// into the spare column
			float xa = std::clamp(std::min(x, xnext), 0.0f, limit);
			// Only these copies are clamped. The running x keeps its true value, so an edge that
			// leaves the region sideways comes back at the right place in a later row.
			float xb = std::clamp(std::max(x, xnext), 0.0f, limit);
			float const xafloor = std::floor(xa);
			int const xai = int(xafloor);
			float const xbceil = std::ceil(xb);
			int const xbi = int(xbceil);
			if (xbi <= xai + 1)
			{
				// The edge stays within one pixel column here. From x = 2.25 to 2.75 over a full
				// row, d is 1 and xmf is 0.5, so columns 2 and 3 get 0.5 each. The running sum is
				// then 0.5 in pixel 2 and 1 from pixel 3 on.
				float const xmf = 0.5f * (xa + xb) - xafloor;
				row[xai] += d - d * xmf;
				row[xai + 1] += d * xmf;
			}
			else
			{
				// The edge crosses several columns, and the shares always add up to d, so every
				// pixel past the edge sees the full height. From x = 0.5 to 2.5 with d = 1, the
				// columns get 0.0625, 0.4375, 0.4375 and 0.0625, which sum up to 0.0625, 0.5,
				// 0.9375 and 1.
				float const s = 1.0f / (xb - xa);
				float const xaf = xa - xafloor;
				float const a0 = 0.5f * s * (1.0f - xaf) * (1.0f - xaf);
				float const xbf = xb - xbceil + 1.0f;
				float const am = 0.5f * s * xbf * xbf;
				row[xai] += d * a0;
				if (xbi == xai + 2)
					row[xai + 1] += d * (1.0f - a0 - am);
				else
				{
					float const a1 = s * (1.5f - xaf);
					row[xai + 1] += d * (a1 - a0);
					for (int xi = xai + 2; xi < xbi - 1; xi++)
						row[xi] += d * s;
					float const a2 = a1 + float(xbi - xai - 3) * s;
					row[xbi - 1] += d * (1.0f - a2 - am);
				}
				row[xbi] += d * am;
			}
			x = xnext;
		}
	}

	void polygon(std::vector<point> const &points)
	{
		// The modulo joins the last point back to the first, so callers pass the outline without
		// repeating its start.
		for (std::size_t i = 0; i < points.size(); i++)
			line(points[i], points[(i + 1) % points.size()]);
	}

	// turns the row of areas into coverage by the rule, in place
	float const *resolve_row(int y, bool evenodd)
	{
		// The areas are overwritten by the result, so each row can be resolved only once, after
		// all edges have been added. The spare columns past the width are not read.
		float *const row = &m_buffer[std::size_t(y) * m_stride];
		float sum = 0.0f;
		for (int x = 0; x < m_width; x++)
		{
			sum += row[x];
			float c = std::fabs(sum);
			if (evenodd)
			{
				// Folds the winding sum into a triangle wave of period 2: 1 stays 1, 1.75 becomes
				// 0.25 and 2 becomes 0, a hole.
				c = std::fmod(c, 2.0f);
				if (c > 1.0f)
					c = 2.0f - c;
			}
			row[x] = std::min(c, 1.0f);
		}
		return row;
	}

private:
	std::vector<float> &m_buffer;
	int m_x0, m_y0, m_width, m_height, m_stride;
};

// flattens a path's cubic segments into points
void flatten(svg_image::path const &path, float tx, float ty, float scale, std::vector<point> &out)
{
	out.clear();
	auto const &pts = path.points;
	if (pts.size() < 2)
		return;
	out.push_back(point{ pts[0] * scale + tx, pts[1] * scale + ty });
	// A trailing segment with fewer than six floats is ignored.
	for (std::size_t i = 2; i + 5 < pts.size(); i += 6)
	{
		// This has to be a copy, because the push_back calls below can reallocate the vector. At t
		// = 1 the formula yields exactly p3, so the next segment starts where this one ended.
		point const p0 = out.back();
		point const p1{ pts[i] * scale + tx, pts[i + 1] * scale + ty };
		point const p2{ pts[i + 2] * scale + tx, pts[i + 3] * scale + ty };
		point const p3{ pts[i + 4] * scale + tx, pts[i + 5] * scale + ty };
		float const length = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) + std::hypot(p3.x - p2.x, p3.y - p2.y);
		// straight segments need no subdivision
		float const bend = std::fabs((p1.x - p0.x) * (p3.y - p0.y) - (p1.y - p0.y) * (p3.x - p0.x))
				+ std::fabs((p2.x - p0.x) * (p3.y - p0.y) - (p2.y - p0.y) * (p3.x - p0.x));
		// The length is measured after scaling, so enlarging a picture adds steps instead of
		// showing corners. A control polygon 50 pixels long gives sqrt(100) + 1 = 11 steps.
		int const steps = (bend < 1e-3f) ? 1 : std::clamp(int(std::sqrt(length * 2.0f)) + 1, 1, 256);
		for (int s = 1; s <= steps; s++)
		{
			float const t = float(s) / float(steps), u = 1.0f - t;
			float const a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
			out.push_back(point{ a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y });
		}
	}
}

// Gives a polygon a fixed winding by the sign of its shoelace sum. A stroke is built of
// overlapping pieces added to one coverage: two pieces of equal winding sum to 2 and are capped at
// 1, while opposite ones would cancel to 0 and leave a hole.
void orient_positive(std::vector<point> &poly)
{
	float area = 0.0f;
	for (std::size_t i = 0; i < poly.size(); i++)
	{
		point const &a = poly[i], &b = poly[(i + 1) % poly.size()];
		area += a.x * b.y - b.x * a.y;
	}
	if (area < 0.0f)
		std::reverse(poly.begin(), poly.end());
}

void add_circle(coverage &cov, point c, float r)
{
	// The number of sides grows with the radius in pixels: 8 at the least, 28 for a radius of 10,
	// and 128 at the most.
	int const steps = std::clamp(int(r * 2.0f) + 8, 8, 128);
	std::vector<point> poly(static_cast<std::size_t>(steps));
	for (int i = 0; i < steps; i++)
	{
		float const a = 6.2831853f * float(i) / float(steps);
		poly[i] = point{ c.x + r * std::cos(a), c.y + r * std::sin(a) };
	}
	orient_positive(poly);
	cov.polygon(poly);
}

// one stroked polyline as filled polygons
void stroke_polyline(coverage &cov, std::vector<point> pts, bool closed, svg_image::shape const &shape, float hw)
{
	// drop repeated points
	std::size_t keep = 0;
	// Compacts the points in place. The segment and join code below divides by the distance
	// between neighbours, so coinciding points would give NaN coordinates.
	for (std::size_t i = 0; i < pts.size(); i++)
		if (keep == 0 || std::hypot(pts[i].x - pts[keep - 1].x, pts[i].y - pts[keep - 1].y) > 1e-4f)
			pts[keep++] = pts[i];
	pts.resize(keep);
	// A closed path may already end on its start point. Its closing segment would then have zero
	// length, so the duplicate is dropped.
	if (closed && pts.size() > 2 && std::hypot(pts.front().x - pts.back().x, pts.front().y - pts.back().y) <= 1e-4f)
		pts.pop_back();
	if (pts.empty())
		return;
	// A path shrunk to a point has no direction, so only its cap can be drawn: a disc, an
	// axis-aligned square, or nothing for a butt cap.
	if (pts.size() == 1)
	{
		if (shape.cap == svg_image::line_cap::ROUND)
			add_circle(cov, pts[0], hw);
		else if (shape.cap == svg_image::line_cap::SQUARE)
		{
			std::vector<point> sq{ { pts[0].x - hw, pts[0].y - hw }, { pts[0].x + hw, pts[0].y - hw }, { pts[0].x + hw, pts[0].y + hw }, { pts[0].x - hw, pts[0].y + hw } };
			orient_positive(sq);
			cov.polygon(sq);
		}
		return;
	}

	if (!closed && shape.cap == svg_image::line_cap::SQUARE)
	{
		auto extend = [hw] (point &end, point const &from)
		{
			float const dx = end.x - from.x, dy = end.y - from.y, l = std::hypot(dx, dy);
			end.x += dx / l * hw;
			end.y += dy / l * hw;
		};
		// The ends are moved outwards by half the stroke width before the segments are built, so
		// no separate cap polygon is needed. With just two points the second call measures from
		// the moved front, but the direction is the same.
		extend(pts.front(), pts[1]);
		extend(pts.back(), pts[pts.size() - 2]);
	}

	std::size_t const segments = closed ? pts.size() : pts.size() - 1;
	std::vector<point> poly;
	for (std::size_t i = 0; i < segments; i++)
	{
		point const a = pts[i], b = pts[(i + 1) % pts.size()];
		float const dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
		// The normal is scaled to half the stroke width. From (0, 0) to (10, 0) with hw = 2 it is
		// (0, 2), and the quad spans y from -2 to 2.
		float const nx = -dy / l * hw, ny = dx / l * hw;
		poly = { { a.x + nx, a.y + ny }, { b.x + nx, b.y + ny }, { b.x - nx, b.y - ny }, { a.x - nx, a.y - ny } };
		orient_positive(poly);
		cov.polygon(poly);
	}

	// joins at the inner vertices, and at the start of a closed path
	std::size_t const first = closed ? 0 : 1;
	std::size_t const last = closed ? pts.size() : pts.size() - 1;
	for (std::size_t i = first; i < last; i++)
	{
		point const v = pts[i];
		// Adding the size before subtracting keeps the unsigned index from wrapping at i = 0,
		// where a closed path needs its last point.
		point const p = pts[(i + pts.size() - 1) % pts.size()];
		point const n = pts[(i + 1) % pts.size()];
		float const d0x = v.x - p.x, d0y = v.y - p.y, l0 = std::hypot(d0x, d0y);
		float const d1x = n.x - v.x, d1y = n.y - v.y, l1 = std::hypot(d1x, d1y);
		float const u0x = d0x / l0, u0y = d0y / l0, u1x = d1x / l1, u1y = d1y / l1;
		float const cross = u0x * u1y - u0y * u1x;
		if (shape.join == svg_image::line_join::ROUND)
		{
			add_circle(cov, v, hw);
			continue;
		}
		// the outer side of the turn
		float const side = (cross > 0.0f) ? -1.0f : 1.0f;
		// The outer corners of the two segment quads at this vertex. Turning from (1, 0) to (0, 1)
		// gives cross = 1 and side = -1, so o0 is v + (0, -hw) and o1 is v + (hw, 0). The triangle
		// with v fills the wedge between the quads and is the bevel join, which is also what a
		// miter falls back to.
		point const o0{ v.x - u0y * hw * side, v.y + u0x * hw * side };
		point const o1{ v.x - u1y * hw * side, v.y + u1x * hw * side };
		poly = { v, o0, o1 };
		if (shape.join == svg_image::line_join::MITER)
		{
			float const cosine = u0x * u1x + u0y * u1y;
			float const half_sin = std::sqrt(std::max(0.0f, (1.0f - cosine) * 0.5f));
			// The miter length over the stroke width, which is 1 / cos(half the turn). A
			// right-angle turn gives 1.414; a limit of 4 is passed at turns beyond about 151
			// degrees, which then stay bevelled.
			float const ratio = (half_sin > 1e-6f) ? 1.0f / std::sqrt(std::max(1e-12f, (1.0f + cosine) * 0.5f)) : 1.0f;
			if (ratio <= shape.miter_limit && std::fabs(cross) > 1e-6f)
			{
				// where the two outer edges meet
				float const bx = (-u0y + -u1y) * side, by = (u0x + u1x) * side;
				float const bl = std::hypot(bx, by);
				if (bl > 1e-6f)
				{
					// The tip lies on the bisector of the outer normals. For the right-angle turn
					// above that is (1, -1) / 1.414 times hw * 1.414, so v + (hw, -hw).
					float const reach = hw * ratio;
					poly = { v, o0, { v.x + bx / bl * reach, v.y + by / bl * reach }, o1 };
				}
			}
		}
		orient_positive(poly);
		cov.polygon(poly);
	}

	if (!closed && shape.cap == svg_image::line_cap::ROUND)
	{
		add_circle(cov, pts.front(), hw);
		add_circle(cov, pts.back(), hw);
	}
}

// splits a polyline by the dash pattern
void dash_polyline(std::vector<point> const &pts, bool closed, svg_image::shape const &shape, float scale, std::vector<std::vector<point>> &out)
{
	std::vector<point> line = pts;
	// The closing segment is made explicit because the dashes that come out are open polylines.
	if (closed && !pts.empty())
		line.push_back(pts.front());
	float total = 0.0f;
	for (float d : shape.dashes)
		total += d * scale;
	if (total <= 0.0f)
		return;

	std::size_t index = 0;
	// Reduces the offset to one pattern length, then walks to the entry it falls in. With dashes 4
	// and 2, an offset of 7 becomes 1 and starts in the first dash with 3 left; -1 becomes 5 and
	// starts in the gap with 1 left.
	float offset = std::fmod(shape.dash_offset * scale, total);
	if (offset < 0.0f)
		offset += total;
	while (offset > shape.dashes[index] * scale)
	{
		offset -= shape.dashes[index] * scale;
		index = (index + 1) % shape.dashes.size();
	}
	float left = shape.dashes[index] * scale - offset;
	bool on = (index % 2) == 0;
	std::vector<point> current;
	if (on && !line.empty())
		current.push_back(line[0]);
	for (std::size_t i = 1; i < line.size(); i++)
	{
		point a = line[i - 1];
		point const b = line[i];
		float seg = std::hypot(b.x - a.x, b.y - a.y);
		int guard = 0;
		// Here seg is what remains of the line from a, and left what remains of the current dash
		// or gap. A line of length 10 with dashes 4 and 2 is cut at 4 and 6, giving the pieces 0
		// to 4 and 6 to 10. The guard bounds the work for very fine patterns.
		while (seg > left && guard++ < 100000)
		{
			float const t = left / seg;
			point const m{ a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t };
			if (on)
			{
				current.push_back(m);
				out.push_back(std::move(current));
				// A moved-from vector has unspecified contents, so it is cleared before reuse.
				current.clear();
			}
			else
				current = { m };
			on = !on;
			seg -= left;
			a = m;
			index = (index + 1) % shape.dashes.size();
			// The minimum keeps a zero-length entry from stopping progress along the line.
			left = std::max(shape.dashes[index] * scale, 1e-3f);
		}
		// The remainder carries over to the next segment, so a dash continues round a corner and
		// keeps that corner as an inner vertex for a join.
		left -= seg;
		if (on)
			current.push_back(b);
	}
	if (on && current.size() > 1)
		out.push_back(std::move(current));
}

// the colour of a paint at every pixel, as straight RGBA floats
class paint_source
{
public:
	// Keeps a reference to the paint, which must outlive this object. The type must not be NONE,
	// and a gradient needs at least one stop, with offsets in ascending order.
	paint_source(svg_image::paint const &paint, float tx, float ty, float scale, float opacity)
		: m_paint(paint)
	{
		if (paint.type == svg_image::paint_type::COLOR)
		{
			m_color[0] = float((paint.color >> 16) & 0xff) / 255.0f;
			m_color[1] = float((paint.color >> 8) & 0xff) / 255.0f;
			m_color[2] = float(paint.color & 0xff) / 255.0f;
			// Opacity goes into alpha alone because the colour channels are not premultiplied.
			m_color[3] = float(paint.color >> 24) / 255.0f * opacity;
			return;
		}
		// pixel to gradient space
		svg_image::gradient const &g = *paint.grad;
		matrix const &m = g.to_document;
		matrix const dev{ m[0] * scale, m[1] * scale, m[2] * scale, m[3] * scale, m[4] * scale + tx, m[5] * scale + ty };
		float const det = dev[0] * dev[3] - dev[1] * dev[2];
		// A gradient squashed to a line or point has no inverse. The zero matrix sends every pixel
		// to t = 0, so the whole shape gets the first table entry.
		if (std::fabs(det) < 1e-12f)
			m_inverse = matrix{ 0, 0, 0, 0, 0, 0 };
		else
		{
			float const id = 1.0f / det;
			m_inverse = matrix{ dev[3] * id, -dev[1] * id, -dev[2] * id, dev[0] * id,
					(dev[2] * dev[5] - dev[3] * dev[4]) * id, (dev[1] * dev[4] - dev[0] * dev[5]) * id };
		}
		// the stops in 256 steps
		for (int i = 0; i < 256; i++)
		{
			float const t = float(i) / 255.0f;
			auto const &stops = g.stops;
			std::uint32_t c0 = stops.front().color, c1 = c0;
			float f = 0.0f;
			if (t <= stops.front().offset)
				c0 = c1 = stops.front().color;
			else if (t >= stops.back().offset)
				c0 = c1 = stops.back().color;
			else
				for (std::size_t s = 1; s < stops.size(); s++)
					if (t <= stops[s].offset)
					{
						c0 = stops[s - 1].color;
						c1 = stops[s].color;
						float const span = stops[s].offset - stops[s - 1].offset;
						f = (span > 0.0f) ? (t - stops[s - 1].offset) / span : 1.0f;
						break;
					}
			for (int ch = 0; ch < 4; ch++)
			{
				// Maps channels 0, 1, 2 and 3 to shifts 16, 8, 0 and 24, turning 0xAARRGGBB into
				// R, G, B, A order.
				int const shift = (ch == 3) ? 24 : (16 - 8 * ch);
				float const a = float((c0 >> shift) & 0xff), b = float((c1 >> shift) & 0xff);
				m_lut[i][ch] = (a + (b - a) * f) / 255.0f;
			}
			m_lut[i][3] *= opacity;
		}
	}

	float const *at(int x, int y)
	{
		if (m_paint.type == svg_image::paint_type::COLOR)
			return m_color;
		// Samples at the pixel's centre.
		float const px = float(x) + 0.5f, py = float(y) + 0.5f;
		float const gx = px * m_inverse[0] + py * m_inverse[2] + m_inverse[4];
		float const gy = px * m_inverse[1] + py * m_inverse[3] + m_inverse[5];
		float t = (m_paint.type == svg_image::paint_type::LINEAR_GRADIENT) ? gx : std::sqrt(gx * gx + gy * gy);
		switch (m_paint.grad->spread)
		{
		case svg_image::spread_type::PAD:
			t = std::clamp(t, 0.0f, 1.0f);
			break;
		case svg_image::spread_type::REPEAT:
			t = t - std::floor(t);
			break;
		case svg_image::spread_type::REFLECT:
			// Folds t into a period of 2 and mirrors the second half: 1.25 becomes 0.75, and -0.25
			// becomes 1.75 and then 0.25.
			t = std::fabs(t - 2.0f * std::floor(t * 0.5f));
			if (t > 1.0f)
				t = 2.0f - t;
			break;
		}
		// The negated test also catches NaN, which must not reach the conversion to int below.
		if (!(t >= 0.0f))
			t = 0.0f;
		return m_lut[std::min(255, int(t * 255.0f + 0.5f))];
	}

private:
	svg_image::paint const &m_paint;
	float m_color[4] = { 0, 0, 0, 0 };
	matrix m_inverse{ 0, 0, 0, 0, 0, 0 };
	float m_lut[256][4];
};

// draws the coverage in the paint over the pixels
void composite(coverage &cov, bool evenodd, paint_source &paint, std::uint8_t *rgba, int stride)
{
	for (int y = 0; y < cov.height(); y++)
	{
		float const *const row = cov.resolve_row(y, evenodd);
		std::uint8_t *dest = rgba + std::ptrdiff_t(cov.y0() + y) * stride + std::ptrdiff_t(cov.x0()) * 4;
		for (int x = 0; x < cov.width(); x++, dest += 4)
		{
			if (row[x] <= 0.0f)
				continue;
			float const *const c = paint.at(cov.x0() + x, cov.y0() + y);
			float const sa = c[3] * row[x];
			if (sa <= 0.0f)
				continue;
			float const da = float(dest[3]) / 255.0f;
			// Source-over blending with straight alpha. The colours are weighted by alpha and
			// divided by the result's alpha, which is above zero because sa is. Half-opaque red
			// over a clear pixel stays full red at alpha 0.5; over opaque blue it gives half red,
			// half blue at alpha 1.
			float const oa = sa + da * (1.0f - sa);
			float const dw = da * (1.0f - sa);
			for (int ch = 0; ch < 3; ch++)
			{
				float const v = (c[ch] * sa + float(dest[ch]) / 255.0f * dw) / oa;
				dest[ch] = std::uint8_t(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f));
			}
			dest[3] = std::uint8_t(std::clamp(oa * 255.0f + 0.5f, 0.0f, 255.0f));
		}
	}
}

} // anonymous namespace

void svg_rasterizer::rasterize(svg_image const &image, float tx, float ty, float scale, std::uint8_t *rgba, int w, int h, int stride)
{
	if (!rgba || w <= 0 || h <= 0)
		return;
	// Clears only the w * 4 pixel bytes of each row, leaving any padding up to the stride
	// untouched.
	for (int y = 0; y < h; y++)
		std::memset(rgba + std::ptrdiff_t(y) * stride, 0, std::size_t(w) * 4);

	std::vector<point> flat;
	for (svg_image::shape const &shape : image.shapes)
	{
		if (!shape.visible || shape.opacity <= 0.0f)
			continue;

		// the pixels the shape can touch
		float const bx0 = shape.bounds[0] * scale + tx, by0 = shape.bounds[1] * scale + ty;
		float const bx1 = shape.bounds[2] * scale + tx, by1 = shape.bounds[3] * scale + ty;
		// Written as negated comparisons so that a NaN bound also skips the shape before the
		// conversions to int.
		if (!(bx0 < float(w)) || !(by0 < float(h)) || !(bx1 > 0.0f) || !(by1 > 0.0f))
			continue;
		// One pixel of margin allows for rounding. Clipping to the image here is what keeps
		// composite, which does no bounds checks, inside the pixel buffer.
		int const x0 = std::max(0, int(std::floor(bx0)) - 1), y0 = std::max(0, int(std::floor(by0)) - 1);
		int const x1 = std::min(w, int(std::ceil(bx1)) + 1), y1 = std::min(h, int(std::ceil(by1)) + 1);
		if (x0 >= x1 || y0 >= y1)
			continue;

		if (shape.fill.type != svg_image::paint_type::NONE)
		{
			// All sub-paths go into one coverage before compositing, so they can cut holes in each
			// other and overlaps are not blended twice. Their own direction is kept, since the
			// nonzero rule depends on it.
			coverage cov(m_cover, x0, y0, x1, y1);
			for (svg_image::path const &path : shape.paths)
			{
				flatten(path, tx, ty, scale, flat);
				// every sub-path is filled as if closed
				for (std::size_t i = 0; i + 1 < flat.size(); i++)
					cov.line(flat[i], flat[i + 1]);
				if (flat.size() > 1)
					cov.line(flat.back(), flat.front());
			}
			paint_source paint(shape.fill, tx, ty, scale, shape.opacity);
			composite(cov, shape.evenodd, paint, rgba, stride);
		}

		float const hw = shape.stroke_width * scale * 0.5f;
		if (shape.stroke.type != svg_image::paint_type::NONE && hw > 0.0f)
		{
			// Reuses and clears the buffer the fill used, which is possible because the fill has
			// already been composited. Drawing in this order puts the stroke on top.
			coverage cov(m_cover, x0, y0, x1, y1);
			std::vector<std::vector<point>> dashes;
			for (svg_image::path const &path : shape.paths)
			{
				flatten(path, tx, ty, scale, flat);
				if (!shape.dashes.empty())
				{
					dashes.clear();
					dash_polyline(flat, path.closed, shape, scale, dashes);
					for (auto const &dash : dashes)
						stroke_polyline(cov, dash, false, shape, hw);
				}
				else
					stroke_polyline(cov, flat, path.closed, shape, hw);
			}
			paint_source paint(shape.stroke, tx, ty, scale, shape.opacity);
			// The nonzero rule is used whatever the shape's fill rule is, because segments, joins
			// and caps overlap and even-odd would punch holes there.
			composite(cov, false, paint, rgba, stride);
		}
	}
}

} // namespace util
