#pragma once

#include <QByteArray>
#include <QString>

namespace orvel::agent {

class TScheduledInfo;

// The schedule as the command line prints it. Entries are numbered from 1
// in start order; the number is what --remove takes.

// One line per entry: "<number>: <summary>" in the current language.
QString ScheduleAsText(const TScheduledInfo& schedule);

// The machine-readable form, stable across versions (fields are only ever
// added): {"version": 1, "entries": [{...}]} where each entry has
//   number, start and end (local time, ISO 8601 "yyyy-MM-ddTHH:mm:ss"),
//   duration (seconds), source ("antenna", "cable", "memory", "composite",
//   "svideo", "fm") with sourceCode (0 ... 5), channel, format (the code)
//   with formatName, quality (0 ... 6), bitRate (kbit/s), frameRate (code
//   1 ... 5), width, height, audio ("audio-and-video", "audio-only",
//   "no-audio"), rule (weekday set, 0 once only) with weekdays (English
//   day names, empty for once only), file (without extension) and summary.
QByteArray ScheduleAsJson(const TScheduledInfo& schedule);

}  // namespace orvel::agent
