// Vector stream buffer: the character instances used by the system.

#include "vecstream.h"

namespace util {

template class basic_vectorbuf<char>;
template class basic_ovectorstream<char>;
template class basic_vectorstream<char>;

} // namespace util
