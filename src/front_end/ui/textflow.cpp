// Text layout: characters are placed as they are appended; a line is
// justified when it is finished (a newline, a wrap, or a measurement).

#include "textflow.h"

#include "render/render.h"
#include "render/rendfont.h"

#include "unicode.h"

#include <algorithm>

namespace {

// Turns UTF-8 text into placed characters, then measures, draws, hit-tests and recolours them.
// append_text decodes one character at a time and, when the line outgrows the layout width, hands
// over to truncate_line or word_wrap. finish_line then spreads the left, centred and right parts
// over the width. It needs the line's final contents, so it runs at a newline, at a wrap, or when
// total_width, actual_left, draw_lines or locate_char closes the open line; text appended after
// that starts a new line. Source positions are byte counts that run on across append_text calls.
constexpr char32_t ELLIPSIS = 0x2026;

// kana, CJK ideographs and Hangul syllables: a line may break after any
bool breaks_after(char32_t ch)
{
	return (ch == U'-')
			|| ((ch >= 0x3040) && (ch <= 0x9fff))
			|| ((ch >= 0xac00) && (ch <= 0xd7af))
			|| ((ch >= 0xf900) && (ch <= 0xfaff));
}

} // anonymous namespace


ui_text_flow::ui_text_flow(render_font &font, float xscale, float yscale, float width, justify default_justify, wrap wrap_mode)
	: m_font(&font)
	, m_xscale(xscale)
	, m_yscale(yscale)
	, m_width(width)
	, m_justify(default_justify)
	, m_wrap(wrap_mode)
{
}

ui_text_flow::ui_text_flow(ui_text_flow &&that) noexcept
	: m_font(that.m_font)
	, m_xscale(that.m_xscale)
	, m_yscale(that.m_yscale)
	, m_width(that.m_width)
	, m_calculated_width(that.m_calculated_width)
	, m_justify(that.m_justify)
	, m_wrap(that.m_wrap)
	, m_lines(std::move(that.m_lines))
	, m_current_line(that.m_current_line)
	, m_last_break(that.m_last_break)
	, m_text_position(that.m_text_position)
{
	// The lines are held by pointer, so the m_current_line copied above still points at the same
	// line, now owned here. The source drops its pointer so that its next append opens a line of
	// its own instead of writing into this one.
	that.m_lines.clear();
	that.m_current_line = nullptr;
	that.m_calculated_width = -1.0f;
}

ui_text_flow &ui_text_flow::operator=(ui_text_flow &&that) noexcept
{
	if (this != &that)
	{
		m_font = that.m_font;
		m_xscale = that.m_xscale;
		m_yscale = that.m_yscale;
		m_width = that.m_width;
		m_calculated_width = that.m_calculated_width;
		m_justify = that.m_justify;
		m_wrap = that.m_wrap;
		m_lines = std::move(that.m_lines);
		m_current_line = that.m_current_line;
		m_last_break = that.m_last_break;
		m_text_position = that.m_text_position;
		m_truncating = false;
		that.m_lines.clear();
		that.m_current_line = nullptr;
		that.m_calculated_width = -1.0f;
	}
	return *this;
}

float ui_text_flow::char_width(char32_t ch, float size) const
{
	return m_font->glyph_width(m_yscale * size, m_xscale / m_yscale, ch);
}


//**************************************************************************
//  APPENDING
//**************************************************************************

void ui_text_flow::append_char(flow_line &line, flow_char const &c, char32_t ch)
{
	flow_char placed = c;
	placed.character = ch;
	placed.xoffset = line.width;
	placed.xwidth = char_width(ch, c.style.size);
	line.chars.push_back(placed);
	line.width += placed.xwidth;
	line.height = std::max(line.height, m_yscale * c.style.size);
}

