// The least-recently-used cache map: a lookup makes an entry the newest, an
// insertion into a full map drops the oldest first.

#include "lrucache.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<int> keys_oldest_first(util::lru_cache_map<int, std::string> const &map)
{
	std::vector<int> keys;
	for (auto const &entry : map)
		keys.push_back(entry.first);
	return keys;
}

TEST(LruCacheMap, LookupsRefreshAndInsertionsEvictTheOldest)
{
	util::lru_cache_map<int, std::string> map(3);
	map.emplace(1, "one");
	map.emplace(2, "two");
	map.emplace(3, "three");
	EXPECT_EQ(3U, map.size());

	// 1 becomes the newest, so 2 is dropped for 4
	ASSERT_NE(nullptr, map.find(1));
	EXPECT_EQ("one", *map.find(1));
	map.emplace(4, "four");
	EXPECT_EQ((std::vector<int>{ 3, 1, 4 }), keys_oldest_first(map));
	EXPECT_EQ(nullptr, map.find(2));

	// a key already there keeps its value and becomes the newest
	auto const [value, added] = map.emplace(3, "other");
	EXPECT_FALSE(added);
	EXPECT_EQ("three", *value);
	EXPECT_EQ((std::vector<int>{ 1, 4, 3 }), keys_oldest_first(map));

	EXPECT_TRUE(map.erase(1));
	EXPECT_FALSE(map.erase(1));
	map[5] = "five";
	EXPECT_EQ(3U, map.size());
	map.clear();
	EXPECT_TRUE(map.empty());
}

} // anonymous namespace
