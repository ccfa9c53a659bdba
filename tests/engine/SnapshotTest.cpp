// Grabbed pictures: the YUV conversion, bitmaps and their files, the
// snapshot list, the save dialog, and snapshots of the live virtual card.
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

#include "EngineFixture.h"
#include "viewer/engine/snapshot/BmpCodec.h"
#include "viewer/engine/snapshot/JpegCodec.h"
#include "viewer/engine/snapshot/PictureFile.h"
#include "viewer/engine/snapshot/SampleGrabberEx.h"
#include "viewer/engine/snapshot/SavePictureDialogModel.h"
#include "viewer/engine/snapshot/SnapshotInfo.h"
#include "viewer/engine/snapshot/YuvConversion.h"

namespace orvel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------- YUV to RGB

TEST(SnapshotTest, YuvToRgbGivesHandComputedPixels) {
  // The expected RGB for each input is worked out by hand in the comments beside the table.
  struct Case {
    int y, u, v;
    Rgb rgb;
  };
  // Worked by hand with Y' = 1.164 (Y - 16) and the three colour terms.
  const Case cases[] = {
      {16, 128, 128, {0, 0, 0}},          // studio black
      {235, 128, 128, {255, 255, 255}},   // 254.916 rounds up to 255
      {255, 128, 128, {255, 255, 255}},   // 278.196 clamped
      {0, 128, 128, {0, 0, 0}},           // -18.624 clamped
      {17, 128, 128, {1, 1, 1}},          // 1.164
      {20, 128, 128, {5, 5, 5}},          // 4.656 rounds, does not truncate
      {180, 128, 128, {191, 191, 191}},   // 190.896
      {81, 90, 240, {254, 0, 0}},         // red: 254.412, -0.5, -0.986
      {145, 54, 34, {0, 255, 1}},         // green: 0.132, 255.586 clamped, 0.898
      {41, 240, 110, {0, 0, 255}},        // blue: 0.372, -0.17, 255.004
      {100, 150, 90, {37, 120, 142}},     // 37.128, 120.046, 142.15
      {200, 0, 255, {255, 161, 0}},       // 416.868, 161.101, -44.0
      {50, 255, 0, {0, 94, 255}},         // -164.712, 93.856, 295.735
  };
  for (const Case& c : cases) {
    const Rgb rgb = YuvToRgb(c.y, c.u, c.v);
    // The channels are compared as int so that gtest prints numbers rather than characters.
    EXPECT_EQ(int(rgb.r), int(c.rgb.r)) << c.y << " " << c.u << " " << c.v;
    EXPECT_EQ(int(rgb.g), int(c.rgb.g)) << c.y << " " << c.u << " " << c.v;
    EXPECT_EQ(int(rgb.b), int(c.rgb.b)) << c.y << " " << c.u << " " << c.v;
  }
}

// A 6 x 2 picture as macropixels (Y0, U, Y1, V), top row first.
struct Macropixel {
  std::uint8_t y0, u, y1, v;
};
// The values reuse the hand-worked cases. The first row is black and white, red twice, then greys
// of 98 and 191. The second row is green twice, blue twice, then Y 200 and Y 50 with U 0 and V
// 255.
const Macropixel kPicture[2][3] = {
    {{16, 128, 235, 128}, {81, 90, 81, 240}, {100, 128, 180, 128}},
    {{145, 54, 145, 34}, {41, 240, 41, 110}, {200, 0, 50, 255}},
};

// The source rows carry 4 bytes of junk after their 12 bytes of picture.
constexpr int kSourceStride = 16;

// YUY2 writes Y0 U Y1 V and UYVY writes U Y0 V Y1. Each 12-byte row is followed by four 0xEE
// bytes, so the second row starts at byte 16.
Bytes Packed(YuvOrder order) {
  Bytes bytes;
  for (const auto& row : kPicture) {
    for (const Macropixel& m : row) {
      const Bytes cell = order == YuvOrder::YUY2 ? Bytes{m.y0, m.u, m.y1, m.v} : Bytes{m.u, m.y0, m.v, m.y1};
      bytes.insert(bytes.end(), cell.begin(), cell.end());
    }
    bytes.insert(bytes.end(), {0xEE, 0xEE, 0xEE, 0xEE});
  }
  return bytes;
}

