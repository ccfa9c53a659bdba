/*
 * Collects typed keys into a channel number. KeyPressed appends digits and restarts the repeating
 * one-second timer. Enter or the timer running out parses the text, reports it through
 * OnCommitted, clears it and selects the channel.
 */
#include "viewer/core/HotkeyControlInfo.h"

#include "viewer/channels/ChannelInfo.h"

namespace orvel::viewer {

THotkeyControlInfo::THotkeyControlInfo(TChannelInfo* channels) : channels_(channels) {
  EntryTimer.setInterval(kEntryTimeoutMs);
  EntryTimer.setSingleShot(false);
  QObject::connect(&EntryTimer, &QTimer::timeout, [this] { EntryTimeout(); });
}

void THotkeyControlInfo::KeyPressed(QChar c) {
  EntryTimer.stop();
  // Enter with nothing typed still calls Select, with 0, and so selects nothing.
  if (c == QChar(13)) {
    int32_t number = 0;
    if (!EntryText.isEmpty()) {
      const QString text = EntryText;
      number = ParseEntry();
      if (OnCommitted) OnCommitted(*this, text, number);
    }
    EntryText.clear();
    Select(number);
    return;
  }
  if (EntryText.size() >= kMaxDigits) {
    // A fifth key abandons the entry without selecting anything.
    EntryText.clear();
    return;
  }
  if (c >= QLatin1Char('1') && c <= QLatin1Char('9')) {
    EntryText += c;
  } else if (c == QLatin1Char('0')) {
    // A leading zero is dropped, so '0','5' gives "5".
    if (!EntryText.isEmpty()) EntryText += c;
  } else if (c == QLatin1Char('.')) {
    // A '.' typed first stands for the hundreds: it enters "1" and sets HundredsPrefix, and a
    // later '.' is ignored.
    if (EntryText.isEmpty()) {
      HundredsPrefix = true;
      EntryText = QStringLiteral("1");
    }
  }
  if (OnDigits) OnDigits(*this, EntryText);
  EntryTimer.start();
}

void THotkeyControlInfo::EntryTimeout() {
  if (!EntryText.isEmpty()) {
    const QString text = EntryText;
    const int32_t number = ParseEntry();
    if (OnCommitted) OnCommitted(*this, text, number);
    EntryText.clear();
    EntryTimer.stop();
    Select(number);
    return;
  }
  EntryTimer.stop();
}

int32_t THotkeyControlInfo::ParseEntry() {
  QString text = EntryText;
  if (text.isEmpty() || text.startsWith(QLatin1Char('.'))) return 0;
  // With the prefix, '.' alone gives "100" and '.','5' gives "15", which becomes "105". Longer
  // entries stay as typed, and the flag is cleared in every case.
  if (HundredsPrefix) {
    HundredsPrefix = false;
    if (text.size() == 1)
      text = QStringLiteral("100");
    else if (text.size() == 2)
      text = text.left(1) + QLatin1Char('0') + text.mid(1);
  }
  bool ok = false;
  const int32_t value = text.toInt(&ok);
  return ok ? value : 0;
}

void THotkeyControlInfo::Select(int32_t number) {
  // Channel 0 does not exist: an empty entry selects nothing.
  if (EntryMode == 0 && number > 0 && channels_) channels_->SetChannel(number);
}

}  // namespace orvel::viewer
