// SVG parsing on expat.

#include "svg.h"

#include <expat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace util {

namespace {

constexpr int MAX_DEPTH = 256;
constexpr float KAPPA = 0.5522847493f;  // control distance of a quarter circle

using matrix = svg_image::matrix;

matrix multiply(matrix const &t, matrix const &s)
{
	// t applied first, then s
	return matrix{
		t[0] * s[0] + t[1] * s[2],
		t[0] * s[1] + t[1] * s[3],
		t[2] * s[0] + t[3] * s[2],
		t[2] * s[1] + t[3] * s[3],
		t[4] * s[0] + t[5] * s[2] + s[4],
		t[4] * s[1] + t[5] * s[3] + s[5] };
}

void apply(matrix const &m, float &x, float &y)
{
	float const nx = x * m[0] + y * m[2] + m[4];
	float const ny = x * m[1] + y * m[3] + m[5];
	x = nx;
	y = ny;
}

std::string_view trim(std::string_view text)
{
	while (!text.empty() && std::strchr(" \t\r\n\f", text.front()))
		text.remove_prefix(1);
	while (!text.empty() && std::strchr(" \t\r\n\f", text.back()))
		text.remove_suffix(1);
	return text;
}

// reads a number at pos; false when none is there
bool read_number(std::string_view text, std::size_t &pos, float &value)
{
	std::size_t p = pos;
	while (p < text.size() && (std::strchr(" \t\r\n,", text[p])))
		++p;
	std::size_t const start = p;
	if (p < text.size() && (text[p] == '+' || text[p] == '-'))
		++p;
	bool digits = false;
	while (p < text.size() && text[p] >= '0' && text[p] <= '9')
		++p, digits = true;
	if (p < text.size() && text[p] == '.')
	{
		++p;
		while (p < text.size() && text[p] >= '0' && text[p] <= '9')
			++p, digits = true;
	}
	if (!digits)
		return false;
	if (p < text.size() && (text[p] == 'e' || text[p] == 'E'))
	{
		std::size_t q = p + 1;
		if (q < text.size() && (text[q] == '+' || text[q] == '-'))
			++q;
		if (q < text.size() && text[q] >= '0' && text[q] <= '9')
		{
			while (q < text.size() && text[q] >= '0' && text[q] <= '9')
				++q;
			p = q;
		}
	}
	std::string const number(text.substr(start, p - start));
	double const parsed = std::strtod(number.c_str(), nullptr);
	if (!std::isfinite(parsed) || std::fabs(parsed) > 1e30)
		return false;
	value = float(parsed);
	pos = p;
	return true;
}

// an arc flag: a single 0 or 1, with or without separators
bool read_flag(std::string_view text, std::size_t &pos, float &value)
{
	std::size_t p = pos;
	while (p < text.size() && (std::strchr(" \t\r\n,", text[p])))
		++p;
	if (p < text.size() && (text[p] == '0' || text[p] == '1'))
	{
		value = float(text[p] - '0');
		pos = p + 1;
		return true;
	}
	return false;
}

struct named_color { char const *name; std::uint32_t rgb; };
constexpr named_color s_colors[] = {
	{ "black", 0x000000 }, { "white", 0xffffff }, { "red", 0xff0000 }, { "lime", 0x00ff00 }, { "green", 0x008000 },
	{ "blue", 0x0000ff }, { "yellow", 0xffff00 }, { "cyan", 0x00ffff }, { "aqua", 0x00ffff }, { "magenta", 0xff00ff },
	{ "fuchsia", 0xff00ff }, { "gray", 0x808080 }, { "grey", 0x808080 }, { "silver", 0xc0c0c0 }, { "maroon", 0x800000 },
	{ "olive", 0x808000 }, { "navy", 0x000080 }, { "purple", 0x800080 }, { "teal", 0x008080 }, { "orange", 0xffa500 },
	{ "brown", 0xa52a2a }, { "pink", 0xffc0cb }, { "gold", 0xffd700 }, { "darkgray", 0xa9a9a9 }, { "darkgrey", 0xa9a9a9 },
	{ "lightgray", 0xd3d3d3 }, { "lightgrey", 0xd3d3d3 }, { "darkred", 0x8b0000 }, { "darkgreen", 0x006400 },
	{ "darkblue", 0x00008b }, { "violet", 0xee82ee }, { "indigo", 0x4b0082 }, { "crimson", 0xdc143c },
};

// a colour as 0xRRGGBB; false when unreadable
bool parse_color(std::string_view text, std::uint32_t &rgb)
{
	text = trim(text);
	if (text.size() >= 4 && text[0] == '#')
	{
		std::string_view const hex = text.substr(1);
		std::uint32_t value = 0;
		for (char c : hex)
		{
			int d;
			if (c >= '0' && c <= '9') d = c - '0';
			else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
			else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
			else return false;
			value = (value << 4) | std::uint32_t(d);
		}
		if (hex.size() == 3)
			rgb = ((value & 0xf00) << 12) | ((value & 0xf00) << 8) | ((value & 0x0f0) << 8) | ((value & 0x0f0) << 4) | ((value & 0x00f) << 4) | (value & 0x00f);
		else if (hex.size() == 6)
			rgb = value;
		else
			return false;
		return true;
	}
	if (text.substr(0, 4) == "rgb(")
	{
		std::size_t pos = 4;
		std::uint32_t result = 0;
		for (int i = 0; i < 3; i++)
		{
			float value;
			if (!read_number(text, pos, value))
				return false;
			if (pos < text.size() && text[pos] == '%')
			{
				value = value * 2.55f;
				++pos;
			}
			result = (result << 8) | std::uint32_t(std::clamp(value, 0.0f, 255.0f) + 0.5f);
		}
		rgb = result;
		return true;
	}
	std::string lower(text);
	std::transform(lower.begin(), lower.end(), lower.begin(), [] (unsigned char c) { return char(std::tolower(c)); });
	for (named_color const &c : s_colors)
		if (lower == c.name)
		{
			rgb = c.rgb;
			return true;
		}
	return false;
}

// drawing state inherited by child elements
struct attr_state
{
	matrix xform{ 1, 0, 0, 1, 0, 0 };
	svg_image::paint_type fill_type = svg_image::paint_type::COLOR;
	std::uint32_t fill_color = 0x000000;
	std::string fill_ref;
	svg_image::paint_type stroke_type = svg_image::paint_type::NONE;
	std::uint32_t stroke_color = 0x000000;
	std::string stroke_ref;
	float opacity = 1.0f;
	float fill_opacity = 1.0f;
	float stroke_opacity = 1.0f;
	float stroke_width = 1.0f;
	float miter_limit = 4.0f;
	svg_image::line_join join = svg_image::line_join::MITER;
	svg_image::line_cap cap = svg_image::line_cap::BUTT;
	bool evenodd = false;
	std::vector<float> dashes;
	float dash_offset = 0.0f;
	bool visible = true;
};

// a length as given, resolved once the viewport is known
struct length
{
	float value = 0.0f;
	bool percent = false;
	bool set = false;
};

struct gradient_def
{
	bool radial = false;
	std::string href;
	length x1, y1, x2, y2, cx, cy, r, fx, fy;
	bool user_space = false, have_units = false;
	matrix xform{ 1, 0, 0, 1, 0, 0 };
	bool have_xform = false;
	svg_image::spread_type spread = svg_image::spread_type::PAD;
	bool have_spread = false;
	std::vector<svg_image::gradient_stop> stops;
};

struct element
{
	enum kind_t { CONTAINER, SHAPE, GRADIENT, OTHER } kind = OTHER;
	std::size_t first_shape = 0;    // shapes made inside
	std::size_t shape_index = 0;    // a shape element's own shape
	std::string title;
};

struct pending_shape
{
	std::string fill_ref, stroke_ref;
	float fill_opacity = 1.0f, stroke_opacity = 1.0f;
};

class parser
{
public:
	parser(float dpi) : m_dpi(dpi) { m_states.emplace_back(); }

