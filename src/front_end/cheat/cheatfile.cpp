// Reading and writing cheat files.

#include "cheatfile.h"
#include "cheatmgr.h"

#include "emucore.h"
#include "media/fileio.h"
#include "runtime/emuopts.h"

#include "corestr.h"
#include "osdprint.h"
#include "strformat.h"
#include "xmlfile.h"

#include <cstring>
#include <ostream>
#include <sstream>

namespace {

// Turns cheat XML into cheat_item objects and back. Reading goes down the tree from file to cheat,
// script and entry; the helpers report bad content by throwing emu_fatalerror, which
// read_cheat_file catches for each cheat so that the rest still load. Within a cheat the order
// counts: symbols, then the parameter, then the scripts, whose expressions are parsed against
// both. Writing uses the kept texts and leaves out attributes equal to the reader's defaults, so a
// default changed on one side must change on the other.
constexpr int CHEAT_VERSION = 1;

// The default and the result pass through s64, and the cast to u64 keeps the bits, so -1 becomes
// the largest u64.
formatted_number integer_attribute(xml_tree_node const &node, char const *name, u64 defvalue)
{
	formatted_number result;
	result.value = u64(node.attribute_as_integer(name, s64(defvalue)));
	result.format = node.attribute_integer_format(name);
	return result;
}

// the conversions of an output format; -1 when one is not an integer
// conversion or its field is wider than the limit
int count_conversions(std::string_view format)
{
	int count = 0;
	for (std::size_t pos = 0; pos < format.size(); ++pos)
	{
		if (format[pos] != '%')
			continue;
		++count;
		int number = 0;
		++pos;
		// Flags, width, precision and length letters are skipped in one loop, in whatever order
		// they stand. A * is not in the set, so a width taken from an argument ends the loop and
		// is refused below, as are %s and %%.
		while (pos < format.size() && std::strchr("lh0123456789.-+ #", format[pos]))
		{
			// Any other character resets the number, so that in "%10.4d" the 10 and the 4 are
			// tested apart.
			if (format[pos] >= '0' && format[pos] <= '9')
			{
				number = number * 10 + (format[pos] - '0');
				// Tested after each digit, so the number cannot overflow however many digits
				// follow.
				if (number > CHEAT_MAX_FORMAT_FIELD)
					return -1;
			}
			else
				number = 0;
			++pos;
		}
		if (pos >= format.size() || !std::strchr("cdiouxX", format[pos]))
			return -1;
	}
	return count;
}

// an expression parsed against the cheat's symbols, when it has them
std::unique_ptr<parsed_expression> parse_expression(std::string_view name, int line, cheat_item &cheat, std::string const &text)
{
	// A cheat read without a manager has no symbols. The null result leaves only the text, whose
	// syntax is then not checked.
	if (!cheat.symbols)
		return nullptr;
	try
	{
		return std::make_unique<parsed_expression>(*cheat.symbols, text);
	}
	catch (expression_error const &error)
	{
		// The parser's error becomes the type that read_cheat_file catches, with the file name and
		// line added.
		throw emu_fatalerror("%s.xml(%d): error parsing cheat expression \"%s\" (%s)\n", name, line, text, error.code_string());
	}
}

// Reads an action or an output into the same struct. Exactly one of action and format ends up
// non-empty, and write_cheat_file tells the two kinds apart by the empty format.
cheat_script_entry read_entry(std::string_view name, xml_tree_node const &node, bool output, cheat_item &cheat)
{
	cheat_script_entry entry;
	if (char const *const condition = node.attribute_text("condition"))
	{
		entry.condition = condition;
		entry.parsed_condition = parse_expression(name, node.get_line(), cheat, entry.condition);
	}
	if (!output)
	{
		if (node.get_value().empty())
			throw emu_fatalerror("%s.xml(%d): missing expression in action tag\n", name, node.get_line());
		entry.action = node.get_value();
		entry.parsed_action = parse_expression(name, node.get_line(), cheat, entry.action);
		return entry;
	}

	char const *const format = node.attribute_text("format");
	if (!format || !*format)
		throw emu_fatalerror("%s.xml(%d): missing format in output tag\n", name, node.get_line());
	entry.format = format;
	entry.line = s8(node.attribute_as_integer("line", 0));
	std::string_view const align = node.attribute_text("align", "left");
	if (align == "left")
		entry.align = 0;
	else if (align == "center")
		entry.align = 1;
	else if (align == "right")
		entry.align = 2;
	else
		throw emu_fatalerror("%s.xml(%d): invalid alignment '%s' specified\n", name, node.get_line(), align);

	// The sum is over counts, not tags: an argument with count 3 fills three conversions.
	u64 total = 0;
	for (xml_tree_node const *argument = node.first_child_named("argument"); argument; argument = argument->next_sibling_named("argument"))
	{
		cheat_output_argument each;
		each.count = u64(argument->attribute_as_integer("count", 1));
		if (argument->get_value().empty())
			throw emu_fatalerror("%s.xml(%d): missing expression in argument tag\n", name, argument->get_line());
		each.expression = argument->get_value();
		each.parsed = parse_expression(name, argument->get_line(), cheat, each.expression);
		total += each.count;
		if (total > CHEAT_MAX_ARGUMENTS)
			throw emu_fatalerror("%s.xml(%d): too many arguments (found %d, max is %d)\n", name, argument->get_line(), int(total), CHEAT_MAX_ARGUMENTS);
		entry.arguments.push_back(std::move(each));
	}

	// The sum must equal the number of conversions, since each conversion prints one value.
	// "%04X:%d" has two, met by two arguments or by one with count 2.
	int const conversions = count_conversions(entry.format);
	if (conversions < 0)
		throw emu_fatalerror("%s.xml(%d): invalid format specification \"%s\"\n", name, node.get_line(), entry.format);
	if (u64(conversions) < total)
		throw emu_fatalerror("%s.xml(%d): too many arguments provided (%d) for format \"%s\"\n", name, node.get_line(), int(total), entry.format);
	if (u64(conversions) > total)
		throw emu_fatalerror("%s.xml(%d): not enough arguments provided (%d) for format \"%s\"\n", name, node.get_line(), int(total), entry.format);
	return entry;
}

// Builds a script from its child tags in document order, which is also the order they run in. A
// failing entry throws and takes the whole cheat with it, while an unknown tag costs only a
// warning.
std::unique_ptr<cheat_script> read_script(std::string_view name, xml_tree_node const &node, cheat_item &cheat)
{
	auto script = std::make_unique<cheat_script>();
	std::string_view const state = node.attribute_text("state", "run");
	if (state == "on")
		script->state = SCRIPT_STATE_ON;
	else if (state == "off")
		script->state = SCRIPT_STATE_OFF;
	else if (state == "change")
		script->state = SCRIPT_STATE_CHANGE;
	else if (state == "run")
		script->state = SCRIPT_STATE_RUN;
	else
		throw emu_fatalerror("%s.xml(%d): invalid script state '%s'\n", name, node.get_line(), state);

	for (xml_tree_node const *child = node.get_first_child(); child; child = child->get_next_sibling())
	{
		if (child->get_name() == "action")
			script->entries.push_back(read_entry(name, *child, false, cheat));
		else if (child->get_name() == "output")
			script->entries.push_back(read_entry(name, *child, true, cheat));
		else
			osd_print_warning("%s.xml(%d): unknown script item '%s' will be lost if saved\n", name, child->get_line(), child->get_name());
	}
	return script;
}

// Builds one cheat or throws. The cheat is made on the heap from the start because the symbol
// table is given addresses of its members, and these stay valid when the unique_ptr moves into the
// list.
std::unique_ptr<cheat_item> read_cheat(std::string_view name, xml_tree_node const &node, cheat_manager *manager)
{
	auto cheat = std::make_unique<cheat_item>();
	cheat->manager = manager;
	s64 const tempvariables = node.attribute_as_integer("tempvariables", 10);
	// The test is made on the 64-bit value, before narrowing to int could turn a huge number into
	// an acceptable one.
	if (tempvariables <= 0 || tempvariables > CHEAT_MAX_TEMPVARIABLES)
		throw emu_fatalerror("%s.xml(%d): invalid tempvariables attribute (%d)\n", name, node.get_line(), int(tempvariables));
	cheat->tempvariables = int(tempvariables);

	char const *const description = node.attribute_text("desc");
	if (!description || !*description)
		throw emu_fatalerror("%s.xml(%d): empty or missing desc attribute on cheat\n", name, node.get_line());
	cheat->description = description;

	// the cheat's own symbols: its argument index and temporary variables
	if (manager)
	{
		// With the manager's table as parent, the expressions can also use frame, frombcd and
		// tobcd.
		cheat->symbols = std::make_unique<symbol_table>(manager->machine(), &manager->symbols());
		cheat->symbols->add_value("argindex", integer_symbol_entry::READ_ONLY, &cheat->argindex);
		// The vector gets its final size before the addresses of its elements are handed out;
		// resizing it later would leave the temp symbols pointing at freed memory.
		cheat->temps.assign(cheat->tempvariables, 0);
		for (int index = 0; index < cheat->tempvariables; ++index)
			cheat->symbols->add_value(util::string_format("temp%d", index), integer_symbol_entry::READ_WRITE, &cheat->temps[index]);
	}

	if (xml_tree_node const *const comment = node.first_child_named("comment"))
	{
		cheat->comment = comment->get_value();
		if (xml_tree_node const *const second = comment->next_sibling_named("comment"))
			osd_print_warning("%s.xml(%d): only one comment node is retained; ignoring additional nodes\n", name, second->get_line());
	}

	if (xml_tree_node const *const parameter = node.first_child_named("parameter"))
	{
		cheat->parameter = std::make_unique<cheat_parameter>(
				integer_attribute(*parameter, "min", 0), integer_attribute(*parameter, "max", 0), integer_attribute(*parameter, "step", 1));
		// Items keep their document order, which is the order they are stepped in, whatever their
		// values.
		for (xml_tree_node const *item = parameter->first_child_named("item"); item; item = item->next_sibling_named("item"))
		{
			if (item->get_value().empty())
				throw emu_fatalerror("%s.xml(%d): item is missing text\n", name, item->get_line());
			if (!item->attribute_exists("value"))
				throw emu_fatalerror("%s.xml(%d): item is value\n", name, item->get_line());
			cheat->parameter->add_item(item->get_value(), integer_attribute(*item, "value", 0));
		}
		if (xml_tree_node const *const second = parameter->next_sibling_named("parameter"))
			osd_print_warning("%s.xml(%d): only one parameter node allowed; ignoring additional nodes\n", name, second->get_line());
		if (cheat->symbols)
		{
			// The lambda reads the parameter when an expression is evaluated, so param follows
			// each step. It holds a plain pointer, so the parameter object must not be replaced
			// while the table is in use.
			cheat_parameter const *const read = cheat->parameter.get();
			cheat->symbols->add_integer("param", [read] () { return read->value(); });
		}
	}

	for (xml_tree_node const *script = node.first_child_named("script"); script; script = script->next_sibling_named("script"))
	{
		// Read before the slot is tested, so an error in a surplus script still fails the cheat.
		// The first script of each state is the one kept.
		std::unique_ptr<cheat_script> read = read_script(name, *script, *cheat);
		std::unique_ptr<cheat_script> &slot = cheat->scripts[read->state];
		if (slot)
			osd_print_warning("%s.xml(%d): only one on script allowed; ignoring additional scripts\n", name, script->get_line());
		else
			slot = std::move(read);
	}
	return cheat;
}

} // anonymous namespace


