// Text layout for the user interface: UTF-8 text turned into lines of
// positioned characters for one font at a given scale within a width, with
// word wrapping or truncation, left, centred and right parts on a line, and
// drawing into a render container.  Coordinates are fractions of the
// container.
#pragma once

#include "osdcomm.h"

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class render_container;
class render_font;

struct flow_char_style
{
	u32 fgcolor = 0xffffffff;
	u32 bgcolor = 0;          // alpha 0: no background drawn
	float size = 1.0f;
};

class ui_text_flow
{
public:
	enum class justify : u32 { left = 0, center = 1, right = 2 };
	enum class wrap : u32 { never = 0, truncate = 1, word = 2 };

	static constexpr std::size_t UNSET = std::numeric_limits<std::size_t>::max();

	struct flow_char
	{
		char32_t character = 0;
		flow_char_style style;
		std::size_t source_start = 0;
		std::size_t source_span = 0;
		float xoffset = 0.0f;
		float xwidth = 0.0f;
	};

	struct flow_line
	{
		std::vector<flow_char> chars;
		std::size_t left_justify_count = UNSET;   // first character of the centred or right part
		std::size_t right_justify_count = UNSET;  // first character of the right part
		float yoffset = 0.0f;
		float height = 0.0f;
		float width = 0.0f;
		float anchor_pos = 0.0f;      // this fraction of the line width...
		float anchor_target = 0.0f;   // ...sits at this fraction of the layout width
	};

	ui_text_flow(render_font &font, float xscale, float yscale, float width, justify default_justify, wrap wrap_mode);
	ui_text_flow(ui_text_flow &&that) noexcept;
	ui_text_flow &operator=(ui_text_flow &&that) noexcept;
	ui_text_flow(ui_text_flow const &) = delete;
	ui_text_flow &operator=(ui_text_flow const &) = delete;

	void append_text(std::string_view text, justify line_justify, flow_char_style const &style);
	void add_text(std::string_view text, flow_char_style const &style) { append_text(text, m_justify, style); }

	float width() const { return m_width; }
	justify default_justify() const { return m_justify; }
	float total_width();
	float actual_left();
	float actual_height() const;
	float actual_width() { return total_width(); }
	std::size_t lines() const { return m_lines.size(); }
	flow_line const &line(std::size_t index) const { return *m_lines[index]; }

	void draw_to(render_container &container, float x, float y);
	void draw_lines(render_container &container, std::size_t first, std::size_t count, float x, float y);

	// the character under a point relative to the layout's origin
	bool locate_char(float x, float y, std::size_t &source_start, std::size_t &source_span);

	void restyle(std::size_t start, std::size_t span, std::optional<u32> fgcolor, std::optional<u32> bgcolor);

private:
	float char_width(char32_t ch, float size) const;
	void start_new_line(float size);
	void finish_line();
	void truncate_line();
	void word_wrap();
	float line_left(flow_line const &line) const { return line.anchor_target * m_width - line.anchor_pos * line.width; }
	void append_char(flow_line &line, flow_char const &c, char32_t ch);

	render_font *m_font;
	float m_xscale;
	float m_yscale;
	float m_width;
	float m_calculated_width = -1.0f;
	justify m_justify;
	wrap m_wrap;
	std::vector<std::unique_ptr<flow_line>> m_lines;
	flow_line *m_current_line = nullptr;
	std::size_t m_last_break = 0;
	std::size_t m_text_position = 0;
	bool m_truncating = false;
};
