#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>

namespace orvel {
class TChannelInfo;
}  // namespace orvel

namespace orvel::viewer {

// Numeric channel entry: typed digits collect into a channel number, which
// is selected after Enter or one second without a further key.
class THotkeyControlInfo {
 public:
  static constexpr int kEntryTimeoutMs = 1000;
  static constexpr int kMaxDigits = 4;

  // channels may be null (nothing is selected then).
  explicit THotkeyControlInfo(TChannelInfo* channels);
  THotkeyControlInfo(const THotkeyControlInfo&) = delete;
  THotkeyControlInfo& operator=(const THotkeyControlInfo&) = delete;

  // One typed character: '0'..'9', '.', or carriage return (13).
  void KeyPressed(QChar c);
  // The entry timer ran out; public so that tests need not wait a second.
  void EntryTimeout();
  // The typed text as a channel number.
  int32_t ParseEntry();

  QTimer EntryTimer;
  QString EntryText;
  uint8_t EntryMode = 0;  // 0 channel number
  bool HundredsPrefix = false;

  std::function<void(THotkeyControlInfo&, const QString& text)> OnDigits;
  std::function<void(THotkeyControlInfo&, const QString& text, int32_t number)> OnCommitted;

 private:
  void Select(int32_t number);
  TChannelInfo* channels_;
};

}  // namespace orvel::viewer
