// The XML system information writer: the document frame, the batches of
// systems on worker tasks, and the system and device elements.

#include "info.h"

#include "emucore.h"

#include "device/devenum.h"
#include "device/dislot.h"
#include "audio/disound.h"
#include "device/diexec.h"
#include "input/ioport.h"
#include "media/diimage.h"
#include "media/romentry.h"
#include "runtime/drivenum.h"
#include "runtime/driver.h"
#include "runtime/emuopts.h"
#include "runtime/main.h"
#include "runtime/mconfig.h"
#include "screen.h"
#include "softlist_dev.h"
#include "speaker.h"

#include "machine/ram.h"
#include "sound/samples.h"

#include "corestr.h"
#include "hash.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <future>
#include <locale>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace {

// The two names are used twice over: write_header puts them in place of __XML_ROOT__ and
// __XML_TOP__ in the DTD, and the writers use them for the tags themselves. Changing one here
// keeps the DTD and the elements in step.
char const XML_ROOT[] = "vorn";
char const XML_TOP[] = "machine";
constexpr int CONFIG_VERSION = 10;

// systems per task, and the tasks running and waiting beyond the host's
// hardware threads
constexpr std::size_t BATCH_SIZE = 20;
constexpr unsigned EXTRA_RUNNING = 10;
constexpr unsigned EXTRA_QUEUED = 30;

// One row per element of the DTD, in declaration order.  Attributes are
// "name default" or "name (values) default", separated by "; "; a name
// without a list of values is CDATA.
struct dtd_element
{
	char const *name;
	// The number of tabs before the ELEMENT line; its ATTLIST lines get one tab more.
	int depth;
	char const *model;
	char const *attributes;
};

// Two other places depend on this table. The model of __XML_TOP__ is an ordered sequence, so
// write_machine and write_device have to produce their elements in that order, and the values of
// the feature element's type attribute have to cover the names in feature_table. A new child
// element or feature therefore needs a change both here and in the writer, or the document no
// longer matches its own DTD.
dtd_element const dtd_elements[] = {
	{ "__XML_ROOT__", 0, "(__XML_TOP__+)", "build #IMPLIED; debug (yes|no) \"no\"; vornconfig #REQUIRED" },
	{ "__XML_TOP__", 1, "(description, year?, manufacturer?, biosset*, rom*, disk*, device_ref*, sample*, chip*, display*, sound?, input?, dipswitch*, configuration*, port*, adjuster*, driver?, feature*, device*, slot*, softwarelist*, ramoption*)",
			"name #REQUIRED; sourcefile #IMPLIED; isbios (yes|no) \"no\"; isdevice (yes|no) \"no\"; ismechanical (yes|no) \"no\"; runnable (yes|no) \"yes\"; cloneof #IMPLIED; romof #IMPLIED; sampleof #IMPLIED" },
	{ "description", 2, "(#PCDATA)", "" },
	{ "year", 2, "(#PCDATA)", "" },
	{ "manufacturer", 2, "(#PCDATA)", "" },
	{ "biosset", 2, "EMPTY", "name #REQUIRED; description #REQUIRED; default (yes|no) \"no\"" },
	{ "rom", 2, "EMPTY", "name #REQUIRED; bios #IMPLIED; size #REQUIRED; crc #IMPLIED; sha1 #IMPLIED; merge #IMPLIED; region #IMPLIED; offset #IMPLIED; status (baddump|nodump|good) \"good\"; optional (yes|no) \"no\"" },
	{ "disk", 2, "EMPTY", "name #REQUIRED; sha1 #IMPLIED; merge #IMPLIED; region #IMPLIED; index #IMPLIED; writable (yes|no) \"no\"; status (baddump|nodump|good) \"good\"; optional (yes|no) \"no\"" },
	{ "device_ref", 2, "EMPTY", "name #REQUIRED" },
	{ "sample", 2, "EMPTY", "name #REQUIRED" },
	{ "chip", 2, "EMPTY", "name #REQUIRED; tag #IMPLIED; type (cpu|audio) #REQUIRED; clock #IMPLIED" },
	{ "display", 2, "EMPTY", "tag #IMPLIED; type (raster|vector|lcd|svg|unknown) #REQUIRED; rotate (0|90|180|270) #IMPLIED; flipx (yes|no) \"no\"; width #IMPLIED; height #IMPLIED; refresh #REQUIRED; pixclock #IMPLIED; htotal #IMPLIED; hbend #IMPLIED; hbstart #IMPLIED; vtotal #IMPLIED; vbend #IMPLIED; vbstart #IMPLIED" },
	{ "sound", 2, "EMPTY", "channels #REQUIRED" },
	{ "condition", 2, "EMPTY", "tag #REQUIRED; mask #REQUIRED; relation (eq|ne|gt|le|lt|ge) #REQUIRED; value #REQUIRED" },
	{ "input", 2, "(control*)", "service (yes|no) \"no\"; tilt (yes|no) \"no\"; players #REQUIRED; coins #IMPLIED" },
	{ "control", 3, "EMPTY", "type #REQUIRED; player #IMPLIED; buttons #IMPLIED; reqbuttons #IMPLIED; minimum #IMPLIED; maximum #IMPLIED; sensitivity #IMPLIED; keydelta #IMPLIED; reverse (yes|no) \"no\"; ways #IMPLIED; ways2 #IMPLIED; ways3 #IMPLIED" },
	{ "dipswitch", 2, "(condition?, diplocation*, dipvalue*)", "name #REQUIRED; tag #REQUIRED; mask #REQUIRED" },
	{ "diplocation", 3, "EMPTY", "name #REQUIRED; number #REQUIRED; inverted (yes|no) \"no\"" },
	{ "dipvalue", 3, "(condition?)", "name #REQUIRED; value #REQUIRED; default (yes|no) \"no\"" },
	{ "configuration", 2, "(condition?, conflocation*, confsetting*)", "name #REQUIRED; tag #REQUIRED; mask #REQUIRED" },
	{ "conflocation", 3, "EMPTY", "name #REQUIRED; number #REQUIRED; inverted (yes|no) \"no\"" },
	{ "confsetting", 3, "(condition?)", "name #REQUIRED; value #REQUIRED; default (yes|no) \"no\"" },
	{ "port", 2, "(analog*)", "tag #REQUIRED" },
	{ "analog", 3, "EMPTY", "mask #REQUIRED" },
	{ "adjuster", 2, "(condition?)", "name #REQUIRED; default #REQUIRED" },
	{ "driver", 2, "EMPTY", "status (good|imperfect|preliminary) #REQUIRED; emulation (good|imperfect|preliminary) #REQUIRED; cocktail (good|imperfect|preliminary) #IMPLIED; savestate (supported|unsupported) #REQUIRED; requiresartwork (yes|no) \"no\"; unofficial (yes|no) \"no\"; nosoundhardware (yes|no) \"no\"; incomplete (yes|no) \"no\"" },
	{ "feature", 2, "EMPTY", "type (protection|timing|graphics|palette|sound|capture|camera|microphone|controls|keyboard|mouse|media|disk|printer|tape|punch|drum|rom|comms|lan|wan) #REQUIRED; status (unemulated|imperfect) #IMPLIED; overall (unemulated|imperfect) #IMPLIED" },
	{ "device", 2, "(instance?, extension*)", "type #REQUIRED; tag #IMPLIED; fixed_image #IMPLIED; mandatory #IMPLIED; interface #IMPLIED" },
	{ "instance", 3, "EMPTY", "name #REQUIRED; briefname #REQUIRED" },
	{ "extension", 3, "EMPTY", "name #REQUIRED" },
	{ "slot", 2, "(slotoption*)", "name #REQUIRED" },
	{ "slotoption", 3, "EMPTY", "name #REQUIRED; devname #REQUIRED; default (yes|no) \"no\"" },
	{ "softwarelist", 2, "EMPTY", "tag #REQUIRED; name #REQUIRED; status (original|compatible) #REQUIRED; filter #IMPLIED" },
	{ "ramoption", 2, "(#PCDATA)", "name #REQUIRED; default #IMPLIED" },
};

