#pragma once
// Flags that live for one run of the program, shared by the menu, the levels and the ads.

class GM {
public:
    GM() = delete;
    static inline bool canPlayOnTap = true;
    static inline bool playMusic = true;
    static inline bool playMarketTutorial = false;
};
