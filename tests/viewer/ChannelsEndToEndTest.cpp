// The channel set-up of the real viewer on the virtual card: the TV setup
// wizard of a first start (gone through by the viewer's unattended wizard
// driver), its scans against the broadcast landscape, Finish and Cancel, and
// what "QelMIRA2.cfg" keeps.
#include "tests/viewer/ViewerEndToEnd.h"

#include "shared/platform/Clock.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/channels/PreviewInfo.h"
#include "viewer/core/ChannelSettingsFile.h"

#include <QColor>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

namespace orvel::test {
namespace {

// How far from its carrier the virtual card's tuner locks on a station.
constexpr int kLockRangeHz = 1000000;

struct Station {
  int frequency = 0;
  QString name;
  QString pattern;
  QColor colour;
};

// The TV stations of the shipped broadcast landscape.
std::vector<Station> LandscapeStations() {
  QFile file(BuiltProgramFolder() + QStringLiteral("/virtualcard/landscape.txt"));
  std::vector<Station> stations;
  if (!file.open(QIODevice::ReadOnly)) return stations;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    const QStringList f = line.trimmed().split(QLatin1Char('|'));
    if (f.size() >= 6 && f[0] == QLatin1String("tv")) stations.push_back({f[1].toInt(), f[3], f[4], QColor(f[5])});
  }
  return stations;
}

const Station* StationNear(const std::vector<Station>& stations, int frequency) {
  for (const Station& s : stations)
    if (std::abs(s.frequency - frequency) <= kLockRangeHz) return &s;
  return nullptr;
}

// The channel store as a saved "QelMIRA2.cfg" leaves it.
struct SavedChannels {
  SavedChannels(const QByteArray& bytes) : store(clock, folder.path()) {
    folder.write(QStringLiteral("QelMIRA2.cfg"), bytes);
    ChannelSettingsFile file(folder.path(), store, preview, [] { return std::make_pair(87500000, 108000000); });
    loaded = file.LoadChannelSettings();
  }
  // The store and mosaic settings as the file's bytes.
  QByteArray Save() {
    ChannelSettingsFile file(folder.path(), store, preview, [] { return std::make_pair(87500000, 108000000); });
    return file.SaveChannelSettings() ? folder.read(QStringLiteral("QelMIRA2.cfg")) : QByteArray();
  }
  TempProgramFolder folder;
  ManualClock clock;
  TChannelInfo store;
  TPreviewInfo preview;
  bool loaded = false;
};

// "wizard-antenna 1:48250000 2:62250001 ..." as channel -> frequency.
std::map<int, int> FoundChannels(const QString& line) {
  std::map<int, int> found;
  for (const QString& entry : line.section(QStringLiteral("wizard-antenna"), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
    found[entry.section(QLatin1Char(':'), 0, 0).toInt()] = entry.section(QLatin1Char(':'), 1).toInt();
  return found;
}

TEST(ChannelsEndToEnd, TheFirstStartsTableScanMarksTheChannelsWithAStation) {
  ASSERT_GT(Configured().firstChannel, 0);
  SavedChannels saved(Configured().channelSettings);
  ASSERT_TRUE(saved.loaded);
  const std::vector<Station> stations = LandscapeStations();
  ASSERT_FALSE(stations.empty());
  EXPECT_EQ(saved.store.TVSystem, kNoStandard);  // a country was chosen, not a TV system
  EXPECT_EQ(saved.store.CompositeStandard, saved.store.DefaultStandard);
  EXPECT_EQ(saved.store.SVideoStandard, saved.store.DefaultStandard);
  int valid = 0;
  for (int n = 1; n <= kTVChannelCount; ++n) {
    for (const auto* table : {&saved.store.Antenna, &saved.store.Cable}) {
      const TChannelRecord& r = (*table)[std::size_t(n)];
      SCOPED_TRACE(testing::Message() << (table == &saved.store.Antenna ? "antenna " : "cable ") << n << " at "
                                      << r.Frequency);
      EXPECT_EQ(r.Valid != 0, StationNear(stations, r.Frequency) != nullptr && r.Frequency > 0);
      valid += r.Valid;
    }
  }
  EXPECT_GT(valid, 0);
}

TEST(ChannelsEndToEnd, TheFirstStartsWizardKeepsItsFreeScanAndALaterWizardsCancelRestoresIt) {
  TempProgramFolder folder;
  // Stations at least a channel apart: after a station the sweep skips
  // the rest of its channel.
  constexpr int kBandLow = 44000000, kBandHigh = 66000000;
  // The free scan's sweep of a narrowed band, then from the command a table
  // scan of both tables (short: most of their frequencies lie outside the
  // band) and Cancel.
  ViewerProcess viewer(folder, {QStringLiteral("ORVEL_TERVO_VIRTUAL_CARD=tv-range=%1-%2").arg(kBandLow).arg(kBandHigh),
                                QStringLiteral("ORVEL_TERVO_WIZARD_STEPS=next,free,next,start,finish;"
                                               "next,both,next,start,cancel")});
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" wizard-open 1$"), kStartUpMs).isEmpty()) << viewer.Trace().toStdString();
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" wizard-closed finished "), 4 * kStartUpMs).isEmpty())
      << viewer.Trace().toStdString();
  const QString scanned = viewer.WaitFor(QStringLiteral(" wizard-antenna "));
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" ready$")).isEmpty());

  // The sweep numbers the band's stations from 1 in frequency order, each
  // on its carrier (within one tuning step).
  std::vector<Station> expected;
  for (const Station& s : LandscapeStations())
    if (s.frequency >= kBandLow && s.frequency <= kBandHigh) expected.push_back(s);
  std::sort(expected.begin(), expected.end(), [](const Station& a, const Station& b) { return a.frequency < b.frequency; });
  const std::map<int, int> found = FoundChannels(scanned);
  ASSERT_EQ(found.size(), expected.size()) << scanned.toStdString();
  int slot = 1;
  for (const Station& s : expected) {
    ASSERT_TRUE(found.count(slot)) << slot;
    EXPECT_LE(std::abs(found.at(slot) - s.frequency), 250000) << s.name.toStdString();
    ++slot;
  }

  MessageTransport link(QStringLiteral("E2E_WIZARD"));
  // Posted: the viewer answers a sent command only after the wizard closes.
  link.post(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Wizard), 0});
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" wizard-open 0$")).isEmpty()) << viewer.Trace().toStdString();
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" wizard-closed cancelled "), 2 * kStartUpMs).isEmpty())
      << viewer.Trace().toStdString();
  EXPECT_EQ(FoundChannels(viewer.WaitFor(QStringLiteral(" wizard-antenna "))), found);
  link.send(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::Exit), 0});
  ASSERT_TRUE(viewer.Finished());

  SavedChannels saved(folder.read(QStringLiteral("QelMIRA2.cfg")));
  ASSERT_TRUE(saved.loaded);
  EXPECT_EQ(saved.store.ScanCableType, 2);  // a free scan fills both tables
  EXPECT_EQ(saved.store.TVSystem, kNoStandard);
  for (const auto& [channel, frequency] : found) {
    EXPECT_EQ(saved.store.Antenna[std::size_t(channel)].Frequency, frequency);
    EXPECT_EQ(saved.store.Antenna[std::size_t(channel)].Valid, 1);
    EXPECT_EQ(saved.store.Cable[std::size_t(channel)], saved.store.Antenna[std::size_t(channel)]);
  }
  EXPECT_EQ(saved.store.Antenna[found.size() + 1].Valid, 0);
}

