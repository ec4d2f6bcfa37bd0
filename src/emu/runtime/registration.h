// The handle of a registration with the running machine that ends with the
// part holding it.
#pragma once

#include <functional>
#include <memory>
#include <utility>

// The handle of a notifier or log callback registered by a part of the
// machine that can go before the machine does (the debugger's parts, whose
// construction can end in a fatal error): destroying the handle takes the
// registration back.  A handle that outlives the machine's lists does nothing.
class machine_registration
{
public:
	machine_registration() noexcept = default;
	machine_registration(std::weak_ptr<void> entry, std::function<void ()> undo) noexcept
		: m_entry(std::move(entry)), m_undo(std::move(undo))
	{
	}
	machine_registration(machine_registration const &) = delete;
	machine_registration(machine_registration &&that) noexcept = default;
	~machine_registration() { release(); }

	machine_registration &operator=(machine_registration const &) = delete;
	machine_registration &operator=(machine_registration &&that) noexcept
	{
		if (this != &that)
		{
			release();
			m_entry = std::move(that.m_entry);
			m_undo = std::move(that.m_undo);
			that.m_entry.reset();
			that.m_undo = nullptr;
		}
		return *this;
	}

	bool active() const noexcept { return bool(m_undo) && !m_entry.expired(); }
	void release() noexcept
	{
		std::function<void ()> undo = std::move(m_undo);
		m_undo = nullptr;
		if (undo && !m_entry.expired())
			undo();
		m_entry.reset();
	}

private:
	std::weak_ptr<void> m_entry;
	std::function<void ()> m_undo;
};
