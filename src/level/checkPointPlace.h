#pragma once
// What the level controller needs of the checkpoint on its `checkPointObject` (`checkZone`):
// somewhere to put the ball back.
class checkPointPlace {
public:
    virtual ~checkPointPlace() = default;
    // The ball to the checkpoint, at rest.
    virtual void setPlayerToCheckPoint() = 0;
};
