// SVG pictures: a parser of the drawing subset (svg, g, path and the basic
// shapes, linear and radial gradients, transforms, styles, fill, stroke,
// dashes, opacity, display, units and the view box) into shapes made of
// cubic Bézier paths, and a rasteriser of those shapes into RGBA bytes.
// Each shape keeps the text of its <title> (or of its group's), whether it
// is shown, and its bounds including the stroke, so that callers can turn
// named shapes on and off.  Nothing outside the text is read.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace util {

class svg_image
{
public:
	// 2x3 affine matrix: x' = a x + c y + e, y' = b x + d y + f
	using matrix = std::array<float, 6>;

	enum class paint_type { NONE, COLOR, LINEAR_GRADIENT, RADIAL_GRADIENT };
	enum class spread_type { PAD, REFLECT, REPEAT };
	enum class line_join { MITER, ROUND, BEVEL };
	enum class line_cap { BUTT, ROUND, SQUARE };

	struct gradient_stop
	{
		float offset;
		std::uint32_t color;    // 0xAARRGGBB
	};

	struct gradient
	{
		bool radial = false;
		spread_type spread = spread_type::PAD;
		// from gradient space (a unit line along x, or a unit circle) to
		// document space
		matrix to_document{ 1, 0, 0, 1, 0, 0 };
		float fx = 0.0f, fy = 0.0f;     // focal point in gradient space
		std::vector<gradient_stop> stops;
	};

	struct paint
	{
		paint_type type = paint_type::NONE;
		std::uint32_t color = 0;        // 0xAARRGGBB
		std::shared_ptr<gradient> grad;
	};

	// one sub-path: a start point, then three points per cubic segment
	struct path
	{
		std::vector<float> points;
		bool closed = false;
	};

	struct shape
	{
		std::string title;
		bool visible = true;
		float bounds[4] = { 0, 0, 0, 0 };       // min x, min y, max x, max y, stroke included
		paint fill;
		paint stroke;
		float opacity = 1.0f;
		float stroke_width = 1.0f;
		float miter_limit = 4.0f;
		line_join join = line_join::MITER;
		line_cap cap = line_cap::BUTT;
		bool evenodd = false;
		std::vector<float> dashes;
		float dash_offset = 0.0f;
		std::vector<path> paths;
	};

	// parses the document; units are those the sizes come out in ("px",
	// "pt", "pc", "mm", "cm", "in") at the given dots per inch.  Returns
	// none for text that is not a well-formed SVG document.
	static std::unique_ptr<svg_image> parse(std::string_view text, char const *units = "px", float dpi = 96.0f);

	float width = 0.0f;
	float height = 0.0f;
	std::vector<shape> shapes;
	// why the last parse failed, for messages
	static std::string const &last_error();
};

class svg_rasterizer
{
public:
	// clears w x h pixels of 4 bytes (R, G, B, A; not premultiplied) each
	// row stride bytes apart, and draws the visible shapes over each other,
	// each point (x, y) going to (x * scale + tx, y * scale + ty)
	void rasterize(svg_image const &image, float tx, float ty, float scale, std::uint8_t *rgba, int w, int h, int stride);

private:
	std::vector<float> m_cover;
	std::vector<float> m_points;
};

} // namespace util
