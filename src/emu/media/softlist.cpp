// Software list records and the list file reader.

#include "media/softlist.h"

#include "ioprocs.h"
#include "strformat.h"

#include <expat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>


//**************************************************************************
//  RECORDS
//**************************************************************************

software_part_info::software_part_info(software_item &item, std::string_view name, std::string_view interface)
	: m_item(item)
	, m_name(name)
	, m_interface(interface)
{
}

// Looks the name up exactly, case included. The pointer belongs to the string held in m_features,
// so it lasts only until that feature is changed or erased. A feature with an empty value gives an
// empty string, not null.
char const *software_part_info::feature_value(std::string_view name) const
{
	auto const found = m_features.find(std::string(name));
	return (found != m_features.end()) ? found->second.c_str() : nullptr;
}

// A part without an interface fits any list, even a null one, since that test comes first; any
// other part fails a null list. Tokens are not trimmed: for the interface "cart", "cart,disk"
// matches, while "cartridge" and "disk, cart" do not, the last because its second token begins
// with a space.
bool software_part_info::interface_matches(char const *interfaces) const
{
	if (m_interface.empty())
		return true;
	if (!interfaces)
		return false;

	// a whole token: bounded by the text's ends or by commas
	std::string_view const list(interfaces);
	// The bound admits start == size, so a comma at the very end yields one empty last token. An
	// empty token cannot match, as m_interface is known to be non-empty here.
	for (std::size_t start = 0; start <= list.size(); )
	{
		std::size_t const comma = list.find(',', start);
		std::size_t const end = (comma == std::string_view::npos) ? list.size() : comma;
		if (list.substr(start, end - start) == m_interface)
			return true;
		if (comma == std::string_view::npos)
			break;
		start = comma + 1;
	}
	return false;
}

// Leaves support at yes and the parent empty. The reader uses the three-argument form, whose
// second text is the parent; there the long name stays empty until the description element ends.
software_item::software_item(std::string_view short_name, std::string_view long_name)
	: m_short_name(short_name)
	, m_long_name(long_name)
{
}

software_item::software_item(std::string_view short_name, std::string_view parent_name, software_support support)
	: m_support(support)
	, m_short_name(short_name)
	, m_parent_name(parent_name)
{
}

// The part keeps a reference to this item and callers keep the returned reference. Both hold
// because m_parts is a std::list, whose nodes stay put as more are added, and because an item
// cannot be copied.
software_part_info &software_item::add_part(std::string_view name, std::string_view interface)
{
	return m_parts.emplace_back(*this, name, interface);
}

// With an empty name and a null list this is simply the first part added, or null for an item that
// has none.
software_part_info const *software_item::find_part(std::string_view name, char const *interfaces) const
{
	for (software_part_info const &part : m_parts)
	{
		if (!name.empty() && (part.name() != name))
			continue;
		if (interfaces && !part.interface_matches(interfaces))
			continue;
		return &part;
	}
	return nullptr;
}

// Stops at the second match. Unlike find_part, it hands a null list straight to interface_matches,
// so null here counts just the parts that have no interface.
bool software_item::has_multiple_parts(char const *interfaces) const
{
	int count = 0;
	for (software_part_info const &part : m_parts)
		if (part.interface_matches(interfaces) && (++count > 1))
			return true;
	return false;
}


//**************************************************************************
//  READER
//**************************************************************************

namespace {

// an integer as C writes it (0x hexadecimal, leading 0 octal), saturated to
// 32 signed bits and kept as its bit pattern; 0 when it does not begin with
// a number
u32 parse_list_integer(char const *text)
{
	if (!text)
		return 0;
	// Base 0 takes the radix from the prefix: "0x100" gives 256 and "010" gives 8. Text after the
	// number is dropped, so "64k" gives 64. A value too large for long long is clamped by strtoll
	// and then caught below.
	long long const value = std::strtoll(text, nullptr, 0);
	// "0xffffffff" is above INT_MAX and becomes 0x7fffffff, while "-1" fits and becomes the bit
	// pattern 0xffffffff.
	if (value > INT_MAX)
		return u32(INT_MAX);
	if (value < INT_MIN)
		return u32(s32(INT_MIN));
	return u32(s32(value));
}

// Independent of the locale, and a negative char, such as a byte of a UTF-8 sequence, is simply
// not blank.
bool is_blank(char c)
{
	return (c == ' ') || (c == '\t') || (c == '\n') || (c == '\v') || (c == '\f') || (c == '\r');
}

} // anonymous namespace


