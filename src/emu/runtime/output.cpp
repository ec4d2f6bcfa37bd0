// Named outputs.

#include "runtime/output.h"

#include "device/device.h"
#include "emucore.h"
#include "runtime/machine.h"
#include "runtime/save.h"
#include "strformat.h"

#include <algorithm>

//**************************************************************************
//  ONE OUTPUT
//**************************************************************************

output_record::output_record(output_manager &manager, std::string_view name, u32 id, s32 value)
	: m_manager(manager)
	, m_name(name)
	, m_id(id)
	, m_value(value)
{
}

// The value is stored first, so a callback that reads the output already sees the new one. The
// subscriber list is being walked during the calls, so a callback must not subscribe to this same
// output.
void output_record::set_value(s32 value)
{
	m_value = value;
	for (auto const &[callback, param] : m_notifiers)
		callback(m_name.c_str(), value, param);
	m_manager.notify_all(*this);
}


//**************************************************************************
//  OUTPUT MANAGER
//**************************************************************************

output_manager::output_manager(running_machine &machine)
	: m_machine(machine)
{
	// the "pause" output follows the machine's pause state
	machine.add_notifier(MACHINE_NOTIFY_PAUSE, machine_notify_delegate(VORN_FUNC(output_manager::pause), this));
	machine.add_notifier(MACHINE_NOTIFY_RESUME, machine_notify_delegate(VORN_FUNC(output_manager::resume), this));

	// the values are staged through an array so that a state load tells
	// subscribers about each output it changed
	machine.save().add_before_save_callback(save_prepost_delegate(VORN_FUNC(output_manager::presave), this));
	machine.save().add_after_load_callback(save_prepost_delegate(VORN_FUNC(output_manager::postload), this));
}

output_manager::~output_manager()
{
}

output_record *output_manager::lookup_item(std::string_view name) const
{
	// The map's transparent hash lets the view be looked up without building a string.
	auto const found = m_items.find(name);
	return (found != m_items.end()) ? found->second.get() : nullptr;
}

// The name must not exist yet: emplace keeps an existing entry and would destroy the new record,
// leaving the returned reference dangling. References to stored records survive later additions,
// because the map holds pointers. Identifiers count up from FIRST_ID: 12345, then 12346.
output_record &output_manager::add_item(std::string_view name, s32 value)
{
	auto record = std::make_unique<output_record>(*this, name, m_next_id++, value);
	output_record &result = *record;
	m_items.emplace(std::string(name), std::move(record));
	return result;
}

// The value counts only for an output made here; an existing one keeps its own. Nobody is
// notified.
output_record &output_manager::lookup_or_add_item(std::string_view name, s32 value)
{
	output_record *const found = lookup_item(name);
	return found ? *found : add_item(name, value);
}

output_record &output_manager::lookup_or_add_output(device_t &device, std::string_view name)
{
	return device.machine().output().lookup_or_add_item(name, 0);
}

void output_manager::set_named_value(std::string_view name, s32 value)
{
	output_record *item = lookup_item(name);
	// A new output already holds the value, so store_value would see no change and stay silent.
	// Calling set_value makes sure that subscribers to all outputs hear of it.
	if (!item)
		add_item(name, value).set_value(value);
	else
		item->store_value(value);
}

// Gives 0 for an unknown name, which a caller cannot tell from an output whose value is 0.
s32 output_manager::value_by_name(std::string_view name) const
{
	output_record const *const item = lookup_item(name);
	return item ? item->value() : 0;
}

u32 output_manager::id_by_name(std::string_view name) const
{
	output_record const *const item = lookup_item(name);
	// Identifiers start at 12345, so 0 can stand for "no such output".
	return item ? item->id() : 0;
}

char const *output_manager::name_by_id(u32 id) const
{
	// The map is keyed by name, so this is a linear search. The returned text belongs to the
	// record.
	for (auto const &entry : m_items)
		if (entry.second->id() == id)
			return entry.second->name().c_str();
	return nullptr;
}

s32 output_manager::indexed_value(std::string_view basename, int index) const
{
	// Base name "lamp" and index 3 read the output "lamp3"; no zero padding is added.
	return value_by_name(util::string_format("%s%d", basename, index));
}

void output_manager::store_indexed_value(std::string_view basename, int index, s32 value)
{
	set_named_value(util::string_format("%s%d", basename, index), value);
}

void output_manager::notify_all(output_record const &item) const
{
	for (auto const &[callback, param] : m_global_notifiers)
		callback(item.name().c_str(), item.value(), param);
}

void output_manager::pause()
{
	// The first pause creates the output and reports it; later ones report only a change from 0 to
	// 1.
	output_record *const item = lookup_item("pause");
	if (!item)
		add_item("pause", 1).set_value(1);
	else if (item->value() != 1)
		item->set_value(1);
}

void output_manager::resume()
{
	// A resume with no earlier pause creates the output at 0 and still reports it.
	output_record *const item = lookup_item("pause");
	if (!item)
		add_item("pause", 0).set_value(0);
	else if (item->value() != 0)
		item->set_value(0);
}


//**************************************************************************
//  SAVED STATE
//**************************************************************************

void output_manager::register_saved_values()
{
	// Slot i of the array belongs to entry i of the list, and presave and postload rely on that
	// pairing. Outputs added after this call are in neither, so they are not saved.
	m_save_list.clear();
	m_save_list.reserve(m_items.size());
	m_save_data = std::make_unique<u32 []>(m_items.size());

	for (auto const &entry : m_items)
		m_save_list.push_back(entry.second.get());
	// The hash map's order is not dependable, so sorting by name ties the slots to the set of
	// names. It is plain text order: "lamp10" comes before "lamp2".
	std::sort(
			m_save_list.begin(),
			m_save_list.end(),
			[] (output_record const *a, output_record const *b) { return a->name() < b->name(); });

	m_machine.save().register_item(nullptr, "output", nullptr, 0, "m_save_data", save_shape_of(m_save_data.get(), m_save_list.size()).with_stride(0));
}

void output_manager::presave()
{
	// The cast keeps the bits, so -1 is held as 0xFFFFFFFF and postload turns it back into -1.
	for (std::size_t i = 0; i < m_save_list.size(); ++i)
		m_save_data[i] = u32(m_save_list[i]->value());
}

void output_manager::postload()
{
	for (std::size_t i = 0; i < m_save_list.size(); ++i)
	{
		s32 const value = s32(m_save_data[i]);
		// Outputs whose value already matches are skipped, so subscribers hear only of real
		// changes.
		if (value != m_save_list[i]->value())
			m_save_list[i]->set_value(value);
	}
}
