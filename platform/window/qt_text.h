#pragma once
// The toolkit's texts (UTF-8) as Qt holds them.

#include <QString>
#include <string>

namespace window {

inline QString Qs(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace window