	bool run(std::string_view text);
	std::unique_ptr<svg_image> finish(char const *units);
	std::string error;

private:
	static void start_cb(void *data, XML_Char const *name, XML_Char const **attrs) { static_cast<parser *>(data)->start(name, attrs); }
	static void end_cb(void *data, XML_Char const *name) { static_cast<parser *>(data)->end(name); }
	static void text_cb(void *data, XML_Char const *s, int len) { static_cast<parser *>(data)->text(s, len); }

	void start(char const *name, char const **attrs);
	void end(char const *name);
	void text(char const *s, int len);

	void parse_attribute(std::string_view name, std::string_view value);
	void parse_style(std::string_view style);
	bool parse_shape_geometry(std::string_view name, char const **attrs, std::vector<svg_image::path> &paths);
	void parse_path_data(std::string_view d, std::vector<svg_image::path> &paths);
	void parse_transform(std::string_view text, matrix &out);
	float to_user(std::string_view text, int axis);
	length parse_length(std::string_view text);
	float resolve(length const &l, int axis) const;
	void add_shape(std::vector<svg_image::path> &&paths);
	bool resolve_gradient(std::string const &id, svg_image::shape const &shape, float opacity, svg_image::paint &paint, int depth = 0);

	XML_Parser m_xml = nullptr;
	float m_dpi;
	std::vector<attr_state> m_states;
	std::vector<element> m_elements;
	int m_skip = 0;
	int m_defs = 0;
	bool m_in_title = false;
	std::string m_title_text;
	bool m_have_root = false;
	float m_view[4] = { 0, 0, 0, 0 };
	bool m_have_view = false;
	length m_width, m_height;
	std::string m_align = "xMidYMid";
	bool m_slice = false;
	std::map<std::string, gradient_def> m_gradients;
	gradient_def *m_current_gradient = nullptr;
	svg_image m_image;
	std::vector<pending_shape> m_pending;
	// path building
	float m_cx = 0, m_cy = 0, m_sx = 0, m_sy = 0, m_lcx = 0, m_lcy = 0;
};

bool parser::run(std::string_view text)
{
	m_xml = XML_ParserCreate(nullptr);
	if (!m_xml)
	{
		error = "out of memory";
		return false;
	}
	XML_SetUserData(m_xml, this);
	XML_SetElementHandler(m_xml, &start_cb, &end_cb);
	XML_SetCharacterDataHandler(m_xml, &text_cb);
	XML_SetParamEntityParsing(m_xml, XML_PARAM_ENTITY_PARSING_NEVER);
	bool ok = true;
	std::size_t pos = 0;
	do
	{
		std::size_t const chunk = std::min<std::size_t>(text.size() - pos, 1 << 30);
		bool const last = pos + chunk == text.size();
		if (XML_Parse(m_xml, text.data() + pos, int(chunk), last) == XML_STATUS_ERROR)
		{
			if (error.empty())
				error = std::string("XML error: ") + XML_ErrorString(XML_GetErrorCode(m_xml)) + " at line " + std::to_string(XML_GetCurrentLineNumber(m_xml));
			ok = false;
			break;
		}
		pos += chunk;
	}
	while (pos < text.size());
	XML_ParserFree(m_xml);
	m_xml = nullptr;
	if (ok && !m_have_root)
	{
		error = "no svg element";
		ok = false;
	}
	return ok;
}

length parser::parse_length(std::string_view text)
{
	length result;
	std::size_t pos = 0;
	float value;
	text = trim(text);
	if (!read_number(text, pos, value))
		return result;
	std::string_view const unit = trim(text.substr(pos));
	result.set = true;
	if (unit == "%")
	{
		result.percent = true;
		result.value = value / 100.0f;
		return result;
	}
	float factor = 1.0f;
	if (unit == "pt") factor = m_dpi / 72.0f;
	else if (unit == "pc") factor = m_dpi / 6.0f;
	else if (unit == "mm") factor = m_dpi / 25.4f;
	else if (unit == "cm") factor = m_dpi / 2.54f;
	else if (unit == "in") factor = m_dpi;
	else if (unit == "em") factor = 16.0f;
	else if (unit == "ex") factor = 8.0f;
	result.value = value * factor;
	return result;
}

float parser::resolve(length const &l, int axis) const
{
	if (!l.percent)
		return l.value;
	float const w = m_have_view ? m_view[2] : resolve(m_width, 0);
	float const h = m_have_view ? m_view[3] : resolve(m_height, 1);
	if (axis == 0)
		return l.value * w;
	if (axis == 1)
		return l.value * h;
	return l.value * std::sqrt(w * w + h * h) / std::sqrt(2.0f);
}

float parser::to_user(std::string_view text, int axis)
{
	return resolve(parse_length(text), axis);
}

void parser::parse_transform(std::string_view text, matrix &out)
{
	std::size_t pos = 0;
	while (pos < text.size())
	{
		while (pos < text.size() && std::strchr(" \t\r\n,", text[pos]))
			++pos;
		std::size_t const name_start = pos;
		while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos])))
			++pos;
		std::string_view const name = text.substr(name_start, pos - name_start);
		while (pos < text.size() && text[pos] != '(')
			++pos;
		if (pos >= text.size() || name.empty())
			return;
		++pos;
		float args[6] = { 0, 0, 0, 0, 0, 0 };
		int count = 0;
		while (count < 6 && read_number(text, pos, args[count]))
			++count;
		while (pos < text.size() && text[pos] != ')')
			++pos;
		if (pos < text.size())
			++pos;

		matrix m{ 1, 0, 0, 1, 0, 0 };
		if (name == "matrix" && count == 6)
			m = matrix{ args[0], args[1], args[2], args[3], args[4], args[5] };
		else if (name == "translate" && count >= 1)
			m = matrix{ 1, 0, 0, 1, args[0], count > 1 ? args[1] : 0.0f };
		else if (name == "scale" && count >= 1)
			m = matrix{ args[0], 0, 0, count > 1 ? args[1] : args[0], 0, 0 };
		else if (name == "rotate" && count >= 1)
		{
			float const a = args[0] * 3.14159265f / 180.0f;
			float const c = std::cos(a), s = std::sin(a);
			m = matrix{ c, s, -s, c, 0, 0 };
			if (count >= 3)
			{
				m = multiply(matrix{ 1, 0, 0, 1, -args[1], -args[2] }, m);
				m = multiply(m, matrix{ 1, 0, 0, 1, args[1], args[2] });
			}
		}
		else if (name == "skewX" && count >= 1)
			m = matrix{ 1, 0, std::tan(args[0] * 3.14159265f / 180.0f), 1, 0, 0 };
		else if (name == "skewY" && count >= 1)
			m = matrix{ 1, std::tan(args[0] * 3.14159265f / 180.0f), 0, 1, 0, 0 };
		// later transforms in the list apply first
		out = multiply(m, out);
	}
}

