#pragma once
// The words of the generated logs: tags, their messages, packages and word pools.
// Message templates start with their level letter and a bar ("I|Start proc ..."); the
// field syntax is TemplateBook's.
#include <string_view>
#include <vector>

// Which process writes a tag's lines.
enum class TagHome {
    SystemServer,  // the framework services
    Daemon,        // a native daemon of its own, named by KnownTag::daemon
    AnyApp,        // a runtime or library tag that every app process uses
};

struct KnownTag {
    std::string_view tag;
    TagHome home;
    std::string_view daemon;
    std::vector<std::string_view> templates;
};

struct WordPool {
    std::string_view name;
    std::vector<std::string_view> members;
};

namespace vocab {

// Framework, daemon and library tags, the most talkative first.
const std::vector<KnownTag>& SystemTags();
// Tags that apps choose for themselves, used as they stand.
const std::vector<std::string_view>& FixedAppTags();
// Halves of made-up app tags such as "PhotoSyncWorker".
const std::vector<std::string_view>& TagPrefixes();
const std::vector<std::string_view>& TagSuffixes();
const std::vector<std::string_view>& AppPackages();

// The pools that templates name with {@pool}.
const std::vector<WordPool>& Pools();
// Messages for any tag, by level; used by tags without messages of their own.
const std::vector<std::string_view>& GenericTemplates();
// The only messages with the word "timeout" in them.
const std::vector<std::string_view>& TimeoutTemplates();
// Korean messages of apps, all within code page 949.
const std::vector<std::string_view>& KoreanTemplates();

// Stack frames of the framework, bottom of a main-thread or a worker-thread stack.
const std::vector<std::string_view>& MainThreadFrames();
const std::vector<std::string_view>& WorkerThreadFrames();
// Frames of library code between app code and the thread's bottom.
const std::vector<std::string_view>& LibraryFrames();
// Parts of app frames: "<package>.<subpackage>.<Class>.<method>(<Class>.java:<line>)".
const std::vector<std::string_view>& SubPackages();
const std::vector<std::string_view>& MethodNames();

}  // namespace vocab
