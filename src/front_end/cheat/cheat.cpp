// The stand-alone parts of the cheat model.

#include "cheat.h"

#include <cstdio>
#include <utility>


// Writes numbers back in the notation they were read in, steps a cheat's parameter through a range
// or an item list, spells expression operators as words for XML, and converts between BCD and
// plain integers. The stepping methods and text() share the current value and branch on whether
// there are items. With items, the place in the list is found by comparing values, as no index is
// kept.
std::string formatted_number::text() const
{
	char buffer[32];
	u32 const shown = u32(value);
	switch (format)
	{
	case DECIMAL_HASH: std::snprintf(buffer, sizeof(buffer), "#%d", int(shown)); break;
	case HEX_DOLLAR: std::snprintf(buffer, sizeof(buffer), "$%X", unsigned(shown)); break;
	case HEX_C: std::snprintf(buffer, sizeof(buffer), "0x%X", unsigned(shown)); break;
	default: std::snprintf(buffer, sizeof(buffer), "%d", int(shown)); break;
	}
	return buffer;
}


cheat_parameter::cheat_parameter(formatted_number minimum, formatted_number maximum, formatted_number step)
	: m_minimum(minimum)
	, m_maximum(maximum)
	, m_step(step)
{
}

void cheat_parameter::add_item(std::string text, formatted_number value)
{
	if (value.value > m_maximum.value)
		m_maximum = value;
	m_items.push_back({ std::move(text), value });
}

bool cheat_parameter::step_forward()
{
	u64 const before = m_value;
	if (m_items.empty())
	{
		// a step that would pass the maximum stops at it; the test is
		// written so that it cannot wrap
		u64 const maximum = m_maximum.value;
		u64 const step = m_step.value;
		// With maximum 10 and step 4, 8 is above 10 - 4 = 6 and goes to 10. A step above the
		// maximum is tested first, as the subtraction would wrap.
		if (step > maximum || m_value > maximum - step)
			m_value = maximum;
		else
			m_value += step;
	}
	else
	{
		for (std::size_t i = 0; i + 1 < m_items.size(); ++i)
			if (m_items[i].value.value == m_value)
			{
				m_value = m_items[i + 1].value.value;
				break;
			}
	}
	return m_value != before;
}

bool cheat_parameter::step_back()
{
	u64 const before = m_value;
	if (m_items.empty())
	{
		u64 const minimum = m_minimum.value;
		u64 const step = m_step.value;
		// With minimum 0 and step 4, 10 goes to 6, 2 and then 0; the last subtraction would have
		// wrapped.
		if (m_value < minimum || m_value - minimum < step)
			m_value = minimum;
		else
			m_value -= step;
	}
	else
	{
		std::size_t index = m_items.size();
		for (std::size_t i = 0; i < m_items.size(); ++i)
			if (m_items[i].value.value == m_value)
			{
				index = i;
				break;
			}
		// A value that matches no item goes to the last one, while step_forward leaves it alone.
		if (index == m_items.size())
			m_value = m_items.back().value.value;
		else if (index > 0)
			m_value = m_items[index - 1].value.value;
	}
	return m_value != before;
}

std::string const &cheat_parameter::text()
{
	char buffer[64];
	if (m_items.empty())
	{
		std::snprintf(buffer, sizeof(buffer), "%u (0x%X)", unsigned(m_value), unsigned(m_value));
		m_text = buffer;
		return m_text;
	}
	for (item const &each : m_items)
		if (each.value.value == m_value)
		{
			m_text = each.text;
			return m_text;
		}
	std::snprintf(buffer, sizeof(buffer), "??? (%u)", unsigned(m_value));
	m_text = buffer;
	return m_text;
}


std::string quote_expression_for_xml(std::string_view expression)
{
	// longest spellings first, each pass over the whole text before the next
	static std::pair<std::string_view, std::string_view> const replacements[] = {
		{ " && ", " and " }, { " &&", " and " }, { "&& ", " and " }, { "&&", " and " },
		{ " & ", " band " }, { " &", " band " }, { "& ", " band " }, { "&", " band " },
		{ " <= ", " le " }, { " <=", " le " }, { "<= ", " le " }, { "<=", " le " },
		{ " << ", " lshift " }, { " <<", " lshift " }, { "<< ", " lshift " }, { "<<", " lshift " },
		{ " < ", " lt " }, { " <", " lt " }, { "< ", " lt " }, { "<", " lt " } };
	std::string text(expression);
	// The && rows must come before the & rows, or "a && b" would end up with two bands. The search
	// resumes behind the inserted word.
	for (auto const &[what, with] : replacements)
		for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
			text.replace(pos, what.size(), with);
	return text;
}


u64 cheat_frombcd(u64 value)
{
	u64 result = 0;
	u64 multiplier = 1;
	while (value)
	{
		// 0x25 adds 5 * 1 and then 2 * 10, giving 25.
		result += (value & 0xf) * multiplier;
		multiplier *= 10;
		value >>= 4;
	}
	return result;
}

u64 cheat_tobcd(u64 value)
{
	u64 result = 0;
	int shift = 0;
	// Sixteen digits fill the result and higher ones are dropped, since a shift by 64 would be
	// undefined.
	while (value && shift < 64)
	{
		result |= (value % 10) << shift;
		shift += 4;
		value /= 10;
	}
	return result;
}
