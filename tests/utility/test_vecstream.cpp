#include "vecstream.h"

#include "strformat.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

std::string_view text_of(std::vector<char> const &data)
{
	return std::string_view(data.data(), data.size());
}

TEST(vecstream, new_stream_is_empty)
{
	util::ovectorstream str;
	EXPECT_TRUE(str.good());
	EXPECT_TRUE(str.contents().empty());
	EXPECT_EQ(str.tellp(), 0);

	util::ovectorstream appending(std::ios_base::app);
	EXPECT_TRUE(appending.contents().empty());
	EXPECT_EQ(appending.tellp(), 0);
}

TEST(vecstream, contents_are_the_written_data)
{
	util::ovectorstream str;
	str << "hello";
	EXPECT_EQ(text_of(str.contents()), "hello");
	EXPECT_EQ(str.tellp(), 5);

	// writing on after contents grows the data again
	str << ", world";
	EXPECT_EQ(text_of(str.contents()), "hello, world");

	std::string const longer(1000, 'x');
	str << longer;
	EXPECT_EQ(str.contents().size(), 1012U);
	EXPECT_EQ(text_of(str.contents()).substr(12), longer);
}

TEST(vecstream, threshold_keeps_data_after_a_rewind)
{
	util::ovectorstream str;
	str << "hello";
	str.seekp(0);
	str << "ab";
	EXPECT_EQ(str.tellp(), 2);
	EXPECT_EQ(text_of(str.contents()), "abllo");   // written before and never overwritten

	// the put position survives contents
	str << "c";
	EXPECT_EQ(text_of(str.contents()), "abclo");
	str << "defg";
	EXPECT_EQ(text_of(str.contents()), "abcdefg");
}

TEST(vecstream, message_reuse_keeps_the_storage)
{
	util::ovectorstream str;
	util::format_to_stream(str, "first message %d", 12345);
	str.put('\0');
	char const *const storage = str.contents().data();
	EXPECT_STREQ(storage, "first message 12345");

	for (int i = 0; i < 3; ++i)
	{
		str.seekp(0);
		EXPECT_EQ(util::format_to_stream(str, "msg %d", i), 5);
		str.put('\0');
		EXPECT_EQ(str.contents().data(), storage);   // same capacity, no new storage
		EXPECT_STREQ(str.contents().data(), ("msg " + std::to_string(i)).c_str());
	}
}

TEST(vecstream, seeking_the_put_position)
{
	util::ovectorstream str;
	str << "abcdef";

	// relative and end positions; the end is the threshold
	str.seekp(1);
	str.seekp(2, std::ios_base::cur);
	EXPECT_EQ(str.tellp(), 3);
	str.seekp(-1, std::ios_base::end);
	EXPECT_EQ(str.tellp(), 5);
	str << "X";
	EXPECT_EQ(text_of(str.contents()), "abcdeX");

	// no position before the start or past the storage
	str.seekp(-100, std::ios_base::cur);
	EXPECT_TRUE(str.fail());
	str.clear();
	str.seekp(std::streamoff(1) << 30);
	EXPECT_TRUE(str.fail());
	str.clear();
	EXPECT_EQ(str.tellp(), 6);

	// an output-only stream refuses reading positions
	auto *const buf = str.rdbuf();
	EXPECT_EQ(buf->pubseekoff(0, std::ios_base::beg, std::ios_base::in), std::streampos(-1));
	EXPECT_EQ(buf->pubseekoff(0, std::ios_base::cur, std::ios_base::in | std::ios_base::out), std::streampos(-1));
}

TEST(vecstream, append_mode_writes_only_at_the_end)
{
	util::ovectorstream str(std::ios_base::app);
	str << "abc";
	str.seekp(0);
	EXPECT_TRUE(str.fail());
	str.clear();
	str.seekp(0, std::ios_base::end);
	EXPECT_TRUE(str.good());
	str << "d";
	EXPECT_EQ(text_of(str.contents()), "abcd");
}

} // anonymous namespace
