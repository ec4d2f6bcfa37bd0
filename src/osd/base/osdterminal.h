// The console the program was started from, as a terminal a line editor
// drives: raw keys in, terminal sequences out.
#pragma once

#include <cstddef>

namespace osd::terminal {

// whether standard input is an interactive terminal
bool is_interactive();

// keys arrive one by one without echo or line editing, and the output takes
// terminal sequences; false when the terminal cannot be switched
bool enter_raw_mode();

// the mode from before the last successful enter_raw_mode
void restore_mode();

// the width in columns, 80 when the terminal does not say
int columns();

// up to size bytes of standard input, an interrupted read tried again: the
// count, 0 at the end of input, negative on an error
long read_input(void *buffer, std::size_t size);

// all of the text to standard output, as far as it takes it
void write_output(char const *text, std::size_t size);

// What each host's read_input and write_output are made of, given the host's
// one read of standard input or write of standard output (the count, or
// negative with errno set): a read tried again while interrupted; writes
// tried again while interrupted and continued until all is taken, up to the
// first that takes nothing or fails.
using read_function = long (*)(void *buffer, std::size_t size);
using write_function = long (*)(char const *text, std::size_t size);
long read_retrying(read_function read, void *buffer, std::size_t size);
void write_all(write_function write, char const *text, std::size_t size);

} // namespace osd::terminal