void ui_text_flow::append_text(std::string_view text, justify line_justify, flow_char_style const &style)
{
	while (!text.empty())
	{
		m_calculated_width = -1.0f;
		if (!m_current_line)
			start_new_line(style.size);
		flow_line &line = *m_current_line;

		// Each count is set once per line, at the first character of its part: "AB" left, "CD"
		// centred and "EF" right give 2 and 4. Right text with no centred text before it sets both
		// counts to the same index, which finish_line takes as no centre.
		if ((line_justify == justify::right) && (line.right_justify_count == UNSET))
			line.right_justify_count = line.chars.size();
		if ((line_justify != justify::left) && (line.left_justify_count == UNSET))
			line.left_justify_count = line.chars.size();

		char32_t ch;
		int const used = utf8_decode_char(&ch, text);
		if (used <= 0)
			return; // invalid UTF-8: the rest of the text is dropped
		std::size_t const start = m_text_position;
		text.remove_prefix(std::size_t(used));
		m_text_position += std::size_t(used);

		if (ch == U'\n')
		{
			finish_line();
			m_current_line = nullptr;
			continue;
		}
		// The rest of a truncated line is decoded but not stored, which keeps source positions in
		// step with the text. The newline test has to come first, since a newline ends the
		// truncation.
		if (m_truncating)
			continue;
		// The index of the space itself, taken before it is appended, so that word_wrap cuts in
		// front of it.
		if (ch == U' ')
			m_last_break = line.chars.size();

		flow_char c;
		c.style = style;
		c.source_start = start;
		c.source_span = std::size_t(used);
		append_char(line, c, ch);

		if ((m_wrap != wrap::never) && (line.width > m_width))
		{
			if (m_wrap == wrap::truncate)
				truncate_line();
			else
				word_wrap();
		}
		else if (breaks_after(ch))
		{
			// Taken after the character is appended, so a hyphen stays at the end of the old line.
			m_last_break = line.chars.size();
		}
	}
}

void ui_text_flow::start_new_line(float size)
{
	auto line = std::make_unique<flow_line>();
	// The previous line's height is final enough to build on here, because only the newest line
	// gains characters.
	if (!m_lines.empty())
		line->yoffset = m_lines.back()->yoffset + m_lines.back()->height;
	line->height = size * m_yscale;
	m_current_line = line.get();
	m_lines.push_back(std::move(line));
	m_truncating = false;
	m_last_break = 0;
}

void ui_text_flow::truncate_line()
{
	flow_line &line = *m_current_line;
	std::size_t i = line.chars.size() - 1;
	flow_char const last = line.chars[i];
	float const ellipsis = char_width(ELLIPSIS, last.style.size);
	// Steps back to the first character whose place the ellipsis can take. With width 1.0 and
	// every glyph 0.3 wide, the fourth character overflows; offset 0.9 is too far, 0.6 fits, so
	// two characters and the ellipsis remain. At index 0 the ellipsis stands alone, even if it is
	// wider than the layout.
	while ((i > 0) && (m_width < ellipsis + line.chars[i].xoffset))
		--i;

	line.width = line.chars[i].xoffset;
	line.chars.resize(i);
	flow_char c;
	c.style = last.style;
	c.source_start = last.source_start + last.source_span;
	c.source_span = 0;
	append_char(line, c, ELLIPSIS);
	m_truncating = true;
}

