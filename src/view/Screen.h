#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace truco {

class ScreenOperations;
class UIView;

// One screen of the game: the objects of its scene that it fills, and the operations its buttons
// call. The presentation instance owns one of each screen for the whole game, tells it when its
// scene has loaded, and keeps the state that every screen shares (the scene, the settings); a
// screen keeps its own. See README.md beside this file for adding one.
class Screen {
  public:
    explicit Screen(UIView& view) : _view(view) {}
    virtual ~Screen() = default;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Whether scene is this screen's (the table serves both tables).
    virtual bool Shows(int scene) const = 0;
    // Called after every scene load, before the new scene's screen is filled: what a screen
    // remembers of the objects of the scene that went away is forgotten here.
    virtual void SceneChanged() {}
    // Fills the screen once its scene has loaded.
    virtual void Fill(int scene) = 0;
    // Registers, once when the game starts, the operations its scene files call by name.
    virtual void RegisterOperations(ScreenOperations& operations) = 0;
    // Every object the screen looks up in scene, so that tests can check the scene files.
    virtual std::vector<std::string_view> ObjectNames(int scene) const = 0;
    // The order the keyboard goes over the screen's controls (Tab, and where the first key
    // lands): these names as listed, the controls not named row by row where "*" stands (at
    // the end without one). Empty: row by row alone.
    virtual std::vector<std::string> FocusOrder(int /*scene*/) const { return {}; }

  protected:
    UIView& View() const { return _view; }
    engine::Engine& GetEngine() const;
    // An object of the loaded scene; GameException naming it when the scene lacks it.
    engine::GameObject& Find(std::string_view name) const;
    void PlayClick() const;

  private:
    UIView& _view;
};

}  // namespace truco
