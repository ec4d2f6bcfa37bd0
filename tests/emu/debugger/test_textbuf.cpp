// The text ring: lines, sequence numbers, wrapping and dropping the oldest
// lines when either ring is full.

#include "debugger/textbuf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> kept_lines(text_buffer const &buffer)
{
	std::vector<std::string> result;
	for (u32 index = 0; index < buffer.num_lines(); index++)
		result.emplace_back(buffer.get_seqnum_line(buffer.line_index_to_seqnum(index)));
	return result;
}

TEST(text_buffer_test, a_new_or_cleared_buffer_holds_one_empty_line)
{
	auto buffer = text_buffer::create(4096, 16);
	ASSERT_TRUE(buffer);
	for (int pass = 0; pass < 2; pass++)
	{
		EXPECT_EQ(1u, buffer->num_lines());
		EXPECT_STREQ("", buffer->get_seqnum_line(0));
		EXPECT_EQ(nullptr, buffer->get_seqnum_line(1));
		EXPECT_EQ(0, buffer->max_width());
		buffer->print("abc\ndef\n");
		buffer->clear();
	}
	// rings too small to hold whole lines are refused
	EXPECT_FALSE(text_buffer::create(100, 16));
	EXPECT_FALSE(text_buffer::create(4096, 1));
}

TEST(text_buffer_test, prints_continue_lines_and_carriage_returns_rewrite_them)
{
	auto buffer = text_buffer::create(4096, 16);
	buffer->print("abc\n");
	EXPECT_EQ((std::vector<std::string>{ "abc", "" }), kept_lines(*buffer));
	EXPECT_EQ(3, buffer->max_width());
	buffer->print("ab");
	buffer->print("c\n");
	buffer->print("abc\rxy\n");
	EXPECT_EQ((std::vector<std::string>{ "abc", "abc", "xy", "" }), kept_lines(*buffer));
	std::vector<std::string> iterated;
	for (auto it = buffer->begin(); it != buffer->end(); ++it)
		iterated.emplace_back(*it);
	EXPECT_EQ((std::vector<std::string>{ "abc", "abc", "xy" }), iterated);
}

TEST(text_buffer_test, long_lines_are_cut_hard_or_wrapped_at_their_last_blank)
{
	auto buffer = text_buffer::create(4096, 16);
	buffer->print(std::string(300, 'a'));
	EXPECT_EQ((std::vector<std::string>{ std::string(250, 'a'), std::string(50, 'a') }), kept_lines(*buffer));

	buffer->clear();
	std::string text;
	for (int i = 0; i < 100; i++)
		text += char('a' + i % 26);
	text[70] = ' ';
	buffer->print_wrapped(text, 80);
	EXPECT_EQ((std::vector<std::string>{ text.substr(0, 70), text.substr(71) }), kept_lines(*buffer));
	EXPECT_EQ(70, buffer->max_width());
}

TEST(text_buffer_test, a_full_line_ring_drops_the_oldest_lines)
{
	auto buffer = text_buffer::create(4096, 4);
	for (int i = 0; i < 10; i++)
		buffer->print("line" + std::to_string(i) + "\n");
	EXPECT_EQ((std::vector<std::string>{ "line7", "line8", "line9", "" }), kept_lines(*buffer));
	EXPECT_EQ(7u, buffer->line_index_to_seqnum(0));
	EXPECT_EQ(nullptr, buffer->get_seqnum_line(6));
	buffer->clear();
	EXPECT_EQ(0u, buffer->line_index_to_seqnum(0));
}

TEST(text_buffer_test, a_line_wrapped_as_the_ring_restarts_keeps_its_carried_characters)
{
	// lines of 40 characters fill the ring until the next line must start
	// at offset 0; the one wrapped there carries "tail" with it
	auto buffer = text_buffer::create(1024, 64);
	std::string const filler(40, 'f');
	for (int i = 0; i < 1000; i++)
	{
		buffer->print_wrapped(filler + " tail" + std::string(36, 'g'), 80);
		std::vector<std::string> lines = kept_lines(*buffer);
		ASSERT_EQ(filler, lines[lines.size() - 2]) << i;
		ASSERT_EQ("tail" + std::string(36, 'g'), lines.back()) << i;
		buffer->print("\n");
	}
}

TEST(text_buffer_test, a_print_longer_than_the_ring_stays_inside_it)
{
	// the sanitizers see any write outside the ring
	auto buffer = text_buffer::create(1024, 8);
	std::string text;
	for (int i = 0; i < 5000; i++)
		text += (i % 37 == 36) ? '\n' : char('a' + i % 26);
	buffer->print(text);
	std::vector<std::string> lines = kept_lines(*buffer);
	ASSERT_GE(lines.size(), 2u);
	// every run between newlines is 36 characters; the current line is the text's last run
	EXPECT_EQ(36u, lines[lines.size() - 2].size());
	EXPECT_EQ(text.substr(text.rfind('\n') + 1), lines.back());
}

} // anonymous namespace
