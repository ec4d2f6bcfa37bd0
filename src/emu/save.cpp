// The save-state registry.

#include "save.h"

#include "strformat.h"

save_state_registry::save_state_registry(running_machine &machine)
	: m_machine(machine)
{
}

save_state_registry::~save_state_registry()
{
}

// Records where the memory is without copying it, so the block at base must stay put for as long
// as the item is used.
void save_state_registry::register_item(device_t *owner, char const *module, char const *tag, u32 index, char const *name, void *base, u8 element_size, u32 element_count, u32 block_count, u32 stride)
{
	auto item = std::make_unique<save_state_item>();
	item->base = base;
	// A null module or tag becomes empty text and the index is printed in hex: null, ":cpu", 26
	// and "m_pc" give "/:cpu/1A/m_pc".
	item->name = util::string_format("%s/%s/%X/%s", module ? module : "", tag ? tag : "", index, name);
	item->owner = owner;
	item->module = module ? module : "";
	item->tag = tag ? tag : "";
	item->index = index;
	item->element_size = element_size;
	item->element_count = element_count;
	item->block_count = block_count;
	item->stride = stride;
	m_items.push_back(std::move(item));
}

void save_state_registry::register_attotime_item(device_t *owner, char const *module, char const *tag, u32 index, attotime &value, char const *name)
{
	// an attotime is the 32-bit seconds followed by the 64-bit attoseconds,
	// 16 bytes in all; each field is saved as its own item
	static_assert(sizeof(attotime) == 16);
	u8 *const raw = reinterpret_cast<u8 *>(&value);
	std::string const base(name);
	// The fields sit at bytes 8 to 15 and 0 to 3. Bytes 4 to 7 are padding and stay out of the
	// state, and separate items let swap_byte_order() reverse each field at its own width.
	register_item(owner, module, tag, index, (base + ".attoseconds").c_str(), raw + 8, 8, 1, 1, 16);
	register_item(owner, module, tag, index, (base + ".seconds").c_str(), raw, 4, 1, 1, 16);
}

void save_state_registry::add_before_save_callback(save_prepost_delegate callback)
{
	m_before_save_callbacks.push_back(std::make_unique<save_prepost_delegate>(std::move(callback)));
}

void save_state_registry::add_after_load_callback(save_prepost_delegate callback)
{
	m_after_load_callbacks.push_back(std::make_unique<save_prepost_delegate>(std::move(callback)));
}

void save_state_registry::call_before_save_callbacks()
{
	// Runs in the order added. A callback must not add another to this list, as growing the vector
	// would invalidate the loop's iterators.
	for (auto const &callback : m_before_save_callbacks)
		(*callback)();
}

void save_state_registry::call_after_load_callbacks()
{
	for (auto const &callback : m_after_load_callbacks)
		(*callback)();
}

// Works in place on the registered memory itself, so a second call restores the first order.
void save_state_item::swap_byte_order()
{
	// Also stops a size of 0, for which hi would wrap to a huge index.
	if (element_size < 2)
		return;
	for (u32 block = 0; block < block_count; ++block)
	{
		u8 *data = static_cast<u8 *>(base) + std::size_t(block) * stride;
		for (u32 element = 0; element < element_count; ++element, data += element_size)
			for (unsigned lo = 0, hi = element_size - 1; lo < hi; ++lo, --hi)
				std::swap(data[lo], data[hi]);
	}
}
