package com.QuogMarosk.TumblewixBexoLITE;

// The host activity as the native library sees it: two native entries and the static openURL,
// which here only records what it was given.
public class TumblewixBexoLITE {
    public static String lastUrl = null;
    public static int urlCalls = 0;

    public native void PauseAudio();
    public native void SetGameCircleReady();

    public static void openURL(String url) {
        lastUrl = url;
        ++urlCalls;
    }
}
