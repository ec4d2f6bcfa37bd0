// Device callbacks: a device's input and output lines and small ports.
//
// A device declares each connection as a callback member: an input callback
// (`devcb_read`) it calls to obtain a value, or an output callback
// (`devcb_write`) it calls to deliver one.  The machine configuration binds
// each callback to targets (a device method, an I/O port, a named output, a
// processor input line); when the device starts it turns the bindings into a
// short list of ready-to-call functions.  A device never knows what its
// callbacks are connected to.
//
// Configuration code binds through the callback's binder:
//
//     uart.txd_handler().set(FUNC(my_state::txd_w));
//     uart.rts_handler().set_inputline(m_maincpu, INPUT_LINE_IRQ0).invert();
//     pia.readpa_handler().set_ioport("KEYS");
//     pia.cb2_handler().append().set_output("led0");
//
// A binding made without append() replaces every earlier binding of the
// callback; it takes effect when the configuration statement ends.
#pragma once

#include "osdcomm.h"
#include "emufwd.h"
#include "device/devdelegate.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

class output_record;


//**************************************************************************
//  HELPERS
//**************************************************************************

namespace emu::detail {

// the unsigned type of the same width
template <typename T> struct devcb_unsigned { using type = std::make_unsigned_t<T>; };
template <> struct devcb_unsigned<bool> { using type = u8; };
template <typename T> using devcb_unsigned_t = typename devcb_unsigned<std::remove_cvref_t<T>>::type;

// the unsigned type as wide as the wider of two types
template <typename A, typename B>
using devcb_wider_t = std::conditional_t<(sizeof(devcb_unsigned_t<A>) >= sizeof(devcb_unsigned_t<B>)), devcb_unsigned_t<A>, devcb_unsigned_t<B>>;

// line states (int) pass only bit 0 unless told otherwise; every other
// width passes all its bits
template <typename T> inline constexpr devcb_unsigned_t<T> devcb_default_mask = std::is_signed_v<T> ? 1 : devcb_unsigned_t<T>(~devcb_unsigned_t<T>(0));

// the call signature of a member function pointer or of a callable object
template <typename T, typename = void> struct devcb_signature { };
template <typename R, class C, typename... A> struct devcb_signature<R (C::*)(A...), void> { using type = R (A...); };
template <typename R, class C, typename... A> struct devcb_signature<R (C::*)(A...) const, void> { using type = R (A...); };
template <typename R, class C, typename... A> struct devcb_signature<R (C::*)(A...) noexcept, void> { using type = R (A...); };
template <typename R, class C, typename... A> struct devcb_signature<R (C::*)(A...) const noexcept, void> { using type = R (A...); };
template <typename R, typename... A> struct devcb_signature<R (*)(A...), void> { using type = R (A...); };
template <typename F> struct devcb_signature<F, std::void_t<decltype(&F::operator())>> : devcb_signature<decltype(&F::operator())> { };
template <typename F> using devcb_signature_t = typename devcb_signature<std::decay_t<F>>::type;

template <typename Signature> struct devcb_delegate_traits;
template <typename R, typename... A>
struct devcb_delegate_traits<R (A...)>
{
	using return_type = R;
	static constexpr std::size_t arity = sizeof...(A);
	template <std::size_t N> using arg = std::tuple_element_t<N, std::tuple<A...>>;
};

// the value a write target takes: its only parameter, or the one after the offset
template <typename Signature, std::size_t Arity = devcb_delegate_traits<Signature>::arity> struct devcb_write_value;
template <typename Signature> struct devcb_write_value<Signature, 1> { using type = typename devcb_delegate_traits<Signature>::template arg<0>; };
template <typename Signature> struct devcb_write_value<Signature, 2> { using type = typename devcb_delegate_traits<Signature>::template arg<1>; };
template <typename Signature> struct devcb_write_value<Signature, 3> { using type = typename devcb_delegate_traits<Signature>::template arg<1>; };

// the device a binding without a base names: the device being configured,
// or the callback's owner outside configuration
device_t &devcb_default_base(device_t &owner);

// A lone target that is a delegate of the callback's own value type, called
// straight from the callback with the XOR value and mask applied in place:
// one indirect call, nothing on the heap.  The first alternative is no target.
template <typename Mask, typename... Delegates>
struct devcb_direct_target
{
	std::variant<std::monostate, Delegates...> call;
	Mask xor_value = 0;
	Mask mask = 0;

