// The software-list verbs: listsoftware and getsoftlist write software lists
// as one XML document on standard output.

#include "clifront.h"

#include "verbutil.h"

#include "device/devenum.h"
#include "emucore.h"
#include "info/info.h"
#include "media/romentry.h"
#include "runtime/emuopts.h"
#include "softlist_dev.h"

#include "hash.h"
#include "osdprint.h"

#include <sstream>
#include <string>

namespace {

// "notes" is declared once: a validating reader refuses an element declared
// twice
char const software_lists_dtd[] =
		"<?xml version=\"1.0\"?>\n"
		"<!DOCTYPE softwarelists [\n"
		"<!ELEMENT softwarelists (softwarelist*)>\n"
		"\t<!ELEMENT softwarelist (notes?, software+)>\n"
		"\t\t<!ATTLIST softwarelist name CDATA #REQUIRED>\n"
		"\t\t<!ATTLIST softwarelist description CDATA #IMPLIED>\n"
		"\t\t<!ELEMENT notes (#PCDATA)>\n"
		"\t\t<!ELEMENT software (description, year, publisher, notes?, info*, sharedfeat*, part*)>\n"
		"\t\t\t<!ATTLIST software name CDATA #REQUIRED>\n"
		"\t\t\t<!ATTLIST software cloneof CDATA #IMPLIED>\n"
		"\t\t\t<!ATTLIST software supported (yes|partial|no) \"yes\">\n"
		"\t\t\t<!ELEMENT description (#PCDATA)>\n"
		"\t\t\t<!ELEMENT year (#PCDATA)>\n"
		"\t\t\t<!ELEMENT publisher (#PCDATA)>\n"
		"\t\t\t<!ELEMENT info EMPTY>\n"
		"\t\t\t\t<!ATTLIST info name CDATA #REQUIRED>\n"
		"\t\t\t\t<!ATTLIST info value CDATA #IMPLIED>\n"
		"\t\t\t<!ELEMENT sharedfeat EMPTY>\n"
		"\t\t\t\t<!ATTLIST sharedfeat name CDATA #REQUIRED>\n"
		"\t\t\t\t<!ATTLIST sharedfeat value CDATA #IMPLIED>\n"
		"\t\t\t<!ELEMENT part (feature*, dataarea*, diskarea*, dipswitch*)>\n"
		"\t\t\t\t<!ATTLIST part name CDATA #REQUIRED>\n"
		"\t\t\t\t<!ATTLIST part interface CDATA #REQUIRED>\n"
		"\t\t\t\t<!ELEMENT feature EMPTY>\n"
		"\t\t\t\t\t<!ATTLIST feature name CDATA #REQUIRED>\n"
		"\t\t\t\t\t<!ATTLIST feature value CDATA #IMPLIED>\n"
		"\t\t\t\t<!ELEMENT dataarea (rom*)>\n"
		"\t\t\t\t\t<!ATTLIST dataarea name CDATA #REQUIRED>\n"
		"\t\t\t\t\t<!ATTLIST dataarea size CDATA #REQUIRED>\n"
		"\t\t\t\t\t<!ATTLIST dataarea databits (8|16|32|64) \"8\">\n"
		"\t\t\t\t\t<!ATTLIST dataarea endian (big|little) \"little\">\n"
		"\t\t\t\t\t<!ELEMENT rom EMPTY>\n"
		"\t\t\t\t\t\t<!ATTLIST rom name CDATA #IMPLIED>\n"
		"\t\t\t\t\t\t<!ATTLIST rom size CDATA #IMPLIED>\n"
		"\t\t\t\t\t\t<!ATTLIST rom length CDATA #IMPLIED>\n"
		"\t\t\t\t\t\t<!ATTLIST rom crc CDATA #IMPLIED>\n"
		"\t\t\t\t\t\t<!ATTLIST rom sha1 CDATA #IMPLIED>\n"
		"\t\t\t\t\t\t<!ATTLIST rom offset CDATA #IMPLIED>\n"
		"\t\t\t\t\t\t<!ATTLIST rom value CDATA #IMPLIED>\n"
		"\t\t\t\t\t\t<!ATTLIST rom status (baddump|nodump|good) \"good\">\n"
		"\t\t\t\t\t\t<!ATTLIST rom loadflag (load16_byte|load16_word|load16_word_swap|load32_byte|load32_word|load32_word_swap|load32_dword|load64_word|load64_word_swap|reload|fill|continue|reload_plain) #IMPLIED>\n"
		"\t\t\t\t<!ELEMENT diskarea (disk*)>\n"
		"\t\t\t\t\t<!ATTLIST diskarea name CDATA #REQUIRED>\n"
		"\t\t\t\t\t<!ELEMENT disk EMPTY>\n"
		"\t\t\t\t\t\t<!ATTLIST disk name CDATA #REQUIRED>\n"
		"\t\t\t\t\t\t<!ATTLIST disk sha1 CDATA #IMPLIED>\n"
		"\t\t\t\t\t\t<!ATTLIST disk status (baddump|nodump|good) \"good\">\n"
		"\t\t\t\t\t\t<!ATTLIST disk writeable (yes|no) \"no\">\n"
		"\t\t\t\t<!ELEMENT dipswitch (dipvalue*)>\n"
		"\t\t\t\t\t<!ATTLIST dipswitch name CDATA #REQUIRED>\n"
		"\t\t\t\t\t<!ATTLIST dipswitch tag CDATA #REQUIRED>\n"
		"\t\t\t\t\t<!ATTLIST dipswitch mask CDATA #REQUIRED>\n"
		"\t\t\t\t\t<!ELEMENT dipvalue EMPTY>\n"
		"\t\t\t\t\t\t<!ATTLIST dipvalue name CDATA #REQUIRED>\n"
		"\t\t\t\t\t\t<!ATTLIST dipvalue value CDATA #REQUIRED>\n"
		"\t\t\t\t\t\t<!ATTLIST dipvalue default (yes|no) \"no\">\n"
		"]>\n"
		"\n";

std::string escaped(std::string_view text)
{
	return info_xml_creator::escape_text(text);
}

// the load flag of a file entry, as the list reader accepts it back
char const *load_flag_attribute(u32 flags)
{
	// A skip of 1 or 3 settles the flag by itself. Skips of 2, 6 and 0 count only for groups of
	// two bytes, where ROM_REVERSE selects the swapped form: such a group with skip 2 and the
	// reverse flag gives load32_word_swap.
	u32 const skip = rom_skip_of(flags);
	bool const pairs = (flags & ROM_GROUPMASK) == rom_groupsize(2);
	bool const reversed = (flags & ROM_REVERSE) != 0;
	if (skip == 1)
		return " loadflag=\"load16_byte\"";
	if (skip == 3)
		return " loadflag=\"load32_byte\"";
	if (pairs)
	{
		switch (skip)
		{
		case 2: return reversed ? " loadflag=\"load32_word_swap\"" : " loadflag=\"load32_word\"";
		case 6: return reversed ? " loadflag=\"load64_word_swap\"" : " loadflag=\"load64_word\"";
		case 0: return reversed ? " loadflag=\"load16_word_swap\"" : " loadflag=\"load32_dword\"";
		default: break;
		}
	}
	// Other mixes write no attribute, among them single bytes without a skip. The other results
	// begin with a space, so the caller can append any result directly.
	return "";
}

// the data and disk areas of a part
void write_areas(std::ostream &out, std::vector<rom_entry> const &entries)
{
	// Calling front() on an empty vector is undefined, so a part without entries leaves here with
	// nothing written.
	if (entries.empty())
		return;
	// Each turn writes one area. The region's data type flag picks diskarea or dataarea for the
	// opening tag and again for the closing one, so the two must go on using the same variable.
	for (rom_entry const *region = &entries.front(); region && region->is_region(); region = next_rom_region(region))
	{
		bool const disk = (region->flags() & ROMREGION_DATATYPEDISK) != 0;
		if (disk)
			out << "\t\t\t\t<diskarea name=\"" << escaped(region->name()) << "\">\n";
		else
			out << "\t\t\t\t<dataarea name=\"" << escaped(region->name()) << "\" size=\"" << int(region->length()) << "\">\n";

		// A region for which first_rom_file gives null still gets its element, with nothing
		// inside.
		rom_entry const *entry = first_rom_file(region);
		// The pointer steps through the array itself, so one of the stopping entries must follow
		// the last file: another region, the end marker or a parameter. Reloads and fills met on
		// the way become rom elements of their own.
		for ( ; entry && !entry->is_region() && !entry->is_end() && !entry->is_parameter(); ++entry)
		{
			switch (entry->type())
			{
			case ROMENTRYTYPE_ROM:
			{
				if (disk)
					out << "\t\t\t\t\t<disk name=\"" << escaped(entry->name()) << '"';
				else
					out << "\t\t\t\t\t<rom name=\"" << escaped(entry->name()) << "\" size=\"" << int(rom_file_total_length(entry)) << '"';
				rom_hash_set hashes;
				hashes.parse_internal_text(entry->hashdata());
				// A file without a dump gets a status in place of checksums. Otherwise the hash
				// set supplies the attributes, and the space keeps them apart from the name or
				// size before them.
				if (hashes.no_dump())
					out << " status=\"nodump\"";
				else
					out << ' ' << hashes.as_xml_attributes();
				if (disk)
					out << " writeable=\"" << ((entry->flags() & ROM_READONLY) ? "no" : "yes") << '"';
				out << load_flag_attribute(entry->flags()) << "/>\n";
				break;
			}
			case ROMENTRYTYPE_RELOAD:
				// Reloads and fills carry no name or checksum, just a decimal size and a
				// hexadecimal offset: length 4096 at offset 32768 gives size 4096 and offset
				// 0x8000.
				out << util::string_format("\t\t\t\t\t<rom size=\"%d\" offset=\"0x%x\" loadflag=\"reload\" />\n", int(entry->length()), entry->offset());
				break;
			case ROMENTRYTYPE_FILL:
				out << util::string_format("\t\t\t\t\t<rom size=\"%d\" offset=\"0x%x\" loadflag=\"fill\" />\n", int(entry->length()), entry->offset());
				break;
			default:
				break;
			}
		}
		out << (disk ? "\t\t\t\t</diskarea>\n" : "\t\t\t\t</dataarea>\n");
	}
}

// one softwarelist element; every text is escaped, names included, so the
// document stays well-formed whatever the list file held
void write_software_list(std::ostream &out, software_list_device &list)
{
	out << "\t<softwarelist name=\"" << escaped(list.list_name()) << "\" description=\"" << escaped(list.description()) << "\">\n";
	for (software_item const &item : list.items())
	{
		out << "\t\t<software name=\"" << escaped(item.short_name()) << '"';
		if (!item.parent_name().empty())
			out << " cloneof=\"" << escaped(item.parent_name()) << '"';
		// Full support writes no attribute, because the DTD gives supported the default "yes".
		if (item.support() == software_support::partial)
			out << " supported=\"partial\"";
		else if (item.support() == software_support::no)
			out << " supported=\"no\"";
		out << ">\n";
		// From here on the elements follow the sequence the DTD sets for software: description,
		// year, publisher, info, sharedfeat, part. Moving a block would make the document invalid
		// for a validating reader.
		out << "\t\t\t<description>" << escaped(item.long_name()) << "</description>\n";
		out << "\t\t\t<year>" << escaped(item.year()) << "</year>\n";
		out << "\t\t\t<publisher>" << escaped(item.publisher()) << "</publisher>\n";
		for (auto const &info : item.info())
			out << "\t\t\t<info name=\"" << escaped(info.first) << "\" value=\"" << escaped(info.second) << "\"/>\n";
		for (auto const &feature : item.shared_features())
			out << "\t\t\t<sharedfeat name=\"" << escaped(feature.first) << "\" value=\"" << escaped(feature.second) << "\"/>\n";
		for (software_part_info const &part : item.parts())
		{
			// the DTD requires the interface, so an empty one is written too
			out << "\t\t\t<part name=\"" << escaped(part.name()) << "\" interface=\"" << escaped(part.interface_name()) << "\">\n";
			for (auto const &feature : part.features())
				out << "\t\t\t\t<feature name=\"" << escaped(feature.first) << "\" value=\"" << escaped(feature.second) << "\" />\n";
			// The areas come after the features, as the DTD's sequence for part requires.
			write_areas(out, part.rom_entries());
			out << "\t\t\t</part>\n";
		}
		out << "\t\t</software>\n";
	}
	out << "\t</softwarelist>\n";
}

} // anonymous namespace


