package cn.tavrone.reader;

import cn.tavrone.readingmap.ReadingMap;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * A sample Java host: a plain program that loads libreadingmap, plays the host activity the
 * module calls, opens the module with "ForceInit" and answers readings and purchases as the
 * desktop host simulator does. Each call string it receives is printed as "call: ...".
 *
 * <pre>
 * java -Djava.library.path=DIR -cp CLASSES cn.tavrone.reader.MainActivity
 *      --service URL --data DIR --assets DIR [--generated-assets DIR] [--token T] [--seconds S]
 * </pre>
 *
 * Exits 0 once the module reported "OnUnityInitComplete" and ran S more seconds (default 0),
 * 1 when it reported "OnUnityInitFailed" or did not open within 20 seconds, 2 for bad options.
 */
public class MainActivity {
  /** Declared as Object, as a host that keeps its running activity in a general field may. */
  public static Object m_instance;

  private static final double FRAME_SECONDS = 1.0 / 60;
  private static final double READING_SECONDS = 2;
  private static final double OPENING_LIMIT_SECONDS = 20;

  private final Map<String, String> answers = new HashMap<>();
  private final List<String> calls = new ArrayList<>();
  /** Host messages due at a module time, in order. */
  private final List<Object[]> reactions = new ArrayList<>();
  private double now = 0;

  MainActivity(String service, String token) {
    answers.put("GetToken", token);
    answers.put("GetHost", service);
    answers.put("GetUUID", "10001");
    answers.put("GetIsTourist", "0");
    answers.put("GetSource", "java-sample");
    answers.put("GetVersion", "1.0.0");
    answers.put("GetCategoryId", "2");
    answers.put("GetProxy", "");
  }

  /** The module's call: a query's answer, or the host's reaction to a notification. */
  public String receiveFromU3d(String call) {
    calls.add(call);
    System.out.println("call: " + call);
    String rest = call.substring("unity://method/".length());
    int question = rest.indexOf('?');
    String name = question < 0 ? rest : rest.substring(0, question);
    String query = question < 0 ? "" : rest.substring(question + 1);
    if (name.equals("OnBeginRead")) {
      after(READING_SECONDS, "{\"funName\":\"OnReadComplete\",\"taskId\":\"" + value(query, "TaskID") + "\"}");
    } else if (name.equals("OnBuy")) {
      after(0, "{\"funName\":\"OnBuyComplete\"}");
    } else if (name.equals("OnBackClient")) {
      after(0, "{\"funName\":\"ClearClient\"}");
    }
    String answer = answers.get(name);
    return answer == null ? "" : answer;
  }

  private static String value(String query, String name) {
    for (String pair : query.split("&")) {
      if (pair.startsWith(name + "=")) return pair.substring(name.length() + 1);
    }
    return "";
  }

  private void after(double seconds, String message) {
    reactions.add(new Object[] {now + seconds, message});
  }

  private void frame() throws InterruptedException {
    ReadingMap.frame(FRAME_SECONDS);
    now += FRAME_SECONDS;
    for (int i = 0; i < reactions.size(); ) {
      if ((double) reactions.get(i)[0] <= now) {
        ReadingMap.postMessage((String) reactions.remove(i)[1]);
      } else {
        ++i;
      }
    }
    // Real time for the loopback replies.
    Thread.sleep(2);
  }

  private boolean called(String name) {
    return calls.contains("unity://method/" + name);
  }

  /** 0 when the module opened and ran the extra seconds, 1 otherwise. */
  private int run(double extraSeconds) throws InterruptedException {
    frame();
    ReadingMap.postMessage("{\"funName\":\"ForceInit\"}");
    while (!called("OnUnityInitComplete") && !called("OnUnityInitFailed")
        && now < OPENING_LIMIT_SECONDS) {
      frame();
    }
    if (!called("OnUnityInitComplete")) return 1;
    for (double end = now + extraSeconds; now < end; ) frame();
    return 0;
  }

  public static void main(String[] args) throws InterruptedException {
    Map<String, String> options = new HashMap<>();
    for (int i = 0; i + 1 < args.length; i += 2) options.put(args[i], args[i + 1]);
    if (args.length % 2 != 0 || !options.containsKey("--service") || !options.containsKey("--data")
        || !options.containsKey("--assets")) {
      System.err.println("usage: MainActivity --service URL --data DIR --assets DIR"
          + " [--generated-assets DIR] [--token T] [--seconds S]");
      System.exit(2);
    }
    System.loadLibrary("readingmap");
    MainActivity host = new MainActivity(options.get("--service"),
        options.getOrDefault("--token", "readingmap-sample-token"));
    m_instance = host;
    if (!ReadingMap.create(options.get("--data"), options.get("--assets"),
        options.get("--generated-assets"))) {
      System.exit(1);
    }
    int result = host.run(Double.parseDouble(options.getOrDefault("--seconds", "0")));
    ReadingMap.destroy();
    System.out.println(result == 0 ? "opened" : "did not open");
    System.exit(result);
  }
}