	bool empty() const { return call.index() == 0; }
	template <typename T> T transformed(T value) const { return T((Mask(value) ^ xor_value) & mask); }

	// Takes a builder's delegate when it has one of the direct forms and the
	// builder transforms in the callback's own type; the XOR value is the one
	// the built function would apply.
	template <class Builder, typename Delegate>
	bool take(Builder &builder, Delegate &delegate, typename Builder::transform_type xorval)
	{
		if constexpr ((std::is_same_v<Delegate, Delegates> || ...) && std::is_same_v<typename Builder::transform_type, Mask>)
		{
			builder.set_built();
			delegate.bind_by_tag();
			call = delegate;
			xor_value = xorval;
			mask = builder.mask_value();
			return true;
		}
		else
			return false;
	}
};

} // namespace emu::detail


//**************************************************************************
//  BASES
//**************************************************************************

class devcb_base
{
public:
	virtual ~devcb_base();

	devcb_base(devcb_base const &) = delete;
	devcb_base &operator=(devcb_base const &) = delete;

	device_t &owner() const { return m_owner; }

	// prints problems of the bindings on the error channel
	virtual void check_validity(validity_checker &valid) const = 0;

protected:
	// the callback registers with its owner, so that the owner's validity
	// step checks its bindings
	explicit devcb_base(device_t &owner);

	// What every builder holds.  A builder that is destroyed without having
	// been registered registers itself, so a configuration statement takes
	// effect when it ends.
	template <class Callback>
	class builder_common
	{
	public:
		builder_common(builder_common const &) = delete;
		builder_common &operator=(builder_common const &) = delete;

		Callback &target() const { return m_target; }
		bool appends() const { return m_append; }
		bool consumed() const { return m_consumed; }
		bool built() const { return m_built; }

		// registered with the callback (or moved from): registers nothing more
		void set_consumed() { m_consumed = true; }
		// turned into the callback's function: checks nothing more
		void set_built() { m_built = true; }

	protected:
		builder_common(Callback &target, bool append) : m_target(target), m_append(append) { }
		builder_common(builder_common &&that) noexcept
			: m_target(that.m_target)
			, m_append(that.m_append)
			, m_consumed(that.m_consumed)
			, m_built(that.m_built)
		{
			that.m_consumed = true;
			that.m_built = true;
		}
		~builder_common() = default;

	private:
		Callback &m_target;
		bool const m_append;
		bool m_consumed = false;
		bool m_built = false;
	};

	// The XOR value and mask applied to the data, in the builder's own
	// width; Derived is the concrete builder, so that chained calls keep
	// its type.
	template <class Derived, typename Transform>
	class transform_common
	{
	public:
		using transform_type = Transform;

		Transform xor_value() const { return m_xor; }
		Transform mask_value() const { return m_mask; }

		Derived &exor(u64 value) { m_xor ^= Transform(value); return static_cast<Derived &>(*this); }
		Derived &mask(u64 value) { m_mask &= Transform(value); return static_cast<Derived &>(*this); }
		Derived &invert() { return exor(~u64(0)); }

	protected:
		explicit transform_common(Transform mask) : m_mask(mask) { }

		// the XOR value as the built function applies it
		Transform effective_xor() const { return m_xor & m_mask; }

	private:
		Transform m_xor = 0;
		Transform m_mask;
	};

