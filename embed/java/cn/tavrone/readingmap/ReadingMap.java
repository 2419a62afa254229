package cn.tavrone.readingmap;

/**
 * The reading-map module for a Java host. Load the library first with
 * {@code System.loadLibrary("readingmap")}; its JNI_OnLoad registers these methods. The module
 * calls the host through {@code cn.tavrone.reader.MainActivity.m_instance.receiveFromU3d(String)}.
 *
 * <p>Call every method but {@link #postMessage} on the thread that called {@link #create}.
 */
public final class ReadingMap {
  public static final int SCREEN_WIDTH = 750;
  public static final int SCREEN_HEIGHT = 1334;
  /** As frame time: follow the real clock, paced to 60 frames a second. */
  public static final double REAL_TIME = -1.0;

  public static final int POINTER_MOVE = 0;
  public static final int POINTER_DOWN = 1;
  public static final int POINTER_UP = 2;

  public static final int KEY_BACK = 0;

  private ReadingMap() {}

  /**
   * Loads the module; false (with the reason on standard error) when it cannot start.
   * {@code generatedAssetsDir} (may be null) holds what a build generated for the assets, read in
   * front of them; a packaged host's {@code assetsDir} holds everything.
   */
  public static native boolean create(String dataDir, String assetsDir, String generatedAssetsDir);

  /** One frame that lasted {@code seconds}, or {@link #REAL_TIME}. */
  public static native void frame(double seconds);

  /** Queues a host message such as {"funName":"ForceInit"}; safe from any thread. */
  public static native boolean postMessage(String json);

  /** A pointer event at a screen point, from the top-left corner, y down. */
  public static native void pointer(int kind, float x, float y);

  public static native void key(int key, boolean down);

  /** The last frame's RGBA pixels into {@code rgba} (SCREEN_WIDTH * SCREEN_HEIGHT * 4 bytes). */
  public static native boolean copyPixels(byte[] rgba);

  /** Ends the module; {@link #create} may be called again. */
  public static native void destroy();
}
