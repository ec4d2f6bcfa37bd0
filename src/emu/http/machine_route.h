// The "/api/machine" route: what the HTTP server tells about the running
// machine.
#pragma once

#include <string>

class http_manager;
class running_machine;

// the route's pattern; the web server holds it from its start, answering
// 503 while no machine runs
constexpr char const MACHINE_ROUTE[] = "/api/machine";

// the route's body, written compactly: {"name": the machine's basename,
// "devices": [the tag of every device, the root first, depth first]}
std::string machine_info_json(running_machine const &machine);

// puts the route on the server; the machine clears the server's routes
// before it leaves its run loop, so the route never outlives it
void add_machine_route(http_manager &http, running_machine const &machine);
