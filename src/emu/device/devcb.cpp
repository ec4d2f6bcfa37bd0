// Device callbacks: binding at start, validity checks, and the targets that
// do not depend on a device method's signature.

#include "device/devcb.h"

#include "device/device.h"
#include "device/diexec.h"
#include "emucore.h"
#include "input/ioport.h"
#include "runtime/mconfig.h"
#include "osdprint.h"
#include "runtime/output.h"

namespace emu::detail {

// Turns the targets that configuration attached to a callback into something the callback can
// call. Builders wait in m_creators until bind_targets() runs; a lone delegate of the callback's
// own value type then goes into m_direct, and anything else becomes a function in m_functions.
// Never are both in use at once, since invoke() serves only one of them. check_validity() looks at
// the waiting builders, so it has something to check only before binding. Checks print errors and
// carry on, while a target that cannot be resolved during binding throws.
device_t &devcb_default_base(device_t &owner)
{
	device_t *const current = owner.mconfig().current_device();
	return current ? *current : owner;
}

} // namespace emu::detail

namespace {

// a delegate that names a device by tag must find it in the configuration
void check_delegate_device(char const *direction, device_t const *base, char const *tag, bool has_object, char const *name)
{
	// A delegate that already has its object, or that has no base or no tag, leaves no name to
	// look up.
	if (has_object || !base || !tag || !*tag)
		return;
	// Printed and not thrown, so that one validation pass can report the bad tags of several
	// targets.
	if (!base->subdevice(tag))
		osd_print_error("%s callback bound to non-existent object tag %s (%s)\n", direction, base->expand_subtag(tag), name ? name : "");
}

// finds the execute interface an input-line target drives; throws when the
// device is missing or does not execute
device_execute_interface &find_execute_interface(device_t &base, std::string const &tag)
{
	device_t *const device = base.subdevice(tag);
	if (!device)
		throw emu_fatalerror("Write callback bound to non-existent object tag %s\n", tag);
	device_execute_interface *exec = nullptr;
	if (!device->interface(exec))
		throw emu_fatalerror("Write callback bound to device %s (%s) that does not implement device_execute_interface\n", device->tag(), device->name());
	return *exec;
}

// turns every configured target into its function, after the functions
// already bound, and drops the configuration
template <typename Functions, typename Creators>
void build_functions(Functions &functions, Creators &creators)
{
	// Functions are appended in binding order, which is the order invoke() calls them in.
	functions.reserve(functions.size() + creators.size());
	for (auto &creator : creators)
		functions.emplace_back(creator->build_function());
	// The functions own copies of the delegates or refer to objects outside the builders, so the
	// builders can go. A second bind then finds an empty list and adds no target twice.
	creators.clear();
}

// the same, where a lone target bound for the first time may be called
// directly; more targets after a direct one make it the first of the list
template <typename Functions, typename Direct, typename Creators>
void build_targets(Functions &functions, Direct &direct, Creators &creators)
{
	// The direct form needs a callback with nothing bound yet and exactly one target. A u8 method
	// on a u8 callback qualifies; an I/O port has no build_direct(), so it falls through to the
	// function list.
	if (functions.empty() && direct.empty() && (creators.size() == 1) && creators.front()->build_direct(direct))
	{
		creators.clear();
		return;
	}
	if (!direct.empty() && !creators.empty())
	{
		// The copy must be made before the direct form is emptied. Leaving both filled would lose
		// targets: the read invoke() looks at the functions first and the write invoke() at the
		// direct target first.
		functions.emplace_back(direct);
		direct.call = std::monostate();
	}
	build_functions(functions, creators);
}

} // anonymous namespace


//**************************************************************************
//  BASE
//**************************************************************************

devcb_base::devcb_base(device_t &owner)
	: m_owner(owner)
{
	// The derived callback is not constructed yet, so the owner may keep this reference here but
	// must not call check_validity() through it, which is still pure virtual.
	owner.register_callback(*this);
}

devcb_base::~devcb_base()
{
}


//**************************************************************************
//  INPUT CALLBACK
//**************************************************************************

