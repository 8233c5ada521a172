#pragma once

// How the process's allocator hands memory back. Reading a snapshot year allocates and frees tens
// of megabytes at once on a background thread; left to itself, glibc's allocator gives every such
// thread an arena of its own and keeps what each one freed.

namespace tallyfern::allocator {

// Caps the arenas at two, so threads that read years share their freed memory instead of each
// keeping its own. Called first in main, before any thread starts.
void limitArenas();

// Hands freed memory at the top of every arena back to the system.
void releaseFreedMemory();

} // namespace tallyfern::allocator