// The bitmap by hand: bottom line first, B G R per pixel, 18 bytes of
// pixels and 2 of padding per row. The last pixel (Y 50, U 0, V 255) works
// out as R 39.576 + 202.692 = 242.268, G -13.499, B -218.6.
const Bytes kExpectedBits = {
    1, 255, 0, 1, 255, 0, 255, 0, 0, 255, 0, 0, 0, 161, 255, 0, 0, 242, 0, 0,
    0, 0, 0, 255, 255, 255, 0, 0, 254, 0, 0, 254, 98, 98, 98, 191, 191, 191, 0, 0,
};

TEST(SnapshotTest, PackedYuvBecomesABottomUpBgrBitmapWithPaddedRows) {
  for (const YuvOrder order : {YuvOrder::YUY2, YuvOrder::UYVY}) {
    const Bytes source = Packed(order);
    TBitmap picture;
    ASSERT_TRUE(ConvertYuvToBitmap(source.data(), source.size(), 6, 2, kSourceStride, order, picture));
    EXPECT_EQ(picture.Width(), 6);
    EXPECT_EQ(picture.Height(), 2);
    // 6 pixels * 3 bytes = 18, rounded up to a multiple of 4, gives 20.
    EXPECT_EQ(picture.Stride(), 20);
    EXPECT_EQ(picture.Bits(), kExpectedBits) << (order == YuvOrder::YUY2 ? "YUY2" : "UYVY");
    // The same through the grabber's frame.
    GrabbedFrame frame;
    // The subtype string chooses the byte order that ConvertYuvToBitmap is called with directly
    // above.
    frame.subtype = order == YuvOrder::YUY2 ? "YUY2" : "UYVY";
    frame.width = 6;
    frame.height = 2;
    frame.stride = kSourceStride;
    frame.bytes = QByteArray(reinterpret_cast<const char*>(source.data()), qsizetype(source.size()));
    const std::optional<TBitmap> grabbed = BitmapFromFrame(frame);
    ASSERT_TRUE(grabbed);
    EXPECT_EQ(grabbed->Bits(), kExpectedBits);
  }
}

TEST(SnapshotTest, ByteOrderMatters) {
  // UYVY bytes read as YUY2 are another picture.
  const Bytes source = Packed(YuvOrder::UYVY);
  TBitmap picture;
  // The same bytes read in the other order give different pixels, so the order argument is really
  // used.
  ASSERT_TRUE(ConvertYuvToBitmap(source.data(), source.size(), 6, 2, kSourceStride, YuvOrder::YUY2, picture));
  EXPECT_NE(picture.Bits(), kExpectedBits);
}

TEST(SnapshotTest, ShortOrUnknownFramesGiveNoPicture) {
  const Bytes source = Packed(YuvOrder::YUY2);
  TBitmap picture;
  // The last row needs 12 bytes after 16 of the first.
  EXPECT_FALSE(ConvertYuvToBitmap(source.data(), 27, 6, 2, kSourceStride, YuvOrder::YUY2, picture));
  EXPECT_TRUE(ConvertYuvToBitmap(source.data(), 28, 6, 2, kSourceStride, YuvOrder::YUY2, picture));
  // A stride of 8 is shorter than the 12 bytes of one row.
  EXPECT_FALSE(ConvertYuvToBitmap(source.data(), source.size(), 6, 2, 8, YuvOrder::YUY2, picture));  // stride < row
  EXPECT_FALSE(ConvertYuvToBitmap(nullptr, 0, 6, 2, kSourceStride, YuvOrder::YUY2, picture));
  GrabbedFrame frame;
  // A default frame has no subtype and no bytes.
  EXPECT_FALSE(BitmapFromFrame(frame));  // nothing grabbed yet
  // Six bytes are the size of a 2 x 2 I420 frame, but this subtype is not converted, so no picture
  // comes back.
  frame.subtype = "I420";
  frame.width = 2;
  frame.height = 2;
  frame.stride = 2;
  frame.bytes = QByteArray(6, '\x10');
  EXPECT_FALSE(BitmapFromFrame(frame));
}

