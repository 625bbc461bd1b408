package com.coinkeep.game;

import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

// Stands in for the phone's host activity in the bridge's tests: the same static methods with the
// same signatures, each recording its call as one line. Texts are recorded in quotes when they are
// printable ASCII and as their code points otherwise, so that a test sees exactly what crossed.
public final class HostActivity {
    private static final List<String> calls = new ArrayList<>();
    // Every string that crossed the boundary, held weakly: one that stays reachable after a full
    // collection is still held by a JNI reference that was not released.
    private static final List<WeakReference<String>> crossed = new ArrayList<>();
    private static final Set<String> installed = new HashSet<>();
    private static boolean prepared = false;
    private static String externalPath = "";
    private static boolean completeOnPlay = false;
    private static String throwFrom = "";

    private HostActivity() {}

    public static native void didCompleteShowMovie();

    public static void showLocalNotification(String text, int delaySeconds, int id) {
        record("showLocalNotification " + show(text) + " " + delaySeconds + " " + id, text);
    }

    public static void cancelLocalNotification(int id) {
        record("cancelLocalNotification " + id, null);
    }

    public static void showReview(String storeId) {
        record("showReview " + show(storeId), storeId);
    }

    public static void sendScreen(String name) {
        record("sendScreen " + show(name), name);
    }

    public static void showAdmobInterstitial() {
        record("showAdmobInterstitial", null);
    }

    public static boolean isInstalled(String storeId) {
        record("isInstalled " + show(storeId), storeId);
        return installed.contains(storeId);
    }

    public static void loadRewardedVideoAd() {
        record("loadRewardedVideoAd", null);
    }

    public static boolean isPreparedMovie() {
        record("isPreparedMovie", null);
        return prepared;
    }

    public static void playMovie() {
        record("playMovie", null);
        if (completeOnPlay) {
            didCompleteShowMovie();
        }
    }

    public static void openShareDialog(String text, String imagePath) {
        record("openShareDialog " + show(text) + " " + show(imagePath), text);
        keep(imagePath);
    }

    public static String getExternalPath() {
        record("getExternalPath", null);
        String answer = new String(externalPath.toCharArray());
        keep(answer);
        return answer;
    }

    // What the tests use to set the stand-in up and read it.

    public static String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static void setInstalled(String storeId) {
        installed.clear();
        installed.add(storeId);
    }

    public static void setPrepared(boolean ready) {
        prepared = ready;
    }

    public static void setExternalPath(String path) {
        externalPath = new String(path.toCharArray());
    }

    public static void setCompleteOnPlay(boolean complete) {
        completeOnPlay = complete;
    }

    // The next call of the method with this name throws after recording itself.
    public static void setThrowFrom(String name) {
        throwFrom = name;
    }

    public static void completeFromAnotherThread() throws InterruptedException {
        Thread host = new Thread(HostActivity::didCompleteShowMovie, "host-ui");
        host.start();
        host.join();
    }

    // How many of the strings that crossed are still reachable after full collections; forgets them.
    public static int countUncollected() {
        for (int i = 0; i < 3; ++i) {
            System.gc();
        }
        int alive = 0;
        for (WeakReference<String> reference : crossed) {
            if (reference.get() != null) {
                ++alive;
            }
        }
        crossed.clear();
        return alive;
    }

    private static void record(String call, String argument) {
        keep(argument);
        calls.add(call);
        String name = call.split(" ", 2)[0];
        if (name.equals(throwFrom)) {
            throwFrom = "";
            throw new IllegalStateException(name + " fails on purpose");
        }
    }

    private static void keep(String argument) {
        if (argument != null) {
            crossed.add(new WeakReference<>(argument));
        }
    }

    private static String show(String text) {
        boolean plain = true;
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            plain = plain && c >= 0x20 && c < 0x7f && c != '"';
        }
        if (plain) {
            return "\"" + text + "\"";
        }
        StringBuilder points = new StringBuilder("[");
        text.codePoints().forEach(point -> {
            if (points.length() > 1) {
                points.append(',');
            }
            points.append(Integer.toHexString(point));
        });
        return points.append(']').toString();
    }
}
