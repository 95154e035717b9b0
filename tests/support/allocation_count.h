// The bytes this process takes from the heap (malloc, calloc, realloc, and so new) while
// counting: a figure of what some code allocates that no load on the machine can move, unlike
// its resident memory (allocation_count.cpp).
#pragma once

#include <cstdint>

// Sets the count to 0 and counts from now on.
void StartCountingAllocations();
// The bytes asked for since StartCountingAllocations (a realloc counts its new size).
std::uint64_t AllocatedBytes();
