// Cost of the agent's one-second pass and of adding an entry, by list size.
// Run: build/benchmarks/schedule_benchmark
#include "agent/ScheduledInfo.h"
#include "shared/FieldIO.h"
#include "shared/platform/Clock.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace orvel;
using namespace orvel::agent;

namespace {

const QDate kMonday(2026, 1, 5);

TScheduledItem Entry(const QDateTime& start, int seconds) {
  TScheduledItem item;
  item.StartTime = ToTimeStamp(start);
  item.EndTime = ToTimeStamp(start.addSecs(seconds));
  item.Duration = seconds;
  item.FileName = QStringLiteral("/videos/recording");
  return item;
}

// A list of `count` once-only entries, ten minutes apart from a year ahead on
// (so that no pass of the run reaches them),
// loaded the way the agent loads its file (appending, no checks).
struct Fixture {
  explicit Fixture(int count) : clock(QDateTime(kMonday, QTime(12, 0))) {
    TScheduledInfo::Dependencies deps;
    deps.clock = &clock;
    deps.programFolder = dir.path();
    schedule = std::make_unique<TScheduledInfo>(deps);
    QByteArray file;
    QBuffer out(&file);
    out.open(QIODevice::WriteOnly);
    // Build the file directly: adding 100000 entries one by one would itself
    // be the quadratic case being measured.
    WriteIntField(out, 4500);
    WriteBoolField(out, false);
    WriteStringField(out, QString());
    WriteIntField(out, count);
    const QDateTime first(kMonday.addYears(1), QTime(0, 0));
    for (int i = 0; i < count; ++i) WriteScheduledItem(out, Entry(first.addSecs(600LL * i), 300));
    WriteIntField(out, 4500);
    out.close();
    QBuffer in(&file);
    in.open(QIODevice::ReadOnly);
    loaded = schedule->LoadSettings(in) && schedule->ItemCount() == count;
    last = first.addSecs(600LL * count);
  }
  // A list that did not load would time an empty pass.
  bool Usable(benchmark::State& state) const {
    if (!loaded) state.SkipWithError("the list did not load");
    return loaded;
  }
  QTemporaryDir dir;
  ManualClock clock;
  std::unique_ptr<TScheduledInfo> schedule;
  QDateTime last;
  bool loaded = false;
};

void BM_TimerPass(benchmark::State& state) {
  Fixture fixture(static_cast<int>(state.range(0)));
  if (!fixture.Usable(state)) return;
  for (auto _ : state) {
    fixture.clock.advance(1000);
    benchmark::DoNotOptimize(fixture.schedule->CheckSchedule());
  }
  state.counters["entries"] = static_cast<double>(fixture.schedule->ItemCount());
}

// The worst case: the new entry goes to the end, so every entry is compared.
void BM_AddItemAtTheEnd(benchmark::State& state) {
  Fixture fixture(static_cast<int>(state.range(0)));
  if (!fixture.Usable(state)) return;
  const TScheduledItem item = Entry(fixture.last.addSecs(3600), 300);
  for (auto _ : state) {
    if (!fixture.schedule->AddItem(item)) state.SkipWithError("refused");
    state.PauseTiming();
    fixture.schedule->DeleteItem(fixture.schedule->ItemCount() - 1);
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_TimerPass)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddItemAtTheEnd)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