void ui_text_flow::word_wrap()
{
	flow_line *const old = m_current_line;
	// Without a break point only the overflowing character moves. In "ab cd" with "d" overflowing,
	// the position is 2, the space; the loop below skips it, so the old line keeps "ab", the new
	// one gets "cd" and the space is in neither.
	std::size_t const position = m_last_break ? m_last_break : (old->chars.size() - 1);

	start_new_line(old->chars.back().style.size);
	flow_line &line = *m_current_line;

	std::size_t i = position;
	while ((i < old->chars.size()) && (old->chars[i].character == U' '))
		++i;

	// The new line inherits the part in which the moved text begins. A boundary that lies further
	// on is carried over by the copying loop, at its index in the new line.
	if (i >= old->right_justify_count)
	{
		if (line.left_justify_count == UNSET)
			line.left_justify_count = 0;
		if (line.right_justify_count == UNSET)
			line.right_justify_count = 0;
	}
	else if ((i >= old->left_justify_count) && (line.left_justify_count == UNSET))
	{
		line.left_justify_count = 0;
	}

	for (; i < old->chars.size(); ++i)
	{
		if (i == old->right_justify_count)
		{
			if (line.left_justify_count == UNSET)
				line.left_justify_count = line.chars.size();
			if (line.right_justify_count == UNSET)
				line.right_justify_count = line.chars.size();
		}
		else if ((i == old->left_justify_count) && (line.left_justify_count == UNSET))
		{
			line.left_justify_count = line.chars.size();
		}
		append_char(line, old->chars[i], old->chars[i].character);
	}

	if (position < old->chars.size())
	{
		// The old line's justify counts may now lie past its end; finish_line treats such a part
		// as absent.
		old->width = old->chars[position].xoffset;
		old->chars.resize(position);
	}

	// finish_line works on m_current_line, so the old line takes that place for one call.
	flow_line *const keep = m_current_line;
	m_current_line = old;
	finish_line();
	m_current_line = keep;
}

void ui_text_flow::finish_line()
{
	if (!m_current_line)
		return;
	flow_line &line = *m_current_line;
	std::size_t const n = line.chars.size();
	float const W = m_width;

	auto shift = [&line, n] (std::size_t from, std::size_t to, float by)
	{
		for (std::size_t i = from; (i < to) && (i < n); ++i)
			line.chars[i].xoffset += by;
	};

	// Lines that begin with left text stay anchored at the left edge, and their other parts are
	// moved by changing offsets. Purely left lines return at once, because their count is still
	// UNSET.
	if ((n == 0) || (line.left_justify_count != 0))
	{
		line.anchor_pos = line.anchor_target = 0.0f;
		if ((line.width >= W) || (line.left_justify_count >= n))
			return;
		std::size_t const L = line.left_justify_count;
		std::size_t const R = line.right_justify_count;
		float const free = W - line.width;
		if (L != R)
		{
			float const q = line.chars[L].xoffset;
			if (R >= n)
			{
				// Centres the part in the whole width, not in the space left over. With W 1.0, q
				// 0.2 and line width 0.5, the part is 0.3 wide and moves by 0.15 to start at 0.35.
				// If the left text already reaches beyond that point, nothing moves.
				float const by = (W - (line.width - q)) * 0.5f - q;
				if (by > 0.0f)
				{
					shift(L, n, by);
					line.width += by;
				}
				return;
			}
			float const c = (W - (line.chars[R].xoffset - q)) * 0.5f - q;
			// The centred part may move no further than the right part does, or the two would
			// overlap.
			if (c > free)
				shift(L, R, free);
			else if (c > 0.0f)
				shift(L, R, c);
			shift(R, n, free);
		}
		else if (R < n)
		{
			shift(R, n, free);
		}
		line.width = W;
	}
	else if (line.right_justify_count >= n)
	{
		line.anchor_pos = line.anchor_target = 0.5f;
	}
	else
	{
		line.anchor_pos = line.anchor_target = 1.0f;
		std::size_t const R = line.right_justify_count;
		if ((line.width < W) && (R != 0))
		{
			// The line will sit against the right edge, so the gap before the right part decides
			// where the centred part lands. With W 1.0, a centred part of 0.4 and line width 0.6,
			// the gap is 0.1; the line then starts at 0.3 and the centred part spans 0.3 to 0.7.
			float const c = line.chars[R].xoffset * 0.5f + (W - line.width) - W * 0.5f;
			if (c > 0.0f)
			{
				shift(R, n, c);
				line.width += c;
			}
		}
	}
}


