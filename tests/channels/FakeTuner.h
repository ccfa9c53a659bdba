/*
 * Stands in for the capture device, tuner control and scanner in one object, so a store can bind
 * it in every role. Each device call is appended to `calls` as a short text, and tests read it
 * back in order or by prefix. Answers come from the public fields, which a test sets before
 * driving the store. A scan tune stores a lock flag and an offset, and SignalLocked and
 * TunerStatus report them until the next tune. scanTunes and lastScanFrequency count and note
 * every scan tune.
 */
#pragma once

#include "viewer/channels/TunerControl.h"

#include <QString>
#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <utility>

namespace orvel::test {

// Records every call the channel store makes on the device, in order, as
// short texts ("tune 55250000", "mute 1"), and answers as configured.
class FakeTuner final : public TunerControl, public CaptureDeviceControl, public ChannelScanTuner {
 public:
  bool HasTuner() const override { return hasTuner; }
  bool SetVideoStandard(uint32_t bit) override {
    calls << QStringLiteral("standard 0x%1").arg(bit, 0, 16);
    // The reported standard name only changes when the standard is accepted. A refused standard
    // leaves the previous name in place.
    if (acceptStandard) standardName = QStringLiteral("bit %1").arg(bit, 0, 16);
    return acceptStandard;
  }
  QString VideoStandardName() const override { return standardName; }
  bool SetTunerCountry(int32_t code) override {
    calls << QStringLiteral("country %1").arg(code);
    return acceptCountry;
  }
  bool SetTVAudioMode(int mode) override {
    calls << QStringLiteral("audio %1").arg(mode);
    // The answer is decided per mode by `acceptAudio`, so a test can refuse only some modes.
    return acceptAudio(mode);
  }
  // Channel and FM tunes are always accepted and only recorded. Scan tunes go through
  // TuneFrequency instead.
  bool TuneChannelFrequency(int32_t frequency) override {
    calls << QStringLiteral("tune %1").arg(frequency);
    return true;
  }
  bool TuneFMFrequency(int32_t frequency) override {
    calls << QStringLiteral("fm %1").arg(frequency);
    return true;
  }
  void SetLiveMute(bool mute) override { calls << QStringLiteral("mute %1").arg(mute ? 1 : 0); }
  bool RouteInput(int source) override {
    calls << QStringLiteral("route %1").arg(source);
    return acceptRoute;
  }
  bool RestartPreview() override {
    calls << QStringLiteral("restart");
    return restartResult;
  }
  void SetVendorStandardClass(int standardClass) override {
    calls << QStringLiteral("vendor %1").arg(standardClass);
  }
  // Scan tunes answer through `scanSignal` (lock and offset per frequency);
  // outside the range the offset is -10 without a lock, as on a tuner.
  bool TuneFrequency(int32_t frequency) override {
    ++scanTunes;
    lastScanFrequency = frequency;
    // Out-of-range tunes are still counted and noted before returning false. A test can therefore
    // see a tune attempted just past the band.
    if (frequency < minFrequency || frequency > maxFrequency) {
      locked = false;
      offset = -10;
      return false;
    }
    // The pair is lock flag and offset. An offset of 0 is what the scan tests treat as the carrier
    // being exactly on frequency.
    const auto [l, o] = scanSignal(frequency);
    locked = l;
    offset = o;
    return true;
  }
  bool SignalLocked() const override { return locked; }
  int32_t TunerStatus() const override { return offset; }
  void SetCoarseTuning(bool on) override { calls << QStringLiteral("coarse %1").arg(on ? 1 : 0); }
  int32_t TVMinFrequency() const override { return minFrequency; }
  int32_t TVMaxFrequency() const override { return maxFrequency; }

  // Calls that start with the prefix.
  QStringList CallsStartingWith(const QString& prefix) const { return calls.filter(QRegularExpression("^" + prefix)); }

  QStringList calls;
  bool hasTuner = true;
  bool acceptStandard = true;
  bool acceptCountry = true;
  bool acceptRoute = true;
  bool restartResult = true;
  std::function<bool(int)> acceptAudio = [](int) { return true; };
  QString standardName;
  // By default no frequency locks, so a scan finds nothing unless a test installs a signal.
  std::function<std::pair<bool, int32_t>(int32_t)> scanSignal = [](int32_t) { return std::pair<bool, int32_t>{false, 0}; };
  // The default band runs from 44 MHz to 870 MHz. Tests with low, made-up frequencies lower
  // minFrequency so that their tunes are not refused.
  int32_t minFrequency = 44000000;
  int32_t maxFrequency = 870000000;
  bool locked = false;
  int32_t offset = 0;
  // Counts every TuneFrequency call, in range or not.
  int scanTunes = 0;
  int32_t lastScanFrequency = 0;
};

}  // namespace orvel::test