	// What every binder offers: appending, and the targets that are device
	// methods or other callables.  Callback is the callback being bound,
	// Derived the concrete binder, so that chained calls keep its type.
	template <class Callback, class Derived>
	class binder_common
	{
	public:
		binder_common(binder_common const &) = delete;
		binder_common &operator=(binder_common const &) = delete;

		bool appends() const { return m_append; }
		bool used() const { return m_used; }

		// the next target adds to the earlier ones instead of replacing them
		Derived &append() { m_append = true; return static_cast<Derived &>(*this); }

		// a method of the device being configured
		template <typename F> requires std::is_member_function_pointer_v<std::decay_t<F>>
		auto set(F &&func, char const *name)
		{
			return make_delegate(emu::detail::devcb_default_base(m_target.owner()), nullptr, std::forward<F>(func), name);
		}

		// a method of the device of that tag, relative to the device being configured
		template <typename F> requires std::is_member_function_pointer_v<std::decay_t<F>>
		auto set(char const *tag, F &&func, char const *name)
		{
			return make_delegate(emu::detail::devcb_default_base(m_target.owner()), tag, std::forward<F>(func), name);
		}

		// a method of that device
		template <typename F> requires std::is_member_function_pointer_v<std::decay_t<F>>
		auto set(device_t &device, F &&func, char const *name)
		{
			return make_delegate(device, nullptr, std::forward<F>(func), name);
		}

		// a method of the device a finder names
		template <class Finder, typename F> requires std::is_base_of_v<finder_base, Finder> && std::is_member_function_pointer_v<std::decay_t<F>>
		auto set(Finder const &finder, F &&func, char const *name)
		{
			return make_delegate(finder.finder_base_device(), finder.finder_tag(), std::forward<F>(func), name);
		}

		// any callable object: a lambda or function object
		template <typename F> requires (!std::is_member_function_pointer_v<std::decay_t<F>>) && (!std::is_base_of_v<finder_base, std::decay_t<F>>) && (!std::is_convertible_v<F, char const *>)
		auto set(F &&func, char const *name = nullptr)
		{
			using delegate_type = emu::device_delegate<emu::detail::devcb_signature_t<F>>;
			return delegate_target(delegate_type(std::forward<F>(func), name));
		}

		// an already built device delegate
		template <typename Signature>
		auto set(emu::device_delegate<Signature> func)
		{
			return delegate_target(std::move(func));
		}

	protected:
		explicit binder_common(Callback &target) : m_target(target) { }
		~binder_common() = default;

		Callback &m_target;
		bool m_append = false;
		bool m_used = false;

	private:
		template <typename F>
		auto make_delegate(device_t &base, char const *tag, F &&func, char const *name)
		{
			using delegate_type = emu::device_delegate<emu::detail::devcb_signature_t<F>>;
			return delegate_target(delegate_type(base, tag, std::forward<F>(func), name));
		}

		template <typename Delegate>
		typename Callback::template delegate_builder<Delegate> delegate_target(Delegate &&func)
		{
			m_used = true;
			return typename Callback::template delegate_builder<Delegate>(m_target, m_append, std::move(func));
		}
	};

	// Adds the builder's target to a callback's configured targets, in place
	// of the earlier ones unless the builder appends; a builder adds once.
	template <class Creator, class Builder, class Creators>
	static void add_creator(Creators &creators, Builder &builder)
	{
		if (builder.consumed())
			return;
		if (!builder.appends())
			creators.clear();
		builder.set_consumed();
		creators.emplace_back(std::make_unique<Creator>(std::move(builder)));
	}

private:
	device_t &m_owner;
};

class devcb_read_base : public devcb_base
{
protected:
	using devcb_base::devcb_base;
};

class devcb_write_base : public devcb_base
{
protected:
	using devcb_base::devcb_base;
};


//**************************************************************************
//  INPUT CALLBACK
//**************************************************************************

template <typename Result, emu::detail::devcb_unsigned_t<Result> DefaultMask = emu::detail::devcb_default_mask<Result>>
class devcb_read : public devcb_read_base
{
public:
	using result_type = Result;
	using mask_type = emu::detail::devcb_unsigned_t<Result>;
	using func_type = std::function<Result (offs_t, mask_type)>;
	static constexpr mask_type default_mask = DefaultMask;

