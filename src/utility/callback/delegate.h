// Delegates: a target function bound to the object it runs on, with a name
// text saying what it calls.
//
// Everything a member-function call needs (virtual dispatch, base-class
// adjustment, adjustor thunks) is worked out once, when the object becomes
// known, into a plain code address and an adjusted object pointer.  A call is
// then a single indirect call with the object as first argument.
//
// A delegate may be built before its object exists and bound later against a
// `delegate_late_bind` object; a type mismatch then raises
// `binding_type_exception`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

// How member-function pointers are turned into calls.
//
// 0: the Itanium C++ ABI on x86-64 (GCC and Clang): a member-function pointer
//    is {ptr, adj}; an odd ptr is a virtual function whose slot lies at byte
//    offset ptr - 1 of the object's table of virtual functions, and adj is
//    added to the object pointer.  It is resolved at bind time and a member
//    function is called like a free function taking the object first.
// 1: portable: the member-function pointer is kept as it is and called
//    through the language on every call (one extra indirect call).
//
// Define VORN_DELEGATE_PORTABLE to 1 for the whole build to force the
// portable form; other hosts get it automatically.
#if !defined(VORN_DELEGATE_PORTABLE)
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#define VORN_DELEGATE_PORTABLE 0
#else
#define VORN_DELEGATE_PORTABLE 1
#endif
#endif

// Member and static functions are called through an untyped function pointer
// by design; keep the sanitizer's function-type check out of the call path.
#if defined(__clang__)
#define VORN_DELEGATE_CALL_ATTRIBUTES __attribute__((no_sanitize("function")))
#else
#define VORN_DELEGATE_CALL_ATTRIBUTES
#endif

// Builds the function and name arguments of a delegate constructor from one
// qualified name: VORN_FUNC(my_device::data_r) gives
// &my_device::data_r, "my_device::data_r".
#define VORN_FUNC(x) &x, #x


// The polymorphic base of every class that delegates can be late-bound to.
class delegate_late_bind
{
public:
	virtual ~delegate_late_bind() = default;
};


// Thrown when a delegate is late-bound to an object that is not of the class
// its target function expects.
class binding_type_exception : public std::bad_cast
{
public:
	binding_type_exception(std::type_info const &target_type, std::type_info const &actual_type);

	virtual char const *what() const noexcept override;

	std::type_info const &target_type() const noexcept { return *m_target_type; }
	std::type_info const &actual_type() const noexcept { return *m_actual_type; }

private:
	std::string m_message;
	std::type_info const *m_target_type;
	std::type_info const *m_actual_type;
};


// A member-function pointer taken apart.  The fields cover every common
// representation: a code address alone (8 bytes), with a this adjustment
// (16), or with a virtual-base adjustment as well (24).  On the Itanium ABI
// the code address field holds ptr (odd for a virtual function) and the this
// delta holds adj.
struct delegate_mfp
{
	std::uint64_t m_function = 0;   // code address, or table offset + 1 when odd (Itanium)
	std::int32_t m_this_delta = 0;  // added to the object pointer
	std::int32_t m_vptr_offset = 0; // where the object keeps its virtual-base table pointer
	std::int32_t m_vt_index = 0;    // byte offset of the displacement in that table; 0: no virtual base
	std::int32_t m_size = 0;        // 8, 16 or 24: which of the fields the source carried

	bool isnull() const noexcept { return !m_function; }

	// Equal when the code addresses and all adjustments agree; adjustments a
	// shorter representation lacks count as 0, and the virtual-base pointer
	// offset only matters with a virtual base.
	bool operator==(delegate_mfp const &that) const noexcept;
};


// Adjusts the object pointer for the member function and returns the code
// address a call should go to.  Walks jumps and, when the callee receives the
// object in the first argument register, adjustor thunks; an unrecognised
// shape is returned as it is, since it still dispatches correctly when called
// with the adjusted object.
void (*resolve_member_function_pointer(delegate_mfp const &mfp, void *&object, bool object_first = true))();


// Everything about a delegate that does not depend on its signature: copying,
// equality and late binding are shared by all signatures.
class delegate_base
{
public:
	using generic_function = void (*)();
	using late_bind_converter = void *(*)(delegate_late_bind &);

	// true when the delegate has no target at all
	bool isnull() const noexcept { return !m_function && !m_static_function && mfp_isnull(); }
	explicit operator bool() const noexcept { return !isnull(); }

	// true when the target is a member or static function and an object is set
	bool has_object() const noexcept { return m_object != nullptr; }
	void *object() const noexcept { return m_object; }
	char const *name() const noexcept { return m_name; }
	bool is_mfp() const noexcept { return !mfp_isnull(); }
	bool is_functoid() const noexcept { return m_functoid != nullptr; }
	bool has_late_binder() const noexcept { return m_latebinder != nullptr; }

	// Converts the object to the target's class (throwing
	// binding_type_exception on a mismatch, leaving the delegate unchanged)
	// and re-resolves a member function for it.  A delegate without a late
	// binder keeps its object.
	void bind_to_instance(delegate_late_bind &object);

