package com.QuogMarosk.TumblewixBexoLITE;

// Loads the native library (the JVM runs its JNI_OnLoad), then a small probe library that plays the
// GL thread, and checks the entry points. Prints "ALL JNI ENTRY CHECKS PASSED" when every check holds.
public class JniTest {
    static native int onLoadVersion();
    static native void setAudioInitialised(boolean on);
    static native int rootBusPauseCount();
    static native boolean startAudio(String packDir);
    static native double renderedLevel();
    static native void stopAudio();
    static native boolean isAudioPauseOn();
    static native int audioTickCount();
    static native boolean glThreadSeesGameCircleReady();
    static native boolean openWebPage(String url);
    static native String commitInDocumentsFolder();

    static int failures = 0;

    static void check(boolean ok, String what) {
        System.out.println((ok ? "ok: " : "FAILED: ") + what);
        if (!ok) {
            ++failures;
        }
    }

    static void fromHostThread(Runnable r) throws InterruptedException {
        Thread t = new Thread(r);
        t.start();
        t.join();
    }

    public static void main(String[] args) throws Exception {
        System.load(args[0]); // libgravlin_native.so
        System.load(args[1]); // the probe
        final TumblewixBexoLITE activity = new TumblewixBexoLITE();

        check(onLoadVersion() == 0x00010004, "JNI_OnLoad answers JNI 1.4");

        activity.PauseAudio();
        check(!isAudioPauseOn() && rootBusPauseCount() == 0, "PauseAudio before the audio core is up does nothing");

        // The phone in the background: frames have stopped, so nothing but the entry itself runs.
        setAudioInitialised(true);
        int ticks = audioTickCount();
        fromHostThread(activity::PauseAudio);
        check(isAudioPauseOn() && rootBusPauseCount() == 1 && audioTickCount() == ticks + 1,
              "PauseAudio from the host thread pauses at once, with one audio tick and no frame");
        fromHostThread(activity::PauseAudio);
        check(!isAudioPauseOn() && rootBusPauseCount() == 0 && audioTickCount() == ticks + 2,
              "PauseAudio again resumes at once");
        setAudioInitialised(false);

        // The same with sound: a tone plays; the phone goes to the background (no frame is drawn from
        // now on) and the host's thread pauses the audio; the mix is silent at once.
        check(startAudio(args[2]), "the audio core starts on the loopback device with the test tone");
        int started = audioTickCount();
        double playing = renderedLevel();
        check(playing > -12.0, "the tone is heard before the pause (" + playing + " dB)");
        fromHostThread(activity::PauseAudio);
        double paused = renderedLevel();
        check(paused < -100.0 && audioTickCount() == started + 1,
              "PauseAudio in the background silences the mix with no frame drawn (" + paused + " dB)");
        fromHostThread(activity::PauseAudio);
        double resumed = renderedLevel();
        check(resumed > -12.0, "PauseAudio again brings the tone back with no frame drawn (" + resumed + " dB)");
        stopAudio();

        check(!glThreadSeesGameCircleReady(), "game services not ready at load");
        fromHostThread(activity::SetGameCircleReady);
        check(glThreadSeesGameCircleReady(), "SetGameCircleReady is seen by the GL thread");

        fromHostThread(() -> check(openWebPage("https://example.com/page"), "OpenWebPage from another thread"));
        check("https://example.com/page".equals(TumblewixBexoLITE.lastUrl) && TumblewixBexoLITE.urlCalls == 1,
              "OpenWebPage reaches openURL");

        // The launch's game data lands in the application's files folder that the activity gives.
        TumblewixBexoLITE.filesFolder = null;
        check(commitInDocumentsFolder() == null, "no files folder from the host: nothing is opened");
        java.nio.file.Path files = java.nio.file.Files.createTempDirectory("gravlin-jni-files");
        TumblewixBexoLITE.filesFolder = files.toString();
        String committed = commitInDocumentsFolder();
        check(files.toString().equals(committed), "the documents folder is the host's files folder (" + committed + ")");
        check(java.nio.file.Files.isRegularFile(files.resolve("GameData.xml")), "a commit lands in the files folder");
        try (java.util.stream.Stream<java.nio.file.Path> walk = java.nio.file.Files.walk(files)) {
            walk.sorted(java.util.Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        }

        System.out.println(failures == 0 ? "ALL JNI ENTRY CHECKS PASSED" : failures + " JNI ENTRY CHECKS FAILED");
        System.exit(failures == 0 ? 0 : 1);
    }
}
