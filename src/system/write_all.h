// Writing a whole buffer to a descriptor.
#ifndef PROX_SYSTEM_WRITE_ALL_H_
#define PROX_SYSTEM_WRITE_ALL_H_

#include <string_view>

namespace prox {

// Writes all of data to fd, going on after short writes and EINTR.
// Returns false when the descriptor refuses it.
bool WriteAll(int fd, std::string_view data);

}  // namespace prox

#endif  // PROX_SYSTEM_WRITE_ALL_H_
