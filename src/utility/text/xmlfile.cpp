// XML element tree: parsing through expat, building, navigation, attributes
// and writing.

#include "xmlfile.h"

#include "corefile.h"
#include "ioprocs.h"
#include "osdprint.h"
#include "strformat.h"

#include <expat.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <locale>
#include <new>
#include <sstream>


namespace {

// names are stored lower-cased byte by byte, as the classic locale does it
std::string lower_name(std::string_view name)
{
	// Works on a copy, so the caller's text is untouched. Lookups compare names exactly as stored,
	// so a name to search for has to be given in lower case.
	std::string result(name);
	for (char &c : result)
	{
		// Only the bytes A to Z change. The bytes of multi-byte UTF-8 characters are all 0x80 or
		// above, so they pass through intact.
		if ((c >= 'A') && (c <= 'Z'))
			c = char(c - 'A' + 'a');
	}
	return result;
}


// the four characters that attribute and element values escape
char const *entity_for(char c) noexcept
{
	// An apostrophe needs no entity because save_to_file puts attribute values in double quotes. A
	// null result tells the caller to copy the character as it is.
	switch (c)
	{
	case '"': return "&quot;";
	case '&': return "&amp;";
	case '<': return "&lt;";
	case '>': return "&gt;";
	default: return nullptr;
	}
}


// writes a value: runs of plain bytes go out unchanged through the stream
// interface (no line-end conversion), entities through the text layer
void write_escaped(util::core_file &file, std::string_view text)
{
	// start marks the first byte not yet written. For a<b the loop writes "a" and then "&lt;" at i
	// = 1, sets start to 2, and the tail code below writes "b".
	std::size_t start = 0;
	for (std::size_t i = 0; i < text.size(); ++i)
	{
		char const *const entity = entity_for(text[i]);
		if (entity)
		{
			if (i > start)
			{
				std::size_t actual;
				file.write(text.data() + start, i - start, actual);
			}
			file.write_text(entity);
			start = i + 1;
		}
	}
	if (text.size() > start)
	{
		std::size_t actual;
		file.write(text.data() + start, text.size() - start, actual);
	}
}

} // anonymous namespace



//**************************************************************************
//  PARSER
//**************************************************************************

// state of one parse, handed to expat as user data
class xml_tree_builder
{
public:
	// feed hands the source to the parser piece by piece, ends with a call marked final, and
	// returns false as soon as XML_Parse reports an error. It must not let an exception out, since
	// parse is noexcept.
	static xml_tree_node *parse(
			xml_parse_options const *opts,
			bool (*feed)(XML_Parser parser, void *source),
			void *source) noexcept;

private:
	static void XMLCALL start_element(void *data, XML_Char const *name, XML_Char const **attributes);
	static void XMLCALL end_element(void *data, XML_Char const *name);
	static void XMLCALL character_data(void *data, XML_Char const *s, int len);

	// A stop that cannot be resumed makes the running XML_Parse call return an error. feed then
	// returns false and parse frees the partial tree, so the callbacks need no clean-up of their
	// own.
	void abort() noexcept { XML_StopParser(m_parser, XML_FALSE); }

	XML_Parser m_parser = nullptr;
	// The innermost element still open, or the document node outside the root element. It is never
	// null during a parse, and the callbacks rely on that.
	xml_tree_node *m_current = nullptr;
	std::uint32_t m_flags = 0;
};


xml_tree_node *xml_tree_builder::parse(
		xml_parse_options const *opts,
		bool (*feed)(XML_Parser parser, void *source),
		void *source) noexcept
{
	if (opts && opts->error)
	{
		// Cleared before anything can fail. If the document or the parser cannot be created, the
		// caller therefore sees a null message, not one left from an earlier parse.
		opts->error->message = nullptr;
		opts->error->line = 0;
		opts->error->column = 0;
	}

	xml_tree_node *const document = xml_tree_node::create_document();
	if (!document)
		return nullptr;

	xml_tree_builder state;
	state.m_parser = XML_ParserCreate(nullptr);
	if (!state.m_parser)
	{
		document->free_document();
		return nullptr;
	}
	state.m_current = document;
	state.m_flags = opts ? opts->flags : 0;

	// The callbacks cast this pointer back to the builder, so it has to stay in place for the
	// whole parse. An init_parser function that replaced the user data would break them.
	XML_SetUserData(state.m_parser, &state);
	XML_SetElementHandler(state.m_parser, &start_element, &end_element);
	XML_SetCharacterDataHandler(state.m_parser, &character_data);
	if (opts && opts->init_parser)
		opts->init_parser(state.m_parser);

	bool const ok = feed(state.m_parser, source);
	if (!ok)
	{
		if (opts && opts->error)
		{
			// The error details have to be fetched while the parser exists. The message itself
			// points to expat's constant text and stays valid after XML_ParserFree.
			opts->error->message = XML_ErrorString(XML_GetErrorCode(state.m_parser));
			opts->error->line = int(XML_GetCurrentLineNumber(state.m_parser));
			opts->error->column = int(XML_GetCurrentColumnNumber(state.m_parser));
		}
		document->free_document();
	}
	XML_ParserFree(state.m_parser);
	return ok ? document : nullptr;
}


