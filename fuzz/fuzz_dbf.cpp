// libFuzzer target: the table reader. The input is a table file and, after
// it, its memo file (see SplitPair); the table is opened without an index,
// with deleted records hidden and shown.

#include <cstddef>
#include <cstdint>

#include "fuzz/walk.h"
#include "platform/tables/tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Scratch scratch;
    const fuzz::FilePair files = fuzz::SplitPair(data, size);
    scratch.Put("T.dbf", files.first);
    scratch.Put("T.fpt", files.second);
    for (const bool hidden : {true, false}) {
        tables::Engine engine;
        engine.RDDSETDEFAULT("DBFCDX");
        engine.SetDeleted(hidden);
        try {
            fuzz::Exercise(engine, scratch.Path("T"), {});
        } catch (const tables::Error&) {
            // A damaged table: the expected way to fail.
        }
    }
    return 0;
}