// Builds the DTD with the placeholders still in it; write_header replaces them in a copy.
std::string make_dtd_template()
{
	std::string result = "<!DOCTYPE __XML_ROOT__ [";
	for (dtd_element const &element : dtd_elements)
	{
		result.append("\n").append(element.depth, '\t');
		result.append("<!ELEMENT ").append(element.name).append(" ").append(element.model).append(">");
		// Cuts one attribute per turn off the front. For "build #IMPLIED; debug (yes|no) "no"" the
		// first turn gives the name "build" and the tail "#IMPLIED", written as CDATA #IMPLIED;
		// the second gives "debug" and a tail that begins with a parenthesis, so it is already a
		// value list and gets no CDATA. An attribute needs a space and some text after it, because
		// tail.front() reads the first character of that text.
		std::string_view rest(element.attributes);
		while (!rest.empty())
		{
			std::size_t const end = rest.find("; ");
			std::string_view const attribute = rest.substr(0, end);
			rest = (end == std::string_view::npos) ? std::string_view() : rest.substr(end + 2);
			std::size_t const space = attribute.find(' ');
			std::string_view const name = attribute.substr(0, space);
			std::string_view const tail = attribute.substr(space + 1);
			result.append("\n").append(element.depth + 1, '\t');
			result.append("<!ATTLIST ").append(element.name).append(" ").append(name).append(" ");
			if (tail.front() != '(')
				result.append("CDATA ");
			result.append(tail).append(">");
		}
	}
	result.append("\n]>");
	return result;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, since it would then match at each
// position and the string would keep growing.
void replace_all(std::string &text, std::string_view what, std::string_view with)
{
	for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
		text.replace(pos, what.size(), with);
}

// Turns a null pointer into empty text, so the writers can pass optional names straight from the
// definitions.
std::string escaped(char const *text)
{
	return info_xml_creator::escape_text(text ? std::string_view(text) : std::string_view());
}

// the source path after the first of the markers, or the whole path
char const *shortened_path(char const *path, char const *slash, char const *backslash)
{
	// With the marker "src/vorn/", the path "/home/src/vorn/acme/board.cpp" becomes
	// "acme/board.cpp". The slash form is tried first and the first occurrence counts. Systems are
	// shortened after "src/vorn/" but devices after "src/", so a device's path keeps the directory
	// below src.
	if (!path)
		return "";
	if (char const *const found = std::strstr(path, slash))
		return found + std::strlen(slash);
	if (char const *const found = std::strstr(path, backslash))
		return found + std::strlen(backslash);
	return path;
}

// the feature bits in bit order, with their names
struct feature_row
{
	u32 bit;
	char const *name;
};

// The rows must stay sorted by rising bit, with one bit per row, because feature_name searches
// them by bisection. write_features also takes the order of its elements from here.
feature_row const feature_table[] = {
	{ 0x000001, "protection" }, { 0x000002, "timing" },     { 0x000004, "graphics" },   { 0x000008, "palette" },
	{ 0x000010, "sound" },      { 0x000020, "capture" },    { 0x000040, "camera" },     { 0x000080, "microphone" },
	{ 0x000100, "controls" },   { 0x000200, "keyboard" },   { 0x000400, "mouse" },      { 0x000800, "media" },
	{ 0x001000, "disk" },       { 0x002000, "printer" },    { 0x004000, "tape" },       { 0x008000, "punch" },
	{ 0x010000, "drum" },       { 0x020000, "rom" },        { 0x040000, "comms" },      { 0x080000, "lan" },
	{ 0x100000, "wan" },
};

// the machine flags the elements read
constexpr u32 FLAG_NOT_WORKING = 0x40;
constexpr u32 FLAG_SUPPORTS_SAVE = 0x80;
constexpr u32 FLAG_NO_COCKTAIL = 0x100;
constexpr u32 FLAG_IS_BIOS_ROOT = 0x200;
constexpr u32 FLAG_REQUIRES_ARTWORK = 0x400;
constexpr u32 FLAG_UNOFFICIAL = 0x1000;
constexpr u32 FLAG_NO_SOUND_HW = 0x2000;
constexpr u32 FLAG_MECHANICAL = 0x4000;
constexpr u32 FLAG_INCOMPLETE = 0x8000;

// unemulated graphics, palette, sound or keyboard make a system preliminary
constexpr u32 CRITICAL_FEATURES = 0x21c;
constexpr u32 FEATURE_PROTECTION = 0x1;

// the input types the summary and the elements read
constexpr u32 TYPE_COIN1 = 17, TYPE_COIN12 = 28;
constexpr u32 TYPE_SERVICE = 40, TYPE_TILT = 41;
constexpr u32 TYPE_PLAYER_FIRST = 46, TYPE_PLAYER_LAST = 170;
constexpr u32 TYPE_KEYPAD = 48, TYPE_KEYBOARD = 49;
constexpr u32 TYPE_JOY_FIRST = 51, TYPE_JOY_LAST = 62;
constexpr u32 TYPE_BUTTON1 = 64, TYPE_BUTTON16 = 79;
constexpr u32 TYPE_START1 = 7, TYPE_ADJUSTER = 172;
constexpr u32 TYPE_ANALOG_FIRST = 151, TYPE_ANALOG_LAST = 170;

// Drops as many characters as the root's tag has, so tags are relative to the device being
// described. With a root length of 1, ":maincpu" gives "maincpu"; below a root tagged ":_tmp",
// ":_tmp:cpu" gives ":cpu", colon included. The minimum guards against a tag shorter than the
// root's, for which substr would throw.
std::string relative_tag(device_t const &device, std::size_t root_length)
{
	std::string_view const tag(device.tag());
	return std::string(tag.substr(std::min(root_length, tag.size())));
}

// Asks just for the interface. write_chips is stricter and also wants counts_as_sound(), so a
// device can make write_sound count the speakers without being listed as an audio chip.
bool has_sound(device_t &device)
{
	device_sound_interface *sound = nullptr;
	return device.interface(sound);
}

} // anonymous namespace


namespace {

// device types ordered by short name, byte by byte
struct type_order
{
	bool operator()(device_type_record const *a, device_type_record const *b) const
	{
		// The short name is the identity here as well as the order: two records with equal short
		// names count as one entry in the set. Ordering by name rather than by address also keeps
		// the device elements in the same sequence from run to run.
		return std::strcmp(a->shortname, b->shortname) < 0;
	}
};
using type_collection = std::set<device_type_record const *, type_order>;

} // anonymous namespace

// What one batch task hands back to output(): the finished text of its systems, and the device
// types met on the way, which output() merges into one set before it writes the device elements.
struct info_xml_creator::prepared_info
{
	std::string xml_text;
	type_collection device_types;
};


namespace {

// Writes one system or device element at a time and keeps no state between elements, just the
// options and the enumerator. Each batch task has a writer of its own, and output() makes another
// for the devices.
class element_writer
{
public:
	element_writer(emu_options &options, system_enumerator const *systems) : m_options(options), m_systems(systems) { }

	void write_machine(std::ostream &out, game_driver const &driver, type_collection *types);
	void write_device(std::ostream &out, machine_config &config, device_t &device);

private:
	void write_bios_sets(std::ostream &out, device_t &root);
	void write_roms(std::ostream &out, machine_config &config, game_driver const *driver, device_t &root);
	char const *find_merge_name(game_driver const &driver, rom_hash_set const &hashes);
	static char const *find_merge_name_in_entries(compact_rom_entry const *entries, rom_hash_set const &hashes);
	void write_device_refs(std::ostream &out, device_t &root);
	void write_samples(std::ostream &out, device_t &root);
	void write_sample_of(std::ostream &out, device_t &root);
	void write_chips(std::ostream &out, device_t &root, std::size_t root_length);
	void write_displays(std::ostream &out, device_t &root, std::size_t root_length);
	void write_sound(std::ostream &out, device_t &root);
	void write_input(std::ostream &out, ioport_list const &ports, std::unordered_map<ioport_field const *, u8> const *players);
	void write_switches(std::ostream &out, ioport_list const &ports, std::size_t root_length, u32 type, char const *element, char const *location, char const *value);
	static void write_condition(std::ostream &out, ioport_condition const &condition, int indent);
	void write_adjusters(std::ostream &out, ioport_list const &ports);
	void write_features(std::ostream &out, device_type_record const &type, u32 unemulated, u32 imperfect);
	void write_images(std::ostream &out, device_t &root, std::size_t root_length);
	void write_slots(std::ostream &out, machine_config &config, device_t &root, std::size_t root_length, type_collection *types);
	void write_software_lists(std::ostream &out, device_t &root, std::size_t root_length);
	void write_ram_options(std::ostream &out, device_t &root);