void parser::parse_style(std::string_view style)
{
	while (!style.empty())
	{
		std::size_t const semi = style.find(';');
		std::string_view const item = style.substr(0, semi);
		std::size_t const colon = item.find(':');
		if (colon != std::string_view::npos)
			parse_attribute(trim(item.substr(0, colon)), trim(item.substr(colon + 1)));
		if (semi == std::string_view::npos)
			break;
		style.remove_prefix(semi + 1);
	}
}

void parser::parse_attribute(std::string_view name, std::string_view value)
{
	attr_state &s = m_states.back();
	value = trim(value);
	auto paint = [&] (svg_image::paint_type &type, std::uint32_t &color, std::string &ref)
	{
		if (value == "none")
			type = svg_image::paint_type::NONE;
		else if (value.substr(0, 5) == "url(#")
		{
			std::size_t const close = value.find(')');
			ref = std::string(value.substr(5, close == std::string_view::npos ? std::string_view::npos : close - 5));
			type = svg_image::paint_type::LINEAR_GRADIENT;  // settled when resolved
		}
		else if (parse_color(value, color))
			type = svg_image::paint_type::COLOR;
	};
	auto number = [&] (float fallback)
	{
		std::size_t pos = 0;
		float v;
		return read_number(value, pos, v) ? v : fallback;
	};

	if (name == "style")
		parse_style(value);
	else if (name == "fill")
		paint(s.fill_type, s.fill_color, s.fill_ref);
	else if (name == "stroke")
		paint(s.stroke_type, s.stroke_color, s.stroke_ref);
	else if (name == "opacity")
		s.opacity *= std::clamp(number(1.0f), 0.0f, 1.0f);
	else if (name == "fill-opacity")
		s.fill_opacity = std::clamp(number(1.0f), 0.0f, 1.0f);
	else if (name == "stroke-opacity")
		s.stroke_opacity = std::clamp(number(1.0f), 0.0f, 1.0f);
	else if (name == "stroke-width")
		s.stroke_width = std::max(0.0f, to_user(value, 2));
	else if (name == "stroke-miterlimit")
		s.miter_limit = std::max(1.0f, number(4.0f));
	else if (name == "stroke-linejoin")
		s.join = (value == "round") ? svg_image::line_join::ROUND : (value == "bevel") ? svg_image::line_join::BEVEL : svg_image::line_join::MITER;
	else if (name == "stroke-linecap")
		s.cap = (value == "round") ? svg_image::line_cap::ROUND : (value == "square") ? svg_image::line_cap::SQUARE : svg_image::line_cap::BUTT;
	else if (name == "fill-rule")
		s.evenodd = value == "evenodd";
	else if (name == "stroke-dasharray")
	{
		s.dashes.clear();
		if (value != "none")
		{
			std::size_t pos = 0;
			float v;
			while (s.dashes.size() < 64 && read_number(value, pos, v))
				s.dashes.push_back(std::fabs(v));
			if (s.dashes.size() % 2)
			{
				std::vector<float> const copy = s.dashes;
				s.dashes.insert(s.dashes.end(), copy.begin(), copy.end());
			}
			float total = 0.0f;
			for (float d : s.dashes)
				total += d;
			if (total <= 0.0f)
				s.dashes.clear();
		}
	}
	else if (name == "stroke-dashoffset")
		s.dash_offset = number(0.0f);
	else if (name == "display")
		s.visible = s.visible && value != "none";
	else if (name == "transform")
	{
		matrix m{ 1, 0, 0, 1, 0, 0 };
		parse_transform(value, m);
		s.xform = multiply(m, s.xform);
	}
}

