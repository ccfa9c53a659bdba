#include "shared/AtomicFile.h"

#include <QSaveFile>

namespace orvel {

bool WriteFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  write(file);
  return file.commit();  // false when any write failed; the old file then stays
}

}  // namespace orvel
