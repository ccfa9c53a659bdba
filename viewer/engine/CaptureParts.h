#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "viewer/engine/Crossbar.h"
#include "viewer/engine/VendorControl.h"
#include "viewer/engine/card/CardIdentity.h"
#include "viewer/engine/graph/FrameGrabberFilter.h"
#include "viewer/engine/graph/MediaGraph.h"
#include "viewer/engine/graph/VideoSinkFilter.h"

namespace orvel {

class RecorderSinkFilter;

// What the device selection and the graph builds found: device and format
// lists, what the card offers, the tuner's ranges, and the pins and control
// interfaces of the built graph. The engine's builders write it; the rest
// of the viewer reads it.
struct GraphFindings {
  // Devices and their formats.
  QStringList VideoDeviceNames;
  std::vector<MediaType> VideoMediaTypes;
  QStringList VideoMediaTypeNames;
  int UYVYIndex = -1, YUY2Index = -1, RGB24Index = -1, RGB32Index = -1;
  QStringList AudioDeviceNames;
  std::vector<MediaType> AudioMediaTypes;
  QStringList AudioFormatNames;
  QStringList AudioInputNames;
  // The format the capture pin was last set to (see PinFormatCodeOf), and
  // the media type taken when the asked one does not exist.
  int PinFormatCode = 0;
  int FallbackMediaType = 0;

  // What the card offers.
  bool HasTuner = true;
  bool HasAuxInput = false;
  bool AudioFromChip = false;
  bool HasPreviewPin = false, HasCapturePin = false, HasAudioPin = false;
  int InputCount = 0;
  QStringList InputNames;
  int TVMinFrequency = 100000, TVMaxFrequency = 870000000;
  int FMMinFrequency = 76000000, FMMaxFrequency = 108000000;

  // Control interfaces of the built graph.
  StreamFormatControl* StreamFormat = nullptr;
  TVTunerControl* TVTunerCtl = nullptr;
  TVAudioControl* TVAudioCtl = nullptr;
  TunerPropertySet* TunerProperties = nullptr;
  AnalogVideoDecoder* VideoDecoder = nullptr;
  PictureControls* VideoSignalAdjust = nullptr;

  // Pins of the preview graph.
  Pin* PreviewPin = nullptr;
  Pin* CapturePin = nullptr;
  Pin* SecondCapturePin = nullptr;
  Pin* AudioCapturePin = nullptr;
  Pin* LiveAudioPin = nullptr;
  Pin* RecordedAudioPin = nullptr;

  void ClearPinsAndInterfaces();
  void ClearLists();
};

// The capture graph and the filters the engine keeps a handle to, shared by
// the device selection and the graph builders. Owned by the engine; every
// call belongs to the main thread.
struct CaptureParts {
  std::unique_ptr<MediaGraph> graph;
  // Device filters of the chosen card.
  std::shared_ptr<Filter> vcapture, acapture, tuner, tvAudio, crossbar;
  // Crossbars of the card upstream of the one next to the decoder.
  std::vector<std::shared_ptr<Filter>> upstreamCrossbars;
  // Processing filters of the preview and recording branches.
  std::shared_ptr<Filter> split, audioSplit, deinterlacer;
  std::shared_ptr<FrameGrabberFilter> grabber;
  std::shared_ptr<VideoSinkFilter> videoSink;
  std::shared_ptr<RecorderSinkFilter> recorderSink;
  CardIdentity card;
  std::unique_ptr<VendorControl> vendor;
  TCrossbar router;
  GraphFindings found;

  // Takes a filter out of the graph and drops the handle.
  template <class T>
  void Release(std::shared_ptr<T>& filter) {
    if (filter && graph) graph->RemoveFilter(filter.get());
    filter.reset();
  }
  // Drops the device filters of the card (the graph goes on).
  void ReleaseDevices();
  // Cards with a vendor control object learn the routed connector (tuner,
  // composite or S-Video) from it, after every format or standard change.
  void SelectVendorInput(int connectorType) const;
};

}  // namespace orvel