	// a lone delegate target returning the callback's own value type
	struct direct_target
		: emu::detail::devcb_direct_target<mask_type,
				emu::device_delegate<Result ()>,
				emu::device_delegate<Result (offs_t)>,
				emu::device_delegate<Result (offs_t, mask_type)>>
	{
		// the target's answer (only called with a target)
		Result operator()(offs_t offset, mask_type mem_mask) const
		{
			std::size_t const kind = this->call.index();
			if (kind == 1) [[likely]]
				return this->transformed((*std::get_if<1>(&this->call))());
			else if (kind == 2)
				return this->transformed((*std::get_if<2>(&this->call))(offset));
			else
				return this->transformed((*std::get_if<3>(&this->call))(offset, mem_mask));
		}
	};

	// One configured target, made by the configuration and consumed when
	// the callback is bound.
	class creator
	{
	public:
		virtual ~creator() = default;
		virtual void check_target(validity_checker &valid) const = 0;
		virtual func_type build_function() = 0;
		// fills the direct form when the target has one
		virtual bool build_direct(direct_target &target) { return false; }

		// the bits this target fills, for the overlap check
		mask_type mask() const { return m_mask; }

	protected:
		explicit creator(mask_type mask) : m_mask(mask) { }

	private:
		mask_type const m_mask;
	};

	template <class Builder>
	class creator_impl : public creator
	{
	public:
		explicit creator_impl(Builder &&builder) : creator(mask_type(builder.mask_value())), m_builder(std::move(builder)) { }
		virtual void check_target(validity_checker &valid) const override { m_builder.check_target(valid); }
		virtual func_type build_function() override { return m_builder.build(); }
		virtual bool build_direct(direct_target &target) override
		{
			if constexpr (requires { m_builder.build_direct(target); })
				return m_builder.build_direct(target);
			else
				return false;
		}

	private:
		Builder m_builder;
	};

	// a device method (or any callable) returning the value
	template <typename Delegate>
	class delegate_builder
		: public builder_common<devcb_read>
		, public transform_common<delegate_builder<Delegate>, emu::detail::devcb_wider_t<Result, typename Delegate::return_type>>
	{
		using traits = emu::detail::devcb_delegate_traits<typename Delegate::signature_type>;
		using source_type = typename Delegate::return_type;
		using transform = transform_common<delegate_builder<Delegate>, emu::detail::devcb_wider_t<Result, source_type>>;
		static_assert(traits::arity <= 2, "a read target takes at most an offset and a mask");

	public:
		delegate_builder(devcb_read &target, bool append, Delegate &&func)
			: builder_common<devcb_read>(target, append)
			, transform(typename transform::transform_type(DefaultMask & emu::detail::devcb_unsigned_t<source_type>(~emu::detail::devcb_unsigned_t<source_type>(0))))
			, m_delegate(std::move(func))
		{
		}
		delegate_builder(delegate_builder &&that) noexcept = default;
		~delegate_builder() { this->target().register_builder(*this); }

		Delegate const &delegate() const { return m_delegate; }

		void check_target(validity_checker &valid) const
		{
			devcb_read::check_delegate_target(m_delegate.base_device(), m_delegate.device_tag(), m_delegate.has_object(), m_delegate.name());
		}

		// the direct form: a delegate of the callback's own value type
		bool build_direct(direct_target &target) { return target.take(*this, m_delegate, this->effective_xor()); }

		func_type build()
		{
			this->set_built();
			m_delegate.bind_by_tag();
			auto const xorval = this->effective_xor();
			auto const maskval = this->mask_value();
			if constexpr (traits::arity == 0)
				return [cb = m_delegate, xorval, maskval] (offs_t, mask_type) { return Result((typename transform::transform_type(cb()) ^ xorval) & maskval); };
			else if constexpr (traits::arity == 1)
				return [cb = m_delegate, xorval, maskval] (offs_t offset, mask_type) { return Result((typename transform::transform_type(cb(offset)) ^ xorval) & maskval); };
			else
				return [cb = m_delegate, xorval, maskval] (offs_t offset, mask_type mem_mask) { return Result((typename transform::transform_type(cb(offset, mem_mask)) ^ xorval) & maskval); };
		}

	private:
		Delegate m_delegate;
	};

