/*
 * Feeds CTargetWatch::Check scripted sequences of target state and tick count, with no real window
 * or clock, and compares its answer at every step. Each case gets a watch of its own, since a
 * watch remembers between calls how long the target has been missing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/TargetWatch.h"

// The companion ends only after its target has been gone for the whole grace time in a row.
TEST(TargetWatch, EndsOnceTheTargetHasBeenGoneForTheGraceTime) {
    struct Step {
        bool hasTarget, alive;
        uint32_t now;
        bool ends;
    };
    // In the fourth case the target is back at gone - 1 and missing again at gone, so the end
    // comes at 2 * gone. In the last, the tick count wraps past zero, and unsigned subtraction
    // still yields gone.
    const uint32_t gone = CTargetWatch::kGoneMs;
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"no target yet", {{false, false, 0, false}, {false, false, 10 * gone, false}}},
        {"target alive", {{true, true, 0, false}, {true, true, 10 * gone, false}}},
        {"gone for the grace time",
         {{true, true, 0, false},
          {true, false, 1000, false},
          {true, false, 1000 + gone - 1, false},
          {true, false, 1000 + gone, true}}},
        {"back before the time is up starts again",
         {{true, false, 0, false},
          {true, true, gone - 1, false},
          {true, false, gone, false},
          {true, false, 2 * gone - 1, false},
          {true, false, 2 * gone, true}}},
        {"across the tick count's wrap",
         {{true, false, 0xFFFFFF00u, false}, {true, false, 0xFFFFFF00u + gone, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTargetWatch watch;
        for (const Step& s : c.steps)
            EXPECT_EQ(s.ends, watch.Check(s.hasTarget, s.alive, s.now)) << "at " << s.now;
    }
}