template <typename Result, emu::detail::devcb_unsigned_t<Result> DefaultMask>
devcb_read<Result, DefaultMask>::~devcb_read()
{
	// the creators go first, then the functions
	m_creators.clear();
}

template <typename Result, emu::detail::devcb_unsigned_t<Result> DefaultMask>
void devcb_read<Result, DefaultMask>::bind_targets()
{
	build_targets(m_functions, m_direct, m_creators);
}

template <typename Result, emu::detail::devcb_unsigned_t<Result> DefaultMask>
void devcb_read<Result, DefaultMask>::bind_targets_or_default(Result value)
{
	bind_targets();
	// The default joins the function list, so has_targets() becomes true, and it bypasses XOR and
	// mask: a default of 2 on an int callback is returned as 2. Targets bound later would be ORed
	// with it.
	if (!has_targets())
		m_functions.emplace_back([value] (offs_t, mask_type) { return value; });
}

template <typename Result, emu::detail::devcb_unsigned_t<Result> DefaultMask>
void devcb_read<Result, DefaultMask>::check_validity(validity_checker &valid) const
{
	// invoke() ORs the answers together, so two targets filling the same bit would mix. Each pair
	// is compared once: 0x0F and 0xF0 pass, 0x0F and 0x18 share 0x08 and are reported.
	for (std::size_t i = 0; i < m_creators.size(); ++i)
	{
		m_creators[i]->check_target(valid);
		mask_type const mask = m_creators[i]->mask();
		for (std::size_t j = i + 1; j < m_creators.size(); ++j)
		{
			mask_type const other = m_creators[j]->mask();
			if (mask & other)
				osd_print_error("Read callback masks %lX and %lX overlap\n", static_cast<unsigned long>(mask), static_cast<unsigned long>(other));
		}
	}
}

template <typename Result, emu::detail::devcb_unsigned_t<Result> DefaultMask>
void devcb_read<Result, DefaultMask>::check_delegate_target(device_t const *base, char const *tag, bool has_object, char const *name)
{
	check_delegate_device("Read", base, tag, has_object, name);
}

template <typename Result, emu::detail::devcb_unsigned_t<Result> DefaultMask>
typename devcb_read<Result, DefaultMask>::func_type devcb_read<Result, DefaultMask>::ioport_builder::build()
{
	this->set_built();
	// The port is looked up once, at binding, and the function keeps the pointer, so a read costs
	// no search by tag.
	ioport_port *const port = m_base.find_ioport(m_tag);
	if (!port)
		throw emu_fatalerror("Read callback bound to non-existent I/O port %s of device %s (%s)\n", m_tag, m_base.tag(), m_base.name());
	// The XOR value is cut to the mask. On a u8 callback, invert() with mask(0x0F) gives 0x0F for
	// both, and a port value of 0x5A yields (0x5A ^ 0x0F) & 0x0F = 0x05.
	u32 const xorval = this->effective_xor();
	u32 const maskval = this->mask_value();
	return [port, xorval, maskval] (offs_t, mask_type) { return Result((port->read() ^ xorval) & maskval); };
}


//**************************************************************************
//  OUTPUT CALLBACK
//**************************************************************************

template <typename Input, emu::detail::devcb_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::~devcb_write()
{
	// Each stored builder's destructor calls register_builder() on this callback, which returns at
	// once because the builder is marked consumed. Clearing here makes those calls while the
	// members are still alive.
	m_creators.clear();
}

template <typename Input, emu::detail::devcb_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::bind_targets()
{
	build_targets(m_functions, m_direct, m_creators);
}

template <typename Input, emu::detail::devcb_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::bind_targets_or_nothing()
{
	bind_targets();
	// invoke() does nothing without targets anyway; the empty function makes has_targets() true.
	if (!has_targets())
		m_functions.emplace_back([] (offs_t, Input, mask_type) { });
}

template <typename Input, emu::detail::devcb_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::check_validity(validity_checker &valid) const
{
	// Masks may overlap here, unlike for reads: every target receives the value separately.
	for (auto const &creator : m_creators)
		creator->check_target(valid);
}

