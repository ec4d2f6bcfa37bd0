// The monitor list and the choice of a window's monitor.

#include "modules/monitor/monitor_module.h"

#include "osdprint.h"
#include "osdoptions.h"
#include "strformat.h"

#include <cctype>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// reads a decimal number the way "%d" does (leading blanks, a sign, digits),
// saturating instead of overflowing; false when no digit stands there
bool read_decimal(char const *&p, int &value)
{
	// The u8 cast matters because the character functions are undefined for negative values, which
	// a plain char above 0x7f may have.
	while (std::isspace(u8(*p)))
		++p;
	bool negative = false;
	// The sign and digits are read through q, so a failure leaves p at the sign and value
	// unchanged.
	char const *q = p;
	if ((*q == '+') || (*q == '-'))
		negative = (*q++ == '-');
	if (!std::isdigit(u8(*q)))
		return false;
	long long v = 0;
	while (std::isdigit(u8(*q)))
	{
		// Once v reaches the int limit no more digits are added, which keeps it well inside a long
		// long, but the rest are still skipped so that p ends after the number. "99999999999"
		// gives 2147483647.
		if (v < std::numeric_limits<int>::max())
			v = v * 10 + (*q - '0');
		++q;
	}
	if (v > std::numeric_limits<int>::max())
		v = std::numeric_limits<int>::max();
	value = int(negative ? -v : v);
	p = q;
	return true;
}

// "%d:%d": the count of numbers read
int parse_aspect(char const *text, int &num, int &den)
{
	char const *p = text;
	if (!read_decimal(p, num))
		return 0;
	// "16:9" returns 2 and "16" returns 1, with den left as the caller set it.
	if (*p++ != ':')
		return 1;
	return read_decimal(p, den) ? 2 : 1;
}

} // anonymous namespace

int monitor_module_base::start(osd_options const &options)
{
	// A second start keeps the existing list. After a failed enumeration the flag stays false, so
	// a later start tries again and lookups by handle return null until then.
	if (m_initialized)
		return 0;
	int const result = enumerate_monitors();
	if (!result)
		m_initialized = true;
	return result;
}

void monitor_module_base::stop()
{
	// This releases only the provider's own shares; a monitor still held elsewhere lives on.
	m_list.clear();
	m_index.clear();
	m_initialized = false;
}

monitor_module::monitor_ptr monitor_module_base::find_by_handle(u64 handle)
{
	if (!m_initialized)
		return nullptr;
	auto const found = m_index.find(handle);
	return (found != m_index.end()) ? found->second : nullptr;
}

void monitor_module_base::add_monitor(monitor_ptr monitor)
{
	// The index entry is made before the move, which would leave the pointer null. A repeated
	// handle replaces its index entry but still adds to the list.
	m_index[monitor->oshandle()] = monitor;
	m_list.push_back(std::move(monitor));
}

void monitor_module_base::add_monitor(u64 handle, std::string const &name, osd_rect const &position, osd_rect const &work_area, bool primary)
{
	float const aspect = (position.height > 0) ? float(position.width) / float(position.height) : 4.0f / 3.0f;
	auto monitor = std::make_shared<osd_monitor_info>(*this, handle, name, aspect);
	monitor->m_position = position;
	monitor->m_work_area = work_area;
	monitor->m_is_primary = primary;
	add_monitor(std::move(monitor));
}

void monitor_module_base::finish_list()
{
	// never an empty list: the windows take their monitor by index
	if (m_list.empty())
	{
		osd_rect const area{ 0, 0, 1024, 768 };
		add_monitor(0, std::string(), area, area, true);
	}
	print_monitors();
}

void monitor_module_base::print_monitors() const
{
	for (auto const &monitor : m_list)
		osd_print_verbose("Video: Monitor %u = \"%s\" %s\n", unsigned(monitor->oshandle()), monitor->devicename(), monitor->is_primary() ? "(primary)" : "");
}

monitor_module::monitor_ptr monitor_module_base::pick_monitor(osd_options const &options, int index)
{
	std::string name;
	if (char const *const common = options.value_text("screen"))
		name = common;
	char const *const own = options.value_text(util::string_format("%s%d", "screen", index));
	// For window 0, "screen0" overrides "screen", except that "auto" keeps the name from "screen".
	// A name that matches no monitor falls through to the choice by index.
	if (own && std::string_view(own) != "auto")
		name = own;

	if (!name.empty())
	{
		for (auto const &monitor : m_list)
		{
			if (monitor->devicename() == name)
				return monitor;
		}
	}

	// never a modulo by an empty list
	if (m_list.empty())
		return nullptr;
	// Windows beyond the number of monitors wrap around: index 3 with two monitors takes entry 1.
	// A negative index counts as 0.
	return m_list[std::size_t(index < 0 ? 0 : index) % m_list.size()];
}

monitor_module::monitor_ptr monitor_module_base::choose_monitor(osd_options const &options, int index)
{
	char const *const own = options.value_text(util::string_format("%s%d", "aspect", index));
	char const *const common = options.value_text("aspect");
	std::string text;
	bool applies = true;
	// An "auto" of the window's own defers to the common option, and any other own value wins over
	// it. Without an own value the common one is not used, and the monitor keeps its aspect.
	if (own && std::string_view(own) == "auto")
	{
		if (!common || std::string_view(common) == "auto")
			applies = false;
		else
			text = common;
	}
	else if (own)
	{
		text = own;
	}
	else
	{
		applies = false;
	}

	float aspect = 0.0f;
	if (applies)
	{
		// The defaults cover a partial parse: "2" is reported as illegal but still gives 2 / 1,
		// while text without a number gives 0 and so sets nothing.
		int num = 0, den = 1;
		if (parse_aspect(text.c_str(), num, den) < 2)
			osd_print_error("Illegal aspect ratio value = %s\n", text);
		// a zero denominator gives no usable aspect
		aspect = den ? float(num) / float(den) : 0.0f;
	}

	monitor_ptr monitor = pick_monitor(options, index);
	// a negative aspect is as unusable as none
	if (monitor && applies && aspect > 0.0f)
		monitor->set_aspect(aspect);
	return monitor;
}