	// the current value of an I/O port
	class ioport_builder : public builder_common<devcb_read>, public transform_common<ioport_builder, u32>
	{
	public:
		ioport_builder(devcb_read &target, bool append, device_t &base, char const *tag)
			: builder_common<devcb_read>(target, append)
			, transform_common<ioport_builder, u32>(u32(DefaultMask))
			, m_base(base)
			, m_tag(tag ? tag : "")
		{
		}
		ioport_builder(ioport_builder &&that) noexcept = default;
		~ioport_builder() { this->target().register_builder(*this); }

		void check_target(validity_checker &valid) const { }
		func_type build();

	private:
		device_t &m_base;
		std::string m_tag;
	};

	// Starts a binding of this callback.
	class binder : public binder_common<devcb_read, binder>
	{
	public:
		explicit binder(devcb_read &target) : binder_common<devcb_read, binder>(target) { }

		using binder_common<devcb_read, binder>::set;

		// a fixed value
		auto set_constant(Result value)
		{
			return set([value] () { return value; }, "constant");
		}

		// the I/O port of that tag, relative to the device being configured
		ioport_builder set_ioport(char const *tag)
		{
			this->m_used = true;
			return ioport_builder(this->m_target, this->m_append, emu::detail::devcb_default_base(this->m_target.owner()), tag);
		}

		template <class Finder> requires std::is_base_of_v<finder_base, Finder>
		ioport_builder set_ioport(Finder const &finder)
		{
			this->m_used = true;
			return ioport_builder(this->m_target, this->m_append, finder.finder_base_device(), finder.finder_tag());
		}
	};

	explicit devcb_read(device_t &owner) : devcb_read_base(owner) { }
	virtual ~devcb_read() override;

	// configuration
	binder target_reference() { return binder(*this); }
	binder bind() { return binder(*this); }

	// at start: turns every binding into a function
	void bind_targets();
	void bind_targets_or_default(Result value);

	// true once bound to at least one target
	bool has_targets() const { return !m_functions.empty() || !m_direct.empty(); }

	// the value: every target's answer ORed together (targets are expected to
	// fill disjoint bits)
	Result invoke(offs_t offset, mask_type mem_mask = DefaultMask) const
	{
		// hot path: several targets are called one after the other, a lone
		// delegate target directly (there is never both)
		if (!m_functions.empty())
		{
			Result result = Result(0);
			for (func_type const &func : m_functions)
				result |= func(offset, mem_mask);
			return result;
		}
		std::size_t const kind = m_direct.call.index();
		if (kind == 1) [[likely]]
			return m_direct.transformed((*std::get_if<1>(&m_direct.call))());
		else if (kind == 2)
			return m_direct.transformed((*std::get_if<2>(&m_direct.call))(offset));
		else if (kind == 3)
			return m_direct.transformed((*std::get_if<3>(&m_direct.call))(offset, mem_mask));
		else
			return Result(0);
	}
	Result invoke() const { return invoke(0, DefaultMask); }
	Result operator()(offs_t offset, mask_type mem_mask = DefaultMask) const { return invoke(offset, mem_mask); }
	Result operator()() const { return invoke(0, DefaultMask); }

	virtual void check_validity(validity_checker &valid) const override;

	// the number of targets configured and not yet bound
	std::size_t creator_count() const { return m_creators.size(); }

private:
	template <class Builder>
	void register_builder(Builder &builder) { add_creator<creator_impl<Builder>>(m_creators, builder); }

