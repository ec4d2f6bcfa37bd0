// Object finders: a device's references to other objects (devices, I/O
// ports, memory regions and shares) by tag, resolved when the machine
// starts.  The validity checker runs the same finders against a bare
// configuration to check what can be checked without a machine.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

class address_space;
class output_record;

// The tag of a finder its device's configuration has not named yet.  Finders
// recognise it by the identity of the pointer, not by its text.
extern char const finder_dummy_tag[];


//**************************************************************************
//  FINDER BASE
//**************************************************************************

class finder_base
{
public:
	// defined out of line: a non-constexpr destructor keeps the finders' virtual
	// members from being instantiated where a type is only declared
	virtual ~finder_base();

	finder_base(finder_base const &) = delete;
	finder_base &operator=(finder_base const &) = delete;

	finder_base *next() const { return m_next; }
	device_t &finder_base_device() const { return *m_base; }
	char const *finder_tag() const { return m_tag; }
	bool resolved() const { return m_resolved; }

	// answers whether the finder is satisfied; a null checker means the
	// machine is starting and the objects exist
	virtual bool find_target(validity_checker *valid) = 0;
	virtual void clear_target() = 0;

	// during configuration: relative to the device being configured
	void retarget(char const *tag);

protected:
	finder_base(device_t &base, char const *tag);

	// the tag as text, a null tag counting as empty
	std::string_view tag_view() const { return m_tag ? std::string_view(m_tag) : std::string_view(); }
	bool is_placeholder() const { return m_tag == finder_dummy_tag; }
	std::string absolute_tag() const;

	// prints what was not found and answers whether the finder is satisfied
	bool diagnose_missing(bool found, char const *objname, bool required) const;

	// the data of a region whose elements are width bytes wide, and its
	// length in elements
	void *find_memory_block(u8 width, u32 &length, bool required) const;

	// the data of a share whose elements are width bits wide (0: any), and
	// its size in bytes
	void *locate_shared_memory(u8 width, std::size_t &bytes, bool required) const;

	// validity mode: whether some ROM definition of the configuration
	// declares the region
	bool locate_memory_region(bool required) const;

	// configuration: adds a device of that type under the finder's tag,
	// relative to the device being configured
	device_t &add_device(machine_config &config, device_type_record const &type, u32 clock);

	// configuration: the device the tag names; throws when there is none
	device_t &lookup_device() const;

	finder_base *const m_next;
	device_t *m_base;
	char const *m_tag;
	bool m_resolved = false;
};


//**************************************************************************
//  TYPED FINDER BASES
//**************************************************************************

template <class ObjectClass, bool Required>
class object_finder_common_base : public finder_base
{
public:
	static constexpr bool required = Required;

	ObjectClass *target() const { return m_target; }
	bool found() const { return m_target != nullptr; }
	operator ObjectClass *() const { return m_target; }

	virtual void clear_target() override { m_target = nullptr; }

protected:
	object_finder_common_base(device_t &base, char const *tag) : finder_base(base, tag) { }

	ObjectClass *m_target = nullptr;
};

template <class ObjectClass, bool Required>
class object_finder_base : public object_finder_common_base<ObjectClass, Required>
{
public:
	ObjectClass &operator*() const { return *this->m_target; }
	ObjectClass *operator->() const requires std::is_class_v<ObjectClass> { return this->m_target; }

protected:
	using object_finder_common_base<ObjectClass, Required>::object_finder_common_base;
};


//**************************************************************************
//  DEVICE FINDER
//**************************************************************************

// Prints the wrong-class warning; out of line so that every device class's
// finder shares it.
void report_device_of_incorrect_type(char const *tag, device_t const &found);

// The same as a fatal error, for configuration code that cannot go on.
[[noreturn]] void throw_device_of_incorrect_type(char const *tag, device_t const &found);

// A device, or an interface of a device, of class DeviceClass.
template <class DeviceClass, bool Required>
class device_finder : public object_finder_base<DeviceClass, Required>
{
public:
	device_finder(device_t &base, char const *tag) : object_finder_base<DeviceClass, Required>(base, tag) { }

	// Configuration: adds the device under the finder's tag and points the
	// finder at it at once, so configuration code can go on setting it up.
	// (The target is forgotten again when the base device's configuration
	// ends; it is found anew when the machine starts.)
	DeviceClass &operator()(machine_config &config, device_type_record const &type, u32 clock = 0)
	{
		device_t &device = this->add_device(config, type, clock);
		DeviceClass *const target = dynamic_cast<DeviceClass *>(&device);
		if (!target)
			throw_device_of_incorrect_type(this->m_tag, device);
		this->m_target = target;
		return *target;
	}

	// Configuration: the device the finder names, of the finder's class;
	// throws when there is none.
	DeviceClass &lookup() const
	{
		if (this->m_target)
			return *this->m_target;
		device_t &device = this->lookup_device();
		DeviceClass *const target = dynamic_cast<DeviceClass *>(&device);
		if (!target)
			throw_device_of_incorrect_type(this->m_tag, device);
		return *target;
	}

