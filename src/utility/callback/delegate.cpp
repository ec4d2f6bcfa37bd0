// Delegates: binding, copying, equality and member-function pointer resolution.
#include "delegate.h"

#include <sstream>
#include <stdexcept>

#if !VORN_DELEGATE_PORTABLE && !defined(__x86_64__)
#error "The resolved delegate form needs the Itanium C++ ABI on x86-64; define VORN_DELEGATE_PORTABLE=1"
#endif


//**************************************************************************
//  binding_type_exception
//**************************************************************************

binding_type_exception::binding_type_exception(std::type_info const &target_type, std::type_info const &actual_type)
	: m_target_type(&target_type)
	, m_actual_type(&actual_type)
{
	std::ostringstream os;
	os << "Error performing late bind of function expecting type " << target_type.name() << " to instance of type " << actual_type.name();
	m_message = std::move(os).str();
}

char const *binding_type_exception::what() const noexcept
{
	return m_message.c_str();
}


//**************************************************************************
//  member-function pointers
//**************************************************************************

bool delegate_mfp::operator==(delegate_mfp const &that) const noexcept
{
	if (m_function != that.m_function)
		return false;

	// a representation that does not carry an adjustment has it as 0
	std::int32_t const delta_a = (m_size >= 16) ? m_this_delta : 0;
	std::int32_t const delta_b = (that.m_size >= 16) ? that.m_this_delta : 0;
	if (delta_a != delta_b)
		return false;
	std::int32_t const index_a = (m_size >= 24) ? m_vt_index : 0;
	std::int32_t const index_b = (that.m_size >= 24) ? that.m_vt_index : 0;
	if (index_a != index_b)
		return false;
	return !index_a || (m_vptr_offset == that.m_vptr_offset);
}


namespace {

#if !VORN_DELEGATE_PORTABLE

// Code bytes are read one at a time and only as far as the bytes before them
// form the start of the instruction being matched, so nothing is read beyond
// the end of an instruction that is really there.

// endbr64: the landing pad of indirect branch tracking
bool starts_with_endbr64(unsigned char const *code) noexcept
{
	return (code[0] == 0xf3) && (code[1] == 0x0f) && (code[2] == 0x1e) && (code[3] == 0xfa);
}

std::int32_t read_s32(unsigned char const *p) noexcept
{
	std::int32_t result;
	std::memcpy(&result, p, sizeof(result));
	return result;
}

// Follows jumps (jmp rel32 or rel8) and adjustor thunks (add or sub of a
// constant to rdi followed by a jump) until real code is reached.  When the start
// carries an endbr64 landing pad the code was built for indirect branch
// tracking; a target without one is then not taken, because it could not be
// reached by an indirect call.
std::uintptr_t follow_jumps(std::uintptr_t address, char *&object, bool object_first) noexcept
{
	bool const landing_pads = starts_with_endbr64(reinterpret_cast<unsigned char const *>(address));
	for (int steps = 0; steps < 16; ++steps)
	{
		unsigned char const *p = reinterpret_cast<unsigned char const *>(address);
		if (starts_with_endbr64(p))
			p += 4;

		std::intptr_t delta = 0;
		if (object_first && (p[0] == 0x48) && ((p[1] == 0x83) || (p[1] == 0x81)) && ((p[2] == 0xc7) || (p[2] == 0xef)))
		{
			// add rdi, imm (ModRM c7) or sub rdi, imm (ModRM ef); 83: imm8, 81: imm32
			std::intptr_t const imm = (p[1] == 0x83) ? std::intptr_t(std::int8_t(p[3])) : std::intptr_t(read_s32(p + 3));
			delta = (p[2] == 0xc7) ? imm : -imm;
			p += (p[1] == 0x83) ? 4 : 7;
		}
		unsigned char const *target;
		if (p[0] == 0xe9)
			target = p + 5 + read_s32(p + 1); // jmp rel32
		else if (p[0] == 0xeb)
			target = p + 2 + std::int8_t(p[1]); // jmp rel8: a thunk placed right after its function
		else
			break;

		if (landing_pads && !starts_with_endbr64(target))
			break;
		address = reinterpret_cast<std::uintptr_t>(target);
		object += delta;
	}
	return address;
}

#endif

} // anonymous namespace


void (*resolve_member_function_pointer(delegate_mfp const &mfp, void *&object, bool object_first))()
{
	// adjust the object pointer for the class the function belongs to
	char *obj = static_cast<char *>(object);
	if (mfp.m_size >= 24)
	{
		if (mfp.m_vt_index)
		{
			char *const vbptr = obj + mfp.m_vptr_offset;
			char const *const vbtable = *reinterpret_cast<char const *const *>(vbptr);
			std::int32_t displacement;
			std::memcpy(&displacement, vbtable + mfp.m_vt_index, sizeof(displacement));
			obj = vbptr + displacement;
		}
		obj += mfp.m_this_delta;
	}
	else if (mfp.m_size >= 16)
	{
		obj += mfp.m_this_delta;
	}

	std::uintptr_t address = std::uintptr_t(mfp.m_function);
#if !VORN_DELEGATE_PORTABLE
	if (address & 1)
	{
		// virtual: look the slot up in the adjusted object's table
		char const *const vtable = *reinterpret_cast<char const *const *>(obj);
		std::memcpy(&address, vtable + (address - 1), sizeof(address));
	}
	address = follow_jumps(address, obj, object_first);
#endif

	object = obj;
	return reinterpret_cast<void (*)()>(address);
}


