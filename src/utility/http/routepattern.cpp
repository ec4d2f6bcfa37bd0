// Route patterns of the HTTP server compiled to regular expressions.
#include "routepattern.h"

#include <utility>


namespace {

// Groups: 2 an escaped character (backslash and the character after it),
// 4 the prefix, 5 the name after ':', 6 the custom pattern after a name,
// 7 the pattern of an unnamed group, 8 the modifier, 9 a bare '*'.
char const TOKENISER_SOURCE[] = R"re(((\\.)|(([\/.])?(?:(?:\:(\w+)(?:\(((?:\\.|[^\\()])+)\))?|\(((?:\\.|[^\\()])+)\))([+*?])?|(\*)))))re";

std::regex const &tokeniser()
{
	static std::regex const expression(TOKENISER_SOURCE, std::regex::ECMAScript);
	return expression;
}

// compiled once before main, so that later callers only read it
[[maybe_unused]] std::regex const &f_tokeniser_init = tokeniser();

[[noreturn]] void too_complex()
{
	throw std::regex_error(std::regex_constants::error_complexity);
}

bool option(route_options const &options, char const *key, bool fallback)
{
	auto const found = options.find(key);
	return (options.end() != found) ? found->second : fallback;
}

// the text fully matches "(.*\/$)": it ends in '/' and, as '.' stops at line
// terminators, holds no line feed or carriage return
bool ends_with_slash(std::string const &text)
{
	return !text.empty() && (text.back() == '/') && (text.find_first_of("\n\r") == std::string::npos);
}

} // anonymous namespace


route_token_list parse_route_pattern(std::string_view pattern)
{
	route_token_list tokens;
	if (pattern.empty())
		return tokens;
	if (pattern.size() > ROUTE_PATTERN_LENGTH_LIMIT)
		too_complex();

	std::string pending;
	std::size_t position = 0;
	unsigned unnamed = 0;
	char const *const begin = pattern.data();
	std::cregex_iterator const last;
	for (std::cregex_iterator it(begin, begin + pattern.size(), tokeniser()); last != it; ++it)
	{
		std::cmatch const &match = *it;
		std::size_t const offset = match.position(0);
		pending.append(pattern.substr(position, offset - position));
		position = offset + match.length(0);

		if (match[2].matched)
		{
			// an escaped character is literal text
			pending.push_back(match[2].first[1]);
			continue;
		}

		if (!pending.empty())
		{
			route_token text;
			text.name = std::move(pending);
			text.is_text = true;
			tokens.emplace_back(std::move(text));
			pending.clear();
		}

		std::string const modifier = match[8].str();
		route_token param;
		if (match[5].matched)
			param.name = match[5].str();
		else
			param.name = std::to_string(unnamed++);
		param.prefix = match[4].str();
		param.delimiter = param.prefix.empty() ? std::string("/") : param.prefix;
		param.optional = (modifier == "?") || (modifier == "*");
		param.repeat = (modifier == "+") || (modifier == "*");
		param.partial = !param.prefix.empty() && (position < pattern.size()) && (pattern[position] != param.prefix[0]);
		param.asterisk = match[9].matched;
		if (match[6].length())
			param.pattern = match[6].str();
		else if (match[7].length())
			param.pattern = match[7].str();
		else if (param.asterisk)
			param.pattern = ".*";
		else
			param.pattern = "[^" + param.delimiter + "]+?";
		tokens.emplace_back(std::move(param));
	}

	pending.append(pattern.substr(position));
	if (!pending.empty())
	{
		route_token text;
		text.name = std::move(pending);
		text.is_text = true;
		tokens.emplace_back(std::move(text));
	}
	return tokens;
}


std::string route_expression_source(route_token_list const &tokens, route_options const &options)
{
	if (tokens.empty())
		return std::string();

	bool const strict = option(options, "strict", false);
	bool const end = option(options, "end", true);
	bool const slash_end = tokens.back().is_text && ends_with_slash(tokens.back().name);

	std::string route("^");
	for (route_token const &token : tokens)
	{
		if (token.is_text)
		{
			route += token.name;
		}
		else
		{
			std::string capture = "(?:" + token.pattern + ")";
			if (token.repeat)
				capture += "(?:" + token.prefix + capture + ")*";
			if (!token.optional)
				route += token.prefix + "(" + capture + ")";
			else if (token.partial)
				route += token.prefix + "(" + capture + ")?";
			else
				route += "(?:" + token.prefix + "(" + capture + "))?";
		}
		if (route.size() > ROUTE_EXPRESSION_LENGTH_LIMIT)
			too_complex();
	}

	if (!strict)
	{
		// the text's own trailing slash gives way to an optional one at the very end
		if (slash_end)
			route.pop_back();
		route += "(?:\\/(?=$))?";
	}

	if (end)
		route += "$";
	else if (!(strict && slash_end))
		route += "(?=\\/|$)";

	return route;
}


std::regex compile_route_pattern(route_token_list const &tokens, route_options const &options)
{
	bool const sensitive = option(options, "sensitive", false);
	auto const flags = sensitive ? std::regex::ECMAScript : (std::regex::ECMAScript | std::regex::icase);
	return std::regex(route_expression_source(tokens, options), flags);
}


std::regex compile_route(std::string_view pattern, route_token_list &keys, route_options const &options)
{
	route_token_list tokens = parse_route_pattern(pattern);
	for (route_token const &token : tokens)
	{
		if (!token.is_text)
			keys.push_back(token);
	}
	return compile_route_pattern(tokens, options);
}


std::regex compile_route_pattern(std::string_view pattern, route_token_list &keys, route_options const &options)
{
	return compile_route(pattern, keys, options);
}


bool match_route(std::regex const &expression, std::string_view path, std::cmatch &match)
{
	if (path.size() > ROUTE_PATH_LENGTH_LIMIT)
	{
		match = std::cmatch();
		return false;
	}
	char const *const begin = path.empty() ? "" : path.data();
	return std::regex_match(begin, begin + path.size(), match, expression);
}


bool match_route(std::regex const &expression, std::string_view path)
{
	std::cmatch match;
	return match_route(expression, path, match);
}
