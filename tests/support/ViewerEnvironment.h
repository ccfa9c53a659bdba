#pragma once

// The environment the viewer runs in under a test or a benchmark: the given
// folder as its program folder and its home, offscreen, fake power, the
// software mixer and trace lines. Header-only and Qt Core only, so that the
// benchmarks can use it without the test framework.
#include <QDir>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace orvel::test {

// extraEnv: "NAME=value" entries added last.
inline QProcessEnvironment ViewerEnvironment(const QString& folder, const QString& runtimeFolder,
                                             const QStringList& extraEnv = {}) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ORVEL_TERVO_HOME"), folder);
  // The default recording folder (documents, else home) and the time-shift
  // files in it stay inside the folder, not the user's home. Caches (the
  // media framework's plugin registry, fonts) stay where they are, so the
  // viewer does not rebuild them at every start.
  if (!env.contains(QStringLiteral("XDG_CACHE_HOME")))
    env.insert(QStringLiteral("XDG_CACHE_HOME"), QDir::homePath() + QStringLiteral("/.cache"));
  env.insert(QStringLiteral("HOME"), folder);
  env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
  env.insert(QStringLiteral("ORVEL_TERVO_RUNTIME_DIR"), runtimeFolder);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ORVEL_TERVO_POWER"), QStringLiteral("fake"));
  env.insert(QStringLiteral("ORVEL_TERVO_TRACE"), QStringLiteral("1"));
  env.insert(QStringLiteral("ORVEL_TERVO_MIXER"), QStringLiteral("software"));
  // A first start goes through the TV setup wizard by itself: the
  // preselected country, a table scan of both tables, Finish.
  env.insert(QStringLiteral("ORVEL_TERVO_WIZARD_STEPS"), QStringLiteral("next,next,start,finish"));
  for (const QString& e : extraEnv) env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
  return env;
}

}  // namespace orvel::test
