// libFuzzer: the UI layout reader and loader (JSON .csb). Valid inputs are built into nodes.
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/LayoutLoader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        eng::setLogSink([](eng::LogLevel, const std::string&) {});
        eng::setLogLevel(eng::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (eng::Node* n = eng::ui::LayoutLoader::createNodeFromText(text, "fuzz.csb")) {
        n->retain();
        n->release();
    }
    eng::AutoreleasePool::current().drain();
    return 0;
}
