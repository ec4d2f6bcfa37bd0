// Notifier lists: callables registered with an object that tells them about
// changes, each registration held alive by a subscription handle.  Ending a
// subscription frees its slot; a subscription that outlives the list only
// drops its weak reference.
#pragma once

#include "delegate.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace util {

// The handle of one registration.  Moving it moves the registration;
// destroying it (or assigning over it) ends the registration.
class notifier_subscription
{
public:
	notifier_subscription() noexcept = default;
	notifier_subscription(std::weak_ptr<int> token, std::vector<std::uint32_t> *bitmap, unsigned index) noexcept
		: m_token(std::move(token)), m_bitmap(bitmap), m_index(index)
	{
	}
	notifier_subscription(notifier_subscription const &) = delete;
	notifier_subscription(notifier_subscription &&that) noexcept
		: m_token(std::move(that.m_token)), m_bitmap(that.m_bitmap), m_index(that.m_index)
	{
		that.m_bitmap = nullptr;
	}
	~notifier_subscription() { release(); }

	notifier_subscription &operator=(notifier_subscription const &) = delete;
	notifier_subscription &operator=(notifier_subscription &&that) noexcept
	{
		if (this != &that)
		{
			release();
			m_token = std::move(that.m_token);
			m_bitmap = that.m_bitmap;
			m_index = that.m_index;
			that.m_bitmap = nullptr;
		}
		return *this;
	}

	// whether the registration is live: not moved from and the list still exists
	bool active() const noexcept { return m_bitmap && !m_token.expired(); }

	// ends the registration now; a second call, or one after the list has
	// gone, only drops the link
	void unsubscribe() noexcept { release(); }

private:
	void release() noexcept
	{
		if (m_bitmap)
		{
			if (std::shared_ptr<int> const alive = m_token.lock())
				(*m_bitmap)[m_index >> 5] &= ~(std::uint32_t(1) << (m_index & 31));
		}
		m_bitmap = nullptr;
		m_token.reset();
	}

	std::weak_ptr<int> m_token;
	std::vector<std::uint32_t> *m_bitmap = nullptr;
	unsigned m_index = 0;
};


// The list itself: slots of callables and a bitmap of the live ones.  Slots
// freed by ended subscriptions are reused.
template <typename... Params>
class notifier
{
public:
	using callback = delegate<void (Params...)>;

	notifier() : m_token(std::make_shared<int>(0)) { }
	notifier(notifier const &) = delete;
	notifier &operator=(notifier const &) = delete;
	~notifier() { m_token.reset(); }

	[[nodiscard]] notifier_subscription subscribe(callback &&cb)
	{
		unsigned index = 0;
		while (index < m_slots.size() && is_live(index))
			++index;
		if (index == m_slots.size())
			m_slots.emplace_back(std::move(cb));
		else
			m_slots[index] = std::move(cb);
		if ((index >> 5) >= m_bitmap.size())
			m_bitmap.resize((index >> 5) + 1, 0);
		m_bitmap[index >> 5] |= std::uint32_t(1) << (index & 31);
		return notifier_subscription(m_token, &m_bitmap, index);
	}

	// calls every live callable in slot order; a callable may end its own
	// subscription or add new ones while it runs
	void operator()(Params... args) const
	{
		for (unsigned index = 0; index < m_slots.size(); ++index)
			if (is_live(index))
				m_slots[index](args...);
	}

	unsigned live_count() const
	{
		unsigned count = 0;
		for (unsigned index = 0; index < m_slots.size(); ++index)
			count += is_live(index) ? 1 : 0;
		return count;
	}

private:
	bool is_live(unsigned index) const
	{
		return ((index >> 5) < m_bitmap.size()) && ((m_bitmap[index >> 5] >> (index & 31)) & 1);
	}

	std::shared_ptr<int> m_token;
	std::vector<std::uint32_t> m_bitmap;
	std::vector<callback> m_slots;
};

} // namespace util
