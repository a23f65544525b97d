/*
 * Supplies the wall clock used wherever no other clock is passed.
 */
#include "clock.h"

namespace orvane {

const Clock &systemClock()
{
    // Built on the first call.
    static const SystemClock clock;
    return clock;
}

} // namespace orvane
