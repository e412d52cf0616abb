#pragma once

namespace engine {

class Engine;
class GameObject;

// Code attached to an object: the drivers, supervisors and the view. The engine calls Start once
// before the first frame tick of the object (for a scene's objects: before the notification of
// the scene load), Update every frame, FixedUpdate at the fixed rate and OnDestroy when the
// object goes away. An exception thrown by any of them is logged and the game goes on.
class Behaviour {
  public:
    virtual ~Behaviour() = default;

    virtual void Start() {}
    virtual void Update(float /*deltaTime*/) {}
    virtual void FixedUpdate(float /*fixedStep*/) {}
    virtual void OnDestroy() {}

    GameObject& Object() const { return *object_; }
    Engine& GetEngine() const;
    bool Started() const { return started_; }

  private:
    friend class GameObject;
    friend class Engine;
    GameObject* object_ = nullptr;
    bool started_ = false;
};

}  // namespace engine
