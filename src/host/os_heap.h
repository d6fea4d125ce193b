#pragma once

// The shell's own heap, set up first thing. Reading a large directory
// takes blocks of hundreds of kilobytes for a moment; they go back to the
// system when done, where an allocator that keeps what was freed would
// hold them beside what the next step takes, and a large directory's
// reading would cost their sum.
namespace os {

void SetUpHeap();

}  // namespace os
