// Replaces the program's allocation operators with counting ones.  Include
// it in exactly one source file of a test program.
//
// Every form of operator new and delete is replaced (plain, array, nothrow,
// aligned and sized), so that whichever form the library picks to allocate,
// the matching release goes through the same allocator.  Replacing only some
// forms lets memory from an unreplaced form reach a replaced release, which
// the address sanitizer reports as a mismatch.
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

void *counted_allocate(std::size_t size, std::size_t alignment) noexcept
{
	++allocation_count;
	if (size >= 65536)
		++large_allocation_count;
	if (!size)
		size = 1;
	void *p = nullptr;
	if (alignment <= alignof(std::max_align_t))
		p = std::malloc(size);
	else if (posix_memalign(&p, alignment, size) != 0)
		p = nullptr;
	if (p)
		live_bytes += malloc_usable_size(p);
	return p;
}

void counted_release(void *p) noexcept
{
	if (p)
	{
		live_bytes -= malloc_usable_size(p);
		std::free(p);
	}
}
}

// the replaced operators pair malloc with free, which the compiler cannot
// see through once they are inlined
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void *operator new(std::size_t size)
{
	if (void *const p = counted_allocate(size, 0))
		return p;
	throw std::bad_alloc();
}
void *operator new[](std::size_t size) { return operator new(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return counted_allocate(size, 0); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return counted_allocate(size, 0); }

void *operator new(std::size_t size, std::align_val_t alignment)
{
	if (void *const p = counted_allocate(size, std::size_t(alignment)))
		return p;
	throw std::bad_alloc();
}
void *operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void *operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept { return counted_allocate(size, std::size_t(alignment)); }
void *operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t &) noexcept { return counted_allocate(size, std::size_t(alignment)); }

void operator delete(void *p) noexcept { counted_release(p); }
void operator delete[](void *p) noexcept { counted_release(p); }
void operator delete(void *p, std::size_t) noexcept { counted_release(p); }
void operator delete[](void *p, std::size_t) noexcept { counted_release(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { counted_release(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { counted_release(p); }
void operator delete(void *p, std::align_val_t) noexcept { counted_release(p); }
void operator delete[](void *p, std::align_val_t) noexcept { counted_release(p); }
void operator delete(void *p, std::size_t, std::align_val_t) noexcept { counted_release(p); }
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { counted_release(p); }
void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept { counted_release(p); }
void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept { counted_release(p); }

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