//**************************************************************************
//  delegate_base
//**************************************************************************

delegate_base::delegate_base(delegate_base const &that)
{
	if (that.m_functoid)
	{
		// a functoid is copied by value; function and object then point at the copy
		m_functoid = that.m_functoid_ops->clone(that.m_functoid);
		m_functoid_ops = that.m_functoid_ops;
		m_rebinder = that.m_rebinder;
		m_name = that.m_name;
		m_rebinder(*this);
	}
	else
	{
		m_function = that.m_function;
		m_object = that.m_object;
		m_latebinder = that.m_latebinder;
		m_static_function = that.m_static_function;
		std::memcpy(&m_mfp, &that.m_mfp, sizeof(m_mfp));
		m_name = that.m_name;
		m_object_first = that.m_object_first;
	}
}

delegate_base::delegate_base(delegate_base &&that) noexcept
{
	// every member starts empty, so taking over is a move assignment
	*this = std::move(that);
}

delegate_base &delegate_base::operator=(delegate_base const &that)
{
	if (this != &that)
	{
		delegate_base copy(that);
		*this = std::move(copy);
	}
	return *this;
}

delegate_base &delegate_base::operator=(delegate_base &&that) noexcept
{
	if (this != &that)
	{
		reset_functoid();
		m_function = that.m_function;
		m_object = that.m_object;
		m_latebinder = that.m_latebinder;
		m_static_function = that.m_static_function;
		std::memcpy(&m_mfp, &that.m_mfp, sizeof(m_mfp));
		m_functoid = that.m_functoid;
		m_functoid_ops = that.m_functoid_ops;
		m_rebinder = that.m_rebinder;
		m_name = that.m_name;
		m_object_first = that.m_object_first;
		if (m_functoid)
		{
			// the functoid now belongs here; the source is left empty
			m_rebinder(*this);
			that.m_functoid = nullptr;
			that.m_functoid_ops = nullptr;
			that.m_rebinder = nullptr;
			that.m_function = nullptr;
			that.m_object = nullptr;
		}
	}
	return *this;
}

void delegate_base::reset_functoid() noexcept
{
	if (m_functoid)
	{
		m_functoid_ops->destroy(m_functoid);
		m_functoid = nullptr;
		m_functoid_ops = nullptr;
		m_rebinder = nullptr;
	}
}

bool delegate_base::mfp_isnull() const noexcept
{
#if VORN_DELEGATE_PORTABLE
	for (unsigned char const byte : m_mfp)
	{
		if (byte)
			return false;
	}
	return true;
#else
	return m_mfp.isnull();
#endif
}

void delegate_base::init_member(void const *mfp, std::size_t mfp_size, void *object, late_bind_converter converter, char const *name, bool object_first, generic_function stub)
{
	m_name = name;
	m_latebinder = converter;
	m_object = object;
	m_object_first = object_first;
#if VORN_DELEGATE_PORTABLE
	// kept as the compiler made it and called through the language
	static_assert(sizeof(m_mfp) >= 2 * sizeof(void *));
	if (mfp_size > sizeof(m_mfp))
		throw std::length_error("member-function pointer too large for a delegate");
	std::memcpy(m_mfp, mfp, mfp_size);
	m_function = stub;
#else
	// Itanium: { ptr, adj }
	struct itanium_mfp { std::uintptr_t ptr; std::ptrdiff_t adj; } raw;
	static_assert(sizeof(raw) == 16);
	if (mfp_size != sizeof(raw))
		throw std::length_error("unexpected member-function pointer size for a delegate");
	std::memcpy(&raw, mfp, sizeof(raw));
	m_mfp.m_function = raw.ptr;
	m_mfp.m_this_delta = std::int32_t(raw.adj);
	m_mfp.m_vptr_offset = 0;
	m_mfp.m_vt_index = 0;
	m_mfp.m_size = 16;
	if (m_object && !m_mfp.isnull())
		m_function = resolve_member_function_pointer(m_mfp, m_object, m_object_first);
#endif
}

void delegate_base::bind_to_instance(delegate_late_bind &object)
{
	if (!m_latebinder)
		return;

	// the converter throws before anything is changed
	m_object = m_latebinder(object);
#if !VORN_DELEGATE_PORTABLE
	if (m_object && !m_mfp.isnull())
		m_function = resolve_member_function_pointer(m_mfp, m_object, m_object_first);
#endif
}

bool delegate_base::operator==(delegate_base const &that) const noexcept
{
	if ((m_static_function != that.m_static_function) || (m_object != that.m_object))
		return false;
#if VORN_DELEGATE_PORTABLE
	return !std::memcmp(m_mfp, that.m_mfp, sizeof(m_mfp));
#else
	return m_mfp == that.m_mfp;
#endif
}

void delegate_base::throw_binding_type_exception(std::type_info const &target, std::type_info const &actual)
{
	throw binding_type_exception(target, actual);
}
