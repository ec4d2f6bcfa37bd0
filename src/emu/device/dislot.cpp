// Slot interface: card options of a slot device and the software query a
// slot may use to prefer a card.

#include "device/dislot.h"

#include "emucore.h"
#include "osdprint.h"
#include "path.h"
#include "zippath.h"

#include "corefile.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>


//**************************************************************************
//  CARD SOFTWARE QUERY
//**************************************************************************

card_software_query::card_software_query(std::string_view path, extra_info_func &&get_extra_info)
	: m_get_extra_info(std::move(get_extra_info))
{
	// With an empty path nothing is opened, so the file type stays empty and fetch_extra_info has
	// no image to pass on.
	if (!path.empty())
	{
		std::string opened_path;
		// A zero result means the open succeeded. The type comes from the path the open call hands
		// back, not the one asked for, since for an image inside an archive the two can differ.
		if (!zippath_open_file(path, OPEN_FLAG_FOR_READ, m_image_file, opened_path))
			m_file_type.assign(path_extension_part(opened_path, true));
	}
}

card_software_query::~card_software_query()
{
}

// Runs the callback at most once, on the first question asked. The flag is set before the call, so
// a callback that finds nothing, or throws, is not tried again.
void card_software_query::fetch_extra_info()
{
	if (m_extra_info_requested)
		return;
	m_extra_info_requested = true;
	if (m_image_file && m_get_extra_info)
	{
		m_extra_info_present = m_get_extra_info(*m_image_file, m_extra_info);
		// The callback may have filled in part of the text before giving up; clearing it keeps
		// extra_info() empty whenever the callback reported nothing.
		if (!m_extra_info_present)
			m_extra_info.clear();
	}
}

bool card_software_query::has_extra_info()
{
	fetch_extra_info();
	return m_extra_info_present;
}

std::string const &card_software_query::extra_info()
{
	fetch_extra_info();
	return m_extra_info;
}


//**************************************************************************
//  SLOT OPTION
//**************************************************************************

device_slot_interface::slot_option::slot_option(char const *name, device_type_record const &devtype, bool selectable, u32 clock)
	: m_name(name)
	, m_devtype(devtype)
	, m_selectable(selectable)
	, m_clock(clock)
{
}


//**************************************************************************
//  SLOT INTERFACE
//**************************************************************************

device_slot_interface::device_slot_interface(machine_config const &mconfig, device_t &device)
	: device_interface(device, "slot")
	, m_default_clock(device_t::ratio_clock(1, 1))
	, m_default_option(nullptr)
	, m_fixed(false)
	, m_card_device(nullptr)
{
}

device_slot_interface::~device_slot_interface()
{
}

// The reference returned stays good while further options are added, because the map holds a
// pointer to each option and not the option itself. A new option starts out selectable and with
// the slot's default clock.
device_slot_interface::slot_option &device_slot_interface::add_card_option(char const *name, device_type_record const &devtype)
{
	if (!name || !*name)
		throw emu_fatalerror("slot '%s' attempt to add option without name\n", device().tag());

	// Inserting a null entry first makes one lookup serve as the duplicate test too; the option is
	// built only once its name is known to be new.
	auto const [it, inserted] = m_options.emplace(name, nullptr);
	if (!inserted)
		throw emu_fatalerror("slot '%s' duplicate option '%s'\n", device().tag(), name);

	it->second = std::make_unique<slot_option>(name, devtype, true, m_default_clock);
	return *it->second;
}

// For callers that need the option to exist: a null name and an unknown one both end in the fatal
// error.
device_slot_interface::slot_option &device_slot_interface::card_option(char const *name) const
{
	slot_option *const option = card_option_or_null(name);
	if (!option)
		throw emu_fatalerror("slot '%s' has no option '%s'\n", device().tag(), name ? name : "");
	return *option;
}

device_slot_interface::slot_option *device_slot_interface::card_option_or_null(char const *name) const
{
	if (!name)
		return nullptr;
	auto const found = m_options.find(name);
	return (found != m_options.end()) ? found->second.get() : nullptr;
}

bool device_slot_interface::has_selectable_options() const
{
	// A fixed slot offers no choice, whatever its options say.
	if (m_fixed)
		return false;
	for (auto const &option : m_options)
		if (option.second->selectable())
			return true;
	return false;
}

// Having no default option is valid. A bad one is printed, not thrown, so the validity check can
// carry on.
void device_slot_interface::hook_validity_check(validity_checker &valid) const
{
	if (m_default_option && !card_option_or_null(m_default_option))
		osd_print_error("Default option '%s' does not correspond to any configured option\n", m_default_option);
}

namespace {

// the interface's name as written in the source ("bus::nabu::..."), not the
// compiler's encoded form that type_info gives
std::string readable_type_name(char const *encoded)
{
	// The demangler allocates its result with malloc, hence std::free as the deleter. "N1a1bE"
	// gives "a::b"; a name it cannot decode is returned unchanged.
	int status = 0;
	std::unique_ptr<char, void (*)(void *)> const plain(abi::__cxa_demangle(encoded, nullptr, nullptr, &status), std::free);
	return (status == 0 && plain) ? std::string(plain.get()) : std::string(encoded);
}

} // anonymous namespace

void device_slot_interface::report_card_without_interface(device_t &card, char const *interface_name) const
{
	osd_print_error("Card device %s (%s) does not implement %s\n", card.tag(), card.name(), readable_type_name(interface_name).c_str());
}

// Unlike report_card_without_interface, this throws and so never returns to its caller.
void device_slot_interface::stop_for_card_without_interface(device_t &card, char const *interface_name) const
{
	throw emu_fatalerror("slot '%s' card device %s (%s) does not implement %s\n", device().tag(), card.tag(), card.name(), readable_type_name(interface_name).c_str());
}
