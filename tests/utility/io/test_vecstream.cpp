#include "vecstream.h"

#include "strformat.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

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

std::string read_all(util::vectorstream &str)
{
	std::string result;
	char c;
	while (str.get(c))
		result.push_back(c);
	return result;
}

TEST(vecstream, read_back_what_was_written)
{
	util::vectorstream str;
	EXPECT_EQ(str.get(), std::char_traits<char>::eof());   // nothing to read yet
	str.clear();

	str.write("hello", 5);
	EXPECT_EQ(str.contents().size(), 5U);
	str.seekg(0);
	EXPECT_TRUE(str.good());
	EXPECT_EQ(read_all(str), "hello");
	EXPECT_TRUE(str.eof());
	str.clear();

	// rewriting the start keeps the threshold at 5
	str.seekp(0);
	str.write("ab", 2);
	str.seekg(0);
	EXPECT_EQ(read_all(str), "abllo");
	str.clear();
	EXPECT_EQ(str.rdbuf()->pubseekoff(0, std::ios_base::end, std::ios_base::in), std::streampos(5));

	// more data after a read: the get area follows the threshold
	str.seekp(0, std::ios_base::end);
	str.write("!?", 2);
	str.seekg(4);
	EXPECT_EQ(read_all(str), "o!?");
}

TEST(vecstream, seek_limits)
{
	util::vectorstream str;
	str.reserve(64);
	ASSERT_EQ(str.rdbuf()->contents().capacity(), 64U);
	str.write("hello", 5);
	auto *const buf = str.rdbuf();

	// reading stops at the threshold, writing at the end of the storage
	EXPECT_EQ(buf->pubseekpos(5, std::ios_base::in), std::streampos(5));
	EXPECT_EQ(buf->pubseekpos(6, std::ios_base::in), std::streampos(-1));
	EXPECT_EQ(buf->pubseekoff(-1, std::ios_base::beg, std::ios_base::out), std::streampos(-1));
	EXPECT_EQ(buf->pubseekpos(65, std::ios_base::out), std::streampos(-1));
	EXPECT_EQ(buf->pubseekoff(1, std::ios_base::cur, std::ios_base::in | std::ios_base::out), std::streampos(-1));
	EXPECT_EQ(buf->pubseekoff(0, std::ios_base::cur, std::ios_base::in | std::ios_base::out), std::streampos(-1));

	// a write position past the data moves the threshold there; the gap reads as zeros
	EXPECT_EQ(buf->pubseekpos(8, std::ios_base::out), std::streampos(8));
	EXPECT_EQ(buf->pubseekpos(7, std::ios_base::in), std::streampos(7));
	EXPECT_EQ(buf->pubseekpos(64, std::ios_base::out), std::streampos(64));
	EXPECT_EQ(buf->pubseekoff(0, std::ios_base::end, std::ios_base::in), std::streampos(64));
	str.seekg(3);
	std::string const rest = read_all(str);
	EXPECT_EQ(rest, std::string("lo") + std::string(59, '\0'));

	// seeking both positions together
	str.clear();
	EXPECT_EQ(buf->pubseekpos(2, std::ios_base::in | std::ios_base::out), std::streampos(2));
	str.put('L');
	EXPECT_EQ(str.get(), 'L');
	EXPECT_EQ(str.tellg(), 3);
	EXPECT_EQ(str.tellp(), 3);
}

TEST(vecstream, putting_back)
{
	// read-only over a given vector: only the byte that was there goes back
	util::vectorbuf input(std::ios_base::in);
	input.vec(std::vector<char>{ 'a', 'b', 'c' });
	EXPECT_EQ(input.sputbackc('z'), std::char_traits<char>::eof());   // at the start
	EXPECT_EQ(input.sbumpc(), 'a');
	EXPECT_EQ(input.sputbackc('z'), std::char_traits<char>::eof());
	EXPECT_EQ(input.sputbackc('a'), 'a');
	EXPECT_EQ(input.sbumpc(), 'a');
	EXPECT_EQ(input.sungetc(), 'a');
	EXPECT_EQ(input.sgetc(), 'a');
	EXPECT_EQ(input.pubseekoff(0, std::ios_base::end, std::ios_base::in), std::streampos(3));
	EXPECT_EQ(input.sgetc(), std::char_traits<char>::eof());
	EXPECT_EQ(input.pubseekoff(0, std::ios_base::beg, std::ios_base::out), std::streampos(-1));

	// with writing, a different byte replaces the one before the read position
	util::vectorstream both;
	both.write("abc", 3);
	both.seekg(0);
	EXPECT_EQ(both.rdbuf()->sputbackc('z'), std::char_traits<char>::eof());
	EXPECT_EQ(both.get(), 'a');
	EXPECT_EQ(both.rdbuf()->sputbackc('b'), 'b');
	EXPECT_EQ(both.get(), 'b');
	both.seekg(0);
	EXPECT_EQ(read_all(both), "bbc");
}

