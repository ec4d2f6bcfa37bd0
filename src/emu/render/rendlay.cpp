// Layout files: the scopes that read every attribute, the file level,
// views with their items, groups and repeats.  Elements and their
// components are in rendlay_elem.cpp.

#include "render/rendlay.h"

#include "emucore.h"
#include "device/devenum.h"
#include "device/device.h"
#include "input/ioport.h"
#include "runtime/machine.h"
#include "runtime/main.h"
#include "runtime/output.h"
#include "screen.h"

#include "osdprint.h"
#include "svg.h"
#include "xmlfile.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>


namespace {

using emu::render::detail::bounds_step;
using emu::render::detail::bounds_vector;
using emu::render::detail::color_step;
using emu::render::detail::color_vector;

// how deeply scopes may nest, and how many times repeats may expand one body
constexpr int MAX_NESTING = 256;
// The product is compared after each multiplication, so the limit itself is still allowed. From a
// running product of 1024, a nested count of 1024 gives 1048576 and passes, while 1025 gives
// 1049600 and is refused.
constexpr s64 MAX_REPEAT_PRODUCT = 1 << 20;

// how long one parameter expansion may be, how many expansions deep its
// parameters may be built on each other, and how much one file may expand
// in all; real layouts stay far below each
constexpr std::size_t MAX_EXPANSION_BYTES = 1 << 20;
// A value written without parameters has depth 0 and a text that uses it has depth 1, so a chain
// may take 64 such steps before expand() throws.
constexpr int MAX_EXPANSION_DEPTH = 64;
// The total is kept by the root scope and compared in 64 bits; 64 << 20 is 67108864 bytes. Texts
// in which nothing was substituted are not counted.
constexpr u64 MAX_EXPANDED_TOTAL = u64(64) << 20;

// Decides how far a parameter name reaches after an opening '~'. Any other character, a space or a
// dash for instance, ends the name, and the '~' before it then stays as plain text.
constexpr bool is_name_char(char ch)
{
	return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch == '_');
}

