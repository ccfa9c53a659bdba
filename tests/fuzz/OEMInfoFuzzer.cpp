// "PInfo.cfg": any bytes give a complete branding record; with six lines or
// more the lines replace the texts in order, with fewer the defaults stay.
#include "shared/OEMInfo.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvel;
  const QString path = fuzz::WriteScratchFile(QString::fromLatin1(kOEMInfoFileName), fuzz::Bytes(data, size));
  const TOEMInfo info = TOEMInfo::Load(QFileInfo(path).path(), ProgramKind::Viewer);
  const TOEMInfo defaults = TOEMInfo::Defaults(ProgramKind::Viewer);
  const QStringList lines = SplitTextLines(fuzz::Bytes(data, size).left(64 * 1024));
  for (const QString& line : lines) FUZZ_EXPECT(!line.contains(QLatin1Char('\n')));
  if (lines.size() < 6) {
    FUZZ_EXPECT(info.ProductName == defaults.ProductName && info.WebAddress == defaults.WebAddress);
    return 0;
  }
  FUZZ_EXPECT(info.ProductName == lines[0]);
  FUZZ_EXPECT(info.SupportAddress == lines[5]);
  FUZZ_EXPECT(info.AudioDeviceName == (lines.size() > 10 ? lines[10] : defaults.AudioDeviceName));
  return 0;
}
