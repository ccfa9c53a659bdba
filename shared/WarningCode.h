#pragma once

namespace orvel {

// The numbered warnings both programs show. The numbers are the values
// because they are the keys of the language files' captions and users quote
// them; a name says which trouble the number stands for. The English texts
// live beside the warning box model.
enum class WarningCode : int {
  // Capture devices and the live picture.
  CannotSetCaptureDevice = 1000,
  CannotInitMediaInterface = 1001,
  CannotPreview = 1002,
  NoVideoCapture = 1003,
  NoAudioCapture = 1004,
  CannotRunNow = 1005,
  NoChannelToPreview = 1006,
  CannotLoadFrequencyTable = 1007,
  CannotSnapshot = 1008,
  CannotSetPlaybackPosition = 1009,
  // Tuner, TV sound and FM radio.
  NoTuner = 1010,
  NoTunerAudio = 1011,
  CannotSetTVOrFMProperty = 1012,
  CannotSetFMRouting = 1013,
  FMNotSupported = 1014,
  CannotSetFMMode = 1015,
  // Processing filters and recording.
  NoDeinterlacer = 1016,
  CannotConnectDeinterlacer = 1017,
  NoMpegEncoder = 1018,
  NoMpeg4Encoder = 1019,
  CannotWriteFile = 1020,
  NoFileWriter = 1021,
  CannotSetOutputFile = 1022,
  NoTimeShiftSource = 1023,
  AudioFormatFallback = 1024,
  VideoFormatFallback = 1025,
  CannotCaptureAudio = 1026,
  NoMp3Encoder = 1027,
  PlaybackRateFallback = 1028,
  // Disk space, inputs, settings files and playback lists.
  DiskSpaceTooSmall = 1100,
  DiskWillBeFull = 1101,
  CannotSetVideoConnector = 1102,
  MainSettingsCorrupt = 1103,
  ChannelSettingsCorrupt = 1104,
  NoItemsToPlay = 1105,
  CannotDeletePlaybackItem = 1106,
  // The schedule (agent) and the TV system.
  InsertNotAllowed = 2000,
  NoItemToModify = 2001,
  ItemNotEditable = 2002,
  EditNotAllowed = 2003,
  StartTooEarly = 2004,
  NoDuration = 2005,
  ScheduleFileCorrupt = 2006,
  ItemsStillScheduled = 2007,
  ItemStartsSoon = 2008,
  CannotSetVideoStandard = 2009,
  FrequencyTableChanged = 2010,
};

// The number a file, a language table or a message carries for the code.
constexpr int WarningNumber(WarningCode code) { return static_cast<int>(code); }

}  // namespace orvel