// Everything the expat callbacks share during one parse. depth picks the handler for an opening
// element, current_item and current_part are the records being filled, and collect and ignore tell
// data what to do with text. The record pointers aim at std::list nodes, so later additions do not
// move them.
struct software_list_xml_reader::state
{
	state(std::string_view file, std::string &list, std::string &desc, std::list<software_item> &items, std::ostream &err)
		: filename(file), listname(list), description(desc), infolist(items), errors(err)
	{
	}

	std::string_view filename;
	std::string &listname;
	std::string &description;
	std::list<software_item> &infolist;
	std::ostream &errors;
	// Set after construction. report reads the position from it, so nothing may be reported before
	// then.
	XML_Parser parser = nullptr;
	// While an opening tag is handled, the number of elements already open: 0 for the root, 1 for
	// software, 2 for its children, 3 inside a part, 4 inside an area.
	int depth = 0;
	bool collect = false;
	bool ignore = false;
	std::string text;
	// Null between software elements and inside one without a name, so that start_soft reports the
	// children instead of adding them to the previous item.
	software_item *current_item = nullptr;
	software_part_info *current_part = nullptr;

	template <typename... Params>
	void report(char const *format, Params &&... args)
	{
		// Expat counts lines from 1 and columns from 0. Both describe the event being handled, so
		// a report has to be made inside its callback.
		util::format_to_stream(errors, "%s(%d.%d): ", filename, int(XML_GetCurrentLineNumber(parser)), int(XML_GetCurrentColumnNumber(parser)));
		util::format_to_stream(errors, format, std::forward<Params>(args)...);
		errors << '\n';
	}

	// reads the named attributes into the values, in the order given; any
	// other attribute is reported and skipped
	template <std::size_t N>
	void read_attributes(char const **attributes, char const *const (&names)[N], char const *(&values)[N])
	{
		// A missing attribute stays null and so differs from an empty one. present treats the two
		// alike, while a bare null test, as for a feature's value, accepts empty text.
		for (std::size_t i = 0; i < N; ++i)
			values[i] = nullptr;
		// Expat passes names and values in turn, ended by a null name, hence the step of two. The
		// pointers last only for the callback, so handlers copy what they keep into strings.
		for (int a = 0; attributes[a]; a += 2)
		{
			bool known = false;
			for (std::size_t i = 0; i < N; ++i)
			{
				if (!std::strcmp(attributes[a], names[i]))
				{
					values[i] = attributes[a + 1];
					known = true;
					break;
				}
			}
			if (!known)
				report("Unknown attribute: %s", attributes[a]);
		}
	}

	static bool present(char const *value) { return value && *value; }

	// Areas and files land in one flat list in file order, and nothing but that order ties a file
	// to its area.
	void append_rom_entry(std::string &&name, std::string &&hashdata, u32 offset, u32 length, u32 flags)
	{
		if (!current_part)
		{
			report("ROM entry added in invalid context");
			return;
		}
		std::vector<rom_entry> &entries = current_part->rom_entries();
		if ((romentry_type(flags) == ROMENTRYTYPE_REGION) && !name.empty())
		{
			// A repeated area is reported and still added. The name is moved from below, so the
			// search has to come first.
			for (rom_entry const &entry : entries)
				if (entry.name() == name)
					report("Duplicated dataarea %s in software %s", name, current_item ? current_item->short_name().c_str() : "???");
		}
		entries.emplace_back(std::move(name), std::move(hashdata), offset, length, flags);
	}