void parser::start(char const *name, char const **attrs)
{
	if (int(m_elements.size()) >= MAX_DEPTH)
	{
		error = "elements nested too deeply";
		XML_StopParser(m_xml, XML_FALSE);
		return;
	}
	m_states.push_back(m_states.back());
	m_elements.emplace_back();
	element &el = m_elements.back();
	el.first_shape = m_image.shapes.size();
	if (m_skip)
	{
		++m_skip;
		return;
	}

	// the namespace prefix of svg: elements is ignored
	std::string_view tag(name);
	if (tag.substr(0, 4) == "svg:")
		tag.remove_prefix(4);

	auto attribute = [attrs] (char const *which) -> char const *
	{
		for (int i = 0; attrs[i]; i += 2)
			if (!std::strcmp(attrs[i], which))
				return attrs[i + 1];
		return nullptr;
	};

	if (tag == "title")
	{
		m_in_title = true;
		m_title_text.clear();
		return;
	}
	if (tag == "stop" && m_current_gradient)
	{
		float offset = 0.0f;
		std::uint32_t color = 0x000000;
		float opacity = 1.0f;
		auto stop_attr = [&] (std::string_view n, std::string_view v)
		{
			if (n == "offset")
			{
				length const l = parse_length(v);
				offset = l.percent ? l.value : l.value;
			}
			else if (n == "stop-color")
				parse_color(v, color);
			else if (n == "stop-opacity")
			{
				std::size_t pos = 0;
				float o;
				if (read_number(v, pos, o))
					opacity = std::clamp(o, 0.0f, 1.0f);
			}
		};
		for (int i = 0; attrs[i]; i += 2)
		{
			if (!std::strcmp(attrs[i], "style"))
			{
				std::string_view style(attrs[i + 1]);
				while (!style.empty())
				{
					std::size_t const semi = style.find(';');
					std::string_view const item = style.substr(0, semi);
					std::size_t const colon = item.find(':');
					if (colon != std::string_view::npos)
						stop_attr(trim(item.substr(0, colon)), trim(item.substr(colon + 1)));
					if (semi == std::string_view::npos)
						break;
					style.remove_prefix(semi + 1);
				}
			}
			else
				stop_attr(attrs[i], attrs[i + 1]);
		}
		offset = std::clamp(offset, 0.0f, 1.0f);
		if (!m_current_gradient->stops.empty())
			offset = std::max(offset, m_current_gradient->stops.back().offset);
		std::uint32_t const alpha = std::uint32_t(opacity * 255.0f + 0.5f);
		m_current_gradient->stops.push_back(svg_image::gradient_stop{ offset, (alpha << 24) | color });
		return;
	}
	if (tag == "linearGradient" || tag == "radialGradient")
	{
		el.kind = element::GRADIENT;
		char const *const id = attribute("id");
		gradient_def &g = m_gradients[id ? id : ""];
		g = gradient_def();
		g.radial = tag == "radialGradient";
		for (int i = 0; attrs[i]; i += 2)
		{
			std::string_view const n(attrs[i]), v(attrs[i + 1]);
			if (n == "x1") g.x1 = parse_length(v);
			else if (n == "y1") g.y1 = parse_length(v);
			else if (n == "x2") g.x2 = parse_length(v);
			else if (n == "y2") g.y2 = parse_length(v);
			else if (n == "cx") g.cx = parse_length(v);
			else if (n == "cy") g.cy = parse_length(v);
			else if (n == "r") g.r = parse_length(v);
			else if (n == "fx") g.fx = parse_length(v);
			else if (n == "fy") g.fy = parse_length(v);
			else if (n == "gradientUnits") { g.have_units = true; g.user_space = v == "userSpaceOnUse"; }
			else if (n == "gradientTransform") { g.have_xform = true; parse_transform(v, g.xform); }
			else if (n == "spreadMethod")
			{
				g.have_spread = true;
				g.spread = (v == "reflect") ? svg_image::spread_type::REFLECT : (v == "repeat") ? svg_image::spread_type::REPEAT : svg_image::spread_type::PAD;
			}
			else if ((n == "xlink:href" || n == "href") && !v.empty() && v[0] == '#')
				g.href = std::string(v.substr(1));
		}
		m_current_gradient = &g;
		return;
	}

	bool const container = tag == "svg" || tag == "g" || tag == "a" || tag == "switch" || tag == "defs";
	bool const shape = tag == "path" || tag == "rect" || tag == "circle" || tag == "ellipse" || tag == "line" || tag == "polyline" || tag == "polygon";
	if (!container && !shape)
	{
		// everything else is skipped with its children
		m_skip = 1;
		return;
	}

	if (tag == "svg" && !m_have_root)
	{
		m_have_root = true;
		if (char const *const w = attribute("width"))
			m_width = parse_length(w);
		if (char const *const h = attribute("height"))
			m_height = parse_length(h);
		if (char const *const vb = attribute("viewBox"))
		{
			std::string_view const text(vb);
			std::size_t pos = 0;
			int count = 0;
			while (count < 4 && read_number(text, pos, m_view[count]))
				++count;
			m_have_view = count == 4 && m_view[2] > 0.0f && m_view[3] > 0.0f;
		}
		if (char const *const par = attribute("preserveAspectRatio"))
		{
			std::string_view const text(par);
			m_align = std::string(trim(text.substr(0, text.find(' '))));
			m_slice = text.find("slice") != std::string_view::npos;
		}
	}

	for (int i = 0; attrs[i]; i += 2)
		if (std::strcmp(attrs[i], "style"))
			parse_attribute(attrs[i], attrs[i + 1]);
	if (char const *const style = attribute("style"))
		parse_style(style);

	if (tag == "defs")
		++m_defs;

	if (container)
	{
		el.kind = element::CONTAINER;
		return;
	}

	std::vector<svg_image::path> paths;
	if (parse_shape_geometry(tag, attrs, paths) && !m_defs)
	{
		el.kind = element::SHAPE;
		el.shape_index = m_image.shapes.size();
		add_shape(std::move(paths));
	}
}

