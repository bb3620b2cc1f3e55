// The framework, daemon and library tags with the messages they are known for.
#include "gen/Vocabulary.h"

namespace vocab {

// Each row gives a tag, the kind of process that writes it, a process name and its messages. The
// name is filled in for `Daemon` rows and empty for the other two homes. Rows may share one, as
// AudioFlinger and AudioPolicyManager share "/system/bin/audioserver", and then the spelling must
// agree, because `ProcessTable::FindOrStart` compares whole names. The form counts there too: a
// path or a name without a dot gets a low daemon pid, while "com.android.systemui" gets one from
// the app counter.
const std::vector<KnownTag>& SystemTags() {
    using enum TagHome;
    // A message starts with its level letter and a bar; later bars belong to the text or to a
    // `{one:...}` choice, where an empty last option, as in `{one:s|}`, is allowed. Single braces
    // hold a placeholder and doubled ones a literal brace, so `Window{{{h:7} u0 {app}}}` reads as
    // an opening brace, `{h:7}`, " u0 ", `{app}` and a closing brace. Long messages are adjacent
    // literals that the language joins, sometimes in mid-word: a comma between the pieces would
    // make two messages, and a comma missing after a message would merge it with the next.
    static const std::vector<KnownTag> tags = {
        {"ConnectivityService",
         SystemServer,
         "",
         {
             "D|Sending PendingIntent{{{h:7}: PendingIntentRecord{{{h:7} {app} broadcastIntent}}}}",
             "D|Finished sending PendingIntent{{{h:7}: PendingIntentRecord{{{h:7} {app} "
             "broadcastIntent}}}}",
             "D|NetReassign [no changes] [c {i:0-3}] [a {i:0-3}] [i {i:0-3}]",
             "D|Returning blocked NetworkInfo to uid={auid}",
             "D|sending notification AVAILABLE for NetworkRequest [ LISTEN id={i:1-9999}, [ "
             "Capabilities: INTERNET&NOT_RESTRICTED&TRUSTED&FOREGROUND] ]",
             "I|NetworkAgentInfo [{one:WIFI|MOBILE} () - {i:100-199}] validation passed",
             "W|Attempt to release a NetworkRequest that has not been registered: uid {auid}",
         }},
        {"chatty",
         AnyApp,
         "",
         {
             "I|uid={uid}({pkg}) {@thread} expire {i:1-200} lines",
             "I|uid={uid}({pkg}) {@thread} identical {i:1-40} lines",
         }},
        {"ActivityManager",
         SystemServer,
         "",
         {
             "I|Start proc {apid}:{app}/u0a{i:10-399} for activity {@activity}",
             "I|Start proc {apid}:{app}/u0a{i:10-399} for service {app}/.{@Word}Service",
             "I|Start proc {apid}:{app}/u0a{i:10-399} for broadcast {app}/.{@Word}Receiver",
             "I|Killing {apid}:{app}/u0a{i:10-399} (adj {i:100-999}): empty #{i:17-40}",
             "I|Displayed {@activity}: +{i:80-2500}ms",
             "I|Process {app} (pid {apid}) has died: {one:fore|vis|prcp|svc|cch|cch+ 5} "
             "{one:TOP|SVC|CEM|LAST|BFGS}",
             "W|Scheduling restart of crashed service {app}/.{@Word}Service in {i:1000-60000}ms",
             "W|Slow operation: {i:100-2000}ms so far, now at startProcess: done updating pids map",
             "W|Unable to start service Intent {{ act={app}.action.{one:SYNC|START|BIND} pkg={app} "
             "}} U=0: not found",
             "D|report uid {auid} is idle, stopping services",
             "V|Broadcast: Intent {{ "
             "act=android.intent.action.{one:PACKAGE_ADDED|SCREEN_ON|TIME_TICK|BATTERY_CHANGED} "
             "flg=0x{h:8} }} ordered=false userid=0",
         }},
        {"BinderSender",
         AnyApp,
         "",
         {
             "D|sendTransaction code={i:1-40} flags=0x{h:2} size={i:48-8192}",
             "V|onTransact: code={i:1-40} from pid {apid}",
         }},
        {"StrictMode",
         AnyApp,
         "",
         {
             "D|StrictMode policy violation; ~duration={i:1-300} ms: "
             "android.os.strictmode.{one:DiskReadViolation|DiskWriteViolation|NetworkViolation|"
             "LeakedClosableViolation}",
         }},
        {"dalvikvm",
         AnyApp,
         "",
         {
             "D|GC_CONCURRENT freed {i:100-4000}K, {i:10-60}% free "
             "{i:3000-30000}K/{i:5000-40000}K, paused {i:1-9}ms+{i:1-9}ms, total {i:10-90}ms",
             "D|GC_FOR_ALLOC freed {i:100-4000}K, {i:10-60}% free {i:3000-30000}K/{i:5000-40000}K, "
             "paused {i:10-90}ms, total {i:10-90}ms",
             "D|GC_EXPLICIT freed {i:1-900}K, {i:10-60}% free {i:2000-9000}K/{i:3000-12000}K, "
             "paused {i:1-9}ms+{i:1-9}ms, total {i:5-40}ms",
             "D|Trying to load lib /data/app-lib/{pkg}-{i:1-2}/lib{@word}.so 0x{h:8}",
             "D|Added shared lib /data/app-lib/{pkg}-{i:1-2}/lib{@word}.so 0x{h:8}",
             "I|Jit: resizing JitTable from {one:4096|8192} to {one:8192|16384}",
             "W|threadid={i:1-30}: thread exiting with uncaught exception (group=0x{h:8})",
             "E|GREF has increased to {i:201-2001}, max is {i:200-2000} and min is {i:0-100}",
         }},
        {"CompatibilityChangeReporter",
         AnyApp,
         "",
         {
             "D|Compat change id reported: {i:100000000-299999999}; UID {uid}; state: "
             "{one:ENABLED|DISABLED}",
         }},
        {"WindowManager",
         SystemServer,
         "",
         {
             "V|Relayout Window{{{h:7} u0 {app}/{app}.{@Word}Activity}}: viewVisibility=0 "
             "req={i:720-1440}x{i:1280-3200}",
             "I|Changing focus from Window{{{h:7} u0 {app}}} to Window{{{h:7} u0 {@activity}}} "
             "displayId=0",
             "D|setAppVisibility(Token{{{h:7} ActivityRecord{{{h:7} u0 {@activity} "
             "t{i:10-999}}}}}, visible={one:true|false})",
             "W|Failed looking up window "
             "callers=com.android.server.wm.WindowManagerService.windowForClientLocked:{i:5000-"
             "6000}",
             "V|Adding window Window{{{h:7} u0 {@activity}}} at {i:1-9} of {i:5-12}",
         }},
        {"RestartProcessManager",
         SystemServer,
         "",
         {
             "D|check restart of {app} uid={auid}: allowed={one:true|false}",
         }},
        {"ColorDisplayService",
         SystemServer,
         "",
         {
             "D|setNightDisplayActivated: {one:true|false}",
             "D|onDisplayColorModeChanged: mode={i:0-3}",
         }},
        {"zygote",
         AnyApp,
         "",
         {
             "I|Late-enabling -Xcheck:jni",
             "I|Not late-enabling -Xcheck:jni (already on)",
             "W|Unexpected CPU variant for X86 using defaults: x86",
             "I|Rejecting re-init on previously-failed class "
             "java.lang.Class<{app}.{@Word}{@Word}>: java.lang.NoClassDefFoundError",
         }},
        {"AlarmManager",
         SystemServer,
         "",
         {
             "V|set(PendingIntent{{{h:7}: PendingIntentRecord{{{h:7} {app} broadcastIntent}}}}) : "
             "type=2 triggerAtTime={i:100000-9999999} win={i:0-900000} tElapsed={i:100000-9999999} "
             "maxElapsed={i:100000-9999999} interval=0 flags=0x{h:1}",
             "V|sending alarm Alarm{{{h:7} type {i:0-3} when {i:100000-9999999} {app}}}",
         }},
        {"art",
         AnyApp,
         "",
         {
             "I|Background concurrent copying GC freed {i:1000-90000}({i:1-9}MB) AllocSpace "
             "objects, {i:0-90}({i:0-9}MB) LOS objects, {i:20-60}% free, {i:5-90}MB/{i:10-180}MB, "
             "paused {i:30-999}us total {i:10-400}.{i:100-999}ms",
             "I|Background young concurrent copying GC freed {i:1000-90000}({i:1-9}MB) AllocSpace "
             "objects, {i:0-9}({i:0-900}KB) LOS objects, {i:5-40}% free, {i:5-90}MB/{i:10-180}MB, "
             "paused {i:30-999}us total {i:10-90}.{i:100-999}ms",
             "W|Accessing hidden method Landroid/view/View;->get{@Word}()I (greylist, reflection, "
             "allowed)",
             "W|Long monitor contention with owner {@thread} ({i:1000-30000}) at void "
             "{app}.{@Word}.{@word}()({@Word}.java:{i:10-900}) waiters=0 in void "
             "{pkg}.{@Word}.run() for {i:100-999}ms",
             "I|Waiting for a blocking GC Alloc",
             "I|WaitForGcToComplete blocked Alloc on HeapTrim for {i:5-90}.{i:100-999}ms",
         }},
        {"PackageManager",
         SystemServer,
         "",
         {
             "W|Unknown permission "
             "{app}.permission.{one:READ_SETTINGS|WRITE_SETTINGS|C2D_MESSAGE|MAPS_RECEIVE} in "
             "package {app}",
             "I|Update package {app} code path from /data/app/{app}-{i:1-2} to "
             "/data/app/{app}-{i:1-2}; Retain data and using new",
             "W|Failure retrieving resources for {app}",
             "D|Instant app installer not found",
             "I|Package {app} codePath changed from /data/app/{app}-1 to /data/app/{app}-2; "
             "Retaining data and using new",
         }},
        {"Finsky",
         AnyApp,
         "",
         {
             "I|[{i:1-400}] {@Word}.{one:a|b|c|d|e}({i:1-99}): {@word} "
             "{one:started|finished|skipped} for {app}",
             "W|[{i:1-400}] {@Word}.{one:a|b|c}({i:1-99}): No account configured",
         }},
        {"WifiStateMachine",
         SystemServer,
         "",
         {
             "D|ConnectedState !CMD_RSSI_POLL rt={i:1000-99999}/{i:1000-99999} {i:1-9} 0 "
             "\"{one:home_5G|olleh_WiFi|KT_GiGA_5G|U+Net|iptime|SK_WiFiGIGA|AndroidAP}\" {@mac} "
             "rssi=-{i:40-90} f={one:2412|2437|2462|5180|5745} sc=null link={i:6-866} "
             "tx={i:0-99}.{i:0-9}, {i:0-9}.{i:0-9}, {i:0-9}.{i:0-9} {i:0-9}.{i:0-9} "
             "txpkts={i:1000-999999},{i:0-99},{i:0-9} rx={i:0-99}.{i:0-9} bcn={i:0-9}",
             "D|handleMessage: E msg.what={i:131072-131400}",
             "D|handleMessage: X",
             "I|setWifiState: "
             "{one:WIFI_STATE_ENABLED|WIFI_STATE_DISABLING|WIFI_STATE_ENABLING|WIFI_STATE_"
             "DISABLED}",
             "D|fetchRssiLinkSpeedAndFrequencyNative rssi=-{i:40-90} linkspeed={i:6-866} "
             "freq={one:2412|2437|2462|5180|5745}",
             "E|Failed to set frequency band {i:0-2}",
         }},
        {"WifiService",
         SystemServer,
         "",
         {
             "D|setWifiEnabled: {one:true|false} pid={apid}, uid={auid}",
             "I|acquireWifiLock uid={auid} lockMode={i:1-4}",
             "D|releaseWifiLock uid={auid}",
             "D|startScan uid={auid}",
             "W|Permission violation - startScan not allowed for uid={auid}, packageName={app}",
         }},
        {"SurfaceFlinger",
         Daemon,
         "/system/bin/surfaceflinger",
         {
             "D|duplicate layer name: changing {app}/{app}.MainActivity to "
             "{app}/{app}.MainActivity#{i:1-9}",
             "I|EventThread Client Pid ({apid}) created",
             "I|EventThread Client Pid ({apid}) terminated",
             "W|Attempting to set client state on removed layer: Splash Screen {app}#{i:0-9}",
             "W|Attempting to destroy on removed layer: {h:7} {@activity}#{i:0-9}",
             "E|Permission Denial: can't access SurfaceFlinger pid={apid}, uid={auid}",
             "D|Display 0 HWC layers: {i:1-9}",
         }},
        {"AudioFlinger",
         Daemon,
         "/system/bin/audioserver",
         {
             "D|mixer({h:8}) throttle end: throttle time({i:1-90})",
             "I|openOutput() this {h:8}, module {i:10-30} Device {h:2}, SamplingRate "
             "{one:44100|48000}, Format 0x{h:6}, Channels {h:2}, flags {h:2}",
             "D|setParameters(): io {i:1-50}, keyvalue routing={i:0-8}, calling pid {apid}",
             "W|AudioFlinger could not create record track, status: -{i:1-38}",
             "V|track({h:8}) underrun, framesReady({i:0-4096}) < framesDesired({i:256-4096})",
         }},
        {"AudioPolicyManager",
         Daemon,
         "/system/bin/audioserver",
         {
             "D|getNewOutputDevice() selected device {h:2}",
             "V|startOutput() output {i:10-50}, stream {i:0-10}, session {i:1-999}",
             "V|stopOutput() output {i:10-50}, stream {i:0-10}, session {i:1-999}",
         }},
        {"InputDispatcher",
         SystemServer,
         "",
         {
             "I|Delivering touch to ({apid}): action: 0x{one:0|1|2|5|6}, toolType: 1",
             "W|channel '{h:7} {@activity} (server)' ~ Consumer closed input channel or an error "
             "occurred.  events=0x{h:1}",
             "E|channel '{h:7} {@activity} (server)' ~ Channel is unrecoverably broken and will be "
             "disposed!",
             "I|Dropped event because input dispatch is disabled.",
             "W|Window {h:7} {@activity} is unresponsive",
         }},
        {"InputReader",
         SystemServer,
         "",
         {
             "I|Reconfiguring input devices.  changes=0x{h:8}",
             "D|Input event: value={i:0-1} when={i:100000000-999999999}",
             "I|Device added: id={i:1-12}, "
             "name='{one:sec_touchscreen|gpio-keys|qpnp_pon|uinput-fpc|sec_e-pen}', "
             "sources=0x{h:8}",
         }},
        {"PowerManagerService",
         SystemServer,
         "",
         {
             "D|acquireWakeLockInternal: lock={i:10000000-999999999}, flags=0x1, "
             "tag=\"*job*/{app}/.{@Word}Job\", ws=null, uid={auid}, pid={apid}",
             "D|releaseWakeLockInternal: lock={i:10000000-999999999} [*job*/{app}/.{@Word}Job], "
             "flags=0x0",
             "I|Going to sleep due to power button (uid 1000)...",
             "I|Waking up from sleep (uid {i:1000-1999} reason=android.policy:POWER)...",
         }},
        {"BatteryService",
         SystemServer,
         "",
         {
             "D|Processing new values: chargerAcOnline=false, chargerUsbOnline={one:true|false}, "
             "batteryStatus={i:2-5}, batteryHealth=2, batteryPresent=true, batteryLevel={i:1-100}, "
             "batteryTechnology=Li-ion, batteryVoltage={i:3500-4400}, "
             "batteryTemperature={i:200-450}",
             "I|update start",
         }},
        {"Choreographer",
         AnyApp,
         "",
         {
             "I|Skipped {i:30-400} frames!  The application may be doing too much work on its main "
             "thread.",
         }},
        {"ViewRootImpl",
         AnyApp,
         "",
         {
             "D|ViewPostImeInputStage processPointer {i:0-1}",
             "I|[{@Word}Activity] dispatchDetachedFromWindow",
             "D|Relayout returned: old=[0,0][{i:720-1440},{i:1280-3200}] "
             "new=[0,0][{i:720-1440},{i:1280-3200}] result=0x{h:1} surface={{valid=true {h:12}}} "
             "surfaceGenerationChanged=false",
         }},
        {"OpenGLRenderer",
         AnyApp,
         "",
         {
             "D|Swap behavior 1",
             "I|Davey! duration={i:700-3000}ms; Flags=0, "
             "IntendedVsync={i:100000000-999999999}{i:100-999}, Vsync={i:100000000-999999999}",
             "D|  HWUI GL Pipeline",
             "W|Incorrectly called buildLayer on View: {@Word}View, destroying layer...",
         }},
        {"libEGL",
         AnyApp,
         "",
         {
             "D|loaded /vendor/lib64/egl/lib{one:EGL|GLESv1_CM|GLESv2}_adreno.so",
             "W|eglTerminate() called w/ {i:1-3} objects remaining",
         }},
        {"Adreno",
         AnyApp,
         "",
         {
             "I|QUALCOMM build                   : {h:7}, I{h:8}",
             "I|PFP: 0x{h:8}, ME: 0x00000000",
         }},
        {"ContextImpl",
         AnyApp,
         "",
         {
             "W|Calling a method in the system process without a qualified user: "
             "android.app.ContextImpl.{one:sendBroadcast|startService|bindService}:{i:900-1100} "
             "com.android.server.{@Word}Service.{@word}:{i:100-900}",
             "W|Failed to ensure {@path}: mkdir failed: ENOENT (No such file or directory)",
         }},
        {"ResourceType",
         AnyApp,
         "",
         {
             "W|No package identifier when getting value for resource number 0x{h:8}",
             "E|Style contains key with bad entry: 0x{h:8}",
             "W|For resource 0x{h:8}, entry index({i:0-9999}) is beyond type entryCount({i:0-999})",
         }},
        {"SystemServerTimingAsync",
         SystemServer,
         "",
         {
             "D|{@Word}Service took to complete: {i:1-900}ms",
             "V|{@Word}Service",
         }},
        {"SoLoader",
         AnyApp,
         "",
         {
             "D|libimagepipeline.so not found on /data/data/{pkg}/lib-main",
             "D|libimagepipeline.so found on /data/app/{pkg}-{i:1-2}/lib/arm64",
         }},
        {"JobScheduler",
         SystemServer,
         "",
         {
             "D|Job {i:1-9999} for {app}/.{@Word}Job started",
             "W|Job didn't exist in JobStore: {h:7} #u0a{i:10-399}/{i:1-9999} {app}/.{@Word}Job",
         }},
        {"JobSchedulerService",
         SystemServer,
         "",
         {
             "E|Uid {auid} not allowed to schedule jobs for another user",
         }},
        {"BroadcastQueue",
         SystemServer,
         "",
         {
             "W|Background execution not allowed: receiving Intent {{ "
             "act=android.intent.action.{one:PACKAGE_ADDED|SCREEN_ON|BOOT_COMPLETED|PACKAGE_"
             "REPLACED} flg=0x{h:8} }} to {app}/.{@Word}Receiver",
             "W|Timed out? Receiver {one:finished|skipped}: BroadcastRecord{{{h:7} u0 {app}}}",
         }},
        {"ProcessStats",
         SystemServer,
         "",
         {
             "W|Tracking association SourceState{{{h:7} {app}/{auid} BTop #{i:100000-999999}}} "
             "whose proc state {i:1-5} is better than process ProcessState{{{h:7} {app}/{auid} "
             "pkg={app}}} proc state {i:6-14} ({i:1-90} skipped)",
         }},
        {"WindowManagerShell",
         Daemon,
         "com.android.systemui",
         {
             "V|Transition requested: android.os.BinderProxy@{h:7} TransitionRequestInfo {{ type = "
             "{one:OPEN|CLOSE|TO_FRONT|TO_BACK}, triggerTask = TaskInfo{{userId=0 "
             "taskId={i:10-999}}} }}",
         }},
        {"KeyguardViewMediator",
         Daemon,
         "com.android.systemui",
         {
             "D|onScreenTurnedOff",
             "D|handleShow",
             "D|notifyScreenOn",
         }},
        {"StatusBar",
         Daemon,
         "com.android.systemui",
         {
             "D|disable<e i a s b h r c s > disable2<q i n >",
             "D|onNotificationPosted: StatusBarNotification(pkg={app} user=UserHandle{{0}} "
             "id={i:1-9999} tag=null key=0|{app}|{i:1-9999}|null|{auid})",
         }},
        {"PowerUI",
         Daemon,
         "com.android.systemui",
         {
             "D|can't show warning due to - plugged: {one:true|false} status unknown: false",
         }},
        {"NotificationService",
         SystemServer,
         "",
         {
             "E|Suppressing notification from package {app} by user request.",
             "W|Toast already killed. pkg={app} token=android.os.BinderProxy@{h:7}",
             "I|Cannot find enqueued record for key: 0|{app}|{i:1-9999}|null|{auid}",
         }},
        {"Looper",
         AnyApp,
         "",
         {
             "W|Slow dispatch took {i:100-999}ms main h=android.app.ActivityThread$H "
             "c=android.app.{@Word}Activity$1 m=0",
             "W|Slow delivery took {i:100-9999}ms main h=android.app.ActivityThread$H c=null "
             "m={i:100-160}",
         }},
        {"JavaBinder",
         AnyApp,
         "",
         {
             "E|!!! FAILED BINDER TRANSACTION !!!  (parcel size = {i:200000-1100000})",
             "W|BinderProxy is being destroyed but the application did not call unlinkToDeath to "
             "unlink all of its death recipients beforehand.",
         }},
        {"SQLiteLog",
         AnyApp,
         "",
         {
             "E|(284) automatic index on {@word}({@word})",
             "E|(1) no such table: {@word}",
         }},
        {"SQLiteDatabase",
         AnyApp,
         "",
         {
             "E|Error inserting {@word}={i:0-99999} {@word}={@word}",
             "W|A SQLiteConnection object for database '/data/user/0/{pkg}/databases/{@word}.db' "
             "was leaked!  Please fix your application to end transactions in progress properly "
             "and to close the database when it is no longer needed.",
         }},
        {"System.out",
         AnyApp,
         "",
         {
             "I|{@word}: {i:0-99999}",
             "I|onResponse: {one:true|false}",
         }},
        {"lowmemorykiller",
         Daemon,
         "/system/bin/lmkd",
         {
             "I|Killing '{app}' ({apid}), adj {i:100-999} to free {i:1000-90000}kB because cache "
             "{i:10000-200000}kB is below limit {i:10000-200000}kB for oom_adj {i:100-999}",
         }},
        {"lmkd",
         Daemon,
         "/system/bin/lmkd",
         {
             "I|Reclaim '{app}' ({apid}), uid {auid}, oom_score_adj {i:100-999}, state {i:1-18} to "
             "free {i:1000-90000}kB rss, {i:100-9000}kB swap; reason: {one:low watermark is "
             "breached|device is low on swap}",
         }},
        {"healthd",
         Daemon,
         "/system/bin/healthd",
         {
             "I|battery l={i:1-100} v={i:3500-4400} t={i:20-45}.{i:0-9} h=2 st={i:2-5} "
             "c={one:-|}{i:0-1500} fc={i:2500000-4500000} cc={i:1-900} chg={one:u|a|}",
             "W|battery l={i:1-15} v={i:3300-3600} t={i:20-45}.{i:0-9} h=2 st=3 c=-{i:100-1500}",
         }},
        {"vold",
         Daemon,
         "/system/bin/vold",
         {
             "D|Volume public:179,{i:1-64} state changed from {i:0-6} to {i:0-6}",
             "I|Android Volume Daemon version {i:2-3}.{i:0-9}",
             "D|Disk at 179:{i:0-64} changed",
         }},
        {"installd",
         Daemon,
         "/system/bin/installd",
         {
             "D|Detected {i:1-20} app profile{one:s|}, skipping dexopt of {app}",
             "I|Freed {i:1000-900000} bytes of cache from /data/user/0/{app}",
         }},
        {"netd",
         Daemon,
         "/system/bin/netd",
         {
             "V|setInterfaceMtu({one:wlan0|rmnet_data0|rmnet_data1}, {i:1280-1500})",
             "I|interfaceGetCfg(\"{one:wlan0|rmnet_data0|dummy0}\")",
         }},
        {"resolv",
         Daemon,
         "/system/bin/netd",
         {
             "I|GetAddrInfoHandler::run: {{{i:100-199} {i:100-199} {i:100-199} 983140 {auid} 0}} / "
             "{{{i:100-199} 983140}}",
             "I|res_nsend: used send_dg {i:0-99} terrno: 0",
         }},
        {"wpa_supplicant",
         Daemon,
         "/vendor/bin/hw/wpa_supplicant",
         {
             "D|wlan0: Control interface command 'SIGNAL_POLL'",
             "I|wlan0: CTRL-EVENT-CONNECTED - Connection to {@mac} completed [id={i:0-9} id_str=]",
             "I|wlan0: CTRL-EVENT-DISCONNECTED bssid={@mac} reason={i:1-15} locally_generated=1",
             "D|wlan0: RX ctrl_iface - hexdump(len={i:8-64}): {h:2} {h:2} {h:2} {h:2} {h:2} {h:2} "
             "{h:2} {h:2}",
         }},
        {"wificond",
         Daemon,
         "/system/bin/wificond",
         {
             "I|Scanning requested with {i:0-4} SSIDs and {i:0-40} frequencies",
             "D|Scan result ready event",
         }},
        {"servicemanager",
         Daemon,
         "/system/bin/servicemanager",
         {
             "I|Caller({apid}) tried to get service "
             "{one:vendor.qti.hardware|android.hardware.light|android.hardware.vibrator}.I{@Word}/"
             "default but it is not declared",
         }},
        {"CameraService",
         Daemon,
         "/system/bin/cameraserver",
         {
             "I|CameraService::connect call (PID {apid} \"{app}\", camera ID {i:0-3}) for HAL "
             "version default and Camera API version 2",
             "I|disconnect: Disconnected client for camera {i:0-3} for PID {apid}",
         }},
        {"ACodec",
         Daemon,
         "/system/bin/mediaserver",
         {
             "I|[OMX.qcom.video.{one:decoder|encoder}.{one:avc|hevc|vp9}] Now "
             "{one:Loaded|Idle|Executing|Loaded->Idle|Idle->Executing}",
             "I|setupAVCEncoderParameters with [profile: Baseline] [level: Level31]",
         }},
        {"MediaCodec",
         AnyApp,
         "",
         {
             "D|flushMediametrics",
             "I|[{one:c2.qti.avc.decoder|c2.android.aac.decoder|OMX.qcom.video.decoder.avc}] "
             "setting surface generation to {i:1000000-9999999}",
         }},
        {"AudioTrack",
         AnyApp,
         "",
         {
             "W|AUDIO_OUTPUT_FLAG_FAST denied by client; transfer {i:1-4}, track {i:44100-48000} "
             "Hz, output {i:44100-48000} Hz",
             "D|getMinBufferSize(): sampleRate {i:8000-48000}, channelCount {i:1-2}, format 0x1 -> "
             "{i:1000-20000}",
         }},
        {"BluetoothAdapter",
         AnyApp,
         "",
         {
             "D|getState(): ST{one:ON|OFF|BLE_ON}",
             "D|isLeEnabled(): {one:ON|OFF}",
             "D|startLeScan(): null",
         }},
        {"bt_btif",
         Daemon,
         "com.android.bluetooth",
         {
             "I|btif_dm_search_devices_evt event={i:0-9}",
             "W|bta_dm_acl_change: BDA {@mac} new role {i:0-1}",
         }},
        {"Bluetooth HS/HF",
         Daemon,
         "com.android.bluetooth",
         {
             "D|Audio state changed: {i:10-12} -> {i:10-12}",
         }},
        {"GnssLocationProvider",
         SystemServer,
         "",
         {
             "D|reportLocation lat: {i:33-38}.{i:100000-999999} long: "
             "{i:125-129}.{i:100000-999999} timestamp: {i:1000000-9999999}",
             "V|SV count: {i:0-40}",
         }},
        {"LocationManagerService",
         SystemServer,
         "",
         {
             "D|request {h:7} {one:gps|network|fused} Request[{one:ACCURACY_FINE|POWER_LOW} gps "
             "requested={i:1000-60000}ms fastest={i:1000-60000}ms] from {app}({auid})",
         }},
        {"SensorService",
         Daemon,
         "/system/bin/sensorservice",
         {
             "I|{one:Sensor|Hardware} {h:2} enabled for {app}: "
             "samplingPeriodNs={i:5000000-200000000}",
         }},
        {"Telecom",
         Daemon,
         "com.android.server.telecom",
         {
             "I|PhoneAccountRegistrar: SubscriptionManager.getSubscriptionId for {h:8}: {i:1-4}",
             "I|CarModeTracker: isInCarMode: {one:false|true}",
         }},
        {"RILJ",
         Daemon,
         "com.android.phone",
         {
             "D|[{i:3000-9999}]> GET_CURRENT_CALLS [SUB{i:0-1}]",
             "D|[UNSL]< UNSOL_SIGNAL_STRENGTH SignalStrength:{{ "
             "mCdma=Invalid,mLte=CellSignalStrengthLte: rssi={i:0-31} rsrp=-{i:80-120} "
             "rsrq=-{i:3-20} }} [SUB{i:0-1}]",
             "D|[{i:3000-9999}]< DATA_REGISTRATION_STATE {{.regState = REG_HOME}} [SUB{i:0-1}]",
         }},
        {"NetworkStats",
         SystemServer,
         "",
         {
             "D|Poll {one:network|UID|XT} stats, {i:1-900} entries",
         }},
        {"NtpTrustedTime",
         SystemServer,
         "",
         {
             "D|currentTimeMillis() cache hit",
             "D|forceRefresh: NTP request for time.android.com succeeded, roundTrip={i:10-900}ms",
         }},
        {"DisplayPowerController",
         SystemServer,
         "",
         {
             "I|Blocking screen on until initial contents have been drawn.",
             "I|Unblocked screen on after {i:10-900} ms",
             "D|Animating brightness: target={i:1-255}, rate={i:100-2000}",
         }},
        {"UsbDeviceManager",
         SystemServer,
         "",
         {
             "I|Usb Connected: {one:true|false}, configured: {one:true|false}, functions: "
             "{one:mtp|adb|mtp,adb|none}",
         }},
        {"StorageManagerService",
         SystemServer,
         "",
         {
             "D|Volume {one:public|emulated}:179,{i:1-64} broadcasting "
             "{one:mounted|unmounted|checking} to UserHandle{{0}}",
         }},
        {"SyncManager",
         SystemServer,
         "",
         {
             "D|Sync {one:started|finished} for {app}: account {h:8}@gmail.com",
         }},
        {"AccountManagerService",
         SystemServer,
         "",
         {
             "V|getAccounts: accountType null, caller's uid {auid}, pid {apid}",
         }},
        {"BackupManagerService",
         SystemServer,
         "",
         {
             "I|Scheduling immediate backup pass",
             "D|Not running backup: {one:disabled|no pending packages}",
         }},
        {"DropBoxManagerService",
         SystemServer,
         "",
         {
             "I|add tag={one:data_app_crash|system_app_strictmode|data_app_anr|SYSTEM_TOMBSTONE} "
             "isTagEnabled=true flags=0x{h:1}",
         }},
        {"Watchdog",
         SystemServer,
         "",
         {
             "W|Blocked in handler on {one:foreground|main|ui|display} thread for {i:10-60}s",
         }},
        {"AudioService",
         SystemServer,
         "",
         {
             "I|setStreamVolume(stream={i:0-10}, index={i:0-15}, calling={app})",
             "V|onSetStreamVolume(stream={i:0-10}, index={i:0-150}, device={h:8})",
         }},
        {"VibratorService",
         SystemServer,
         "",
         {
             "D|Turning vibrator {one:on|off} for {i:10-500} ms",
         }},
        {"MediaSessionService",
         SystemServer,
         "",
         {
             "D|Media button session is changed to {app}/{@word} (userId=0)",
         }},
        {"TelephonyManager",
         AnyApp,
         "",
         {
             "E|subId {i:1-4} is invalid.",
             "D|getNetworkType: {i:0-20}",
         }},
        {"GmsClient",
         AnyApp,
         "",
         {
             "D|unable to connect to service: "
             "com.google.android.gms.{one:auth|location|measurement}.START on "
             "com.google.android.gms",
         }},
        {"FA",
         AnyApp,
         "",
         {
             "I|Tag Manager is not found and thus will not be used",
             "V|Connecting to remote service",
             "V|Activity resumed, time: {i:100000000-999999999}",
             "D|Logging event (FE): "
             "{one:screen_view|app_open|session_start|user_engagement}(_{one:vs|ae|s|e}), "
             "Bundle[{{ga_event_origin(_o)=auto, ga_screen_class(_sc)={@Word}Activity}}]",
         }},
        {"FirebaseInstanceId",
         AnyApp,
         "",
         {
             "D|background sync failed: SERVICE_NOT_AVAILABLE, retry in {i:10-640}s",
         }},
        {"Icing",
         AnyApp,
         "",
         {
             "I|Indexing {h:8} from {app}",
             "W|Usage report {i:1-99} not found",
         }},
        {"OkHttp",
         AnyApp,
         "",
         {
             "D|--> {one:GET|POST} https://{@host}/api/v{i:1-3}/{@word}?page={i:1-20}",
             "D|<-- 200 OK https://{@host}/api/v{i:1-3}/{@word} ({i:10-2000}ms)",
             "D|Content-Type: application/json; charset=utf-8",
             "D|Content-Length: {i:2-99999}",
         }},
        {"Glide",
         AnyApp,
         "",
         {
             "W|Load failed for https://{@host}/img/{h:16}.jpg with size [{i:48-1080}x{i:48-1920}]",
             "D|Finished loading BitmapDrawable from {one:DATA_DISK_CACHE|REMOTE|MEMORY_CACHE} for "
             "https://{@host}/img/{h:16}.jpg",
         }},
        {"chromium",
         AnyApp,
         "",
         {
             "I|[INFO:CONSOLE({i:1-9999})] \"{one:Uncaught TypeError: Cannot read property "
             "'length' of undefined|Mixed Content: The page was loaded over HTTPS|[object "
             "Object]}\", source: https://{@host}/{@word}.js ({i:1-9999})",
             "W|[WARNING:{one:dns_config_service_posix.cc|http_cache.cc|render_process_host_impl."
             "cc}({i:10-999})] {@Word} failed",
         }},
        {"cr_ChildProcessConn",
         AnyApp,
         "",
         {
             "D|onServiceConnected: org.chromium.content.app.SandboxedProcessService{i:0-9}",
         }},
        {"WebViewFactory",
         AnyApp,
         "",
         {
             "I|Loading com.google.android.webview version {i:80-120}.0.{i:1000-6000}.{i:10-200} "
             "(code {i:100000000-699999999})",
         }},
        {"ExoPlayerImpl",
         AnyApp,
         "",
         {
             "I|Init {h:7} [ExoPlayerLib/2.{i:9-19}.{i:0-9}] [{one:beyond1|a52q|sdm845|flame}, "
             "{one:SM-G973N|SM-A525N|Pixel 4|LM-G900N}, samsung, {i:26-33}]",
             "I|Release {h:7} [ExoPlayerLib/2.{i:9-19}.{i:0-9}] [goldfish_x86, Android SDK built "
             "for x86, unknown, {i:26-33}] [goog.exo.core]",
         }},
        {"Zygote",
         Daemon,
         "zygote64",
         {
             "I|Process {apid} exited due to signal {one:9 (Killed)|6 (Aborted)|11 (Segmentation "
             "fault)}",
             "D|Forked child process {apid}",
         }},
        {"QTI PowerHAL",
         Daemon,
         "/vendor/bin/hw/android.hardware.power-service",
         {
             "I|Got set_interactive hint",
             "I|Power hint {i:1-20} data {i:0-1}",
         }},
        {"NetworkMonitor/100",
         SystemServer,
         "",
         {
             "D|PROBE_DNS www.google.com {i:1-300}ms OK {@ip}",
             "D|PROBE_HTTP http://connectivitycheck.gstatic.com/generate_204 time={i:10-900}ms "
             "ret=204 request={{User-Agent=[Dalvik/2.1.0]}} headers={{null=[HTTP/1.1 204 No "
             "Content]}}",
         }},
        {"thermal-engine",
         Daemon,
         "/vendor/bin/thermal-engine",
         {
             "I|TM Id 'SKIN_THERM' Sensor '{one:xo-therm-adc|quiet-therm-adc|msm_therm}' - alarm "
             "cleared {i:1-3} at {i:30000-45000}",
         }},
        {"keystore",
         Daemon,
         "/system/bin/keystore",
         {
             "I|del USRPKEY_{@word}{i:0-99} {auid}",
             "I|add_auth_token: {i:1-9} token(s) in the table",
         }},
        {"DEBUG",
         Daemon,
         "/system/bin/crash_dump64",
         {
             "I|Build fingerprint: "
             "'samsung/{one:beyond1ks|a52qks|r0qks}/{one:beyond1|a52q|r0q}:{i:10-13}/"
             "{one:RP1A|SP1A|TP1A}.{i:200000-220000}.{i:1-9}/{h:7}:user/release-keys'",
             "I|pid: {apid}, tid: {apid}, name: {@thread}  >>> {app} <<<",
             "I|signal {one:11 (SIGSEGV), code 1 (SEGV_MAPERR)|6 (SIGABRT), code -6 (SI_TKILL)}, "
             "fault addr 0x{h:8}",
             "I|    #{i:0-40} pc 0000000000{h:6}  /system/lib64/lib{@word}.so "
             "({@Word}::{@word}()+{i:4-999})",
         }},
        {"libc",
         AnyApp,
         "",
         {
             "E|Access denied finding property "
             "\"{one:ro.vendor.camera.res.fmq.size|persist.vendor.sys.memplus.enable|ro.hwui.use_"
             "vulkan}\"",
             "W|Unable to set property \"{one:ctl.start|sys.usb.config}\" to \"{@word}\": error "
             "code: 0x{h:2}",
         }},
        {"linker",
         AnyApp,
         "",
         {
             "W|\"/data/app/{pkg}-{i:1-2}/lib/arm/lib{@word}.so\" has text relocations "
             "(https://android.googlesource.com/platform/bionic/+/master/"
             "android-changes-for-ndk-developers.md#Text-Relocations-Enforced-for-API-level-23)",
         }},
        {"dalvikvm-heap",
         AnyApp,
         "",
         {
             "I|Grow heap (frag case) to {i:10-90}.{i:100-999}MB for {i:1000-8000000}-byte "
             "allocation",
             "I|Clamp target GC heap from {i:40-90}.{i:100-999}MB to {i:32-64}.000MB",
             "D|Heap transition to ProcessStateJankImperceptible took {i:1-90}.{i:100-999}ms saved "
             "at least {i:1-900}KB",
         }},
        {"HwBinder",
         AnyApp,
         "",
         {
             "I|getService: "
             "{one:android.hardware.graphics.mapper@2.0::IMapper|vendor.qti.hardware.display."
             "config@1.0::IDisplayConfig}/default not found",
         }},
        {"Gralloc4",
         AnyApp,
         "",
         {
             "I|mapper 4.x is not supported",
             "W|allocator 3.x is not supported",
         }},
        {"BufferQueueProducer",
         AnyApp,
         "",
         {
             "I|[{@activity}#{i:0-9}]({i:1-99}) disconnect: api {i:1-3}",
         }},
        {"ActivityTaskManager",
         SystemServer,
         "",
         {
             "I|START u0 {{act=android.intent.action.MAIN cat=[android.intent.category.LAUNCHER] "
             "flg=0x{h:8} cmp={@activity} bnds=[{i:0-900},{i:0-2000}][{i:100-1440},{i:100-3200}]}} "
             "from uid {i:10000-10399}",
             "I|Displayed {@activity}: +{i:80-2500}ms",
         }},
        {"DisplayManagerService",
         SystemServer,
         "",
         {
             "I|Display device changed: DisplayDeviceInfo{{\"Built-in Screen\": "
             "uniqueId=\"local:{i:1000000000-4000000000}\", {i:720-1440} x {i:1280-3200}, modeId "
             "{i:1-4}, defaultModeId {i:1-4}}}",
         }},
        {"UsageStatsService",
         SystemServer,
         "",
         {
             "D|User[0] Flushing usage stats to disk",
             "I|Time changed in UsageStats by {i:2001-9999} seconds",
         }},
        {"ContentResolver",
         AnyApp,
         "",
         {
             "W|Failed to get type for: content://{app}.provider/{@word} (Permission Denial: "
             "reading {app}.{@Word}Provider uri content://{app}.provider/{@word} from pid={pid}, "
             "uid={uid} requires the provider be exported, or grantUriPermission())",
         }},
        {"Settings",
         AnyApp,
         "",
         {
             "W|Setting {one:airplane_mode_on|bluetooth_on|wifi_on|install_non_market_apps} has "
             "moved from android.provider.Settings.System to android.provider.Settings.Global, "
             "returning read-only value.",
         }},
        {"NfcService",
         Daemon,
         "com.android.nfc",
         {
             "D|Discovery configuration equal, not updating.",
             "D|applyRouting enter (is screen state: {i:1-8})",
         }},
        {"ThermalManagerService",
         SystemServer,
         "",
         {
             "I|Thermal Status: {i:0-3}",
         }},
        {"Keymaster",
         Daemon,
         "/vendor/bin/hw/android.hardware.keymaster@4.0-service",
         {
             "E|Key blob {one:has expired|is invalid}: 0x{h:8}",
             "I|begin operation handle={i:100000-999999} purpose={i:0-3}",
         }},
        {"ReactNativeJS",
         AnyApp,
         "",
         {
             "I|Running \"{@Word}App\" with {{\"rootTag\":{i:1-50}}}",
             "W|Require cycle: node_modules/{@word}/src/{@Word}.js -> "
             "node_modules/{@word}/src/index.js",
         }},
        {"flutter",
         AnyApp,
         "",
         {
             "I|[{one:INFO|FINE}] {@Word}Bloc: {@Word}{one:Loaded|Loading|Failed}",
             "E|[ERROR:flutter/runtime/dart_vm_initializer.cc({i:10-99})] Unhandled Exception: "
             "{@excmsg}",
         }},
    };
    // The table is a local static, built on the first call and kept until the program ends, so
    // callers can hold on to the reference and later calls cost no rebuilding. It is const and
    // shared by all callers, so one that needs a changed list has to make its own copy.
    return tags;
}

}  // namespace vocab
