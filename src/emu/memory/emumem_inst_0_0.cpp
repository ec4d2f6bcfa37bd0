// The memory system's classes for a 8-bit bus with address shift 0.

#include "memory/emumem_aspace.h"

VORN_INSTANTIATE_MEMORY_PAIR(0, 0)