	emu_options &m_options;
	// Null in the writer output() uses for devices. write_machine and find_merge_name follow it
	// unchecked, so a writer without an enumerator may be used for write_device alone; write_roms
	// tests it before it looks for parent systems.
	system_enumerator const *m_systems;
};


// Configures the whole system, gathers ports, features and device types in one walk, and then
// writes the parts in the order the DTD lists them. With a null types pointer no device types are
// collected, and write_slots then also builds fewer cards.
void element_writer::write_machine(std::ostream &out, game_driver const &driver, type_collection *types)
{
	machine_config config(driver, m_options);
	device_t &root = config.root_device();

	// the ports of every device, the features of every type, and the types
	// of every device below the root
	ioport_list ports;
	std::string errors;
	u32 unemulated = driver.type.unemulated_features;
	u32 imperfect = driver.type.imperfect_features;
	// The masks start from the driver's own type and gather those of each device in the tree, so
	// they describe the system as a whole; write_features later sets them against the driver's own
	// masks. The root has no owner, which keeps the system itself out of the collected device
	// types.
	visit_devices(root, [&] (device_t &device)
	{
		ports.collect_device_ports(device, errors);
		unemulated |= device.type().unemulated_features;
		imperfect |= device.type().imperfect_features;
		if (types && device.owner())
			types->insert(&device.type());
	});

	// controller devices get consecutive player numbers; the numbers are
	// kept beside the fields, which belong to the port list
	std::unordered_map<ioport_field const *, u8> players;
	xml_player_renumbering renumbering;
	visit_devices(root, [&] (device_t &device)
	{
		// The fields of one device have to be renumbered between begin_device and end_device,
		// since it is end_device that moves the offsets on for the next device. That is why the
		// ports are filtered by owner inside the device walk instead of being walked once.
		renumbering.begin_device();
		for (auto const &port : ports)
			if (&port.second->device() == &device)
				for (auto const &field : port.second->fields())
					if (field->type() >= TYPE_PLAYER_FIRST && field->type() <= TYPE_PLAYER_LAST)
					{
						u8 player = field->player();
						renumbering.renumber(field->type(), player);
						players[field.get()] = player;
					}
		renumbering.end_device();
	});

	out << '\t' << '<' << XML_TOP << " name=\"" << escaped(driver.name) << '"';
	out << " sourcefile=\"" << escaped(shortened_path(driver.type.source, "src/vorn/", "src\\vorn\\")) << '"';
	if (driver.flags & FLAG_IS_BIOS_ROOT)
		out << " isbios=\"yes\"";
	if (driver.flags & FLAG_MECHANICAL)
		out << " ismechanical=\"yes\"";
	// A negative index means there is no parent in the list. A parent that is a BIOS root gives
	// romof alone, as the system shares its ROMs without being a clone of it; any other parent
	// gives both cloneof and romof.
	int const parent = m_systems->find(driver.parent);
	if (parent >= 0)
	{
		game_driver const &parent_driver = m_systems->driver(parent);
		if (!(parent_driver.flags & FLAG_IS_BIOS_ROOT))
			out << " cloneof=\"" << escaped(parent_driver.name) << '"';
		out << " romof=\"" << escaped(parent_driver.name) << '"';
	}
	// Adds an attribute to the start tag, so it has to come before the closing bracket is written.
	write_sample_of(out, root);
	out << ">\n";

	if (driver.type.fullname)
		out << "\t\t<description>" << escaped(driver.type.fullname) << "</description>\n";
	// The year is written just when it consists of digits, '?' and '+', such as "1987", "198?" or
	// "1992+". A text like "unknown" leaves the element out.
	if (driver.year && std::strspn(driver.year, "0123456789?+") == std::strlen(driver.year))
		out << "\t\t<year>" << escaped(driver.year) << "</year>\n";
	if (driver.manufacturer)
		out << "\t\t<manufacturer>" << escaped(driver.manufacturer) << "</manufacturer>\n";

	std::size_t const root_length = std::strlen(root.tag());
	write_bios_sets(out, root);
	write_roms(out, config, &driver, root);
	write_device_refs(out, root);
	write_samples(out, root);
	write_chips(out, root, root_length);
	write_displays(out, root, root_length);
	write_sound(out, root);
	write_input(out, ports, &players);
	write_switches(out, ports, root_length, IPT_DIPSWITCH, "dipswitch", "diplocation", "dipvalue");
	write_switches(out, ports, root_length, IPT_CONFIG, "configuration", "conflocation", "confsetting");

	// These tags are written in full, while write_switches shortens the tags of the same ports by
	// the root's length. A port without analog fields still gets its element, with nothing inside.
	for (auto const &port : ports)
	{
		out << "\t\t<port tag=\"" << escaped(port.first.c_str()) << "\">\n";
		for (auto const &field : port.second->fields())
			if (field->type() >= TYPE_ANALOG_FIRST && field->type() <= TYPE_ANALOG_LAST)
				out << "\t\t\t<analog mask=\"" << u32(field->mask()) << "\"/>\n";
		out << "\t\t</port>\n";
	}
	write_adjusters(out, ports);

	// the driver element: overall status from the flags and the features
	u32 const flags = driver.flags;
	out << "\t\t<driver";
	// The tests go from worst to best. Protection makes a system preliminary even when it is
	// merely imperfect, which is why it stands apart from CRITICAL_FEATURES. The last test looks
	// at the imperfect mask alone: an unemulated feature outside the critical ones, such as 0x2000
	// for the printer, does not lower the status by itself. The emulation attribute below depends
	// on the not-working flag and not on the features.
	if ((flags & (FLAG_NOT_WORKING | FLAG_MECHANICAL)) || (unemulated & CRITICAL_FEATURES) || ((unemulated | imperfect) & FEATURE_PROTECTION))
		out << " status=\"preliminary\"";
	else if (imperfect)
		out << " status=\"imperfect\"";
	else
		out << " status=\"good\"";
	out << ((flags & FLAG_NOT_WORKING) ? " emulation=\"preliminary\"" : " emulation=\"good\"");
	if (flags & FLAG_NO_COCKTAIL)
		out << " cocktail=\"preliminary\"";
	out << ((flags & FLAG_SUPPORTS_SAVE) ? " savestate=\"supported\"" : " savestate=\"unsupported\"");
	if (flags & FLAG_REQUIRES_ARTWORK)
		out << " requiresartwork=\"yes\"";
	if (flags & FLAG_UNOFFICIAL)
		out << " unofficial=\"yes\"";
	if (flags & FLAG_NO_SOUND_HW)
		out << " nosoundhardware=\"yes\"";
	if (flags & FLAG_INCOMPLETE)
		out << " incomplete=\"yes\"";
	out << "/>\n";

	write_features(out, driver.type, unemulated, imperfect);
	write_images(out, root, root_length);
	write_slots(out, config, root, root_length, types);
	write_software_lists(out, root, root_length);
	write_ram_options(out, root);
	out << "\t</" << XML_TOP << ">\n";
}


// Describes a device that is already part of the configuration. The caller must have completed the
// configuration of the device and of those below it, as output() does, because ports, interfaces
// and child devices are read as they stand. Tags are taken relative to the device's own tag, so
// the temporary name it was added under does not show.
void element_writer::write_device(std::ostream &out, machine_config &config, device_t &device)
{
	bool sound = false;
	ioport_list ports;
	std::string errors;
	u32 unemulated = device.type().unemulated_features;
	u32 imperfect = device.type().imperfect_features;
	visit_devices(device, [&] (device_t &each)
	{
		sound = sound || has_sound(each);
		ports.collect_device_ports(each, errors);
		unemulated |= each.type().unemulated_features;
		imperfect |= each.type().imperfect_features;
	});
	bool controls = false;
	// The input element is written when some field has a type from the first start button up to
	// the adjuster. A device whose ports hold nothing in that range gets no input element, while a
	// system gets one in any case.
	for (auto const &port : ports)
		for (auto const &field : port.second->fields())
			controls = controls || (field->type() >= TYPE_START1 && field->type() <= TYPE_ADJUSTER);

	device_type_record const &type = device.type();
	out << '\t' << '<' << XML_TOP << " name=\"" << escaped(type.shortname) << '"';
	out << " sourcefile=\"" << escaped(shortened_path(type.source, "src/", "src\\")) << "\" isdevice=\"yes\" runnable=\"no\"";
	if (type.parent_rom)
		out << " romof=\"" << escaped(type.parent_rom->shortname) << '"';
	write_sample_of(out, device);
	out << ">\n";
	out << "\t\t<description>" << escaped(type.fullname) << "</description>\n";

	std::size_t const root_length = std::strlen(device.tag());
	write_bios_sets(out, device);
	// The null driver tells write_roms to look for merge names in the parent ROM type of the
	// device instead of in parent systems.
	write_roms(out, config, nullptr, device);
	write_device_refs(out, device);
	if (!type.is_class<samples_device>())
		write_samples(out, device);
	write_chips(out, device, root_length);
	write_displays(out, device, root_length);
	if (sound)
		write_sound(out, device);
	if (controls)
		write_input(out, ports, nullptr);
	write_switches(out, ports, root_length, IPT_DIPSWITCH, "dipswitch", "diplocation", "dipvalue");
	write_switches(out, ports, root_length, IPT_CONFIG, "configuration", "conflocation", "confsetting");
	write_adjusters(out, ports);
	write_features(out, type, unemulated, imperfect);
	write_images(out, device, root_length);
	// Without a type set, just the selectable options of slots that can be changed are built and
	// listed.
	write_slots(out, config, device, root_length, nullptr);
	write_software_lists(out, device, root_length);
	out << "\t</" << XML_TOP << ">\n";
}


void element_writer::write_bios_sets(std::ostream &out, device_t &root)
{
	compact_rom_entry const *const entries = root.rom_definition();
	if (!entries)
		return;
	// The default is looked up first because its entry may stand before or after the BIOS entries
	// it names. If there are several default entries, the last one counts.
	char const *default_name = nullptr;
	for (compact_rom_entry const *entry = entries; (entry->flags & 0xf) != ROMENTRYTYPE_END; ++entry)
		if ((entry->flags & 0xf) == ROMENTRYTYPE_DEFAULT_BIOS)
			default_name = entry->name;
	for (compact_rom_entry const *entry = entries; (entry->flags & 0xf) != ROMENTRYTYPE_END; ++entry)
	{
		if ((entry->flags & 0xf) != ROMENTRYTYPE_SYSTEM_BIOS)
			continue;
		// In an entry of this kind the hashdata field holds the description and not hashes.
		out << "\t\t<biosset name=\"" << escaped(entry->name) << "\" description=\"" << escaped(entry->hashdata) << '"';
		if (default_name && entry->name && !std::strcmp(default_name, entry->name))
			out << " default=\"yes\"";
		out << "/>\n";
	}
}


// Goes over the entry list three times so that the files come out grouped: ROMs bound to a BIOS,
// then the other ROMs, then the disks. Entries before the first region are skipped, since the
// region decides whether a file is a ROM or a disk and gives the region attribute.
void element_writer::write_roms(std::ostream &out, machine_config &config, game_driver const *driver, device_t &root)
{
	compact_rom_entry const *const entries = root.rom_definition();
	if (!entries)
		return;
	auto const type_of = [] (compact_rom_entry const *entry) { return entry->flags & 0xf; };
	bool const system_form = driver && m_systems && !root.owner();

	std::map<u8, char const *> bios_names;
	bool scanned = false;
	// Finds the name of the BIOS with a given number. BIOS entries already passed are in the map;
	// if the number is missing, the rest of the list is read ahead once, so a ROM may come before
	// the BIOS entry it belongs to. After that read the map is complete, and a number still
	// missing gives null, which leaves the bios attribute out.
	auto const bios_name = [&] (compact_rom_entry const *file, u8 number) -> char const *
	{
		auto const found = bios_names.find(number);
		if (found != bios_names.end())
			return found->second;
		if (scanned)
			return nullptr;
		char const *result = nullptr;
		for (compact_rom_entry const *entry = file + 1; type_of(entry) != ROMENTRYTYPE_END; ++entry)
			if (type_of(entry) == ROMENTRYTYPE_SYSTEM_BIOS)
			{
				u8 const entry_number = rom_bios_of(entry->flags);
				bios_names.emplace(entry_number, entry->name);
				if (entry_number == number)
					result = entry->name;
			}
		scanned = true;
		return result;
	};

	enum { PASS_BIOS, PASS_ROM, PASS_DISK };
	for (int pass = PASS_BIOS; pass <= PASS_DISK; ++pass)
	{
		compact_rom_entry const *region = nullptr;
		for (compact_rom_entry const *entry = entries; type_of(entry) != ROMENTRYTYPE_END; ++entry)
		{
			if (type_of(entry) == ROMENTRYTYPE_REGION)
				region = entry;
			else if (type_of(entry) == ROMENTRYTYPE_SYSTEM_BIOS)
				bios_names.emplace(u8(rom_bios_of(entry->flags)), entry->name);
			if (type_of(entry) != ROMENTRYTYPE_ROM || !region)
				continue;

			bool const disk = (region->flags & ROMREGION_DATATYPEDISK) != 0;
			u8 const bios = rom_bios_of(entry->flags);
			// Lets an entry through in just one pass. A ROM with BIOS number 2 fits PASS_BIOS and
			// a ROM with number 0 fits PASS_ROM; entries of disk regions wait for PASS_DISK.
			if (disk != (pass == PASS_DISK) || (bios != 0) != (pass == PASS_BIOS))
				continue;
			char const *const bios_text = (!disk && bios) ? bios_name(entry, bios) : nullptr;

			rom_hash_set hashes;
			hashes.parse_internal_text(entry->hashdata ? std::string_view(entry->hashdata) : std::string_view());
			char const *merge = nullptr;
			// A file that was never dumped has no hashes to recognise it by, so no merge name is
			// looked for.
			if (!hashes.no_dump())
			{
				if (system_form)
					merge = find_merge_name(*driver, hashes);
				else if (root.type().parent_rom)
				{
					// The parent's ROM list is read from a device, so one is added below the root
					// for a moment. It is removed at once because the next file adds it again
					// under the same tag. The name found is printed after the removal, so it has
					// to belong to the ROM table and not to the device.
					machine_config::current_device_scope scope(config, &config.root_device());
					device_t *const parent = config.add_device_by_type("_parent", *root.type().parent_rom, 0);
					merge = find_merge_name_in_entries(parent->rom_definition(), hashes);
					config.remove_device("_parent");
				}
			}

			out << (disk ? "\t\t<disk" : "\t\t<rom");
			if (entry->name && *entry->name)
				out << " name=\"" << escaped(entry->name) << '"';
			if (merge)
				out << " merge=\"" << escaped(merge) << '"';
			if (bios_text)
				out << " bios=\"" << escaped(bios_text) << '"';
			if (!disk)
			{
				// the largest of the runs a reload starts afresh
				u32 size = 0;
				// Continued and ignored parts belong to the same file and add up, while a reload
				// reads the file again from its start. A load of 0x1000 with a continue of 0x1000
				// makes a run of 0x2000; a reload of 0x800 after it stores that and starts a run
				// of 0x800, and the larger is written: 8192, in decimal. Any other entry type ends
				// the loop, the end marker included, so the list needs no length check.
				u32 run = entry->length;
				for (compact_rom_entry const *next = entry + 1; ; ++next)
				{
					u32 const next_type = type_of(next);
					if (next_type == ROMENTRYTYPE_CONTINUE || next_type == ROMENTRYTYPE_IGNORE)
						run += next->length;
					else if (next_type == ROMENTRYTYPE_RELOAD)
					{
						size = std::max(size, run);
						run = next->length;
					}
					else
						break;
				}
				out << " size=\"" << std::max(size, run) << '"';
			}
			if (!hashes.no_dump())
				out << ' ' << hashes.as_xml_attributes();
			else
				out << " status=\"nodump\"";
			// the region name is kept escaped too, so every document is well-formed
			out << " region=\"" << escaped(region->name) << '"';
			char hex[16];
			if (!disk)
			{
				// Offsets are written in hexadecimal without a prefix, so 0x10000 appears as
				// "10000", unlike the sizes, which are decimal. For a disk the same field of the
				// entry holds the index.
				std::snprintf(hex, sizeof(hex), "%x", entry->offset);
				out << " offset=\"" << hex << '"';
			}
			else
			{
				std::snprintf(hex, sizeof(hex), "%x", entry->offset);
				out << " index=\"" << hex << "\" writable=\"" << ((entry->flags & ROM_READONLY) ? "no" : "yes") << '"';
			}
			if (entry->flags & ROM_OPTIONAL)
				out << " optional=\"yes\"";
			out << "/>\n";
		}
		scanned = true;
	}
}


// Goes up the chain of parents from the nearest one and returns the first match, so a file shared
// with both parent and grandparent gets the name it has in the parent.
char const *element_writer::find_merge_name(game_driver const &driver, rom_hash_set const &hashes)
{
	int parent = m_systems->find(driver.parent);
	// a chain that loops on itself is bounded by the size of the list
	for (std::size_t steps = 0; parent >= 0 && steps < m_systems->total(); ++steps)
	{
		game_driver const &parent_driver = m_systems->driver(parent);
		if (char const *const name = find_merge_name_in_entries(parent_driver.rom, hashes))
			return name;
		parent = m_systems->find(parent_driver.parent);
	}
	return nullptr;
}


char const *element_writer::find_merge_name_in_entries(compact_rom_entry const *entries, rom_hash_set const &hashes)
{
	if (!entries)
		return nullptr;
	for (compact_rom_entry const *entry = entries; (entry->flags & 0xf) != ROMENTRYTYPE_END; ++entry)
	{
		if ((entry->flags & 0xf) != ROMENTRYTYPE_ROM)
			continue;
		rom_hash_set candidate;
		candidate.parse_internal_text(entry->hashdata ? std::string_view(entry->hashdata) : std::string_view());
		// Entries without a dump are passed over before the comparison, so that two undumped files
		// are not taken for the same one. The first entry with equal hashes gives the name.
		if (!candidate.no_dump() && candidate == hashes)
			return entry->name;
	}
	return nullptr;
}


// Writes one reference per device and not per type, so a board with two equal chips lists that
// short name twice.
void element_writer::write_device_refs(std::ostream &out, device_t &root)
{
	visit_devices(root, [&] (device_t &device)
	{
		if (&device != &root)
			out << "\t\t<device_ref name=\"" << escaped(device.type().shortname) << "\"/>\n";
	});
}


void element_writer::write_samples(std::ostream &out, device_t &root)
{
	device_type_enumerator<samples_device>::for_each(root, [&] (samples_device &device)
	{
		char const *const *names = device.samples_names();
		if (!names || !names[0])
			return;
		// A first name that begins with '*' is not a sample but the set that write_sample_of
		// reports, so the list starts after it. Names repeated within a device are written once;
		// the set of names written is made anew for the next samples device.
		if (names[0][0] == '*')
			++names;
		std::unordered_set<std::string> written;
		for (; *names; ++names)
			if (written.insert(*names).second)
				out << "\t\t<sample name=\"" << escaped(*names) << "\"/>\n";
	});
}


void element_writer::write_sample_of(std::ostream &out, device_t &root)
{
	bool found = false;
	device_type_enumerator<samples_device>::for_each(root, [&] (samples_device &device)
	{
		char const *const *const names = device.samples_names();
		// An attribute may appear just once in a tag, so the first samples device whose list
		// begins with '*' decides and the others are ignored. The +1 drops the star: "*acme" is
		// written as "acme".
		if (found || !names || !names[0] || names[0][0] != '*')
			return;
		out << " sampleof=\"" << escaped(names[0] + 1) << '"';
		found = true;
	});
}


// Two walks put the processors before the audio chips. A device with both interfaces appears in
// both groups, once per type. A processor's clock is written even when it is zero, while an audio
// chip without a clock has no clock attribute.
void element_writer::write_chips(std::ostream &out, device_t &root, std::size_t root_length)
{
	visit_devices(root, [&] (device_t &device)
	{
		device_execute_interface *execute = nullptr;
		if (&device != &root && device.interface(execute))
			out << "\t\t<chip type=\"cpu\" tag=\"" << escaped(relative_tag(device, root_length).c_str())
				<< "\" name=\"" << escaped(device.type().fullname) << "\" clock=\"" << s32(device.clock()) << "\"/>\n";
	});
	visit_devices(root, [&] (device_t &device)
	{
		device_sound_interface *sound = nullptr;
		if (&device == &root || !device.interface(sound) || !sound->counts_as_sound())
			return;
		out << "\t\t<chip type=\"audio\" tag=\"" << escaped(relative_tag(device, root_length).c_str())
			<< "\" name=\"" << escaped(device.type().fullname) << '"';
		if (device.clock())
			out << " clock=\"" << s32(device.clock()) << '"';
		out << "/>\n";
	});
}


void element_writer::write_displays(std::ostream &out, device_t &root, std::size_t root_length)
{
	// Indexed by the low three bits of the orientation; each of the eight mirror and swap
	// combinations is written as a rotation with an optional horizontal flip. Orientation 5, for
	// example, gives rotate 90 without a flip, and 4 gives rotate 90 with one.
	static char const *const rotations[8] = {
		" rotate=\"0\"", " rotate=\"0\" flipx=\"yes\"", " rotate=\"180\" flipx=\"yes\"", " rotate=\"180\"",
		" rotate=\"90\" flipx=\"yes\"", " rotate=\"90\"", " rotate=\"270\"", " rotate=\"270\" flipx=\"yes\"" };
	device_type_enumerator<screen_device>::for_each(root, [&] (screen_device &screen)
	{
		// When the device described is itself a screen, it is not listed as its own display. The
		// chip, image and software list writers leave out the root in the same way.
		if (&screen == &root)
			return;
		out << "\t\t<display tag=\"" << escaped(relative_tag(screen, root_length).c_str()) << '"';
		switch (screen.screen_type())
		{
		case SCREEN_TYPE_RASTER: out << " type=\"raster\""; break;
		case SCREEN_TYPE_VECTOR: out << " type=\"vector\""; break;
		case SCREEN_TYPE_LCD: out << " type=\"lcd\""; break;
		case SCREEN_TYPE_SVG: out << " type=\"svg\""; break;
		default: out << " type=\"unknown\""; break;
		}
		out << rotations[screen.orientation() & 7];
		bool const vector = screen.screen_type() == SCREEN_TYPE_VECTOR;
		pixel_rect const &visible = screen.visible_area();
		// Both limits of the visible area are inclusive: 0 to 255 gives a width of 256. The same
		// goes for the blanking below, where hbstart is max_x + 1, the first column after the
		// picture.
		if (!vector)
			out << " width=\"" << (visible.max_x - visible.min_x + 1) << "\" height=\"" << (visible.max_y - visible.min_y + 1) << '"';
		// The period is in attoseconds, 10^18 to the second, so 16666666666666666 gives 60.000000.
		// A period of zero is written as a refresh of zero instead of being divided by.
		double const refresh = screen.refresh_attoseconds() ? 1.0e18 / double(screen.refresh_attoseconds()) : 0.0;
		char text[64];
		std::snprintf(text, sizeof(text), "%f", refresh);
		out << " refresh=\"" << text << '"';
		if (!vector && !screen.legacy_vblank_time())
		{
			// The total size including blanking, times the refresh rate: 384 by 264 at 60 Hz gives
			// 6082560. Vector screens have no raster to describe, and screens that use the legacy
			// blanking time get no timing attributes either.
			out << " pixclock=\"" << s32(double(screen.width() * screen.height()) * refresh) << '"';
			out << " htotal=\"" << screen.width() << "\" hbend=\"" << visible.min_x << "\" hbstart=\"" << (visible.max_x + 1) << '"';
			out << " vtotal=\"" << screen.height() << "\" vbend=\"" << visible.min_y << "\" vbstart=\"" << (visible.max_y + 1) << '"';
		}
		out << " />\n";
	});
}


void element_writer::write_sound(std::ostream &out, device_t &root)
{
	bool any = false;
	visit_devices(root, [&] (device_t &device) { any = any || has_sound(device); });
	// Channels are the speakers in the tree, counted when at least one device has the sound
	// interface. Speakers without such a device give 0.
	int const channels = any ? device_type_enumerator<speaker_device>::count(root) : 0;
	out << "\t\t<sound channels=\"" << channels << "\"/>\n";
}


void element_writer::write_input(std::ostream &out, ioport_list const &ports, std::unordered_map<ioport_field const *, u8> const *players)
{
	xml_input_summary summary;
	for (auto const &port : ports)
	{
		summary.begin_port();
		for (auto const &field : port.second->fields())
		{
			xml_input_summary::field_info info;
			info.type = field->type();
			info.player = field->player();
			// The renumbered players take the place of the fields' own numbers. They are passed
			// beside the ports so that the fields stay unchanged; for a device described on its
			// own the map is null and the fields' numbers are used.
			if (players)
				if (auto const found = players->find(field.get()); found != players->end())
					info.player = found->second;
			info.optional = field->optional();
			info.reverse = field->analog_reverse();
			info.ways = field->way();
			info.minimum = s32(field->minval());
			info.maximum = s32(field->maxval());
			info.sensitivity = field->sensitivity();
			info.keydelta = field->delta();
			summary.add_field(info);
		}
	}
	summary.write(out);
}


// Serves both DIP switches and configuration settings, which differ just in the field type and the
// element names passed in. The element names have to be ones the DTD declares.
void element_writer::write_switches(std::ostream &out, ioport_list const &ports, std::size_t root_length, u32 type, char const *element, char const *location, char const *value)
{
	for (auto const &port : ports)
		for (auto const &field : port.second->fields())
		{
			if (field->type() != type)
				continue;
			std::string_view const port_tag(port.first);
			out << "\t\t<" << element << " name=\"" << escaped(field->specific_name())
				<< "\" tag=\"" << info_xml_creator::escape_text(port_tag.substr(std::min(root_length, port_tag.size())))
				<< "\" mask=\"" << u32(field->mask()) << "\">\n";
			if (field->condition().condition() != ioport_condition::ALWAYS)
				write_condition(out, field->condition(), 3);
			for (ioport_diplocation const &where : field->diplocations())
			{
				out << "\t\t\t<" << location << " name=\"" << escaped(where.name.c_str()) << "\" number=\"" << unsigned(where.number) << '"';
				if (where.inverted)
					out << " inverted=\"yes\"";
				out << "/>\n";
			}
			for (ioport_setting const &setting : field->settings())
			{
				out << "\t\t\t<" << value << " name=\"" << escaped(setting.name()) << "\" value=\"" << u32(setting.value()) << '"';
				// A setting is the default when its value equals the field's default value; if two
				// settings under different conditions share that value, both are marked.
				if (field->defvalue() == setting.value())
					out << " default=\"yes\"";
				if (setting.condition().condition() != ioport_condition::ALWAYS)
				{
					out << ">\n";
					write_condition(out, setting.condition(), 4);
					out << "\t\t\t</" << value << ">\n";
				}
				else
					out << "/>\n";
			}
			out << "\t\t</" << element << ">\n";
		}
}


void element_writer::write_condition(std::ostream &out, ioport_condition const &condition, int indent)
{
	// The position in this table is the number condition() returns, so the order has to follow
	// that numbering. Callers leave out conditions of the kind ALWAYS, and a number outside 1 to 6
	// is written as "eq", which keeps the attribute within the values the DTD allows.
	static char const *const relations[] = { "always", "eq", "ne", "gt", "le", "lt", "ge" };
	int const relation = condition.condition();
	out << std::string(indent, '\t') << "<condition tag=\"" << escaped(condition.tag()) << "\" mask=\"" << u32(condition.mask())
		<< "\" relation=\"" << ((relation >= 1 && relation <= 6) ? relations[relation] : "eq") << "\" value=\"" << u32(condition.value()) << "\"/>\n";
}


void element_writer::write_adjusters(std::ostream &out, ioport_list const &ports)
{
	for (auto const &port : ports)
		for (auto const &field : port.second->fields())
			if (field->type() == TYPE_ADJUSTER)
				out << "\t\t<adjuster name=\"" << escaped(field->specific_name()) << "\" default=\"" << s32(field->defvalue()) << "\"/>\n";
}


// The masks passed in cover the whole tree, while the type's own masks cover just the thing
// described; status reports the latter and overall what the devices below add. If the type has
// imperfect sound and a device below has unemulated sound, the result is status imperfect with
// overall unemulated. An unemulated status leaves overall out, as nothing can be worse, and so
// does a tree that is no worse than the type itself.
void element_writer::write_features(std::ostream &out, device_type_record const &type, u32 unemulated, u32 imperfect)
{
	u32 const own_unemulated = type.unemulated_features;
	u32 const own_imperfect = type.imperfect_features;
	for (feature_row const &row : feature_table)
	{
		if (!((own_unemulated | own_imperfect | unemulated | imperfect) & row.bit))
			continue;
		out << "\t\t<feature type=\"" << row.name << '"';
		if (own_unemulated & row.bit)
			out << " status=\"unemulated\"";
		else
		{
			if (own_imperfect & row.bit)
				out << " status=\"imperfect\"";
			if (unemulated & row.bit)
				out << " overall=\"unemulated\"";
			else if ((imperfect & row.bit) && !(own_imperfect & row.bit))
				out << " overall=\"imperfect\"";
		}
		out << "/>\n";
	}
}


void element_writer::write_images(std::ostream &out, device_t &root, std::size_t root_length)
{
	visit_devices(root, [&] (device_t &device)
	{
		device_image_interface *image = nullptr;
		if (&device == &root || !device.interface(image))
			return;
		out << "\t\t<device type=\"" << escaped(image->image_type_name()) << "\" tag=\"" << escaped(relative_tag(device, root_length).c_str()) << '"';
		if (!image->user_loadable())
			out << " fixed_image=\"1\"";
		if (image->must_be_loaded())
			out << " mandatory=\"1\"";
		if (char const *const interface = image->softlist_interface_name(); interface && *interface)
			out << " interface=\"" << escaped(interface) << '"';
		out << ">\n";
		// A fixed image cannot be chosen by the user, so it has neither an instance name nor
		// extensions. The extension list is split at the commas: "cas,wav" gives two elements.
		if (image->user_loadable())
		{
			out << "\t\t\t<instance name=\"" << escaped(image->instance_name().c_str()) << "\" briefname=\"" << escaped(image->brief_instance_name().c_str()) << "\"/>\n";
			if (char const *const extensions = image->supported_extensions())
			{
				std::string_view rest(extensions);
				while (true)
				{
					std::size_t const comma = rest.find(',');
					out << "\t\t\t<extension name=\"" << info_xml_creator::escape_text(rest.substr(0, comma)) << "\"/>\n";
					if (comma == std::string_view::npos)
						break;
					rest = rest.substr(comma + 1);
				}
			}
		}
		out << "\t\t</device>\n";
	});
}


void element_writer::write_slots(std::ostream &out, machine_config &config, device_t &root, std::size_t root_length, type_collection *types)
{
	// the slots first, so that adding cards does not disturb the walk
	std::vector<std::pair<device_t *, device_slot_interface *>> slots;
	visit_devices(root, [&] (device_t &device)
	{
		device_slot_interface *slot = nullptr;
		if (device.interface(slot))
			slots.emplace_back(&device, slot);
	});
	for (auto const &[device, slot] : slots)
	{
		bool const listed = !slot->fixed() && device != &root;
		// Fixed slots, and the slot that is the root itself, are not listed, but their cards are
		// still built when device types are collected, since those types have to appear in the
		// document too.
		if (!listed && !types)
			continue;
		if (listed)
			out << "\t\t<slot name=\"" << escaped(relative_tag(*device, root_length).c_str()) << "\">\n";
		// the option table keeps no order of its own: list the options by name
		std::vector<device_slot_interface::slot_option const *> options;
		for (auto const &option : slot->option_list())
			options.push_back(option.second.get());
		std::sort(options.begin(), options.end(), [] (auto const *a, auto const *b) { return std::strcmp(a->name(), b->name()) < 0; });
		for (device_slot_interface::slot_option const *option : options)
		{
			bool const shown = listed && option->selectable();
			if (!types && !shown)
				continue;
			// An option names just a type, so the card is built in the slot to see which short
			// name it has and which devices it brings along. It is configured before its devices
			// are visited, because configuring is what adds the devices below it. It must be
			// removed before the next option, which uses the same tag.
			machine_config::current_device_scope scope(config, device);
			device_t *const card = config.add_device_by_type("_dummy", option->devtype(), option->clock());
			if (!card->configured())
				card->complete_configuration();
			if (types)
				visit_devices(*card, [types] (device_t &each) { types->insert(&each.type()); });
			if (shown)
			{
				out << "\t\t\t<slotoption name=\"" << escaped(option->name()) << "\" devname=\"" << escaped(card->type().shortname) << '"';
				if (slot->default_option() && !std::strcmp(slot->default_option(), option->name()))
					out << " default=\"yes\"";
				out << "/>\n";
			}
			config.remove_device("_dummy");
		}
		if (listed)
			out << "\t\t</slot>\n";
	}
}


void element_writer::write_software_lists(std::ostream &out, device_t &root, std::size_t root_length)
{
	device_type_enumerator<software_list_device>::for_each(root, [&] (software_list_device &list)
	{
		if (&list == &root)
			return;
		out << "\t\t<softwarelist tag=\"" << escaped(relative_tag(list, root_length).c_str()) << "\" name=\"" << escaped(list.list_name().c_str())
			<< "\" status=\"" << ((list.list_type() == software_list_type::original) ? "original" : "compatible") << '"';
		if (list.filter())
			out << " filter=\"" << escaped(list.filter()) << '"';
		out << "/>\n";
	});
}


void element_writer::write_ram_options(std::ostream &out, device_t &root)
{
	ram_device *ram = nullptr;
	device_type_enumerator<ram_device>::for_each(root, [&] (ram_device &device)
	{
		// Just the device tagged ":ram" describes the system's memory; other RAM devices, on a
		// card for example, are ignored.
		if (!ram && !std::strcmp(device.tag(), ":ram"))
			ram = &device;
	}, 1);
	if (!ram)
		return;
	u32 const default_size = ram->default_size();
	bool default_listed = false;
	for (auto const &[name, size] : ram->extra_size_options())
	{
		out << "\t\t<ramoption name=\"" << info_xml_creator::escape_text(name) << '"';
		if (size == default_size)
		{
			out << " default=\"yes\"";
			default_listed = true;
		}
		out << '>' << size << "</ramoption>\n";
	}
	// the default size text is escaped too, so every document is well-formed
	if (!default_listed)
		out << "\t\t<ramoption name=\"" << escaped(ram->default_size_string()) << "\" default=\"yes\">" << default_size << "</ramoption>\n";
}

} // anonymous namespace


