// Chain sliders, parameters, entry uniforms and suppressors.

#include "modules/render/bgfx/entryuniform.h"
#include "modules/render/bgfx/parameter.h"
#include "modules/render/bgfx/slider.h"
#include "modules/render/bgfx/suppressor.h"
#include "modules/render/bgfx/uniform.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds sliders, parameters, uniforms and suppressors directly, with no kit fixture, and reads
// their values back. A slider turns a whole-numbered position into a float; that value then goes
// into a uniform through bind_value or is compared with whole numbers by a suppressor. Parameters
// move on by advance, which gets the elapsed time, and are read by current_value.
bgfx_slider make_slider(std::uint32_t type, float min, float def, float max, float step, std::string format = "%f",
		std::vector<std::string> strings = {})
{
	// The constructor takes the type after the step, while callers of this helper give it first.
	return bgfx_slider(nullptr, "s0", min, def, max, step, type, 7, std::move(format), "Window 0, Screen 0, S", std::move(strings));
}

TEST(bgfx_slider, float_slider_works_in_positions_of_its_step)
{
	// The control counts in steps: 0.5 / 0.01 gives position 50 and 1.0 / 0.01 gives 100.
	bgfx_slider slider = make_slider(bgfx_slider::SLIDER_FLOAT, 0.0f, 0.5f, 1.0f, 0.01f);
	ui_slider const &control = *slider.core_slider();
	EXPECT_EQ(0, control.minimum);
	EXPECT_EQ(50, control.default_value);
	EXPECT_EQ(100, control.maximum);
	EXPECT_EQ(1, control.step);
	EXPECT_EQ("Window 0, Screen 0, S", control.description);
	EXPECT_EQ(0.5f, slider.value());

	EXPECT_EQ(75, control.adjust(nullptr, 75));
	// Written as the same product the slider forms, since 0.75f need not equal it to the last bit.
	EXPECT_EQ(75 * 0.01f, slider.value());

	// only asks: nothing changes
	std::string text;
	EXPECT_EQ(75, control.adjust(&text, SLIDER_NOCHANGE));
	EXPECT_EQ(75 * 0.01f, slider.value());
	EXPECT_EQ("0.750000", text);

	// 0.333 lies between two steps; it becomes position 33, so 0.33 is read back.
	slider.restore_value(0.333f);
	EXPECT_EQ(33 * 0.01f, slider.value());
}

TEST(bgfx_slider, int_and_intenum_hold_the_position_and_show_their_text)
{
	bgfx_slider number = make_slider(bgfx_slider::SLIDER_INT, 0.0f, 0.0f, 10.0f, 1.0f, "%d units");
	std::string text;
	EXPECT_EQ(3, number.core_slider()->adjust(&text, 3));
	EXPECT_EQ(3.0f, number.value());
	EXPECT_EQ("3 units", text);

	bgfx_slider choice = make_slider(bgfx_slider::SLIDER_INT_ENUM, 0.0f, 0.0f, 1.0f, 1.0f, "[%s]", { "off", "on" });
	EXPECT_EQ(1, choice.core_slider()->adjust(&text, 1));
	EXPECT_EQ("[on]", text);
	// a position beyond the strings shows an empty text rather than reading past them
	EXPECT_EQ(5, choice.core_slider()->adjust(&text, 5));
	EXPECT_EQ("[]", text);
	EXPECT_EQ(-1, choice.core_slider()->adjust(&text, -1));
	EXPECT_EQ("[]", text);
}

TEST(bgfx_slider, value_size_by_type)
{
	// Sizes are in bytes: 4 is one float, 12 three and 8 two. A type outside the known ones has
	// size 0.
	struct { std::uint32_t type; std::size_t size; } const cases[] = { { 0, 4 }, { 1, 4 }, { 2, 4 }, { 3, 12 }, { 4, 8 }, { 5, 0 } };
	for (auto const &c : cases)
		EXPECT_EQ(c.size, bgfx_slider::value_size(c.type)) << c.type;
}