TEST(SnapshotTest, Rgb24FramesAreCopiedIntoBottomUpRows) {
  // 2 x 2, B G R in the stream, top row first, rows padded to 8 bytes.
  GrabbedFrame frame;
  frame.subtype = "RGB24";
  frame.width = 2;
  frame.height = 2;
  frame.stride = 8;
  // Each row has 6 bytes of pixels and 2 bytes of 0xEE padding. The second row starts at byte 8.
  const Bytes stream = {1, 2, 3, 4, 5, 6, 0xEE, 0xEE, 7, 8, 9, 10, 11, 12, 0xEE, 0xEE};
  frame.bytes = QByteArray(reinterpret_cast<const char*>(stream.data()), qsizetype(stream.size()));
  const std::optional<TBitmap> picture = BitmapFromFrame(frame);
  ASSERT_TRUE(picture);
  // Bottom-up, so the stream's second row (7 to 12) comes first. The padding is written as zeros,
  // not copied from the stream.
  EXPECT_EQ(picture->Bits(), (Bytes{7, 8, 9, 10, 11, 12, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0}));
  // Bytes 1, 2 and 3 are B, G and R, so the top-left pixel is R 3, G 2, B 1.
  EXPECT_EQ(picture->Pixel(0, 0), qRgb(3, 2, 1));  // top left
  // The last row needs its 6 bytes of pixels, not its padding.
  frame.bytes.chop(2);
  EXPECT_TRUE(BitmapFromFrame(frame));
  frame.bytes.chop(1);
  EXPECT_FALSE(BitmapFromFrame(frame));
}

// ---------------------------------------------------------------- files

// Top left red, top right green, bottom left blue, bottom right white.
TBitmap FourColours() {
  TBitmap picture(2, 2);
  picture.SetPixel(0, 0, qRgb(255, 0, 0));
  picture.SetPixel(1, 0, qRgb(0, 255, 0));
  picture.SetPixel(0, 1, qRgb(0, 0, 255));
  picture.SetPixel(1, 1, qRgb(255, 255, 255));
  return picture;
}

TEST(SnapshotTest, BitmapFileBytesAreTheHandMadeOnes) {
  // The file is 70 bytes: a 14-byte file header, a 40-byte info header, and 16 bytes of pixels,
  // which is two rows of 6 padded to 8. The pixels start at offset 54. A positive height of 2
  // makes the rows bottom-up, with 1 plane and 24 bits per pixel.
  const Bytes expected = {
      'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
      40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // resolution, palette
      255, 0, 0, 255, 255, 255, 0, 0,                  // bottom: blue, white, padding
      0, 0, 255, 0, 255, 0, 0, 0,                      // top: red, green, padding
  };
  const QByteArray file = EncodeBmp(FourColours());
  EXPECT_EQ(Bytes(file.begin(), file.end()), expected);
  // Decoding the encoded bytes must give back exactly the same four pixels.
  const std::optional<TBitmap> back = DecodeBmp(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, FourColours());
}

// A picture whose every pixel differs, 37 wide so rows need 1 byte padding.
TBitmap Gradient(int width, int height) {
  TBitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, qRgb(x * 6, y * 20, (x * 7 + y * 13) % 256));
  return picture;
}

TEST(SnapshotTest, SavedBitmapDecodesExactlyInOurReaderAndInQt) {
  QTemporaryDir dir;
  const QString name = dir.filePath("shot.bmp");
  const TBitmap picture = Gradient(37, 11);
  // 37 * 3 = 111 bytes, padded to 112.
  ASSERT_EQ(picture.Stride(), 112);
  ASSERT_TRUE(SavePicture(picture, name, false));
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // 54 header bytes + 112 * 11 row bytes = 1286.
  EXPECT_EQ(file.size(), 54 + 112 * 11);
  const std::optional<TBitmap> ours = LoadPicture(name);
  ASSERT_TRUE(ours);
  EXPECT_EQ(*ours, picture);
  const QImage qt(name);
  ASSERT_FALSE(qt.isNull());
  ASSERT_EQ(qt.size(), QSize(37, 11));
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 37; ++x) ASSERT_EQ(qt.pixel(x, y) & 0xFFFFFF, picture.Pixel(x, y) & 0xFFFFFF) << x << "," << y;
}

