// Word lists, pools and the messages that any tag may write.
#include "gen/Vocabulary.h"

namespace vocab {

// Builds the list on the first call and then returns the same object, as the other functions here
// do, so callers may keep the reference. The views point at string literals, which live as long as
// the program; TemplateBook relies on that, since it stores views of template text and copies
// nothing.
const std::vector<std::string_view>& FixedAppTags() {
    static const std::vector<std::string_view> tags = {
        "MainActivity", "FirebaseMessaging", "Retrofit", "Unity",      "WorkManager",
        "GLThread",     "RNCNetInfo",        "KakaoSDK", "NaverLogin", "AppsFlyer",
        "Branch",       "Crashlytics",       "MMKV",     "Picasso",    "Fresco",
    };
    return tags;
}

// Each entry starts with a capital and has no separator, so that entries can be joined as they
// are: Photo, Sync and the suffix Worker give PhotoSyncWorker. With one prefix and one suffix, the
// 40 words here and the 20 suffixes allow 800 tags.
const std::vector<std::string_view>& TagPrefixes() {
    static const std::vector<std::string_view> words = {
        "Photo",     "Sync",      "Chat",         "Media",   "Cloud",   "Map",      "Pay",
        "Feed",      "Story",     "Music",        "Video",   "Login",   "Push",     "Ad",
        "Cart",      "Search",    "Profile",      "Friend",  "Event",   "Weather",  "Note",
        "Mail",      "Calendar",  "Camera",       "Gallery", "Player",  "Download", "Upload",
        "Billing",   "Analytics", "Remote",       "Config",  "Session", "Token",    "Image",
        "Thumbnail", "Location",  "Notification", "Widget",  "Wallet",
    };
    return words;
}

// The longest pairs, such as Notification with Repository, reach 22 characters, which counts
// wherever tags are set in columns. TraceBuilder has its own list of class-name endings in
// m_className, so a suffix added here does not turn up in the class names of stack frames.
const std::vector<std::string_view>& TagSuffixes() {
    static const std::vector<std::string_view> words = {
        "Manager",    "Service",  "Activity", "Fragment",  "Adapter",    "Worker",    "Client",
        "Repository", "Provider", "Receiver", "Helper",    "Controller", "ViewModel", "Presenter",
        "Loader",     "Cache",    "Tracker",  "Scheduler", "Handler",    "Engine",
    };
    return words;
}

const std::vector<std::string_view>& AppPackages() {
    static const std::vector<std::string_view> packages = {
        "com.android.systemui",
        "com.google.android.gms.persistent",
        "com.google.android.gms",
        "com.kakao.talk",
        "com.android.phone",
        "com.nhn.android.search",
        "com.sec.android.app.launcher",
        "com.android.chrome",
        "com.samsung.android.messaging",
        "com.google.android.youtube",
        "viva.republica.toss",
        "com.coupang.mobile",
        "com.instagram.android",
        "com.android.vending",
        "com.google.android.apps.maps",
        "com.naver.whale",
        "com.whatsapp",
        "com.spotify.music",
        "com.netflix.mediaclient",
        "com.google.android.apps.photos",
        "com.android.bluetooth",
        "com.android.providers.media",
        "com.android.settings",
        "com.google.android.inputmethod.latin",
        "com.samsung.android.honeyboard",
        "com.kbstar.kbbank",
        "com.shinhan.sbanking",
        "net.daum.android.map",
        "com.skt.tmap.ku",
        "jp.naver.line.android",
        "org.telegram.messenger",
        "com.twitter.android",
        "com.microsoft.teams",
        "com.Slack",
        "com.zhiliaoapp.musically",
        "com.facebook.katana",
        "com.sampleco.demoapp",
        "com.example.shopping",
        "kr.co.example.delivery",
        "com.google.android.apps.messaging",
    };
    return packages;
}

// Members are templates themselves, so expansion goes on inside a pick: {@excmsg} may reach
// {@host}, which reaches {@word}. The references must not form a circle, or expansion could go on
// without end; here word, Word, ext, ip, mac and exc name no pool, and the others lead down to
// those. Names are case-sensitive, with word for lower-case text and Word for parts of class
// names. A pool that a template names must have members, or TemplateBook::CheckPools throws.
const std::vector<WordPool>& Pools() {
    // A literal brace is doubled: Fragment{{{h:7}}} writes a brace, seven hex digits and a closing
    // brace, as in Fragment{3fa91c0}. Number fields get no leading zeros, so the ranges in the
    // camera file name start at 10 and 100000 to keep each part at a fixed width. In ip the random
    // first octet stops at 223, below the multicast range, and the last leaves out 0 and 255.
    // Adjacent literals without a comma between them are one member.
    static const std::vector<WordPool> pools = {
        {"word",
         {
             "account",  "album",    "badge",    "banner",  "battery",  "bookmark",  "buffer",
             "cache",    "campaign", "channel",  "chat",    "comment",  "config",    "contact",
             "coupon",   "device",   "draft",    "emoji",   "event",    "feed",      "file",
             "friend",   "gallery",  "history",  "image",   "inbox",    "item",      "keyboard",
             "label",    "layout",   "location", "media",   "member",   "message",   "note",
             "order",    "page",     "payment",  "photo",   "playlist", "post",      "preference",
             "product",  "profile",  "queue",    "receipt", "record",   "review",    "room",
             "schedule", "session",  "setting",  "sticker", "story",    "thumbnail", "ticket",
             "token",    "track",    "upload",   "user",    "video",    "wallet",    "widget",
         }},
        {"Word",
         {
             "Account", "Album",  "Audio",  "Badge",   "Banner",  "Battery",  "Book",
             "Cache",   "Card",   "Chat",   "Comment", "Config",  "Contact",  "Coupon",
             "Device",  "Draft",  "Event",  "Feed",    "File",    "Friend",   "Gallery",
             "Home",    "Image",  "Inbox",  "Item",    "Label",   "List",     "Location",
             "Main",    "Media",  "Member", "Message", "Note",    "Order",    "Page",
             "Payment", "Photo",  "Player", "Post",    "Product", "Profile",  "Queue",
             "Record",  "Review", "Room",   "Search",  "Session", "Settings", "Splash",
             "Story",   "Sync",   "Ticket", "Token",   "Track",   "Upload",   "User",
             "Video",   "Wallet", "Widget",
         }},
        {"ext", {"json", "png", "jpg", "xml", "dat", "bin", "log", "txt", "webp", "db", "mp4"}},
        {"host",
         {
             "api.{@word}.com",
             "cdn.{@word}.net",
             "{@word}.{one:com|net|io|co.kr|kr|org}",
             "www.googleapis.com",
             "graph.facebook.com",
             "firebaseinstallations.googleapis.com",
             "app-measurement.com",
             "play.googleapis.com",
             "api.{@word}.co.kr",
         }},
        {"ip",
         {
             "{i:1-223}.{i:0-255}.{i:0-255}.{i:1-254}",
             "192.168.{i:0-1}.{i:2-254}",
             "10.{i:0-255}.{i:0-255}.{i:1-254}",
             "172.217.{i:0-255}.{i:1-254}",
         }},
        {"mac", {"{h:2}:{h:2}:{h:2}:{h:2}:{h:2}:{h:2}"}},
        {"path",
         {
             "/data/data/{pkg}/files/{@word}.{@ext}",
             "/data/user/0/{pkg}/cache/{h:8}.tmp",
             "/data/user/0/{pkg}/databases/{@word}.db",
             "/storage/emulated/0/DCIM/Camera/"
             "IMG_20{i:18-24}{i:10-12}{i:10-28}_{i:100000-235959}.jpg",
             "/storage/emulated/0/Android/data/{pkg}/files/{@word}/{h:12}.{@ext}",
             "/system/lib64/lib{@word}.so",
             "/vendor/lib64/hw/{@word}.{one:qcom|exynos|mt6765|default}.so",
             "/data/app/~~{h:16}==/{pkg}-{h:16}==/base.apk",
             "/proc/{pid}/{one:stat|status|cmdline|oom_score_adj}",
             "/sys/class/power_supply/battery/{one:capacity|temp|voltage_now|current_now}",
         }},
        {"thread",
         {
             "main",
             "Binder:{pid}_{h:1}",
             "RenderThread",
             "AsyncTask #{i:1-5}",
             "pool-{i:1-9}-thread-{i:1-9}",
             "OkHttp Dispatcher",
             "FinalizerDaemon",
             "HeapTaskDaemon",
             "Signal Catcher",
             "hwuiTask{i:0-1}",
             "GLThread {i:100-9999}",
             "WorkManager-{@Word}",
             "DefaultDispatcher-worker-{i:1-8}",
             "android.bg",
             "android.ui",
             "AlarmManager",
         }},
        {"activity",
         {
             "{app}/.MainActivity",
             "{app}/.{@Word}Activity",
             "{app}/.ui.{@Word}Activity",
             "{app}/{app}.{@Word}Activity",
         }},
        {"exc",
         {
             "java.lang.NullPointerException",
             "java.lang.IllegalStateException",
             "java.lang.IllegalArgumentException",
             "java.lang.IndexOutOfBoundsException",
             "java.lang.ClassCastException",
             "java.lang.SecurityException",
             "java.lang.UnsupportedOperationException",
             "java.lang.OutOfMemoryError",
             "java.io.IOException",
             "java.io.FileNotFoundException",
             "java.net.UnknownHostException",
             "java.net.ConnectException",
             "javax.net.ssl.SSLHandshakeException",
             "android.database.sqlite.SQLiteException",
             "android.os.DeadObjectException",
             "android.view.WindowManager$BadTokenException",
             "org.json.JSONException",
             "kotlin.UninitializedPropertyAccessException",
             "java.util.ConcurrentModificationException",
             "android.content.ActivityNotFoundException",
         }},
        {"excmsg",
         {
             "Attempt to invoke virtual method 'int java.lang.String.length()' on a null object "
             "reference",
             "Attempt to invoke virtual method 'void android.view.View.setVisibility(int)' on a "
             "null object reference",
             "Attempt to read from field 'java.lang.String {app}.{@Word}.{@word}' on a null object "
             "reference",
             "Index: {i:0-20}, Size: {i:0-20}",
             "length={i:0-64}; index={i:0-64}",
             "Unable to resolve host \"{@host}\": No address associated with hostname",
             "failed to connect to {@host}/{@ip} (port 443) from /{@ip} (port {i:30000-60000}) "
             "after {i:1000-30000}ms",
             "{@path}: open failed: ENOENT (No such file or directory)",
             "Failed to allocate a {i:100000-90000000} byte allocation with {i:1000000-9000000} "
             "free bytes and {i:1-90}MB until OOM",
             "Can not perform this action after onSaveInstanceState",
             "Value <html> of type java.lang.String cannot be converted to JSONObject",
             "no such table: {@word} (code 1 SQLITE_ERROR)",
             "Unable to add window -- token android.os.BinderProxy@{h:7} is not valid; is your "
             "activity running?",
             "lateinit property {@word} has not been initialized",
             "Trust anchor for certification path not found.",
             "Connection reset by peer",
             "Fragment {@Word}Fragment{{{h:7}}} not attached to a context.",
             "The specified child already has a parent. You must call removeView() on the child's "
             "parent first.",
         }},
    };
    return pools;
}

// The level letter and its bar are the first two characters, so bars inside {one:...} come later
// and belong to the field. Each of V, D, I, W and E has entries, and a level left without any
// would have nothing to choose from. The word timeout is absent here and in the pools and must
// stay so, because TimeoutTemplates is meant to be its only source.
const std::vector<std::string_view>& GenericTemplates() {
    // Each field is drawn on its own: two {@word} fields in one message are two picks, and the old
    // and new state may come out equal. An alternative listed twice fills two places: null has two
    // of the four in the savedInstanceState choice, 200 OK two of five. Alternatives are literal
    // text, so no field may stand inside {one:...}. {pkg} is the process that writes the line and
    // {app} the one it is about, so the two can differ in the 'Could not find class' message.
    static const std::vector<std::string_view> templates = {
        "V|onMeasure: width={i:0-1440} height={i:0-3200} mode=0x{h:8}",
        "V|dispatchTouchEvent action={one:ACTION_DOWN|ACTION_MOVE|ACTION_UP} x={i:0-1440}.{i:0-9} "
        "y={i:0-3200}.{i:0-9}",
        "V|cache hit: key={h:16} size={i:1-512}KB",
        "V|enter {@Word}{one:Activity|Fragment}.{one:onResume|onPause|onStart|onStop}()",
        "V|state -> {one:IDLE|LOADING|READY|PAUSED|STOPPED} (was {one:IDLE|LOADING|READY})",
        "V|bindView position={i:0-200} holder={@Word}ViewHolder@{h:7}",
        "V|poll: {i:0-64} events queued, next in {i:0-1000}ms",
        "V|read {i:1-65536} bytes from fd {i:3-999}",
        "D|onCreate: "
        "savedInstanceState={one:null|null|Bundle[mParcelledData.dataSize=1204]|Bundle["
        "mParcelledData.dataSize=388]}",
        "D|loadData: {i:0-500} items in {i:1-900} ms",
        "D|--> {one:GET|POST|PUT} https://{@host}/api/v{i:1-3}/{@word}?id={i:1-999999}",
        "D|<-- {one:200 OK|200 OK|204 No Content|304 Not Modified|404 Not Found} "
        "https://{@host}/api/v{i:1-3}/{@word} ({i:12-1500}ms)",
        "D|query: SELECT * FROM {@word} WHERE _id = {i:1-99999} ({i:0-40} rows)",
        "D|setState: {one:CONNECTED|DISCONNECTED|CONNECTING|SCANNING} -> "
        "{one:CONNECTED|DISCONNECTED|CONNECTING|SCANNING}",
        "D|config changed: {one:orientation|screenSize|uiMode|locale|density}={i:0-4}",
        "D|scheduled job {i:1-9999} ({@word}) delay={i:0-900000}ms",
        "D|wrote {i:1-9999} bytes to {@path}",
        "D|received broadcast "
        "{one:android.intent.action.SCREEN_ON|android.intent.action.SCREEN_OFF|android.net.conn."
        "CONNECTIVITY_CHANGE|android.intent.action.BATTERY_CHANGED|android.intent.action.TIME_"
        "TICK}",
        "D|handleMessage what={i:0-20} arg1={i:0-999} obj={@Word}@{h:7}",
        "D|{@Word}{one:Manager|Repository|Cache}: refresh done, {i:0-300} changed, {i:0-40} "
        "removed",
        "D|Bitmap decoded {i:48-4032}x{i:48-4032} config=ARGB_8888 in {i:1-300}ms",
        "D|token refreshed, expires in {i:60-86400}s",
        "I|Starting {@word} service (version {i:1-9}.{i:0-20}.{i:0-99})",
        "I|Connected to {@ip}:{one:443|80|8080|5228|8443}",
        "I|User {h:8} signed in",
        "I|Sync finished: {i:0-900} items, {i:0-90} conflicts",
        "I|Downloaded {i:1-99999} KB in {i:10-60000} ms",
        "I|Notification posted: id={i:1-9999} channel={@word}",
        "I|App version {i:1-9}.{i:0-30}.{i:0-99} (build {i:1000-99999})",
        "I|Location update: lat={i:33-38}.{i:100000-999999} lon={i:125-129}.{i:100000-999999} "
        "acc={i:3-200}m",
        "I|Cache trimmed to {i:1-256}MB (level {one:5|10|15|20|40|60|80})",
        "I|Foreground service started for {@word}",
        "I|{@Word}Activity resumed after {i:1-9000}ms",
        "W|Slow operation: {@word} took {i:200-9000}ms",
        "W|Retrying request to https://{@host}/api/v{i:1-3}/{@word} (attempt {i:2-5})",
        "W|Unable to load {@path}, using defaults",
        "W|Deprecated call: {@Word}.{@word}() will be removed in {i:1-9}.{i:0-9}",
        "W|Ignoring unknown key '{@word}' in {@word}.json",
        "W|Low memory: {i:10-300}MB available, trimming caches",
        "W|Skipping frame: {i:17-900}ms behind",
        "W|Permission "
        "{one:android.permission.ACCESS_FINE_LOCATION|android.permission.CAMERA|android.permission."
        "READ_CONTACTS|android.permission.POST_NOTIFICATIONS|android.permission.RECORD_AUDIO} not "
        "granted",
        "W|Failed to resolve attribute at index {i:0-40}: TypedValue{{t=0x2/d=0x{h:8} a=-1}}",
        "E|Failed to load {@path}: {@excmsg}",
        "E|Request failed with status {one:400|401|403|404|500|502|503}: "
        "https://{@host}/api/v{i:1-3}/{@word}",
        "E|Error inserting {@word}={i:0-9999} into {@word}: {@exc}",
        "E|Unable to decode stream: java.io.FileNotFoundException: {@path}: open failed: ENOENT "
        "(No such file or directory)",
        "E|Unexpected response code {i:400-599} for https://{@host}/{@word}",
        "E|{@exc}: {@excmsg}",
        "E|Could not find class '{app}.{@Word}{@Word}', referenced from method "
        "{pkg}.{@Word}.{@word}",
        "E|native crash handler: signal {one:6|11} in {@thread}",
    };
    return templates;
}

// Each entry holds timeout in lower case, even beside another form, as in scheduleTimeout:
// timeout=..., so a case-sensitive search for the word finds them all. A new entry must keep to
// that spelling.
const std::vector<std::string_view>& TimeoutTemplates() {
    // In the ActivityRecord entry three closing braces follow the number: the first ends
    // {i:10-999} and the other two write one brace. {@activity} brings in {app}, so the component
    // named there belongs to the process the line is about, like {apid} in the Binder entry.
    static const std::vector<std::string_view> templates = {
        "W|Connection timeout after {i:1000-30000}ms: https://{@host}/api/v{i:1-3}/{@word}",
        "E|Socket timeout while reading response from {@ip}:{one:443|80|8080|5228}",
        "D|setting read timeout to {i:1000-60000} ms",
        "I|timeout waiting for {@word} lock, retrying ({i:1-5}/5)",
        "W|Request {h:8} failed: timeout (attempt {i:1-3})",
        "E|Binder transaction timeout: code={i:1-30} pid={apid}",
        "D|scheduleTimeout: timeout={i:100-10000}ms for {@word}",
        "W|DNS query timeout for {@host} on netId {i:100-199}",
        "I|screen off timeout set to {one:15000|30000|60000|120000} ms",
        "E|Wakelock acquire timeout for *job*/{app}",
        "W|Activity top resumed state loss timeout for ActivityRecord{{{h:7} u0 {@activity} "
        "t{i:10-999}}}",
        "V|connect timeout={i:5000-30000} read timeout={i:5000-30000} write timeout={i:5000-30000}",
    };
    return templates;
}

// The literals must reach the program as UTF-8, because TextEncoder::Encode reads its input as
// that, and a character outside code page 949 makes iconv fail and Encode throw. A Hangul syllable
// takes three bytes in UTF-8 but two in CP949, so the same line differs in length between the
// files. None of its UTF-8 bytes is below 0x80, so none can be taken for a brace or a bar, even
// among the choices of {one:...}.
const std::vector<std::string_view>& KoreanTemplates() {
    // No entry has level V, so a caller that picks by level must not expect one. The first entry
    // says timeout in Korean and leaves the English word to TimeoutTemplates.
    static const std::vector<std::string_view> templates = {
        "W|연결 시간 초과 ({i:1000-30000}ms)",
        "W|배터리 부족: {i:1-15}% 남음",
        "I|네트워크 상태 변경: {one:와이파이|모바일 데이터|연결 없음}",
        "D|메시지 수신: {i:1-99}건",
        "E|파일 저장 실패: {@path}",
        "I|사용자 로그인 성공",
        "D|화면 밝기 조정: {i:0-255}",
        "I|업데이트 다운로드 완료 ({i:100-99999}KB)",
        "W|저장 공간 부족 ({i:1-9}% 남음)",
        "I|알림 표시: 새 메시지 {i:1-20}개",
        "D|동기화 시작: {@word}",
        "I|결제 완료 (주문번호 {i:100000-999999})",
        "E|서버 응답 오류: {one:400|401|500|503}",
        "I|블루투스 장치 연결됨: {@mac}",
        "D|위치 정보 갱신 중...",
    };
    return templates;
}

// Innermost call first, as a trace prints them. TraceBuilder::Build starts at a random index in
// the first half and prints on to the end, so the first three may be missing while Looper.loop and
// the frames after it are always printed. The place of a new frame therefore matters. The list
// needs at least two entries, since half its size is the bound for the random start.
const std::vector<std::string_view>& MainThreadFrames() {
    static const std::vector<std::string_view> frames = {
        "android.os.Handler.handleCallback(Handler.java:938)",
        "android.os.Handler.dispatchMessage(Handler.java:99)",
        "android.os.Looper.loopOnce(Looper.java:201)",
        "android.os.Looper.loop(Looper.java:288)",
        "android.app.ActivityThread.main(ActivityThread.java:7918)",
        "java.lang.reflect.Method.invoke(Native Method)",
        "com.android.internal.os.RuntimeInit$MethodAndArgsCaller.run(RuntimeInit.java:548)",
        "com.android.internal.os.ZygoteInit.main(ZygoteInit.java:936)",
    };
    return frames;
}

// Used by the same rule as the main-thread list: the start is index 0 or 1 of four, so
// FutureTask.run is there in some traces only, while the two ThreadPoolExecutor frames and
// Thread.run are in each worker trace.
const std::vector<std::string_view>& WorkerThreadFrames() {
    static const std::vector<std::string_view> frames = {
        "java.util.concurrent.FutureTask.run(FutureTask.java:264)",
        "java.util.concurrent.ThreadPoolExecutor.runWorker(ThreadPoolExecutor.java:1137)",
        "java.util.concurrent.ThreadPoolExecutor$Worker.run(ThreadPoolExecutor.java:637)",
        "java.lang.Thread.run(Thread.java:1012)",
    };
    return frames;
}

// Build draws up to three of these, each on its own, so a frame can come up twice and neighbours
// need not call each other. The texts do not pass through TemplateBook: a field would not be
// expanded, and $ or <init> needs no escape. Frame puts the tab and "at " before them, so entries
// carry no prefix.
const std::vector<std::string_view>& LibraryFrames() {
    static const std::vector<std::string_view> frames = {
        "android.app.Activity.performCreate(Activity.java:8290)",
        "android.app.ActivityThread.performLaunchActivity(ActivityThread.java:3675)",
        "android.view.View.performClick(View.java:7448)",
        "android.view.View$PerformClick.run(View.java:28305)",
        "androidx.recyclerview.widget.RecyclerView$Adapter.onBindViewHolder(RecyclerView.java:"
        "7065)",
        "androidx.fragment.app.Fragment.performCreateView(Fragment.java:2963)",
        "android.database.sqlite.SQLiteConnection.nativeExecuteForCursorWindow(Native Method)",
        "android.database.sqlite.SQLiteSession.executeForCursorWindow(SQLiteSession.java:838)",
        "okhttp3.internal.connection.RealCall.getResponseWithInterceptorChain$okhttp(RealCall.kt:"
        "201)",
        "okhttp3.internal.connection.RealCall.execute(RealCall.kt:154)",
        "retrofit2.OkHttpCall.execute(OkHttpCall.java:204)",
        "kotlinx.coroutines.DispatchedTask.run(DispatchedTask.kt:106)",
        "java.net.Inet6AddressImpl.lookupHostByName(Inet6AddressImpl.java:156)",
        "libcore.io.IoBridge.open(IoBridge.java:574)",
        "org.json.JSONObject.<init>(JSONObject.java:165)",
    };
    return frames;
}

// AddAppFrames sets a dot on both sides, so entries have none at their ends; feature.home holds
// one inside and adds two levels. A frame then reads
// com.example.shopping.feature.home.OrderWorker.load(OrderWorker.kt:120).
const std::vector<std::string_view>& SubPackages() {
    static const std::vector<std::string_view> names = {
        "ui", "data", "net", "util", "service", "sync", "db", "feature.home", "core", "di",
    };
    return names;
}

// Picked without regard to the class beside it, so a Repository may get onClick. An entry is the
// bare name, as AddAppFrames adds the parentheses with file and line. The pick is an index below
// the list's size, so adding, removing or moving an entry changes the traces that a given seed
// yields, and the list must not be empty.
const std::vector<std::string_view>& MethodNames() {
    static const std::vector<std::string_view> names = {
        "onCreate",
        "onResume",
        "onBindViewHolder",
        "load",
        "fetch",
        "parse",
        "run",
        "execute",
        "handle",
        "update",
        "bind",
        "apply",
        "invoke",
        "onClick",
        "onResponse",
        "doInBackground",
        "lambda$onCreate$0",
        "access$100",
    };
    return names;
}

}  // namespace vocab
