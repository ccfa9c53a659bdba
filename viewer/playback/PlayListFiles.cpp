/*
 * Encodes the recorded play items and the recent-file list as bytes on a QIODevice. The items are
 * framed as magic, count, items, magic, each item field by field through the shared field readers
 * and writers, which report failure through one ok flag. The recent files are plain UTF-8 text
 * lines.
 */
#include "viewer/playback/PlayListFiles.h"

#include "shared/FieldIO.h"

namespace orvel::viewer {

namespace {

// The fields must be read in exactly the order WriteItem writes them, or every field after a
// mismatch shifts.
TPlaybackItem ReadItem(QIODevice& in, bool& ok) {
  TPlaybackItem item;
  item.StartTime = ReadDoubleField(in, ok);
  item.EndTime = ReadDoubleField(in, ok);
  item.Channel = ReadIntField(in, ok);
  item.Scheduled = ReadBoolField(in, ok);
  item.AudioOnly = ReadBoolField(in, ok);
  item.FileName = ReadStringField(in, ok);
  item.Title = ReadStringField(in, ok);
  return item;
}

void WriteItem(QIODevice& out, const TPlaybackItem& item) {
  WriteDoubleField(out, item.StartTime);
  WriteDoubleField(out, item.EndTime);
  WriteIntField(out, item.Channel);
  WriteBoolField(out, item.Scheduled);
  WriteBoolField(out, item.AudioOnly);
  WriteStringField(out, item.FileName);
  WriteStringField(out, item.Title);
}

}  // namespace

PlayItemsReadResult ReadPlayItems(QIODevice& in, const std::function<bool(const TPlaybackItem&)>& keep) {
  using Status = PlayItemsReadResult::Status;
  PlayItemsReadResult result;
  // An empty device counts as nothing stored, not as a damaged file.
  if (in.atEnd()) return result;
  bool ok = true;
  // A clean read of the wrong number marks a file in another format, while a failed read marks a
  // truncated one.
  if (ReadIntField(in, ok) != kPlayItemsMagic || !ok) {
    result.status = ok ? Status::Foreign : Status::Damaged;
    return result;
  }
  const int32_t count = ReadIntField(in, ok);
  // The count is not trusted for memory: items are read until it is reached
  // or the file runs out, whichever comes first.
  for (int32_t i = 0; ok && i < count; ++i) {
    // With count 3 but only one whole item stored, the second read fails: the result holds one
    // item and the trailer check marks it Damaged.
    TPlaybackItem item = ReadItem(in, ok);
    if (!ok) break;
    if (keep(item)) {
      result.items.push_back(std::move(item));
    } else {
      ++result.dropped;
    }
  }
  // The result is Loaded only if ok still holds after the trailer and the trailer equals the
  // magic, so a file with extra items in it is also Damaged.
  const int32_t trailer = ReadIntField(in, ok);
  result.status = ok && trailer == kPlayItemsMagic ? Status::Loaded : Status::Damaged;
  return result;
}

void WritePlayItems(QIODevice& out, const std::vector<TPlaybackItem>& items) {
  WriteIntField(out, kPlayItemsMagic);
  WriteIntField(out, static_cast<int32_t>(items.size()));
  for (const TPlaybackItem& item : items) WriteItem(out, item);
  WriteIntField(out, kPlayItemsMagic);
}

QStringList ReadRecentLines(QIODevice& in) {
  QStringList files;
  while (!in.atEnd()) {
    QByteArray line = in.readLine();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    // Blank lines, including those left after stripping CR or LF, never become entries.
    if (!line.isEmpty()) files.append(QString::fromUtf8(line));
  }
  return files;
}

void WriteRecentLines(QIODevice& out, const QStringList& files) {
  for (const QString& file : files) {
    // A name holding a line break would come back as two wrong names.
    if (file.contains(QLatin1Char('\n')) || file.contains(QLatin1Char('\r'))) continue;
    out.write(file.toUtf8());
    // CR LF is written, which the reader strips together with a bare LF.
    out.write("\r\n", 2);
  }
}

}  // namespace orvel::viewer
