// The three standard descriptors, made sure of at start-up.
//
// A program started with standard input, output or error closed (`prox >&-`)
// would give that number to the next file it opens, and the console's text
// would go into the listing. Each one found closed is opened on /dev/null
// instead: a closed input reads as empty, a closed output loses its text.
#ifndef PROX_SYSTEM_STANDARD_STREAMS_H_
#define PROX_SYSTEM_STANDARD_STREAMS_H_

namespace prox {

// Opens descriptors 0, 1 and 2 on /dev/null where they are closed; the open
// ones are left as they are. Nothing happens when /dev/null cannot be opened.
void OpenClosedStandardStreams();

}  // namespace prox

#endif  // PROX_SYSTEM_STANDARD_STREAMS_H_
