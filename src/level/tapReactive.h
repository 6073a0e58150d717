#pragma once
// What every tap-driven level piece tells the tools: would a tap change anything right now?
// The solver and the level traces search tap moments only among frames where some piece says
// yes, so a new mechanism needs no code in them — it implements this next to levelInterface.
// How wide a tap's winning window is, and where its middle lies, the solver then finds by
// playing (tools/replay/tap_windows.h): a yes only says where to start looking.

class tapReactive {
public:
    virtual ~tapReactive() = default;
    // True while a tap in this frame would make this piece act (a pad holding the ball, a
    // platform that can reverse, a part that can flip).
    virtual bool isTapUseful() const = 0;
};