void parser::end(char const *name)
{
	if (m_elements.empty())
		return;
	std::string_view tag(name);
	if (tag.substr(0, 4) == "svg:")
		tag.remove_prefix(4);

	element const el = std::move(m_elements.back());
	m_elements.pop_back();
	m_states.pop_back();
	if (m_skip)
	{
		--m_skip;
		return;
	}

	if (tag == "title" && m_in_title)
	{
		m_in_title = false;
		if (!m_elements.empty())
		{
			element &parent = m_elements.back();
			std::string const title(trim(m_title_text));
			if (parent.kind == element::SHAPE)
				m_image.shapes[parent.shape_index].title = title;
			else
				parent.title = title;
		}
		return;
	}
	if (el.kind == element::GRADIENT)
		m_current_gradient = nullptr;
	if (tag == "defs" && m_defs)
		--m_defs;

	// a group's title names the shapes inside it that have none of their own
	if (el.kind == element::CONTAINER && !el.title.empty())
		for (std::size_t i = el.first_shape; i < m_image.shapes.size(); i++)
			if (m_image.shapes[i].title.empty())
				m_image.shapes[i].title = el.title;
}

void parser::text(char const *s, int len)
{
	if (m_in_title && !m_skip && m_title_text.size() < 4096)
		m_title_text.append(s, std::size_t(len));
}

void parser::add_shape(std::vector<svg_image::path> &&paths)
{
	attr_state const &s = m_states.back();
	svg_image::shape &shape = m_image.shapes.emplace_back();
	pending_shape &pending = m_pending.emplace_back();
	shape.visible = s.visible;
	shape.opacity = s.opacity;
	shape.evenodd = s.evenodd;
	shape.join = s.join;
	shape.cap = s.cap;
	shape.miter_limit = s.miter_limit;
	float const scale = std::sqrt(std::fabs(s.xform[0] * s.xform[3] - s.xform[1] * s.xform[2]));
	shape.stroke_width = s.stroke_width * scale;
	shape.dashes = s.dashes;
	for (float &d : shape.dashes)
		d *= scale;
	shape.dash_offset = s.dash_offset * scale;

	shape.fill.type = s.fill_type;
	shape.fill.color = (std::uint32_t(s.fill_opacity * 255.0f + 0.5f) << 24) | s.fill_color;
	pending.fill_ref = (s.fill_type == svg_image::paint_type::LINEAR_GRADIENT) ? s.fill_ref : std::string();
	pending.fill_opacity = s.fill_opacity;
	shape.stroke.type = s.stroke_type;
	shape.stroke.color = (std::uint32_t(s.stroke_opacity * 255.0f + 0.5f) << 24) | s.stroke_color;
	pending.stroke_ref = (s.stroke_type == svg_image::paint_type::LINEAR_GRADIENT) ? s.stroke_ref : std::string();
	pending.stroke_opacity = s.stroke_opacity;

	for (svg_image::path &p : paths)
		for (std::size_t i = 0; i + 1 < p.points.size(); i += 2)
			apply(s.xform, p.points[i], p.points[i + 1]);
	shape.paths = std::move(paths);
}

bool parser::parse_shape_geometry(std::string_view tag, char const **attrs, std::vector<svg_image::path> &paths)
{
	auto attribute = [attrs] (char const *which) -> std::string_view
	{
		for (int i = 0; attrs[i]; i += 2)
			if (!std::strcmp(attrs[i], which))
				return attrs[i + 1];
		return std::string_view();
	};
	auto num = [&] (char const *which, int axis) { return to_user(attribute(which), axis); };

	auto ellipse = [&paths] (float cx, float cy, float rx, float ry)
	{
		svg_image::path &p = paths.emplace_back();
		p.closed = true;
		float const kx = rx * KAPPA, ky = ry * KAPPA;
		p.points = {
			cx + rx, cy,
			cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry,
			cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy,
			cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry,
			cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy };
	};

	if (tag == "path")
		parse_path_data(attribute("d"), paths);
	else if (tag == "rect")
	{
		float const x = num("x", 0), y = num("y", 1), w = num("width", 0), h = num("height", 1);
		float rx = num("rx", 0), ry = num("ry", 1);
		if (w <= 0.0f || h <= 0.0f)
			return false;
		bool const have_rx = !attribute("rx").empty(), have_ry = !attribute("ry").empty();
		if (have_rx && !have_ry) ry = rx;
		if (have_ry && !have_rx) rx = ry;
		rx = std::clamp(rx, 0.0f, w / 2);
		ry = std::clamp(ry, 0.0f, h / 2);
		svg_image::path &p = paths.emplace_back();
		p.closed = true;
		auto line = [&p] (float x1, float y1)
		{
			float const x0 = p.points[p.points.size() - 2], y0 = p.points[p.points.size() - 1];
			p.points.insert(p.points.end(), { x0 + (x1 - x0) / 3, y0 + (y1 - y0) / 3, x1 - (x1 - x0) / 3, y1 - (y1 - y0) / 3, x1, y1 });
		};
		if (rx <= 0.0f || ry <= 0.0f)
		{
			p.points = { x, y };
			line(x + w, y);
			line(x + w, y + h);
			line(x, y + h);
			line(x, y);
		}
		else
		{
			float const kx = rx * (1 - KAPPA), ky = ry * (1 - KAPPA);
			p.points = { x + rx, y };
			line(x + w - rx, y);
			p.points.insert(p.points.end(), { x + w - kx, y, x + w, y + ky, x + w, y + ry });
			line(x + w, y + h - ry);
			p.points.insert(p.points.end(), { x + w, y + h - ky, x + w - kx, y + h, x + w - rx, y + h });
			line(x + rx, y + h);
			p.points.insert(p.points.end(), { x + kx, y + h, x, y + h - ky, x, y + h - ry });
			line(x, y + ry);
			p.points.insert(p.points.end(), { x, y + ky, x + kx, y, x + rx, y });
		}
	}
	else if (tag == "circle")
	{
		float const r = num("r", 2);
		if (r <= 0.0f)
			return false;
		ellipse(num("cx", 0), num("cy", 1), r, r);
	}
	else if (tag == "ellipse")
	{
		float const rx = num("rx", 0), ry = num("ry", 1);
		if (rx <= 0.0f || ry <= 0.0f)
			return false;
		ellipse(num("cx", 0), num("cy", 1), rx, ry);
	}
	else if (tag == "line")
	{
		float const x1 = num("x1", 0), y1 = num("y1", 1), x2 = num("x2", 0), y2 = num("y2", 1);
		svg_image::path &p = paths.emplace_back();
		p.points = { x1, y1, x1 + (x2 - x1) / 3, y1 + (y2 - y1) / 3, x2 - (x2 - x1) / 3, y2 - (y2 - y1) / 3, x2, y2 };
	}
	else if (tag == "polyline" || tag == "polygon")
	{
		std::string_view const text = attribute("points");
		std::size_t pos = 0;
		float x, y;
		std::string d;
		bool first = true;
		while (read_number(text, pos, x) && read_number(text, pos, y))
		{
			d += (first ? "M" : "L") + std::to_string(x) + " " + std::to_string(y) + " ";
			first = false;
		}
		if (first)
			return false;
		if (tag == "polygon")
			d += "Z";
		parse_path_data(d, paths);
	}
	return !paths.empty();
}

