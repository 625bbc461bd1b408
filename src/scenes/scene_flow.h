#pragma once

namespace engine {
class Scene;
}

// Every change of screen goes through here, one operation a destination, so that the flow between
// the screens reads in one file:
//
//   start → splash → loading → opening (a first start) → castle
//                            → castle (every later start)
//   bottom bar: castle, shop, records        back key: shop, records → castle; castle → the app ends
//   castle's settings button → settings ⇄ language selection; settings' back → castle
//
// Each operation replaces the running scene on the next frame (the Director's switch), with the
// transition that destination has. Main thread only.
class SceneFlow {
  public:
    // The first scene of the start sequence: the splash, run with no scene before it.
    static void start();
    // After the splash: the loading screen fades in.
    static void toLoading();
    // After loading: the opening for a player who has never started the game, the castle otherwise.
    static void afterLoading();
    // After the opening: the castle screen fades in.
    static void afterOpening();

    // The bottom bar's buttons: the screen shows at once.
    static void toCastle();
    static void toShop();
    static void toRecords();
    // The castle screen's settings button: the settings screen moves in from below.
    static void toSettings();
    // The settings screen's language button, and back from the language selection (the settings
    // screen is built anew, in the language now chosen).
    static void toLanguageSelection();
    static void backToSettings();
    // The settings screen's back button and back key: the castle screen, revealed bottom to top.
    static void backFromSettings();

    // The back key on a screen of the bottom bar: the castle screen.
    static void backToCastle();
    // The back key on the castle screen: the app ends.
    static void quit();
};
