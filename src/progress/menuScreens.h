#pragma once
// What start-up asks of the menu's screen switcher on a first start. `UI_LOGIC` implements
// it, so start-up finds it on the menu object without including anything from menu/.
namespace tw {
class SceneObject;
}

class menuScreens {
public:
    virtual ~menuScreens() = default;
    // Hides `prewiousCanvas` and shows the market.
    virtual void showMarket(tw::SceneObject* prewiousCanvas) = 0;
    // Hides `prewiousCanvas` and shows the settings.
    virtual void showSettings(tw::SceneObject* prewiousCanvas) = 0;
    // The market screen (the screen a first start leaves for the settings).
    virtual tw::SceneObject* marketScreen() const = 0;
};
