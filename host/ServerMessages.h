// The full decoded sizes of the server messages that the host hands to the
// modules as (2700, message number), so that a short body from a script is
// zero-padded to the size the module may read.
//
// All bodies are little-endian, byte-packed fixed layouts. Counts are read
// from the body as far as it holds them; a negative count counts as none.
#pragma once

#include <cstddef>
#include <string_view>

namespace host {

// The size to which the body of message `message` is padded: at least the
// body's own size. A message of unknown layout keeps its size.
std::size_t DecodedMessageSize(int message, std::string_view body);

}  // namespace host
