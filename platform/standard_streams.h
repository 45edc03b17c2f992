// A program started with standard input, output or error closed would hand
// that number to the first file or connection it opens: its messages would
// then be written into the X connection or a best score. Before anything
// else opens, both programs give a closed one /dev/null instead, opened for
// reading only, so a write there still fails and says so. Windows
// hands out no such small numbers, so there it does nothing.
#pragma once

namespace kv {

void keep_standard_streams_apart();

}  // namespace kv
