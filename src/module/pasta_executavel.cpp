#include "module/pasta_executavel.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace pa::module {

QString pastaExecutavel() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  // The library may be loaded before the host made its application object (tests do this).
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

}  // namespace pa::module
