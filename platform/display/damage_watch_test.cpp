// When a window's damage is cleared after our drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/damage_watch.h"

namespace {

using platform::display::DamageWatch;

// One call of ClearsAtEnd: its two arguments, then the answer expected.
struct End {
    bool drew;
    bool showsView;
    bool clears;
};

struct Case {
    const char* what;
    std::vector<End> ends;
};

TEST(DamageWatch, ClearsOnlyWhileAViewIsShownAndThenAfterEachDrawing) {
    // In the case of a view after sprites, the first end draws without a view, which leaves the
    // watch unarmed. The second clears although nothing was drawn, because it is unarmed and a
    // view now shows; that arms it, so the third does not clear. The fourth clears because it
    // drew.
    const Case cases[] = {
        {"a view moved every frame: cleared after each", {{true, true, true}, {true, true, true}, {true, true, true}}},
        {"a view, then frames with nothing drawn: cleared once",
         {{true, true, true}, {false, true, false}, {false, true, false}}},
        {"sprites drawn on the window, no view: never cleared",
         {{true, false, false}, {true, false, false}, {false, false, false}}},
        {"a view after sprites: cleared at once, even with nothing drawn since",
         {{true, false, false}, {false, true, true}, {false, true, false}, {true, true, true}}},
        {"the view is forgotten: the drawing after it is left unreported",
         {{true, true, true}, {true, false, false}, {true, false, false}, {true, true, true}}},
        {"nothing drawn from the start, no view: the damage was never dirtied", {{false, false, false}}},
        {"nothing drawn from the start, a view: still clear", {{false, true, false}}},
    };
    for (const Case& c : cases) {
        // A new watch for each case, since it starts armed; within a case the ends share it, as
        // each answer depends on those before.
        DamageWatch watch;
        for (size_t i = 0; i < c.ends.size(); ++i) {
            const End& e = c.ends[i];
            EXPECT_EQ(watch.ClearsAtEnd(e.drew, e.showsView), e.clears) << c.what << ", end " << i;
        }
    }
}

}  // namespace
