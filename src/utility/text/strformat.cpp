// printf-style formatting engine: conversion parser, stream settings and the
// print operations of the built-in argument types.

#include "strformat.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>


namespace util::detail {

namespace {

using spec_t = conversion_spec;
using conv = conversion_spec::conversion_type;
using length = conversion_spec::length_modifier;

// Largest number the parser reads; longer digit runs saturate here.
constexpr std::uint64_t NUMBER_LIMIT = INT_MAX;


// The format text: ends at end (when set) or at a NUL.
class format_text
{
public:
	format_text(format_pack const &pack) noexcept : m_end(pack.format_end), m_stop_at_nul(pack.stop_at_nul) { }

	bool at_end(char const *p) const noexcept
	{
		if (m_end && (p >= m_end))
			return true;
		return (m_stop_at_nul || !m_end) && !*p;
	}

private:
	char const *const m_end;
	bool const m_stop_at_nul;
};


// Restores the stream's format state when the call ends or unwinds.
template <typename Stream>
class format_state_saver
{
public:
	format_state_saver(Stream &str) noexcept :
		m_stream(str),
		m_fill(str.fill()),
		m_flags(str.flags()),
		m_precision(str.precision()),
		m_width(str.width())
	{
	}

	~format_state_saver()
	{
		m_stream.width(m_width);
		m_stream.precision(m_precision);
		m_stream.flags(m_flags);
		m_stream.fill(m_fill);
	}

