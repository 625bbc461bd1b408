package com.coinkeep.game;

import org.libsdl.app.SDLActivity;

// The activity that runs the game: SDL's activity with the static methods that the library's bridge
// calls by name and signature. Each forwards to the app's HostServices; none may throw into the
// library, so each answers a default when no services are installed.
public class HostActivity extends SDLActivity {
    private static HostServices services;

    // Installed by the app before the library makes its first call.
    public static void setServices(HostServices hostServices) {
        services = hostServices;
    }

    // Registered by the library when it is loaded; the completion is handed to the game's thread there.
    public static native void didCompleteShowMovie();

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    public static void showLocalNotification(String text, int delaySeconds, int id) {
        if (services != null) {
            services.showLocalNotification(text, delaySeconds, id);
        }
    }

    public static void cancelLocalNotification(int id) {
        if (services != null) {
            services.cancelLocalNotification(id);
        }
    }

    public static void showReview(String storeId) {
        if (services != null) {
            services.showReview(storeId);
        }
    }

    public static void sendScreen(String name) {
        if (services != null) {
            services.sendScreen(name);
        }
    }

    public static void showAdmobInterstitial() {
        if (services != null) {
            services.showAdmobInterstitial();
        }
    }

    public static boolean isInstalled(String storeId) {
        return services != null && services.isInstalled(storeId);
    }

    public static void loadRewardedVideoAd() {
        if (services != null) {
            services.loadRewardedVideoAd();
        }
    }

    public static boolean isPreparedMovie() {
        return services != null && services.isPreparedMovie();
    }

    public static void playMovie() {
        if (services != null) {
            services.playMovie();
        }
    }

    public static void openShareDialog(String text, String imagePath) {
        if (services != null) {
            services.openShareDialog(text, imagePath);
        }
    }

    public static String getExternalPath() {
        String path = services != null ? services.getExternalPath() : null;
        return path != null ? path : "";
    }
}
