#pragma once
// A live main game layer with a plain camera as its game camera and a 768 x 1024 window, for code
// that looks through the current scene's camera or hands effects to the scene.
#include <memory>
#include <string>

#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"

namespace SceneCameraSupport
{

class LiveScene
{
public:
    LiveScene()
    {
        Stage::View::Instance().SetFrameSize(Stage::Size{768.0f, 1024.0f});
        Stage::View::Instance().SetDesignResolutionSize(768.0f, 1024.0f, Stage::ResolutionPolicy::NoBorder);
        Stage::SceneRunner::Instance().SetView(&Stage::View::Instance());
        std::string name = "SceneCameraTest";
        m_layer = new Engine::Game_c(name); // the one reference, released below
        m_camera = std::make_shared<Engine::Camera::Camera_c>();
        m_camera->CalculateMatrices();
        m_layer->m_gameCamera = m_camera;
    }
    ~LiveScene()
    {
        m_layer->m_effectsManager.ReleaseAll();
        m_layer->m_gameCamera.reset();
        m_layer->Release();
    }
    LiveScene(LiveScene const&) = delete;
    LiveScene& operator=(LiveScene const&) = delete;

    Engine::Game_c& Layer() { return *m_layer; }
    Engine::Camera::Camera_c& Camera() { return *m_camera; }

private:
    Engine::Game_c* m_layer = nullptr; // owned: one reference
    std::shared_ptr<Engine::Camera::Camera_c> m_camera;
};

} // namespace SceneCameraSupport
