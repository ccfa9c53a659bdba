/*
 * Draws text as a path, stroked in the outline colour and then filled, and wraps that in a
 * transparent widget that paints one caption. The widget derives the outline width from its font
 * metrics and starts the text that far in, so the left outline stays inside the widget.
 */
#include "viewer/ui/OutlinedText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orvel::viewer {

namespace {
constexpr int kSmallestOutline = 2;
constexpr int kOutlineDivisor = 10;  // a tenth of the font's height
}  // namespace

// For example, a 30-pixel font gives max(2, 3) = 3; fonts below 30 pixels keep the smallest width
// of 2.
int TextOutlineWidth(int pixelSize) { return std::max(kSmallestOutline, pixelSize / kOutlineDivisor); }

void DrawOutlinedText(QPainter& painter, QPoint baseline, const QString& text, const QFont& font, const QColor& fill) {
  if (text.isEmpty()) return;
  QPainterPath path;
  path.addText(baseline, font, text);
  // A font sized in points reports a pixel size of -1, so its line height stands in for it.
  const int pixelSize = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
  // save and restore keep the antialiasing hint and the pen from staying on the caller's painter.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The stroke is centred on the glyph's edge; the fill afterwards covers
  // its inner half, leaving the outline outside the letters.
  painter.strokePath(path, QPen(QColor::fromRgba(kTextOutlineColour), 2 * TextOutlineWidth(pixelSize), Qt::SolidLine,
                                Qt::RoundCap, Qt::RoundJoin));
  painter.fillPath(path, fill);
  painter.restore();
}

OutlinedCaption::OutlinedCaption(const QColor& fill, QWidget* parent) : QWidget(parent), fill_(fill) {
  // Clicks pass through the caption to whatever lies below it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
}

void OutlinedCaption::setText(const QString& text) {
  // The same text again causes no repaint.
  if (text == text_) return;
  text_ = text;
  update();
}

void OutlinedCaption::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics metrics(font());
  const int outline = TextOutlineWidth(metrics.height());
  // Centres the line box: with a height of 40, a metrics height of 20 and an ascent of 16, the
  // baseline is 10 + 16 = 26.
  const int baseline = (height() - metrics.height()) / 2 + metrics.ascent();
  DrawOutlinedText(painter, QPoint(outline, baseline), text_, font(), fill_);
}

}  // namespace orvel::viewer