// A grabbed 64 x 48 picture of four flat blocks (red, green, blue, grey).
TBitmap GrabbedBlocks() {
  GrabbedFrame frame;
  frame.subtype = "YUY2";
  frame.width = 64;
  frame.height = 48;
  // YUY2 takes 2 bytes per pixel: 64 * 2 = 128, with no padding.
  frame.stride = 128;
  // Each macropixel is one of the hand-checked colours: red top left, green top right, blue bottom
  // left, and grey (Y 100, neutral U and V) bottom right.
  const Macropixel blocks[2][2] = {{{81, 90, 81, 240}, {145, 54, 145, 34}}, {{41, 240, 41, 110}, {100, 128, 100, 128}}};
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; x += 2) {
      // y / 24 picks the row of blocks and x / 32 the column; for example, x 40 and y 30 give the
      // grey block.
      const Macropixel& m = blocks[y / 24][x / 32];
      frame.bytes.append(char(m.y0)).append(char(m.u)).append(char(m.y1)).append(char(m.v));
    }
  // A failed conversion yields an empty bitmap, so the width assertion in the test fails instead
  // of the test crashing.
  return BitmapFromFrame(frame).value_or(TBitmap());
}

// The largest single-channel difference at one pixel.
int MaxDifference(const TBitmap& a, const QImage& b, int x, int y) {
  const QRgb p = a.Pixel(x, y), q = b.pixel(x, y);
  return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
}

// Averages the absolute difference over every pixel and all three channels, reading b at a's
// coordinates.
double MeanDifference(const TBitmap& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const QRgb p = a.Pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * a.Width() * a.Height());
}

TEST(SnapshotTest, SavedJpegDecodesToTheGrabbedPictureWithinTolerance) {
  const TBitmap picture = GrabbedBlocks();
  ASSERT_EQ(picture.Width(), 64);
  ASSERT_EQ(picture.Pixel(0, 0), qRgb(254, 0, 0));
  ASSERT_EQ(picture.Pixel(63, 47), qRgb(98, 98, 98));
  QTemporaryDir dir;
  const QString name = dir.filePath("shot.jpg");
  ASSERT_TRUE(SavePicture(picture, name, true));
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // A JPEG starts with FF D8 FF and ends with FF D9.
  EXPECT_TRUE(bytes.startsWith("\xFF\xD8\xFF"));
  EXPECT_TRUE(bytes.endsWith("\xFF\xD9"));
  // The JFIF identifier follows the FF D8 FF E0 markers and the two-byte segment length.
  EXPECT_EQ(bytes.mid(6, 4), "JFIF");

  std::vector<QImage> decoded;
  const std::optional<TBitmap> ours = DecodeJpeg(bytes);
  ASSERT_TRUE(ours);
  decoded.push_back(ours->ToImage());
  // Qt's decoder is checked only when its jpeg plugin is present.
  if (QImageReader::supportedImageFormats().contains("jpeg")) decoded.push_back(QImage(name));
  for (const QImage& image : decoded) {
    ASSERT_EQ(image.size(), QSize(64, 48));
    // Block edges blur; the blocks' insides keep their colour.
    for (const QPoint centre : {QPoint(16, 12), QPoint(48, 12), QPoint(16, 36), QPoint(48, 36)})
      EXPECT_LE(MaxDifference(picture, image, centre.x(), centre.y()), 8) << centre.x() << "," << centre.y();
    EXPECT_LT(MeanDifference(picture, image), 6.0);
  }
  // Reading back the decoded picture proves the JPEG is not another picture.
  const TBitmap other = Gradient(64, 48);
  // A clearly different picture is far outside the tolerance, so the bounds above are not met by
  // chance.
  EXPECT_GT(MeanDifference(other, decoded.front()), 30.0);
}