// Writes the lists found in one device tree; a null pattern takes lists of any name. The caller
// owns seen and first and passes them on from root to root: seen keeps a list shared by several
// systems to one element, and first stays true until the document has been opened. The caller has
// to close softwarelists exactly when first has become false.
void command_line_frontend::emit_software_lists(device_t &root, std::string const *pattern, std::unordered_set<std::string> &seen, bool &first)
{
	device_type_enumerator<software_list_device>::for_each(root, [&] (software_list_device &list)
	{
		if (pattern && !verb_util::name_matches(*pattern, list.list_name()))
			return;
		// The key is the list's name alone, so the first list met under a name is the one that
		// counts. A list is marked after the pattern test but before the test for items, so an
		// empty one is marked as well.
		if (!seen.insert(list.list_name()).second)
			return;
		// The DTD demands at least one software in a softwarelist, so an empty list writes nothing
		// and does not open the document.
		if (list.items().empty())
			return;

		// The classic locale keeps digit grouping out of the sizes: 65536 stays 65536 even if the
		// global locale would print 65,536.
		std::ostringstream text;
		text.imbue(std::locale::classic());
		if (first)
		{
			// The opening waits for the first list that is really written, so a run without lists
			// can print a plain message instead. The XML declaration is part of the DTD text and
			// is left out with it when the option is 0.
			if (m_options.value_integer("dtd") != 0)
				text << software_lists_dtd;
			text << "<softwarelists>\n";
			first = false;
		}
		write_software_list(text, list);
		// The text is passed as an argument to "%s", so a percent sign in a title is not read as a
		// format directive.
		osd_print_info("%s", std::move(text).str());
	});
}

