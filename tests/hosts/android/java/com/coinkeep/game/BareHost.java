package com.coinkeep.game;

// A host class that has none of the bridge's methods, not even the native completion.
public final class BareHost {
    private BareHost() {}

    public static void unrelated() {}
}
