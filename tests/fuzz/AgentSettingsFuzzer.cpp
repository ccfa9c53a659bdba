// "QelAgent.cfg": the agent's loader refuses or accepts any bytes without a
// fault and never holds more entries than the file has room for; an accepted
// file is saved and loaded again byte for byte; and whatever entries it held
// (any dates, durations and rules) go through the list's own work: the
// summaries, the refresh, today's list, the power-on interval and a few
// passes of the schedule.
#include "agent/ScheduledInfo.h"
#include "shared/ScheduledItem.h"
#include "shared/platform/Clock.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QBuffer>

namespace {

using orvel::agent::TScheduledInfo;

TScheduledInfo::Dependencies Deps(orvel::Clock& clock) {
  TScheduledInfo::Dependencies deps;
  deps.clock = &clock;
  deps.programFolder = orvel::fuzz::ScratchFolder();
  return deps;
}

void ExpectSameEntries(const TScheduledInfo& a, const TScheduledInfo& b) {
  FUZZ_EXPECT(a.ItemCount() == b.ItemCount());
  FUZZ_EXPECT(a.OutputFolder() == b.OutputFolder());
  FUZZ_EXPECT(a.AutoExecuteAtStartup() == b.AutoExecuteAtStartup());
  for (int i = 0; i < a.ItemCount(); ++i) {
    orvel::TScheduledItem x;
    orvel::TScheduledItem y;
    FUZZ_EXPECT(a.GetItem(i, &x) && b.GetItem(i, &y));
    // Compared as stored bytes: a damaged time may be NaN, which never
    // equals itself as a number.
    FUZZ_EXPECT(orvel::EncodeScheduledItem(x) == orvel::EncodeScheduledItem(y));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orvel;
  using namespace orvel::agent;
  ManualClock clock(QDateTime(QDate(2026, 3, 29), QTime(1, 59, 58)));
  QByteArray bytes = fuzz::Bytes(data, size);
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  TScheduledInfo info(Deps(clock));
  const bool loaded = info.LoadSettings(in);
  FUZZ_EXPECT(info.ItemCount() <= static_cast<int>(size / kScheduledItemSize));

  if (loaded) {
    const QString path = fuzz::ScratchFolder() + QStringLiteral("/QelAgent.cfg");
    FUZZ_EXPECT(info.SaveSettings(path));
    TScheduledInfo again(Deps(clock));
    FUZZ_EXPECT(again.LoadSettings(path));
    ExpectSameEntries(info, again);
  }

  for (int i = 0; i < info.ItemCount(); ++i) FUZZ_EXPECT(!info.ItemSummary(i).isEmpty());
  info.NextTimeToPowerOnInterval();
  info.RefreshAllItems();
  info.BuildTodayList();
  for (int tick = 0; tick < 4; ++tick) {
    info.CheckSchedule();
    clock.advance(1000);
  }
  return 0;
}