void parser::parse_path_data(std::string_view d, std::vector<svg_image::path> &paths)
{
	svg_image::path *current = nullptr;
	char command = 0;
	std::size_t pos = 0;
	m_cx = m_cy = m_sx = m_sy = m_lcx = m_lcy = 0.0f;
	char previous = 0;

	auto cubic = [&] (float x1, float y1, float x2, float y2, float x, float y)
	{
		if (!current)
		{
			current = &paths.emplace_back();
			current->points = { m_cx, m_cy };
		}
		current->points.insert(current->points.end(), { x1, y1, x2, y2, x, y });
		m_lcx = x2;
		m_lcy = y2;
		m_cx = x;
		m_cy = y;
	};
	auto line = [&] (float x, float y)
	{
		cubic(m_cx + (x - m_cx) / 3, m_cy + (y - m_cy) / 3, x - (x - m_cx) / 3, y - (y - m_cy) / 3, x, y);
		m_lcx = m_cx;
		m_lcy = m_cy;
	};
	auto quad = [&] (float qx, float qy, float x, float y)
	{
		cubic(m_cx + 2.0f / 3.0f * (qx - m_cx), m_cy + 2.0f / 3.0f * (qy - m_cy), x + 2.0f / 3.0f * (qx - x), y + 2.0f / 3.0f * (qy - y), x, y);
		m_lcx = qx;
		m_lcy = qy;
	};

	while (pos < d.size())
	{
		while (pos < d.size() && std::strchr(" \t\r\n,", d[pos]))
			++pos;
		if (pos >= d.size())
			break;
		char const c = d[pos];
		if (std::isalpha(static_cast<unsigned char>(c)))
		{
			command = c;
			++pos;
			if (command == 'Z' || command == 'z')
			{
				if (current)
				{
					if (m_cx != m_sx || m_cy != m_sy)
						line(m_sx, m_sy);
					current->closed = true;
				}
				current = nullptr;
				m_cx = m_sx;
				m_cy = m_sy;
				previous = command;
				continue;
			}
			if (!std::strchr("MmLlHhVvCcSsQqTtAa", command))
				return;
		}
		else if (!command || command == 'Z' || command == 'z')
			return;

		bool const rel = std::islower(static_cast<unsigned char>(command));
		float const ox = rel ? m_cx : 0.0f, oy = rel ? m_cy : 0.0f;
		float a[7];
		auto args = [&] (int n)
		{
			for (int i = 0; i < n; i++)
				if (!read_number(d, pos, a[i]))
					return false;
			return true;
		};

		switch (std::toupper(static_cast<unsigned char>(command)))
		{
		case 'M':
			if (!args(2))
				return;
			current = nullptr;
			m_cx = m_sx = a[0] + ox;
			m_cy = m_sy = a[1] + oy;
			m_lcx = m_cx;
			m_lcy = m_cy;
			current = &paths.emplace_back();
			current->points = { m_cx, m_cy };
			// further pairs are lines
			command = rel ? 'l' : 'L';
			break;
		case 'L':
			if (!args(2)) return;
			line(a[0] + ox, a[1] + oy);
			break;
		case 'H':
			if (!args(1)) return;
			line(a[0] + ox, m_cy);
			break;
		case 'V':
			if (!args(1)) return;
			line(m_cx, a[0] + oy);
			break;
		case 'C':
			if (!args(6)) return;
			cubic(a[0] + ox, a[1] + oy, a[2] + ox, a[3] + oy, a[4] + ox, a[5] + oy);
			break;
		case 'S':
		{
			if (!args(4)) return;
			bool const smooth = std::strchr("CcSs", previous) != nullptr;
			float const x1 = smooth ? 2 * m_cx - m_lcx : m_cx, y1 = smooth ? 2 * m_cy - m_lcy : m_cy;
			cubic(x1, y1, a[0] + ox, a[1] + oy, a[2] + ox, a[3] + oy);
			break;
		}
		case 'Q':
			if (!args(4)) return;
			quad(a[0] + ox, a[1] + oy, a[2] + ox, a[3] + oy);
			break;
		case 'T':
		{
			if (!args(2)) return;
			bool const smooth = std::strchr("QqTt", previous) != nullptr;
			float const qx = smooth ? 2 * m_cx - m_lcx : m_cx, qy = smooth ? 2 * m_cy - m_lcy : m_cy;
			quad(qx, qy, a[0] + ox, a[1] + oy);
			break;
		}
		case 'A':
		{
			if (!read_number(d, pos, a[0]) || !read_number(d, pos, a[1]) || !read_number(d, pos, a[2])
					|| !read_flag(d, pos, a[3]) || !read_flag(d, pos, a[4]) || !read_number(d, pos, a[5]) || !read_number(d, pos, a[6]))
				return;
			float rx = std::fabs(a[0]), ry = std::fabs(a[1]);
			float const x2 = a[5] + ox, y2 = a[6] + oy;
			float const x1 = m_cx, y1 = m_cy;
			if (rx == 0.0f || ry == 0.0f || (x1 == x2 && y1 == y2))
			{
				line(x2, y2);
				break;
			}
			// endpoint to centre form
			float const phi = a[2] * 3.14159265f / 180.0f;
			float const cp = std::cos(phi), sp = std::sin(phi);
			float const dx = (x1 - x2) / 2, dy = (y1 - y2) / 2;
			float const x1p = cp * dx + sp * dy, y1p = -sp * dx + cp * dy;
			float const lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
			if (lambda > 1.0f)
			{
				rx *= std::sqrt(lambda);
				ry *= std::sqrt(lambda);
			}
			float num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
			float const den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
			float coef = (den > 0.0f && num > 0.0f) ? std::sqrt(num / den) : 0.0f;
			if ((a[3] != 0.0f) == (a[4] != 0.0f))
				coef = -coef;
			float const cxp = coef * rx * y1p / ry, cyp = -coef * ry * x1p / rx;
			float const cx = cp * cxp - sp * cyp + (x1 + x2) / 2, cy = sp * cxp + cp * cyp + (y1 + y2) / 2;
			auto angle = [] (float ux, float uy, float vx, float vy)
			{
				return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
			};
			float const t1 = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
			float dt = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
			if (a[4] == 0.0f && dt > 0)
				dt -= 2 * 3.14159265f;
			else if (a[4] != 0.0f && dt < 0)
				dt += 2 * 3.14159265f;
			int const segments = std::clamp(int(std::ceil(std::fabs(dt) / (3.14159265f / 2) - 0.001f)), 1, 4);
			float const step = dt / float(segments);
			float const k = 4.0f / 3.0f * std::tan(step / 4);
			float t = t1;
			for (int i = 0; i < segments; i++)
			{
				float const c1 = std::cos(t), s1 = std::sin(t), c2 = std::cos(t + step), s2 = std::sin(t + step);
				auto point = [&] (float ex, float ey, float &px, float &py)
				{
					px = cx + cp * rx * ex - sp * ry * ey;
					py = cy + sp * rx * ex + cp * ry * ey;
				};
				float p1x, p1y, p2x, p2y, p3x, p3y;
				point(c1 - k * s1, s1 + k * c1, p1x, p1y);
				point(c2 + k * s2, s2 - k * c2, p2x, p2y);
				point(c2, s2, p3x, p3y);
				if (i == segments - 1)
				{
					p3x = x2;
					p3y = y2;
				}
				cubic(p1x, p1y, p2x, p2y, p3x, p3y);
				t += step;
			}
			break;
		}
		default:
			return;
		}
		previous = command;
	}
}

