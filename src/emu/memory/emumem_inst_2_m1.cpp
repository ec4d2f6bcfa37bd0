// The memory system's classes for a 32-bit bus with address shift -1.

#include "memory/emumem_aspace.h"

VORN_INSTANTIATE_MEMORY_PAIR(2, -1)
