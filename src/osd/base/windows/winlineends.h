// The relayed streams' bytes as the host's text: each "\n" as "\r\n", as
// the C library's text mode writes them.  The relay hands the text over a
// piece at a time, and a write may take only part of a piece: what it took
// is counted in the streams' bytes, and a line end cut between its "\r" and
// its "\n" goes on with the "\n" alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace osd_win {

class host_line_ends
{
public:
	// The host text of a piece, the streams' bytes from the first one not
	// yet taken whole.
	std::string text(std::string_view piece) const
	{
		std::string text;
		text.reserve(piece.size() + piece.size() / 16);
		for (char const c : piece)
		{
			if (c == '\n')
				text.push_back('\r');
			text.push_back(c);
		}
		// the "\r" of the first line end went with the piece before
		if (m_carriage_out && !piece.empty() && (piece.front() == '\n'))
			text.erase(0, 1);
		return text;
	}

	// How many of the piece's bytes the first `done` bytes of its text hold
	// whole; a line end cut after its "\r" is remembered for the next piece.
	std::size_t taken(std::string_view piece, std::size_t done)
	{
		// in the piece's whole host text, its first "\r" included
		if (m_carriage_out && !piece.empty() && (piece.front() == '\n'))
			++done;
		m_carriage_out = false;
		std::size_t host = 0, count = 0;
		for (char const c : piece)
		{
			std::size_t const length = (c == '\n') ? 2 : 1;
			if (host + length > done)
			{
				m_carriage_out = (done > host);
				break;
			}
			host += length;
			++count;
		}
		return count;
	}

private:
	bool m_carriage_out = false;
};

} // namespace osd_win
