// consumer_registry: who takes the machine's pixels, sound or user
// interface right now.  Whatever consumes one of them (a window, a movie, a
// snapshot about to be taken, the burn-in map, a script that reads the
// screen or the sound, the debugger, the web server, the host's sound
// output) holds a handle while it consumes; the devices and managers that
// could save work ask the registry whether anyone holds one.

#pragma once

#include <array>
#include <memory>

enum class consumer_kind : int
{
	pixels,         // every screen's pixels (a movie, the burn-in map, a script's read)
	shown_pixels,   // the pixels of the screens a render target shows (a window)
	sound,          // the final mix
	ui,             // the user interface's frames
	count
};

class consumer_registry
{
	using counts = std::array<int, int(consumer_kind::count)>;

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

	[[nodiscard]] handle acquire(consumer_kind kind) { return handle(m_counts, kind); }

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
};

using consumer_handle = consumer_registry::handle;
