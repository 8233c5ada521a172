#pragma once

// How the process's allocator hands memory back. Reading a snapshot year allocates and frees tens
// of megabytes at once on a background thread; left to itself, glibc's allocator gives every such
// thread an arena of its own and keeps what each one freed.

#include <cstddef>

namespace tallyfern::allocator {

// Caps the arenas at two, so threads that read years share their freed memory instead of each
// keeping its own. Called first in main, before any thread starts.
void limitArenas();

// Hands freed memory at the top of every arena back to the system.
void releaseFreedMemory();

// Asks the system for every page of a buffer of several megabytes about to be written through,
// in one call rather than one fault every few kilobytes as the writing reaches them, and on large
// pages where it has them and the buffer has a mapping of its own: tens of megabytes of a year's
// file are fresh memory, and each fault costs far more than the bytes it brings. Smaller
// buffers, and systems that cannot, are left alone.
void prepareForWriting(void* data, std::size_t size);

} // namespace tallyfern::allocator