	// Both attributes are optional: a missing or empty one leaves the caller's string as it was.
	// An unknown root is reported and its children are still read, because dispatch goes by depth.
	void start_root(char const *name, char const **attributes)
	{
		if (!std::strcmp(name, "softwarelist"))
		{
			static char const *const names[] = { "name", "description" };
			char const *values[2];
			read_attributes(attributes, names, values);
			if (present(values[0]))
				listname.assign(values[0]);
			if (present(values[1]))
				description.assign(values[1]);
		}
		else
		{
			report("Unknown tag: %s", name);
		}
	}

	void start_main(char const *name, char const **attributes)
	{
		if (!std::strcmp(name, "software"))
		{
			static char const *const names[] = { "name", "cloneof", "supported" };
			char const *values[3];
			read_attributes(attributes, names, values);
			if (present(values[0]))
			{
				// Any other text, like a missing attribute, counts as yes without a report.
				software_support support = software_support::yes;
				if (values[2] && !std::strcmp(values[2], "partial"))
					support = software_support::partial;
				else if (values[2] && !std::strcmp(values[2], "no"))
					support = software_support::no;
				current_item = &infolist.emplace_back(values[0], values[1] ? values[1] : "", support);
			}
			else
			{
				report("No name defined for item");
				current_item = nullptr;
			}
		}
		else if (!std::strcmp(name, "notes"))
		{
			ignore = true;
		}
		else
		{
			report("Unknown tag: %s", name);
		}
	}

	// Attributes are stored at once, while text elements only raise collect; end_element stores
	// their text once it is complete.
	void start_soft(char const *name, char const **attributes)
	{
		if (!current_item)
		{
			report("Tag %s found outside of software context", name);
			return;
		}
		if (!std::strcmp(name, "description") || !std::strcmp(name, "year") || !std::strcmp(name, "publisher"))
		{
			collect = true;
		}
		else if (!std::strcmp(name, "notes"))
		{
			ignore = true;
		}
		else if (!std::strcmp(name, "info"))
		{
			// The value may be empty but must be there. Info is a list, so repeated names are all
			// kept in file order.
			static char const *const names[] = { "name", "value" };
			char const *values[2];
			read_attributes(attributes, names, values);
			if (!present(values[0]) || !values[1])
				report("Incomplete other_info definition");
			else
				current_item->info().emplace_back(values[0], values[1]);
		}
		else if (!std::strcmp(name, "sharedfeat"))
		{
			static char const *const names[] = { "name", "value" };
			char const *values[2];
			read_attributes(attributes, names, values);
			// emplace leaves an existing entry alone, so the first value wins and the duplicate is
			// reported.
			if (!present(values[0]) || !values[1])
				report("Incomplete sharedfeat definition");
			else if (!current_item->shared_features().emplace(values[0], values[1]).second)
				report("Duplicate sharedfeat name");
		}
		else if (!std::strcmp(name, "part"))
		{
			// A part lacking either attribute leaves current_part null, as end_element clears it
			// after each child of the item, and start_part then reports that part's contents.
			static char const *const names[] = { "name", "interface" };
			char const *values[2];
			read_attributes(attributes, names, values);
			if (present(values[0]) && present(values[1]))
				current_part = &current_item->add_part(values[0], values[1]);
			else
				report("Incomplete part definition");
		}
		else
		{
			report("Unknown tag: %s", name);
		}
	}