void command_line_frontend::verb_listsoftware(std::vector<std::string> const &args)
{
	// Both variables live outside the callback because they must last over all the roots of the
	// run.
	std::unordered_set<std::string> seen;
	bool first = true;
	machine_config config(driver____empty, m_options);
	for_each_matching_root(config, args, [&] (device_t &root, char const *kind, bool first_root)
	{
		emit_software_lists(root, nullptr, seen, first);
	});
	// If first is still true, no list was written and there is nothing to close. Otherwise this
	// tag completes the document that emit_software_lists opened.
	if (first)
		osd_print_info("No software lists found for this system\n");
	else
		osd_print_info("</softwarelists>\n");
}

void command_line_frontend::verb_getsoftlist(std::vector<std::string> const &args)
{
	// The argument selects software lists by name, not systems, and just the first one is read.
	std::string const pattern = args.empty() ? std::string("*") : args[0];
	std::unordered_set<std::string> seen;
	bool first = true;
	machine_config config(driver____empty, m_options);
	// An empty vector takes in every system and registered device type, and with no pattern to
	// check the walk cannot fail for want of a match; a list name that matches nothing shows up
	// below through first. The temporary vector lives until the call returns, as the reference
	// held by name_patterns needs.
	for_each_matching_root(config, std::vector<std::string>(), [&] (device_t &root, char const *kind, bool first_root)
	{
		emit_software_lists(root, &pattern, seen, first);
	});
	if (first)
		osd_print_info("No such software lists found\n");
	else
		osd_print_info("</softwarelists>\n");
}