TEST(SnapshotTest, DamagedFilesAreRefused) {
  // 20 bytes: the start marker and an APP0 marker, followed by text instead of image data.
  EXPECT_FALSE(DecodeJpeg(QByteArray("\xFF\xD8\xFF\xE0 not a picture", 20)));
  EXPECT_FALSE(DecodeJpeg(QByteArray()));
  EXPECT_FALSE(EncodeJpeg(TBitmap()));
  QByteArray bmp = EncodeBmp(FourColours());
  // 60 bytes are the 54 header bytes plus 6 pixel bytes, short of the 16 pixel bytes the rows
  // need.
  EXPECT_FALSE(DecodeBmp(bmp.left(60)));  // rows missing
  // The bits-per-pixel field sits at byte 28: the 14-byte file header, then the info header's
  // size, width, height and planes fields.
  bmp[28] = 32;                           // 32 bits per pixel: not ours
  EXPECT_FALSE(DecodeBmp(bmp));
  // An empty bitmap is not written, even to a folder that exists.
  EXPECT_FALSE(SavePicture(TBitmap(), "/tmp/never-written.bmp", false));
}

// ---------------------------------------------------------------- the list

TBitmap Flat(QRgb colour) {
  TBitmap picture(8, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) picture.SetPixel(x, y, colour);
  return picture;
}

bool IsBmpFile(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) && file.read(2) == "BM";
}

bool IsJpegFile(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) && file.read(2) == "\xFF\xD8";
}

TEST(SnapshotTest, ListKeepsNewestFirstAndDeletes) {
  TSnapshotInfo list;
  EXPECT_EQ(list.Count(), 0);
  // Insert puts each picture at index 0, so blue, the last one inserted, comes first.
  for (const QRgb c : {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}) list.Insert(Flat(c));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Picture(0).Pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(list.Picture(2).Pixel(0, 0), qRgb(255, 0, 0));
  // Indices past the end or below zero are refused and leave the count unchanged.
  EXPECT_FALSE(list.Delete(3));
  EXPECT_FALSE(list.Delete(-1));
  EXPECT_TRUE(list.Delete(1));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Picture(0).Pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(list.Picture(1).Pixel(0, 0), qRgb(255, 0, 0));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(SnapshotTest, ExtensionRuleIsExactAndCaseSensitive) {
  struct Case {
    const char* name;
    bool jpeg;
  };
  // Only a lowercase .jpg or .jpeg at the end of the last path component counts; a folder named
  // x.jpg does not.
  const Case cases[] = {
      {"a.jpg", true},     {"a.jpeg", true},         {"a.JPG", false},      {"a.Jpeg", false},
      {"a.bmp", false},    {"a", false},             {"a.jpg.bmp", false},  {"a.bmp.jpg", true},
      {"x.jpg/a", false},  {"/tmp/shot.jpeg", true}, {"a.jpgx", false},     {"ajpg", false},
  };
  for (const Case& c : cases) EXPECT_EQ(TSnapshotInfo::IsJpegName(c.name), c.jpeg) << c.name;
}

TEST(SnapshotTest, NumberedNamesPutTheIndexBeforeTheExtension) {
  struct Case {
    const char* name;
    int index;
    const char* numbered;
  };
  // The number goes before the last dot of the file name itself. A dot in a folder name is
  // ignored, and a name with no extension simply gets the number appended.
  const Case cases[] = {
      {"Snapshot.jpg", 0, "Snapshot0.jpg"}, {"/tmp/x/shot.bmp", 2, "/tmp/x/shot2.bmp"},
      {"shot", 1, "shot1"},                 {"/tmp/a.b/shot", 3, "/tmp/a.b/shot3"},
      {"a.b.c", 10, "a.b10.c"},             {"shot.JPG", 4, "shot4.JPG"},
  };
  for (const Case& c : cases) EXPECT_EQ(TSnapshotInfo::NumberedName(c.name, c.index), c.numbered) << c.name;
}

TEST(SnapshotTest, SaveWritesTheFormatTheExtensionNames) {
  QTemporaryDir dir;
  TSnapshotInfo list;
  list.Insert(Flat(qRgb(200, 30, 40)));
  for (const char* name : {"a.jpg", "a.jpeg"}) {
    EXPECT_TRUE(list.Save(0, dir.filePath(name)));
    EXPECT_TRUE(IsJpegFile(dir.filePath(name))) << name;
  }
  // Upper-case or missing extensions fall back to BMP.
  for (const char* name : {"a.bmp", "a.JPG", "a.JPEG", "a"}) {
    EXPECT_TRUE(list.Save(0, dir.filePath(name)));
    EXPECT_TRUE(IsBmpFile(dir.filePath(name))) << name;
  }
  // Index 1 does not exist, and nothing is written.
  EXPECT_FALSE(list.Save(1, dir.filePath("b.bmp")));
  EXPECT_FALSE(QFile::exists(dir.filePath("b.bmp")));
  // The empty picture becomes index 0, the one saved next.
  list.Insert(TBitmap());  // an empty picture is not written
  EXPECT_FALSE(list.Save(0, dir.filePath("c.bmp")));
  EXPECT_FALSE(QFile::exists(dir.filePath("c.bmp")));
}

TEST(SnapshotTest, SaveAllNumbersFromTheNewest) {
  QTemporaryDir dir;
  TSnapshotInfo list;
  const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};  // oldest first
  for (const QRgb c : colours) list.Insert(Flat(c));
  ASSERT_TRUE(list.SaveAll(dir.filePath("shot.bmp")));
  for (int i = 0; i < 3; ++i) {
    const std::optional<TBitmap> saved = LoadPicture(dir.filePath(QStringLiteral("shot%1.bmp").arg(i)));
    ASSERT_TRUE(saved) << i;
    // Pixel (3, 2) lies inside the 8 x 4 picture, away from its corner.
    EXPECT_EQ(saved->Pixel(3, 2), colours[2 - i]) << i;  // 0 is the newest
  }
  EXPECT_FALSE(QFile::exists(dir.filePath("shot3.bmp")));
  // Upper case JPG is not a JPEG name: bitmaps are written.
  ASSERT_TRUE(list.SaveAll(dir.filePath("shot.JPG")));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(IsBmpFile(dir.filePath(QStringLiteral("shot%1.JPG").arg(i)))) << i;
  ASSERT_TRUE(list.SaveAll(dir.filePath("shot.jpg")));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(IsJpegFile(dir.filePath(QStringLiteral("shot%1.jpg").arg(i)))) << i;
}