bool parser::resolve_gradient(std::string const &id, svg_image::shape const &shape, float opacity, svg_image::paint &paint, int depth)
{
	auto found = m_gradients.find(id);
	if (found == m_gradients.end())
		return false;

	// attributes not given come from the gradients it refers to
	gradient_def g = found->second;
	std::string href = g.href;
	for (int i = 0; i < 32 && !href.empty(); i++)
	{
		auto const base = m_gradients.find(href);
		if (base == m_gradients.end())
			break;
		gradient_def const &b = base->second;
		if (g.stops.empty()) g.stops = b.stops;
		auto inherit = [] (length &l, length const &from) { if (!l.set) l = from.set ? from : l; };
		inherit(g.x1, b.x1); inherit(g.y1, b.y1); inherit(g.x2, b.x2); inherit(g.y2, b.y2);
		inherit(g.cx, b.cx); inherit(g.cy, b.cy); inherit(g.r, b.r); inherit(g.fx, b.fx); inherit(g.fy, b.fy);
		if (!g.have_units && b.have_units) { g.have_units = true; g.user_space = b.user_space; }
		if (!g.have_xform && b.have_xform) { g.have_xform = true; g.xform = b.xform; }
		if (!g.have_spread && b.have_spread) { g.have_spread = true; g.spread = b.spread; }
		href = b.href;
	}
	if (g.stops.empty())
		return false;

	auto grad = std::make_shared<svg_image::gradient>();
	grad->radial = g.radial;
	grad->spread = g.spread;
	grad->stops = g.stops;
	for (auto &stop : grad->stops)
		stop.color = (std::uint32_t((stop.color >> 24) * opacity + 0.5f) << 24) | (stop.color & 0xffffff);

	// the bounding box of the shape's geometry, for object-relative units
	float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
	for (auto const &p : shape.paths)
		for (std::size_t i = 0; i + 1 < p.points.size(); i += 2)
		{
			bx0 = std::min(bx0, p.points[i]); bx1 = std::max(bx1, p.points[i]);
			by0 = std::min(by0, p.points[i + 1]); by1 = std::max(by1, p.points[i + 1]);
		}
	if (bx0 > bx1)
		bx0 = by0 = bx1 = by1 = 0.0f;

	auto value = [&] (length const &l, float fallback, int axis)
	{
		if (!l.set)
			return fallback;
		if (g.user_space)
			return resolve(l, axis);
		return l.value;     // fractions of the box
	};

	matrix space{ 1, 0, 0, 1, 0, 0 };
	if (!g.radial)
	{
		float const x1 = value(g.x1, 0.0f, 0), y1 = value(g.y1, 0.0f, 1);
		float const x2 = value(g.x2, g.user_space ? resolve(length{ 1.0f, true, true }, 0) : 1.0f, 0), y2 = value(g.y2, 0.0f, 1);
		float const dx = x2 - x1, dy = y2 - y1;
		// the unit x axis becomes the gradient vector
		space = matrix{ dx, dy, -dy, dx, x1, y1 };
	}
	else
	{
		float const cx = value(g.cx, g.user_space ? resolve(length{ 0.5f, true, true }, 0) : 0.5f, 0);
		float const cy = value(g.cy, g.user_space ? resolve(length{ 0.5f, true, true }, 1) : 0.5f, 1);
		float const r = value(g.r, g.user_space ? resolve(length{ 0.5f, true, true }, 2) : 0.5f, 2);
		float const fx = value(g.fx, cx, 0), fy = value(g.fy, cy, 1);
		space = matrix{ r, 0, 0, r, cx, cy };
		grad->fx = (r != 0.0f) ? (fx - cx) / r : 0.0f;
		grad->fy = (r != 0.0f) ? (fy - cy) / r : 0.0f;
	}
	if (g.have_xform)
		space = multiply(space, g.xform);
	if (!g.user_space)
		space = multiply(space, matrix{ bx1 - bx0, 0, 0, by1 - by0, bx0, by0 });
	// gradients in user space follow the shape's transform; the shape's
	// points are already in document space, so that transform is not known
	// here any more: user-space gradients are taken in document space
	grad->to_document = space;
	paint.type = g.radial ? svg_image::paint_type::RADIAL_GRADIENT : svg_image::paint_type::LINEAR_GRADIENT;
	paint.grad = std::move(grad);
	return true;
}

