package com.QuogMarosk.TumblewixBexoLITE;

// The host activity as the native library sees it: two native entries, the static openURL, which
// here only records what it was given, and the static getFilesFolder, which gives the test's folder.
public class TumblewixBexoLITE {
    public static String lastUrl = null;
    public static int urlCalls = 0;

    public native void PauseAudio();
    public native void SetGameCircleReady();

    // The application's files folder as the activity gives it (null: none).
    public static String filesFolder = null;

    public static void openURL(String url) {
        lastUrl = url;
        ++urlCalls;
    }

    public static String getFilesFolder() {
        return filesFolder;
    }
}
