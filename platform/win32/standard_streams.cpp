/*
 * The Windows version has nothing to do, so the body is empty.
 */
#include "platform/standard_streams.h"

namespace kv {

void keep_standard_streams_apart() {}

}  // namespace kv
