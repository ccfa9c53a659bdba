// The user's recording settings where they meet their other shapes: the
// settings file's record, the agent's entry, and the folders of the viewer.

#include "shared/ScheduledItem.h"
#include "shared/platform/Clock.h"
#include "viewer/channels/ChannelInfo.h"
#include "viewer/core/MainInfo.h"
#include "viewer/core/ScheduledRecording.h"
#include "viewer/core/SettingsParticipants.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace orvel::viewer {
namespace {

// Every recording field away from its default, so that a field the mapping
// forgets shows.
StoredCaptureSettings EveryRecordingFieldSet() {
  // The device fields (VideoDeviceIndex, ColorFormat, HighQualityPreview) stay at their defaults
  // here; the round-trip test sets them only on the receiving record.
  StoredCaptureSettings s;
  s.AudioOption = 2;
  s.CaptureFormat = 7;
  s.AudioFileFormat = 1;
  s.CaptureWidth = 720;
  s.CaptureHeight = 576;
  s.BitRate = 3950;
  s.FrameRate = 3;
  s.CaptureQuality = 4;
  s.DateTimeFileName = false;
  s.BaseFileName = QStringLiteral("mine");
  s.TimeLimitEnabled = true;
  s.TimeLimit = 77;
  s.SaveTimeShift = true;
  return s;
}

// RecordingSettingsOf takes the recording fields from the file record and the rest from kept.
// StoreRecordingSettings writes only those fields back, so the device fields already in back must
// survive.
TEST(RecordingSettingsFile, EveryRecordingFieldGoesThereAndBackAndTheDeviceFieldsStay) {
  const StoredCaptureSettings stored = EveryRecordingFieldSet();
  RecordingRequest kept;
  kept.Folder = QStringLiteral("/videos");
  const RecordingRequest request = RecordingSettingsOf(stored, kept);
  EXPECT_EQ(request.Folder, QStringLiteral("/videos"));  // not the file's to change
  // Proves the request carries the stored values and not the defaults.
  EXPECT_NE(request, RecordingSettingsOf(StoredCaptureSettings{}, kept));

  StoredCaptureSettings back;
  back.VideoDeviceIndex = 3;
  back.ColorFormat = 2;
  back.HighQualityPreview = false;
  StoreRecordingSettings(request, back);
  StoredCaptureSettings expected = stored;
  expected.VideoDeviceIndex = 3;
  expected.ColorFormat = 2;
  expected.HighQualityPreview = false;
  EXPECT_EQ(back, expected);
}

// CaptureFormat and BaseFileName are moved off their defaults first, so storing a default request
// must overwrite both.
TEST(RecordingSettingsFile, ADefaultRequestIsTheFilesDefaultRecord) {
  StoredCaptureSettings fromRequest;
  fromRequest.CaptureFormat = 0;
  fromRequest.BaseFileName.clear();
  StoreRecordingSettings(RecordingRequest{}, fromRequest);
  EXPECT_EQ(fromRequest, StoredCaptureSettings{});
}

TEST(RecordingSettingsEntry, TheEntrysValuesOverTheUsersOthersInTheFilesBytes) {
  TScheduledItem item;
  item.CaptureFormat = 0x107;  // stored as a byte: DVD (PAL)
  // Only the low byte is taken: 0x202 gives quality 2 and 0x201 gives audio option 1.
  item.CaptureQuality = 0x202;
  item.AudioOption = 0x201;
  item.BitRate = 3000;
  item.FrameRate = 3;
  item.CaptureWidth = 720;
  item.CaptureHeight = 576;
  // A duration becomes an enabled time limit of the same value, here 120.
  item.Duration = 120;
  item.DateTimeFileName = false;
  item.FileName = QStringLiteral("/videos/news");
  RecordingRequest user;
  user.Folder = QStringLiteral("/elsewhere");
  user.Mpeg4Codec = 0;
  user.SaveTimeShift = true;
  // Folder, Mpeg4Codec and SaveTimeShift come from the user's request; the other checked values
  // come from the entry.
  const RecordingRequest r = RecordingRequestOfEntry(item, user);
  EXPECT_EQ(r.CaptureFormat, 7);
  // The audio file format gets the same 7 as the capture format.
  EXPECT_EQ(r.AudioFileFormat, 7);
  EXPECT_EQ(r.CaptureQuality, 2);
  EXPECT_EQ(r.AudioOption, 1);
  EXPECT_EQ(r.BitRate, 3000);
  EXPECT_EQ(r.FrameRate, 3);
  EXPECT_EQ(r.CaptureWidth, 720);
  EXPECT_TRUE(r.TimeLimitEnabled);
  EXPECT_EQ(r.TimeLimit, 120);
  EXPECT_EQ(r.BaseFileName, QStringLiteral("/videos/news"));
  EXPECT_EQ(r.Folder, QStringLiteral("/elsewhere"));
  EXPECT_EQ(r.Mpeg4Codec, 0);
  EXPECT_TRUE(r.SaveTimeShift);
}

// The third argument chooses the folder: true takes AudioFolder and false takes VideoFolder.
// Mpeg4Codec comes from main and the base name from the given settings.
TEST(RecordingSettingsPlaces, FMRadioRecordsIntoTheSoundFolderTVIntoTheVideoFolder) {
  QTemporaryDir dir;
  ManualClock clock;
  TChannelInfo channels(clock, dir.path());
  TMainInfo main(dir.path() + QStringLiteral("/"), &channels);
  main.VideoFolder = QStringLiteral("/videos");
  main.AudioFolder = QStringLiteral("/sound");
  main.MPEG4Codec = 1;
  RecordingRequest settings;
  settings.BaseFileName = QStringLiteral("mine");
  const RecordingRequest tv = RecordingRequestFor(main, settings, false);
  const RecordingRequest fm = RecordingRequestFor(main, settings, true);
  EXPECT_EQ(tv.Folder, QStringLiteral("/videos"));
  EXPECT_EQ(fm.Folder, QStringLiteral("/sound"));
  EXPECT_EQ(tv.Mpeg4Codec, 1);
  EXPECT_EQ(fm.BaseFileName, QStringLiteral("mine"));
}

}  // namespace
}  // namespace orvel::viewer