template <typename Input, emu::detail::devcb_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::check_delegate_target(device_t const *base, char const *tag, bool has_object, char const *name)
{
	check_delegate_device("Write", base, tag, has_object, name);
}

template <typename Input, emu::detail::devcb_unsigned_t<Input> DefaultMask>
typename devcb_write<Input, DefaultMask>::func_type devcb_write<Input, DefaultMask>::output_builder::build()
{
	this->set_built();
	// The function holds a reference to this record, which must therefore outlive the callback.
	output_record &item = output_manager::lookup_or_add_output(m_base, m_name);
	u32 const xorval = this->effective_xor();
	u32 const maskval = this->mask_value();
	return
			[&item, xorval, maskval] (offs_t, Input data, mask_type)
			{
				// only a change is stored, so listeners hear nothing for a repeat
				item.store_value(s32((u32(data) ^ xorval) & maskval));
			};
}

// With the interface given directly, m_exec is set from the start, so the tag is never used for a
// lookup.
template <typename Input, emu::detail::devcb_unsigned_t<Input> DefaultMask>
devcb_write<Input, DefaultMask>::inputline_builder::inputline_builder(devcb_write &target, bool append, device_execute_interface &exec, int linenum)
	: builder_common<devcb_write>(target, append)
	, transform_common<inputline_builder, u32>(u32(DefaultMask))
	, m_base(exec.device())
	, m_tag(exec.device().tag())
	, m_exec(&exec)
	, m_linenum(linenum)
{
}

template <typename Input, emu::detail::devcb_unsigned_t<Input> DefaultMask>
void devcb_write<Input, DefaultMask>::inputline_builder::check_target(validity_checker &valid) const
{
	// No tag has to be resolved when the interface was given; the line number is tested in
	// build().
	if (m_exec)
		return;
	device_t *const device = m_base.subdevice(m_tag);
	device_execute_interface *exec = nullptr;
	if (!device)
		osd_print_error("Write callback bound to non-existent object tag %s\n", m_tag);
	else if (!device->interface(exec))
		osd_print_error("Write callback bound to device %s (%s) that does not implement device_execute_interface\n", device->tag(), device->name());
}

template <typename Input, emu::detail::devcb_unsigned_t<Input> DefaultMask>
typename devcb_write<Input, DefaultMask>::func_type devcb_write<Input, DefaultMask>::inputline_builder::build()
{
	this->set_built();
	// A target named by tag is resolved only now, so configuration may name a device that is added
	// later.
	if (!m_exec)
		m_exec = &find_execute_interface(m_base, m_tag);
	// Tested before input() is asked for the line; valid numbers run from 0 to MAX_INPUT_LINES -
	// 1.
	if (m_linenum < 0 || m_linenum >= MAX_INPUT_LINES)
		throw emu_fatalerror("Write callback bound to input line %d of device %s, which has no such line\n", m_linenum, m_exec->device().tag());
	device_execute_interface::device_input &line = m_exec->input(m_linenum);
	// An int callback has mask 1 by default: state 2 arrives as 0, and after invert() as (2 ^ 1) &
	// 1 = 1.
	u32 const xorval = this->effective_xor();
	u32 const maskval = this->mask_value();
	return
			[&line, xorval, maskval] (offs_t, Input data, mask_type)
			{
				// the stored vector of the line is kept
				line.queue_event(int((u32(data) ^ xorval) & maskval), device_execute_interface::USE_STORED_VECTOR);
			};
}


//**************************************************************************
//  THE INSTANCES
//**************************************************************************

template class devcb_read<u8>;
// The member templates defined above are visible only in this source file, so a callback of
// another type or default mask needs its own instance here, matched by an extern declaration in
// the header.
template class devcb_read<u16>;
template class devcb_read<u32>;
template class devcb_read<int>;
template class devcb_write<u8>;
template class devcb_write<u16>;
template class devcb_write<u32>;
template class devcb_write<int>;