void XMLCALL xml_tree_builder::start_element(void *data, XML_Char const *name, XML_Char const **attributes)
{
	xml_tree_builder &state = *reinterpret_cast<xml_tree_builder *>(data);

	// append_child stores the name in lower case and links the node at the end of the child list,
	// so document order is kept.
	xml_tree_node *const child = state.m_current->append_child(name, nullptr);
	if (!child)
	{
		state.abort();
		return;
	}
	// Inside this callback expat's position is that of the start tag, so the node remembers where
	// its tag begins.
	child->m_line = int(XML_GetCurrentLineNumber(state.m_parser));
	// expat passes names and values in turn and ends the array with a null name, hence the step of
	// two. An attribute that cannot be stored for lack of memory is dropped with a warning and the
	// parse goes on.
	for (int i = 0; attributes[i]; i += 2)
		child->add_attribute(attributes[i], attributes[i + 1]);
	state.m_current = child;
}


void XMLCALL xml_tree_builder::end_element(void *data, XML_Char const *name)
{
	xml_tree_builder &state = *reinterpret_cast<xml_tree_builder *>(data);

	// Trimming waits for the end tag because the value may still grow until then. For "a <b/> c"
	// the pieces join as "a  c", and only the outer white space is removed.
	if (!(state.m_flags & XML_PARSE_KEEP_WHITESPACE))
		state.m_current->trim_whitespace();
	// Going back to the parent undoes the step down made in start_element.
	if (state.m_current->m_parent)
		state.m_current = state.m_current->m_parent;
}


void XMLCALL xml_tree_builder::character_data(void *data, XML_Char const *s, int len)
{
	xml_tree_builder &state = *reinterpret_cast<xml_tree_builder *>(data);

	try
	{
		// expat may deliver one run of text in several calls, for example around line ends and
		// entities, so the pieces are appended. The text is not NUL-terminated and len is its only
		// bound.
		state.m_current->m_value.append(s, std::size_t(len));
	}
	catch (std::bad_alloc const &)
	{
		state.abort();
	}
}


xml_tree_node *xml_tree_node::load_from_file(util::read_stream &file, xml_parse_options const *opts) noexcept
{
	auto const feed =
			[] (XML_Parser parser, void *source) -> bool
			{
				util::read_stream &file = *reinterpret_cast<util::read_stream *>(source);
				char buffer[4096];
				for (;;)
				{
					// whatever condition comes with it, a read that delivers
					// nothing is the end of the document
					std::size_t actual = 0;
					file.read(buffer, sizeof(buffer), actual);
					bool const done = !actual;
					// The last call has length 0 and the final flag set. It lets expat report a
					// document that ends too early, such as one with an open element, or an empty
					// file.
					if (XML_Parse(parser, buffer, int(actual), done ? XML_TRUE : XML_FALSE) == XML_STATUS_ERROR)
						return false;
					if (done)
						return true;
				}
			};
	return xml_tree_builder::parse(opts, feed, &file);
}


