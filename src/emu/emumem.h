// The memory system's machine-level objects: regions, shares, banks, views
// and the memory manager that keeps them by tag.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Keeps a machine's memory objects by tag, one map for each kind, with the manager as their owner.
// Regions own their bytes, shares describe memory held elsewhere, and banks carry only their tag.
// Views stay outside these maps and hold a reference to their device, which must outlive their use
// of it.
class memory_region
{
public:
	// The width is in bytes: 2 gives bytewidth() 2 and bitwidth() 16. A share instead reports its
	// width unchanged as bitwidth(), so the same size is passed there as 16.
	memory_region(running_machine &machine, std::string name, u32 length, u8 width, bool big_endian);

	std::string const &name() const { return m_name; }
	// The empty test guarantees null for a zero-length region, since data() on an empty vector
	// need not be null.
	u8 *base() { return m_buffer.empty() ? nullptr : m_buffer.data(); }
	u32 bytes() const { return u32(m_buffer.size()); }
	u8 bitwidth() const { return m_bitwidth; }
	u8 bytewidth() const { return m_bytewidth; }
	bool big_endian() const { return m_big_endian; }

private:
	running_machine &m_machine;
	std::string m_name;
	// Zero filled at construction and never resized, so a pointer from base() holds for the
	// region's lifetime.
	std::vector<u8> m_buffer;
	u8 m_bitwidth;
	u8 m_bytewidth;
	bool m_big_endian;
};

class memory_share
{
public:
	memory_share(std::string name, void *ptr, std::size_t bytes, u8 width, bool big_endian);

	std::string const &name() const { return m_name; }
	void *ptr() const { return m_ptr; }
	std::size_t bytes() const { return m_bytes; }
	u8 bitwidth() const { return m_bitwidth; }
	bool big_endian() const { return m_big_endian; }

private:
	std::string m_name;
	// Borrowed: the share never frees it, so the owner must keep the memory alive while the share
	// is in use.
	void *m_ptr;
	std::size_t m_bytes;
	u8 m_bitwidth;
	bool m_big_endian;
};

class memory_bank
{
public:
	explicit memory_bank(std::string tag) : m_tag(std::move(tag)) { }
	std::string const &tag() const { return m_tag; }

private:
	std::string m_tag;
};

class memory_view
{
public:
	memory_view(device_t &device, std::string name);

	std::string const &name() const { return m_name; }
	void register_for_save();

private:
	device_t &m_device;
	std::string m_name;
	int m_cur_slot = -1;
	int m_cur_id = -1;
};

class memory_manager
{
public:
	explicit memory_manager(running_machine &machine);
	~memory_manager();

	running_machine &machine() const { return m_machine; }

	memory_region *region(std::string const &tag) const;
	memory_share *share(std::string const &tag) const;
	memory_bank *bank(std::string const &tag) const;

	memory_region *region_alloc(std::string name, u32 length, u8 width, bool big_endian);
	memory_share *share_alloc(std::string name, void *ptr, std::size_t bytes, u8 width, bool big_endian);
	memory_bank *bank_alloc(std::string tag);

private:
	running_machine &m_machine;
	// Holding objects through unique_ptr keeps their addresses fixed when the map rehashes, so
	// adding other tags leaves earlier pointers valid.
	std::unordered_map<std::string, std::unique_ptr<memory_region>> m_regionlist;
	std::unordered_map<std::string, std::unique_ptr<memory_share>> m_sharelist;
	std::unordered_map<std::string, std::unique_ptr<memory_bank>> m_banklist;
};