	static void check_delegate_target(device_t const *base, char const *tag, bool has_object, char const *name);

	// the functions are declared first, so the creators are destroyed first
	std::vector<func_type> m_functions;
	direct_target m_direct;
	std::vector<std::unique_ptr<creator>> m_creators;
};


//**************************************************************************
//  OUTPUT CALLBACK
//**************************************************************************

template <typename Input, emu::detail::devcb_unsigned_t<Input> DefaultMask = emu::detail::devcb_default_mask<Input>>
class devcb_write : public devcb_write_base
{
public:
	using input_type = Input;
	using mask_type = emu::detail::devcb_unsigned_t<Input>;
	using func_type = std::function<void (offs_t, Input, mask_type)>;
	static constexpr mask_type default_mask = DefaultMask;

	// a lone delegate target taking the callback's own value type
	struct direct_target
		: emu::detail::devcb_direct_target<mask_type,
				emu::device_delegate<void (Input)>,
				emu::device_delegate<void (offs_t, Input)>,
				emu::device_delegate<void (offs_t, Input, mask_type)>>
	{
		// hands the value to the target (only called with a target)
		void operator()(offs_t offset, Input data, mask_type mem_mask) const
		{
			Input const value = this->transformed(data);
			std::size_t const kind = this->call.index();
			if (kind == 1) [[likely]]
				(*std::get_if<1>(&this->call))(value);
			else if (kind == 2)
				(*std::get_if<2>(&this->call))(offset, value);
			else
				(*std::get_if<3>(&this->call))(offset, value, mem_mask);
		}
	};

	class creator
	{
	public:
		virtual ~creator() = default;
		virtual void check_target(validity_checker &valid) const = 0;
		virtual func_type build_function() = 0;
		// fills the direct form when the target has one
		virtual bool build_direct(direct_target &target) { return false; }
	};

	template <class Builder>
	class creator_impl : public creator
	{
	public:
		explicit creator_impl(Builder &&builder) : m_builder(std::move(builder)) { }
		virtual void check_target(validity_checker &valid) const override { m_builder.check_target(valid); }
		virtual func_type build_function() override { return m_builder.build(); }
		virtual bool build_direct(direct_target &target) override
		{
			if constexpr (requires { m_builder.build_direct(target); })
				return m_builder.build_direct(target);
			else
				return false;
		}

	private:
		Builder m_builder;
	};

	// a device method (or any callable) taking the value
	template <typename Delegate>
	class delegate_builder
		: public builder_common<devcb_write>
		, public transform_common<delegate_builder<Delegate>, emu::detail::devcb_wider_t<Input, typename emu::detail::devcb_write_value<typename Delegate::signature_type>::type>>
	{
		using traits = emu::detail::devcb_delegate_traits<typename Delegate::signature_type>;
		using target_type = std::remove_cvref_t<typename emu::detail::devcb_write_value<typename Delegate::signature_type>::type>;
		using transform = transform_common<delegate_builder<Delegate>, emu::detail::devcb_wider_t<Input, target_type>>;

	public:
		delegate_builder(devcb_write &target, bool append, Delegate &&func)
			: builder_common<devcb_write>(target, append)
			, transform(typename transform::transform_type(DefaultMask & emu::detail::devcb_unsigned_t<target_type>(~emu::detail::devcb_unsigned_t<target_type>(0))))
			, m_delegate(std::move(func))
		{
		}
		delegate_builder(delegate_builder &&that) noexcept = default;
		~delegate_builder() { this->target().register_builder(*this); }

		Delegate const &delegate() const { return m_delegate; }

		void check_target(validity_checker &valid) const
		{
			devcb_write::check_delegate_target(m_delegate.base_device(), m_delegate.device_tag(), m_delegate.has_object(), m_delegate.name());
		}

		// the direct form: a delegate of the callback's own value type
		bool build_direct(direct_target &target) { return target.take(*this, m_delegate, this->effective_xor()); }

		func_type build()
		{
			using transform_type = typename transform::transform_type;
			this->set_built();
			m_delegate.bind_by_tag();
			transform_type const xorval = this->effective_xor();
			transform_type const maskval = this->mask_value();
			if constexpr (traits::arity == 1)
				return [cb = m_delegate, xorval, maskval] (offs_t, Input data, mask_type) { cb(target_type((transform_type(data) ^ xorval) & maskval)); };
			else if constexpr (traits::arity == 2)
				return [cb = m_delegate, xorval, maskval] (offs_t offset, Input data, mask_type) { cb(offset, target_type((transform_type(data) ^ xorval) & maskval)); };
			else
				return [cb = m_delegate, xorval, maskval] (offs_t offset, Input data, mask_type mem_mask) { cb(offset, target_type((transform_type(data) ^ xorval) & maskval), target_type(mem_mask)); };
		}

	private:
		Delegate m_delegate;
	};

