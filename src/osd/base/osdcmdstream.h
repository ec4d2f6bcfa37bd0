// Text files that commands are read from line by line (a debugger command
// file), which may be FIFOs another program writes to at its own pace.
#pragma once

#include <istream>
#include <memory>
#include <string>

// Opens the file for reading as a text stream; null when it cannot be
// opened.  A FIFO is opened without waiting for a writer, and every read
// waits for data in short pieces that look at the console events' exit
// request (osdentry.h): once one is made, the stream ends as if the file
// had, and the machine goes on to take the request.
std::unique_ptr<std::istream> osd_open_command_stream(std::string const &path);
