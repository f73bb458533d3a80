#include "Authored.h"

#include <array>

namespace Tolva::Glimmer::Levels {

namespace {

// Levels 1 to 12, each teaching one thing (see the comment above each). The tuning sets their
// bubble quantity and goals from the bot's play; the quantity here is where the tuning starts.
constexpr std::array<const char*, AUTHORED_LEVELS> TEXTS = {
    // 1: aiming and popping: three colours in wide bands, every queued colour pops a band at the bottom
    R"(quantity 30
queue r b y r b y r
---
r.r.b.b.y.y.r.r.b.b.y.
 r.r.b.b.y.y.r.r.b.b.
r.r.b.b.y.y.r.r.b.b.y.
 r.r.b.b.y.y.r.r.b.b.
r.r.b.b.y.y.r.r.b.b.y.
)",
    // 2: a drop: a red stem holds a hanging mass of 18; the queue starts with red; a compact block stays for the bomb
    R"(quantity 30
queue r
---
b.b.y.y.b.r.
 b.b.y.y.  r.
y.y.b.b.y.r.
 y.y.b.b.  r.b.b.y.y.
b.b.y.y.b.r.y.y.b.b.y.
 b.b.y.y.  r.b.b.y.y.
          r.y.y.b.b.y.
)",
    // 3: the swap: green and blue hide behind the red rows at the bottom; the queue is green, then red
    R"(quantity 30
queue g r
---
g.g.b.b.g.g.b.b.g.g.b.
 g.g.b.b.g.g.b.b.g.g.
b.b.b.g.g.g.b.b.b.g.g.
 b.b.b.g.g.g.b.b.b.g.
b.b.b.g.g.g.b.b.b.g.g.
 r.r.r.r.r.r.r.r.r.r.
r.r.r.r.r.r.r.r.r.r.r.
)",
    // 4: a wall bounce: the violet strip on the left wall holds a small group; direct lines meet that group first
    R"(quantity 30
queue v g y
---
v.v.      g.g.y.y.b.b.
 v.        g.g.y.y.b.
v.v.      y.y.b.b.r.r.
 v.g.y.    y.y.b.b.r.
v.v.y.g.  b.b.r.r.g.g.
 v.y.g.    b.b.r.r.g.
          r.r.g.g.y.y.
           r.r.g.g.y.
)",
    // 5: many easy matches for the fireball: rows of pairs, ten scripted colours that each meet a pair
    R"(quantity 40
queue y r b y r b y r b y
---
r.r.b.b.y.y.r.r.b.b.y.
 b.b.y.y.r.r.b.b.y.y.
y.y.r.r.b.b.y.y.r.r.b.
 r.r.b.b.y.y.r.r.b.b.
b.b.y.y.r.r.b.b.y.y.r.
 y.y.r.r.b.b.y.y.r.r.
r.r.b.b.y.y.r.r.b.b.y.
 b.b.y.y.r.r.b.b.y.y.
y.y.r.r.b.b.y.y.r.r.b.
 r.r.b.b.y.y.r.r.b.b.
b.b.y.y.r.r.b.b.y.y.r.
 y.y.r.r.b.b.y.y.r.r.
)",
    // 6: chains, inside same-colour blocks
    R"(quantity 35
---
g.g.g.r.r.r.y.y.y.g.g.
 g.g.g.r.r.r.y.y.y.g.
g.g#g.r.r#r.y.y#y.g.g#
 r.r.r.y.y.y.g.g.g.r.
r.r.r.y.y.y.g.g.g.r.r.
 r.r.r#y.y.y#g.g.g.r.
y.y.y.g.g.g.r.r.r#y.y.
 y.y.y.g.g.g.r.r.r.y.
)",
    // 7: metal: a shelf hung from a red neck, with everything under it
    R"(quantity 35
---
b.y.    r.r.r.    y.b.
 b.y.    r.r.    b.y.
        r.r.r.
     MMMMMMMMMMMM
    b.b.y.y.g.g.b.
     b.b.y.y.g.g.
    y.y.g.g.b.b.y.
     y.y.g.g.b.b.
)",
    // 8: lightning: a metal row across the board holding the masses under it
    R"(quantity 35
---
g.g.y.y.b.b.g.g.y.y.b.
 y.y.b.b.g.g.y.y.b.b.
b.b.g.g.y.y.b.b.g.g.y.
 g.MMg.MMg.MMg.MMg.MM
b.b.b.g.g.g.y.y.y.b.b.
 b.b.b.g.g.g.y.y.y.b.
g.g.g.y.y.y.b.b.b.g.g.
 g.g.g.y.y.y.b.b.b.g.
y.y.y.b.b.b.g.g.g.y.y.
 y.y.y.b.b.b.g.g.g.y.
)",
    // 9: practice: a V with chains and metal
    R"(quantity 35
---
r.r.v.v.b.b.r.r.v.v.b.
 r.r.v.v.MMMMr.r.v.v.
v.v.b.b.r.r.v.v.b.b.r.
 v.v.b.b.    v.v.b.b.
b.b#r.r.      b.r.r#v.
 b.b.r.        b.r.r.
r#r.v.          v.v.b#
 r.r.            v.v.
v.v.              b.r.
 v.                b.
)",
    // 10: two-colour bubbles along the lower rows
    R"(quantity 35
---
g.g.r.r.y.y.g.g.r.r.y.
 g.g.r.r.y.y.g.g.r.r.
r.r.y.y.g.g.r.r.y.y.g.
 r.r.y.y.g.g.r.r.y.y.
y.y.g.g.r.r.y.y.g.g.r.
 y.ygg.grr.ryy.ygg.gr
g.g.r.ryy.y.g.grr.r.y.
   g.r.r.y.y.g.g.r.
)",
    // 11: practice: pillars with chains and two-colour bubbles
    R"(quantity 40
---
b.b.b.g.g.g.v.v.v.b.b.
 b.b.b.g.g.g.v.v.v.b.
b.b.  g.g.  v.v.  b.b.
 g.    v.    b.    g.
g.g.  v.v.  b.b.  g.g.
 g.    v.    b.    g.
v.v.  b#b.  g.g.  v#v.
 v.    b.    g.    v.
v#v.  b.b.  g#g.  v.v.
 bg    g.    vg    b.
b.b.  g.g.  v.v.  b.b.
)",
    // 12: rainbow: four colours interleaved, two-colour bubbles low
    R"(quantity 40
---
r.g.b.y.r.g.b.y.r.g.b.
 g.b.y.r.g.b.y.r.g.b.
b.y.r.g.b.y.r.g.b.y.r.
 y.r.g.b.y.r.g.b.y.r.
r.g.b.y.r.g.b.y.r.g.b.
 g.b.y.r.g.b.y.r.g.b.
b.y.r.g.b.y.r.g.b.y.r.
 y.r.gyb.ygr.gyb.y.r.
r.g.bry.rbg.bry.r.g.b.
 g.b.y.r.g.b.y.r.g.b.
)",
};

}  // namespace

std::string_view AuthoredLevelText(int level) {
    if (level < 1 || level > AUTHORED_LEVELS) return {};
    return TEXTS[static_cast<size_t>(level - 1)];
}

}  // namespace Tolva::Glimmer::Levels
