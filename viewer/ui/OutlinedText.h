#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QWidget>

class QPainter;

namespace orvel::viewer {

// Text over a picture: the glyphs in their colour inside a dark outline, so
// that the text reads on white, yellow and black pictures alike (a bare
// yellow text vanishes on a bright picture).
inline constexpr QRgb kTextOutlineColour = 0xff000000;

// The outline's width on each side of a glyph's edge for a font of this
// pixel size: thick enough to read, thin enough to keep the letters open.
int TextOutlineWidth(int pixelSize);

// Draws the text with its baseline starting at `baseline`.
void DrawOutlinedText(QPainter& painter, QPoint baseline, const QString& text, const QFont& font, const QColor& fill);

// A one-line caption drawn with the outline, on a transparent background,
// left-aligned and vertically centred in the widget.
class OutlinedCaption : public QWidget {
 public:
  explicit OutlinedCaption(const QColor& fill, QWidget* parent = nullptr);
  void setText(const QString& text);
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  QColor fill_;
};

}  // namespace orvel::viewer