xml_tree_node *xml_tree_node::load_from_text(char const *text, xml_parse_options const *opts) noexcept
{
	auto const feed =
			[] (XML_Parser parser, void *source) -> bool
			{
				char const *text = reinterpret_cast<char const *>(source);
				// A null text counts as empty, which expat refuses for having no root element, so
				// the load fails in the ordinary way.
				std::size_t remaining = text ? std::strlen(text) : 0;

				// expat takes int lengths: hand over very long texts in pieces
				constexpr std::size_t chunk = std::size_t(INT_MAX) & ~std::size_t(0xfff);
				// Pieces are 0x7ffff000 bytes long. A text of 5,000,000,000 bytes goes out as two
				// such pieces and a final one of 705,040,896 bytes. Since the test is "greater
				// than", a text of exactly one piece goes straight to the final call.
				while (remaining > chunk)
				{
					if (XML_Parse(parser, text, int(chunk), XML_FALSE) == XML_STATUS_ERROR)
						return false;
					text += chunk;
					remaining -= chunk;
				}
				return XML_Parse(parser, text, int(remaining), XML_TRUE) != XML_STATUS_ERROR;
			};
	// The cast only fits the text through the untyped source pointer; feed turns it back into a
	// pointer to const and never writes through it.
	return xml_tree_builder::parse(opts, feed, const_cast<char *>(text));
}



//**************************************************************************
//  BUILDING AND FREEING
//**************************************************************************

xml_tree_node::~xml_tree_node()
{
	// Nodes freed by free_chain arrive here with no parent, so they skip this search. Only a node
	// deleted on its own has to be taken out of its parent's list.
	if (m_parent)
	{
		// unlink from the parent's child list
		xml_tree_node *prev = nullptr;
		// The list is singly linked, so the previous sibling has to be found by walking from the
		// first child.
		for (xml_tree_node *node = m_parent->m_first_child; node; prev = node, node = node->m_next)
		{
			if (node == this)
			{
				if (prev)
					prev->m_next = m_next;
				else
					m_parent->m_first_child = m_next;
				// When the last child goes, the one before it becomes last, or null if there was
				// none. A stale m_last_child would make the next link_child write to freed memory.
				if (m_parent->m_last_child == this)
					m_parent->m_last_child = prev;
				break;
			}
		}
		m_parent = nullptr;
		m_next = nullptr;
	}
	free_chain(m_first_child);
	m_first_child = m_last_child = nullptr;
}


// frees a chain of siblings and all their descendants without recursion, so
// that deeply nested documents cannot exhaust the stack
void xml_tree_node::free_chain(xml_tree_node *node) noexcept
{
	while (node)
	{
		// If A has children C1 and C2 and a next sibling B, the chain A, B becomes A, C1, C2, B.
		// The last child has to take over A's old m_next before that field is overwritten, or B
		// would be lost.
		if (node->m_first_child)
		{
			// move the children into the chain, just after this node
			node->m_last_child->m_next = node->m_next;
			node->m_next = node->m_first_child;
			node->m_first_child = node->m_last_child = nullptr;
		}
		xml_tree_node *const next = node->m_next;
		// With parent, sibling and child links cleared, the destructor neither searches the
		// parent's list nor frees further nodes, so no recursion arises.
		node->m_parent = nullptr;
		node->m_next = nullptr;
		delete node;
		node = next;
	}
}


void xml_tree_node::link_child(xml_tree_node *child) noexcept
{
	// Takes ownership of the child. It must not be in another list, because its old links are
	// overwritten without being unlinked.
	child->m_parent = this;
	child->m_next = nullptr;
	if (m_last_child)
		m_last_child->m_next = child;
	else
		m_first_child = child;
	m_last_child = child;
}


xml_tree_node *xml_tree_node::create_document() noexcept
{
	// A document is a node with an empty name; save_to_file tells it from an element by that. The
	// caller owns it and releases it with free_document.
	return new (std::nothrow) xml_tree_node;
}


xml_tree_node *xml_tree_node::append_child(char const *name, char const *value) noexcept
{
	// Names must not be empty, since an empty name marks a document. For the value, null means
	// "none", while an empty string is refused and gives null.
	if (!name || !*name)
		return nullptr;
	if (value && !*value)
		return nullptr;

	xml_tree_node *const node = new (std::nothrow) xml_tree_node;
	if (!node)
		return nullptr;
	try
	{
		node->m_name = lower_name(name);
		if (value)
			node->m_value = value;
	}
	catch (std::bad_alloc const &)
	{
		delete node;
		return nullptr;
	}
	// Linking comes last, so a node whose strings could not be copied is deleted without the
	// parent ever having seen it.
	link_child(node);
	return node;
}