	// A dipswitch is accepted without reading its attributes, so it neither adds data nor draws a
	// report.
	void start_part(char const *name, char const **attributes)
	{
		if (!current_part)
		{
			report("Tag %s found outside of part context", name);
			return;
		}
		if (!std::strcmp(name, "dataarea"))
		{
			static char const *const names[] = { "name", "size", "width", "endianness" };
			char const *values[4];
			read_attributes(attributes, names, values);
			if (!present(values[0]) || !present(values[1]))
			{
				report("Incomplete dataarea definition");
				return;
			}
			// Eight bits and little-endian are the defaults and add no flag. An unknown width or
			// endianness is reported, and the area is still added with the default.
			u32 flags = ROMENTRYTYPE_REGION;
			if (values[2] && std::strcmp(values[2], "8"))
			{
				if (!std::strcmp(values[2], "16"))
					flags |= ROMREGION_16BIT;
				else if (!std::strcmp(values[2], "32"))
					flags |= ROMREGION_32BIT;
				else if (!std::strcmp(values[2], "64"))
					flags |= ROMREGION_64BIT;
				else
					report("Invalid dataarea width");
			}
			if (values[3] && std::strcmp(values[3], "little"))
			{
				if (!std::strcmp(values[3], "big"))
					flags |= ROMREGION_BE;
				else
					report("Invalid dataarea endianness");
			}
			// The area's size travels in the length field: "0x8000" gives length 32768 at offset
			// 0.
			append_rom_entry(values[0], std::string(), 0, parse_list_integer(values[1]), flags);
		}
		else if (!std::strcmp(name, "diskarea"))
		{
			static char const *const names[] = { "name" };
			char const *values[1];
			read_attributes(attributes, names, values);
			if (!present(values[0]))
			{
				report("Incomplete diskarea definition");
				return;
			}
			append_rom_entry(values[0], std::string(), 0, 1, ROMENTRYTYPE_REGION | ROMREGION_DATATYPEDISK);
		}
		else if (!std::strcmp(name, "feature"))
		{
			static char const *const names[] = { "name", "value" };
			char const *values[2];
			read_attributes(attributes, names, values);
			if (!present(values[0]) || !values[1])
				report("Incomplete feature definition");
			else if (!current_part->features().emplace(values[0], values[1]).second)
				report("Duplicate feature name");
		}
		else if (!std::strcmp(name, "dipswitch"))
		{
		}
		else
		{
			report("Unknown tag: %s", name);
		}
	}

	void start_data(char const *name, char const **attributes)
	{
		if (!current_part)
		{
			report("Tag %s found outside of part context", name);
			return;
		}
		if (!std::strcmp(name, "rom"))
		{
			// The indexes below follow this order, so a new attribute belongs at the end, or each
			// later index must change with it.
			static char const *const names[] = { "name", "size", "crc", "sha1", "offset", "value", "status", "loadflag" };
			char const *values[8];
			read_attributes(attributes, names, values);
			char const *const romname = values[0];
			char const *const sizetext = values[1];
			char const *const crc = values[2];
			char const *const sha1 = values[3];
			char const *const value = values[5];
			char const *const status = values[6];
			char const *const loadflag = values[7];
			if (!present(sizetext))
			{
				report("Incomplete rom definition");
				return;
			}
			u32 const length = parse_list_integer(sizetext);
			u32 const offset = parse_list_integer(values[4]);

			auto const is_flag = [loadflag] (char const *word) { return loadflag && !std::strcmp(loadflag, word); };
			// These words are tested before the name because such entries carry none: name and
			// hash stay empty, except that fill puts its value text in the hash field. A missing
			// name is reported only once they are ruled out.
			if (is_flag("reload"))
				append_rom_entry(std::string(), std::string(), offset, length, ROMENTRYTYPE_RELOAD | ROM_INHERITFLAGS);
			else if (is_flag("reload_plain"))
				append_rom_entry(std::string(), std::string(), offset, length, ROMENTRYTYPE_RELOAD);
			else if (is_flag("continue"))
				append_rom_entry(std::string(), std::string(), offset, length, ROMENTRYTYPE_CONTINUE | ROM_INHERITFLAGS);
			else if (is_flag("fill"))
				append_rom_entry(std::string(), value ? value : "", offset, length, ROMENTRYTYPE_FILL);
			else if (is_flag("ignore"))
				append_rom_entry(std::string(), std::string(), 0, length, ROMENTRYTYPE_IGNORE | ROM_INHERITFLAGS);
			else if (!present(romname))
				report("Rom name missing");
			else
			{
				bool const nodump = status && !std::strcmp(status, "nodump");
				bool const baddump = status && !std::strcmp(status, "baddump");
				std::string hashdata;
				if (nodump)
				{
					// The mark stands alone in place of checksums; the report comes only when both
					// were given as well.
					hashdata = "!";
					if (present(crc) && present(sha1))
						report("No need for hash definition");
				}
				else if (present(crc) && present(sha1))
				{
					// A crc "89ab" and sha1 "cdef" with status baddump give "R89abScdef^".
					hashdata = util::string_format("R%sS%s%s", crc, sha1, baddump ? "^" : "");
				}
				else
				{
					// The entry is still added below, with an empty hash.
					report("Incomplete rom hash definition");
				}

				// Stays 0, without a report, when loadflag is missing or is none of the words
				// tested here.
				u32 loadbits = 0;
				if (is_flag("load16_word_swap"))
					loadbits = 0x140;
				else if (is_flag("load16_byte"))
					loadbits = 0x1000;
				else if (is_flag("load32_word_swap"))
					loadbits = 0x2140;
				else if (is_flag("load32_word"))
					loadbits = 0x2100;
				else if (is_flag("load32_byte"))
					loadbits = 0x3000;
				append_rom_entry(romname, std::move(hashdata), offset, length, ROMENTRYTYPE_ROM | loadbits);
			}
		}
		else if (!std::strcmp(name, "disk"))
		{
			static char const *const names[] = { "name", "sha1", "status", "writeable" };
			char const *values[4];
			read_attributes(attributes, names, values);
			char const *const status = values[2];
			bool const nodump = status && !std::strcmp(status, "nodump");
			bool const baddump = status && !std::strcmp(status, "baddump");
			// A nodump disk that has a sha1 keeps it and gains "!". One without a name or sha1
			// adds nothing and is passed over in silence, while for any other status the gap is
			// reported.
			if (present(values[0]) && present(values[1]))
			{
				bool const writeable = values[3] && !std::strcmp(values[3], "yes");
				std::string hashdata = util::string_format("S%s%s", values[1], nodump ? "!" : baddump ? "^" : "");
				append_rom_entry(values[0], std::move(hashdata), 0, 0, ROMENTRYTYPE_ROM | (writeable ? 0 : ROM_READONLY));
			}
			else if (!nodump)
			{
				report("Incomplete disk definition");
			}
		}
		else if (!std::strcmp(name, "dipvalue"))
		{
		}
		else
		{
			report("Unknown tag: %s", name);
		}
	}

