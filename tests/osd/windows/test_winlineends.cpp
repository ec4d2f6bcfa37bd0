// The relayed streams' line ends as the host's, written in pieces that a
// write may take only part of.
#include "windows/winlineends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The pieces of the streams' bytes handed over as a writer takes them: each
// write takes at most `take` bytes of its piece's text.  What reached the
// host, and whether every byte was counted taken.
std::string write_in_pieces(std::string const &bytes, std::size_t piece_size, std::size_t take, std::size_t *counted)
{
	osd_win::host_line_ends ends;
	std::string out;
	std::size_t head = 0;
	*counted = 0;
	while (head < bytes.size())
	{
		std::string const piece = bytes.substr(head, piece_size);
		std::string const text = ends.text(piece);
		std::size_t const done = std::min(take, text.size());
		out += text.substr(0, done);
		std::size_t const taken = ends.taken(piece, done);
		head += taken;
		*counted += taken;
		if (!done)
			break;
	}
	return out;
}

TEST(WinLineEnds, WholeWritesMakeEachLineEndTheHosts)
{
	osd_win::host_line_ends ends;
	EXPECT_EQ(ends.text("a\nb\n\n"), "a\r\nb\r\n\r\n");
	EXPECT_EQ(ends.taken("a\nb\n\n", 9), 5u);
	// a carriage return the program wrote stays, as in text mode
	EXPECT_EQ(ends.text("x\r\n"), "x\r\r\n");
}

TEST(WinLineEnds, AWriteCutInsideALineEndGoesOnWithoutASecondCarriageReturn)
{
	osd_win::host_line_ends ends;
	// "ab\r" of "ab\r\ncd" taken: two bytes whole, the line end begun
	EXPECT_EQ(ends.taken("ab\ncd", 3), 2u);
	EXPECT_EQ(ends.text("\ncd"), "\ncd");
	EXPECT_EQ(ends.taken("\ncd", 3), 3u);
	// and nothing carried after that
	EXPECT_EQ(ends.text("\n"), "\r\n");
	// a write that takes nothing of a begun line end keeps it begun
	EXPECT_EQ(ends.taken("ab\ncd", 3), 2u);
	EXPECT_EQ(ends.taken("\ncd", 0), 0u);
	EXPECT_EQ(ends.text("\ncd"), "\ncd");
}

TEST(WinLineEnds, EveryCutGivesTheHostTextOnceAndCountsEveryByte)
{
	std::string const bytes = "one\ntwo\r\n\n\nthree\nx";
	std::string whole;
	for (char const c : bytes)
		whole += (c == '\n') ? std::string("\r\n") : std::string(1, c);
	struct pieces { std::size_t piece, take; };
	for (pieces const p : std::vector<pieces>{ { 4, 1 }, { 4, 2 }, { 4, 3 }, { 4, 4 }, { 5, 5 }, { 3, 4 }, { 2, 1 }, { 1, 1 }, { 64, 7 } })
	{
		std::size_t counted = 0;
		EXPECT_EQ(write_in_pieces(bytes, p.piece, p.take, &counted), whole) << "pieces of " << p.piece << ", writes of " << p.take;
		EXPECT_EQ(counted, bytes.size()) << "pieces of " << p.piece << ", writes of " << p.take;
	}
}

} // namespace