	// a named output of the machine
	class output_builder : public builder_common<devcb_write>, public transform_common<output_builder, u32>
	{
	public:
		output_builder(devcb_write &target, bool append, device_t &base, char const *name)
			: builder_common<devcb_write>(target, append)
			, transform_common<output_builder, u32>(u32(DefaultMask))
			, m_base(base)
			, m_name(name ? name : "")
		{
		}
		output_builder(output_builder &&that) noexcept = default;
		~output_builder() { this->target().register_builder(*this); }

		void check_target(validity_checker &valid) const { }
		func_type build();

	private:
		device_t &m_base;
		std::string m_name;
	};

	// an input line of an executing device
	class inputline_builder : public builder_common<devcb_write>, public transform_common<inputline_builder, u32>
	{
	public:
		inputline_builder(devcb_write &target, bool append, device_t &base, char const *tag, int linenum)
			: builder_common<devcb_write>(target, append)
			, transform_common<inputline_builder, u32>(u32(DefaultMask))
			, m_base(base)
			, m_tag(tag ? tag : "")
			, m_linenum(linenum)
		{
		}
		inputline_builder(devcb_write &target, bool append, device_execute_interface &exec, int linenum);
		inputline_builder(inputline_builder &&that) noexcept = default;
		~inputline_builder() { this->target().register_builder(*this); }

		void check_target(validity_checker &valid) const;
		func_type build();

	private:
		device_t &m_base;
		std::string m_tag;
		device_execute_interface *m_exec = nullptr;
		int m_linenum;
	};

	// Starts a binding of this callback.
	class binder : public binder_common<devcb_write, binder>
	{
	public:
		explicit binder(devcb_write &target) : binder_common<devcb_write, binder>(target) { }

		// the named output: only a changed value is stored and told
		output_builder set_output(char const *name)
		{
			this->m_used = true;
			return output_builder(this->m_target, this->m_append, emu::detail::devcb_default_base(this->m_target.owner()), name);
		}

		// an input line of the executing device of that tag, relative to
		// the device being configured
		inputline_builder set_inputline(char const *tag, int linenum)
		{
			this->m_used = true;
			return inputline_builder(this->m_target, this->m_append, emu::detail::devcb_default_base(this->m_target.owner()), tag, linenum);
		}

		template <class Finder> requires std::is_base_of_v<finder_base, Finder>
		inputline_builder set_inputline(Finder const &finder, int linenum)
		{
			this->m_used = true;
			return inputline_builder(this->m_target, this->m_append, finder.finder_base_device(), finder.finder_tag(), linenum);
		}

		inputline_builder set_inputline(device_execute_interface &exec, int linenum)
		{
			this->m_used = true;
			return inputline_builder(this->m_target, this->m_append, exec, linenum);
		}

		// no target: drops the earlier bindings unless appending
		void set_nop()
		{
			this->m_used = true;
			if (!this->m_append)
				this->m_target.m_creators.clear();
		}
	};

	explicit devcb_write(device_t &owner) : devcb_write_base(owner) { }
	virtual ~devcb_write() override;

