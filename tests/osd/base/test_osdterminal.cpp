// The terminal's reads and writes: interrupted calls tried again, output
// continued until all of it is taken, and stopped at the first write that
// takes nothing or fails.

#include "osdterminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace {

// what the fake host calls answer in turn; past the end they take nothing
std::vector<long> g_answers;
std::string g_written;
std::size_t g_calls = 0;

// the next answer: a count, or -1 with errno set
long next_answer()
{
	if (g_calls >= g_answers.size())
		return 0;
	long const answer = g_answers[g_calls++];
	if (answer >= 0)
		return answer;
	errno = int(-answer);
	return -1;
}

long scripted_write(char const *text, std::size_t size)
{
	long const taken = std::min<long>(next_answer(), long(size));
	if (taken > 0)
		g_written.append(text, std::size_t(taken));
	return taken;
}

long scripted_read(void *buffer, std::size_t size)
{
	return next_answer();
}

TEST(Terminal, WritesGoOnUntilAllIsTakenOrOneFails)
{
	// answers: a byte count taken, or minus an errno value
	struct row { std::vector<long> answers; char const *written; std::size_t calls; } const rows[] =
	{
		{ { 10 }, "abcdefghij", 1 },
		{ { 3, 4, 3 }, "abcdefghij", 3 },                  // partial writes continue
		{ { 2, -EINTR, -EINTR, 8 }, "abcdefghij", 4 },     // interruptions are tried again
		{ { 4, -EIO, 6 }, "abcd", 2 },                     // a failure ends it
		{ { 4, 0, 6 }, "abcd", 2 },                        // so does a write taking nothing
	};
	for (row const &r : rows)
	{
		g_answers = r.answers;
		g_written.clear();
		g_calls = 0;
		osd::terminal::write_all(&scripted_write, "abcdefghij", 10);
		EXPECT_EQ(r.written, g_written) << r.answers.size();
		EXPECT_EQ(r.calls, g_calls) << r.answers.size();
	}

	// nothing to write: no call
	g_answers = { -EIO };
	g_calls = 0;
	osd::terminal::write_all(&scripted_write, "", 0);
	EXPECT_EQ(0u, g_calls);
}

TEST(Terminal, ReadsAreTriedAgainOnlyWhileInterrupted)
{
	struct row { std::vector<long> answers; long result; std::size_t calls; } const rows[] =
	{
		{ { 1 }, 1, 1 },
		{ { -EINTR, -EINTR, 1 }, 1, 3 },
		{ { 0 }, 0, 1 },            // the end of input
		{ { -EIO, 1 }, -1, 1 },     // an error is the answer
	};
	char byte = 0;
	for (row const &r : rows)
	{
		g_answers = r.answers;
		g_calls = 0;
		EXPECT_EQ(r.result, osd::terminal::read_retrying(&scripted_read, &byte, 1)) << r.answers.size();
		EXPECT_EQ(r.calls, g_calls) << r.answers.size();
	}
}

} // anonymous namespace
