#pragma once

#include "shared/WarningCode.h"
#include "viewer/channels/ChannelRecords.h"
#include "viewer/channels/PreviewInfo.h"

#include <QIODevice>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace orvel {
class TChannelInfo;
}  // namespace orvel

namespace orvel::viewer {

inline constexpr const char* kChannelSettingsFileName = "QelMIRA2.cfg";

// Every value of "QelMIRA2.cfg", in file order.
struct ChannelSettingsRecord {
  int32_t TableIndex = 0;
  int32_t DefaultStandard = 0;
  int32_t CountryCode = 0;
  int32_t TVSystem = 11;
  int32_t ScanCableType = 2;
  int32_t Group = 4;
  int32_t CompositeStandard = 0;
  int32_t SVideoStandard = 0;
  std::array<TChannelRecord, kTVChannelCount + 1> Antenna{};
  std::array<TChannelRecord, kTVChannelCount + 1> Cable{};
  std::array<TMemoryChannelRecord, kMemoryChannelCount + 1> Memory{};
  std::array<TFMMemoryChannelRecord, kFMChannelCount + 1> FM{};
  int32_t TVChannel = 4;
  int32_t PrevTVChannel = 4;
  int32_t MemoryChannel = 4;
  int32_t PrevMemoryChannel = 4;
  int32_t FMChannel = 4;
  int32_t PrevFMChannel = 4;
  int32_t InputSource = 4;
  bool PreviewCustomize = false;
  int32_t PreviewDimension = 3;
  int32_t PreviewInterval = 3;
  std::array<std::array<TPreviewCell, 6>, 6> CustomCells{};  // [column][row], 1-based

  bool operator==(const ChannelSettingsRecord&) const = default;
};

// Reads the 25 items with their reading rules; nothing when the file is
// damaged (wrong signature or end marker, a bad string length, a short read).
std::optional<ChannelSettingsRecord> ReadChannelSettings(QIODevice& stream);
void WriteChannelSettings(QIODevice& stream, const ChannelSettingsRecord& record);

// Loads and saves "QelMIRA2.cfg": the channel store and the mosaic settings.
class ChannelSettingsFile {
 public:
  // fmRange gives the tuner's FM limits (Hz) for spreading the FM presets
  // when the stored ones are lost.
  ChannelSettingsFile(QString programFolder, TChannelInfo& channels, TPreviewInfo& preview,
                      std::function<std::pair<int32_t, int32_t>()> fmRange);

  // True when the whole file was read. Missing or empty: defaults silently;
  // damaged: the ChannelSettingsCorrupt warning, defaults, and the file is removed.
  bool LoadChannelSettings();
  // Writes through a temporary file; on failure the text "Cannot write
  // channel config...." and the previous file stays as it was.
  bool SaveChannelSettings();

  QString Path() const;

  std::function<void(WarningCode code)> OnWarning;
  std::function<void(const QString& text)> OnWarningText;

 private:
  void ApplyDefaults();
  void Apply(const ChannelSettingsRecord& record);
  ChannelSettingsRecord Collect() const;

  QString programFolder_;
  TChannelInfo& channels_;
  TPreviewInfo& preview_;
  std::function<std::pair<int32_t, int32_t>()> fmRange_;
};

}  // namespace orvel::viewer
