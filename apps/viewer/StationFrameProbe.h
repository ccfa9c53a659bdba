#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace orvel::viewer {

// Finds, for the trace, the first frame that shows the station a channel
// change tuned to: frames made before the change may still arrive after it.
// Stations of the virtual card differ in picture colour, so the probe watches
// the mean colour of the frames for a while after the change; the colour they
// settle on is the new station's, and the first frame close to it (and closer
// to it than to the old station's) is its first frame.
class StationFrameProbe {
 public:
  // Frames watched after a change: two seconds of PAL.
  static constexpr int kFramesWatched = 50;
  // Sum of channel differences within which a frame shows the settled
  // station, and beyond which two stations can be told apart (the virtual
  // card's stations lie further apart).
  static constexpr int kSameStation = 90;
  static constexpr int kOtherStation = 150;

  // Mean colour of a frame's lower right quarter, away from the texts.
  static QColor MeanColour(const QImage& frame);
  static int Distance(const QColor& a, const QColor& b);

  // A command that may change the channel; `before` is the colour of the
  // last frame before it.
  void Start(const QColor& before);
  bool Active() const { return active_; }
  // One frame shown after the command, with its wall-clock time. Once
  // enough frames were seen, the trace line: "station-frame <time of the new
  // station's first frame> <frames after the change> <old colour> <new
  // colour>", or "station-frame-unclear <old colour> <new colour>" when the
  // two stations look alike.
  std::optional<QString> Add(int64_t wallMs, const QColor& colour);

 private:
  struct Seen {
    int64_t wallMs;
    QColor colour;
  };
  bool active_ = false;
  QColor before_;
  std::vector<Seen> seen_;
};

}  // namespace orvel::viewer