xml_tree_node *xml_tree_node::clone_into(xml_tree_node &new_parent) const noexcept
{
	// the copy is built detached and linked in at the end, so copying a node
	// into its own subtree does not walk over the copy being made
	xml_tree_node *const root = new (std::nothrow) xml_tree_node;
	if (!root)
		return nullptr;
	try
	{
		// The line number is not copied, so get_line gives 0 for the nodes of the copy.
		root->m_name = m_name;
		root->m_value = m_value;
		root->m_attributes = m_attributes;

		// walk the source subtree in document order, copying each element
		// under the copy of its parent
		xml_tree_node const *src = m_first_child;
		xml_tree_node *dst_parent = root;
		while (src)
		{
			xml_tree_node *const copy = new xml_tree_node;
			// Linked before its contents are copied: if a string or list copy throws, the node
			// already belongs to root and is freed with it.
			dst_parent->link_child(copy);
			copy->m_name = src->m_name;
			copy->m_value = src->m_value;
			copy->m_attributes = src->m_attributes;

			if (src->m_first_child)
			{
				src = src->m_first_child;
				dst_parent = copy;
				continue;
			}
			// Climbs until a node with a next sibling is found, moving both trees up in step. With
			// children A (holding A1) and B, after A1 it climbs to A and goes on to B. Testing for
			// this first keeps the walk from leaving through the siblings of the copied node.
			while (src != this && !src->m_next)
			{
				src = src->m_parent;
				dst_parent = dst_parent->m_parent;
			}
			src = (src == this) ? nullptr : src->m_next;
		}
	}
	catch (std::bad_alloc const &)
	{
		// root has no parent yet, so this frees the partial copy and leaves new_parent as it was.
		delete root;
		return nullptr;
	}
	new_parent.link_child(root);
	return root;
}


void xml_tree_node::remove() noexcept
{
	// A linked node is destroyed, and pointers to it become invalid; a loop over siblings has to
	// fetch the next one first. A node without a parent stays alive with its name, value and
	// attributes and loses only its children.
	if (m_parent)
	{
		delete this;
	}
	else
	{
		free_chain(m_first_child);
		m_first_child = m_last_child = nullptr;
	}
}


void xml_tree_node::destroy_children() noexcept
{
	// Besides the children, the node's own attributes, name and value are emptied. The node stays
	// allocated and keeps its place in its parent's list.
	free_chain(m_first_child);
	m_first_child = m_last_child = nullptr;
	m_attributes.clear();
	m_name.clear();
	m_name.shrink_to_fit();
	m_value.clear();
	m_value.shrink_to_fit();
}


void xml_tree_node::free_document() noexcept
{
	delete this;
}


void xml_tree_node::trim_whitespace() noexcept
{
	std::size_t start = 0;
	// The cast to unsigned char is required because isspace is undefined for negative values,
	// which bytes above 0x7f can give.
	while ((start < m_value.size()) && std::isspace(static_cast<unsigned char>(m_value[start])))
		++start;
	std::size_t end = m_value.size();
	while ((end > start) && std::isspace(static_cast<unsigned char>(m_value[end - 1])))
		--end;
	// The tail is cut first because cutting the front would shift end. For "  ab " start is 2 and
	// end is 4, giving "  ab" and then "ab". A value of white space only has end equal to start
	// and becomes empty.
	m_value.erase(end);
	m_value.erase(0, start);
}



//**************************************************************************
//  NAVIGATION
//**************************************************************************

xml_tree_node *xml_tree_node::first_child_named(std::string_view name) noexcept
{
	// Looks at direct children only and compares exactly, so the name has to be in lower case.
	// Together with next_sibling_named it visits all children of one name in order.
	for (xml_tree_node *node = m_first_child; node; node = node->m_next)
	{
		if (node->m_name == name)
			return node;
	}
	return nullptr;
}


xml_tree_node const *xml_tree_node::first_child_named(std::string_view name) const noexcept
{
	// Casting const away is sound here because the search changes nothing, and the result is
	// handed back as const.
	return const_cast<xml_tree_node *>(this)->first_child_named(name);
}


xml_tree_node *xml_tree_node::next_sibling_named(std::string_view name) noexcept
{
	for (xml_tree_node *node = m_next; node; node = node->m_next)
	{
		if (node->m_name == name)
			return node;
	}
	return nullptr;
}


xml_tree_node const *xml_tree_node::next_sibling_named(std::string_view name) const noexcept
{
	return const_cast<xml_tree_node *>(this)->next_sibling_named(name);
}


