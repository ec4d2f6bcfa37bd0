// Fuzzing harness for the web server's request heads, run by hand and over
// the fixtures by the test suite.  Each input is taken as the bytes a client
// sent, as the server takes them: the head is cut at its first blank line
// within the size limit the server keeps, checked and parsed, its body's
// framing read, and a chunked body decoded from what follows the head, fed
// whole and again in small pieces; the whole input is also converted as a
// length.  A malformed input must be refused, never stop the host, hang, or
// allocate without bound.
//
// Built with libFuzzer (clang, VORN_LIBFUZZER defined, option
// HTTP_REQUEST_LIBFUZZER) it is a libFuzzer target; built without, it runs
// the files named on its command line, or with -n COUNT that many
// pseudo-random changes of each seed file named.

#include "server_http.h"

#include "utility/fuzz/fuzz_runner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// decodes a chunked body in pieces of the given size; the status it ends in
webpp::chunked_decoder::status decode(std::string_view body, std::size_t piece, std::string &decoded, std::size_t &used)
{
	webpp::chunked_decoder decoder;
	used = 0;
	webpp::chunked_decoder::status result = webpp::chunked_decoder::status::more;
	while ((result == webpp::chunked_decoder::status::more) && (used < body.size()))
	{
		std::size_t taken = 0;
		std::string_view const part = body.substr(used, piece);
		result = decoder.feed(part, taken);
		if ((taken > part.size()) || (decoder.body().size() > webpp::MAX_REQUEST_BODY))
		{
			std::fprintf(stderr, "the chunked decoder took more than it was given\n");
			std::abort();
		}
		used += taken;
	}
	decoded = decoder.body();
	return result;
}

void exercise(std::uint8_t const *data, std::size_t size)
{
	std::string_view const bytes(reinterpret_cast<char const *>(data), size);
	std::uint64_t length = 0;
	(void)webpp::parse_content_length(bytes, length);

	std::size_t const end = webpp::request_head_length(bytes);
	if ((end == std::string_view::npos) || (end > webpp::MAX_REQUEST_HEAD))
		return;
	std::string_view const head = bytes.substr(0, end);
	webpp::Request request;
	bool const valid = webpp::request_head_is_valid(head);
	if (!webpp::parse_request_head(head, request))
	{
		if (valid)
		{
			std::fprintf(stderr, "a head taken as valid did not parse\n");
			std::abort();
		}
		return;
	}
	(void)webpp::asks_to_close(request);
	if (!valid)
		return;

	switch (webpp::framing_of(request, length))
	{
	case webpp::body_framing::length:
		if (length <= webpp::MAX_REQUEST_BODY)
		{
			// the body is what follows the head, as far as it goes
			volatile std::size_t const body = std::min<std::size_t>(std::size_t(length), size - end);
			(void)body;
		}
		break;

	case webpp::body_framing::chunked:
		{
			// fed at once or a few bytes at a time, the decoder comes to the
			// same body, status and (when done) the same end
			std::string whole, pieces;
			std::size_t whole_used = 0, pieces_used = 0;
			auto const at_once = decode(bytes.substr(end), bytes.size(), whole, whole_used);
			auto const bitwise = decode(bytes.substr(end), 3, pieces, pieces_used);
			bool const same_end = (at_once != webpp::chunked_decoder::status::done) || (whole_used == pieces_used);
			if ((at_once != bitwise) || (whole != pieces) || !same_end)
			{
				std::fprintf(stderr, "the chunked decoder depends on how its input arrives\n");
				std::abort();
			}
		}
		break;

	default:
		break;
	}
}

} // anonymous namespace

VORN_FUZZ_ENTRY_POINTS(exercise)