	void end_element(char const *name)
	{
		// on_start raises depth after its dispatch, so lowering it first gives the value the same
		// element was opened at: 1 for software, 2 for part or description.
		--depth;
		if (depth == 1)
		{
			current_item = nullptr;
		}
		else if (depth == 2)
		{
			if (current_item && !std::strcmp(name, "description"))
				current_item->set_long_name(text);
			else if (current_item && !std::strcmp(name, "year"))
				current_item->set_year(text);
			else if (current_item && !std::strcmp(name, "publisher"))
				current_item->set_publisher(text);
			else if (!std::strcmp(name, "part") && current_part)
			{
				// The end entry is added once, after the last area. A part without entries keeps
				// an empty list, not a lone end mark.
				if (!current_part->rom_entries().empty())
					current_part->rom_entries().emplace_back(std::string(), std::string(), 0, 0, ROMENTRYTYPE_END);
				// emplace does not replace, so a part's own feature wins over a shared one of the
				// same name. That needs the copy to wait until here, when the part's own features
				// are all in.
				if (current_item)
					for (auto const &feature : current_item->shared_features())
						current_part->features().emplace(feature.first, feature.second);
			}
			current_part = nullptr;
		}
		collect = false;
		ignore = false;
		// Without this the year would begin with the text of the description before it.
		text.clear();
	}

	// Expat also delivers the white space between elements, so blanks pass in silence. Other text
	// outside a collecting or ignored element gets one report per delivered piece.
	void data(char const *s, int len)
	{
		if (ignore)
			return;
		if (collect)
		{
			// Expat may split one run of text over several calls, so it is appended, not assigned.
			// The piece has no terminating null, hence the length.
			text.append(s, len);
			return;
		}
		for (int i = 0; i < len; ++i)
		{
			if (!is_blank(s[i]))
			{
				report("Unexpected content");
				return;
			}
		}
	}

