#include "shared/AtomicFile.h"

#include <QSaveFile>

namespace orvel {

bool WriteFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  write(file);
  // QSaveFile::commit() (Qt 6.4) reports success even when flushing the
  // buffered bytes failed (a full disk), so the flush is checked here first.
  if (!file.flush() || file.error() != QFileDevice::NoError) {
    file.cancelWriting();
    return false;
  }
  return file.commit();  // false when any write failed; the old file then stays
}

}  // namespace orvel
