/*
 * In-memory fakes of the capture, mixer, language and aspect interfaces that the main settings
 * code reads and writes. Each keeps its values in public fields, so tests can seed them and
 * inspect them afterwards. Counters record how often capture and language defaults were loaded,
 * and every language selected is appended in order, repeats included.
 */
#pragma once

#include "viewer/core/SettingsParticipants.h"

#include <QStringList>

#include <algorithm>

namespace orvel::test {

using namespace orvel::viewer;

// In-memory stand-ins for the objects whose values the main settings file
// carries; they record the calls that matter.
class FakeCapture final : public CaptureSettingsAccess {
 public:
  StoredCaptureSettings CaptureSettings() const override { return settings; }
  void SetCaptureSettings(const StoredCaptureSettings& s) override { settings = s; }
  void LoadDefaults() override {
    settings = StoredCaptureSettings{};
    ++defaultsLoaded;
  }
  void SetUseVMR(bool on) override { useVMR = on; }

  StoredCaptureSettings settings;
  int defaultsLoaded = 0;
  bool useVMR = true;
};

class FakeMixer final : public MixerSettingsAccess {
 public:
  int32_t PlaybackLineIndex() const override { return playback; }
  int32_t RecordLineIndex() const override { return record; }
  int32_t RecordLevel() const override { return level; }
  void SetPlaybackLineIndex(int32_t i) override { playback = i; }
  void SetRecordLineIndex(int32_t i) override { record = i; }
  // Levels are clamped to 0..65536, so out-of-range values written by a load show up as the
  // nearest bound.
  void SetRecordLevel(int32_t v) override { level = std::clamp(v, 0, 65536); }

  int32_t playback = 0;
  int32_t record = 0;
  int32_t level = 45875;
};

class FakeLanguage final : public LanguageSelection {
 public:
  QString CurrentLanguageName() const override { return current; }
  void SelectLanguage(const QString& name) override { current = name, selected << name; }
  void SelectDefaultLanguage() override { current = QStringLiteral("English"), ++defaults; }

  QString current = QStringLiteral("English");
  QStringList selected;
  int defaults = 0;
};

class FakeAspect final : public AspectModeAccess {
 public:
  int32_t AspectMode() const override { return mode; }
  void SetAspectMode(int32_t m) override { mode = m; }
  int32_t mode = 0;
};

}  // namespace orvel::test
