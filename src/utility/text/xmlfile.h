// XML element tree: documents read through expat and written back with a
// fixed header and indentation.
//
// The tree keeps elements with a lower-case name, one text value (all the
// character data inside the element), an ordered attribute list and ordered
// children.  Comments, processing instructions and the placement of text
// between child elements are not kept.

#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>

struct XML_ParserStruct;

namespace util {
class read_stream;
class core_file;
}


// do not trim leading and trailing white space from element values
constexpr std::uint32_t XML_PARSE_KEEP_WHITESPACE = 0x0001;


struct xml_parse_error
{
	char const *message = nullptr;  // expat's text for its error code
	int line = 0;                   // expat's position when it failed
	int column = 0;
};


struct xml_parse_options
{
	xml_parse_error *error = nullptr;                       // filled on failure when set
	void (*init_parser)(XML_ParserStruct *parser) = nullptr; // called before any text is parsed
	std::uint32_t flags = 0;                                // XML_PARSE_*
};


class xml_tree_node
{
public:
	struct attribute_node
	{
		std::string name;
		std::string value;
	};

	// notation of an integer attribute
	enum integer_format : int
	{
		INT_FORMAT_DECIMAL = 0,
		INT_FORMAT_DECIMAL_POUND = 1,
		INT_FORMAT_HEX_DOLLAR = 2,
		INT_FORMAT_HEX_C = 3
	};

	xml_tree_node(xml_tree_node const &) = delete;
	xml_tree_node &operator=(xml_tree_node const &) = delete;

	// frees the subtree; a node still linked to a parent is unlinked first
	~xml_tree_node();

	// building and freeing
	static xml_tree_node *create_document() noexcept;
	xml_tree_node *append_child(char const *name, char const *value = nullptr) noexcept;
	xml_tree_node *clone_into(xml_tree_node &new_parent) const noexcept;
	void remove() noexcept;
	void destroy_children() noexcept;
	void free_document() noexcept;

	// reading and writing documents
	static xml_tree_node *load_from_file(util::read_stream &file, xml_parse_options const *opts) noexcept;
	static xml_tree_node *load_from_text(char const *text, xml_parse_options const *opts) noexcept;
	void save_to_file(util::core_file &file) const;

	// node contents
	int get_line() const noexcept { return m_line; }
	std::string const &get_name() const noexcept { return m_name; }
	std::string const &get_value() const noexcept { return m_value; }
	void set_value(std::string_view value) { m_value.assign(value); }
	void append_value(std::string_view value) { m_value.append(value); }
	void trim_whitespace() noexcept;

	// navigation
	xml_tree_node *get_parent() noexcept { return m_parent; }
	xml_tree_node const *get_parent() const noexcept { return m_parent; }
	xml_tree_node *get_first_child() noexcept { return m_first_child; }
	xml_tree_node const *get_first_child() const noexcept { return m_first_child; }
	xml_tree_node *get_next_sibling() noexcept { return m_next; }
	xml_tree_node const *get_next_sibling() const noexcept { return m_next; }
	xml_tree_node *first_child_named(std::string_view name) noexcept;
	xml_tree_node const *first_child_named(std::string_view name) const noexcept;
	xml_tree_node *next_sibling_named(std::string_view name) noexcept;
	xml_tree_node const *next_sibling_named(std::string_view name) const noexcept;
	int count_children() const noexcept;

	// attributes
	std::list<attribute_node> const &attributes() const noexcept { return m_attributes; }
	bool attribute_exists(std::string_view name) const noexcept;
	std::string *find_attribute(std::string_view name) noexcept;
	std::string const *find_attribute(std::string_view name) const noexcept;
	char const *attribute_text(std::string_view name, char const *defvalue = nullptr) const noexcept;
	std::int64_t attribute_as_integer(std::string_view name, std::int64_t defvalue) const;
	int attribute_integer_format(std::string_view name) const noexcept;
	float attribute_as_float(std::string_view name, float defvalue) const;
	void add_attribute(std::string_view name, std::string_view value) noexcept;
	void store_attribute(std::string_view name, std::string_view value) noexcept;
	void store_attribute_integer(std::string_view name, std::int64_t value) noexcept;
	void store_attribute_float(std::string_view name, float value) noexcept;

private:
	friend class xml_tree_builder;

	xml_tree_node() noexcept = default;

	void link_child(xml_tree_node *child) noexcept;
	static void free_chain(xml_tree_node *first) noexcept;

	int m_line = 0;
	xml_tree_node *m_next = nullptr;
	xml_tree_node *m_first_child = nullptr;
	std::string m_name;
	std::string m_value;
	xml_tree_node *m_parent = nullptr;
	std::list<attribute_node> m_attributes;

	// last child, so appending does not walk the child list
	xml_tree_node *m_last_child = nullptr;
};


// copy of the text with ", &, < and > replaced by their entity references;
// a null text gives an empty text
std::string xml_escape_text(std::string_view text);
std::string xml_escape_text(char const *text);
