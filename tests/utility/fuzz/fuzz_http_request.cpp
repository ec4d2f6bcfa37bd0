// Fuzzing harness for the web server's request heads, run by hand and over
// the fixtures by the test suite.  Each input is taken as the bytes a client
// sent: the head is cut at its first blank line within the size limit the
// server keeps, parsed, and its "Content-Length" converted; the whole input
// is also converted as a length.  A malformed input must be refused, never
// stop the host, hang, or allocate without bound.
//
// Built with libFuzzer (clang, VORN_LIBFUZZER defined, option
// HTTP_REQUEST_LIBFUZZER) it is a libFuzzer target; built without, it runs
// the files named on its command line, or with -n COUNT that many
// pseudo-random changes of each seed file named.

#include "server_http.h"

#include "utility/fuzz/fuzz_runner.h"

#include <algorithm>
#include <string_view>

namespace {

void exercise(std::uint8_t const *data, std::size_t size)
{
	std::string_view const bytes(reinterpret_cast<char const *>(data), size);
	std::uint64_t length = 0;
	(void)webpp::parse_content_length(bytes, length);

	std::size_t const end = bytes.find("\r\n\r\n");
	if ((end == std::string_view::npos) || ((end + 4) > webpp::MAX_REQUEST_HEAD))
		return;
	webpp::Request request;
	if (!webpp::parse_request_head(bytes.substr(0, end + 4), request))
		return;
	auto const field = request.headers.find("content-length");
	if ((field != request.headers.end()) && webpp::parse_content_length(field->second, length) && (length <= webpp::MAX_REQUEST_BODY))
	{
		// the body is what follows the head, as far as it goes
		volatile std::size_t const body = std::min<std::size_t>(std::size_t(length), size - end - 4);
		(void)body;
	}
	(void)webpp::asks_to_close(request);
}

} // anonymous namespace

VORN_FUZZ_ENTRY_POINTS(exercise)