// A fixed set of six characters, so that skipping white space does not depend on the C locale.
constexpr bool is_space(char ch)
{
	return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// The result is a view into the same storage, so it lives no longer than the text passed in. A
// text of nothing but white space comes back empty.
std::string_view skip_space(std::string_view text)
{
	while (!text.empty() && is_space(text.front()))
		text.remove_prefix(1);
	return text;
}

// the kinds of number a generator's text may hold
enum class number_kind { HEX, DECIMAL, FLOAT };

// classifies a number text and drops its prefix
number_kind classify_number(std::string_view &text)
{
	// The prefixes are tested before the search for '.' and 'e', because hexadecimal digits
	// include E: "0x1E" has to become HEX with "1E" left over, not FLOAT. For the same reason
	// "#1.5" is DECIMAL, and extraction then stops at the point and gives 1.
	if (!text.empty() && text.front() == '$')
	{
		text.remove_prefix(1);
		return number_kind::HEX;
	}
	if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
	{
		text.remove_prefix(2);
		return number_kind::HEX;
	}
	if (!text.empty() && text.front() == '#')
	{
		text.remove_prefix(1);
		return number_kind::DECIMAL;
	}
	// "1e3" and "2.5" are FLOAT and "12" is DECIMAL. An empty or senseless text is DECIMAL too; it
	// is the extraction that follows which finds out that it holds no number.
	if (text.find_first_of(".eE") != std::string_view::npos)
		return number_kind::FLOAT;
	return number_kind::DECIMAL;
}

// Stream-style extraction: white space skipped, one sign allowed, reading
// stops at the first character that cannot continue the number.
template <typename T>
bool extract_integer(std::string_view text, int base, T &result)
{
	// The sign is taken off by hand, since std::from_chars accepts no '+' and accepts '-' only for
	// signed types. What remains is read as an unsigned magnitude, so a second sign, as in "+-5",
	// makes the call fail.
	text = skip_space(text);
	bool negative = false;
	if (!text.empty() && (text.front() == '+' || text.front() == '-'))
	{
		negative = text.front() == '-';
		text.remove_prefix(1);
	}
	using U = std::make_unsigned_t<T>;
	U magnitude = 0;
	// An empty text and a magnitude too large for U both come back as an error. Trailing
	// characters do not: "12abc" gives 12, because ptr is not looked at. The result is written
	// only on success, so a caller's earlier value survives a failure.
	auto const [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
	if (ec != std::errc())
		return false;
	if constexpr (std::is_signed_v<T>)
	{
		if (negative)
		{
			// The negative side reaches one further than the positive. For a 32-bit int the
			// magnitude 2147483648 is max + 1 and is allowed here, and the unsigned subtraction
			// turns it into -2147483648 without a signed overflow.
			if (magnitude > U(std::numeric_limits<T>::max()) + 1U)
				return false;
			result = T(U(0) - magnitude);
		}
		else
		{
			if (magnitude > U(std::numeric_limits<T>::max()))
				return false;
			result = T(magnitude);
		}
	}
	else
	{
		// unsigned extraction negates a negative number modulo the width
		result = negative ? T(U(0) - magnitude) : T(magnitude);
	}
	return true;
}

template <typename T>
bool extract_float(std::string_view text, T &result)
{
	// std::from_chars reads a leading '-' itself but knows no '+', so just the plus is removed
	// here. The test after it keeps "+-1" from slipping through as -1.
	text = skip_space(text);
	if (!text.empty() && text.front() == '+')
	{
		text.remove_prefix(1);
		if (!text.empty() && text.front() == '-')
			return false;
	}
	// infinities, NaNs and hexadecimal forms are not numbers here
	std::string_view digits = text;
	if (!digits.empty() && digits.front() == '-')
		digits.remove_prefix(1);
	// After an optional minus the text must go on with a digit or a point, which stops "inf" and
	// "nan" before std::from_chars can accept them. "0x10" passes this test but is read as 0, with
	// reading ending at the x.
	if (digits.empty() || !((digits.front() >= '0' && digits.front() <= '9') || digits.front() == '.'))
		return false;
	T value;
	auto const [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
	if (ec != std::errc())
		return false;
	result = value;
	return true;
}

// Both arguments must have their corners in order, x0 <= x1 and y0 <= y1; a mirrored rectangle
// would give a wrong extent. That is why mapped bounds are sorted before they are stored.
render_bounds union_of(render_bounds const &a, render_bounds const &b)
{
	return render_bounds{ std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1) };
}

// the deltas between steps, the last one zero
template <typename Steps, typename Member>
void finish_steps(Steps &steps, Member member)
{
	// The steps must be sorted by state with no state twice, or the span would be zero;
	// add_bounds_step() and add_color_step() see to both. The bound is written as i + 1 < size()
	// because size() - 1 would wrap round for an empty vector. The last step is not written and
	// keeps the zero delta it was created with.
	for (std::size_t i = 0; (i + 1) < steps.size(); ++i)
	{
		auto &step = steps[i];
		auto const &next = steps[i + 1];
		// The difference is taken in 64 bits, since two int states may lie further apart than an
		// int can hold. With x0 going from 0 at state 0 to 5 at state 10, the span is 10 and the
		// delta 0.5 per unit of state.
		float const span = float(s64(next.state) - s64(step.state));
		auto const &a = step.*member;
		auto const &b = next.*member;
		using value_type = std::remove_cvref_t<decltype(a)>;
		if constexpr (std::is_same_v<value_type, render_bounds>)
			step.delta = render_bounds{ (b.x0 - a.x0) / span, (b.y0 - a.y0) / span, (b.x1 - a.x1) / span, (b.y1 - a.y1) / span };
		else
			step.delta = render_color{ (b.a - a.a) / span, (b.r - a.r) / span, (b.g - a.g) / span, (b.b - a.b) / span };
	}
}

template <typename Steps, typename Member>
auto interpolate(Steps const &steps, int state, Member member)
{
	// Finds the first step at or above the state; the one before it supplies value and delta. With
	// steps at 0 and 10, state 4 gives the first value plus 4 deltas, and state 10 gives it plus
	// 10 deltas, which is the second value. The vector must not be empty.
	auto const found = std::lower_bound(steps.begin(), steps.end(), state, [] (auto const &step, int s) { return step.state < s; });
	if (found == steps.begin())
		return steps.front().*member;
	// For a state beyond the last step, prev is that last step. Its delta is zero, so the value
	// simply holds there instead of running on.
	auto const &prev = *std::prev(found);
	auto result = prev.*member;
	float const d = float(s64(state) - s64(prev.state));
	using value_type = std::remove_cvref_t<decltype(result)>;
	if constexpr (std::is_same_v<value_type, render_bounds>)
	{
		result.x0 += d * prev.delta.x0;
		result.y0 += d * prev.delta.y0;
		result.x1 += d * prev.delta.x1;
		result.y1 += d * prev.delta.y1;
	}
	else
	{
		result.a += d * prev.delta.a;
		result.r += d * prev.delta.r;
		result.g += d * prev.delta.g;
		result.b += d * prev.delta.b;
	}
	return result;
}

// Gives the shift that brings a masked value down to bit 0: 4 for a mask of 0x30.
// std::countr_zero() returns 32 for zero, and shifting a u32 by that is undefined, so an empty
// mask gives 0.
unsigned trailing_zeros(u32 value)
{
	return value ? unsigned(std::countr_zero(value)) : 0U;
}


// Row 0 yields x and row 1 yields y; the third column holds the translation. Items outside any
// group are mapped with this matrix and so keep their coordinates.
layout_view::transform const identity_transform{ { { 1.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f, 1.0f } } };

// The product applies b first and a second. add_items() passes the enclosing transform as a and
// the group's own placement as b, so a nested group is first placed within its parent and then
// moved along with it.
layout_view::transform multiply(layout_view::transform const &a, layout_view::transform const &b)
{
	layout_view::transform result{};
	for (int r = 0; r < 3; ++r)
		for (int c = 0; c < 3; ++c)
			result[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
	return result;
}

// Maps two opposite corners, which is enough because the matrices built here only swap, mirror,
// scale and shift. Mirroring leaves x0 greater than x1 or y0 greater than y1 in the result, so a
// caller that needs ordered bounds has to sort them.
render_bounds transform_bounds(render_bounds const &b, layout_view::transform const &m)
{
	return render_bounds{
			b.x0 * m[0][0] + b.y0 * m[0][1] + m[0][2],
			b.x0 * m[1][0] + b.y0 * m[1][1] + m[1][2],
			b.x1 * m[0][0] + b.y1 * m[0][1] + m[0][2],
			b.x1 * m[1][0] + b.y1 * m[1][1] + m[1][2] };
}

// an orientation applied inside another exchanges its flips when the outer one swaps
int nested_orientation(int outer, int inner)
{
	// With an outer SWAP_XY and an inner FLIP_X, the inner flip becomes FLIP_Y and the result is
	// SWAP_XY with FLIP_Y. An inner value with both flips or with neither is left alone, since
	// exchanging them would change nothing.
	if ((outer & ORIENT_SWAP_XY) && ((inner & ROT180) == ORIENT_FLIP_X || (inner & ROT180) == ORIENT_FLIP_Y))
		inner ^= ROT180;
	return inner ^ outer;
}

// a zero extent counts as 1 so that mapped coordinates stay finite
float extent_or_one(float extent)
{
	return (extent != 0.0f) ? extent : 1.0f;
}

} // anonymous namespace


//**************************************************************************
//  SCOPE ENTRIES
//**************************************************************************

layout_scope::scope_entry::scope_entry(std::string_view name, std::string_view text) : m_name(name), m_text(text), m_text_valid(true)
{
}

// Just the integer is stored; text() makes the characters when somebody first asks for them.
layout_scope::scope_entry::scope_entry(std::string_view name, s64 value) : m_name(name), m_int_value(value), m_int_valid(true)
{
}

// Turns the cached number into text on demand and keeps it until the entry changes. A float wins
// over an integer and is written with six significant digits, so 1234567.0 reads "1.23457e+06".
// The reference points at the member and is overwritten by a later set_text().
std::string const &layout_scope::scope_entry::text()
{
	if (!m_text_valid)
	{
		char buffer[64];
		std::to_chars_result result;
		if (m_float_valid)
			result = std::to_chars(buffer, buffer + sizeof(buffer), m_float_value, std::chars_format::general, 6);
		else
			result = std::to_chars(buffer, buffer + sizeof(buffer), m_int_value);
		m_text.assign(buffer, result.ptr);
		m_text_valid = true;
	}
	return m_text;
}

// The new text becomes the single valid form. Leaving the number flags set would make advance()
// count on from the number that belonged to the old text.
void layout_scope::scope_entry::set_text(std::string_view text)
{
	m_text.assign(text);
	m_text_valid = true;
	m_int_valid = false;
	m_float_valid = false;
}

// A positive shift goes left and a negative one right. The start text is not parsed here, so the
// first pass sees it exactly as written: "007" with an increment of 1 gives "007" and then "8",
// because a number is first made in advance().
void layout_scope::scope_entry::make_generator(std::string_view start, s64 int_increment, double float_increment, int shift)
{
	set_text(start);
	m_int_increment = int_increment;
	m_float_increment = float_increment;
	m_shift = shift;
	m_generator = true;
}

// Reads whichever kind of number the text holds, so a text such as "1.5" fills the float value and
// leaves the integer invalid. The return value says that one of the two was read; a caller has to
// look at the flags to learn which.
bool layout_scope::scope_entry::read_int_from_text()
{
	std::string_view text(m_text);
	switch (classify_number(text))
	{
	case number_kind::HEX:
		{
			// Read as unsigned so that the full 64-bit range of hexadecimal is accepted: sixteen f
			// digits do not overflow but become -1.
			u64 value;
			m_int_valid = extract_integer(text, 16, value);
			if (m_int_valid)
				m_int_value = s64(value);
		}
		break;
	case number_kind::FLOAT:
		{
			double value;
			m_float_valid = extract_float(text, value);
			if (m_float_valid)
				m_float_value = value;
			return m_float_valid;
		}
	default:
		m_int_valid = extract_integer(text, 10, m_int_value);
		break;
	}
	return m_int_valid;
}

// Texts with a hexadecimal prefix or '#' are read as integers and then converted, so "$10" gives
// 16.0 and "#1.5" gives 1.0. Anything else, plain decimal included, goes through the float reader
// as a whole, from m_text and not from the shortened view.
bool layout_scope::scope_entry::read_float_from_text()
{
	std::string_view text(m_text);
	number_kind const kind = classify_number(text);
	if (kind == number_kind::HEX || (kind == number_kind::DECIMAL && !m_text.empty() && m_text.front() == '#'))
	{
		s64 value;
		bool ok;
		if (kind == number_kind::HEX)
		{
			u64 uvalue;
			ok = extract_integer(text, 16, uvalue);
			value = s64(uvalue);
		}
		else
		{
			ok = extract_integer(text, 10, value);
		}
		if (ok)
			m_float_value = double(value);
		m_float_valid = ok;
	}
	else
	{
		double value;
		m_float_valid = extract_float(std::string_view(m_text), value);
		if (m_float_valid)
			m_float_value = value;
	}
	return m_float_valid;
}

void layout_scope::scope_entry::advance()
{
	// The increments choose between two ways of counting. A nonzero or NaN float increment forces
	// floating point; otherwise the integer increment is added to whatever kind of number the
	// entry holds. Start "0" with increment "0.5" gives the texts "0", "0.5" and "1" in turn.
	if (m_float_increment != 0.0 || std::isnan(m_float_increment))
	{
		// An existing number is preferred to the text, which may have been rounded to six digits
		// by text(). Parsing that text again would let the rounding error build up from pass to
		// pass.
		if (!m_float_valid)
		{
			if (m_int_valid)
			{
				m_float_value = double(m_int_value);
				m_float_valid = true;
			}
			else if (m_text_valid)
			{
				read_float_from_text();
			}
		}
		m_float_value += m_float_increment;
		m_text_valid = false;
		m_int_valid = false;
	}
	else
	{
		if (m_text_valid && !m_int_valid && !m_float_valid)
			read_int_from_text();
		m_text_valid = false;
		// A float start keeps its fraction under an integer increment: "1.5" with increment 1 goes
		// on to 2.5. The text was marked stale above, so text() formats the new number when it is
		// next asked for.
		if (m_float_valid)
		{
			m_float_value += double(m_int_increment);
			m_int_valid = false;
		}
		else
		{
			// sums wrap in 64 bits
			m_int_value = s64(u64(m_int_value) + u64(m_int_increment));
			m_float_valid = false;
			m_int_valid = true;
		}
	}

	// The shift follows the increment on every advance. Start 1 with a left shift of 1 and no
	// increment runs 1, 2, 4, 8; with an increment of 1 added it runs 1, 4, 10, as (1 + 1) << 1 is
	// 4 and (4 + 1) << 1 is 10.
	if (m_shift)
	{
		if (!m_int_valid)
		{
			if (m_float_valid)
			{
				// A float loses its fraction towards zero before it is shifted. In the tests
				// below, 9223372036854775807.0 is rounded to 2^63 when stored as a double, so >=
				// turns away the first value that no longer fits an s64.
				double const f = std::trunc(m_float_value);
				// out-of-range values saturate rather than being undefined
				if (std::isnan(f))
					m_int_value = 0;
				else if (f >= 9223372036854775807.0)
					m_int_value = std::numeric_limits<s64>::max();
				else if (f <= -9223372036854775808.0)
					m_int_value = std::numeric_limits<s64>::min();
				else
					m_int_value = s64(f);
			}
			else if (m_text_valid)
			{
				std::string_view text(m_text);
				if (classify_number(text) == number_kind::HEX)
				{
					u64 value = 0;
					extract_integer(text, 16, value);
					m_int_value = s64(value);
				}
				else
				{
					extract_integer(text, 10, m_int_value);
				}
			}
			m_int_valid = true;
		}
		// shifts of 64 bits or more give 0, or the sign to the right
		if (m_shift > 0)
			m_int_value = (m_shift >= 64) ? 0 : s64(u64(m_int_value) << m_shift);
		else
			m_int_value = (-m_shift >= 64) ? ((m_int_value < 0) ? -1 : 0) : (m_int_value >> -m_shift);
		// From here the shifted integer is the one valid form: text() prints it and the next
		// advance() counts on from it, even if the generator began with a float.
		m_float_valid = false;
		m_text_valid = false;
	}
}


//**************************************************************************
//  LAYOUT SCOPE
//**************************************************************************

layout_scope::layout_scope(device_t &device, char const *searchpath, char const *dirname)
	: m_svg_rasterizer(std::make_shared<util::svg_rasterizer>())
	, m_device(device)
	, m_search_path(searchpath)
	, m_directory_name(dirname)
	, m_parent(nullptr)
	, m_root(this)
{
}

// A nested scope shares the rasterizer and the root with its parent but starts with no parameters
// of its own; lookups climb through m_parent. The parent must therefore outlive it, which holds
// because nested scopes are locals of the functions that walk the tree.
layout_scope::layout_scope(layout_scope &parent)
	: m_svg_rasterizer(parent.m_svg_rasterizer)
	, m_device(parent.m_device)
	, m_search_path(parent.m_search_path)
	, m_directory_name(parent.m_directory_name)
	, m_parent(&parent)
	, m_root(parent.m_root)
	, m_depth(parent.m_depth + 1)
	, m_repeat_product(parent.m_repeat_product)
{
	// Groups, repeats and collections are walked by recursion with a new scope per level, so this
	// limit also bounds the depth of the call stack.
	if (m_depth > MAX_NESTING)
		throw layout_syntax_error("layout nesting deeper than %d levels", MAX_NESTING);
}

layout_scope::~layout_scope() = default;

// The scope keeps no machine of its own and asks its device. Code that may run without a machine
// tests machine_ptr() instead, as define_predefined() does.
running_machine &layout_scope::machine() const
{
	return m_device.machine();
}

// Called once on the fresh scope of a repeat, after the caller has refused counts of zero or less.
// The product was copied from the parent and is changed only in this scope, so nested repeats
// multiply while repeats side by side do not.
void layout_scope::enter_repeat(int count)
{
	m_repeat_product *= count;
	if (m_repeat_product > MAX_REPEAT_PRODUCT)
		throw layout_syntax_error("nested repeat counts multiply to more than %d", int(MAX_REPEAT_PRODUCT));
}

// Relies on m_entries being sorted by name, which holds because insertions go in at the position
// returned here. An insertion or removal in the same scope invalidates the iterator.
std::vector<layout_scope::scope_entry>::iterator layout_scope::lower_bound(std::string_view name)
{
	return std::lower_bound(m_entries.begin(), m_entries.end(), name, [] (scope_entry const &entry, std::string_view n) { return std::string_view(entry.name()) < n; });
}

// Searches from this scope outwards, so an inner parameter hides an outer one of the same name.
// The pointer refers into a scope's vector and is good until an entry is added to or removed from
// that scope.
layout_scope::scope_entry *layout_scope::find_parameter(std::string_view name)
{
	for (layout_scope *scope = this; scope; scope = scope->m_parent)
	{
		// Does nothing in a nested scope. In the root it adds the predefined names at the first
		// lookup that gets that far, so a file that never needs them does not pay for listing the
		// screens.
		scope->define_predefined();
		auto const found = scope->lower_bound(name);
		if (found != scope->m_entries.end() && found->name() == name)
			return &*found;
	}
	return nullptr;
}

// Replaces each ~name~ that is known; "lamp~n~x" with n at 3 gives "lamp3x". The result is a view
// either of the argument or of m_buffer, which the next expand() on this scope may overwrite, so
// callers copy it before they expand again. The argument itself must not point into m_buffer.
std::string_view layout_scope::expand(std::string_view text)
{
	// Reset before the early return, so that a text without parameters reports depth 0 and not the
	// depth of the text before it.
	m_expand_depth = 0;
	std::string_view::size_type start = text.find('~');
	if (start == std::string_view::npos)
		return text;

	bool substituted = false;
	int depth = 0;
	std::string_view::size_type copied = 0;
	while (start != std::string_view::npos)
	{
		// Looks for a run of name characters closed by a second '~'. In "~a b~n~" the first run
		// ends at the space, so that '~' is plain text and the search goes on to find ~n~.
		std::string_view::size_type end = start + 1;
		while (end < text.size() && is_name_char(text[end]))
			++end;
		if (end < text.size() && text[end] == '~')
		{
			scope_entry *const entry = find_parameter(text.substr(start + 1, end - start - 1));
			if (entry)
			{
				// The buffer is cleared at the first real substitution. A text that holds unknown
				// names alone is returned as it came, without a copy and without touching the
				// buffer.
				if (!substituted)
				{
					m_buffer.clear();
					substituted = true;
				}
				std::string const &value = entry->text();
				// Measured before anything is appended, so the buffer does not grow past the limit
				// even for a moment. The sum covers what is already there, the plain text since
				// the last substitution, and the new value.
				if ((m_buffer.size() + (start - copied) + value.size()) > MAX_EXPANSION_BYTES)
					throw layout_syntax_error("parameter expansion longer than %u bytes", unsigned(MAX_EXPANSION_BYTES));
				// The depth of the result is one more than that of the deepest parameter used. A
				// parameter redefined from its own old value gains one each time, which is how
				// long chains of such definitions are caught.
				depth = std::max(depth, entry->depth() + 1);
				if (depth > MAX_EXPANSION_DEPTH)
					throw layout_syntax_error("parameters built on each other more than %d deep", MAX_EXPANSION_DEPTH);
				m_buffer.append(text.substr(copied, start - copied));
				m_buffer.append(value);
				// Copying and searching both go on after the closing '~'. The inserted value is
				// not scanned again, so a '~' inside it stays plain text and a value that holds
				// its own name cannot loop.
				copied = end + 1;
				start = text.find('~', end + 1);
			}
			else
			{
				// The name is unknown, so it stays as written, and its closing '~' may still open
				// the next one: in "~foo~n~" with foo unknown, ~n~ is found and replaced.
				start = text.find('~', start + 1);
			}
		}
		else
		{
			start = (end < text.size()) ? text.find('~', end) : std::string_view::npos;
		}
	}

	if (!substituted)
		return text;
	if ((m_buffer.size() + (text.size() - copied)) > MAX_EXPANSION_BYTES)
		throw layout_syntax_error("parameter expansion longer than %u bytes", unsigned(MAX_EXPANSION_BYTES));
	m_buffer.append(text.substr(copied));
	// Added up in the root, because nested scopes come and go while one file is read. Without the
	// sum, many expansions that are each within the single limit could still take a great deal of
	// work together.
	m_root->m_expanded_bytes += m_buffer.size();
	if (m_root->m_expanded_bytes > MAX_EXPANDED_TOTAL)
		throw layout_syntax_error("parameter expansions longer than %u bytes in all", unsigned(MAX_EXPANDED_TOTAL));
	// Callers that store the expanded text as a parameter read this right after the call and store
	// it with the entry; another expand() would replace it.
	m_expand_depth = depth;
	return m_buffer;
}

// Returns a copy, since the value is expanded next and may reuse the same buffer.
std::string layout_scope::parameter_name(xml_tree_node const &node)
{
	char const *const name = node.attribute_text("name");
	if (!name)
		throw layout_syntax_error("parameter lacks name attribute");
	return std::string(expand(name));
}

// Overwrites the entry in place or inserts it where the order by name demands. The result of
// emplace() replaces pos, because an insertion may move the vector's storage and leave the old
// iterator dangling.
void layout_scope::set_parameter(std::string_view name, std::string_view value, int depth)
{
	auto pos = lower_bound(name);
	if (pos != m_entries.end() && pos->name() == name)
		pos->set_text(value);
	else
		pos = m_entries.emplace(pos, name, value);
	pos->set_depth(depth);
}

// Used for the predefined names: a parameter that the file has already set in the root scope keeps
// its value.
void layout_scope::set_if_absent(std::string_view name, std::string_view value)
{
	auto const pos = lower_bound(name);
	if (pos == m_entries.end() || pos->name() != name)
		m_entries.emplace(pos, name, value);
}

void layout_scope::set_if_absent(std::string_view name, s64 value)
{
	auto const pos = lower_bound(name);
	if (pos == m_entries.end() || pos->name() != name)
		m_entries.emplace(pos, name, value);
}

// The value is expanded at the moment of definition, so a later change to a parameter used in it
// has no effect on this one. A second definition in the same scope replaces the first, and its
// text may still use the old value.
void layout_scope::define_parameter(xml_tree_node const &node)
{
	std::string const name = parameter_name(node);
	if (node.attribute_exists("start") || node.attribute_exists("increment") || node.attribute_exists("lshift") || node.attribute_exists("rshift"))
		throw layout_syntax_error("start/increment/lshift/rshift attributes are only allowed for repeat parameters");
	char const *const value = node.attribute_text("value");
	if (!value)
		throw layout_syntax_error("parameter lacks value attribute");
	std::string const expanded(expand(value));
	set_parameter(name, expanded, m_expand_depth);
}

// Runs for each param node on each pass of a repeat. A generator is created on the first pass and
// only has its attributes checked on later ones, since advance_repeat() moves it on; a plain value
// is expanded afresh each time and may depend on the generators.
void layout_scope::define_repeat_parameter(xml_tree_node const &node, bool first)
{
	std::string const name = parameter_name(node);
	char const *const start = node.attribute_text("start");
	if (start)
	{
		if (node.attribute_exists("value"))
			throw layout_syntax_error("start attribute may not be used in combination with value attribute");
		// An absent attribute means a shift of 0, while one that cannot be read falls back to -1
		// and is refused below together with negative numbers.
		int const lshift = node.attribute_exists("lshift") ? attribute_int(node, "lshift", -1) : 0;
		int const rshift = node.attribute_exists("rshift") ? attribute_int(node, "rshift", -1) : 0;
		if (lshift < 0 || rshift < 0)
			throw layout_syntax_error("lshift/rshift attributes must be non-negative integers");

		s64 int_increment = 0;
		double float_increment = 0.0;
		if (char const *const increment = node.attribute_text("increment"))
		{
			std::string_view text = expand(increment);
			bool ok;
			// The form of the text picks the kind of counting: "1" and "$10" set the integer
			// increment, to 1 and 16, and "0.5" sets the float one. The other increment stays
			// zero, which is what advance() goes by.
			switch (classify_number(text))
			{
			case number_kind::HEX:
				{
					u64 value = 0;
					ok = extract_integer(text, 16, value);
					int_increment = s64(value);
				}
				break;
			case number_kind::FLOAT:
				ok = extract_float(text, float_increment);
				break;
			default:
				ok = extract_integer(text, 10, int_increment);
				break;
			}
			if (!ok)
				throw layout_syntax_error("increment attribute must be a number");
		}

		if (first)
		{
			// The name must be new in this scope, so a plain value of the same name set earlier in
			// the pass is refused as well as a second generator.
			auto const pos = lower_bound(name);
			if (pos != m_entries.end() && pos->name() == name)
				throw layout_syntax_error("generator parameters must be defined exactly once per scope");
			// Expanded before the insertion, and the position is then looked up again: expand()
			// can add predefined names to a scope without a parent, and that would leave pos
			// dangling.
			std::string const expanded(expand(start));
			auto const inserted = m_entries.emplace(lower_bound(name), name, std::string_view());
			// a float increment of 0 counts as the integer 0
			inserted->make_generator(expanded, int_increment, (float_increment != 0.0 || std::isnan(float_increment)) ? float_increment : 0.0, lshift - rshift);
			inserted->set_depth(m_expand_depth);
		}
	}
	else
	{
		if (node.attribute_exists("increment") || node.attribute_exists("lshift") || node.attribute_exists("rshift"))
			throw layout_syntax_error("increment/lshift/rshift attributes require start attribute");
		char const *const value = node.attribute_text("value");
		if (!value)
			throw layout_syntax_error("parameter lacks value attribute");
		std::string const expanded(expand(value));
		int const depth = m_expand_depth;
		auto pos = lower_bound(name);
		if (pos != m_entries.end() && pos->name() == name)
		{
			// One plain value may replace another, but not a generator, whose running number would
			// be lost.
			if (pos->is_generator())
				throw layout_syntax_error("generator parameters must be defined exactly once per scope");
			pos->set_text(expanded);
		}
		else
		{
			pos = m_entries.emplace(pos, name, std::string_view(expanded));
		}
		pos->set_depth(depth);
	}
}

// Called after each pass. Plain values are dropped so that the next pass has to define them anew,
// and the generators take their next value. std::erase_if() keeps the order of what remains, so
// lookups by name still work.
void layout_scope::advance_repeat()
{
	std::erase_if(m_entries, [] (scope_entry const &entry) { return !entry.is_generator(); });
	for (scope_entry &entry : m_entries)
		entry.advance();
}

void layout_scope::define_predefined()
{
	if (m_parent || m_predefined_done)
		return;
	// Set before the test for a machine, so the work is done once even when there is no machine
	// and the screen names below are left out.
	m_predefined_done = true;

	set_if_absent("devicetag", std::string_view(m_device.tag()));
	set_if_absent("devicebasetag", std::string_view(m_device.basetag()));
	set_if_absent("devicename", std::string_view(m_device.name() ? m_device.name() : ""));
	set_if_absent("deviceshortname", std::string_view(m_device.type_shortname() ? m_device.type_shortname() : ""));

	running_machine *const machine = m_device.machine_ptr();
	if (!machine)
		return;
	unsigned index = 0;
	device_type_enumerator<screen_device>::for_each(machine->root_device(), [this, &index] (screen_device &screen)
	{
		// Four names describe the shape of a screen and two its size. A visible area of 320 by 240
		// has the divisor 80, so scr0nativexaspect is 4 and scr0nativeyaspect is 3. The divisor is
		// 0 only if both sides are, and then the division is skipped.
		std::pair<u32, u32> const physical = screen.display_aspect();
		s64 const width = screen.visible_area().width();
		s64 const height = screen.visible_area().height();
		s64 xaspect = width, yaspect = height;
		s64 const divisor = std::gcd(width, height);
		if (divisor)
		{
			xaspect /= divisor;
			yaspect /= divisor;
		}
		set_if_absent(util::string_format("scr%uphysicalxaspect", index), s64(physical.first));
		set_if_absent(util::string_format("scr%uphysicalyaspect", index), s64(physical.second));
		set_if_absent(util::string_format("scr%unativexaspect", index), xaspect);
		set_if_absent(util::string_format("scr%unativeyaspect", index), yaspect);
		set_if_absent(util::string_format("scr%uwidth", index), width);
		set_if_absent(util::string_format("scr%uheight", index), height);
		++index;
	});
}

// Unlike a generator's text, this knows no floating point: "1.5" is read as 1. Hexadecimal is read
// as u32, so a mask with its top bit set is accepted, and 0xffffffff becomes -1 where a signed
// read would refuse it.
int layout_scope::read_int(std::string_view text, int fallback)
{
	if (!text.empty() && text.front() == '$')
	{
		u32 value;
		return extract_integer(text.substr(1), 16, value) ? int(value) : fallback;
	}
	if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
	{
		u32 value;
		return extract_integer(text.substr(2), 16, value) ? int(value) : fallback;
	}
	if (!text.empty() && text.front() == '#')
		text.remove_prefix(1);
	int value;
	return extract_integer(text, 10, value) ? value : fallback;
}

// A missing attribute and one that cannot be read give the same fallback. Callers that must tell a
// bad value choose a fallback which is itself illegal, such as -1 for a repeat count.
int layout_scope::attribute_int(xml_tree_node const &node, std::string_view name, int fallback)
{
	char const *const text = node.attribute_text(name);
	return text ? read_int(expand(text), fallback) : fallback;
}

// Missing and unreadable text again share the fallback. A NaN or infinity written in the file
// counts as unreadable, so neither comes directly from an attribute.
float layout_scope::attribute_float(xml_tree_node const &node, std::string_view name, float fallback)
{
	char const *const text = node.attribute_text(name);
	if (!text)
		return fallback;
	float value;
	return extract_float(expand(text), value) ? value : fallback;
}

bool layout_scope::attribute_bool(xml_tree_node const &node, std::string_view name, bool fallback)
{
	char const *const text = node.attribute_text(name);
	if (!text)
		return fallback;
	// The four words are matched exactly, in lower case. Other text is tried as an integer, so "2"
	// is true and "0" is false, and a word such as "Yes" that is no number gives the fallback.
	std::string_view const expanded = expand(text);
	if (expanded == "yes" || expanded == "true")
		return true;
	if (expanded == "no" || expanded == "false")
		return false;
	return read_int(expanded, fallback) != 0;
}

// An absent attribute gives an empty string, which resolve_tags() takes to mean that no port is
// wanted.
std::string layout_scope::attribute_subtag(xml_tree_node const &node, std::string_view name)
{
	char const *const text = node.attribute_text(name);
	if (!text)
		return std::string();
	return m_device.expand_subtag(expand(text));
}

void layout_scope::parse_bounds(xml_tree_node const *node, render_bounds &result)
{
	// Without a node the result is the unit square, which is what items with no bounds of their
	// own occupy.
	if (!node)
	{
		result = render_bounds{ 0.0f, 0.0f, 1.0f, 1.0f };
		return;
	}
	// The presence of "left" decides how the horizontal edges are read, and "top" does so
	// separately for the vertical ones, so a node may mix both styles. A "right" without a "left"
	// is ignored.
	if (node->attribute_exists("left"))
	{
		result.x0 = attribute_float(*node, "left", 0.0f);
		result.x1 = attribute_float(*node, "right", 1.0f);
	}
	else
	{
		// With "xc" the position is the center: xc 10 and width 4 give 8 to 12. With "x" it is the
		// left edge: x 10 gives 10 to 14. A width of zero passes the check at the end, a negative
		// one does not.
		float const width = attribute_float(*node, "width", 1.0f);
		if (node->attribute_exists("xc"))
			result.x0 = attribute_float(*node, "xc", 0.0f) - width / 2.0f;
		else
			result.x0 = attribute_float(*node, "x", 0.0f);
		result.x1 = result.x0 + width;
	}
	if (node->attribute_exists("top"))
	{
		result.y0 = attribute_float(*node, "top", 0.0f);
		result.y1 = attribute_float(*node, "bottom", 1.0f);
	}
	else
	{
		float const height = attribute_float(*node, "height", 1.0f);
		if (node->attribute_exists("yc"))
			result.y0 = attribute_float(*node, "yc", 0.0f) - height / 2.0f;
		else
			result.y0 = attribute_float(*node, "y", 0.0f);
		result.y1 = result.y0 + height;
	}
	// NaN compares false both ways, so "not ordered" is tested
	if (!(result.x0 <= result.x1) || !(result.y0 <= result.y1))
		throw layout_syntax_error("illegal bounds (%f-%f)-(%f-%f)", result.x0, result.x1, result.y0, result.y1);
}

render_color layout_scope::parse_color(xml_tree_node const *node)
{
	if (!node)
		return render_color{ 1.0f, 1.0f, 1.0f, 1.0f };
	render_color const result{
			attribute_float(*node, "alpha", 1.0f),
			attribute_float(*node, "red", 1.0f),
			attribute_float(*node, "green", 1.0f),
			attribute_float(*node, "blue", 1.0f) };
	// Written as a negated range test because a NaN compares false with everything and would pass
	// a test for being below 0 or above 1. Both ends of the range are allowed.
	auto const bad = [] (float v) { return !(v >= 0.0f && v <= 1.0f); };
	if (bad(result.a) || bad(result.r) || bad(result.g) || bad(result.b))
		throw layout_syntax_error("illegal RGBA color %f,%f,%f,%f", result.r, result.g, result.b, result.a);
	return result;
}

int layout_scope::parse_orientation(xml_tree_node const *node)
{
	if (!node)
		return ROT0;
	int result;
	int const rotate = attribute_int(*node, "rotate", 0);
	switch (rotate)
	{
	case 0: result = ROT0; break;
	case 90: result = ROT90; break;
	case 180: result = ROT180; break;
	case 270: result = ROT270; break;
	default: throw layout_syntax_error("invalid rotate attribute %d", rotate);
	}
	// The flags are toggled, not set, so they combine with the rotation: rotate 180 holds both
	// flips, and adding flipx takes one away and leaves a flip in Y.
	if (attribute_bool(*node, "swapxy", false))
		result ^= ORIENT_SWAP_XY;
	if (attribute_bool(*node, "flipx", false))
		result ^= ORIENT_FLIP_X;
	if (attribute_bool(*node, "flipy", false))
		result ^= ORIENT_FLIP_Y;
	return result;
}

// Keeps the steps sorted by state, as finish_steps() and interpolate() require. A node without a
// state counts as state 0, so two such nodes collide; the second is not added, and the false
// result lets the caller name the item in its error. The delta stays zero until finish_steps()
// runs.
bool layout_scope::add_bounds_step(bounds_vector &steps, xml_tree_node const &node)
{
	int const state = attribute_int(node, "state", 0);
	auto const pos = std::lower_bound(steps.begin(), steps.end(), state, [] (bounds_step const &step, int s) { return step.state < s; });
	if (pos != steps.end() && pos->state == state)
		return false;
	auto const inserted = steps.emplace(pos, bounds_step{ state, render_bounds{}, render_bounds{} });
	parse_bounds(&node, inserted->bounds);
	return true;
}

// Follows the same rule for order and duplicates as the bounds steps. The color is checked by
// parse_color() and is not yet multiplied by that of the enclosing groups.
bool layout_scope::add_color_step(color_vector &steps, xml_tree_node const &node)
{
	int const state = attribute_int(node, "state", 0);
	auto const pos = std::lower_bound(steps.begin(), steps.end(), state, [] (color_step const &step, int s) { return step.state < s; });
	if (pos != steps.end() && pos->state == state)
		return false;
	steps.emplace(pos, color_step{ state, parse_color(&node), render_color{} });
	return true;
}


//**************************************************************************
//  VIEW SCOPE
//**************************************************************************

// the scope a view's items are built in: it also numbers the collections
class layout_view_scope : public layout_scope
{
public:
	// the view's own scope
	layout_view_scope(layout_scope &parent, std::string const &viewname)
		: layout_scope(parent)
		, m_enclosing_scope(nullptr)
		, m_view_name(viewname)
		, m_visibility_mask(0)
		, m_next_visibility_bit(0)
	{
	}

	// a nested scope, with a new visibility bit for a collection
	layout_view_scope(layout_view_scope &enclosing, bool new_toggle)
		: layout_scope(enclosing)
		, m_enclosing_scope(&enclosing)
		, m_view_name(enclosing.m_view_name)
		, m_visibility_mask(enclosing.m_visibility_mask | (new_toggle ? (u32(1) << (enclosing.m_next_visibility_bit & 31)) : 0U))
		, m_next_visibility_bit(enclosing.m_next_visibility_bit + (new_toggle ? 1 : 0))
	{
		// A view has 32 visibility bits. The & 31 in the initializer keeps the shift legal for a
		// 33rd collection, which is then refused here. The destructor does not run after a throw
		// from the constructor, so the enclosing counter stays as it was.
		if (m_next_visibility_bit > 32)
			throw layout_syntax_error("view '%s' contains too many visibility toggles", m_view_name);
	}

	// Hands the counter back, so that the next sibling goes on where this scope stopped. If A
	// holds B and C follows A, they get bits 0, 1 and 2, and B's mask is 3 since it includes A's
	// bit. This needs nested scopes to end before the scope around them.
	~layout_view_scope()
	{
		if (m_enclosing_scope)
			m_enclosing_scope->m_next_visibility_bit = m_next_visibility_bit;
	}

	u32 visibility_mask() const { return m_visibility_mask; }
	std::string const &view_name() const { return m_view_name; }

	layout_element *find_element(xml_tree_node const &itemnode, layout_view::element_map &elemmap)
	{
		// An element item names its element in "ref", the other kinds in "element". A null result
		// means that none was named; the item's constructor accepts that for a screen alone. A
		// name that is given but unknown is an error at once.
		char const *const name = itemnode.attribute_text(itemnode.get_name() == "element" ? "ref" : "element");
		if (!name)
			return nullptr;
		std::string const expanded(expand(name));
		if (expanded.empty())
			return nullptr;
		auto const found = elemmap.find(expanded);
		if (found == elemmap.end())
			throw layout_syntax_error("unable to find element %s", expanded);
		return &found->second;
	}

private:
	layout_view_scope *m_enclosing_scope;
	// A reference to the string given to the view's own scope, which is the m_name of the view
	// under construction and so outlives these scopes.
	std::string const &m_view_name;
	// Holds the bits of all the collections around this scope, not just the innermost one.
	u32 m_visibility_mask;
	// The number of the next free bit, which is also the number of bits handed out so far.
	int m_next_visibility_bit;
};


//**************************************************************************
//  GROUPS
//**************************************************************************

void layout_view::group_definition::resolve_bounds(layout_scope &env, group_map &groupmap)
{
	// Starts with an empty chain; the other overload passes the chain on to the groups nested in
	// this one.
	std::vector<group_definition const *> seen;
	resolve_bounds(env, groupmap, seen);
}

void layout_view::group_definition::resolve_bounds(layout_scope &env, group_map &groupmap, std::vector<group_definition const *> &seen)
{
	// The chain lists the groups whose bounds are being worked out right now. Finding this one in
	// it means that it contains itself, directly or through others, and the walk would not end.
	// The message lists the chain in order.
	if (std::find(seen.begin(), seen.end(), this) != seen.end())
	{
		std::string list;
		for (group_definition const *group : seen)
		{
			list += ' ';
			list += group->m_groupnode.attribute_text("name", "");
		}
		list += ' ';
		list += m_groupnode.attribute_text("name", "");
		throw layout_syntax_error("recursively nested groups %s", list);
	}

	seen.push_back(this);
	if (!m_bounds_resolved)
	{
		// These bounds stay in place for a group that has no items. The first item found replaces
		// them instead of being joined to them, which is what the empty flag is for.
		m_bounds = render_bounds{ 0.0f, 0.0f, 1.0f, 1.0f };
		layout_scope local(env);
		bool empty = true;
		collect_bounds(local, m_groupnode, groupmap, seen, empty, false, false, true);
	}
	// Taken off again so that the chain holds open groups alone: the same group may be used twice
	// side by side without counting as recursion.
	seen.pop_back();
}

void layout_view::group_definition::collect_bounds(layout_scope &env, xml_tree_node const &parent, group_map &groupmap, std::vector<group_definition const *> &seen, bool &empty, bool collection, bool repeat, bool init)
{
	// The recursive calls for repeats and collections work on the same group, and explicit bounds
	// found in any of them end the search for all.
	if (m_bounds_resolved)
		return;

	auto const merge = [this, &empty] (render_bounds const &b)
	{
		if (empty)
			m_bounds = b;
		else
			m_bounds = union_of(m_bounds, b);
		empty = false;
	};

	// parameters seen here, and a nested group resolved since the groups
	// were last invalidated
	bool envaltered = false;
	bool nested_resolved = false;
	for (xml_tree_node const *itemnode = parent.get_first_child(); itemnode && !m_bounds_resolved; itemnode = itemnode->get_next_sibling())
	{
		std::string const &name = itemnode->get_name();
		if (name == "bounds")
		{
			// An explicit bounds node overrides what was collected so far, and setting the flag
			// stops this loop and the loops of the callers.
			env.parse_bounds(itemnode, m_bounds);
			m_bounds_resolved = true;
		}
		else if (name == "param")
		{
			// A nested group's bounds may have been worked out with the old parameter values, so a
			// change after that throws the cached results away and the next reference computes
			// them again.
			envaltered = true;
			if (nested_resolved)
			{
				nested_resolved = false;
				for (auto &group : groupmap)
					group.second.set_bounds_unresolved();
			}
			if (repeat)
				env.define_repeat_parameter(*itemnode, init);
			else
				env.define_parameter(*itemnode);
		}
		else if (name == "element" || name == "backdrop" || name == "screen" || name == "overlay" || name == "bezel" || name == "cpanel" || name == "marquee")
		{
			render_bounds itembounds;
			// The item's first bounds node may be missing, and then it counts as the unit square.
			// Further nodes are positions for other states; their union makes the group large
			// enough for the item in each of them.
			xml_tree_node const *boundsnode = itemnode->first_child_named("bounds");
			env.parse_bounds(boundsnode, itembounds);
			while (boundsnode)
			{
				boundsnode = boundsnode->next_sibling_named("bounds");
				if (boundsnode)
				{
					render_bounds more;
					env.parse_bounds(boundsnode, more);
					itembounds = union_of(itembounds, more);
				}
			}
			merge(itembounds);
		}
		else if (name == "group")
		{
			// Bounds on the reference itself say where the nested group goes, so its own extent
			// does not matter here and is not resolved.
			if (xml_tree_node const *const boundsnode = itemnode->first_child_named("bounds"))
			{
				render_bounds itembounds;
				env.parse_bounds(boundsnode, itembounds);
				merge(itembounds);
			}
			else
			{
				char const *const ref = itemnode->attribute_text("ref");
				std::string const refname = ref ? std::string(env.expand(ref)) : std::string();
				if (refname.empty())
					throw layout_syntax_error("nested group must have non-empty ref attribute");
				auto const found = groupmap.find(refname);
				if (found == groupmap.end())
					throw layout_syntax_error("unable to find group %s", refname);
				int const orientation = env.parse_orientation(itemnode->first_child_named("orientation"));
				layout_scope local(env);
				found->second.resolve_bounds(local, groupmap, seen);
				render_bounds const &b = found->second.m_bounds;
				// A swap exchanges width and height and keeps the corner at x0, y0: a group 4 wide
				// and 3 high counts as 3 wide and 4 high. Flips do not change the extent.
				if (orientation & ORIENT_SWAP_XY)
					merge(render_bounds{ b.x0, b.y0, b.x0 + (b.y1 - b.y0), b.y0 + (b.x1 - b.x0) });
				else
					merge(b);
				nested_resolved = true;
			}
		}
		else if (name == "repeat")
		{
			int const count = env.attribute_int(*itemnode, "count", -1);
			if (count <= 0)
				throw layout_syntax_error("repeat must have positive integer count attribute");
			// One scope serves all passes, so the generators survive from one to the next. The
			// last argument is true on the first pass only, when they are created.
			layout_scope local(env);
			local.enter_repeat(count);
			for (int i = 0; !m_bounds_resolved && (i < count); ++i)
			{
				collect_bounds(local, *itemnode, groupmap, seen, empty, false, true, !i);
				local.advance_repeat();
			}
		}
		else if (name == "collection")
		{
			if (!itemnode->attribute_exists("name"))
				throw layout_syntax_error("collection must have name attribute");
			// The name must exist but is not used here. The items count towards the bounds whether
			// or not the collection is shown, so hiding it does not resize the group.
			layout_scope local(env);
			collect_bounds(local, *itemnode, groupmap, seen, empty, true, false, true);
		}
		else
		{
			throw layout_syntax_error("unknown group element %s", name);
		}
	}

	if (envaltered && nested_resolved)
	{
		// This group is in the map as well, so its own flag is saved and put back around the loop.
		// The nested results depended on parameters of this scope, and another user of those
		// groups must not inherit them.
		bool const resolved = m_bounds_resolved;
		for (auto &group : groupmap)
			group.second.set_bounds_unresolved();
		m_bounds_resolved = resolved;
	}

	// Repeats and collections are parts of a group, with more items perhaps to follow, so just the
	// outermost call may declare the bounds complete.
	if (!collection && !repeat)
		m_bounds_resolved = true;
}

// Turns the group first, then scales it to the size of dest and shifts it into place. For a group
// from x 0 to 2 with a flip in X and dest from 10 to 14, the scale is 2 and the shift 10 - 2 * -2
// = 14, so x 0 lands on 14 and x 2 on 10.
layout_view::transform layout_view::group_definition::make_transform(int orientation, render_bounds const &dest) const
{
	transform result = identity_transform;
	// These two say which column feeds each axis: a for the straight case and b for the swapped
	// one. The flips below can then negate the right entries with or without a swap.
	float a = 1.0f, b = 0.0f;
	if (orientation & ORIENT_SWAP_XY)
	{
		result[0][0] = 0.0f;
		result[0][1] = 1.0f;
		result[1][0] = 1.0f;
		result[1][1] = 0.0f;
		a = 0.0f;
		b = 1.0f;
	}
	if (orientation & ORIENT_FLIP_X)
	{
		result[0][0] = -a;
		result[0][1] = -b;
	}
	if (orientation & ORIENT_FLIP_Y)
	{
		result[1][0] = -b;
		result[1][1] = -a;
	}

	render_bounds const p = transform_bounds(m_bounds, result);
	// The flip has already put a minus sign into the matrix, so the absolute extent is used; a
	// signed one would cancel the mirroring.
	float const xscale = (dest.x1 - dest.x0) / extent_or_one(std::abs(p.x1 - p.x0));
	float const yscale = (dest.y1 - dest.y0) / extent_or_one(std::abs(p.y1 - p.y0));
	result[0][0] *= xscale;
	result[0][1] *= xscale;
	// A mirrored axis has its smaller coordinate in the second corner. Taking the minimum puts the
	// lower edge of the turned group on the lower edge of dest either way.
	result[0][2] = dest.x0 - xscale * std::min(p.x0, p.x1);
	result[1][0] *= yscale;
	result[1][1] *= yscale;
	result[1][2] = dest.y0 - yscale * std::min(p.y0, p.y1);
	return result;
}


//**************************************************************************
//  VIEWS
//**************************************************************************

struct layout_view::layer_lists
{
	item_list backdrops;
	item_list screens;
	item_list overlays;
	item_list bezels;
	item_list cpanels;
	item_list marquees;
};

layout_view::layout_view(layout_scope &env, xml_tree_node const &viewnode, element_map &elemmap, group_map &groupmap)
	: m_name(build_name(env, viewnode))
	, m_unqualified_name(env.expand(viewnode.attribute_text("name", "")))
{
	// Items are gathered by kind first, because their final order depends on which kinds the view
	// has, and that is not known until the whole tree has been walked.
	layer_lists layers;
	{
		layout_view_scope local(env, m_name);
		local.set_parameter("viewname", m_name);
		add_items(layers, local, viewnode, elemmap, groupmap, ROT0, identity_transform, render_color{ 1.0f, 1.0f, 1.0f, 1.0f }, true, false, true);
	}

	// The old kinds take their toggle bits from bit 0 upwards below, and collections have numbered
	// theirs from bit 0 too, so a view that used both would have two meanings for one bit. Screens
	// and plain elements do not count as old kinds.
	bool const legacy = !layers.backdrops.empty() || !layers.overlays.empty() || !layers.bezels.empty() || !layers.cpanels.empty() || !layers.marquees.empty();
	if (!m_vistoggles.empty() && legacy)
		throw layout_syntax_error("view contains visibility toggles as well as legacy backdrop, overlay, bezel, cpanel and/or marquee elements");

	u32 bit = 1;
	// Gives a bit to each old kind that is present and shows it by default. A view with overlays
	// and bezels alone gets 1 for the overlays, 2 for the bezels and a default mask of 3.
	auto const legacy_toggle = [this, &bit] (item_list &list, char const *name)
	{
		if (list.empty())
			return;
		m_vistoggles.emplace_back(name, bit);
		for (layout_view_item &item : list)
			item.m_visibility_mask = bit;
		m_defvismask |= bit;
		bit <<= 1;
	};
	legacy_toggle(layers.backdrops, "Backdrops");
	legacy_toggle(layers.overlays, "Overlays");
	legacy_toggle(layers.bezels, "Bezels");
	legacy_toggle(layers.cpanels, "Control Panels");
	legacy_toggle(layers.marquees, "Marquees");

	// Two arrangements are possible. With an overlay, or with at most one backdrop, the order is
	// screens, overlays, backdrops, and the backdrops are set to add whatever their blend
	// attribute said. Otherwise the backdrops come first and the screens follow.
	if (!layers.overlays.empty() || layers.backdrops.size() <= 1)
	{
		for (layout_view_item &item : layers.backdrops)
			item.m_blend_mode = BLENDMODE_ADD;
		// splice() moves list nodes without copying the items, so their addresses stay the same.
		// The callbacks inside an item hold its this pointer, and the view keeps pointers to
		// items, so both depend on that.
		m_items.splice(m_items.end(), layers.screens);
		m_items.splice(m_items.end(), layers.overlays);
		m_items.splice(m_items.end(), layers.backdrops);
	}
	else
	{
		// The value -1 marks a screen without a blend attribute. Just those become additive; a
		// mode written in the file is kept.
		for (layout_view_item &item : layers.screens)
			if (item.m_blend_mode == -1)
				item.m_blend_mode = BLENDMODE_ADD;
		m_items.splice(m_items.end(), layers.backdrops);
		m_items.splice(m_items.end(), layers.screens);
	}
	m_items.splice(m_items.end(), layers.bezels);
	m_items.splice(m_items.end(), layers.cpanels);
	m_items.splice(m_items.end(), layers.marquees);

	// The pointers are taken after the lists have been joined and stay good for the life of the
	// view. Items without an id are left out and so do not clash with each other.
	for (layout_view_item &item : m_items)
		if (!item.id().empty() && !m_items_by_id.emplace(item.id(), &item).second)
			throw layout_syntax_error("view contains item with duplicate id attribute");

	recompute(m_defvismask, false);

	// The group bounds were worked out with this view's parameters in reach, its viewname among
	// them, so the next view has to start over.
	for (auto &group : groupmap)
		group.second.set_bounds_unresolved();
}

layout_view::~layout_view() = default;

// A view that belongs to a device other than the root gets the device's tag in front, without its
// leading colon: tag ":slot" and name "Main" give "slot Main". For the root, or without a machine,
// the name stands alone.
std::string layout_view::build_name(layout_scope &env, xml_tree_node const &viewnode)
{
	char const *const name = viewnode.attribute_text("name");
	std::string const expanded = name ? std::string(env.expand(name)) : std::string();
	if (expanded.empty())
		throw layout_syntax_error("view must have non-empty name attribute");
	device_t &device = env.device();
	running_machine *const machine = device.machine_ptr();
	if (!machine || (&machine->root_device() == &device))
		return expanded;
	char const *tag = device.tag();
	if (*tag == ':')
		++tag;
	return util::string_format("%s %s", tag, expanded);
}

// Looks at all items, hidden or not, so the answer does not change with the visibility mask.
bool layout_view::has_screen(screen_device const &screen) const
{
	return std::any_of(m_items.begin(), m_items.end(), [&screen] (layout_view_item const &item) { return item.screen() == &screen; });
}

// Goes by the list made in the last recompute(), so the answer belongs to the mask that was passed
// there.
bool layout_view::has_visible_screen(screen_device const &screen) const
{
	return std::find(m_screens.begin(), m_screens.end(), &screen) != m_screens.end();
}

// Gives null for an id the view does not have; hidden items are found too.
layout_view_item *layout_view::find_item_by_id(std::string_view id) const
{
	auto const found = m_items_by_id.find(std::string(id));
	return (found != m_items_by_id.end()) ? found->second : nullptr;
}

// Walks one level of the tree and calls itself for groups, repeats and collections. Orientation,
// transform and color carry what the enclosing groups add up to, and each new item applies them to
// its own values. The root argument is true for the view node itself and false for everything
// nested.
void layout_view::add_items(layer_lists &layers, layout_view_scope &env, xml_tree_node const &parentnode, element_map &elemmap, group_map &groupmap, int orientation, transform const &trans, render_color const &color, bool root, bool repeat, bool init)
{
	bool envaltered = false;
	// True while no group has been used since the cached bounds were last thrown away. It saves
	// going through the whole map for each of several param nodes in a row.
	bool unresolved = true;
	for (xml_tree_node const *itemnode = parentnode.get_first_child(); itemnode; itemnode = itemnode->get_next_sibling())
	{
		std::string const &name = itemnode->get_name();
		if (name == "bounds")
		{
			// Bounds on the view node fix the area of the view. Inside a group they were used by
			// resolve_bounds() already and are passed over here.
			if (root)
				env.parse_bounds(itemnode, m_expbounds);
		}
		else if (name == "param")
		{
			envaltered = true;
			if (!unresolved)
			{
				unresolved = true;
				for (auto &group : groupmap)
					group.second.set_bounds_unresolved();
			}
			if (repeat)
				env.define_repeat_parameter(*itemnode, init);
			else
				env.define_parameter(*itemnode);
		}
		else if (name == "screen")
		{
			layers.screens.emplace_back(env, *itemnode, elemmap, orientation, trans, color);
		}
		else if (name == "element")
		{
			// Plain elements share the list with the screens, so the two keep the order they have
			// in the file.
			layers.screens.emplace_back(env, *itemnode, elemmap, orientation, trans, color);
			m_has_art = true;
		}
		else if (name == "backdrop" || name == "overlay" || name == "bezel" || name == "cpanel" || name == "marquee")
		{
			item_list &list =
					(name == "backdrop") ? layers.backdrops :
					(name == "overlay") ? layers.overlays :
					(name == "bezel") ? layers.bezels :
					(name == "cpanel") ? layers.cpanels :
					layers.marquees;
			// The list is empty only before the first item of its kind, so the warning comes once
			// for each kind in a view and not for every item.
			if (list.empty())
				osd_print_warning("Warning: layout view '%s' contains deprecated %s element\n", m_name, name);
			list.emplace_back(env, *itemnode, elemmap, orientation, trans, color);
			m_has_art = true;
		}
		else if (name == "group")
		{
			char const *const ref = itemnode->attribute_text("ref");
			std::string const refname = ref ? std::string(env.expand(ref)) : std::string();
			if (refname.empty())
				throw layout_syntax_error("group instantiation must have non-empty ref attribute");
			auto const found = groupmap.find(refname);
			if (found == groupmap.end())
				throw layout_syntax_error("unable to find group %s", refname);
			unresolved = false;
			group_definition &group = found->second;
			if (!group.resolved())
				group.resolve_bounds(env, groupmap);

			int const grouporient = env.parse_orientation(itemnode->first_child_named("orientation"));
			// There are three cases. With bounds, the group is turned and fitted into them; with
			// an orientation alone, it is turned in place at its own size; with neither, it keeps
			// the coordinates of what encloses it.
			transform grouptrans = trans;
			if (xml_tree_node const *const boundsnode = itemnode->first_child_named("bounds"))
			{
				render_bounds dest;
				env.parse_bounds(boundsnode, dest);
				grouptrans = multiply(trans, group.make_transform(grouporient, dest));
			}
			else if (itemnode->first_child_named("orientation"))
			{
				// Turned in place: a swap makes the target as wide as the group was high. Scaling
				// is then 1 in both directions, because the group has been turned to the same
				// shape.
				render_bounds dest = group.bounds();
				if (grouporient & ORIENT_SWAP_XY)
				{
					dest.x1 = dest.x0 + (group.bounds().y1 - group.bounds().y0);
					dest.y1 = dest.y0 + (group.bounds().x1 - group.bounds().x0);
				}
				grouptrans = multiply(trans, group.make_transform(grouporient, dest));
			}

			// The group's parameters live in a scope of their own and vanish after it. The scope
			// adds no visibility bit but keeps the mask of the collections around it.
			layout_view_scope local(env, false);
			render_color const groupcolor = env.parse_color(itemnode->first_child_named("color"));
			// Colors multiply through the levels: an alpha of 0.5 inside another 0.5 gives 0.25.
			render_color const combined{ color.a * groupcolor.a, color.r * groupcolor.r, color.g * groupcolor.g, color.b * groupcolor.b };
			add_items(layers, local, group.node(), elemmap, groupmap, nested_orientation(orientation, grouporient), grouptrans, combined, false, false, true);
		}
		else if (name == "repeat")
		{
			int const count = env.attribute_int(*itemnode, "count", -1);
			if (count <= 0)
				throw layout_syntax_error("repeat must have positive integer count attribute");
			// A single scope is shared by the passes, which lets the generators count on. Its
			// destructor passes on the visibility bits that collections in the body have used.
			layout_view_scope local(env, false);
			local.enter_repeat(count);
			for (int i = 0; i < count; ++i)
			{
				add_items(layers, local, *itemnode, elemmap, groupmap, orientation, trans, color, false, true, !i);
				local.advance_repeat();
			}
		}
		else if (name == "collection")
		{
			char const *const collname = itemnode->attribute_text("name");
			std::string const expanded = collname ? std::string(env.expand(collname)) : std::string();
			if (expanded.empty())
				throw layout_syntax_error("collection must have non-empty name attribute");
			// Compared after expansion. A collection inside a repeat therefore needs a generator
			// in its name, or the second pass stops here.
			if (std::any_of(m_vistoggles.begin(), m_vistoggles.end(), [&expanded] (visibility_toggle const &t) { return t.name == expanded; }))
				throw layout_syntax_error("duplicate collection name '%s'", expanded);
			bool const visible = env.attribute_bool(*itemnode, "visible", true);
			std::size_t const bitnum = m_vistoggles.size();
			// The scope takes the same bit number as bitnum, since the counter and m_vistoggles
			// both grow by one for each collection. It has to be made before the shift below,
			// because its constructor throws when the 32 bits are used up.
			layout_view_scope local(env, true);
			if (visible)
				m_defvismask |= u32(1) << bitnum;
			// The stored mask includes the bits of the enclosing collections. The entry goes in
			// before the body is walked, so that a nested collection finds the next index.
			m_vistoggles.emplace_back(std::string(expanded), local.visibility_mask());
			add_items(layers, local, *itemnode, elemmap, groupmap, orientation, trans, color, false, false, true);
		}
		else
		{
			throw layout_syntax_error("unknown view item %s", name);
		}
	}

	// The parameters of this level end with its scope, so group bounds worked out under them must
	// not be reused.
	if (envaltered && !unresolved)
	{
		for (auto &group : groupmap)
			group.second.set_bounds_unresolved();
	}
}

// Rebuilds everything that depends on the visible set: the item lists, the area of the view, the
// mapped bounds and the edges for hit testing. It begins from the untouched bounds in layout
// coordinates, so repeated calls do not add up.
void layout_view::recompute(u32 visibility_mask, bool zoom_to_screens)
{
	m_bounds = render_bounds{ 0.0f, 0.0f, 0.0f, 0.0f };
	m_visible_items.clear();
	m_screen_items.clear();
	m_interactive_items.clear();
	m_interactive_edges_x.clear();
	m_interactive_edges_y.clear();
	m_screens.clear();

	render_bounds scrbounds{ 0.0f, 0.0f, 0.0f, 0.0f };
	bool first = true, scrfirst = true;
	for (layout_view_item &item : m_items)
	{
		// An item is shown only if all the bits in its mask are on, so switching off an outer
		// collection hides what is nested in it. A mask of 0 passes for any setting.
		if ((item.visibility_mask() & visibility_mask) != item.visibility_mask())
			continue;

		// The extent covers the item's steps for all states, so the area of the view does not
		// change while an item moves.
		render_bounds extent = item.m_rawbounds.front().bounds;
		for (bounds_step const &step : item.m_rawbounds)
			extent = union_of(extent, step.bounds);

		m_visible_items.push_back(&item);
		m_bounds = first ? extent : union_of(m_bounds, extent);
		first = false;

		if (item.screen())
		{
			scrbounds = scrfirst ? extent : union_of(scrbounds, extent);
			scrfirst = false;
			m_screen_items.push_back(&item);
			// A screen shown by two items appears twice in this list, since nothing is filtered
			// out.
			m_screens.push_back(item.screen());
		}
		// An item that lets clicks through and has no input would have nothing to do in hit
		// testing and is left out.
		if (!item.clickthrough() || item.has_input())
			m_interactive_items.push_back(&item);
	}

	// Explicit bounds of a positive width replace the collected extent, even if items reach
	// outside them.
	if (m_expbounds.x1 > m_expbounds.x0)
		m_bounds = m_expbounds;

	render_bounds target;
	render_bounds const &b = m_bounds;
	if (zoom_to_screens && !m_screen_items.empty())
	{
		// Maps the screens to the unit square and lets the rest of the view reach beyond it. With
		// the view from x 0 to 4 and the screens from 1 to 3, sw is 2 and the target runs from
		// -0.5 to 1.5, which puts 1 at 0 and 3 at 1.
		render_bounds const &s = scrbounds;
		m_effective_aspect = ((s.x1 > s.x0) && (s.y1 > s.y0)) ? ((s.x1 - s.x0) / (s.y1 - s.y0)) : 1.0f;
		float const sw = extent_or_one(s.x1 - s.x0);
		float const sh = extent_or_one(s.y1 - s.y0);
		target.x0 = (b.x0 - s.x0) / sw;
		target.y0 = (b.y0 - s.y0) / sh;
		target.x1 = (b.x1 - b.x0) / sw + target.x0;
		target.y1 = (b.y1 - b.y0) / sh + target.y0;
	}
	else
	{
		m_effective_aspect = ((b.x1 > b.x0) && (b.y1 > b.y0)) ? ((b.x1 - b.x0) / (b.y1 - b.y0)) : 1.0f;
		target = render_bounds{ 0.0f, 0.0f, 1.0f, 1.0f };
	}

	// a zero extent maps as 1, so coordinates stay finite
	float const xscale = (target.x1 - target.x0) / extent_or_one(b.x1 - b.x0);
	float const yscale = (target.y1 - target.y0) / extent_or_one(b.y1 - b.y0);
	// Hidden items are mapped too, so that their bounds are in the same coordinates as the others.
	for (layout_view_item &item : m_items)
	{
		bounds_vector steps = item.m_rawbounds;
		for (bounds_step &step : steps)
		{
			step.bounds.x0 = target.x0 + (step.bounds.x0 - b.x0) * xscale;
			step.bounds.x1 = target.x0 + (step.bounds.x1 - b.x0) * xscale;
			step.bounds.y0 = target.y0 + (step.bounds.y0 - b.y0) * yscale;
			step.bounds.y1 = target.y0 + (step.bounds.y1 - b.y0) * yscale;
		}
		// The deltas copied with the steps are in layout units, so they have to be worked out
		// again after the scaling.
		finish_steps(steps, &bounds_step::bounds);
		item.set_bounds_view(std::move(steps));
	}

	// An item gives two edges per axis, its low and its high one, with its index in
	// m_interactive_items. The extent again spans all states, so an edge marks where the item
	// could be and not where it is at the moment.
	m_interactive_edges_x.reserve(m_interactive_items.size() * 2);
	m_interactive_edges_y.reserve(m_interactive_items.size() * 2);
	for (unsigned i = 0; i < m_interactive_items.size(); ++i)
	{
		layout_view_item const &item = *m_interactive_items[i];
		render_bounds extent = item.m_bounds.front().bounds;
		for (bounds_step const &step : item.m_bounds)
			extent = union_of(extent, step.bounds);
		m_interactive_edges_x.push_back(interactive_edge{ i, extent.x0, false });
		m_interactive_edges_x.push_back(interactive_edge{ i, extent.x1, true });
		m_interactive_edges_y.push_back(interactive_edge{ i, extent.y0, false });
		m_interactive_edges_y.push_back(interactive_edge{ i, extent.y1, true });
	}
	std::sort(m_interactive_edges_x.begin(), m_interactive_edges_x.end());
	std::sort(m_interactive_edges_y.begin(), m_interactive_edges_y.end());

	// Called last, so that the handler finds lists, bounds and edges that belong together.
	if (m_recomputed)
		m_recomputed();
}

// Prepares just the items shown by the last recompute(). A screen item may have no element, hence
// the test.
void layout_view::preload()
{
	for (layout_view_item *item : m_visible_items)
		if (item->element())
			item->element()->preload();
	if (m_preload)
		m_preload();
}


//**************************************************************************
//  VIEW ITEMS
//**************************************************************************

layout_view_item::layout_view_item(layout_view_scope &env, xml_tree_node const &itemnode, layout_view::element_map &elemmap, int orientation, layout_view::transform const &trans, render_color const &color)
	: m_element(env.find_element(itemnode, elemmap))
	, m_device(env.device())
{
	// Any of these may be null, and the defaults below then stand in for the attributes.
	xml_tree_node const *const animnode = itemnode.first_child_named("animate");
	xml_tree_node const *const xscrollnode = itemnode.first_child_named("xscroll");
	xml_tree_node const *const yscrollnode = itemnode.first_child_named("yscroll");
	// Returns a copy, because the next expand() may reuse the buffer its view points into.
	auto const expanded_attr = [&env] (xml_tree_node const *node, char const *attr) -> std::string
	{
		if (!node)
			return std::string();
		char const *const text = node->attribute_text(attr);
		return text ? std::string(env.expand(text)) : std::string();
	};

	m_output.name = expanded_attr(&itemnode, "name");
	m_animoutput.name = expanded_attr(animnode, "name");
	m_scrollxoutput.name = expanded_attr(xscrollnode, "name");
	m_scrollyoutput.name = expanded_attr(yscrollnode, "name");
	m_scroll_wrap_x = xscrollnode && env.attribute_bool(*xscrollnode, "wrap", false);
	m_scroll_wrap_y = yscrollnode && env.attribute_bool(*yscrollnode, "wrap", false);
	m_elem_state = m_element ? m_element->default_state() : 0;
	// Kept between 0.01 and 1: a size of 0 becomes 0.01 and a size of 2 becomes 1, so the visible
	// part does not shrink to nothing.
	m_scrollsizex = std::clamp(xscrollnode ? env.attribute_float(*xscrollnode, "size", 1.0f) : 1.0f, 0.01f, 1.0f);
	m_scrollsizey = std::clamp(yscrollnode ? env.attribute_float(*yscrollnode, "size", 1.0f) : 1.0f, 0.01f, 1.0f);

	// No mask means all bits. An unreadable one falls back to -1, which as a u32 is the same.
	auto const read_mask = [&env] (xml_tree_node const *node) -> u32
	{
		char const *const text = node ? node->attribute_text("mask") : nullptr;
		return text ? u32(env.read_int(env.expand(text), -1)) : ~u32(0);
	};
	m_animmask = read_mask(animnode);
	m_scrollxmask = read_mask(xscrollnode);
	m_scrollymask = read_mask(yscrollnode);
	m_animshift = u8(trailing_zeros(m_animmask));
	m_scrollxshift = u8(trailing_zeros(m_scrollxmask));
	m_scrollyshift = u8(trailing_zeros(m_scrollymask));
	m_scrollxmin = xscrollnode ? env.attribute_int(*xscrollnode, "min", 0) : 0;
	m_scrollymin = yscrollnode ? env.attribute_int(*yscrollnode, "min", 0) : 0;
	// The default maximum is the largest value the mask can give: a mask of 0xf0 has the shift 4
	// and the maximum 15. Without a scroll node the mask is full and the maximum becomes -1, which
	// differs from the minimum of 0 and so passes the equality test further down.
	m_scrollxmax = xscrollnode ? env.attribute_int(*xscrollnode, "max", int(m_scrollxmask >> m_scrollxshift)) : int(m_scrollxmask >> m_scrollxshift);
	m_scrollymax = yscrollnode ? env.attribute_int(*yscrollnode, "max", int(m_scrollymask >> m_scrollyshift)) : int(m_scrollymask >> m_scrollyshift);

	{
		// Here a missing or unreadable mask gives 0 and not all bits, so the item matches no input
		// field.
		char const *const text = itemnode.attribute_text("inputmask");
		m_input_mask = text ? u32(env.read_int(env.expand(text), 0)) : 0U;
	}
	m_input_shift = u8(trailing_zeros(m_input_mask));
	m_clickthrough = env.attribute_bool(itemnode, "clickthrough", true);
	m_orientation = nested_orientation(orientation, env.parse_orientation(itemnode.first_child_named("orientation")));

	// colour steps, multiplied by what the enclosing groups give
	for (xml_tree_node const *colornode = itemnode.first_child_named("color"); colornode; colornode = colornode->next_sibling_named("color"))
		if (!env.add_color_step(m_colors, *colornode))
			throw layout_syntax_error("%s item has duplicate color for state", itemnode.get_name());
	// Without colors of its own the item takes that of the enclosing groups as its single step.
	if (m_colors.empty())
	{
		m_colors.push_back(color_step{ 0, color, render_color{} });
	}
	else
	{
		// Multiplied before the deltas are made, since those have to describe the final colors.
		for (color_step &step : m_colors)
			step.color = render_color{ step.color.a * color.a, step.color.r * color.r, step.color.g * color.g, step.color.b * color.b };
		finish_steps(m_colors, &color_step::color);
	}

	// blend modes are compared as written
	if (char const *const blend = itemnode.attribute_text("blend"))
	{
		std::string_view const mode(blend);
		if (mode == "none")
			m_blend_mode = BLENDMODE_NONE;
		else if (mode == "alpha")
			m_blend_mode = BLENDMODE_ALPHA;
		else if (mode == "multiply")
			m_blend_mode = BLENDMODE_RGB_MULTIPLY;
		else if (mode == "add")
			m_blend_mode = BLENDMODE_ADD;
		else
			throw layout_syntax_error("unknown blend mode %s", mode);
	}
	else if (itemnode.get_name() == "screen")
	{
		// Left open until the view's constructor has seen all the items; it turns -1 into additive
		// blending if several backdrops are present without an overlay.
		m_blend_mode = -1;
	}
	else if (itemnode.get_name() == "overlay")
	{
		m_blend_mode = BLENDMODE_RGB_MULTIPLY;
	}
	else
	{
		m_blend_mode = BLENDMODE_ALPHA;
	}

	// Comes from the collections around the item. For the old kinds the view's constructor writes
	// its own bit over it later.
	m_visibility_mask = env.visibility_mask();
	m_id = expanded_attr(&itemnode, "id");
	m_input_tag = env.attribute_subtag(itemnode, "inputtag");
	m_animinput_tag = animnode ? env.attribute_subtag(*animnode, "inputtag") : std::string();
	m_scrollxinput_tag = xscrollnode ? env.attribute_subtag(*xscrollnode, "inputtag") : std::string();
	m_scrollyinput_tag = yscrollnode ? env.attribute_subtag(*yscrollnode, "inputtag") : std::string();

	// bounds steps in layout coordinates
	for (xml_tree_node const *boundsnode = itemnode.first_child_named("bounds"); boundsnode; boundsnode = boundsnode->next_sibling_named("bounds"))
		if (!env.add_bounds_step(m_rawbounds, *boundsnode))
			throw layout_syntax_error("%s item has duplicate bounds for state", itemnode.get_name());
	for (bounds_step &step : m_rawbounds)
	{
		// A mirroring transform reverses the corners, so they are sorted here. union_of() and the
		// edges in recompute() count on that order.
		render_bounds const mapped = transform_bounds(step.bounds, trans);
		step.bounds = render_bounds{ std::min(mapped.x0, mapped.x1), std::min(mapped.y0, mapped.y1), std::max(mapped.x0, mapped.x1), std::max(mapped.y0, mapped.y1) };
	}
	if (m_rawbounds.empty())
		m_rawbounds.push_back(bounds_step{ 0, render_bounds{ 0.0f, 0.0f, 1.0f, 1.0f }, render_bounds{} });
	else
		finish_steps(m_rawbounds, &bounds_step::bounds);

	m_have_output = !m_output.name.empty();
	m_input_raw = env.attribute_bool(itemnode, "inputraw", false);
	m_have_animoutput = !m_animoutput.name.empty();
	m_have_scrollxoutput = !m_scrollxoutput.name.empty();
	m_have_scrollyoutput = !m_scrollyoutput.name.empty();
	{
		// Remembers whether the file said anything at all, because resolve_tags() changes the
		// default for items with an input port but must respect a written choice.
		char const *const text = itemnode.attribute_text("clickthrough");
		m_clickthrough_given = text && *text;
	}

	// a screen by index
	int index = -1;
	// An index may stand on any kind of item, not just on a screen. Absent and unreadable values
	// both end up as -1 and select nothing.
	if (char const *const text = itemnode.attribute_text("index"))
	{
		index = env.read_int(env.expand(text), -1);
		if (index != -1 && index >= 0 && m_device.machine_ptr())
			m_screen = device_type_enumerator<screen_device>::by_index(m_device.machine().root_device(), 255, index);
	}

	if (itemnode.get_name() == "screen")
	{
		// A tag takes precedence over an index, and an empty one means the device the layout
		// belongs to. Failure is a reference error and not a syntax error, so layout_file drops
		// this view and goes on with the rest of the file.
		if (char const *const tag = itemnode.attribute_text("tag"))
		{
			std::string const expanded(env.expand(tag));
			device_t *const found = expanded.empty() ? &m_device : m_device.subdevice(expanded);
			m_screen = found ? dynamic_cast<screen_device *>(found) : nullptr;
			if (!m_screen)
				throw layout_reference_error("invalid screen tag '%s'", expanded);
		}
		else if (!m_screen)
		{
			throw layout_reference_error("invalid screen index %d", index);
		}
	}
	else
	{
		if (!m_element)
			throw layout_syntax_error("item of type %s requires an element tag", itemnode.get_name());
		// The difference of the two is the denominator in get_scroll_pos() when the item does not
		// wrap, so equal limits would divide by zero.
		if (m_scrollxmin == m_scrollxmax)
			throw layout_syntax_error("item X scroll minimum and maximum both equal to %u", unsigned(m_scrollxmin));
		if (m_scrollymin == m_scrollymax)
			throw layout_syntax_error("item Y scroll minimum and maximum both equal to %u", unsigned(m_scrollymin));
	}

	// The item works with stored values until resolve_tags() has found its ports and outputs. The
	// lambdas hold this, so the item must stay at its address.
	m_bounds = m_rawbounds;
	m_get_bounds = [this] () { return m_bounds.front().bounds; };
	m_get_elem_state = [this] () { return m_elem_state; };
	m_get_anim_state = [this] () { return m_elem_state; };
	m_get_color = [this] () { return m_colors.front().color; };
	m_get_scroll_size_x = [this] () { return m_scrollsizex; };
	m_get_scroll_size_y = [this] () { return m_scrollsizey; };
	m_get_scroll_pos_x = [this] () { return m_scrollposx; };
	m_get_scroll_pos_y = [this] () { return m_scrollposy; };
}

layout_view_item::~layout_view_item() = default;

// Finds the outputs and ports by name, which needs a machine. The lookups come before
// install_default_callbacks() because that chooses by what was found. It also replaces handlers
// set earlier, so custom ones have to be set afterwards.
void layout_view_item::resolve_tags()
{
	if (m_have_output)
	{
		m_output.output = &output_manager::lookup_or_add_output(m_device, m_output.name);
		// Brings the output to the element's default state, so that the element shows that state
		// before anything else has set the output. The test avoids a store that would change
		// nothing.
		if (m_element && m_output.output->value() != m_element->default_state())
			m_output.output->store_value(m_element->default_state());
	}
	if (m_have_animoutput)
		m_animoutput.output = &output_manager::lookup_or_add_output(m_device, m_animoutput.name);
	if (m_have_scrollxoutput)
		m_scrollxoutput.output = &output_manager::lookup_or_add_output(m_device, m_scrollxoutput.name);
	if (m_have_scrollyoutput)
		m_scrollyoutput.output = &output_manager::lookup_or_add_output(m_device, m_scrollyoutput.name);

	device_t &root = m_device.machine().root_device();
	m_animinput_port = m_animinput_tag.empty() ? nullptr : root.find_ioport(m_animinput_tag);
	m_scrollxinput_port = m_scrollxinput_tag.empty() ? nullptr : root.find_ioport(m_scrollxinput_tag);
	m_scrollyinput_port = m_scrollyinput_tag.empty() ? nullptr : root.find_ioport(m_scrollyinput_tag);

	if (!m_input_tag.empty())
	{
		m_input_port = root.find_ioport(m_input_tag);
		if (m_input_port)
		{
			// The first field that shares a bit with the mask decides. If it has no condition it
			// is remembered; if it has one, m_input_field is not set here and the active field is
			// looked up at each read. Either way the search ends.
			for (auto const &field : m_input_port->fields())
			{
				if (field->mask() & m_input_mask)
				{
					if (field->condition().none())
						m_input_field = field.get();
					break;
				}
			}
			// An item with a working input is meant to catch clicks, so the default changes once
			// its port is found, unless the file set the attribute.
			if (!m_clickthrough_given)
				m_clickthrough = false;
		}
	}

	install_default_callbacks();
}

void layout_view_item::install_default_callbacks()
{
	m_get_elem_state = default_get_elem_state();
	m_get_anim_state = default_get_anim_state();
	m_get_bounds = default_get_bounds();
	m_get_color = default_get_color();
	m_get_scroll_size_x = default_get_scroll_size_x();
	m_get_scroll_size_y = default_get_scroll_size_y();
	m_get_scroll_pos_x = default_get_scroll_pos_x();
	m_get_scroll_pos_y = default_get_scroll_pos_y();
}

// Installed only for items with an output name, for which resolve_tags() has set the pointer;
// there is no test for null here.
int layout_view_item::get_output() const
{
	return m_output.output->value();
}

// Gives the number held in the masked bits and not just on or off: mask 0x0c and a reading of 0x08
// give 2.
int layout_view_item::get_input_raw() const
{
	return int((m_input_port->read() & m_input_mask) >> m_input_shift);
}

int layout_view_item::get_input_field_cached() const
{
	// Compares the reading with the field's default, so the result is 1 when the input is active,
	// whichever level that is: with a default bit of 1, a reading of 0 gives 1.
	return ((m_input_port->read() ^ m_input_field->defvalue()) & m_input_mask) ? 1 : 0;
}

int layout_view_item::get_input_field_conditional() const
{
	// Looked up at every read, because conditions can make another field active in the meantime.
	// With none active the item stays in state 0.
	ioport_field const *const field = m_input_port->first_active_field_for_mask(m_input_mask);
	if (!field)
		return 0;
	return ((m_input_port->read() ^ field->defvalue()) & m_input_mask) ? 1 : 0;
}

int layout_view_item::get_anim_output() const
{
	return int((u32(m_animoutput.output->value()) & m_animmask) >> m_animshift);
}

int layout_view_item::get_anim_input() const
{
	return int((m_animinput_port->read() & m_animmask) >> m_animshift);
}

// Picks its source in order: output, then port, then the fixed value. The rest maps min to max
// onto a position from 0 to 1, and max may lie below min to scroll backwards.
float layout_view_item::get_scroll_pos(output_record *output, ioport_port *port, u32 mask, u8 shift, int min, int max, bool wrap, float fixed) const
{
	u32 raw;
	if (output)
		raw = u32(output->value());
	else if (port)
		raw = port->read();
	else
		return fixed;
	s32 const value = s32((raw & mask) >> shift);
	// Calculated as unsigned numbers, where wrapping is defined, and then taken as signed. With
	// min 15 and max 0, the value 0 gives -15 / -15 = 1.
	s32 numerator = s32(u32(value) - u32(min));
	s32 denominator;
	// When wrapping, the position after max is min again, so the range counts one more step. With
	// min 0 and max 15, the value 15 gives 15 / 15 = 1 without wrapping and 15 / 16 with it,
	// leaving the sixteenth step to the return to 0.
	if (!wrap)
		denominator = s32(u32(max) - u32(min));
	else if (u32(min) < u32(max))
		denominator = s32(u32(max) - u32(min) + 1U);
	else
		denominator = s32(u32(max) - u32(min) - 1U);
	return float(numerator) / float(denominator);
}

// The order is the rule of precedence: a named output beats an input port, a raw reading beats
// field logic, and a remembered field saves the lookup at each read. Without any of these the
// stored state is used.
layout_view_item::state_delegate layout_view_item::default_get_elem_state()
{
	if (m_have_output)
		return [this] () { return get_output(); };
	if (m_input_port)
	{
		if (m_input_raw)
			return [this] () { return get_input_raw(); };
		if (m_input_field)
			return [this] () { return get_input_field_cached(); };
		return [this] () { return get_input_field_conditional(); };
	}
	return [this] () { return m_elem_state; };
}

layout_view_item::state_delegate layout_view_item::default_get_anim_state()
{
	if (m_have_animoutput)
		return [this] () { return get_anim_output(); };
	if (m_animinput_port)
		return [this] () { return get_anim_input(); };
	// Falls back to the default source of the element state and not to m_get_elem_state, so a
	// custom element state handler does not drive the animation.
	return default_get_elem_state();
}

// With one step no state has to be read. Otherwise the lambda asks m_get_anim_state at each call,
// so an animation handler installed later takes effect here too, and it reads m_bounds afresh, so
// it sees what recompute() last stored.
layout_view_item::bounds_delegate layout_view_item::default_get_bounds()
{
	if (m_bounds.size() == 1U)
		return [this] () { return m_bounds.front().bounds; };
	return [this] () { return interpolate(m_bounds, m_get_anim_state(), &bounds_step::bounds); };
}

// Chosen by the number of steps in the same way. Color and bounds follow the same animation state
// and so change together.
layout_view_item::color_delegate layout_view_item::default_get_color()
{
	if (m_colors.size() == 1U)
		return [this] () { return m_colors.front().color; };
	return [this] () { return interpolate(m_colors, m_get_anim_state(), &color_step::color); };
}

layout_view_item::scroll_size_delegate layout_view_item::default_get_scroll_size_x()
{
	// Reads the member at each call instead of copying it into the lambda, so a later change of
	// the size is seen.
	return [this] () { return m_scrollsizex; };
}

layout_view_item::scroll_size_delegate layout_view_item::default_get_scroll_size_y()
{
	return [this] () { return m_scrollsizey; };
}

layout_view_item::scroll_pos_delegate layout_view_item::default_get_scroll_pos_x()
{
	// The members are read at the time of the call. If neither an output nor a port was found, the
	// stored position is the result.
	return [this] () { return get_scroll_pos(m_scrollxoutput.output, m_scrollxinput_port, m_scrollxmask, m_scrollxshift, m_scrollxmin, m_scrollxmax, m_scroll_wrap_x, m_scrollposx); };
}

layout_view_item::scroll_pos_delegate layout_view_item::default_get_scroll_pos_y()
{
	return [this] () { return get_scroll_pos(m_scrollyoutput.output, m_scrollyinput_port, m_scrollymask, m_scrollyshift, m_scrollymin, m_scrollymax, m_scroll_wrap_y, m_scrollposy); };
}

// An empty handler brings the default back, so the member stays callable. The other setters below
// work in the same way.
void layout_view_item::set_element_state_callback(state_delegate &&handler)
{
	m_get_elem_state = handler ? std::move(handler) : default_get_elem_state();
}

void layout_view_item::set_animation_state_callback(state_delegate &&handler)
{
	m_get_anim_state = handler ? std::move(handler) : default_get_anim_state();
}

void layout_view_item::set_bounds_callback(bounds_delegate &&handler)
{
	m_get_bounds = handler ? std::move(handler) : default_get_bounds();
}

void layout_view_item::set_color_callback(color_delegate &&handler)
{
	m_get_color = handler ? std::move(handler) : default_get_color();
}

void layout_view_item::set_scroll_size_x_callback(scroll_size_delegate &&handler)
{
	m_get_scroll_size_x = handler ? std::move(handler) : default_get_scroll_size_x();
}

void layout_view_item::set_scroll_size_y_callback(scroll_size_delegate &&handler)
{
	m_get_scroll_size_y = handler ? std::move(handler) : default_get_scroll_size_y();
}

void layout_view_item::set_scroll_pos_x_callback(scroll_pos_delegate &&handler)
{
	m_get_scroll_pos_x = handler ? std::move(handler) : default_get_scroll_pos_x();
}

void layout_view_item::set_scroll_pos_y_callback(scroll_pos_delegate &&handler)
{
	m_get_scroll_pos_y = handler ? std::move(handler) : default_get_scroll_pos_y();
}


//**************************************************************************
//  LAYOUT FILE
//**************************************************************************

layout_file::layout_file(device_t &device, xml_tree_node const &rootnode, char const *searchpath, char const *dirname)
	: m_device(device)
{
	// A syntax error anywhere in the file becomes a fatal error for the whole layout, while a bad
	// screen reference costs one view and is caught further in.
	try
	{
		// The root scope lives as long as the loading does. It counts the expanded bytes for the
		// whole file and is the parent of the scopes made for the views.
		layout_scope env(device, searchpath, dirname);

		xml_tree_node const *const layoutnode = rootnode.first_child_named("vornlayout");
		if (!layoutnode)
			throw layout_syntax_error("missing vornlayout node");

		// A missing version counts as 0 and is refused like any other number but 2.
		std::int64_t const version = layoutnode->attribute_as_integer("version", 0);
		if (version != 2)
			throw layout_syntax_error("unsupported version %d", int(version));

		group_map groupmap;
		// The elements, groups and parameters of the whole file are read before the first view is
		// made. A view may therefore use an element defined after it, and it sees the file's
		// parameters with their last values.
		load_elements(env, *layoutnode, groupmap, false, true);

		for (xml_tree_node const *viewnode = layoutnode->first_child_named("view"); viewnode; viewnode = viewnode->next_sibling_named("view"))
		{
			try
			{
				m_viewlist.emplace_back(env, *viewnode, m_elemmap, groupmap);
			}
			catch (layout_reference_error const &err)
			{
				// The view's constructor did not get to its own cleanup, so the group bounds it
				// may have resolved are invalidated here before the next view.
				osd_print_warning("Error instantiating layout view %s: %s\n", std::string(env.expand(viewnode->attribute_text("name", ""))), err.what());
				for (auto &group : groupmap)
					group.second.set_bounds_unresolved();
			}
		}

		// the script goes to the layout plug-in once the file has views
		if (!m_viewlist.empty())
		{
			if (xml_tree_node const *const scriptnode = layoutnode->first_child_named("script"))
			{
				// Without a machine or a manager the script is passed over in silence. An empty
				// script node is handed on as a null pointer.
				running_machine *const machine = device.machine_ptr();
				machine_manager *const manager = machine ? machine->manager() : nullptr;
				if (manager)
					manager->run_layout_plugin(*this, scriptnode->get_value().empty() ? nullptr : scriptnode->get_value().c_str());
			}
		}
	}
	catch (layout_syntax_error const &err)
	{
		throw emu_fatalerror("Error parsing XML layout: %s", err.what());
	}
}

layout_file::~layout_file()
{
	// The handler goes first and the views before the elements, since the items in the views hold
	// pointers into m_elemmap.
	m_resolve_tags = nullptr;
	m_viewlist.clear();
	m_elemmap.clear();
}

// Items resolve first and the handler runs last, so callbacks it sets are not overwritten by the
// defaults that each item installs.
void layout_file::resolve_tags()
{
	for (layout_view &view : m_viewlist)
		for (layout_view_item &item : view.items())
			item.resolve_tags();
	if (m_resolve_tags)
		m_resolve_tags();
}

// Walks the file level and calls itself for repeats. Elements are built on the spot with the
// parameters in force at that moment, so a repeat can define one element per pass.
void layout_file::load_elements(layout_scope &env, xml_tree_node const &parentnode, group_map &groupmap, bool repeat, bool init)
{
	for (xml_tree_node const *childnode = parentnode.get_first_child(); childnode; childnode = childnode->get_next_sibling())
	{
		std::string const &name = childnode->get_name();
		if (name == "param")
		{
			if (repeat)
				env.define_repeat_parameter(*childnode, init);
			else
				env.define_parameter(*childnode);
		}
		else if (name == "element")
		{
			std::string const elemname(env.expand(childnode->attribute_text("name", "")));
			if (elemname.empty())
				throw layout_syntax_error("element must have non-empty name attribute");
			if (m_elemmap.find(elemname) != m_elemmap.end())
				throw layout_syntax_error("duplicate element name %s", elemname);
			// Built in place in the map, and only after the name has proved to be new.
			m_elemmap.emplace(std::piecewise_construct, std::forward_as_tuple(elemname), std::forward_as_tuple(env, *childnode));
		}
		else if (name == "group")
		{
			std::string const groupname(env.expand(childnode->attribute_text("name", "")));
			if (groupname.empty())
				throw layout_syntax_error("group must have non-empty name attribute");
			// Only the node is remembered. A group's body is read where a view uses it, with the
			// parameters of that place, so errors inside a group that no view uses do not show up
			// here.
			if (!groupmap.emplace(std::piecewise_construct, std::forward_as_tuple(groupname), std::forward_as_tuple(*childnode)).second)
				throw layout_syntax_error("duplicate group name %s", groupname);
		}
		else if (name == "repeat")
		{
			int const count = env.attribute_int(*childnode, "count", -1);
			if (count <= 0)
				throw layout_syntax_error("repeat must have positive integer count attribute");
			// A new scope for each repeat keeps its generators apart from the file's parameters;
			// they end with the last pass.
			layout_scope local(env);
			local.enter_repeat(count);
			for (int i = 0; i < count; ++i)
			{
				load_elements(local, *childnode, groupmap, true, !i);
				local.advance_repeat();
			}
		}
		else if (!repeat && (name == "view" || name == "script"))
		{
		}
		else
		{
			// Views and scripts are passed over above at file level, because the constructor deals
			// with them itself. Inside a repeat they are not allowed and end up here.
			throw layout_syntax_error("unknown layout item %s", name);
		}
	}
}