	// Same target function and same object; names and functoids take no part.
	bool operator==(delegate_base const &that) const noexcept;

protected:
	struct functoid_ops
	{
		void *(*clone)(void const *);
		void (*destroy)(void *) noexcept;
	};
	using rebinder = void (*)(delegate_base &) noexcept;

	delegate_base() noexcept = default;
	delegate_base(delegate_base const &that);
	delegate_base(delegate_base &&that) noexcept;
	delegate_base &operator=(delegate_base const &that);
	delegate_base &operator=(delegate_base &&that) noexcept;
	~delegate_base() { reset_functoid(); }

	// member function: mfp points at the compiler's member-function pointer
	// of mfp_size bytes; stub is the call stub of the portable form
	void init_member(void const *mfp, std::size_t mfp_size, void *object, late_bind_converter converter, char const *name, bool object_first, generic_function stub);

	bool mfp_isnull() const noexcept;
	void reset_functoid() noexcept;

	generic_function m_function = nullptr;     // what a call jumps to
	void *m_object = nullptr;                  // first argument of every call
	late_bind_converter m_latebinder = nullptr;
	generic_function m_static_function = nullptr;
#if VORN_DELEGATE_PORTABLE
	alignas(std::max_align_t) unsigned char m_mfp[sizeof(delegate_mfp)] = { };
#else
	delegate_mfp m_mfp;
#endif
	void *m_functoid = nullptr;                // owned copy of a callable object
	functoid_ops const *m_functoid_ops = nullptr;
	rebinder m_rebinder = nullptr;             // re-derives function and object from m_functoid
	char const *m_name = nullptr;
	bool m_object_first = true;                // the callee takes the object in its first argument register

	template <typename T> static void *clone_functoid(void const *functoid) { return new T(*static_cast<T const *>(functoid)); }
	template <typename T> static void destroy_functoid(void *functoid) noexcept { delete static_cast<T *>(functoid); }
	template <typename T> static constexpr functoid_ops s_functoid_ops{ &clone_functoid<T>, &destroy_functoid<T> };

	[[noreturn]] static void throw_binding_type_exception(std::type_info const &target, std::type_info const &actual);

	// One converter per target class: RTTI checks that the late-bind object
	// really is (or contains) a T.
	template <typename T>
	static void *late_bind_convert(delegate_late_bind &object)
	{
		T *const result = dynamic_cast<T *>(&object);
		if (!result)
			throw_binding_type_exception(typeid(T), typeid(object));
		return const_cast<void *>(static_cast<void const volatile *>(result));
	}

	template <typename T>
	static constexpr late_bind_converter converter_for() noexcept
	{
		if constexpr (std::is_class_v<std::remove_cv_t<T>>)
			return &late_bind_convert<std::remove_cv_t<T>>;
		else
			return nullptr;
	}

	template <typename T>
	static void *untyped(T *object) noexcept
	{
		return const_cast<void *>(static_cast<void const volatile *>(object));
	}
};


// A callable object other than a delegate, invocable with the delegate's
// arguments, its result converting to the delegate's result.  (A concept, so
// that the delegate test comes first and stops the others for delegates.)
template <typename F, typename ReturnType, typename... Params>
concept delegate_functoid =
		!std::is_base_of_v<delegate_base, std::remove_cvref_t<F>> &&
		!std::is_member_pointer_v<std::decay_t<F>> &&
		std::is_copy_constructible_v<std::decay_t<F>> &&
		std::is_invocable_r_v<ReturnType, std::decay_t<F> &, Params...>;


template <typename Signature> class bound_delegate;

template <typename ReturnType, typename... Params>
class bound_delegate<ReturnType (Params...)> : public delegate_base
{
#if VORN_DELEGATE_PORTABLE
	using stub_type = ReturnType (*)(delegate_base const &, Params...);
#else
	using stub_type = ReturnType (*)(void *, Params...);
#endif

	// With a class result returned through memory the object arrives in the
	// second argument register, so adjustor thunks are not taken apart.
	static constexpr bool s_object_first = std::is_void_v<ReturnType> || std::is_scalar_v<ReturnType> || std::is_reference_v<ReturnType>;

public:
	using return_type = ReturnType;

	bound_delegate() noexcept = default;
	bound_delegate(bound_delegate const &) = default;
	bound_delegate(bound_delegate &&) noexcept = default;
	bound_delegate &operator=(bound_delegate const &) = default;
	bound_delegate &operator=(bound_delegate &&) noexcept = default;

	// copy, then late-bind the copy to an object
	bound_delegate(bound_delegate const &that, delegate_late_bind &object) : bound_delegate(that) { bind_to_instance(object); }

	// member functions; the class may still be incomplete here
	template <class C>
	bound_delegate(ReturnType (C::*func)(Params...), char const *name, std::type_identity_t<C> *object = nullptr)
	{
		init_member(&func, sizeof(func), untyped(object), converter_for<C>(), name, s_object_first, member_stub<C, decltype(func)>());
	}

