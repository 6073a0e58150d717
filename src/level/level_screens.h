#pragma once
// The five screen groups of a level's HUD and what each state of the level shows of them.

enum class ScreenShown : signed char { keep, hide, show };

struct LevelScreens {
    ScreenShown play, overlay, end, pause, loose;

    static const LevelScreens playing, paused, won, lost;
};

// Pause and loss leave the overlay as it was.
inline constexpr LevelScreens LevelScreens::playing{ScreenShown::show, ScreenShown::show, ScreenShown::hide,
                                                    ScreenShown::hide, ScreenShown::hide};
inline constexpr LevelScreens LevelScreens::paused{ScreenShown::hide, ScreenShown::keep, ScreenShown::hide,
                                                   ScreenShown::show, ScreenShown::hide};
inline constexpr LevelScreens LevelScreens::won{ScreenShown::hide, ScreenShown::hide, ScreenShown::show,
                                                ScreenShown::hide, ScreenShown::hide};
inline constexpr LevelScreens LevelScreens::lost{ScreenShown::hide, ScreenShown::keep, ScreenShown::hide,
                                                 ScreenShown::hide, ScreenShown::show};