// ---------------------------------------------------------------- the dialog

TEST(SnapshotTest, SaveDialogModelFiltersAndAppendedExtension) {
  // Description and pattern list alternate, separated by '|'.
  EXPECT_EQ(TSavePictureDialogModel::Filter(),
            "Jpeg files (*.jpg;*.jpeg)|*.jpg;*.jpeg|Bitmap files (*.bmp)|*.bmp");
  EXPECT_EQ(TSavePictureDialogModel::ProposedName(), "Snapshot");
  const auto filters = TSavePictureDialogModel::Filters();
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].description, "Jpeg files (*.jpg;*.jpeg)");
  EXPECT_EQ(filters[0].patterns, (QStringList{"*.jpg", "*.jpeg"}));
  EXPECT_EQ(filters[0].extension, ".jpg");
  EXPECT_EQ(filters[1].description, "Bitmap files (*.bmp)");
  EXPECT_EQ(filters[1].patterns, (QStringList{"*.bmp"}));
  EXPECT_EQ(filters[1].extension, ".bmp");

  struct Case {
    const char* chosen;
    int filter;
    const char* result;
  };
  // The filter's extension is added only when the chosen name has none. An existing extension is
  // kept even when it differs from the filter, and a dot in a folder name does not count as an
  // extension.
  const Case cases[] = {
      {"", 0, ""},                                    // cancelled
      {"/tmp/Snapshot", 0, "/tmp/Snapshot.jpg"},      {"/tmp/Snapshot", 1, "/tmp/Snapshot.bmp"},
      {"/tmp/a.png", 0, "/tmp/a.png"},                {"/tmp/a.jpeg", 1, "/tmp/a.jpeg"},
      {"/tmp/a.b/shot", 1, "/tmp/a.b/shot.bmp"},      {"/tmp/shot.BMP", 0, "/tmp/shot.BMP"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TSavePictureDialogModel::ChosenFileName(c.chosen, c.filter), c.result) << c.chosen << " " << c.filter;
  const QStringList qt = TSavePictureDialogModel::QtNameFilters();
  ASSERT_EQ(qt.size(), 2);
  // FilterIndex maps the text of a Qt name filter back to its position in Filters().
  EXPECT_EQ(TSavePictureDialogModel::FilterIndex(qt[1]), 1);
  EXPECT_EQ(TSavePictureDialogModel::FilterIndex(qt[0]), 0);
}

