#pragma once

#include <QIODevice>
#include <QString>

#include <functional>

namespace orvel {

// Writes a file through a temporary file in the same folder that is renamed
// over the old one only when every byte was written, so a crash, a full disk
// or a read-only folder never leaves a half-written file in place of a good
// one. Returns false (and leaves the old file untouched) on any failure.
bool WriteFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write);

}  // namespace orvel
