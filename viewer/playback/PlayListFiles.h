#pragma once

// The two list files of the play lists, as bytes: "PLAYITEMS.LST" (recorded
// items, field-wise encoded and framed by a magic number) and
// "PLAYRECENT.LST" (recent files, one path per CR LF line). Pure readers and
// writers over a device, so the layouts are tested without a folder.

#include "viewer/playback/PlaybackItem.h"

#include <QIODevice>
#include <QStringList>

#include <functional>
#include <vector>

namespace orvel::viewer {

inline constexpr const char* kPlayItemsFileName = "PLAYITEMS.LST";
inline constexpr const char* kRecentFilesFileName = "PLAYRECENT.LST";
inline constexpr int32_t kPlayItemsMagic = 8888;

struct PlayItemsReadResult {
  enum class Status {
    Empty,     // nothing stored: an empty file
    Loaded,    // the whole file was read
    Foreign,   // the first number is not the magic: nothing was read
    Damaged,   // a short read, an overlong string or a wrong trailer; `items` holds what came before
  };
  Status status = Status::Empty;
  std::vector<TPlaybackItem> items;
  // Items read but left out because their file is gone.
  int dropped = 0;
};

// Reads recorded items in stored order. `keep` decides which items are
// listed (the loader keeps those whose file still exists).
PlayItemsReadResult ReadPlayItems(QIODevice& in, const std::function<bool(const TPlaybackItem&)>& keep);
void WritePlayItems(QIODevice& out, const std::vector<TPlaybackItem>& items);

// The recent files: UTF-8 lines. Lines ended by LF alone are read too; empty
// lines are skipped. A name holding a line break is not written.
QStringList ReadRecentLines(QIODevice& in);
void WriteRecentLines(QIODevice& out, const QStringList& files);

}  // namespace orvel::viewer
