// Delay: a wait of some milliseconds, and the hook through which
// tests watch the waits instead of sleeping them.
#ifndef PROX_CONSOLE_DELAY_H_
#define PROX_CONSOLE_DELAY_H_

namespace prox {

// Waits ms milliseconds (through the hook when one is set), going on after
// a signal that interrupts the sleep.
void Delay(unsigned ms);

// Replaces how Delay waits; nullptr for the real wait. Returns the previous
// hook.
using DelayHook = void (*)(unsigned ms);
DelayHook SetDelayHook(DelayHook hook);

}  // namespace prox

#endif  // PROX_CONSOLE_DELAY_H_
