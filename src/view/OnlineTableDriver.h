#pragma once

#include "view/TableDriver.h"

namespace truco {

// What the multiplayer table's buttons need beyond the single-player ones: the person gives the
// running online match up (off the room record, the match lost by get-out).
class OnlineTableDriver : public TableDriver {
  public:
    virtual void GetOutInGame() = 0;
};

}  // namespace truco
