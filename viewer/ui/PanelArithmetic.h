#pragma once

// The arithmetic and the label texts the two skinned panels share: where a
// mouse on a bar or on the FM scale points to, how much of a bar is filled,
// and how channel numbers, sizes and frequencies are written.

#include <QString>

#include <cstdint>

namespace orvel::viewer {

// The full volume of the mixer; a bar filled from left to right reaches it
// at its right edge.
inline constexpr int kFullVolume = 65536;
// FM frequencies on the scale are whole tenths of a megahertz.
inline constexpr int kFMScaleStepHz = 100000;

// The mouse's offset into a bar: mouse x minus the bar's left, limited to
// 0 ... width.
int BarOffset(int mouseX, int barLeft, int barWidth);
// The volume at an offset into the volume bar: x * 65536 div width.
int VolumeAt(int x, int width);
// How many pixels of the volume bar the level fills: level * width div 65536.
int VolumeFill(int level, int width);
// The player's bar value at an offset: x * scale div width.
int BarValueAt(int x, int width, int scale);
// How many pixels of the position bar a position fills; 0 without a duration.
int PositionFill(int64_t position, int64_t duration, int width);
// The FM frequency at an offset into the scale: the range's share, rounded to
// the nearest 100 kHz and kept inside the range.
int32_t FMScaleFrequency(int x, int width, int32_t minimum, int32_t maximum);
// Where the scale's marker stands for a frequency: the share of the width,
// truncated, limited to 1 ... width.
int FMMarkerX(int32_t frequency, int width, int32_t minimum, int32_t maximum);

// A channel number as the panels show it: below 10 with a leading blank.
QString ChannelLabelText(int32_t number);
// Megabytes written by a recording: "12.35 MB".
QString RecordedSizeText(int64_t bytes);
// How full the time-shift recording has made the disk: written * 100 / free
// as "Disk 3.25%", empty when nothing is free.
QString TimeShiftFillText(int64_t written, int64_t freeSpace);
// A frequency in megahertz as the channel dialogs write it: 87 900 000 gives
// "87.9", 100 000 000 gives "100.0", 55 250 000 gives "55.25".
QString FrequencyText(int64_t hz);
// The FM panel's frequency label: "87.9MHz".
QString FMFrequencyLabel(int64_t hz);

}  // namespace orvel::viewer
