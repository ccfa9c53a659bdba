#include "viewer/ui/PanelArithmetic.h"

#include <algorithm>

namespace orvel::viewer {

int BarOffset(int mouseX, int barLeft, int barWidth) { return std::clamp(mouseX - barLeft, 0, std::max(barWidth, 0)); }

int VolumeAt(int x, int width) { return width > 0 ? int(int64_t(x) * kFullVolume / width) : 0; }

int VolumeFill(int level, int width) { return int(int64_t(std::clamp(level, 0, kFullVolume)) * width / kFullVolume); }

int BarValueAt(int x, int width, int scale) { return width > 0 ? int(int64_t(x) * scale / width) : 0; }

int PositionFill(int64_t position, int64_t duration, int width) {
  if (duration <= 0) return 0;
  return int(std::clamp<int64_t>(position, 0, duration) * width / duration);
}

int32_t FMScaleFrequency(int x, int width, int32_t minimum, int32_t maximum) {
  if (width <= 0 || maximum <= minimum) return minimum;
  const int64_t exact = minimum + int64_t(maximum - minimum) * x / width;
  const int64_t rounded = (exact + kFMScaleStepHz / 2) / kFMScaleStepHz * kFMScaleStepHz;
  return int32_t(std::clamp<int64_t>(rounded, minimum, maximum));
}

int FMMarkerX(int32_t frequency, int width, int32_t minimum, int32_t maximum) {
  if (width <= 0) return 0;
  if (maximum <= minimum) return 1;
  const double share = double(int64_t(frequency) - minimum) / double(int64_t(maximum) - minimum);
  // Far outside the range the product would not fit an int.
  const double x = std::clamp(share * width, 1.0, double(width));
  return int(x);
}

QString ChannelLabelText(int32_t number) {
  const QString digits = QString::number(number);
  return number >= 0 && number < 10 ? QLatin1Char(' ') + digits : digits;
}

QString RecordedSizeText(int64_t bytes) { return QString::asprintf("%.2f MB", double(bytes) / 1000000.0); }

QString TimeShiftFillText(int64_t written, int64_t freeSpace) {
  if (freeSpace == 0) return QString();
  // A bare percentage beside "Time-Shifting" reads as the progress of
  // something; it is the disk the recording fills.
  return QString::asprintf("Disk %.2f%%", double(written) * 100.0 / double(freeSpace));
}

QString FrequencyText(int64_t hz) {
  // The six digits below the megahertz are the characters after the
  // megahertz part of the decimal text.
  const int64_t positive = std::max<int64_t>(hz, 0);
  QString rest = QStringLiteral("%1").arg(positive % 1000000, 6, 10, QLatin1Char('0'));
  while (rest.size() > 1 && rest.endsWith(QLatin1Char('0'))) rest.chop(1);
  return QString::number(positive / 1000000) + QLatin1Char('.') + rest;
}

QString FMFrequencyLabel(int64_t hz) { return FrequencyText(hz) + QStringLiteral("MHz"); }

}  // namespace orvel::viewer