	virtual bool find_target(validity_checker *valid) override
	{
		if (!valid)
			this->m_resolved = true;

		// the configuration's device tree exists in both modes
		device_t *const device = this->m_tag ? this->m_base->subdevice(this->m_tag) : nullptr;
		this->m_target = dynamic_cast<DeviceClass *>(device);
		if (device && !this->m_target)
			report_device_of_incorrect_type(this->m_tag, *device);
		return this->diagnose_missing(this->m_target != nullptr, "device", Required);
	}
};

template <class DeviceClass> using required_device = device_finder<DeviceClass, true>;
template <class DeviceClass> using optional_device = device_finder<DeviceClass, false>;


//**************************************************************************
//  I/O PORT FINDER
//**************************************************************************

template <bool Required>
class ioport_finder : public object_finder_base<ioport_port, Required>
{
public:
	ioport_finder(device_t &base, char const *tag) : object_finder_base<ioport_port, Required>(base, tag) { }

	virtual bool find_target(validity_checker *valid) override;
};

extern template class ioport_finder<false>;
extern template class ioport_finder<true>;

using required_ioport = ioport_finder<true>;
using optional_ioport = ioport_finder<false>;


//**************************************************************************
//  MEMORY REGION FINDER
//**************************************************************************

template <bool Required>
class memory_region_finder : public object_finder_base<memory_region, Required>
{
public:
	memory_region_finder(device_t &base, char const *tag) : object_finder_base<memory_region, Required>(base, tag) { }

	virtual bool find_target(validity_checker *valid) override;
};

extern template class memory_region_finder<false>;
extern template class memory_region_finder<true>;

using required_memory_region = memory_region_finder<true>;
using optional_memory_region = memory_region_finder<false>;


//**************************************************************************
//  REGION POINTER FINDER
//**************************************************************************

// The data of a memory region seen as an array of PointerType.
template <typename PointerType, bool Required>
class region_ptr_finder : public object_finder_base<PointerType, Required>
{
public:
	region_ptr_finder(device_t &base, char const *tag) : object_finder_base<PointerType, Required>(base, tag) { }

	// number of elements
	u32 length() const { return m_length; }
	u32 bytes() const { return m_length * sizeof(PointerType); }
	PointerType &operator[](std::size_t index) const { return this->m_target[index]; }

	virtual bool find_target(validity_checker *valid) override
	{
		if (valid)
			return this->locate_memory_region(Required);
		this->m_resolved = true;
		this->m_target = static_cast<PointerType *>(this->find_memory_block(sizeof(PointerType), m_length, Required));
		return this->diagnose_missing(this->m_target != nullptr, "memory region", Required);
	}

private:
	u32 m_length = 0;
};

template <typename PointerType> using required_region_ptr = region_ptr_finder<PointerType, true>;
template <typename PointerType> using optional_region_ptr = region_ptr_finder<PointerType, false>;


//**************************************************************************
//  SHARED POINTER FINDER
//**************************************************************************

// The data of a memory share seen as an array of PointerType.
template <typename PointerType, bool Required>
class shared_ptr_finder : public object_finder_base<PointerType, Required>
{
public:
	shared_ptr_finder(device_t &base, char const *tag) : object_finder_base<PointerType, Required>(base, tag) { }

	// size in bytes, and in elements
	std::size_t bytes() const { return m_bytes; }
	std::size_t length() const { return m_bytes / sizeof(PointerType); }
	PointerType &operator[](std::size_t index) const { return this->m_target[index]; }

	virtual bool find_target(validity_checker *valid) override
	{
		// shares are made by the memory system while the machine starts, so
		// there is nothing to check without one
		if (valid)
			return true;
		this->m_resolved = true;
		this->m_target = static_cast<PointerType *>(this->locate_shared_memory(u8(sizeof(PointerType) * 8), m_bytes, Required));
		return this->diagnose_missing(this->m_target != nullptr, "shared pointer", Required);
	}

private:
	std::size_t m_bytes = 0;
};

template <typename PointerType> using required_shared_ptr = shared_ptr_finder<PointerType, true>;
template <typename PointerType> using optional_shared_ptr = shared_ptr_finder<PointerType, false>;


//**************************************************************************
//  MEMORY BANK FINDER
//**************************************************************************

template <bool Required>
class memory_bank_finder : public object_finder_base<memory_bank, Required>
{
public:
	memory_bank_finder(device_t &base, char const *tag) : object_finder_base<memory_bank, Required>(base, tag) { }

	virtual bool find_target(validity_checker *valid) override;
};

extern template class memory_bank_finder<false>;
extern template class memory_bank_finder<true>;

using required_memory_bank = memory_bank_finder<true>;
using optional_memory_bank = memory_bank_finder<false>;


//**************************************************************************
//  ADDRESS SPACE FINDER
//**************************************************************************

// An address space of the device the tag names, by space number.
template <bool Required>
class address_space_finder : public object_finder_base<address_space, Required>
{
public:
	address_space_finder(device_t &base, char const *tag, int spacenum) : object_finder_base<address_space, Required>(base, tag), m_spacenum(spacenum) { }