// ---------------------------------------------------------------- grabber and engine

TEST(SnapshotTest, SampleGrabberJoinsAndLeavesItsGraph) {
  // Two graphs are needed to show the grabber moving from one to the other.
  MediaGraph graph(test::MakeCatalog({}));
  MediaGraph other(test::MakeCatalog({}));
  TSampleGrabberEx grabber(TSampleGrabberEx::Kind::UYVY);
  TBitmap picture;
  // Before SetFilterGraph there is no filter to read a picture from.
  EXPECT_FALSE(grabber.GetBitmap(&picture));  // not in a graph
  EXPECT_EQ(grabber.GetMediaType().subtype, "UYVY");
  ASSERT_TRUE(grabber.SetFilterGraph(&graph));
  ASSERT_TRUE(grabber.Filter());
  EXPECT_TRUE(graph.Contains(grabber.Filter()));
  EXPECT_EQ(grabber.Filter()->GetKind(), FrameGrabberFilter::Kind::UYVY);
  EXPECT_TRUE(grabber.InputPin());
  EXPECT_TRUE(grabber.OutputPin());
  EXPECT_FALSE(grabber.GetBitmap(&picture));  // no sample yet
  EXPECT_FALSE(grabber.GetBitmap(nullptr));
  const Filter* first = grabber.Filter();
  // Moving the grabber removes its filter from the first graph and adds a new one to the other.
  ASSERT_TRUE(grabber.SetFilterGraph(&other));
  EXPECT_FALSE(graph.Contains(first));
  EXPECT_TRUE(other.Contains(grabber.Filter()));
  ASSERT_TRUE(grabber.SetFilterGraph(nullptr));
  EXPECT_FALSE(grabber.Filter());
  // The grabber's filter was the other graph's only member, so clearing the graph leaves that
  // graph empty.
  EXPECT_TRUE(other.Filters().empty());
}

TEST(SnapshotTest, SnapshotGrabberKindFollowsThePinFormat) {
  EXPECT_EQ(SnapshotGrabberKind(0), FrameGrabberFilter::Kind::YUY2);
  EXPECT_EQ(SnapshotGrabberKind(1), FrameGrabberFilter::Kind::UYVY);
  EXPECT_EQ(SnapshotGrabberKind(3), FrameGrabberFilter::Kind::RGB24);
  EXPECT_EQ(SnapshotGrabberKind(4), FrameGrabberFilter::Kind::RGB24);
}

// Tuning frequencies of the two virtual stations. The background colours in the comments are the
// ones built as `eins` and `tervo` below.
constexpr int kOrvelEins = 48250000;   // ball on #1c3fa8
constexpr int kKanalTervo = 62250000;  // ball on #a82020

// Share of the lower right quarter's pixels within a small distance of a
// colour: the station's background there, apart from the moving ball.
double ShareNear(const QImage& image, const QColor& colour) {
  // The quarter begins at half the width and half the height. An empty image gives 0 rather than
  // dividing by zero.
  int near = 0, all = 0;
  for (int y = image.height() / 2; y < image.height(); ++y)
    for (int x = image.width() / 2; x < image.width(); ++x, ++all)
      if (test::ColourDistance(QColor(image.pixel(x, y)), colour) <= 12) ++near;
  return all ? double(near) / all : 0.0;
}

