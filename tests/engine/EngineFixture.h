#pragma once

#include <QImage>
#include <QTest>

#include <memory>

#include "shared/platform/Clock.h"
#include "tests/support/TestSupport.h"
#include "viewer/engine/CaptureInfo.h"
#include "viewer/engine/devices/VirtualCardProvider.h"
#include "viewer/engine/graph/BuiltinFilterProvider.h"

namespace orvel::test {

inline BroadcastLandscape TestLandscape() {
  const QString path = QStringLiteral(ORVEL_TEST_LANDSCAPE);
  return BroadcastLandscape::Load(path).value_or(BroadcastLandscape{});
}

// A catalog with the virtual card (as configured) and our own filters.
inline std::shared_ptr<FilterCatalog> MakeCatalog(const VirtualCardConfig& config,
                                                  std::shared_ptr<VirtualCardProvider>* card = nullptr) {
  auto catalog = std::make_shared<FilterCatalog>();
  auto provider = std::make_shared<VirtualCardProvider>(config, TestLandscape());
  if (card) *card = provider;
  catalog->AddProvider(provider);
  catalog->AddProvider(std::make_shared<BuiltinFilterProvider>());
  return catalog;
}

// Mean colour of a frame's lower right quarter, away from the texts.
inline QColor MeanColour(const QImage& image) {
  qint64 r = 0, g = 0, b = 0, n = 0;
  for (int y = image.height() / 2; y < image.height() * 7 / 8; y += 4)
    for (int x = image.width() / 2; x < image.width() * 7 / 8; x += 4) {
      const QRgb p = image.pixel(x, y);
      r += qRed(p);
      g += qGreen(p);
      b += qBlue(p);
      ++n;
    }
  if (n == 0) return {};
  return QColor(int(r / n), int(g / n), int(b / n));
}

inline int ColourDistance(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Waits (letting Qt deliver queued frames) until the slot has seen `count`
// more frames than now; false on time-out.
inline bool WaitForFrames(FrameSlot& slot, std::uint64_t count, int timeoutMs = test::kEventWaitMs) {
  const std::uint64_t start = slot.Stats().frames;
  return QTest::qWaitFor([&] { return slot.Stats().frames >= start + count; }, timeoutMs);
}

// Waits (letting Qt deliver the completions) until every recording stopped
// so far has encoded its backlog and closed its file: a stop returns first.
inline bool WaitForFinishedRecordings(TCaptureInfo& engine, int timeoutMs = test::kEventWaitMs) {
  return QTest::qWaitFor([&] { return engine.FinishingRecordingCount() == 0; }, timeoutMs);
}

// A virtual card whose devices are named after a chip, so that the card
// identification sees that card family.
inline VirtualCardConfig CardNamed(const QString& chip) {
  VirtualCardConfig c;
  c.videoName = chip + " Virtual Video Capture";
  c.audioName = chip + " Virtual Audio Capture";
  c.tunerName = chip + " Virtual TV Tuner";
  c.tvAudioName = chip + " Virtual TV Audio";
  c.crossbarName = chip + " Virtual Crossbar";
  return c;
}

// Device selection and the live preview, as the viewer starts them.
inline bool Start(TCaptureInfo& engine) { return engine.SelectDevices() && engine.StartPreview(); }

// An engine on its own landscape.
struct EngineOn {
  EngineOn(VirtualCardConfig config, const QString& landscapeText) {
    catalog = std::make_shared<FilterCatalog>();
    provider = std::make_shared<VirtualCardProvider>(config, BroadcastLandscape::Parse(landscapeText));
    catalog->AddProvider(provider);
    catalog->AddProvider(std::make_shared<BuiltinFilterProvider>());
    engine = std::make_unique<TCaptureInfo>(catalog, clock);
    engine->Preview.HighQualityPreview = false;
  }
  ManualClock clock;
  std::shared_ptr<VirtualCardProvider> provider;
  std::shared_ptr<FilterCatalog> catalog;
  std::unique_ptr<TCaptureInfo> engine;
};

// An engine on the virtual card with the warnings it raised.
struct EngineUnderTest {
  explicit EngineUnderTest(VirtualCardConfig config = {}) {
    catalog = MakeCatalog(config, &provider);
    engine = std::make_unique<TCaptureInfo>(catalog, clock);
    engine->OnWarning = [this](int number, int) { warnings.push_back(number); };
    engine->OnWarningText = [this](const QString& text) { texts.push_back(text); };
    engine->Preview.HighQualityPreview = false;  // small pictures keep the tests quick
  }
  ~EngineUnderTest() { engine.reset(); }
  FrameSlot& Slot() { return *engine->WindowFilter()->Slot(); }

  ManualClock clock;
  std::shared_ptr<VirtualCardProvider> provider;
  std::shared_ptr<FilterCatalog> catalog;
  std::unique_ptr<TCaptureInfo> engine;
  std::vector<int> warnings;
  std::vector<QString> texts;
};

}  // namespace orvel::test