TEST(bgfx_parameter, frame_window_and_time_values)
{
	bgfx_frame_parameter frame("f", 0, 3);
	float const expected[] = { 0, 1, 2, 0, 1 };
	for (float value : expected)
	{
		EXPECT_EQ(value, frame.current_value());
		// The elapsed time plays no part here; each call counts one frame, and period 3 brings 3
		// back to 0.
		frame.advance(123.0);
	}

	// With period 0 the value stays 0, however often it advances.
	bgfx_frame_parameter no_period("f", 0, 0);
	no_period.advance(0.0);
	no_period.advance(0.0);
	EXPECT_EQ(0.0f, no_period.current_value());

	bgfx_window_parameter window("w", 1, 2);
	window.advance(1.0);
	// The value is the one given at construction; advancing leaves it alone.
	EXPECT_EQ(2.0f, window.current_value());

	// steps of a millisecond in the unit of seconds / 1000
	bgfx_time_parameter wrapping("t", 2, 0.005);
	float highest = 0.0f;
	// The value is the summed time times 1000000, so limit 0.005 wraps at 5000. These 12000 steps
	// of 1 pass the limit twice.
	for (int i = 0; i < 12000; ++i)
	{
		wrapping.advance(0.000001);
		highest = std::max(highest, wrapping.current_value());
		ASSERT_LT(wrapping.current_value(), 5000.0f);
	}
	// Shows that the value nearly reaches the limit before it wraps, not merely that it stays
	// below.
	EXPECT_GT(highest, 4990.0f);

	// Limit 0 means no wrapping: 10 * 0.001 * 1000000 = 10000.
	bgfx_time_parameter growing("t", 2, 0.0);
	for (int i = 0; i < 10; ++i)
		growing.advance(0.001);
	EXPECT_NEAR(10000.0f, growing.current_value(), 0.01f);

	// a negative limit never wraps (and never hangs)
	bgfx_time_parameter negative("t", 2, -1.0);
	negative.advance(0.002);
	EXPECT_NEAR(2000.0f, negative.current_value(), 0.01f);
	// a tiny limit wraps by remainder
	bgfx_time_parameter tiny("t", 2, 1e-12);
	// Taking the limit off again and again would need about 1e15 rounds here.
	tiny.advance(1000.0);
	EXPECT_LT(tiny.current_value(), 1e-6f * 1000.0f);
}

TEST(bgfx_entry_uniform, values_sliders_and_parameters_fill_the_uniform)
{
	bgfx_uniform vec4("u", bgfx::UniformType::Vec4);
	float const start[4] = { 9, 9, 9, 9 };
	// The nines mark the floats that a later bind must leave untouched.
	vec4.set_value(start, sizeof(start));

	bgfx_slider a = make_slider(1, 0, 0.25f, 1, 0.01f), b = make_slider(1, 0, 0.5f, 1, 0.01f), c = make_slider(1, 0, 0.75f, 1, 0.01f);
	// Each slider fills one float in list order, so three of them leave data[3] at 9.
	bgfx_slider_uniform sliders(&vec4, { &a, &b, &c });
	sliders.bind_value();
	// Kept across the later binds, which write into the same storage.
	float const *data = static_cast<float const *>(vec4.data());
	EXPECT_EQ(0.25f, data[0]);
	EXPECT_EQ(0.5f, data[1]);
	EXPECT_EQ(0.75f, data[2]);
	EXPECT_EQ(9.0f, data[3]);

	float const constant[2] = { 1.5f, 2.5f };
	bgfx_value_uniform value(&vec4, constant, 2);
	value.bind_value();
	EXPECT_EQ(1.5f, data[0]);
	EXPECT_EQ(2.5f, data[1]);
	EXPECT_EQ(0.75f, data[2]);

	bgfx_frame_parameter frame("f", 0, 10);
	frame.advance(0.0);
	// Writes a single float, so data[1] still holds the 2.5 bound before.
	bgfx_param_uniform param(&vec4, &frame);
	param.bind_value();
	EXPECT_EQ(1.0f, data[0]);
	EXPECT_EQ(2.5f, data[1]);
}

TEST(pass_suppressor, conditions_over_rounded_slider_values)
{
	bgfx_slider zero = make_slider(bgfx_slider::SLIDER_FLOAT, 0, 0, 1, 0.01f);
	bgfx_slider r = make_slider(bgfx_slider::SLIDER_COLOR, 0, 1, 2, 1), g = make_slider(bgfx_slider::SLIDER_COLOR, 0, 0, 2, 1),
			b = make_slider(bgfx_slider::SLIDER_COLOR, 0, 2, 2, 1);
	// Condition 0 suppresses when every slider equals its value, condition 1 when at least one
	// differs: 1, 0, 2 against 1, 1, 2 differs in the second only and suppresses. Condition 2 does
	// not suppress even on a match.
	struct
	{
		std::vector<bgfx_slider *> sliders;
		std::uint32_t condition;
		std::vector<std::int32_t> values;
		bool suppresses;
	} const cases[] = {
		{ { &zero }, 0, { 0 }, true },
		{ { &zero }, 1, { 0 }, false },
		{ { &zero }, 0, { 1 }, false },
		{ { &zero }, 1, { 1 }, true },
		{ { &zero }, 2, { 0 }, false },
		{ { &r, &g, &b }, 0, { 1, 0, 2 }, true },
		{ { &r, &g, &b }, 0, { 1, 0, 1 }, false },
		{ { &r, &g, &b }, 1, { 1, 1, 2 }, true },
	};
	for (auto const &c : cases)
	{
		pass_suppressor suppressor(c.sliders, c.condition, 1, c.values);
		EXPECT_EQ(c.suppresses, suppressor.suppresses()) << c.condition << " " << c.values[0];
	}
}

} // namespace
