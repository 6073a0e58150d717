#pragma once
// Switches the menu's four screens; each operation first hides the screen it was called from.
#include "platform/registry.h"
#include "progress/menuScreens.h"

class UI_LOGIC : public tw::Component, public menuScreens {
public:
    tw::Handle<tw::SceneObject> MainMenu;
    tw::Handle<tw::SceneObject> ChooseLevel;
    tw::Handle<tw::SceneObject> Markets;
    tw::Handle<tw::SceneObject> Settings;
    tw::Handle<tw::SceneObject> MainMenuMaskForShop;
    tw::Handle<tw::SceneObject> SelectNewSkinCanvass;
    bool doLearp = false;
    float lerpTime = 1.0f;
    float currentLearpTime = 0.f;
    tw::Vec3 startPos{0.f};
    tw::Vec3 targetPos{0.f};

    void awake() override;
    void start() override;
    void update() override;

    // Hides `prewiousCanvas` and shows the level select.
    void showAvailabelLevel(tw::SceneObject* prewiousCanvas);
    // Hides `prewiousCanvas` and the settings and shows the market.
    void showMarket(tw::SceneObject* prewiousCanvas) override;
    // Hides `prewiousCanvas` and the settings and shows the main menu.
    void showMainMenu(tw::SceneObject* prewiousCanvas);
    // Hides `prewiousCanvas`, the market and the main menu and shows the settings.
    void showSettings(tw::SceneObject* prewiousCanvas) override;
    // The market screen.
    tw::SceneObject* marketScreen() const override { return Markets.get(); }
    // Glides this object to x = xPos over `lerpTime` seconds of game time.
    void startLerp(float xPos);

    static void describe(tw::TypeBuilder<UI_LOGIC>& t);
};