	int spacenum() const { return m_spacenum; }
	void set_space(char const *tag, int spacenum) { this->retarget(tag); m_spacenum = spacenum; }

	// the configuration declares the space in validity mode; the memory
	// system has made it at run time
	virtual bool find_target(validity_checker *valid) override;

private:
	int m_spacenum;
};

extern template class address_space_finder<false>;
extern template class address_space_finder<true>;

using required_address_space = address_space_finder<true>;
using optional_address_space = address_space_finder<false>;


//**************************************************************************
//  ARRAYS OF FINDERS
//**************************************************************************

// the tag of one entry of a finder array
std::string finder_array_tag(char const *format, unsigned index);
std::string finder_array_tag(char const *format, unsigned index1, unsigned index2);

// Count finders of one kind whose tags come from a printf-style format and
// consecutive numbers: ("ROW%u", 0) names ROW0, ROW1 and so on.
template <class Finder, unsigned Count>
class object_array_finder
{
public:
	object_array_finder(device_t &base, char const *format, unsigned start)
		: object_array_finder(base, format, start, std::make_index_sequence<Count>())
	{
	}

	object_array_finder(object_array_finder const &) = delete;
	object_array_finder &operator=(object_array_finder const &) = delete;

	static constexpr unsigned size() { return Count; }
	Finder &operator[](unsigned index) { return m_array[index]; }
	Finder const &operator[](unsigned index) const { return m_array[index]; }
	auto begin() { return m_array.begin(); }
	auto end() { return m_array.end(); }
	auto begin() const { return m_array.begin(); }
	auto end() const { return m_array.end(); }

private:
	template <std::size_t... Indices>
	object_array_finder(device_t &base, char const *format, unsigned start, std::index_sequence<Indices...>)
		: m_tags{ { finder_array_tag(format, start + unsigned(Indices))... } }
		, m_array{ { Finder(base, m_tags[Indices].c_str())... } }
	{
	}

	// the tags are kept here, so the finders' tag pointers stay valid
	std::array<std::string, Count> m_tags;
	std::array<Finder, Count> m_array;
};

template <class DeviceClass, unsigned Count> using required_device_array = object_array_finder<required_device<DeviceClass>, Count>;
template <class DeviceClass, unsigned Count> using optional_device_array = object_array_finder<optional_device<DeviceClass>, Count>;
template <unsigned Count> using required_ioport_array = object_array_finder<required_ioport, Count>;
template <unsigned Count> using optional_ioport_array = object_array_finder<optional_ioport, Count>;


//**************************************************************************
//  OUTPUT FINDERS
//**************************************************************************

// One named output of the machine, found or made (with value 0) when the
// machine starts.  Output names are machine-wide, not relative to the
// device.  Setting a value stores and tells it only when it changes.
class output_entry_finder : public finder_base
{
public:
	output_entry_finder(device_t &base, char const *name) : finder_base(base, name) { }

	output_record *target() const { return m_target; }
	char const *name() const { return m_tag; }

	s32 value() const;
	void store_value(s32 value);
	output_entry_finder &operator=(s32 value) { store_value(value); return *this; }
	operator s32() const { return value(); }

	virtual bool find_target(validity_checker *valid) override;
	virtual void clear_target() override { m_target = nullptr; }

private:
	output_record *m_target = nullptr;
};

// output_finder<> is one output; output_finder<N> N outputs named from a
// format and a first number ("led%u" from 0); output_finder<N, M> an N x M
// block named from a format taking two numbers.
template <unsigned... Dimensions> class output_finder;

template <>
class output_finder<> : public output_entry_finder
{
public:
	using output_entry_finder::output_entry_finder;
	using output_entry_finder::operator=;
};

template <unsigned Count>
class output_finder<Count> : public object_array_finder<output_entry_finder, Count>
{
public:
	using object_array_finder<output_entry_finder, Count>::object_array_finder;
};

template <unsigned Count1, unsigned Count2>
class output_finder<Count1, Count2>
{
public:
	output_finder(device_t &base, char const *format, unsigned start1, unsigned start2)
		: output_finder(base, format, start1, start2, std::make_index_sequence<Count1 * Count2>())
	{
	}

	output_finder(output_finder const &) = delete;
	output_finder &operator=(output_finder const &) = delete;

	output_entry_finder &operator()(unsigned index1, unsigned index2) { return m_array[index1 * Count2 + index2]; }
	output_entry_finder const &operator()(unsigned index1, unsigned index2) const { return m_array[index1 * Count2 + index2]; }

private:
	template <std::size_t... Indices>
	output_finder(device_t &base, char const *format, unsigned start1, unsigned start2, std::index_sequence<Indices...>)
		: m_names{ { finder_array_tag(format, start1 + unsigned(Indices / Count2), start2 + unsigned(Indices % Count2))... } }
		, m_array{ { output_entry_finder(base, m_names[Indices].c_str())... } }
	{
	}

	std::array<std::string, Count1 * Count2> m_names;
	std::array<output_entry_finder, Count1 * Count2> m_array;
};
