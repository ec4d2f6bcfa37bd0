// consumer_registry: who takes the machine's pixels, sound or user
// interface right now.  Whatever consumes one of them (a window, a movie, a
// snapshot about to be taken, the burn-in map, a script that reads the
// screen or the sound, the debugger, the web server, the host's sound
// output) holds a handle while it consumes; the devices and managers that
// could save work ask the registry whether anyone holds one.  Skipping is
// never seen: what skips work is told when a first consumer comes, before
// the consumer looks, and makes then what it left out (the screens draw the
// frames they missed from what the video chip kept of them), so that what
// may consume at a moment nothing announces (a script, the debugger) takes
// its handle only when it first looks.

#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

enum class consumer_kind : int
{
	pixels,         // every screen's pixels (a movie, the burn-in map, a script, the debugger)
	shown_pixels,   // the pixels of the screens a render target shows (a window)
	sound,          // the final mix
	ui,             // the user interface's frames
	count
};

class consumer_registry
{
	using counts = std::array<int, int(consumer_kind::count)>;
	using listener = std::pair<std::size_t, std::function<void (consumer_kind)>>;
	using listeners = std::vector<listener>;

public:
	// held while something consumes; released when it ends or is reset
	class handle
	{
	public:
		handle() = default;
		handle(handle &&that) noexcept : m_counts(std::move(that.m_counts)), m_kind(that.m_kind) {}
		handle &operator=(handle &&that) noexcept
		{
			if (this != &that)
			{
				reset();
				m_counts = std::move(that.m_counts);
				m_kind = that.m_kind;
			}
			return *this;
		}
		handle(handle const &) = delete;
		handle &operator=(handle const &) = delete;
		~handle() { reset(); }

		void reset()
		{
			if (std::shared_ptr<counts> const held = m_counts.lock())
				--(*held)[int(m_kind)];
			m_counts.reset();
		}
		bool held() const { return !m_counts.expired(); }

	private:
		friend class consumer_registry;
		handle(std::shared_ptr<counts> const &counts, consumer_kind kind) : m_counts(counts), m_kind(kind) { ++(*counts)[int(kind)]; }

		// a handle may outlive the machine (a script engine's): it then
		// holds nothing
		std::weak_ptr<counts> m_counts;
		consumer_kind m_kind = consumer_kind::pixels;
	};

	// told of the kind whenever its first consumer comes, before the
	// consumer looks; held while the subscription lives
	using first_consumer_delegate = std::function<void (consumer_kind)>;
	class subscription
	{
	public:
		subscription() = default;
		subscription(subscription &&that) noexcept : m_listeners(std::move(that.m_listeners)), m_id(that.m_id) {}
		subscription &operator=(subscription &&that) noexcept
		{
			if (this != &that)
			{
				reset();
				m_listeners = std::move(that.m_listeners);
				m_id = that.m_id;
			}
			return *this;
		}
		subscription(subscription const &) = delete;
		subscription &operator=(subscription const &) = delete;
		~subscription() { reset(); }

		void reset()
		{
			if (std::shared_ptr<listeners> const held = m_listeners.lock())
				std::erase_if(*held, [this] (listener const &each) { return each.first == m_id; });
			m_listeners.reset();
		}

	private:
		friend class consumer_registry;
		subscription(std::shared_ptr<listeners> const &list, std::size_t id) : m_listeners(list), m_id(id) {}

		std::weak_ptr<listeners> m_listeners;
		std::size_t m_id = 0;
	};
	[[nodiscard]] subscription on_first_consumer(first_consumer_delegate callback)
	{
		m_listeners->emplace_back(++m_last_id, std::move(callback));
		return subscription(m_listeners, m_last_id);
	}

	[[nodiscard]] handle acquire(consumer_kind kind)
	{
		bool const first = !consumed(kind);
		handle result(m_counts, kind);
		if (first)
		{
			// a copy: a listener may subscribe or end its subscription
			listeners const told = *m_listeners;
			for (listener const &each : told)
				each.second(kind);
		}
		return result;
	}

	// holds a handle of the kind in the slot while the condition is true,
	// none while it is false
	void hold_while(handle &slot, consumer_kind kind, bool condition)
	{
		if (!condition)
			slot.reset();
		else if (!slot.held())
			slot = acquire(kind);
	}

	bool consumed(consumer_kind kind) const { return (*m_counts)[int(kind)] != 0; }
	// any pixels at all: of every screen or of the shown ones
	bool pixels_consumed() const { return consumed(consumer_kind::pixels) || consumed(consumer_kind::shown_pixels); }

private:
	std::shared_ptr<counts> m_counts = std::make_shared<counts>();
	std::shared_ptr<listeners> m_listeners = std::make_shared<listeners>();
	std::size_t m_last_id = 0;
};

using consumer_handle = consumer_registry::handle;