// Mean difference per channel between the top fifth of two pictures of the
// same size, the second one read upside down when `mirrored`. The caption
// box stands still at the top right; the ball and the clock move.
double TopDifference(const QImage& a, const QImage& b, bool mirrored) {
  double sum = 0;
  int n = 0;
  // The top fifth; for example, a height of 240 covers rows 0 to 47.
  for (int y = 0; y < a.height() / 5; ++y)
    for (int x = 0; x < a.width(); ++x, ++n) {
      // When `mirrored` is set, row y of a is compared with row height - 1 - y of b.
      const QRgb p = a.pixel(x, y), q = b.pixel(x, mirrored ? b.height() - 1 - y : y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  return n ? sum / (3.0 * n) : 0.0;
}

TEST(SnapshotTest, SnapshotsOfTheLiveCardShowTheStation) {
  struct Case {
    int colourFormat;
    bool windowless;
    FrameGrabberFilter::Kind kind;
  };
  // The windowless case runs with no grabber, so the snapshot comes from the window's frame.
  const Case cases[] = {
      {0, false, FrameGrabberFilter::Kind::UYVY},
      {1, false, FrameGrabberFilter::Kind::YUY2},
      {2, false, FrameGrabberFilter::Kind::RGB24},
      {1, true, FrameGrabberFilter::Kind::RGB24},  // no grabber: the window's frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "colour format " << c.colourFormat << (c.windowless ? " windowless" : ""));
    test::EngineUnderTest t;
    TSnapshotInfo list;
    t.engine->Devices.ColorFormat = c.colourFormat;
    t.engine->Preview.UseVMR = c.windowless;
    // TakeSnapshot fails while Snapshots is not yet bound.
    EXPECT_FALSE(t.engine->TakeSnapshot());  // no list bound
    t.engine->Snapshots = &list;
    ASSERT_TRUE(t.engine->SelectDevices());
    ASSERT_TRUE(t.engine->StartPreview());
    if (c.windowless) {
      EXPECT_FALSE(t.engine->Grabber());
    } else {
      ASSERT_TRUE(t.engine->Grabber());
      EXPECT_EQ(t.engine->Grabber()->GetKind(), c.kind);
    }
    TunerPropertySet* tuner = t.engine->Found().TunerProperties;
    ASSERT_TRUE(tuner);
    const QColor eins(0x1c, 0x3f, 0xa8), tervo(0xa8, 0x20, 0x20);
    for (const int frequency : {kOrvelEins, kKanalTervo}) {
      ASSERT_TRUE(tuner->SetFrequency(frequency, kTuneExact));
      // Waiting for 8 frames after tuning lets the new station's picture reach both the window and
      // the grabber.
      ASSERT_TRUE(test::WaitForFrames(t.Slot(), 8));
      ASSERT_TRUE(t.engine->TakeSnapshot());
      const QImage window = t.Slot().Latest();
      const TBitmap& picture = list.Picture(0);
      ASSERT_EQ(picture.Width(), 320);
      ASSERT_EQ(picture.Height(), 240);
      const QImage grabbed = picture.ToImage();
      const QColor background = frequency == kOrvelEins ? eins : tervo;
      const QColor other = frequency == kOrvelEins ? tervo : eins;
      const double share = ShareNear(grabbed, background);
      std::printf("%s: %.0f%% of the quarter within 12 of %s, mean %s\n", frequency == kOrvelEins ? "eins" : "tervo",
                  share * 100, qPrintable(background.name()), qPrintable(test::MeanColour(grabbed).name()));
      EXPECT_GT(share, 0.6);
      // None of the quarter comes near the other station's colour, so the grab is not an old
      // frame.
      EXPECT_EQ(ShareNear(grabbed, other), 0.0);
      // Upright: the top of the grab is the top of the window's picture.
      const double upright = TopDifference(grabbed, window, false);
      const double mirrored = TopDifference(grabbed, window, true);
      std::printf("top difference %.1f, against the mirrored window %.1f\n", upright, mirrored);
      // The upright difference must be under a third of the mirrored one, which shows the grab is
      // not upside down.
      EXPECT_LT(upright * 3, mirrored);
    }
    ASSERT_EQ(list.Count(), 2);
    // The older snapshot is still the first station's.
    EXPECT_GT(ShareNear(list.Picture(1).ToImage(), eins), 0.6);
    // The mosaic's frozen frame.
    ASSERT_TRUE(t.engine->GrabFrame());
    EXPECT_GT(ShareNear(t.engine->FrozenFrame.ToImage(), tervo), 0.6);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(t.warnings.empty());
  }
}

TEST(SnapshotTest, NoPictureBeforeThePreviewRuns) {
  test::EngineUnderTest t;
  TSnapshotInfo list;
  t.engine->Snapshots = &list;
  t.engine->Preview.UseVMR = false;
  // Without StartPreview, both grabs fail and leave the list and the frozen frame empty.
  EXPECT_FALSE(t.engine->TakeSnapshot());
  EXPECT_FALSE(t.engine->GrabFrame());
  EXPECT_TRUE(t.engine->FrozenFrame.IsEmpty());
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace orvel