TEST(vecstream, reserve_and_clear_keep_the_storage)
{
	// the pattern of a saved state: reserve the exact size once, then write
	// and read it back again and again without allocating
	util::vectorstream str;
	str.reserve(40);
	str.clear_contents();
	str.seekg(0);
	str.seekp(0);
	char const *const storage = str.rdbuf()->contents().data();
	ASSERT_NE(storage, nullptr);
	for (char fill = 'a'; fill < 'd'; ++fill)
	{
		str.seekp(0);
		std::string const state(40, fill);
		str.write(state.data(), state.size());
		str.seekg(0);
		std::string back(40, '\0');
		str.read(back.data(), back.size());
		EXPECT_TRUE(str.good());
		EXPECT_EQ(back, state);
		EXPECT_EQ(str.rdbuf()->contents().data(), storage);
	}

	// reserving more keeps what was written
	str.reserve(100);
	EXPECT_EQ(str.contents().size(), 40U);
	EXPECT_EQ(str.contents()[39], 'c');
	EXPECT_GE(str.contents().capacity(), 100U);

	// clearing forgets the data: nothing to read
	str.clear_contents();
	EXPECT_TRUE(str.contents().empty());
	EXPECT_EQ(str.get(), std::char_traits<char>::eof());
}

// a memory snapshot's capture: room for exactly its state, the same size
// again kept as it is and written over (no clearing of what it held), a
// larger or smaller size given storage of its own
TEST(vecstream, reserve_exactly_keeps_storage_of_the_same_size)
{
	util::vectorstream str;
	str.reserve_exactly(40);
	EXPECT_EQ(str.capacity(), 40U);
	EXPECT_TRUE(str.contents().empty());
	str.write(std::string(40, 'a').data(), 40);
	char const *const storage = str.rdbuf()->contents().data();

	// the same size: nothing written counts, the old characters stay under
	// what is written next, and reading gives only that
	str.reserve_exactly(40);
	EXPECT_EQ(str.rdbuf()->contents().data(), storage);
	EXPECT_TRUE(str.contents().empty());
	EXPECT_EQ(str.get(), std::char_traits<char>::eof());
	str.clear();
	str.write("bcd", 3);
	EXPECT_EQ(read_all(str), "bcd");
	str.clear();
	str.reserve_exactly(40);
	str.write(std::string(40, 'e').data(), 40);
	EXPECT_TRUE(str.good());
	EXPECT_EQ(read_all(str), std::string(40, 'e'));
	EXPECT_EQ(str.rdbuf()->contents().data(), storage);

	// another size: storage of exactly that size
	for (std::size_t size : { std::size_t(100), std::size_t(10) })
	{
		str.clear();
		str.reserve_exactly(size);
		EXPECT_EQ(str.capacity(), size);
		EXPECT_TRUE(str.contents().empty());
		str.write(std::string(size, 'f').data(), std::streamsize(size));
		EXPECT_TRUE(str.good());
		EXPECT_EQ(read_all(str), std::string(size, 'f'));
	}
}

TEST(vecstream, replaced_vector_positions)
{
	// a replaced vector is data already written; at-end mode writes after it
	util::vectorstream at_end(std::ios_base::in | std::ios_base::out | std::ios_base::ate);
	at_end.vec(std::vector<char>{ 'x', 'y' });
	EXPECT_EQ(at_end.tellp(), 2);
	at_end << "z";
	EXPECT_EQ(read_all(at_end), "xyz");

	util::vectorstream plain;
	plain.vec(std::vector<char>{ 'x', 'y' });
	EXPECT_EQ(plain.tellp(), 0);
	plain << "Q";
	EXPECT_EQ(read_all(plain), "Qy");

	util::vectorstream empty;
	empty.vec(std::vector<char>());
	EXPECT_EQ(empty.get(), std::char_traits<char>::eof());
}

} // anonymous namespace