//**************************************************************************
//  THE WRITER
//**************************************************************************

info_xml_creator::info_xml_creator(emu_options const &options, bool include_dtd)
	: m_lookup_options(std::make_unique<emu_options>())
	, m_include_dtd(include_dtd)
	, m_table(system_list::table())
{
}

info_xml_creator::~info_xml_creator()
{
}

// Takes effect with the next call of output(), which builds its enumerator from the table.
void info_xml_creator::set_system_table(system_table table)
{
	m_table = table;
}


// Single quotes are left as they are, so the result suits element text and attributes in double
// quotes; an attribute written in single quotes could be cut short by its own value.
std::string info_xml_creator::escape_text(std::string_view text)
{
	std::string result;
	result.reserve(text.size());
	for (char const ch : text)
	{
		switch (ch)
		{
		case '"': result.append("&quot;"); break;
		case '&': result.append("&amp;"); break;
		case '<': result.append("&lt;"); break;
		case '>': result.append("&gt;"); break;
		default: result.push_back(ch); break;
		}
	}
	return result;
}


// Finds a single feature bit. For 0x10 the search tries 0x400, 0x20 and 0x4 and then lands on
// "sound". A mask with several bits, zero, or a bit the table lacks gives null, so callers have to
// check the result.
char const *info_xml_creator::feature_name(u32 feature)
{
	// bisection over the bit values, which rise with the rows
	std::size_t low = 0, high = std::size(feature_table);
	while (low < high)
	{
		std::size_t const middle = (low + high) / 2;
		if (feature_table[middle].bit == feature)
			return feature_table[middle].name;
		if (feature_table[middle].bit < feature)
			low = middle + 1;
		else
			high = middle;
	}
	return nullptr;
}