	// configuration
	binder target_reference() { return binder(*this); }
	binder bind() { return binder(*this); }

	// at start: turns every binding into a function
	void bind_targets();
	void bind_targets_or_nothing();

	bool has_targets() const { return !m_functions.empty() || !m_direct.empty(); }

	// once bound: the device whose method is the line's lone target, when
	// the line hands it the value unchanged; none for anything else
	device_t *sole_target_device() const
	{
		if (m_direct.call.index() != 1 || m_direct.xor_value != 0)
			return nullptr;
		auto const &delegate = *std::get_if<1>(&m_direct.call);
		if (!delegate.base_device())
			return nullptr;
		return &device_tag_reference(*delegate.base_device(), delegate.device_tag()).resolve();
	}

	// once bound: true when the line's lone target is that method of that
	// device and the line hands it the value unchanged
	template <class C>
	bool drives(C &device, void (C::*method)(Input)) const
	{
		if (m_direct.call.index() != 1 || m_direct.xor_value != 0)
			return false;
		return *std::get_if<1>(&m_direct.call) == emu::device_delegate<void (Input)>(method, nullptr, &device);
	}

	// hands the value to every target in binding order
	void invoke(offs_t offset, Input data, mask_type mem_mask = DefaultMask) const
	{
		// hot path: a lone delegate target is called directly, other targets
		// one call each.  A line's targets nearly all take the state alone,
		// so that form is tested first, then several targets.
		std::size_t const kind = m_direct.call.index();
		if constexpr (std::is_signed_v<Input>)
		{
			if (kind == 1) [[likely]]
			{
				(*std::get_if<1>(&m_direct.call))(m_direct.transformed(data));
				return;
			}
			else if (kind == 0)
			{
				for (func_type const &func : m_functions)
					func(offset, data, mem_mask);
				return;
			}
		}
		switch (kind)
		{
		case 1:
			(*std::get_if<1>(&m_direct.call))(m_direct.transformed(data));
			return;
		case 2:
			(*std::get_if<2>(&m_direct.call))(offset, m_direct.transformed(data));
			return;
		case 3:
			(*std::get_if<3>(&m_direct.call))(offset, m_direct.transformed(data), mem_mask);
			return;
		default:
			for (func_type const &func : m_functions)
				func(offset, data, mem_mask);
			return;
		}
	}
	void invoke(Input data) const { invoke(0, data, DefaultMask); }
	void operator()(offs_t offset, Input data, mask_type mem_mask = DefaultMask) const { invoke(offset, data, mem_mask); }
	void operator()(Input data) const { invoke(0, data, DefaultMask); }

	virtual void check_validity(validity_checker &valid) const override;

	std::size_t creator_count() const { return m_creators.size(); }

private:
	template <class Builder>
	void register_builder(Builder &builder) { add_creator<creator_impl<Builder>>(m_creators, builder); }

	static void check_delegate_target(device_t const *base, char const *tag, bool has_object, char const *name);

	std::vector<func_type> m_functions;
	direct_target m_direct;
	std::vector<std::unique_ptr<creator>> m_creators;
};


//**************************************************************************
//  THE INSTANCES
//**************************************************************************

using devcb_read8 = devcb_read<u8>;
using devcb_read16 = devcb_read<u16>;
using devcb_read32 = devcb_read<u32>;
using devcb_read_line = devcb_read<int>;

using devcb_write8 = devcb_write<u8>;
using devcb_write16 = devcb_write<u16>;
using devcb_write32 = devcb_write<u32>;
using devcb_write_line = devcb_write<int>;

// built once, in devcb.cpp
extern template class devcb_read<u8>;
extern template class devcb_read<u16>;
extern template class devcb_read<u32>;
extern template class devcb_read<int>;
extern template class devcb_write<u8>;
extern template class devcb_write<u16>;
extern template class devcb_write<u32>;
extern template class devcb_write<int>;
