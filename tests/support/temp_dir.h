#pragma once
// A fresh empty folder under the system's temporary folder, removed with all
// its content when the object goes: the one temporary folder of the tests,
// the benchmarks and the fuzz targets. Built on std::filesystem and a random
// name, so it is the same on every host.

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(TempDir&& other) noexcept;
    TempDir& operator=(TempDir&& other) noexcept;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // path()/name as text, the form the engine's paths take.
    std::string file(std::string_view name) const;

private:
    void remove() noexcept;
    std::filesystem::path path_;
};

}  // namespace testing_support