// Built at the first call and kept for the rest of the run; the language makes sure that
// concurrent first calls build it once.
std::string const &info_xml_creator::dtd_template()
{
	static std::string const text = make_dtd_template();
	return text;
}


void info_xml_creator::write_header(std::ostream &out) const
{
	if (m_include_dtd)
	{
		// A copy, because the template is shared and must keep its placeholders.
		std::string dtd = dtd_template();
		replace_all(dtd, "__XML_ROOT__", XML_ROOT);
		replace_all(dtd, "__XML_TOP__", XML_TOP);
		out << "<?xml version=\"1.0\"?>\n" << dtd << "\n\n";
	}
	out << '<' << XML_ROOT << " build=\"" << escaped(build_version_string()) << "\" debug=\"no\" vornconfig=\"" << CONFIG_VERSION << "\">\n";
}


// Systems are cut into batches and turned into text by tasks, while this thread picks the batches,
// calls the filter and writes the results in the order the batches were started. The device
// elements follow on this thread. The frame is written with the first content, so a call that
// selects nothing leaves the stream untouched.
void info_xml_creator::output(std::ostream &out, filter_function const &filter, bool include_devices)
{
	// Keeps numbers free of digit grouping, so that 65536 does not become "65,536" under the
	// stream's own locale. The tasks' text streams need the same setting, since the system
	// elements are formatted there.
	out.imbue(std::locale::classic());

	// the systems in list order, the placeholder left out
	system_enumerator systems(*m_lookup_options, m_table, nullptr);
	bool done = false;
	bool exhausted = false;
	auto const finished = [&] { return exhausted || done; };
	auto const next_batch = [&]
	{
		std::vector<game_driver const *> batch;
		// Fills up to 20 systems, so 50 selected ones make batches of 20, 20 and 10. A filter that
		// sets done and returns true still gets that system into the batch, as done is looked at
		// after the push. An empty batch means there is nothing left to start.
		while (!finished() && batch.size() < BATCH_SIZE)
		{
			if (!systems.advance())
				exhausted = true;
			else if (done)
				break;
			else if (!filter || filter(systems.driver().name, done))
				batch.push_back(&systems.driver());
		}
		return batch;
	};

	std::optional<type_collection> collected;
	// Needed just with a filter: without one, the device part writes every registered type and has
	// no use for a selection.
	if (include_devices && filter)
		collected.emplace();

	unsigned const threads = std::thread::hardware_concurrency();
	// Two limits with different jobs. The first bounds the tasks at work; the second bounds the
	// batches in the queue, finished ones included, so that a slow batch at the front cannot let
	// the text behind it pile up. With 8 hardware threads they are 18 and 38; where the thread
	// count is unknown it is reported as 0 and they are 10 and 30.
	unsigned const running_limit = threads + EXTRA_RUNNING;
	std::size_t const queue_limit = threads + EXTRA_QUEUED;

	std::atomic<unsigned> running(0);
	std::deque<std::future<prepared_info>> queue;
	std::size_t batch_number = 0;
	bool header_written = false;
	auto const header = [&]
	{
		if (!header_written)
		{
			write_header(out);
			header_written = true;
		}
	};

	try
	{
		while (!finished() || !queue.empty())
		{
			while (!finished() && running < running_limit && queue.size() < queue_limit)
			{
				std::vector<game_driver const *> batch = next_batch();
				if (batch.empty())
					break;
				++running;
				// The tasks hold references to systems and running, which therefore have to be
				// declared before the queue: locals go in reverse order, and a future from
				// std::async waits for its task when it is destroyed. The batch itself is moved
				// into the task. The batch hook runs on the task's thread, so several calls of it
				// can overlap.
				queue.push_back(std::async(std::launch::async,
						[this, batch = std::move(batch), number = batch_number++, &systems, &running, include_devices] ()
						{
							// the counter goes down however the task ends
							struct leave { std::atomic<unsigned> &counter; ~leave() { --counter; } } const leaving{ running };
							if (m_batch_hook)
								m_batch_hook(number, false);
							prepared_info result;
							std::ostringstream text;
							text.imbue(std::locale::classic());
							element_writer writer(*m_lookup_options, &systems);
							for (game_driver const *driver : batch)
								writer.write_machine(text, *driver, include_devices ? &result.device_types : nullptr);
							result.xml_text = std::move(text).str();
							if (m_batch_hook)
								m_batch_hook(number, true);
							return result;
						}));
			}
			if (!queue.empty())
			{
				// Waits for the oldest batch even if later ones are ready, which keeps the systems
				// in list order. Taking one result per turn makes room in the queue before the
				// loop tries to start more.
				prepared_info batch = queue.front().get();
				queue.pop_front();
				if (!batch.xml_text.empty())
				{
					header();
					out << batch.xml_text;
				}
				if (collected)
					collected->insert(batch.device_types.begin(), batch.device_types.end());
			}
		}
	}
	catch (...)
	{
		// no task outlives the call
		for (auto &pending : queue)
			pending.wait();
		throw;
	}

	// the device types the filter asks for by name
	if (collected && !done)
	{
		// Adds the types the filter selects by their own names to those the selected systems
		// brought in. This is skipped once the filter has set done, for then each name it was
		// asked for has been found among the systems.
		for (device_type_record const *type = device_type_registry::first(); type && !done; type = type->next)
			if (filter(type->shortname, done))
				collected->insert(type);
	}

	if (include_devices && (!collected || !collected->empty()))
	{
		header();
		// One configuration built from the empty driver serves as a holder for the devices, which
		// are added below its root one after another.
		machine_config config(driver____empty, *m_lookup_options);
		element_writer writer(*m_lookup_options, nullptr);
		auto const write_one = [&] (device_type_record const &type)
		{
			machine_config::current_device_scope scope(config, &config.root_device());
			device_t *const device = config.add_device_by_type("_tmp", type, 0);
			// The visit completes the configuration of the new device and of the devices that
			// appear below it, which write_device relies on. The device is removed afterwards so
			// that the tag is free for the next type.
			visit_devices(*device, [] (device_t &each)
			{
				if (!each.configured())
					each.complete_configuration();
			});
			writer.write_device(out, config, *device);
			config.remove_device("_tmp");
		};
		if (collected)
			for (device_type_record const *type : *collected)
				write_one(*type);
		else
			for (device_type_record const *type = device_type_registry::first(); type; type = type->next)
				write_one(*type);
	}

	if (header_written)
		out << "</" << XML_ROOT << ">\n";
}


