// "Lang.cfg" and the language files it lists. The input holds Lang.cfg and
// then, behind part marks, the files for its lines in order (a line that is
// not a plain file name gets no file). The loader must stay inside its
// folder, and every language it reports can be selected and looked up.
#include "shared/MultiLangInfo.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>

namespace {

const QString kFolderName = QStringLiteral("Language");

// A fresh language folder, so no file of an earlier input is read.
QDir FreshFolder() {
  QDir folder(orvel::fuzz::ScratchFolder() + QLatin1Char('/') + kFolderName);
  folder.removeRecursively();
  if (!QDir(orvel::fuzz::ScratchFolder()).mkdir(kFolderName)) orvel::fuzz::Fail("a fresh folder", __FILE__, __LINE__);
  return folder;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);  // a name the file system refuses gets no file
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvel;
  const QByteArrayList parts = fuzz::SplitParts(fuzz::Bytes(data, size));
  const QDir folder = FreshFolder();
  WriteFile(folder.filePath(QStringLiteral("Lang.cfg")), parts.first());
  const QStringList names = QString::fromUtf8(parts.first()).split(QLatin1Char('\n'));
  for (qsizetype i = 1; i < parts.size() && i - 1 < names.size(); ++i) {
    const QString name = names[i - 1].trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.'))) continue;
    WriteFile(folder.filePath(name + QStringLiteral(".lng")), parts[i]);
  }

  TMultiLangInfo languages;
  languages.LoadLanguages(folder.filePath(QStringLiteral("Lang.cfg")));
  FUZZ_EXPECT(languages.LanguageNames().isEmpty() == (languages.CurrentIndex() < 0));
  for (const QString& name : languages.LanguageNames()) {
    languages.SelectLanguage(name.toLower());
    FUZZ_EXPECT(languages.CurrentIndex() >= 0);
    FUZZ_EXPECT(languages.LanguageNames()[languages.CurrentIndex()].compare(name, Qt::CaseInsensitive) == 0);
    FUZZ_EXPECT(languages.LanguageFontSize() > 0);
    const LanguageCaption caption = languages.LookupCaption(QStringLiteral("Duration"));
    FUZZ_EXPECT(!caption.caption.contains(QLatin1Char('@')));
  }
  languages.SelectLanguage(QStringLiteral("no such language"));
  FUZZ_EXPECT(languages.CurrentIndex() < 0);
  return 0;
}
