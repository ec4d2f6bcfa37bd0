// Route patterns: tokens, generated expressions and matching.
#include "routepattern.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>


namespace {

// Sets only the name and the text flag. The remaining fields keep their defaults, which is
// harmless because expect_tokens doesn't compare them for text tokens.
route_token text(std::string name)
{
	route_token t;
	t.name = std::move(name);
	t.is_text = true;
	return t;
}

// Builds the expected token for a parameter. The four flags default to false, so a row names them
// only up to the last one it needs, as in param("path", "/", "[^/]+?", true, true) for "/:path*".
route_token param(std::string name, std::string prefix, std::string pattern, bool optional = false, bool repeat = false, bool partial = false, bool asterisk = false)
{
	route_token t;
	t.name = std::move(name);
	// The delimiter has to be taken before the next statement moves prefix away. A parameter
	// without a prefix gets "/": in "/:a-:b", b has the prefix "" but the delimiter "/".
	t.delimiter = prefix.empty() ? "/" : prefix;
	t.prefix = std::move(prefix);
	t.pattern = std::move(pattern);
	t.optional = optional;
	t.repeat = repeat;
	t.partial = partial;
	t.asterisk = asterisk;
	return t;
}

void expect_tokens(std::vector<route_token> const &expected, std::vector<route_token> const &actual, std::string const &pattern)
{
	// A count mismatch returns from this helper before the loop can index past the end of actual.
	// It leaves only the helper, so the calling test goes on with its next pattern.
	ASSERT_EQ(expected.size(), actual.size()) << pattern;
	for (std::size_t i = 0; i < expected.size(); ++i)
	{
		SCOPED_TRACE(pattern + " token " + std::to_string(i));
		EXPECT_EQ(expected[i].is_text, actual[i].is_text);
		EXPECT_EQ(expected[i].name, actual[i].name);
		if (!expected[i].is_text)
		{
			EXPECT_EQ(expected[i].prefix, actual[i].prefix);
			EXPECT_EQ(expected[i].delimiter, actual[i].delimiter);
			EXPECT_EQ(expected[i].pattern, actual[i].pattern);
			EXPECT_EQ(expected[i].optional, actual[i].optional);
			EXPECT_EQ(expected[i].repeat, actual[i].repeat);
			EXPECT_EQ(expected[i].partial, actual[i].partial);
			EXPECT_EQ(expected[i].asterisk, actual[i].asterisk);
		}
	}
}

TEST(routepattern, tokenising)
{
	// Unnamed groups are numbered from 0 without counting named ones, so "/(a)/:b/(c)" yields 0,
	// b, 1. The default pattern excludes the parameter's own delimiter, hence "[^.]+?" after a
	// dot. A parameter is partial when text outside its delimiter follows directly, as a is before
	// "-". The suffix "?" sets optional, "+" sets repeat and "*" sets both, while a bare "*"
	// becomes an asterisk token matching ".*".
	struct { char const *pattern; std::vector<route_token> tokens; } const cases[] = {
		{ "", { } },
		{ "/api/machine", { text("/api/machine") } },
		{ "/api/:name", { text("/api"), param("name", "/", "[^/]+?") } },
		{ "/user/:id?", { text("/user"), param("id", "/", "[^/]+?", true) } },
		{ "/a\\:b", { text("/a:b") } },
		{ "\\/x\\*", { text("/x*") } },
		{ "/:x(\\d+)", { param("x", "/", "\\d+") } },
		{ "/(\\d+)", { param("0", "/", "\\d+") } },
		{ "/(a)/:b/(c)", { param("0", "/", "a"), param("b", "/", "[^/]+?"), param("1", "/", "c") } },
		{ "/file.:ext", { text("/file"), param("ext", ".", "[^.]+?") } },
		{ "/:a-:b", { param("a", "/", "[^/]+?", false, false, true), text("-"), param("b", "", "[^/]+?") } },
		{ "/:a/:b", { param("a", "/", "[^/]+?"), param("b", "/", "[^/]+?") } },
		{ "/files/*", { text("/files"), param("0", "/", ".*", false, false, false, true) } },
		{ "/:path+", { param("path", "/", "[^/]+?", false, true) } },
		{ "/:path*", { param("path", "/", "[^/]+?", true, true) } },
		{ "/:v(\\d+)?x", { param("v", "/", "\\d+", true, false, true), text("x") } },
		{ "/test/", { text("/test/") } } };
	for (auto const &c : cases)
		expect_tokens(c.tokens, parse_route_pattern(c.pattern), c.pattern);
}

TEST(routepattern, expression_text)
{
	// The table rows hold references to these option sets, so the sets must be named objects that
	// outlive the loop.
	route_options const none;
	route_options const strict{ { "strict", true } };
	route_options const open{ { "end", false } };
	route_options const strict_open{ { "strict", true }, { "end", false } };
	// Unless strict, a trailing slash is dropped from the pattern and an optional one is added, so
	// "/test/" and "/test" accept the same paths. An optional parameter takes its prefix into the
	// optional group, but a partial one leaves it outside: "/:a?-x" still demands the leading
	// slash. With "end" false, a lookahead for a slash or the end replaces "$", except for strict
	// "/test/", whose own slash already marks the boundary.
	struct { char const *pattern; route_options const &options; char const *expression; } const cases[] = {
		{ "", none, "" },
		{ "/api/:name", none, "^/api/((?:[^/]+?))(?:\\/(?=$))?$" },
		{ "/files/*", none, "^/files/((?:.*))(?:\\/(?=$))?$" },
		{ "/user/:id?", none, "^/user(?:/((?:[^/]+?)))?(?:\\/(?=$))?$" },
		{ "/:path+", none, "^/((?:[^/]+?)(?:/(?:[^/]+?))*)(?:\\/(?=$))?$" },
		{ "/:path*", none, "^(?:/((?:[^/]+?)(?:/(?:[^/]+?))*))?(?:\\/(?=$))?$" },
		{ "/:a?-x", none, "^/((?:[^/]+?))?-x(?:\\/(?=$))?$" },
		{ "/test/", none, "^/test(?:\\/(?=$))?$" },
		{ "/test/", strict, "^/test/$" },
		{ "/test", strict, "^/test$" },
		{ "/api", open, "^/api(?:\\/(?=$))?(?=\\/|$)" },
		{ "/test/", strict_open, "^/test/" },
		{ "/test", strict_open, "^/test(?=\\/|$)" } };
	for (auto const &c : cases)
		EXPECT_EQ(std::string(c.expression), route_expression_source(parse_route_pattern(c.pattern), c.options)) << c.pattern;
}

TEST(routepattern, matching_paths)
{
	// Matching ignores case by default, yet captures keep the path's spelling, as "Foo" shows.
	// Parameters are lazy, so in "/x-y-z" the first stops at the first hyphen and the second takes
	// "y-z".
	struct { char const *pattern; char const *path; bool matches; std::vector<std::string> values; } const cases[] = {
		{ "/api/:name", "/api/foo", true, { "foo" } },
		{ "/api/:name", "/API/Foo/", true, { "Foo" } },
		{ "/api/:name", "/api/", false, { } },
		{ "/api/:name", "/api/foo/bar", false, { } },
		{ "/api/machine", "/api/machine?x=1", false, { } },
		{ "/user/:id?", "/user", true, { "" } },
		{ "/user/:id?", "/user/42", true, { "42" } },
		{ "/user/:id?", "/user/42/7", false, { } },
		{ "/:x(\\d+)", "/123", true, { "123" } },
		{ "/:x(\\d+)", "/12a", false, { } },
		{ "/file.:ext", "/file.png", true, { "png" } },
		{ "/file.:ext", "/file.tar.gz", false, { } },
		{ "/:a-:b", "/x-y", true, { "x", "y" } },
		{ "/:a-:b", "/x-y-z", true, { "x", "y-z" } },
		{ "/files/*", "/files/a/b/c", true, { "a/b/c" } },
		{ "/:path+", "/a/b/c", true, { "a/b/c" } },
		{ "/:path*", "", true, { "" } },
		{ "/test/", "/test", true, { } },
		{ "/test/", "/test/", true, { } },
		// literal text is not escaped: '.' matches any character
		{ "/a.b", "/axb", true, { } },
		// an escaped parenthesis reaches the expression as a group
		{ "/\\(x\\)", "/x", true, { } } };
	for (auto const &c : cases)
	{
		SCOPED_TRACE(std::string(c.pattern) + " against " + c.path);
		// A new list for every row, because compiling appends to it and leftovers would upset the
		// size check below.
		route_token_list keys;
		std::regex const expression = compile_route(c.pattern, keys);
		std::cmatch match;
		ASSERT_EQ(c.matches, match_route(expression, c.path, match));
		if (c.matches)
		{
			// Values are counted against keys, not against groups in the expression. The escaped
			// parentheses in the last row create a group but no key, so that row lists no values.
			ASSERT_EQ(c.values.size(), keys.size());
			// Group 0 is the whole match, so key i belongs to group i + 1. A group that took no
			// part, such as id for "/user", reads as an empty string.
			for (std::size_t i = 0; i < c.values.size(); ++i)
				EXPECT_EQ(c.values[i], match[i + 1].str());
		}
	}
}

TEST(routepattern, options)
{
	// One list serves the whole test: none of these patterns has a parameter, so it must still be
	// empty at the end.
	route_token_list keys;
	std::regex const strict = compile_route("/test/", keys, { { "strict", true } });
	EXPECT_FALSE(match_route(strict, "/test"));
	EXPECT_TRUE(match_route(strict, "/test/"));

	std::regex const sensitive = compile_route("/api", keys, { { "sensitive", true } });
	EXPECT_FALSE(match_route(sensitive, "/API"));
	EXPECT_TRUE(match_route(sensitive, "/api"));
	EXPECT_TRUE(match_route(compile_route("/api", keys, { { "sensitive", false } }), "/API"));

	// without "end" a route matches a leading part of a path continuing with '/'
	std::regex const open = compile_route("/api", keys, { { "end", false } });
	// For "/api/x" the optional slash group fails, since it needs the end right after the slash;
	// it is skipped, and the closing lookahead then finds the slash. In "/apix" that lookahead
	// meets "x" and fails.
	EXPECT_TRUE(std::regex_search("/api/x", open));
	EXPECT_TRUE(std::regex_search("/api", open));
	EXPECT_FALSE(std::regex_search("/apix", open));
	EXPECT_TRUE(std::regex_search("/api/", open));

	// an explicit default is the same as a missing key
	std::regex const ended = compile_route("/api", keys, { { "end", true } });
	// Using the same search call as above shows that the expression's own "$" rejects the longer
	// path.
	EXPECT_FALSE(std::regex_search("/api/x", ended));
	EXPECT_TRUE(keys.empty());
}

TEST(routepattern, keys_are_appended_in_order)
{
	// The existing entry shows that compiling neither clears the list nor counts its contents when
	// numbering: the first unnamed group is still "0", although it lands at index 1.
	route_token_list keys{ param("earlier", "/", "x") };
	compile_route_pattern("/(\\d+)/:id/*", keys, route_options());
	ASSERT_EQ(4u, keys.size());
	EXPECT_EQ("earlier", keys[0].name);
	EXPECT_EQ("0", keys[1].name);
	EXPECT_EQ("id", keys[2].name);
	EXPECT_EQ("1", keys[3].name);
	EXPECT_TRUE(keys[3].asterisk);
}

TEST(routepattern, bad_patterns_throw_expression_errors)
{
	// In order: an unclosed bracket inside a custom pattern, an unclosed group, a stray closing
	// parenthesis, and a repeat range whose minimum exceeds its maximum.
	char const *const bad[] = { "/:x([)", "/a(b", "/a)b", "/:x(a{2,1})" };
	for (char const *pattern : bad)
	{
		route_token_list keys;
		EXPECT_THROW(compile_route(pattern, keys), std::regex_error) << pattern;
	}
}

TEST(routepattern, hostile_lengths_fail_cleanly)
{
	route_token_list keys;

	// a long custom pattern and deep nesting of literal parentheses
	std::string const long_custom = "/:x(" + std::string(200000, 'a') + ")";
	EXPECT_THROW(compile_route(long_custom, keys), std::regex_error);
	std::string const deep = "/" + std::string(100000, '(') + "a" + std::string(100000, ')');
	EXPECT_THROW(compile_route(deep, keys), std::regex_error);

	// the longest accepted pattern still compiles or fails with an error
	std::string nested = "/" + std::string(500, '(') + "a" + std::string(500, ')');
	// The pattern is 1 + 500 + 1 + 500 = 1002 characters. Checking that against the limit first
	// ensures the next step exercises nesting depth, not rejection for length.
	ASSERT_LE(nested.size(), ROUTE_PATTERN_LENGTH_LIMIT);
	// An exception here would fail the test, so 500 nested groups have to compile and then match
	// "/a".
	std::regex const deep_ok = compile_route(nested, keys);
	EXPECT_TRUE(match_route(deep_ok, "/a"));

	// hand-built tokens that would give a huge expression
	route_token_list const huge{ text("/" + std::string(ROUTE_EXPRESSION_LENGTH_LIMIT + 1, 'a')) };
	EXPECT_THROW(compile_route_pattern(huge), std::regex_error);

	// overlong paths never match; paths up to the limit do
	std::regex const files = compile_route("/files/*", keys);
	EXPECT_FALSE(match_route(files, "/files/" + std::string(1000000, 'a')));
	// "/files/" has 7 characters, which makes the path exactly as long as the limit allows. It is
	// a named string because match keeps pointers into the characters instead of copying them, and
	// they are read after the call.
	std::string const longest = "/files/" + std::string(ROUTE_PATH_LENGTH_LIMIT - 7, 'a');
	std::cmatch match;
	EXPECT_TRUE(match_route(files, longest, match));
	// The match length is a signed type, so it is cast before being compared with the unsigned
	// limit.
	EXPECT_EQ(ROUTE_PATH_LENGTH_LIMIT - 7, std::size_t(match.length(1)));
}

} // anonymous namespace