	std::ios_base::fmtflags flags() const noexcept { return m_flags; }

private:
	Stream &m_stream;
	typename Stream::char_type const m_fill;
	std::ios_base::fmtflags const m_flags;
	std::streamsize const m_precision;
	std::streamsize const m_width;
};


struct parsed_conversion
{
	spec_t spec;
	std::uint64_t argument = 0;             // 0 never names an argument
	std::uint64_t width_argument = 0;       // 0: none
	std::uint64_t precision_argument = 0;   // 0: none
};


bool is_digit(char c) noexcept
{
	return (c >= '0') && (c <= '9');
}

// Reads a run of decimal digits; returns whether there was one.
bool read_number(char const *&p, format_text const &text, std::uint64_t &value) noexcept
{
	bool found = false;
	value = 0;
	while (!text.at_end(p) && is_digit(*p))
	{
		found = true;
		value = value * 10 + unsigned(*p - '0');
		if (value > NUMBER_LIMIT)
			value = NUMBER_LIMIT;
		++p;
	}
	return found;
}

// '*' or '*n$' for a width or precision argument.  The cursor is past the '*'.
bool parse_star(char const *&p, format_text const &text, std::uint64_t &counter, std::uint64_t &argument) noexcept
{
	std::uint64_t number;
	if (read_number(p, text, number))
	{
		if (text.at_end(p) || (*p != '$'))
			return false;
		++p;
		argument = number;
		counter = number + 1;
	}
	else
	{
		argument = counter++;
	}
	return true;
}

// The flags: ' ', '+', '#', '\'', '-', '0' and 'I', in any order
void parse_flags(char const *&p, format_text const &text, spec_t &spec) noexcept
{
	for (bool more = true; more && !text.at_end(p); )
	{
		switch (*p)
		{
		case ' ':
			if (spec.sign != spec_t::sign_mode::plus)
				spec.sign = spec_t::sign_mode::space;
			break;
		case '+':
			spec.sign = spec_t::sign_mode::plus;
			break;
		case '#':
			spec.alternate = true;
			break;
		case '\'':
			spec.grouping = true;
			break;
		case '-':
			spec.left_align = true;
			spec.zero_fill = false;
			break;
		case '0':
			if (!spec.left_align)
				spec.zero_fill = true;
			break;
		case 'I':
			spec.i_flag = true;
			break;
		default:
			more = false;
			continue;
		}
		++p;
	}
}

// The precision: '.' and a number, '*' or '*n$', or nothing for 0
bool parse_precision(char const *&p, format_text const &text, std::uint64_t &counter, spec_t &spec, std::uint64_t &argument) noexcept
{
	if (!text.at_end(p) && (*p == '.'))
	{
		++p;
		std::uint64_t number;
		if (!text.at_end(p) && (*p == '*'))
		{
			++p;
			if (!parse_star(p, text, counter, argument))
				return false;
		}
		else if (read_number(p, text, number))
		{
			spec.precision = int(number);
		}
		else
		{
			spec.precision = 0;
		}
	}
	return true;
}

// The length modifier, longest match
void parse_length(char const *&p, format_text const &text, spec_t &spec) noexcept
{
	if (!text.at_end(p))
	{
		switch (*p)
		{
		case 'h':
			++p;
			if (!text.at_end(p) && (*p == 'h'))
			{
				++p;
				spec.length = length::hh;
			}
			else
			{
				spec.length = length::h;
			}
			break;
		case 'l':
			++p;
			if (!text.at_end(p) && (*p == 'l'))
			{
				++p;
				spec.length = length::ll;
			}
			else
			{
				spec.length = length::l;
			}
			break;
		case 'L': ++p; spec.length = length::L; break;
		case 'j': ++p; spec.length = length::j; break;
		case 'z': ++p; spec.length = length::z; break;
		case 't': ++p; spec.length = length::t; break;
		case 'w': ++p; spec.length = length::w; break;
		case 'I':
			++p;
			spec.length = length::z;
			if (!text.at_end(p) && (*p == '3') && !text.at_end(p + 1) && (p[1] == '2'))
			{
				p += 2;
				spec.length = length::i32;
			}
			else if (!text.at_end(p) && (*p == '6') && !text.at_end(p + 1) && (p[1] == '4'))
			{
				p += 2;
				spec.length = length::i64;
			}
			break;
		default:
			break;
		}
	}
}

// The conversion character under the cursor; false for one that is not.
// takes_argument is false for the conversions that consume no argument.
bool parse_conversion_char(char const *p, spec_t &spec, bool &takes_argument) noexcept
{
	takes_argument = true;
	switch (*p)
	{
	case 'd':
	case 'i':
		spec.conversion = conv::signed_decimal;
		if (spec.precision >= 0)
			spec.zero_fill = false;
		break;
	case 'u':
	case 'o':
	case 'x':
	case 'X':
		spec.conversion = (*p == 'u') ? conv::unsigned_decimal : (*p == 'o') ? conv::octal : conv::hexadecimal;
		spec.uppercase = (*p == 'X');
		spec.sign = spec_t::sign_mode::none;
		if (spec.precision >= 0)
			spec.zero_fill = false;
		break;
	case 'E': spec.uppercase = true; [[fallthrough]];
	case 'e': spec.conversion = conv::scientific; break;
	case 'F': spec.uppercase = true; [[fallthrough]];
	case 'f': spec.conversion = conv::fixed; break;
	case 'G': spec.uppercase = true; [[fallthrough]];
	case 'g': spec.conversion = conv::general; break;
	case 'A': spec.uppercase = true; [[fallthrough]];
	case 'a': spec.conversion = conv::hexadecimal_float; break;
	case 'C':
	case 'c':
		spec.conversion = conv::character;
		if ((*p == 'C') && (spec.length == length::none))
			spec.length = length::l;
		break;
	case 'S':
	case 's':
		spec.conversion = conv::string;
		if ((*p == 'S') && (spec.length == length::none))
			spec.length = length::l;
		break;
	case 'p': spec.conversion = conv::pointer; break;
	case 'n': spec.conversion = conv::count; break;
	case 'm': spec.conversion = conv::error_text; takes_argument = false; break;
	case '%': spec.conversion = conv::percent; takes_argument = false; break;
	default:
		return false;
	}
	return true;
}

// Parses one conversion with the cursor on its '%'.  On success the cursor is
// past the conversion character; on failure it is where parsing stopped.
bool parse_conversion(char const *&p, format_text const &text, std::uint64_t &counter, parsed_conversion &result) noexcept
{
	spec_t &spec = result.spec;
	spec = spec_t();
	result.argument = 0;
	result.width_argument = 0;
	result.precision_argument = 0;
	bool positional = false;
	std::uint64_t position = 0;

	++p;

	// a digit run is a width, unless a '$' makes it an argument number
	bool zeros = false;
	while (!text.at_end(p) && (*p == '0'))
	{
		zeros = true;
		++p;
	}
	std::uint64_t number;
	bool const digits = read_number(p, text, number);
	bool width_done = false;
	if (digits && (text.at_end(p) || (*p != '$')))
	{
		spec.width = int(number);
		spec.zero_fill = zeros;
		width_done = true;
	}
	else if (zeros || digits)
	{
		if (!text.at_end(p) && (*p == '$'))
		{
			++p;
			positional = true;
			position = digits ? number : 0;
		}
		else
		{
			spec.zero_fill = true;
		}
	}

	if (!width_done)
	{
		parse_flags(p, text, spec);

		// width
		if (!text.at_end(p) && (*p == '*'))
		{
			++p;
			if (!parse_star(p, text, counter, result.width_argument))
				return false;
		}
		else if (read_number(p, text, number))
		{
			spec.width = int(number);
		}
	}

	if (!parse_precision(p, text, counter, spec, result.precision_argument))
		return false;

	parse_length(p, text, spec);

	// conversion character
	if (text.at_end(p))
		return false;
	bool takes_argument;
	if (!parse_conversion_char(p, spec, takes_argument))
		return false;
	++p;

	result.argument = positional ? position : counter;
	counter = takes_argument ? (result.argument + 1) : result.argument;
	return true;
}


// Turns the conversion into the stream's fill, flags, precision and width.
template <typename Stream>
void apply_settings(Stream &str, spec_t const &spec)
{
	std::ios_base::fmtflags flags = str.flags() & (std::ios_base::skipws | std::ios_base::unitbuf);
	if (spec.alternate)
		flags |= std::ios_base::showbase | std::ios_base::showpoint;
	if (spec.left_align)
		flags |= std::ios_base::left;
	else if (spec.zero_fill)
		flags |= std::ios_base::internal;   // sign and base prefix come before the zeros
	else
		flags |= std::ios_base::right;
	if (spec.sign == spec_t::sign_mode::plus)
		flags |= std::ios_base::showpos;
	if (spec.uppercase)
		flags |= std::ios_base::uppercase;
	switch (spec.conversion)
	{
	case conv::signed_decimal:
	case conv::unsigned_decimal:
	case conv::general:
		flags |= std::ios_base::dec;
		break;
	case conv::octal:
		flags |= std::ios_base::oct;
		break;
	case conv::hexadecimal:
	case conv::hexadecimal_float:
		flags |= std::ios_base::hex | std::ios_base::fixed | std::ios_base::scientific;
		break;
	case conv::scientific:
		flags |= std::ios_base::dec | std::ios_base::scientific;
		break;
	case conv::fixed:
		flags |= std::ios_base::dec | std::ios_base::fixed;
		break;
	default:
		break;
	}
	str.flags(flags);
	str.fill(spec.zero_fill ? '0' : ' ');
	str.precision((spec.precision < 0) ? 6 : spec.precision);
	str.width(spec.width);
}

std::int64_t position_difference(std::streampos start, std::streampos now)
{
	if ((start == std::streampos(-1)) || (now == std::streampos(-1)))
		return -1;
	return std::int64_t(std::streamoff(now) - std::streamoff(start));
}

// Writes a text of n characters padded to the stream's width as an inserter
// would, then clears the width.
void write_padded(std::ostream &str, char const *text, std::size_t n)
{
	std::streamsize const width = str.width();
	std::size_t const pad = ((width > 0) && (std::size_t(width) > n)) ? (std::size_t(width) - n) : 0;
	char const fill = str.fill();
	bool const left = (str.flags() & std::ios_base::adjustfield) == std::ios_base::left;
	if (left)
		str.write(text, std::streamsize(n));
	for (std::size_t i = 0; i < pad; ++i)
		str.put(fill);
	if (!left)
		str.write(text, std::streamsize(n));
	str.width(0);
}

// The own-width insertion of an integer: the stream shows negative values of
// a narrow type in hexadecimal and octal at that type's width.
void insert_own_width(std::ostream &str, std::uint64_t value, unsigned bits, bool is_signed)
{
	if (is_signed)
	{
		switch (bits)
		{
		case 8: str << char(value); break;
		case 16: str << std::int16_t(value); break;
		case 32: str << std::int32_t(value); break;
		default: str << static_cast<long long>(value); break;
		}
	}
	else
	{
		switch (bits)
		{
		case 8: str << char(value); break;
		case 16: str << std::uint16_t(value); break;
		case 32: str << std::uint32_t(value); break;
		default: str << static_cast<unsigned long long>(value); break;
		}
	}
}

unsigned length_bits(length l, unsigned own) noexcept
{
	switch (l)
	{
	case length::hh:
		return 8;
	case length::h:
		return 16;
	case length::i32:
		return 32;
	case length::l:
		return sizeof(long) * 8;   // the host's long
	case length::ll:
	case length::j:
	case length::z:
	case length::t:
	case length::i64:
		return 64;
	case length::none:
	case length::L:
	case length::w:
	default:
		return own;
	}
}

char const *error_text(int error, char *buffer, std::size_t size) noexcept
{
	// GNU strerror_r returns the text, which may or may not be in the buffer
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
	return strerror_r(error, buffer, size);
#elif defined(_WIN32)
	if (strerror_s(buffer, size, error))
		std::snprintf(buffer, size, "Unknown error %d", error);
	return buffer;
#else
	if (strerror_r(error, buffer, size))
		std::snprintf(buffer, size, "Unknown error %d", error);
	return buffer;
#endif
}

} // anonymous namespace


template <typename Stream>
std::int64_t format_engine(Stream &str, format_pack const &pack)
{
	int const saved_errno = errno;
	std::streampos const start = str.tellp();
	format_state_saver<Stream> const saver(str);

	if (pack.format_begin)
	{
		format_text const text(pack);
		char const *p = pack.format_begin;
		char const *literal = p;
		std::uint64_t counter = 1;
		parsed_conversion conversion;
		for (;;)
		{
			// the literal run up to the next conversion, as one block
			while (!text.at_end(p) && (*p != '%'))
				++p;
			if (p != literal)
				str.write(literal, std::streamsize(p - literal));
			if (text.at_end(p))
				break;

			// a malformed conversion is copied with the text after it
			char const *const conversion_start = p;
			std::uint64_t const saved_counter = counter;
			if (!parse_conversion(p, text, counter, conversion))
			{
				counter = saved_counter;
				literal = conversion_start;
				continue;
			}
			spec_t &spec = conversion.spec;

			int value;
			if ((conversion.width_argument >= 1) && (conversion.width_argument <= pack.argument_count))
			{
				packed_argument const &arg = pack.arguments[conversion.width_argument - 1];
				if (arg.as_integer(arg.value, value))
				{
					if (value < 0)
					{
						spec.left_align = true;
						spec.zero_fill = false;
						spec.width = (value == INT_MIN) ? INT_MAX : -value;
					}
					else
					{
						spec.width = value;
					}
				}
			}
			if ((conversion.precision_argument >= 1) && (conversion.precision_argument <= pack.argument_count))
			{
				packed_argument const &arg = pack.arguments[conversion.precision_argument - 1];
				if (arg.as_integer(arg.value, value))
				{
					spec.precision = (value < 0) ? -1 : value;
					if (value >= 0)
					{
						switch (spec.conversion)
						{
						case conv::signed_decimal:
						case conv::unsigned_decimal:
						case conv::octal:
						case conv::hexadecimal:
							spec.zero_fill = false;
							break;
						default:
							break;
						}
					}
				}
			}

			apply_settings(str, spec);

			if (spec.conversion == conv::error_text)
			{
				char buffer[256];
				str << error_text(saved_errno, buffer, sizeof(buffer));
			}
			else if (spec.conversion == conv::percent)
			{
				str << '%';
			}
			else if ((conversion.argument < 1) || (conversion.argument > pack.argument_count))
			{
				literal = conversion_start;
				continue;
			}
			else
			{
				packed_argument const &arg = pack.arguments[conversion.argument - 1];
				if (spec.conversion == conv::count)
					arg.store(arg.value, position_difference(start, str.tellp()));
				else
					arg.print(str, spec, arg.value);
			}
			literal = p;
		}
	}

	return position_difference(start, str.tellp());
}

template std::int64_t format_engine<std::ostream>(std::ostream &str, format_pack const &pack);
template std::int64_t format_engine<std::iostream>(std::iostream &str, format_pack const &pack);


std::string format_engine_string(format_pack const &pack)
{
	std::ostringstream str;
	format_engine<std::ostream>(str, pack);
	return std::move(str).str();
}


void print_integer(std::ostream &str, conversion_spec const &spec, std::uint64_t value, unsigned bits, bool is_signed)
{
	switch (spec.conversion)
	{
	case conv::signed_decimal:
	case conv::unsigned_decimal:
	case conv::octal:
	case conv::hexadecimal:
		{
			// cut or extend the value to the width the length modifier asks for
			unsigned const width = length_bits(spec.length, bits);
			std::uint64_t v = value;
			if (width < 64)
			{
				std::uint64_t const mask = (std::uint64_t(1) << width) - 1;
				v &= mask;
				if ((spec.conversion == conv::signed_decimal) && (v >> (width - 1)))
					v |= ~mask;
			}
			if (spec.conversion == conv::signed_decimal)
				str << static_cast<long long>(v);
			else
				str << static_cast<unsigned long long>(v);
		}
		break;
	case conv::character:
		str << char(value & 0xff);
		break;
	case conv::pointer:
		str << reinterpret_cast<void const *>(std::uintptr_t(value));
		break;
	default:
		insert_own_width(str, value, bits, is_signed);
		break;
	}
}

void print_bool(std::ostream &str, conversion_spec const &spec, bool value)
{
	if (spec.conversion == conv::string)
	{
		if (spec.alternate)
			str.setf(std::ios_base::boolalpha);
		str << value;
	}
	else
	{
		// a number: 0 or 1, at the width of an unsigned int
		print_integer(str, spec, value ? 1 : 0, sizeof(unsigned) * 8, false);
	}
}

void print_floating(std::ostream &str, conversion_spec const &, double value)
{
	str << value;
}

void print_floating(std::ostream &str, conversion_spec const &, long double value)
{
	str << value;
}

bool floating_as_integer(long double value, int &result) noexcept
{
	// truncation toward zero, held to the range of int
	if (value != value)
		result = 0;
	else if (value >= static_cast<long double>(INT_MAX))
		result = INT_MAX;
	else if (value <= static_cast<long double>(INT_MIN))
		result = INT_MIN;
	else
		result = int(value);
	return true;
}

void print_text(std::ostream &str, conversion_spec const &spec, char const *text)
{
	if (spec.conversion == conv::pointer)
	{
		str << static_cast<void const *>(text);
	}
	else if (!text)
	{
		write_padded(str, "(null)", 6);
	}
	else if ((spec.conversion == conv::string) && (spec.precision >= 0))
	{
		write_padded(str, text, strnlen(text, std::size_t(spec.precision)));
	}
	else
	{
		str << text;
	}
}

void print_text_array(std::ostream &str, conversion_spec const &spec, char const *text, std::size_t size)
{
	if (spec.conversion == conv::pointer)
	{
		str << static_cast<void const *>(text);
	}
	else
	{
		std::size_t limit = size;
		if ((spec.conversion == conv::string) && (spec.precision >= 0) && (std::size_t(spec.precision) < size))
			limit = std::size_t(spec.precision);
		write_padded(str, text, strnlen(text, limit));
	}
}

void print_string(std::ostream &str, conversion_spec const &spec, std::string_view text)
{
	if ((spec.precision < 0) || (std::size_t(spec.precision) >= text.size()))
		str << text;
	else
		write_padded(str, text.data(), std::size_t(spec.precision));
}

void print_pointer(std::ostream &str, conversion_spec const &, void const *pointer)
{
	str << pointer;
}

} // namespace util::detail
