#pragma once

#include <cstddef>
#include <string_view>

// The length of the first screen line of text in a line of width columns:
// text.size() when it fits; else up to the last blank at an index from 1
// to width (the line ends before it, and the caller drops the blanks at
// the start of the next piece); else up to just after the last backslash
// or slash before index width, so that a path breaks between its parts;
// else width, a word longer than the line being cut. A width of 0 is no
// limit.
std::size_t WrapPoint(std::string_view text, std::size_t width);
