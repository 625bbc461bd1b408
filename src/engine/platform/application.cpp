/*
 * Holds the process-wide pointer to the living application, which the constructor sets and the
 * destructor clears.
 */
#include "engine/platform/application.h"

#include "engine/base/log.h"
#include "engine/platform/device.h"

namespace engine::platform {

namespace {
Application* g_instance = nullptr;
}  // namespace

Application::Application() {
    if (g_instance != nullptr) {
        log::warning("application: a second instance replaces the first");
    }
    g_instance = this;
}

Application::~Application() {
    // When a newer instance has taken over, destroying the older one must leave the newer one
    // registered.
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

Application* Application::getInstance() {
    return g_instance;
}

bool Application::openURL(const std::string& url) {
    return Device::openURL(url);
}

}  // namespace engine::platform