int xml_tree_node::count_children() const noexcept
{
	// Walks the whole list at each call, so a loop should not use it as its bound.
	int count = 0;
	for (xml_tree_node const *node = m_first_child; node; node = node->m_next)
		++count;
	return count;
}



//**************************************************************************
//  ATTRIBUTES
//**************************************************************************

bool xml_tree_node::attribute_exists(std::string_view name) const noexcept
{
	return find_attribute(name) != nullptr;
}


std::string *xml_tree_node::find_attribute(std::string_view name) noexcept
{
	// The first match wins. Attributes that differ only in case in the source text, such as A and
	// a, are both stored as "a", and only the first is found.
	for (attribute_node &attr : m_attributes)
	{
		if (attr.name == name)
			return &attr.value;
	}
	return nullptr;
}


std::string const *xml_tree_node::find_attribute(std::string_view name) const noexcept
{
	return const_cast<xml_tree_node *>(this)->find_attribute(name);
}


char const *xml_tree_node::attribute_text(std::string_view name, char const *defvalue) const noexcept
{
	std::string const *const value = find_attribute(name);
	// The pointer refers to the stored string, so it lasts only until that value is changed or its
	// node is freed.
	return value ? value->c_str() : defvalue;
}


std::int64_t xml_tree_node::attribute_as_integer(std::string_view name, std::int64_t defvalue) const
{
	std::string const *const text = find_attribute(name);
	if (!text)
		return defvalue;

	std::istringstream stream;
	// The classic locale keeps the result independent of the host's number format.
	stream.imbue(std::locale::classic());
	std::int64_t result;
	if (!text->empty() && ((*text)[0] == '$'))
	{
		// Hexadecimal is read as unsigned so that all 64 bits can be given: "$1F" yields 31 and
		// "$FFFFFFFFFFFFFFFF" yields -1.
		std::uint64_t u;
		stream.str(text->substr(1));
		stream >> std::hex >> u;
		result = std::int64_t(u);
	}
	else if ((text->size() >= 2) && ((*text)[0] == '0') && (((*text)[1] == 'x') || ((*text)[1] == 'X')))
	{
		std::uint64_t u;
		stream.str(text->substr(2));
		stream >> std::hex >> u;
		result = std::int64_t(u);
	}
	else if (!text->empty() && ((*text)[0] == '#'))
	{
		stream.str(text->substr(1));
		stream >> result;
	}
	else
	{
		// Plain numbers are read as decimal even with a leading zero, so "010" gives 10.
		stream.str(*text);
		stream >> result;
	}
	// Text without a number, or a number out of range, gives the default. What follows a number is
	// ignored, so "12 px" gives 12.
	return stream.fail() ? defvalue : result;
}


int xml_tree_node::attribute_integer_format(std::string_view name) const noexcept
{
	std::string const *const text = find_attribute(name);
	if (!text || text->empty())
		return INT_FORMAT_DECIMAL;
	else if ((*text)[0] == '$')
		return INT_FORMAT_HEX_DOLLAR;
	else if ((text->size() >= 2) && ((*text)[0] == '0') && ((*text)[1] == 'x'))
		return INT_FORMAT_HEX_C;
	else if ((*text)[0] == '#')
		return INT_FORMAT_DECIMAL_POUND;
	else
		return INT_FORMAT_DECIMAL;
}


float xml_tree_node::attribute_as_float(std::string_view name, float defvalue) const
{
	std::string const *const text = find_attribute(name);
	if (!text)
		return defvalue;

	std::istringstream stream(*text);
	// The classic locale makes "." the decimal point whatever the host uses. The locale has to be
	// set before the extraction.
	stream.imbue(std::locale::classic());
	float result;
	stream >> result;
	return stream.fail() ? defvalue : result;
}


void xml_tree_node::add_attribute(std::string_view name, std::string_view value) noexcept
{
	try
	{
		// Appends without looking for an existing attribute of that name; store_attribute is the
		// one that replaces. The list keeps the order in which attributes are written out.
		m_attributes.emplace_back(attribute_node{ lower_name(name), std::string(value) });
	}
	catch (std::bad_alloc const &)
	{
		osd_print_warning("error adding attribute to XML data node\n");
	}
}