void info_xml_creator::output_patterns(std::ostream &out, std::vector<std::string> const &patterns)
{
	if (patterns.empty())
	{
		output(out, filter_function(), true);
		return;
	}

	// Which patterns have matched at least once. It keeps a pattern from being counted twice, and
	// it drives the check after the output.
	std::vector<bool> matched(patterns.size(), false);
	std::size_t exact = 0;
	output(out, [&] (char const *shortname, bool &done)
	{
		bool result = false;
		for (std::size_t i = 0; i < patterns.size(); ++i)
		{
			// The comparison returns non-zero for a mismatch. The loop goes on after a match,
			// because one name can satisfy several patterns and each of them has to be marked.
			if (compare_text_wildcard(patterns[i], shortname))
				continue;
			result = true;
			if (!matched[i])
			{
				matched[i] = true;
				// The search can stop early when no pattern has a wildcard and each has been met.
				// Two plain names end it at the second match; with one plain name and one such as
				// "ab*", the count stays at 1 of 2 and the whole list is searched, as a wildcard
				// may match again.
				if (!text_has_wildcard(patterns[i]) && ++exact == patterns.size())
					done = true;
			}
		}
		return result;
	}, true);

	// The check comes after the writing, so the elements for the patterns that did match are
	// already in the stream when the error is thrown. It names the first unmatched pattern.
	for (std::size_t i = 0; i < patterns.size(); ++i)
		if (!matched[i])
			throw emu_fatalerror(5, "No matching machines found for '%s'", patterns[i]);
}


