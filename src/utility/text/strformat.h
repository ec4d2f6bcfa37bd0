// printf-style formatting onto standard output streams.
//
// The engine parses each conversion of a printf-style format (with positional
// "n$" arguments, the I, I32 and I64 length modifiers, C, S, w and the 'm'
// errno conversion) and turns it into the stream's own settings: fill, flags,
// width and precision.  The value itself is inserted by a print operation
// chosen by the argument's real type, so every argument prints at its full
// width.
//
// The typed entry points below only pack the format and the addresses of the
// arguments into records on the caller's stack and call the one engine body
// in strformat.cpp.  Nothing is allocated while formatting onto a stream.
//
// This header is included nearly everywhere: it declares the streams only
// (<iosfwd>).  Printing a type through its own operator<< needs <ostream> in
// the file that formats it, as any use of that operator does.

#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

namespace util {

namespace detail {

// One parsed conversion.  Filled by the parser, read by the print operations.
struct conversion_spec
{
	enum class sign_mode : std::uint8_t { none, space, plus };

	enum class length_modifier : std::uint8_t { none, hh, h, l, ll, L, j, z, t, i32, i64, w };

	enum class conversion_type : std::uint8_t
	{
		none,
		signed_decimal,
		unsigned_decimal,
		octal,
		hexadecimal,
		scientific,
		fixed,
		general,
		hexadecimal_float,
		character,
		string,
		pointer,
		count,
		error_text,
		percent
	};