// Decides whether write_cheat_file needs a closing tag: a cheat with nothing but its description
// and tempvariables becomes a single empty element.
bool cheat_item::has_content() const
{
	if (!comment.empty() || parameter)
		return true;
	for (auto const &script : scripts)
		if (script)
			return true;
	return false;
}


bool read_cheat_file(std::string_view name, std::string_view text, std::vector<std::unique_ptr<cheat_item>> &cheats, cheat_manager *manager)
{
	xml_parse_error error;
	xml_parse_options options;
	options.error = &error;
	// The parser takes a C string, and a string_view need not end in a null character.
	std::string const terminated(text);
	// The deleter frees the whole tree on each return below. The cheats can outlive it because
	// they hold their texts as std::string copies.
	std::unique_ptr<xml_tree_node, void (*)(xml_tree_node *)> const document(
			xml_tree_node::load_from_text(terminated.c_str(), &options),
			[] (xml_tree_node *node) { if (node) node->free_document(); });
	if (!document)
	{
		osd_print_error("%s\n", util::string_format("%s.xml(%d): error parsing XML (%s)", name, error.line, error.message ? error.message : ""));
		return false;
	}
	xml_tree_node const *const root = document->first_child_named("vorncheat");
	if (!root)
	{
		osd_print_error("%s\n", util::string_format("%s.xml: missing vorncheatnode node", name));
		return false;
	}
	// A missing version reads as 0 and is refused like a wrong one.
	if (root->attribute_as_integer("version", 0) != CHEAT_VERSION)
	{
		osd_print_error("%s\n", util::string_format("%s.xml(%d): Invalid cheat XML file: unsupported version", name, root->get_line()));
		return false;
	}

	for (xml_tree_node const *node = root->first_child_named("cheat"); node; node = node->next_sibling_named("cheat"))
	{
		try
		{
			// read_cheat returns only a finished cheat, so one that throws adds nothing to the
			// list.
			cheats.push_back(read_cheat(name, *node, manager));
		}
		catch (emu_fatalerror const &failure)
		{
			// The messages thrown above end in a newline, which is trimmed so that only the one
			// printed here remains.
			osd_print_error("%s\n", std::string(trim_space(failure.what())));
		}
	}
	// True means that the document was usable; the list may still have gained nothing, if there
	// were no cheats or each of them failed.
	return true;
}