//**************************************************************************
//  INPUT SUMMARY
//**************************************************************************

namespace {

// the kinds of control, by index, with the texts their fields give them
struct control_kind
{
	char const *type;
	bool analog;
};

// The position of a row is the kind number used in analog_kind and, as plain numbers, in
// add_field, and it is also the order of the control elements for a player. Row 0 stands for
// buttons that belong to no control.
control_kind const control_kinds[xml_input_summary::KINDS] = {
	{ "only_buttons", false }, { "joy", false }, { "stick", true }, { "lightgun", true }, { "dial", true },
	{ "positional", true }, { "trackball", true }, { "mouse", true }, { "paddle", true }, { "pedal", true },
	{ "keypad", false }, { "keyboard", false }, { "mahjong", false }, { "hanafuda", false }, { "gambling", false } };

// the analog types and the kind each selects; 0 for none
int analog_kind(u32 type)
{
	// Both axes of a control give the same kind, so they meet in one cell. Types 151 and 164 lie
	// within the analog range but select no kind and give 0.
	if (type >= 152 && type <= 154) return 2;       // AD_STICK
	if (type == 155 || type == 156) return 8;       // PADDLE
	if (type >= 157 && type <= 159) return 9;       // PEDAL
	if (type == 160 || type == 161) return 3;       // LIGHTGUN
	if (type == 162 || type == 163) return 5;       // POSITIONAL
	if (type == 165 || type == 166) return 4;       // DIAL
	if (type == 167 || type == 168) return 6;       // TRACKBALL
	if (type == 169 || type == 170) return 7;       // MOUSE
	return 0;
}

// The low four bits are the directions a stick has. With three of them, 7 for instance, the text
// depends on the field's ways: "3 (half4)" for 4 and "5 (half8)" otherwise. With all four it is
// the number of ways, or 8 when none is given. The result may point into the caller's buffer, so
// it has to be used before the buffer goes.
char const *ways_text(u8 mask, int ways, char *buffer, std::size_t size)
{
	switch (mask & 0xf)
	{
	case 1: case 2: case 4: case 8:
		return "1";
	case 3:
		return "vertical2";
	case 12:
		return "2";
	case 7: case 11: case 13: case 14:
		return (ways == 4) ? "3 (half4)" : "5 (half8)";
	case 15:
		std::snprintf(buffer, size, "%d", ways ? ways : 8);
		return buffer;
	default:
		return "strange2";
	}
}

} // anonymous namespace