	bool alternate = false;
	bool zero_fill = false;
	bool left_align = false;
	sign_mode sign = sign_mode::none;
	bool grouping = false;
	bool i_flag = false;
	int width = 0;
	int precision = -1;
	length_modifier length = length_modifier::none;
	bool uppercase = false;
	conversion_type conversion = conversion_type::none;
};

// One argument of a call: the address of the caller's object and the three
// operations chosen by its type.
struct packed_argument
{
	void const *value;
	void (*print)(std::ostream &str, conversion_spec const &spec, void const *value);
	bool (*as_integer)(void const *value, int &result);
	void (*store)(void const *value, std::int64_t count);
};

// A whole call: the format text and the argument records.  The text ends at
// end (when not null) or at a NUL character, whichever comes first.
struct format_pack
{
	char const *format_begin;
	char const *format_end;
	bool stop_at_nul;
	packed_argument const *arguments;
	std::uint64_t argument_count;
};

template <typename Stream> std::int64_t format_engine(Stream &str, format_pack const &pack);
extern template std::int64_t format_engine<std::ostream>(std::ostream &str, format_pack const &pack);
extern template std::int64_t format_engine<std::iostream>(std::iostream &str, format_pack const &pack);

std::string format_engine_string(format_pack const &pack);

// Print operations shared by every type of a family; the typed printers below
// only widen the value and call one of these.
void print_integer(std::ostream &str, conversion_spec const &spec, std::uint64_t value, unsigned bits, bool is_signed);
void print_bool(std::ostream &str, conversion_spec const &spec, bool value);
void print_floating(std::ostream &str, conversion_spec const &spec, double value);
void print_floating(std::ostream &str, conversion_spec const &spec, long double value);
void print_text(std::ostream &str, conversion_spec const &spec, char const *text);
void print_text_array(std::ostream &str, conversion_spec const &spec, char const *text, std::size_t size);
void print_string(std::ostream &str, conversion_spec const &spec, std::string_view text);
void print_pointer(std::ostream &str, conversion_spec const &spec, void const *pointer);
bool floating_as_integer(long double value, int &result) noexcept;

template <typename T> inline constexpr bool is_format_text_v =
		(std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>) ||
		std::is_same_v<std::decay_t<T>, char const *> ||
		std::is_same_v<std::decay_t<T>, char *> ||
		std::is_convertible_v<T const &, std::string_view>;

} // namespace detail


// Print operations of one argument type.  The primary template inserts the
// value with its own stream insertion operator.
template <typename T, typename Enable = void>
struct format_argument_printer
{
	static void print(std::ostream &str, detail::conversion_spec const &, void const *value)
	{
		str << *static_cast<T const *>(value);
	}
	static bool as_integer(void const *, int &) noexcept { return false; }
	static void store(void const *, std::int64_t) noexcept { }
};

// Pointers other than texts print as the stream prints an address, without
// every caller needing the stream insertion operators.
template <typename T>
struct format_argument_printer<T *, std::enable_if_t<!std::is_function_v<T> && !std::is_same_v<std::remove_cv_t<T>, char> > >
{
	static void print(std::ostream &str, detail::conversion_spec const &spec, void const *value)
	{
		detail::print_pointer(str, spec, static_cast<void const *>(*static_cast<T * const *>(value)));
	}
	static bool as_integer(void const *, int &) noexcept { return false; }
	static void store(void const *, std::int64_t) noexcept { }
};

// Integers of every width, plain characters included, and enumerations (as
// their underlying integer).
template <typename T>
struct format_argument_printer<T, std::enable_if_t<(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T> > >
{
	using integer_type = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T> >::type;

	static std::uint64_t widened(void const *value) noexcept
	{
		auto const v = static_cast<integer_type>(*static_cast<T const *>(value));
		if constexpr (std::is_signed_v<integer_type>)
			return std::uint64_t(std::int64_t(v));
		else
			return std::uint64_t(v);
	}
	static void print(std::ostream &str, detail::conversion_spec const &spec, void const *value)
	{
		detail::print_integer(str, spec, widened(value), sizeof(integer_type) * 8, std::is_signed_v<integer_type>);
	}
	static bool as_integer(void const *value, int &result) noexcept
	{
		result = int(widened(value));
		return true;
	}
	static void store(void const *, std::int64_t) noexcept { }
};

template <>
struct format_argument_printer<bool>
{
	static void print(std::ostream &str, detail::conversion_spec const &spec, void const *value)
	{
		detail::print_bool(str, spec, *static_cast<bool const *>(value));
	}
	static bool as_integer(void const *value, int &result) noexcept
	{
		result = *static_cast<bool const *>(value) ? 1 : 0;
		return true;
	}
	static void store(void const *, std::int64_t) noexcept { }
};

template <typename T>
struct format_argument_printer<T, std::enable_if_t<std::is_floating_point_v<T> > >
{
	using print_type = std::conditional_t<std::is_same_v<T, long double>, long double, double>;

	static void print(std::ostream &str, detail::conversion_spec const &spec, void const *value)
	{
		detail::print_floating(str, spec, print_type(*static_cast<T const *>(value)));
	}
	static bool as_integer(void const *value, int &result) noexcept
	{
		return detail::floating_as_integer(*static_cast<T const *>(value), result);
	}
	static void store(void const *, std::int64_t) noexcept { }
};

template <>
struct format_argument_printer<char const *>
{
	static void print(std::ostream &str, detail::conversion_spec const &spec, void const *value)
	{
		detail::print_text(str, spec, *static_cast<char const *const *>(value));
	}
	static bool as_integer(void const *, int &) noexcept { return false; }
	static void store(void const *, std::int64_t) noexcept { }
};

// A modifiable text receives the count of a '%n' in its first character.
template <>
struct format_argument_printer<char *>
{
	static void print(std::ostream &str, detail::conversion_spec const &spec, void const *value)
	{
		detail::print_text(str, spec, *static_cast<char *const *>(value));
	}
	static bool as_integer(void const *, int &) noexcept { return false; }
	static void store(void const *value, std::int64_t count) noexcept
	{
		char *const target = *static_cast<char *const *>(value);
		if (target)
			*target = char(count);
	}
};

// A character array never reads past its last element.
template <std::size_t N>
struct format_argument_printer<char[N]>
{
	static void print(std::ostream &str, detail::conversion_spec const &spec, void const *value)
	{
		detail::print_text_array(str, spec, *static_cast<char const (*)[N]>(value), N);
	}
	static bool as_integer(void const *, int &) noexcept { return false; }
	static void store(void const *, std::int64_t) noexcept { }
};

template <typename Traits, typename Allocator>
struct format_argument_printer<std::basic_string<char, Traits, Allocator> >
{
	static void print(std::ostream &str, detail::conversion_spec const &spec, void const *value)
	{
		auto const &s = *static_cast<std::basic_string<char, Traits, Allocator> const *>(value);
		detail::print_string(str, spec, std::string_view(s.data(), s.size()));
	}
	static bool as_integer(void const *, int &) noexcept { return false; }
	static void store(void const *, std::int64_t) noexcept { }
};

template <typename Traits>
struct format_argument_printer<std::basic_string_view<char, Traits> >
{
	static void print(std::ostream &str, detail::conversion_spec const &spec, void const *value)
	{
		auto const &s = *static_cast<std::basic_string_view<char, Traits> const *>(value);
		detail::print_string(str, spec, std::string_view(s.data(), s.size()));
	}
	static bool as_integer(void const *, int &) noexcept { return false; }
	static void store(void const *, std::int64_t) noexcept { }
};


namespace detail {

template <typename T>
inline packed_argument make_packed_argument(T const &value) noexcept
{
	using printer = format_argument_printer<std::remove_cv_t<T> >;
	return packed_argument{ static_cast<void const *>(&value), &printer::print, &printer::as_integer, &printer::store };
}

// The argument records of one call, on the caller's stack.
template <std::size_t Count>
struct packed_argument_list
{
	template <typename... Params>
	explicit packed_argument_list(Params const &... args) noexcept : m_arguments{ make_packed_argument(args)... } { }
	packed_argument const *data() const noexcept { return m_arguments; }

	packed_argument m_arguments[Count];
};

template <>
struct packed_argument_list<0>
{
	packed_argument const *data() const noexcept { return nullptr; }
};

template <typename Format>
inline format_pack make_format_pack(Format const &format, packed_argument const *arguments, std::size_t count) noexcept
{
	if constexpr (std::is_array_v<Format>)
	{
		// a literal: its length is a constant, the terminator is not text
		constexpr std::size_t length = std::extent_v<Format>;
		return format_pack{ format, format + (length ? length - 1 : 0), true, arguments, count };
	}
	else if constexpr (std::is_pointer_v<Format>)
	{
		return format_pack{ format, nullptr, true, arguments, count };
	}
	else
	{
		std::string_view const text(format);
		if (text.empty())
			return format_pack{ nullptr, nullptr, true, arguments, count };
		return format_pack{ text.data(), text.data() + text.size(), true, arguments, count };
	}
}

} // namespace detail


// Formats onto an output stream.  Returns the number of characters by which
// the stream's put position advanced, or -1 when the stream cannot tell its
// position.  The stream's fill, flags, precision and width are unchanged
// afterwards, also when an insertion throws.
template <typename Format, typename... Params>
	requires detail::is_format_text_v<Format>
inline std::int64_t format_to_stream(std::ostream &str, Format const &format, Params const &... args)
{
	detail::packed_argument_list<sizeof...(Params)> const packed(args...);
	return detail::format_engine(str, detail::make_format_pack(format, packed.data(), sizeof...(Params)));
}

// The same onto a read-write stream (the debugger's consoles).
template <typename Format, typename... Params>
	requires detail::is_format_text_v<Format>
inline std::int64_t format_to_stream_alt(std::iostream &str, Format const &format, Params const &... args)
{
	detail::packed_argument_list<sizeof...(Params)> const packed(args...);
	return detail::format_engine(str, detail::make_format_pack(format, packed.data(), sizeof...(Params)));
}

// Formats into a new string.
template <typename Format, typename... Params>
	requires detail::is_format_text_v<Format>
inline std::string format_to_string(Format const &format, Params const &... args)
{
	detail::packed_argument_list<sizeof...(Params)> const packed(args...);
	return detail::format_engine_string(detail::make_format_pack(format, packed.data(), sizeof...(Params)));
}

template <typename Format, typename... Params>
	requires detail::is_format_text_v<Format>
inline std::string string_format(Format const &format, Params const &... args)
{
	detail::packed_argument_list<sizeof...(Params)> const packed(args...);
	return detail::format_engine_string(detail::make_format_pack(format, packed.data(), sizeof...(Params)));
}

} // namespace util
