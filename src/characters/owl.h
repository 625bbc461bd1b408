#pragma once

#include <functional>

#include "characters/field_services.h"
#include "engine/nodes/sprite.h"

// The friendly visitor that brings a rewarded video: it flies across the field from the right in
// seven legs and fades out; a tap sends it off to the left and opens the castle screen's video window.
// The castle screen starts the owl's music, adds it with tag TAG, tells it how to open the video window
// and calls move() once. The owl changes no player state.
class Owl : public engine::Sprite {
  public:
    static constexpr int TAG = 199;
    static constexpr int LEGS = 7;
    // Where a tapped owl flies to, and how long it takes.
    static constexpr float EXIT_X = -100;
    static constexpr float EXIT_SECONDS = 2.5f;

    // Null when its picture is missing.
    static Owl* create(const FieldServices& services = FieldServices::game());

    // The crossing; at its end the music goes back to "bgm.mp3" and the owl removes itself.
    void move();
    // How the castle screen opens its video window; called by the first tap only.
    void setShowMovieWindow(std::function<void()> showMovieWindow) {
        _showMovieWindow = std::move(showMovieWindow);
    }

    // A tap on the owl (its touch listener calls it): the first one opens the video window and
    // sends the owl off; later ones are ignored.
    void tap();
    bool isTouched() const { return _touched; }
    // Shows the first picture and listens to touches; false when the picture is missing.
    bool init() override;

  private:
    explicit Owl(const FieldServices& services) : _services(services) {}
    // The two pictures alternating and the rocking, without end.
    void startFlightLook();

    FieldServices _services;
    std::function<void()> _showMovieWindow;
    bool _touched = false;
};