void xml_tree_node::store_attribute(std::string_view name, std::string_view value) noexcept
{
	std::string *const existing = find_attribute(name);
	if (!existing)
	{
		add_attribute(name, value);
		return;
	}
	try
	{
		// Only the value changes, so the attribute keeps its place in the list.
		existing->assign(value);
	}
	catch (std::bad_alloc const &)
	{
		osd_print_warning("error adding attribute to XML data node\n");
	}
}


void xml_tree_node::store_attribute_integer(std::string_view name, std::int64_t value) noexcept
{
	try
	{
		std::ostringstream stream;
		stream.imbue(std::locale::classic());
		util::format_to_stream(stream, "%d", value);
		store_attribute(name, stream.str());
	}
	catch (std::bad_alloc const &)
	{
		osd_print_warning("error adding attribute to XML data node\n");
	}
}


void xml_tree_node::store_attribute_float(std::string_view name, float value) noexcept
{
	try
	{
		std::ostringstream stream;
		// Matches the locale in attribute_as_float, so a stored value reads back under any host
		// locale.
		stream.imbue(std::locale::classic());
		util::format_to_stream(stream, "%f", value);
		store_attribute(name, stream.str());
	}
	catch (std::bad_alloc const &)
	{
		osd_print_warning("error adding attribute to XML data node\n");
	}
}



//**************************************************************************
//  WRITING
//**************************************************************************

void xml_tree_node::save_to_file(util::core_file &file) const
{
	file.write_formatted("<?xml version=\"1.0\"?>\n");
	file.write_formatted("<!-- This file is autogenerated; comments and unknown tags will be stripped -->\n");

	// start tag, attributes and value of one element; the end tag is written
	// here only for an element without children and value
	auto const write_open =
			[&file] (xml_tree_node const &node, int indent)
			{
				file.write_formatted("%*s<%s", indent, "", node.m_name);
				for (attribute_node const &attr : node.m_attributes)
				{
					file.write_formatted(" %s=\"", attr.name);
					write_escaped(file, attr.value);
					file.write_text("\"");
				}
				if (!node.m_first_child && node.m_value.empty())
				{
					file.write_text(" />\n");
					return;
				}
				file.write_text(">\n");
				if (!node.m_value.empty())
				{
					// The value gets a line of its own, indented four columns deeper than the tag.
					// Loading trims this added white space again unless XML_PARSE_KEEP_WHITESPACE
					// is set.
					file.write_formatted("%*s", indent + 4, "");
					write_escaped(file, node.m_value);
					file.write_text("\n");
				}
			};
	auto const write_close =
			[&file] (xml_tree_node const &node, int indent)
			{
				file.write_formatted("%*s</%s>\n", indent, "", node.m_name);
			};

	// a document writes its children; an element writes itself; the walk is
	// iterative so that deep trees cannot exhaust the stack
	bool const is_document = m_name.empty();
	xml_tree_node const *node = is_document ? m_first_child : this;
	int indent = 0;
	while (node)
	{
		write_open(*node, indent);
		if (node->m_first_child)
		{
			node = node->m_first_child;
			indent += 4;
			continue;
		}
		// A leaf with a value still has its start tag open. One without a value was already closed
		// by " />".
		if (!node->m_value.empty())
			write_close(*node, indent);

		for (;;)
		{
			// Tested before m_next, so saving a single element never runs on into its siblings.
			if (node == this)
			{
				node = nullptr;
				break;
			}
			if (node->m_next)
			{
				node = node->m_next;
				break;
			}
			// No siblings are left, so the parent is complete. Its end tag is written below at its
			// own indentation, and the loop then looks for the parent's next sibling.
			node = node->m_parent;
			indent -= 4;
			// The document node has no tags, so the walk ends here without writing an end tag.
			if ((node == this) && is_document)
			{
				node = nullptr;
				break;
			}
			write_close(*node, indent);
		}
	}
}


std::string xml_escape_text(std::string_view text)
{
	std::string result;
	// A lower bound only, as each entity is longer than the character it replaces: a<b grows from
	// 3 to 6 characters.
	result.reserve(text.size());
	for (char const c : text)
	{
		char const *const entity = entity_for(c);
		if (entity)
			result.append(entity);
		else
			result.push_back(c);
	}
	return result;
}


std::string xml_escape_text(char const *text)
{
	// The null test has to come first, because a string_view cannot be built from a null pointer.
	return text ? xml_escape_text(std::string_view(text)) : std::string();
}