	template <class C>
	bound_delegate(ReturnType (C::*func)(Params...) const, char const *name, std::type_identity_t<C> const *object = nullptr)
	{
		init_member(&func, sizeof(func), untyped(object), converter_for<C>(), name, s_object_first, member_stub<C const, decltype(func)>());
	}

	// static functions taking the object as their first parameter
	template <class C>
	bound_delegate(ReturnType (*func)(C *, Params...), char const *name, std::type_identity_t<C> *object = nullptr)
	{
		init_static(func, name, untyped(object), converter_for<C>());
	}

	template <class C>
	bound_delegate(ReturnType (*func)(C &, Params...), char const *name, std::type_identity_t<C> *object = nullptr)
	{
		init_static(func, name, untyped(object), converter_for<C>());
	}

	// callable objects (lambdas, function objects, function pointers,
	// reference wrappers), held by value
	template <typename F> requires delegate_functoid<F, ReturnType, Params...>
	bound_delegate(F &&functoid, char const *name = nullptr)
	{
		using stored = std::decay_t<F>;
		m_functoid = new stored(std::forward<F>(functoid));
		m_functoid_ops = &s_functoid_ops<stored>;
		m_rebinder = &rebind_functoid<stored>;
		m_name = name;
		rebind_functoid<stored>(*this);
	}

	// the call: one indirect call, nothing checked
	VORN_DELEGATE_CALL_ATTRIBUTES ReturnType operator()(Params... args) const
	{
#if VORN_DELEGATE_PORTABLE
		return reinterpret_cast<stub_type>(m_function)(*this, std::forward<Params>(args)...);
#else
		return reinterpret_cast<stub_type>(m_function)(m_object, std::forward<Params>(args)...);
#endif
	}

private:
	template <typename F>
	void init_static(F func, char const *name, void *object, late_bind_converter converter)
	{
		m_name = name;
		m_object = object;
		m_latebinder = converter;
		m_static_function = reinterpret_cast<generic_function>(func);
#if VORN_DELEGATE_PORTABLE
		m_function = reinterpret_cast<generic_function>(&static_stub<F>);
#else
		// a pointer or reference first parameter is passed like the untyped object
		m_function = m_static_function;
#endif
	}

	template <typename T>
	static ReturnType functoid_stub(void *functoid, Params... args)
	{
		if constexpr (std::is_void_v<ReturnType>)
			(*static_cast<T *>(functoid))(std::forward<Params>(args)...);
		else
			return (*static_cast<T *>(functoid))(std::forward<Params>(args)...);
	}

#if VORN_DELEGATE_PORTABLE
	template <typename T>
	static ReturnType portable_functoid_stub(delegate_base const &self, Params... args)
	{
		return functoid_stub<T>(static_cast<bound_delegate const &>(self).m_object, std::forward<Params>(args)...);
	}

	template <typename F>
	static ReturnType static_stub(delegate_base const &self, Params... args)
	{
		bound_delegate const &d = static_cast<bound_delegate const &>(self);
		return call_static(reinterpret_cast<F>(d.m_static_function), d.m_object, std::forward<Params>(args)...);
	}

	template <class C>
	static ReturnType call_static(ReturnType (*func)(C *, Params...), void *object, Params... args)
	{
		return func(static_cast<C *>(object), std::forward<Params>(args)...);
	}

	template <class C>
	static ReturnType call_static(ReturnType (*func)(C &, Params...), void *object, Params... args)
	{
		return func(*static_cast<C *>(object), std::forward<Params>(args)...);
	}

	template <class C, typename M>
	static ReturnType portable_member_stub(delegate_base const &self, Params... args)
	{
		bound_delegate const &d = static_cast<bound_delegate const &>(self);
		M func;
		std::memcpy(&func, d.m_mfp, sizeof(func));
		return (static_cast<C *>(d.m_object)->*func)(std::forward<Params>(args)...);
	}

	template <class C, typename M>
	static constexpr generic_function member_stub() noexcept
	{
		return reinterpret_cast<generic_function>(&portable_member_stub<C, M>);
	}

	template <typename T>
	static void rebind_functoid(delegate_base &self) noexcept
	{
		bound_delegate &d = static_cast<bound_delegate &>(self);
		d.m_object = d.m_functoid;
		d.m_function = reinterpret_cast<generic_function>(&portable_functoid_stub<T>);
	}
#else
	template <class C, typename M>
	static constexpr generic_function member_stub() noexcept { return nullptr; }

	template <typename T>
	static void rebind_functoid(delegate_base &self) noexcept
	{
		bound_delegate &d = static_cast<bound_delegate &>(self);
		d.m_object = d.m_functoid;
		d.m_function = reinterpret_cast<generic_function>(&functoid_stub<T>);
	}
#endif
};


// The framework's general delegate type.
template <typename Signature>
using delegate = bound_delegate<Signature>;
