// The save-state registry: every block of memory and every callback that
// makes up a machine's saved state.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"
#include "attotime.h"
#include "delegate.h"

#include <memory>
#include <string>
#include <vector>

using save_prepost_delegate = delegate<void ()>;

// One registered region: block_count blocks, each of element_count elements packed together. It
// points at its owner's memory and never frees it.
struct save_state_item
{
	void *base;
	std::string name;
	device_t *owner;
	std::string module;
	std::string tag;
	u32 index;
	u8 element_size;
	u32 element_count;
	u32 block_count;
	// Bytes from the start of one block to the start of the next, so blocks may have gaps between
	// them.
	u32 stride;

	// Counts the elements alone, not the gaps: size 4, 8 elements, 2 blocks and stride 64 give 64
	// bytes, though the memory spans 96.
	u32 state_size() const { return u32(element_size) * element_count * block_count; }
	void swap_byte_order();
};

class save_state_registry
{
public:
	explicit save_state_registry(running_machine &machine);
	~save_state_registry();

	running_machine &machine() const { return m_machine; }
	bool registration_open() const { return m_registration_open; }
	int late_item_count() const { return m_late_item_count; }
	std::size_t item_count() const { return m_items.size(); }
	std::vector<std::unique_ptr<save_state_item>> const &items() const { return m_items; }

	void register_item(device_t *owner, char const *module, char const *tag, u32 index, char const *name, void *base, u8 element_size, u32 element_count, u32 block_count, u32 stride);
	// Keeps pointers into value, so it must outlive the use of its two items.
	void register_attotime_item(device_t *owner, char const *module, char const *tag, u32 index, attotime &value, char const *name);
	void add_before_save_callback(save_prepost_delegate callback);
	void add_after_load_callback(save_prepost_delegate callback);
	void call_before_save_callbacks();
	void call_after_load_callbacks();

private:
	running_machine &m_machine;
	bool m_registration_open = true;
	int m_late_item_count = 0;
	// Items are held by pointer, so an item's address stays the same when the vector grows.
	std::vector<std::unique_ptr<save_state_item>> m_items;
	std::vector<std::unique_ptr<save_prepost_delegate>> m_before_save_callbacks;
	std::vector<std::unique_ptr<save_prepost_delegate>> m_after_load_callbacks;
};