void write_cheat_file(std::ostream &out, std::vector<std::unique_ptr<cheat_item>> const &cheats)
{
	// Used for descriptions, formats and item labels, where a character must come back as it was.
	// Expressions go through quote_expression_for_xml instead, which swaps operators for words.
	auto const escaped = [] (std::string_view text)
	{
		std::string result;
		for (char const ch : text)
		{
			switch (ch)
			{
			case '"': result += "&quot;"; break;
			case '&': result += "&amp;"; break;
			case '<': result += "&lt;"; break;
			case '>': result += "&gt;"; break;
			default: result += ch; break;
			}
		}
		return result;
	};

	out << "<?xml version=\"1.0\"?>\n";
	out << "<!-- This file is autogenerated; comments and unknown tags will be stripped -->\n";
	out << "<vorncheat version=\"" << CHEAT_VERSION << "\">\n";
	for (auto const &cheat : cheats)
	{
		out << "\t<cheat desc=\"" << escaped(cheat->description) << '"';
		if (cheat->tempvariables != 10)
			out << " tempvariables=\"" << cheat->tempvariables << '"';
		if (!cheat->has_content())
		{
			out << " />\n";
			continue;
		}
		out << ">\n";
		if (!cheat->comment.empty())
			out << "\t\t<comment><![CDATA[\n" << cheat->comment << "\n\t\t]]></comment>\n";
		if (cheat_parameter const *const parameter = cheat->parameter.get())
		{
			out << "\t\t<parameter";
			// A range leaves out min and max when 0 and step when 1, the values read_cheat fills
			// in for missing attributes.
			if (!parameter->has_items())
			{
				if (parameter->minimum().value)
					out << " min=\"" << parameter->minimum().text() << '"';
				if (parameter->maximum().value)
					out << " max=\"" << parameter->maximum().text() << '"';
				if (parameter->step().value != 1)
					out << " step=\"" << parameter->step().text() << '"';
				out << "/>\n";
			}
			else
			{
				// The range is not written here: with items, stepping and the first and last
				// values come from the list alone.
				out << ">\n";
				for (cheat_parameter::item const &item : parameter->items())
					out << "\t\t\t<item value=\"" << item.value.text() << "\">" << escaped(item.text) << "</item>\n";
				out << "\t\t</parameter>\n";
			}
		}
		// This is the order of writing. state_names is indexed by the enum value instead, where
		// off is 0, on 1, run 2 and change 3.
		static script_state const order[] = { SCRIPT_STATE_ON, SCRIPT_STATE_OFF, SCRIPT_STATE_CHANGE, SCRIPT_STATE_RUN };
		static char const *const state_names[] = { "off", "on", "run", "change" };
		for (script_state const state : order)
		{
			cheat_script const *const script = cheat->scripts[state].get();
			if (!script)
				continue;
			out << "\t\t<script state=\"" << state_names[state] << "\">\n";
			for (cheat_script_entry const &entry : script->entries)
			{
				if (entry.format.empty())
				{
					out << "\t\t\t<action";
					if (!entry.condition.empty())
						out << " condition=\"" << quote_expression_for_xml(entry.condition) << '"';
					out << '>' << quote_expression_for_xml(entry.action) << "</action>\n";
					continue;
				}
				out << "\t\t\t<output format=\"" << escaped(entry.format) << '"';
				if (!entry.condition.empty())
					out << " condition=\"" << quote_expression_for_xml(entry.condition) << '"';
				// The cast makes the s8 print as a number; a stream would write it as a character.
				if (entry.line)
					out << " line=\"" << int(entry.line) << '"';
				if (entry.align == 1)
					out << " align=\"center\"";
				else if (entry.align == 2)
					out << " align=\"right\"";
				if (entry.arguments.empty())
				{
					out << " />\n";
					continue;
				}
				out << ">\n";
				for (cheat_output_argument const &argument : entry.arguments)
				{
					out << "\t\t\t\t<argument";
					if (argument.count != 1)
						out << " count=\"" << argument.count << '"';
					out << '>' << quote_expression_for_xml(argument.expression) << "</argument>\n";
				}
				out << "\t\t\t</output>\n";
			}
			out << "\t\t</script>\n";
		}
		out << "\t</cheat>\n";
	}
	out << "</vorncheat>\n";
}


