// Replaces the program's allocation operators with counting ones.  Include
// it in exactly one source file of a test program.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

// Every allocation of the program is counted, so that a test can show that
// a path allocates nothing.
namespace {
std::size_t allocation_count = 0;
std::size_t large_allocation_count = 0;   // of 64 KiB or more
}

void *operator new(std::size_t size)
{
	++allocation_count;
	if (size >= 65536)
		++large_allocation_count;
	if (void *const p = std::malloc(size ? size : 1))
		return p;
	throw std::bad_alloc();
}

void *operator new[](std::size_t size) { return operator new(size); }

// the replaced operators pair malloc with free, which the compiler cannot
// see through once they are inlined
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
