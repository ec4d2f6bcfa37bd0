// Output notifications over TCP: a server on 127.0.0.1 streams every change
// of a named output to its clients as "name = value\r" lines and takes pause
// and save-state requests from them.
#pragma once

#include <string_view>

// Reads one client request, "vorn_message = id,value" (tokens separated by
// blanks and '=', the identifier and value by ','; trailing characters such
// as a line end are ignored).  False when the text is not such a request.
bool parse_output_request(std::string_view text, int &id, int &value);

// The port the server listens on.
constexpr int OUTPUT_NETWORK_PORT = 8000;

class osd_module;

// the port of a network provider not yet started (tests use free ports)
void output_network_set_port(osd_module &module, int port);
// carries out the requests received so far (what every frame does)
void output_network_process_requests(osd_module &module);
