// The memory system's classes for a 64-bit bus with address shift -2.

#include "memory/emumem_aspace.h"

VORN_INSTANTIATE_MEMORY_PAIR(3, -2)
