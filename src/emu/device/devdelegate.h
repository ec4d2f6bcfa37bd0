// Device delegates: delegates that name the device they call by tag, made
// while the machine is configured and bound when it starts.
#pragma once

#include "delegate.h"
#include "device/device.h"

namespace emu {

template <typename Signature> class device_delegate;

template <typename ReturnType, typename... Params>
class device_delegate<ReturnType (Params...)> : public bound_delegate<ReturnType (Params...)>
{
	using base_type = bound_delegate<ReturnType (Params...)>;

public:
	using signature_type = ReturnType (Params...);

	// the plain forms: already bound to an object, or empty
	using base_type::base_type;

	device_delegate() noexcept = default;

	// a member function of the device named by the tag, relative to the
	// base device; a null tag names the base device itself
	template <class C>
	device_delegate(device_t &base, char const *tag, ReturnType (C::*func)(Params...), char const *name)
		: base_type(func, name, static_cast<C *>(nullptr))
		, m_base(&base)
		, m_tag(tag)
	{
	}

	template <class C>
	device_delegate(device_t &base, char const *tag, ReturnType (C::*func)(Params...) const, char const *name)
		: base_type(func, name, static_cast<C const *>(nullptr))
		, m_base(&base)
		, m_tag(tag)
	{
	}

	device_t *base_device() const noexcept { return m_base; }
	char const *device_tag() const noexcept { return m_tag; }

	// names the device to bind to, unless a base was given already
	void set_tag_reference(device_t &base, char const *tag = nullptr) noexcept
	{
		m_base = &base;
		m_tag = tag;
	}

	// finds the device and binds to it; a delegate that already has its
	// object, or that has no function at all, is left as it is
	void bind_by_tag()
	{
		if (this->has_object() || (!this->m_static_function && !this->is_mfp()) || !m_base)
			return;
		device_t &target = device_tag_reference(*m_base, m_tag).resolve();
		this->bind_to_instance(target);
	}

private:
	device_t *m_base = nullptr;
	char const *m_tag = nullptr;
};

} // namespace emu
