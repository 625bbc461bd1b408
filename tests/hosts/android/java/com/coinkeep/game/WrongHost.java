package com.coinkeep.game;

// A host class whose methods carry the bridge's names with other signatures (or are not static):
// none of them may be called.
public final class WrongHost {
    private static int called = 0;

    private WrongHost() {}

    public static native void didCompleteShowMovie();

    public static void showLocalNotification(String text, int delaySeconds) { ++called; }
    public static void cancelLocalNotification(long id) { ++called; }
    public static void showReview(Object storeId) { ++called; }
    public void sendScreen(String name) { ++called; }
    public static int showAdmobInterstitial() { return ++called; }
    public static int isInstalled(String storeId) { return ++called; }
    public static void loadRewardedVideoAd(int unused) { ++called; }
    public static int isPreparedMovie() { return ++called; }
    public static boolean playMovie() { return ++called > 0; }
    public static void openShareDialog(String text) { ++called; }
    public static Object getExternalPath() { ++called; return "/wrong/"; }

    public static int getCalled() {
        return called;
    }
}