int Distance(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// "mosaic-cell <row> <column> <channel> <#colour>": the picture a step left
// in a cell, the channel the cell showed, and the picture's mean colour.
struct CellPicture {
  int row = 0, column = 0, channel = 0;
  QColor colour;
};

TEST(ChannelsEndToEnd, TheMosaicLeavesEachStationsPictureInItsCellPageAfterPage) {
  TempProgramFolder folder;
  ASSERT_TRUE(Configure(folder));
  SavedChannels saved(folder.read(QStringLiteral("QelMIRA2.cfg")));
  ASSERT_TRUE(saved.loaded);
  // Two by two cells stepping every second: two pages of the configured channels.
  saved.preview.SetDimension(2);
  saved.preview.Interval = 1;
  folder.write(QStringLiteral("QelMIRA2.cfg"), saved.Save());
  const int kCells = 4, kSteps = 2 * kCells;
  std::vector<int> expected;  // the channels of the steps, from the current one on
  for (int32_t n = saved.store.CurrentChannel(); int(expected.size()) < kSteps; n = saved.store.NextValid(n))
    expected.push_back(n);

  ViewerProcess viewer(folder);
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" ready$"), kStartUpMs).isEmpty()) << viewer.Trace().toStdString();
  MessageTransport link(QStringLiteral("E2E_MOSAIC"));
  link.post(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::ChannelPreview), 0});
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" mosaic-start 2 4$")).isEmpty()) << viewer.Trace().toStdString();
  std::vector<CellPicture> cells;
  // The first step keeps the picture from before the mosaic; each later one
  // leaves the picture of the channel the cell showed.
  ASSERT_FALSE(viewer.WaitFor(QStringLiteral(" mosaic-cell 1 1 0 ")).isEmpty());
  while (int(cells.size()) < kSteps) {
    const QString line = viewer.WaitFor(QStringLiteral(" mosaic-cell "));
    ASSERT_FALSE(line.isEmpty()) << viewer.Trace().toStdString();
    const QStringList f = line.split(QLatin1Char(' '));
    cells.push_back({f.value(2).toInt(), f.value(3).toInt(), f.value(4).toInt(), QColor(f.value(5))});
  }
  link.post(kViewer, Message{SRM_COMMAND, CommandNumber(CommandCode::ChannelPreview), 0});
  EXPECT_FALSE(viewer.WaitFor(QStringLiteral(" mosaic-stop$")).isEmpty());
  EXPECT_FALSE(viewer.WaitFor(QStringLiteral(" state 0$")).isEmpty());

  // Stations with a plain background (a ball or a bar over it) are told
  // apart by the picture's mean colour.
  std::vector<Station> plain;
  for (const Station& s : LandscapeStations())
    if (s.pattern == QLatin1String("ball") || s.pattern == QLatin1String("bar")) plain.push_back(s);
  int told = 0;
  for (int k = 0; k < kSteps; ++k) {
    const CellPicture& cell = cells[std::size_t(k)];
    SCOPED_TRACE(testing::Message() << "step " << k + 2 << ": cell " << cell.row << "," << cell.column << " channel "
                                    << cell.channel << " " << cell.colour.name().toStdString());
    EXPECT_EQ(cell.row, k % kCells / 2 + 1);
    EXPECT_EQ(cell.column, k % 2 + 1);
    EXPECT_EQ(cell.channel, expected[std::size_t(k)]);
    const Station* station = StationNear(LandscapeStations(), saved.store.Antenna[std::size_t(cell.channel)].Frequency);
    ASSERT_NE(station, nullptr);
    if (std::none_of(plain.begin(), plain.end(), [&](const Station& s) { return s.name == station->name; })) continue;
    const Station* nearest = &plain.front();
    for (const Station& s : plain)
      if (Distance(s.colour, cell.colour) < Distance(nearest->colour, cell.colour)) nearest = &s;
    EXPECT_EQ(nearest->name, station->name);
    ++told;
  }
  EXPECT_GE(told, kCells);  // at least a page's worth of cells identified
}

}  // namespace
}  // namespace orvel::test
