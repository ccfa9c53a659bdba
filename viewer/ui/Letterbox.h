#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

namespace orvel::viewer {

// An analog picture is shown 4:3 whatever its stored size (720 x 576 has
// pixels narrower than square); small pictures keep that shape inside
// their place, with black bars where the place has another shape.
inline constexpr int kPictureAspectWidth = 4;
inline constexpr int kPictureAspectHeight = 3;

// The largest rectangle of the picture's shape centred in `area`.
QRect LetterboxRect(const QRect& area);

// The picture scaled into an image of `size`: its shape kept, black bars
// around it. An empty picture gives an empty image.
QImage LetterboxedImage(const QImage& picture, QSize size);

}  // namespace orvel::viewer
