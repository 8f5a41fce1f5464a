// libFuzzer target: the compound index reader. The input is a table file and
// its index file (see SplitPair); the last three bytes of the input are also
// used as a scope.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/walk.h"
#include "platform/tables/tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Scratch scratch;
    const fuzz::FilePair files = fuzz::SplitPair(data, size);
    scratch.Put("T.dbf", files.first);
    scratch.Put("T.cdx", files.second);
    const std::string_view tail = files.second.substr(files.second.size() - std::min<std::size_t>(3, files.second.size()));
    tables::Engine engine;
    engine.RDDSETDEFAULT("DBFCDX");
    engine.SetDeleted(true);
    try {
        fuzz::Exercise(engine, scratch.Path("T"), tail);
    } catch (const tables::Error&) {
        // A damaged table or index: the expected way to fail.
    }
    return 0;
}