bool load_cheat_files(emu_options &options, std::string_view name, std::vector<std::unique_ptr<cheat_item>> &cheats, cheat_manager *manager)
{
	// the cheat path, then a "cheat" subfolder of each of its folders
	std::string const path = options.cheat_path() ? options.cheat_path() : "";
	std::string search = path;
	// "a;b" becomes "a;b;a/cheat;b/cheat", so the plain folders are all searched before the first
	// subfolder.
	for (std::string_view rest(path); !rest.empty(); )
	{
		std::size_t const semicolon = rest.find(';');
		search.append(";").append(rest.substr(0, semicolon)).append("/cheat");
		rest = (semicolon == std::string_view::npos) ? std::string_view() : rest.substr(semicolon + 1);
	}

	emu_file file(search, OPEN_FLAG_FOR_READ);
	std::string const filename = std::string(name) + ".xml";
	// An error_condition is false on success, so the loop goes on while another file of that name
	// opens. Finding no file at all still returns true, with nothing added.
	for (std::error_condition found = file.open(filename); !found; found = file.open_next())
	{
		osd_print_verbose("Loading cheats file from %s\n", file.fullpath());
		std::string text;
		char buffer[4096];
		for (u32 got; (got = file.read(buffer, sizeof(buffer))) != 0; )
			text.append(buffer, got);
		if (!read_cheat_file(name, text, cheats, manager))
		{
			// This also drops the cheats of files read earlier and whatever the list held before
			// the call.
			cheats.clear();
			return false;
		}
	}
	return true;
}


bool save_cheat_file(emu_options &options, std::string_view name, std::vector<std::unique_ptr<cheat_item>> const &cheats)
{
	// Only the folders of the path itself are tried for writing, not the cheat subfolders that
	// load_cheat_files adds.
	emu_file file(options.cheat_path() ? options.cheat_path() : "", OPEN_FLAG_FOR_WRITE | OPEN_FLAG_MAKE_FILE | OPEN_FLAG_MAKE_FOLDERS);
	if (file.open(std::string(name) + ".xml"))
		return false;
	try
	{
		// The whole text is built in memory first, so a failure while building it puts no half
		// document into the file.
		std::ostringstream text;
		write_cheat_file(text, cheats);
		file.puts(text.str());
		return true;
	}
	catch (emu_fatalerror const &failure)
	{
		osd_print_error("%s\n", std::string(trim_space(failure.what())));
		// The file was opened before the text was built, so it must be removed here or an empty or
		// partial one would stay behind.
		file.delete_when_closed();
		return false;
	}
}
