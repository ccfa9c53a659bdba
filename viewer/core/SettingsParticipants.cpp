/*
 * Converts the capture engine's recording settings between the stored file record and a
 * RecordingRequest, field by field in both directions. Only recording fields cross over. The
 * record's device fields and HighQualityPreview, and any request field beyond these, keep whatever
 * the destination already holds.
 */
#include "viewer/core/SettingsParticipants.h"

namespace orvel::viewer {

// The request comes by value and only its thirteen recording fields are overwritten, so the
// caller's values for the rest survive the copy.
RecordingRequest RecordingSettingsOf(const StoredCaptureSettings& s, RecordingRequest r) {
  r.AudioOption = s.AudioOption;
  r.CaptureFormat = s.CaptureFormat;
  r.AudioFileFormat = s.AudioFileFormat;
  r.CaptureWidth = s.CaptureWidth;
  r.CaptureHeight = s.CaptureHeight;
  r.BitRate = s.BitRate;
  r.FrameRate = s.FrameRate;
  r.CaptureQuality = s.CaptureQuality;
  r.DateTimeFileName = s.DateTimeFileName;
  r.BaseFileName = s.BaseFileName;
  r.TimeLimitEnabled = s.TimeLimitEnabled;
  r.TimeLimit = s.TimeLimit;
  r.SaveTimeShift = s.SaveTimeShift;
  return r;
}

// The byte fields keep the low byte, as the file stores them.
void StoreRecordingSettings(const RecordingRequest& r, StoredCaptureSettings& s) {
  s.AudioOption = uint8_t(r.AudioOption);
  s.CaptureFormat = uint8_t(r.CaptureFormat);
  s.AudioFileFormat = uint8_t(r.AudioFileFormat);
  s.CaptureWidth = r.CaptureWidth;
  s.CaptureHeight = r.CaptureHeight;
  s.BitRate = r.BitRate;
  s.FrameRate = r.FrameRate;
  s.CaptureQuality = uint8_t(r.CaptureQuality);
  s.DateTimeFileName = r.DateTimeFileName;
  s.BaseFileName = r.BaseFileName;
  s.TimeLimitEnabled = r.TimeLimitEnabled;
  s.TimeLimit = r.TimeLimit;
  s.SaveTimeShift = r.SaveTimeShift;
}

}  // namespace orvel::viewer