std::unique_ptr<svg_image> parser::finish(char const *units)
{
	// gradients by reference, now that every one is known
	for (std::size_t i = 0; i < m_image.shapes.size(); i++)
	{
		svg_image::shape &shape = m_image.shapes[i];
		pending_shape const &pending = m_pending[i];
		if (shape.fill.type == svg_image::paint_type::LINEAR_GRADIENT && !resolve_gradient(pending.fill_ref, shape, pending.fill_opacity, shape.fill))
			shape.fill.type = svg_image::paint_type::NONE;
		if (shape.stroke.type == svg_image::paint_type::LINEAR_GRADIENT && !resolve_gradient(pending.stroke_ref, shape, pending.stroke_opacity, shape.stroke))
			shape.stroke.type = svg_image::paint_type::NONE;
	}

	// the view box fitted into the viewport
	float width = m_width.set ? resolve(m_width, 0) : (m_have_view ? m_view[2] : 100.0f);
	float height = m_height.set ? resolve(m_height, 1) : (m_have_view ? m_view[3] : 100.0f);
	if (m_width.set && m_width.percent && m_have_view)
		width = m_view[2] * m_width.value;
	if (m_height.set && m_height.percent && m_have_view)
		height = m_view[3] * m_height.value;
	matrix view{ 1, 0, 0, 1, 0, 0 };
	if (m_have_view)
	{
		float sx = width / m_view[2], sy = height / m_view[3];
		float tx = -m_view[0], ty = -m_view[1];
		if (m_align != "none")
		{
			float const s = m_slice ? std::max(sx, sy) : std::min(sx, sy);
			float const extra_x = width - m_view[2] * s, extra_y = height - m_view[3] * s;
			float ax = 0.0f, ay = 0.0f;
			if (m_align.find("xMid") != std::string::npos) ax = 0.5f;
			if (m_align.find("xMax") != std::string::npos) ax = 1.0f;
			if (m_align.find("YMid") != std::string::npos) ay = 0.5f;
			if (m_align.find("YMax") != std::string::npos) ay = 1.0f;
			sx = sy = s;
			view = matrix{ s, 0, 0, s, tx * s + extra_x * ax, ty * s + extra_y * ay };
		}
		else
			view = matrix{ sx, 0, 0, sy, tx * sx, ty * sy };
	}

	// and into the units asked for
	float unit = 1.0f;
	if (units)
	{
		std::string_view const u(units);
		if (u == "pt") unit = 72.0f / m_dpi;
		else if (u == "pc") unit = 6.0f / m_dpi;
		else if (u == "mm") unit = 25.4f / m_dpi;
		else if (u == "cm") unit = 2.54f / m_dpi;
		else if (u == "in") unit = 1.0f / m_dpi;
	}
	view = multiply(view, matrix{ unit, 0, 0, unit, 0, 0 });
	float const stroke_scale = std::sqrt(std::fabs(view[0] * view[3] - view[1] * view[2]));

	for (svg_image::shape &shape : m_image.shapes)
	{
		float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
		for (svg_image::path &p : shape.paths)
			for (std::size_t i = 0; i + 1 < p.points.size(); i += 2)
			{
				apply(view, p.points[i], p.points[i + 1]);
				bx0 = std::min(bx0, p.points[i]); bx1 = std::max(bx1, p.points[i]);
				by0 = std::min(by0, p.points[i + 1]); by1 = std::max(by1, p.points[i + 1]);
			}
		shape.stroke_width *= stroke_scale;
		for (float &dash : shape.dashes)
			dash *= stroke_scale;
		shape.dash_offset *= stroke_scale;
		if (shape.stroke.type != svg_image::paint_type::NONE)
		{
			// room for the widest join
			float const half = shape.stroke_width * 0.5f * ((shape.join == svg_image::line_join::MITER) ? std::max(1.0f, shape.miter_limit) : 1.5f);
			bx0 -= half; by0 -= half; bx1 += half; by1 += half;
		}
		if (bx0 > bx1)
			bx0 = by0 = bx1 = by1 = 0.0f;
		shape.bounds[0] = bx0; shape.bounds[1] = by0; shape.bounds[2] = bx1; shape.bounds[3] = by1;
		for (svg_image::paint *paint : { &shape.fill, &shape.stroke })
			if (paint->grad)
			{
				auto copy = std::make_shared<svg_image::gradient>(*paint->grad);
				copy->to_document = multiply(copy->to_document, view);
				paint->grad = std::move(copy);
			}
	}

	m_image.width = width * unit;
	m_image.height = height * unit;
	return std::make_unique<svg_image>(std::move(m_image));
}

thread_local std::string g_last_error;

} // anonymous namespace

std::unique_ptr<svg_image> svg_image::parse(std::string_view text, char const *units, float dpi)
{
	try
	{
		parser p(dpi > 0.0f ? dpi : 96.0f);
		if (!p.run(text))
		{
			g_last_error = p.error;
			return nullptr;
		}
		g_last_error.clear();
		return p.finish(units);
	}
	catch (std::bad_alloc const &)
	{
		g_last_error = "out of memory";
		return nullptr;
	}
}

std::string const &svg_image::last_error()
{
	return g_last_error;
}

} // namespace util
