// Replaces the program's allocation operators with counting ones.  Include
// it in exactly one source file of a test program.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <malloc.h>
#include <new>

// Every allocation of the program is counted, so that a test can show that
// a path allocates nothing.
namespace {
std::size_t allocation_count = 0;
std::size_t large_allocation_count = 0;   // of 64 KiB or more
std::size_t live_bytes = 0;               // usable bytes not yet freed
}

void *operator new(std::size_t size)
{
	++allocation_count;
	if (size >= 65536)
		++large_allocation_count;
	if (void *const p = std::malloc(size ? size : 1))
	{
		live_bytes += malloc_usable_size(p);
		return p;
	}
	throw std::bad_alloc();
}

void *operator new[](std::size_t size) { return operator new(size); }

// the replaced operators pair malloc with free, which the compiler cannot
// see through once they are inlined
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void *p) noexcept
{
	if (p)
	{
		live_bytes -= malloc_usable_size(p);
		std::free(p);
	}
}
void operator delete[](void *p) noexcept { operator delete(p); }
void operator delete(void *p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void *p, std::size_t) noexcept { operator delete(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
