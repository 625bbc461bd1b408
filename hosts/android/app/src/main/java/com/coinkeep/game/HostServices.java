package com.coinkeep.game;

// What the game's library asks of the phone, implemented by the app: notifications, the store, the
// analytics service, advertisements, the share sheet. HostActivity forwards its static methods here.
public interface HostServices {
    void showLocalNotification(String text, int delaySeconds, int id);
    void cancelLocalNotification(int id);
    void showReview(String storeId);
    void sendScreen(String name);
    void showAdmobInterstitial();
    boolean isInstalled(String storeId);
    void loadRewardedVideoAd();
    boolean isPreparedMovie();
    // Shows the rewarded video; calls HostActivity.didCompleteShowMovie() when it was watched to the end.
    void playMovie();
    void openShareDialog(String text, String imagePath);
    // A directory the library can write and the share sheet can read, ending in "/".
    String getExternalPath();
}
