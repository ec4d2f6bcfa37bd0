// A map of bounded size that forgets what was used least recently: the
// caches of the selection menus (icons, system information, software lists)
// keep a fixed number of entries and drop the oldest when a new one comes.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace util {

template <typename Key, typename Value, typename Hash = std::hash<Key>, typename Equal = std::equal_to<Key>>
class lru_cache_map
{
public:
	using value_type = std::pair<Key const, Value>;

	explicit lru_cache_map(std::size_t capacity) : m_capacity(capacity) { }

	lru_cache_map(lru_cache_map const &) = delete;
	lru_cache_map &operator=(lru_cache_map const &) = delete;

	std::size_t capacity() const noexcept { return m_capacity; }
	std::size_t size() const noexcept { return m_index.size(); }
	bool empty() const noexcept { return m_index.empty(); }

	// the value of a key, now the most recently used; null when absent
	Value *find(Key const &key)
	{
		auto const found = m_index.find(key);
		if (found == m_index.end())
			return nullptr;
		m_order.splice(m_order.end(), m_order, found->second);
		return &found->second->second;
	}

	// inserts a value unless the key is present (then the stored value
	// stays); either way the entry becomes the most recently used.  Entries
	// least recently used go first while the map is full.
	template <typename... Params>
	std::pair<Value *, bool> emplace(Key const &key, Params &&... args)
	{
		if (Value *const present = find(key))
			return { present, false };
		while (!m_order.empty() && (m_index.size() >= m_capacity))
		{
			m_index.erase(m_order.front().first);
			m_order.pop_front();
		}
		m_order.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(std::forward<Params>(args)...));
		auto const last = std::prev(m_order.end());
		m_index.emplace(key, last);
		return { &last->second, true };
	}

	// the value of a key, made with its default when absent
	Value &operator[](Key const &key) { return *emplace(key).first; }

	bool erase(Key const &key)
	{
		auto const found = m_index.find(key);
		if (found == m_index.end())
			return false;
		m_order.erase(found->second);
		m_index.erase(found);
		return true;
	}

	void clear()
	{
		m_index.clear();
		m_order.clear();
	}

	// least recently used first
	auto begin() const { return m_order.begin(); }
	auto end() const { return m_order.end(); }

private:
	using order_list = std::list<value_type>;

	std::size_t m_capacity;
	order_list m_order;
	std::unordered_map<Key, typename order_list::iterator, Hash, Equal> m_index;
};

} // namespace util
