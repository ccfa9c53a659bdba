#pragma once

#include "shared/WarningCode.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace orvel {

class TMultiLangInfo;

// The built-in English text of a numbered warning; empty for a number that
// names no warning.
QString BuiltInWarningText(WarningCode code);
QString BuiltInWarningText(int number);

// The current language's caption (the part before "@") for the key written as
// the decimal number, when there is one and it is not empty; otherwise the
// built-in text. `language` may be null: built-in English.
QString WarningText(WarningCode code, const TMultiLangInfo* language);
QString WarningText(int number, const TMultiLangInfo* language);

// What a warning box shows.
struct WarningBoxContent {
  QString caption = QStringLiteral("Warning");  // form caption
  QString label = QStringLiteral("Warning");    // the bold label
  QStringList lines;                            // the message lines
  QString okCaption = QStringLiteral("OK");
  QString okHint;
  bool languageApplied = false;  // false: the design fonts (label bold 16 px)
  int charset = 1;               // the language's character set
  int fontSize = 8;              // the language's font size in points
  int labelFontSize = 10;        // fontSize + 2
};

// The view side of one open warning box.
class WarningPresenter {
 public:
  virtual ~WarningPresenter() = default;
  // Shows the box modally; returns when it is closed (OK or Close()). Events
  // and timers go on being handled meanwhile.
  virtual void Show(const WarningBoxContent& content) = 0;
  // Closes the open box as if OK had been pressed.
  virtual void Close() = 0;
};

// The warning box model: at most one box open at a time; a warning asked for
// while one is open is dropped. In silent mode (the viewer while it records
// for the agent) no box opens and the text is only remembered.
class WarningBox {
 public:
  using PresenterFactory = std::function<std::unique_ptr<WarningPresenter>()>;

  explicit WarningBox(PresenterFactory factory, const TMultiLangInfo* language = nullptr);

  void SetLanguage(const TMultiLangInfo* language) { language_ = language; }
  const TMultiLangInfo* Language() const { return language_; }

  // Opens a box with WarningText(code) and, when given, a second line
  // WarningText(second); returns after the box closed, true. Returns false at
  // once when a box is already open or silent mode is on.
  bool ShowWarning(WarningCode code, std::optional<WarningCode> second = std::nullopt);
  // The same for a plain number (second > 0: the second line).
  bool ShowWarning(int number, int second = 0);
  // The same with the given text as the only line.
  bool ShowWarningText(const QString& text);
  // WarningText(code) with a second line that says what exactly went wrong.
  bool ShowWarningWithDetail(WarningCode code, const QString& detail);
  // Closes the open box as if OK had been pressed; nothing when none is open.
  void CloseWarning();

  bool IsOpen() const { return presenter_ != nullptr; }

  void SetSilent(bool silent) { silent_ = silent; }
  bool Silent() const { return silent_; }
  // The lines of the last warning suppressed by silent mode.
  const QStringList& LastSuppressed() const { return lastSuppressed_; }

  // The content a box for these lines shows with the current language.
  WarningBoxContent ContentFor(const QStringList& lines) const;

  // Told the lines of each box as it opens (a program's trace).
  std::function<void(const QStringList& lines)> OnOpened;

 private:
  bool Open(const QStringList& lines);

  PresenterFactory factory_;
  const TMultiLangInfo* language_ = nullptr;
  WarningPresenter* presenter_ = nullptr;  // the open box, owned by Open()
  bool silent_ = false;
  QStringList lastSuppressed_;
};

}  // namespace orvel
