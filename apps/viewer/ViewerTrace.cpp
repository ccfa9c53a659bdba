/*
 * Writes timestamped lines to standard output, and only when tracing was switched on.
 */
#include "apps/viewer/ViewerTrace.h"

#include <QDateTime>
#include <QTextStream>

#include <cstdio>

namespace orvel::viewer {

void ViewerTrace::Line(const QString& text) const {
  if (!on_) return;
  QTextStream out(stdout);
  out << QDateTime::currentMSecsSinceEpoch() << ' ' << text << Qt::endl;
}

}  // namespace orvel::viewer
