#include "toolkit/qt/uppercase.h"

#include <QString>

namespace toolkit {

// QString::toUpper applies Unicode's default case mapping and ignores the locale.
std::string UTF8UpperCase(const std::string& text) { return QString::fromStdString(text).toUpper().toStdString(); }

}  // namespace toolkit
