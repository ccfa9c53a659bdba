/*
 * Hooks disk writes onto the schedule's change events, so that each list change rewrites the
 * settings file and each log change rewrites the log, both through the schedule's own Save methods
 * and the paths given at construction.
 */
#include "agent/ScheduleFileWriter.h"

#include "agent/ScheduledInfo.h"

#include <functional>
#include <utility>

namespace orvel::agent {

namespace {

// The earlier handler runs first, then the added step.
void Chain(std::function<void()>& event, std::function<void()> step) {
  // The old handler is moved into the new closure, so it still runs; an empty one is skipped.
  event = [earlier = std::move(event), step = std::move(step)] {
    if (earlier) earlier();
    step();
  };
}

}  // namespace

ScheduleFileWriter::ScheduleFileWriter(TScheduledInfo& schedule, QString settingsPath, QString logPath)
    : schedule_(schedule), settingsPath_(std::move(settingsPath)), logPath_(std::move(logPath)) {}

void ScheduleFileWriter::Bind() {
  // The handlers capture this, so the writer must outlive any event the schedule fires after Bind.
  Chain(schedule_.OnListIsChanged, [this] { WriteSettings(); });
  Chain(schedule_.OnLogIsChanged, [this] { WriteLog(); });
}

bool ScheduleFileWriter::WriteSettings() const { return schedule_.SaveSettings(settingsPath_); }

bool ScheduleFileWriter::WriteLog() const { return schedule_.SaveLog(logPath_); }

}  // namespace orvel::agent
