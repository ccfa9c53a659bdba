#include "viewer/engine/DeviceSelector.h"

#include <algorithm>

namespace orvel {

namespace {

int FirstContaining(const QStringList& names, const QString& word) {
  if (word.isEmpty()) return -1;
  for (int i = 0; i < names.size(); ++i)
    if (names[i].contains(word, Qt::CaseInsensitive)) return i;
  return -1;
}

}  // namespace

int DeviceSelector::DefaultVideoDeviceIndex(const QStringList& names) {
  static const char* const kWords[] = {"Philips", "713", "Conexant", "88X", "878", "28"};
  for (int i = 0; i < names.size(); ++i)
    for (const char* w : kWords)
      if (names[i].contains(QLatin1String(w), Qt::CaseInsensitive)) return i;
  return 0;
}

bool DeviceSelector::Select() {
  MediaGraph& graph = *parts_.graph;
  graph.SetActive(false);
  parts_.found.ClearPinsAndInterfaces();
  parts_.router = TCrossbar();
  parts_.ReleaseDevices();
  graph.SetActive(true);
  // The retry after a device without crossbar falls back to device 0 by
  // index: a preferred name would pick the same device again, for ever.
  bool retried = false;
  for (;;) {
    const int chosen = ChooseVideoDevice(retried);
    if (BindCrossbars()) break;
    if (chosen > 0 && !retried) {
      warnings_.WarnText(
          QStringLiteral("This is not a valid capture device for Tuner, try to load default setting..."), true);
      choice_.VideoDeviceIndex = 0;
      choice_.ColorFormat = int(ColorFormatCode::YUY2);
      parts_.found.FallbackMediaType = 0;
      parts_.Release(parts_.vcapture);
      retried = true;
      continue;
    }
    parts_.found.HasTuner = false;
    return false;
  }
  ChooseAudioDevice();
  ChooseTuner();
  return true;
}

// The preferred name wins on the first try (the last device bearing it);
// otherwise the stored index, corrected into the list.
int DeviceSelector::ChooseVideoDevice(bool retried) {
  QStringList& names = parts_.found.VideoDeviceNames;
  names = parts_.graph->ListDevices(DeviceCategory::VideoCapture);
  if (names.isEmpty()) return -1;
  if (choice_.VideoDeviceIndex < 0 || choice_.VideoDeviceIndex >= names.size()) choice_.VideoDeviceIndex = 0;
  int chosen = -1;
  const QString& preferred = choice_.PreferredNames.videoDevice;
  if (!preferred.isEmpty() && !retried) {
    for (int i = 0; i < names.size(); ++i)
      if (names[i].contains(preferred, Qt::CaseInsensitive)) {
        chosen = i;
        ChooseCard(names[i]);
      }
  } else {
    chosen = choice_.VideoDeviceIndex;
    ChooseCard(names[chosen]);
  }
  if (chosen >= 0)
    parts_.vcapture = parts_.graph->BindDevice(DeviceCategory::VideoCapture, chosen, QStringLiteral("VCapture"));
  return chosen;
}

// The crossbar of the chosen card; false when it has none.
bool DeviceSelector::BindCrossbars() {
  MediaGraph& graph = *parts_.graph;
  const QStringList crossbars = graph.ListDevices(DeviceCategory::Crossbar);
  const int found = ChooseCompanion(crossbars, choice_.PreferredNames.crossbar);
  if (found < 0) return false;
  parts_.crossbar = graph.BindDevice(DeviceCategory::Crossbar, found, QStringLiteral("Crossbar"));
  // A card may chain further crossbars in front of that one (an input
  // board); they join the graph so that the analog chain reaches them.
  if (choice_.PreferredNames.crossbar.isEmpty())
    for (int i = 0; i < crossbars.size(); ++i)
      if (i != found && MatchesCard(crossbars[i]))
        parts_.upstreamCrossbars.push_back(
            graph.BindDevice(DeviceCategory::Crossbar, i, QStringLiteral("Crossbar %1").arg(i + 1)));
  return true;
}

void DeviceSelector::ChooseAudioDevice() {
  QStringList& names = parts_.found.AudioDeviceNames;
  names = parts_.graph->ListDevices(DeviceCategory::AudioCapture);
  if (choice_.AudioDeviceIndex < 0 || choice_.AudioDeviceIndex >= names.size()) {
    int index = -1;
    if (!choice_.PreferredNames.audioDevice.isEmpty())
      index = names.indexOf(choice_.PreferredNames.audioDevice);
    else if (OnRecordingMixerName)
      index = names.indexOf(OnRecordingMixerName());
    choice_.AudioDeviceIndex = std::max(index, 0);
  }
  if (choice_.AudioDeviceIndex < names.size()) {
    // A hardware encoder delivers its sound on its own capture device
    // (whose MPEG pins tell such a card of any name).
    const Pin* capture = parts_.vcapture ? parts_.graph->FindPin(parts_.vcapture.get(), PinDirection::Output,
                                                                 PinCategory::Capture, 0)
                                         : nullptr;
    const bool encoder = HasHardwareEncoder(parts_.card.family) || (capture && capture->Major() == MediaMajor::Mpeg);
    if (!encoder)
      parts_.acapture =
          parts_.graph->BindDevice(DeviceCategory::AudioCapture, choice_.AudioDeviceIndex, QStringLiteral("ACapture"));
  } else {
    parts_.Release(parts_.acapture);
  }
}

void DeviceSelector::ChooseTuner() {
  MediaGraph& graph = *parts_.graph;
  const QStringList tuners = graph.ListDevices(DeviceCategory::TVTuner);
  // Philips cards name their tuner after the driver, not the chip.
  const int tuner = ChooseCompanion(tuners, choice_.PreferredNames.tuner, [this](const QString& name) {
    return parts_.card.vendor == QLatin1String("Philips") &&
           name.contains(QLatin1String("PhTVTune"), Qt::CaseInsensitive);
  });
  parts_.found.HasTuner = tuner >= 0;
  if (tuner < 0) return;
  parts_.tuner = graph.BindDevice(DeviceCategory::TVTuner, tuner, QStringLiteral("TVTuner"));
  const QStringList tvAudios = graph.ListDevices(DeviceCategory::TVAudio);
  const int tvAudio = ChooseCompanion(tvAudios, choice_.PreferredNames.tvAudio);
  if (tvAudio < 0)
    parts_.Release(parts_.tvAudio);
  else
    parts_.tvAudio = graph.BindDevice(DeviceCategory::TVAudio, tvAudio, QStringLiteral("TVAudio"));
}

void DeviceSelector::ChooseCard(const QString& name) {
  parts_.card = IdentifyCard(name);
  parts_.vendor.reset();
  if (HasVendorControl(parts_.card.family)) parts_.vendor = std::make_unique<VendorControl>();
  if (OnCardChosen) OnCardChosen(name);
}

bool DeviceSelector::MatchesCard(const QString& name) const {
  const CardIdentity& card = parts_.card;
  // Devices named after the card belong to it, and only they: with two
  // cards of one family the chip words alone would mix their devices.
  if (!card.cardName.isEmpty()) return name.startsWith(card.cardName + QLatin1Char(' '), Qt::CaseInsensitive);
  return (!card.vendor.isEmpty() && name.contains(card.vendor, Qt::CaseInsensitive)) ||
         (!card.chipModel.isEmpty() && name.contains(card.chipModel, Qt::CaseInsensitive));
}

int DeviceSelector::ChooseCompanion(const QStringList& names, const QString& preferred,
                                    const std::function<bool(const QString&)>& alsoMatches) const {
  if (!preferred.isEmpty()) return FirstContaining(names, preferred);
  for (int i = 0; i < names.size(); ++i)
    if (MatchesCard(names[i]) || (alsoMatches && alsoMatches(names[i]))) return i;
  return -1;
}

}  // namespace orvel
