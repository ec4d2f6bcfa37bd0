// The sampling profiler's report: the samples' stacks counted, the thirty
// most frequent printed with their share on standard output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// the text after an address in the report (" (name+0x0010)"); start
// receives the start of the function holding the address, 0 when unknown
using profile_symbol_text = std::function<std::string (std::uintptr_t address, std::uintptr_t &start)>;

// entries of stride words each: word 0 the count of addresses, then the
// addresses from the innermost frame outwards; the first address of every
// entry is replaced by its function's start
void print_profile_report(std::uintptr_t *buffer, std::size_t entries, std::size_t stride, profile_symbol_text const &symbol);
