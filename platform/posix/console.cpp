#include "platform/console.h"

namespace kv {

// A program started from a terminal already writes to it.
void use_parent_console() {}

}  // namespace kv
