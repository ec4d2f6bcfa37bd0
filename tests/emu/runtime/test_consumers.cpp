// Tests of the registry of what consumes the pixels, the sound and the user
// interface.

#include "runtime/consumers.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Each kind is consumed exactly while one handle of it lives; the others
// stay unconsumed, and two handles of a kind need both to end.
TEST(consumer_registry, a_kind_is_consumed_while_any_handle_of_it_lives)
{
	for (consumer_kind const kind : { consumer_kind::pixels, consumer_kind::shown_pixels, consumer_kind::sound, consumer_kind::ui })
	{
		SCOPED_TRACE(int(kind));
		consumer_registry registry;
		consumer_handle first = registry.acquire(kind);
		{
			consumer_handle const second = registry.acquire(kind);
			first.reset();
			EXPECT_TRUE(registry.consumed(kind));
		}
		EXPECT_FALSE(registry.consumed(kind));
		first = registry.acquire(kind);
		for (consumer_kind const other : { consumer_kind::pixels, consumer_kind::shown_pixels, consumer_kind::sound, consumer_kind::ui })
			EXPECT_EQ(other == kind, registry.consumed(other));
		bool const pixels = (kind == consumer_kind::pixels) || (kind == consumer_kind::shown_pixels);
		EXPECT_EQ(pixels, registry.pixels_consumed());
	}
}

// A moved handle carries the one count with it; assigning over a held
// handle ends the first one's consumption.
TEST(consumer_registry, a_moved_handle_keeps_one_count)
{
	consumer_registry registry;
	consumer_handle sound = registry.acquire(consumer_kind::sound);
	consumer_handle moved(std::move(sound));
	EXPECT_FALSE(sound.held());
	sound.reset();
	EXPECT_TRUE(registry.consumed(consumer_kind::sound));
	moved = registry.acquire(consumer_kind::ui);
	EXPECT_FALSE(registry.consumed(consumer_kind::sound));
	EXPECT_TRUE(registry.consumed(consumer_kind::ui));
}

// A standing condition holds one handle however often it is restated.
TEST(consumer_registry, hold_while_holds_one_handle_while_its_condition_is_true)
{
	consumer_registry registry;
	consumer_handle slot;
	consumer_handle other = registry.acquire(consumer_kind::pixels);
	registry.hold_while(slot, consumer_kind::pixels, true);
	registry.hold_while(slot, consumer_kind::pixels, true);
	other.reset();
	EXPECT_TRUE(registry.consumed(consumer_kind::pixels));
	registry.hold_while(slot, consumer_kind::pixels, false);
	EXPECT_FALSE(registry.consumed(consumer_kind::pixels));
	EXPECT_FALSE(slot.held());
}

// A handle that outlives its machine's registry (a script engine's) ends
// without touching it.
TEST(consumer_registry, a_handle_may_outlive_its_registry)
{
	consumer_handle survivor;
	{
		auto registry = std::make_unique<consumer_registry>();
		survivor = registry->acquire(consumer_kind::pixels);
	}
	EXPECT_FALSE(survivor.held());
	survivor.reset();
}

// What skips work while nobody consumes is told when a kind's first
// consumer comes, before the consumer looks, and only then: a second
// consumer of the kind finds the work done; after the last one leaves, the
// next is a first again.  An ended subscription is told nothing, and one
// may outlive its registry.
TEST(consumer_registry, the_first_consumer_of_a_kind_is_told_before_it_looks)
{
	std::vector<consumer_kind> told;
	consumer_registry::subscription survivor;
	{
		consumer_registry registry;
		consumer_registry::subscription subscription = registry.on_first_consumer([&told, &registry] (consumer_kind kind)
		{
			told.push_back(kind);
			// the newcomer already counts when the listener is told
			EXPECT_TRUE(registry.consumed(kind));
		});
		consumer_handle first = registry.acquire(consumer_kind::pixels);
		consumer_handle second = registry.acquire(consumer_kind::pixels);
		consumer_handle sound = registry.acquire(consumer_kind::sound);
		EXPECT_EQ((std::vector<consumer_kind>{ consumer_kind::pixels, consumer_kind::sound }), told);
		first.reset();
		second.reset();
		consumer_handle again = registry.acquire(consumer_kind::pixels);
		EXPECT_EQ(3u, told.size());
		again.reset();
		subscription.reset();
		consumer_handle unheard = registry.acquire(consumer_kind::pixels);
		EXPECT_EQ(3u, told.size());
		survivor = registry.on_first_consumer([] (consumer_kind) {});
	}
	survivor.reset();
}

} // anonymous namespace