	// Expat calls plain functions, so the object comes back through the user data pointer.
	// Elements opened at depth 5 or more are skipped without a report but still counted, which
	// keeps depth in step with end_element.
	static void XMLCALL on_start(void *data, char const *name, char const **attributes)
	{
		state &self = *static_cast<state *>(data);
		switch (self.depth)
		{
		case 0: self.start_root(name, attributes); break;
		case 1: self.start_main(name, attributes); break;
		case 2: self.start_soft(name, attributes); break;
		case 3: self.start_part(name, attributes); break;
		case 4: self.start_data(name, attributes); break;
		default: break;
		}
		++self.depth;
	}

	static void XMLCALL on_end(void *data, char const *name)
	{
		static_cast<state *>(data)->end_element(name);
	}

	static void XMLCALL on_data(void *data, char const *s, int len)
	{
		static_cast<state *>(data)->data(s, len);
	}
};


software_list_xml_reader::software_list_xml_reader(util::read_stream &file, std::string_view filename, std::string &listname, std::string &description, std::list<software_item> &infolist, std::ostream &errors)
{
	// Expat keeps the address of this local. That works because the callbacks run inside the
	// XML_Parse calls below, before it goes out of scope.
	state reader(filename, listname, description, infolist, errors);
	reader.parser = XML_ParserCreate(nullptr);
	if (!reader.parser)
		throw std::bad_alloc();

	XML_SetUserData(reader.parser, &reader);
	XML_SetElementHandler(reader.parser, &state::on_start, &state::on_end);
	XML_SetCharacterDataHandler(reader.parser, &state::on_data);

	char buffer[1024];
	bool done = false;
	while (!done)
	{
		std::size_t length = 0;
		file.read(buffer, sizeof(buffer), length);
		// A read that gives no bytes is the end. XML_Parse is still called once more with length 0
		// and the final flag, which makes expat report a document that stops with elements open.
		done = (length == 0);
		if (XML_Parse(reader.parser, buffer, int(length), done) == XML_STATUS_ERROR)
		{
			// The records built before a syntax error stay in the outputs.
			reader.report("%s", XML_ErrorString(XML_GetErrorCode(reader.parser)));
			break;
		}
	}

	XML_ParserFree(reader.parser);
}


//**************************************************************************
//  IDENTIFIERS
//**************************************************************************

bool parse_software_identifier(std::string_view identifier, std::string *list_name, std::string *item_name, std::string *part_name)
{
	// runs of ASCII word characters joined by single colons, whatever the
	// locale says a letter is
	auto const word = [] (char c) { return ((c >= 'a') && (c <= 'z')) || ((c >= 'A') && (c <= 'Z')) || ((c >= '0') && (c <= '9')) || (c == '_'); };
	if (identifier.empty())
		return false;
	// Starting as if just after a colon rejects a leading colon by the same test that rejects
	// "a::b"; the check after the loop uses the flag to reject a trailing one.
	bool after_colon = true;
	for (char const c : identifier)
	{
		if (c == ':')
		{
			if (after_colon)
				return false;
			after_colon = true;
		}
		else if (word(c))
		{
			after_colon = false;
		}
		else
		{
			return false;
		}
	}
	if (after_colon)
		return false;

	// The outputs are touched only once the text has passed. Clearing them all first means that a
	// level the text does not name comes back empty.
	if (list_name)
		list_name->clear();
	if (item_name)
		item_name->clear();
	if (part_name)
		part_name->clear();

	std::size_t const first = identifier.find(':');
	if (first == std::string_view::npos)
	{
		if (item_name)
			item_name->assign(identifier);
		return true;
	}
	// A single colon separates item and part, not list and item: "game:flop1" gives item "game"
	// and part "flop1".
	std::size_t const second = identifier.find(':', first + 1);
	if (second == std::string_view::npos)
	{
		if (item_name)
			item_name->assign(identifier.substr(0, first));
		if (part_name)
			part_name->assign(identifier.substr(first + 1));
		return true;
	}
	if (list_name)
		list_name->assign(identifier.substr(0, first));
	// In "list:game:flop1" the colons are at 4 and 9, so the item is the 9 - 4 - 1 = 4 characters
	// from position 5.
	if (item_name)
		item_name->assign(identifier.substr(first + 1, second - first - 1));
	if (part_name)
		part_name->assign(identifier.substr(second + 1));
	return true;
}
