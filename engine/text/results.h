// Text results through the core's text service: the previous result is freed and
// a new block taken, so a program that keeps calling a command holds one block.
#pragma once
#include <cstddef>
#include <string_view>

namespace nk::text {

// Frees previous (when set) and returns a zeroed block of size bytes; null, with
// error 101, when no block can be had.
char* NewText(char* previous, size_t size);

// NewText holding a copy of value and a terminating zero.
char* TextResult(char* previous, std::string_view value);

}  // namespace nk::text
