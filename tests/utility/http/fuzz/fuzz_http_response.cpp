// Fuzzing harness for the HTTP client's response parser, run by hand.  The
// first byte of each input picks the size of the pieces in which the rest is
// fed to the parser, as reads from a socket would deliver it.  Malformed or
// oversized responses must end in the parser's exceptions, never in a crash,
// a hang, an access out of bounds or a body over the limit.
//
// Built with libFuzzer (clang, -fsanitize=fuzzer, VORN_LIBFUZZER defined)
// it is a libFuzzer target; built without, it runs the files named on its
// command line, or with -n COUNT that many pseudo-random changes of each
// seed file named.

#include "http_client.h"

#include "utility/fuzz/fuzz_runner.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

void exercise(std::uint8_t const *data, std::size_t size)
{
	if (!size)
		return;
	std::size_t const piece = 1 + data[0];
	++data;
	--size;

	constexpr std::size_t max_body = 65536;
	webpp::ClientBase::Response response;
	webpp::response_parser parser(response, 8192, max_body);
	try
	{
		bool complete = false;
		for (std::size_t at = 0; (at < size) && !complete; at += piece)
			complete = parser.feed(reinterpret_cast<char const *>(data) + at, std::min(piece, size - at));
		if (complete)
		{
			std::string const body(std::istreambuf_iterator<char>(response.body), std::istreambuf_iterator<char>());
			// bytes beyond a length stay in the body, but never more than the head's limit
			if (body.size() > (max_body + 8192))
				std::abort();
		}
	}
	catch (std::system_error const &)
	{
	}
	catch (std::invalid_argument const &)
	{
	}
	catch (std::out_of_range const &)
	{
	}
}

} // anonymous namespace

VORN_FUZZ_ENTRY_POINTS(exercise)
