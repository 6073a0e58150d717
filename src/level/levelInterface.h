#pragma once
// The two operations of every level object that resets itself, in this order.

class levelInterface {
public:
    virtual ~levelInterface() = default;
    // The player has just been returned to the checkpoint.
    virtual void goToCheckPointHandle() = 0;
    // The level has just been restarted without reloading.
    virtual void retryHandle() = 0;
};
