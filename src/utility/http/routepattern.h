// Route patterns of the HTTP server compiled to regular expressions.
//
// A route pattern such as "/api/:name" or "/files/*" is split into literal
// text and named parameters, then turned into one ECMAScript expression whose
// capture groups, in order, deliver the parameters' values. Parameters take
// an optional custom pattern in parentheses and the modifiers '?' (optional),
// '+' (one or more) and '*' (any number); "(pattern)" is an unnamed parameter,
// a bare '*' matches anything, and a backslash escapes the next character.
// Literal text is not escaped: it enters the expression as written.
#pragma once

#include <cstddef>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <vector>


// one piece of a route pattern
struct route_token
{
	std::string name;       // parameter name or decimal index of an unnamed one; literal text of a text token
	std::string prefix;     // "/" or "." when the parameter follows one, else empty
	std::string delimiter;  // the prefix, or "/" without one
	std::string pattern;    // expression a value must match
	bool optional = false;  // modifier '?' or '*'
	bool repeat = false;    // modifier '+' or '*'
	bool partial = false;   // prefixed, and followed by a character other than the prefix
	bool asterisk = false;  // came from a bare '*'
	bool is_text = false;   // literal text; only the name is meaningful
};

using route_token_list = std::vector<route_token>;

// compilation options by key: "strict" (default false), "sensitive" (default
// false) and "end" (default true); a missing key keeps its default
using route_options = std::map<std::string, bool>;

// Patterns, generated expressions and matched paths are limited in length:
// the standard expression engine recurses once per character, and text past
// these limits could exhaust the stack. Longer patterns or expressions throw
// std::regex_error (error_complexity); longer paths never match.
constexpr std::size_t ROUTE_PATTERN_LENGTH_LIMIT = 1024;
constexpr std::size_t ROUTE_EXPRESSION_LENGTH_LIMIT = 16384;
constexpr std::size_t ROUTE_PATH_LENGTH_LIMIT = 4096;

// split a pattern into text and parameter tokens
route_token_list parse_route_pattern(std::string_view pattern);

// the source text of a token list's expression
std::string route_expression_source(route_token_list const &tokens, route_options const &options = route_options());

// build the expression of a token list; an invalid custom pattern throws
// std::regex_error
std::regex compile_route_pattern(route_token_list const &tokens, route_options const &options = route_options());

// parse and compile a pattern, appending its parameter tokens to keys in
// order; capture group n + 1 of a match holds the value of keys[n]
std::regex compile_route(std::string_view pattern, route_token_list &keys, route_options const &options = route_options());
std::regex compile_route_pattern(std::string_view pattern, route_token_list &keys, route_options const &options = route_options());

// match a whole request path against a compiled route
bool match_route(std::regex const &expression, std::string_view path, std::cmatch &match);
bool match_route(std::regex const &expression, std::string_view path);