// The cells lie in one array, a row of KINDS per player, so player 1 with kind 2 is at KINDS + 2.
// Callers have to test the result for null.
xml_input_summary::cell *xml_input_summary::cell_at(int player, int kind)
{
	// a player beyond the table counts in the total but has no cell
	return (player < PLAYERS) ? &m_cells[player * KINDS + kind] : nullptr;
}

// Buttons join the control last seen in the same port, so the memory of it is cleared here; a port
// that begins with buttons puts them in the cell of kind 0. The cells themselves carry over from
// port to port.
void xml_input_summary::begin_port()
{
	m_kind = 0;
	m_analog = false;
}

void xml_input_summary::add_field(field_info const &field)
{
	int const player = field.player;
	u32 const type = field.type;
	// Done for any field, whatever its type, and also for players beyond the table. Players count
	// from 0, so a field of player 1 makes the total 2.
	m_players = std::max(m_players, player + 1);

	auto const counted = [&] (int kind, char const *text)
	{
		m_kind = kind;
		if (cell *const c = cell_at(player, kind))
		{
			c->type = text;
			c->player = player + 1;
			c->buttons += 1;
			if (!field.optional)
				c->required += 1;
		}
	};

	if (type >= TYPE_JOY_FIRST && type <= TYPE_JOY_LAST)
	{
		// The joystick types come in three groups of four directions. The first group goes to mask
		// 0, the second to mask 2 and the third to mask 1. Type 57 has offset 6, so it is in the
		// second group with direction 2 and sets bit 4 in mask 2. write() moves the masks to the
		// front later.
		static u8 const group_mask[3] = { 0, 2, 1 };
		m_kind = 1;
		if (cell *const c = cell_at(player, 1))
		{
			u32 const offset = type - TYPE_JOY_FIRST;
			c->type = "joy";
			c->player = player + 1;
			c->ways = field.ways;
			c->directions[group_mask[offset / 4]] |= u8(1 << (offset % 4));
		}
	}
	else if (int const kind = analog_kind(type))
	{
		m_kind = kind;
		m_analog = true;
		if (cell *const c = cell_at(player, kind))
		{
			c->type = control_kinds[kind].type;
			c->player = player + 1;
			c->analog = true;
		}
	}
	else if (type >= TYPE_BUTTON1 && type <= TYPE_BUTTON16)
	{
		m_analog = false;
		if (cell *const c = cell_at(player, m_kind))
		{
			// A cell without a type has had no control yet, so it is labelled as buttons only. If
			// a joystick or analog field for the same cell comes later, it replaces the label and
			// keeps the counts.
			if (!c->type)
			{
				c->type = "only_buttons";
				c->player = player + 1;
				c->analog = false;
			}
			// Two figures are kept: the highest button number and the count of button fields. A
			// control with just button 3 has a highest of 3 and a count of 1.
			c->highest = std::max(c->highest, int(type - TYPE_BUTTON1 + 1));
			c->buttons += 1;
			if (!field.optional)
				c->required += 1;
		}
		// Leaves before the analog step below, since a button's own range must not overwrite that
		// of the control it belongs to.
		return;
	}
	else if (type >= TYPE_COIN1 && type <= TYPE_COIN12)
		m_coins = std::max(m_coins, int(type - TYPE_COIN1 + 1));
	else if (type == TYPE_KEYPAD)
		counted(10, "keypad");
	else if (type == TYPE_KEYBOARD)
		counted(11, "keyboard");
	else if (type == TYPE_SERVICE)
		m_service = true;
	else if (type == TYPE_TILT)
		m_tilt = true;
	else if (type >= 81 && type <= 109)
		counted(12, "mahjong");
	else if (type >= 112 && type <= 121)
		counted(13, "hanafuda");
	else if (type >= 124 && type <= 148)
		counted(14, "gambling");

	// Zero values are skipped, so a field without a setting keeps what an earlier one left: a
	// sensitivity of 50 on the first axis survives a 0 on the second. Of two non-zero values the
	// later one wins.
	if (m_analog)
		if (cell *const c = cell_at(player, m_kind))
		{
			if (field.minimum) c->minimum = field.minimum;
			if (field.maximum) c->maximum = field.maximum;
			if (field.sensitivity) c->sensitivity = field.sensitivity;
			if (field.keydelta) c->keydelta = field.keydelta;
			if (field.reverse) c->reverse = true;
		}
}

void xml_input_summary::write(std::ostream &out)
{
	// a player's stray buttons go to the first control the player has
	for (int player = 0; player < PLAYERS; ++player)
	{
		cell &buttons = m_cells[player * KINDS];
		if (!buttons.type)
			continue;
		for (int kind = 1; kind < KINDS; ++kind)
		{
			cell &target = m_cells[player * KINDS + kind];
			if (!target.type)
				continue;
			// If a player has two stray buttons, numbers 1 and 2, and a joystick with button 3,
			// the joystick ends up with three buttons and a highest of 3. Kinds are tried in table
			// order. A player without any control keeps the cell and is written as "only_buttons".
			target.buttons += buttons.buttons;
			target.required += buttons.required;
			target.highest = std::max(target.highest, buttons.highest);
			// Clearing the type keeps the moved buttons from being written again as a control of
			// their own in the loop below.
			buttons = cell();
			break;
		}
	}

	out << "\t\t<input players=\"" << m_players << '"';
	if (m_coins)
		out << " coins=\"" << m_coins << '"';
	if (m_service)
		out << " service=\"yes\"";
	if (m_tilt)
		out << " tilt=\"yes\"";
	out << ">\n";

	for (cell &c : m_cells)
	{
		if (!c.type)
			continue;
		std::string const type = info_xml_creator::escape_text(c.type);
		// Sticks and joysticks report the highest button number, the other kinds the number of
		// button fields. The required count appears just when some button is optional: three
		// buttons with one optional give buttons 3 and reqbuttons 2. The player number is left out
		// when there is a single player.
		auto const player_and_buttons = [&] (bool highest)
		{
			if (m_players > 1)
				out << " player=\"" << c.player << '"';
			if (c.buttons > 0)
			{
				out << " buttons=\"" << (highest ? c.highest : c.buttons) << '"';
				if (c.required < c.buttons)
					out << " reqbuttons=\"" << c.required << '"';
			}
		};
		if (c.analog)
		{
			out << "\t\t\t<control type=\"" << type << '"';
			player_and_buttons(type == "stick");
			if (c.minimum || c.maximum)
				out << " minimum=\"" << c.minimum << "\" maximum=\"" << c.maximum << '"';
			if (c.sensitivity)
				out << " sensitivity=\"" << c.sensitivity << '"';
			if (c.keydelta)
				out << " keydelta=\"" << c.keydelta << '"';
			if (c.reverse)
				out << " reverse=\"yes\"";
			out << "/>\n";
			continue;
		}

		// the masks packed to the front: a right stick alone is the stick
		u8 *const m = c.directions;
		// Three steps are enough to close any gap. With masks 1 and 2 set and 0 empty, the second
		// step moves mask 1 to 0 and the third moves mask 2 to 1, giving a double stick. Mask 2
		// alone moves to 1 and then to 0 and is written as a plain stick. The number of masks left
		// sets the prefix, as in "doublejoy", and the loop over the ways can stop at the first
		// empty one.
		auto const pack = [] (u8 &to, u8 &from) { if (!to && from) { to = from; from = 0; } };
		pack(m[1], m[2]);
		pack(m[0], m[1]);
		pack(m[1], m[2]);
		char const *const prefix = m[2] ? "triple" : m[1] ? "double" : "";
		out << "\t\t\t<control type=\"" << prefix << type << '"';
		player_and_buttons(type == "joy");
		static char const *const suffixes[3] = { "", "2", "3" };
		for (int i = 0; i < 3 && m[i]; ++i)
		{
			char buffer[16];
			out << " ways" << suffixes[i] << "=\"" << ways_text(m[i], c.ways, buffer, sizeof(buffer)) << '"';
		}
		out << "/>\n";
	}
	out << "\t\t</input>\n";
}


// Keyboards are numbered apart from the other controls, so a keyboard device does not push up the
// players of the joysticks that follow, nor the other way round. The highest number is taken from
// the player before the shift, since end_device adds it to the offset itself.
void xml_player_renumbering::renumber(u32 type, u8 &player)
{
	if (type == TYPE_KEYBOARD)
	{
		player = u8(player + m_keyboard_offset);
		m_new_keyboard = true;
	}
	else
	{
		m_highest = std::max(m_highest, unsigned(player) + 1);
		player = u8(player + m_player_offset);
	}
}

void xml_player_renumbering::end_device()
{
	// A device that uses players 0 and 1 moves the offset on by 2, so player 0 of the next device
	// becomes 2. A device with a keyboard moves the keyboard offset by one, however many keyboard
	// fields it has.
	m_player_offset += m_highest;
	if (m_new_keyboard)
		++m_keyboard_offset;
}