//**************************************************************************
//  MEASURING AND DRAWING
//**************************************************************************

float ui_text_flow::total_width()
{
	finish_line();
	// Closing the line keeps finish_line from running on it twice; a second pass would widen the
	// gap in a line with centred and right parts again.
	m_current_line = nullptr;
	if (m_calculated_width >= 0.0f)
		return m_calculated_width;
	float widest = 0.0f;
	for (auto const &line : m_lines)
		widest = std::max(widest, line->width);
	m_calculated_width = widest;
	return widest;
}

float ui_text_flow::actual_left()
{
	finish_line();
	m_current_line = nullptr;
	if (m_lines.empty())
		return 0.0f;
	float result = 1.0f;
	// Empty lines would report a position without showing anything, so they are passed over; if no
	// line has any width, the result stays 1.0.
	for (auto const &line : m_lines)
		if (line->width != 0.0f)
			result = std::min(result, line_left(*line));
	return result;
}

float ui_text_flow::actual_height() const
{
	if (m_lines.empty())
		return 0.0f;
	return m_lines.back()->yoffset + m_lines.back()->height;
}

void ui_text_flow::draw_to(render_container &container, float x, float y)
{
	draw_lines(container, 0, m_lines.size(), x, y);
}

void ui_text_flow::draw_lines(render_container &container, std::size_t first, std::size_t count, float x, float y)
{
	finish_line();
	m_current_line = nullptr;
	float const y0 = (first < m_lines.size()) ? m_lines[first]->yoffset : 0.0f;
	float const aspect = m_xscale / m_yscale;
	// Comparing index - first with count avoids the sum first + count, which could overflow for a
	// very large count.
	for (std::size_t index = first; (index < m_lines.size()) && (index - first < count); ++index)
	{
		flow_line const &line = *m_lines[index];
		float const line_y = y + line.yoffset - y0;
		float const line_x = x + line_left(line);
		for (flow_char const &c : line.chars)
		{
			float const cx = line_x + c.xoffset;
			if (c.style.bgcolor & 0xff000000)
				container.draw_quad(cx, line_y, cx + c.xwidth, line_y + line.height, rgb_t(c.style.bgcolor), nullptr, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));
			container.draw_char(cx, line_y, line.height, aspect, rgb_t(c.style.fgcolor), *m_font, char32_t(c.character & 0xffff));
		}
	}
}

bool ui_text_flow::locate_char(float x, float y, std::size_t &source_start, std::size_t &source_span)
{
	finish_line();
	m_current_line = nullptr;
	for (auto const &line : m_lines)
	{
		if ((y < line->yoffset) || (y >= line->yoffset + line->height))
			continue;
		float const line_x = line_left(*line);
		if ((x < line_x) || (x >= line_x + line->width))
			continue;
		for (flow_char const &c : line->chars)
		{
			// Both ends are tested half-open, so a shared edge belongs to the later character. A
			// point in the gap between two justified parts matches nothing and ends in the false
			// result.
			if ((line_x + c.xoffset <= x) && (x < line_x + c.xoffset + c.xwidth))
			{
				source_start = c.source_start;
				source_span = c.source_span;
				return true;
			}
		}
	}
	source_start = source_span = 0;
	return false;
}

void ui_text_flow::restyle(std::size_t start, std::size_t span, std::optional<u32> fgcolor, std::optional<u32> bgcolor)
{
	for (auto const &line : m_lines)
	{
		for (flow_char &c : line->chars)
		{
			// A character changes only if all its bytes lie in the range; a range covering one
			// byte of a two-byte character leaves it alone. Only colours change, so offsets and
			// the cached width stay valid.
			if ((c.source_start >= start) && (c.source_start + c.source_span <= start + span))
			{
				if (fgcolor)
					c.style.fgcolor = *fgcolor;
				if (bgcolor)
					c.style.bgcolor = *bgcolor;
			}
		}
	}
}
