// The parts of the cheat model that stand on their own: numbers that keep
// the notation they were written in, the parameter a cheat steps through,
// the rewriting of expressions for XML attributes and text, and the BCD
// conversions the cheat scripts call.
#pragma once

#include "osdcomm.h"

#include <string>
#include <string_view>
#include <vector>

// An integer read from a cheat file, with its notation so that it is written
// back the way it was read.
struct formatted_number
{
	enum notation : int
	{
		DECIMAL = 0,            // 12
		DECIMAL_HASH = 1,       // #12
		HEX_DOLLAR = 2,         // $C
		HEX_C = 3               // 0xC
	};

	u64 value = 0;
	int format = DECIMAL;

	// the number as a 32-bit integer in its notation
	std::string text() const;
};


// The value a cheat's menu line steps: a range from minimum to maximum by
// step, or a list of labelled items.
class cheat_parameter
{
public:
	struct item
	{
		std::string text;
		formatted_number value;
	};

	cheat_parameter(formatted_number minimum, formatted_number maximum, formatted_number step);

	// an item whose value lies above the maximum raises the maximum
	void add_item(std::string text, formatted_number value);

	formatted_number const &minimum() const { return m_minimum; }
	formatted_number const &maximum() const { return m_maximum; }
	formatted_number const &step() const { return m_step; }
	std::vector<item> const &items() const { return m_items; }
	u64 value() const { return m_value; }
	bool has_items() const { return !m_items.empty(); }

	// where the value starts when the cheat is turned on, and where it ends
	u64 first_value() const { return m_items.empty() ? m_minimum.value : m_items.front().value.value; }
	u64 last_value() const { return m_items.empty() ? m_maximum.value : m_items.back().value.value; }
	bool at_first() const { return m_value == first_value(); }
	void set_first() { m_value = first_value(); }

	// one step up or down; true when the value changed
	bool step_forward();
	bool step_back();

	// "%u (0x%X)" without items, else the label of the current value
	std::string const &text();

private:
	formatted_number m_minimum;
	formatted_number m_maximum;
	formatted_number m_step;
	u64 m_value = 0;
	std::string m_text;
	std::vector<item> m_items;
};


// An expression with "&" and "<" spelled as the operator words, so that it
// can stand in XML unescaped and still read back with the same meaning.
std::string quote_expression_for_xml(std::string_view expression);

// one decimal digit per 4 bits, lowest first
u64 cheat_frombcd(u64 value);
u64 cheat_tobcd(u64 value);
