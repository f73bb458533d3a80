#include "Authored.h"

#include <array>

namespace Tolva::Glimmer::Levels {

namespace {

// Levels 1 to 12, each teaching one thing (see the comment above each). They ship with the
// quantity written here (they play well as they are); the tuning only sets their goals.
constexpr std::array<const char*, AUTHORED_LEVELS> TEXTS = {
    // 1: aiming and popping: three colours in wide bands, every queued colour pops a band at the bottom
    R"(quantity 52
queue r b y r b y r
---
r.r.b.b.y.y.r.r.b.b.y.
 r.r.b.b.y.y.r.r.b.b.
r.r.b.b.y.y.r.r.b.b.y.
 r.r.b.b.y.y.r.r.b.b.
r.r.b.b.y.y.r.r.b.b.y.
)",
    // 2: a drop: a red stem holds a hanging mass of 18; the queue starts with red; a compact block stays for the bomb
    R"(quantity 44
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
    R"(quantity 44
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
    R"(quantity 34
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
    R"(quantity 30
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
    R"(quantity 43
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
    R"(quantity 38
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
    R"(quantity 56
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
    R"(quantity 52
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
    R"(quantity 30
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
    R"(quantity 99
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

// The last level: a jewel in a cup of metal under a crown of chains, two yellow snipers guarding
// the pendant, diamonds under the gem. The tuning sets its quantity and goals.
constexpr const char* FINALE = R"(quantity 40
---
b.b.b.y.y.y.y.y.b.b.b.
 b.r.r.y.y#y#y.r.r.b.
b.r.MMg.g.rgg.g.MMr.b.
 r.r.MMg.g=g=g.MMr.r.
r.v.v.MMg.v.g.MMv.v.r.
 v.v.y.MMv#v#MMy.v.v.
  v.y.y.MMvrMMy.y.v.
   y.y.b.XXXXb.y.y.
  b.b.b.b.r.b.b.b.b.
     r.b.r%r%b.r.
      r.r.y.r.r.
       Syy.y.Sy
        y.y.y.
)";

}  // namespace

std::string_view AuthoredLevelText(int level) {
    if (level == FINAL_LEVEL) return FINALE;
    if (level < 1 || level > AUTHORED_LEVELS) return {};
    return TEXTS[static_cast<size_t>(level - 1)];
}

}  // namespace Tolva::Glimmer::Levels
