/*
 * Converts scheduling events into desktop notices through the Show callback, using texts from the
 * language. Started puts the entry's summary in the body. Result reports only a finished
 * recording. Logged reports missed entries and failures as faults and skips the finished kind.
 */
#include "agent/RecordingNotices.h"

#include "agent/ItemTexts.h"
#include "agent/ScheduledInfo.h"
#include "shared/ProtocolMessages.h"

namespace orvel::agent {

RecordingNotices::RecordingNotices(const TMultiLangInfo* language, Show show)
    : language_(language), show_(std::move(show)) {}

QString RecordingNotices::Text(const char* key, const char* builtIn) const {
  return AgentText(language_, key, QString::fromUtf8(builtIn));
}

void RecordingNotices::Started(const TScheduledItem& item) {
  show_(Text("NoticeRecordingStarted", "Scheduled recording started"), TItemTexts(language_).Summary(item), false);
}

void RecordingNotices::Result(int64_t code) {
  // Every code other than Finished is ignored, because the failures arrive through Logged.
  if (code != int64_t(SrmResult::Finished)) return;
  show_(Text("NoticeRecordingFinished", "Scheduled recording finished"), QString(), false);
}

void RecordingNotices::Logged(int kind, const QString& logText) {
  // Skipping this kind prevents a second "finished" notice.
  if (kind == lkFinished) return;  // told by Result()
  // A missed entry gets its own title; every other kind counts as a failure, and both are shown as
  // faults with the log text as the body.
  if (kind == lkOutOfDate)
    show_(Text("NoticeRecordingMissed", "Scheduled recording missed"), logText, true);
  else
    show_(Text("NoticeRecordingFailed", "Scheduled recording failed"), logText, true);
}

}  // namespace orvel::agent
