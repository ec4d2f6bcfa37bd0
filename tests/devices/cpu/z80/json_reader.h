// A small reader for the JSON test vectors: objects, arrays, numbers,
// strings, true, false and null.  Malformed input raises std::runtime_error
// with the offset where reading stopped.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Turns JSON text into a tree of json_value nodes by recursive descent. parse sets a reader over
// the text, value picks a branch from the first character after any space and calls itself for
// elements and member values, and string reads both text values and member names. They share
// m_pos, the offset of the next unread character, which only moves forward. Errors leave as
// exceptions, so a caller gets a whole tree or none.
struct json_value
{
	enum class kind { null, boolean, number, string, array, object };

	kind type = kind::null;
	bool boolean = false;
	double number = 0.0;
	std::string text;
	std::vector<json_value> items;
	// The transparent comparison lets a string_view be looked up without building a std::string. A
	// node that is not an object has no members, so every lookup in it misses.
	std::map<std::string, json_value, std::less<>> members;

	bool is_null() const { return type == kind::null; }
	// Drops the fraction: 2.9 gives 2 and -2.9 gives -2.
	long long as_int() const { return (long long)number; }

	// a member that must be there
	json_value const &operator[](std::string_view name) const
	{
		auto const found = members.find(name);
		if (found == members.end())
			throw std::runtime_error("missing member " + std::string(name));
		return found->second;
	}
	json_value const *find(std::string_view name) const
	{
		auto const found = members.find(name);
		return (found == members.end()) ? nullptr : &found->second;
	}
};

class json_reader
{
public:
	static json_value parse(std::string_view text)
	{
		json_reader reader(text);
		json_value value = reader.value();
		// Not peek, which would fail at the end of the text, the one place where a good document
		// stops.
		reader.skip_space();
		if (reader.m_pos != text.size())
			reader.fail("trailing text");
		return value;
	}

private:
	explicit json_reader(std::string_view text) : m_text(text) { }

	[[noreturn]] void fail(char const *what) const
	{
		throw std::runtime_error(std::string("JSON: ") + what + " at offset " + std::to_string(m_pos));
	}

	void skip_space()
	{
		while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
			++m_pos;
	}

	char peek()
	{
		skip_space();
		if (m_pos >= m_text.size())
			fail("unexpected end");
		return m_text[m_pos];
	}

	void expect(char c)
	{
		if (peek() != c)
			fail("unexpected character");
		++m_pos;
	}

	// Skips no space itself, so m_pos must already be on the word, as value's peek leaves it. A
	// mismatch moves nothing and the next word can be tried.
	bool literal(std::string_view word)
	{
		if (m_text.substr(m_pos, word.size()) != word)
			return false;
		m_pos += word.size();
		return true;
	}

	json_value value()
	{
		json_value v;
		char const c = peek();
		if (c == '{')
		{
			v.type = json_value::kind::object;
			++m_pos;
			if (peek() == '}')
			{
				++m_pos;
				return v;
			}
			for (;;)
			{
				if (peek() != '"')
					fail("expected a member name");
				std::string name = string();
				expect(':');
				// For a repeated name emplace keeps the first value; the later one is still read
				// past.
				v.members.emplace(std::move(name), value());
				char const next = peek();
				++m_pos;
				if (next == '}')
					break;
				if (next != ',')
					fail("expected , or }");
			}
		}
		else if (c == '[')
		{
			v.type = json_value::kind::array;
			++m_pos;
			if (peek() == ']')
			{
				++m_pos;
				return v;
			}
			for (;;)
			{
				// After a comma a value must follow, so [1,] fails here on the bracket.
				v.items.push_back(value());
				char const next = peek();
				++m_pos;
				if (next == ']')
					break;
				if (next != ',')
					fail("expected , or ]");
			}
		}
		else if (c == '"')
		{
			v.type = json_value::kind::string;
			v.text = string();
		}
		else if (literal("null"))
		{
		}
		else if (literal("true"))
		{
			v.type = json_value::kind::boolean;
			v.boolean = true;
		}
		else if (literal("false"))
		{
			v.type = json_value::kind::boolean;
		}
		else if (c == '-' || (c >= '0' && c <= '9'))
		{
			std::size_t const start = m_pos;
			++m_pos;
			while (m_pos < m_text.size() && (std::string_view("0123456789.eE+-").find(m_text[m_pos]) != std::string_view::npos))
				++m_pos;
			v.type = json_value::kind::number;
			v.number = std::stod(std::string(m_text.substr(start, m_pos - start)));
		}
		else
		{
			fail("unexpected character");
		}
		return v;
	}

	std::string string()
	{
		expect('"');
		std::string result;
		while (m_pos < m_text.size() && m_text[m_pos] != '"')
		{
			char c = m_text[m_pos++];
			if (c == '\\')
			{
				if (m_pos >= m_text.size())
					fail("unexpected end");
				// Taking the escaped character here keeps \" from ending the loop; by the default
				// case it stands for itself.
				char const e = m_text[m_pos++];
				switch (e)
				{
				case 'n': c = '\n'; break;
				case 't': c = '\t'; break;
				case 'r': c = '\r'; break;
				case 'b': c = '\b'; break;
				case 'f': c = '\f'; break;
				case 'u':
					if (m_pos + 4 > m_text.size())
						fail("short escape");
					c = char(std::stoi(std::string(m_text.substr(m_pos, 4)), nullptr, 16));
					m_pos += 4;
					break;
				default: c = e; break;
				}
			}
			result.push_back(c);
		}
		if (m_pos >= m_text.size())
			fail("unterminated string");
		++m_pos;
		return result;
	}

	// A view, so the text must outlive the reader; the values hold copies.
	std::string_view m_text;
	std::size_t m_pos = 0;
};
