// Stream interfaces: the destructors anchor each interface's tables here.

#include "ioprocs.h"

namespace util {

read_stream::~read_stream() = default;
write_stream::~write_stream() = default;
random_access::~random_access() = default;

} // namespace util
