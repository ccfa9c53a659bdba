/*
 * Maps numbered warnings to their text and runs a warning box that shows at most one message at a
 * time. WarningText first asks the current language table for a caption keyed by the warning's
 * decimal number, and falls back to the built-in English table when there is none. Each Show
 * method builds the message lines and hands them to Open. Open drops the request while a box is
 * open and only records it in silent mode; otherwise it gets a presenter from the factory and
 * shows the box modally with the captions and fonts from ContentFor. presenter_ is set only while
 * that modal Show runs, which is how IsOpen and CloseWarning reach the open box.
 */
#include "shared/WarningBox.h"

#include "shared/MultiLangInfo.h"

namespace orvel {

namespace {

// Pairs a warning code with its built-in English text; the table below is searched in order.
struct BuiltInText {
  WarningCode code;
  const char* text;
};

// The numbered warnings, texts exactly as the programs have always shown them.
constexpr BuiltInText kBuiltInTexts[] = {
    {WarningCode::CannotSetCaptureDevice, "Cannot Set capture device..."},
    {WarningCode::CannotInitMediaInterface, "Cannot init Direct show interface..."},
    {WarningCode::CannotPreview, "Cannot preview, maybe some program use same interface or something wrong..."},
    {WarningCode::NoVideoCapture, "Cannot find any video capture interface..."},
    {WarningCode::NoAudioCapture, "Cannot find any audio capture interface..."},
    {WarningCode::CannotRunNow, "Cannot run this function now..."},
    {WarningCode::NoChannelToPreview, "No channel is need to preview..."},
    {WarningCode::CannotLoadFrequencyTable, "Cannot load TV frequency table, please re-install application again..."},
    {WarningCode::CannotSnapshot, "Cannot do snapshot any more, memory is full or connect pin error..."},
    {WarningCode::CannotSetPlaybackPosition, "Can not set playback position..."},
    {WarningCode::NoTuner, "Cannot find tuner interface..."},
    {WarningCode::NoTunerAudio, "Cannot find tuner audio interface..."},
    {WarningCode::CannotSetTVOrFMProperty, "Cannot set TV or FM property..."},
    {WarningCode::CannotSetFMRouting, "Cannot set FM routing path..."},
    {WarningCode::FMNotSupported, "Cannot support FM mode..."},
    {WarningCode::CannotSetFMMode, "Cannot set to FM mode..."},
    {WarningCode::NoDeinterlacer, "Cannot find de-interlace filter"},
    {WarningCode::CannotConnectDeinterlacer, "Can not connect de-interlace"},
    {WarningCode::NoMpegEncoder, "Cannot find MPEG1/2 capture filter interface.."},
    {WarningCode::NoMpeg4Encoder, "Cannot find MPEG4 capture filter interface.."},
    {WarningCode::CannotWriteFile, "Cannot write file..."},
    {WarningCode::NoFileWriter, "Cannot find write file interface..."},
    {WarningCode::CannotSetOutputFile, "Cannot set output filename..."},
    {WarningCode::NoTimeShiftSource, "Cannot find time-shifting source filter."},
    {WarningCode::AudioFormatFallback, "Set audio format is failed, use default."},
    {WarningCode::VideoFormatFallback, "Set video format is failed, use default."},
    {WarningCode::CannotCaptureAudio, "Cannot capture audio..."},
    {WarningCode::NoMp3Encoder, "Cannot find MP3 compressor, fail to capture..."},
    {WarningCode::PlaybackRateFallback, "Cannot set playback rate, use normal..."},
    {WarningCode::DiskSpaceTooSmall, "Disk free space is too small to capture, please re-assign another file folder..."},
    {WarningCode::DiskWillBeFull, "Disk will be full, terminate capture processing..."},
    {WarningCode::CannotSetVideoConnector, "Cannot set video connector..."},
    {WarningCode::MainSettingsCorrupt, "Main setting is corrupted, load default setting..."},
    {WarningCode::ChannelSettingsCorrupt, "TV Cahnnel setting is corrupted, please re-set your TV channel..."},
    {WarningCode::NoItemsToPlay, "No items to playback"},
    {WarningCode::CannotDeletePlaybackItem, "Cannot delete current playback item..."},
    {WarningCode::InsertNotAllowed, "Insert item is not allowed. It might be some conflicts occured, please assign new item."},
    {WarningCode::NoItemToModify, "No item should do modify"},
    {WarningCode::ItemNotEditable, "This item cannot be edited..."},
    {WarningCode::EditNotAllowed, "New Edit item is not allowed. It might be some conflicts occured, please assign new one."},
    {WarningCode::StartTooEarly, "Cannot accept this item, starting time is too early than now..."},
    {WarningCode::NoDuration, "No duration"},
    {WarningCode::ScheduleFileCorrupt, "Scheduled agent setting file is corrupted..."},
    {WarningCode::ItemsStillScheduled, "You still have item(s) for scheduled recording, Exit now?"},
    {WarningCode::ItemStartsSoon,
     "You have at least one scheduled item will be started within 3 miniutes, it doesn't suggest to turn power off "
     "now."},
    {WarningCode::CannotSetVideoStandard, "Cannot set TV Video standard, please verify your TV video system again."},
    {WarningCode::FrequencyTableChanged,
     "Since your TV frequency table is modified by different TV system, you should execute TV-Setup agagin to set new "
     "TV system."},
};

}  // namespace

// Linear search; a code with no entry, such as an int cast to a number that names no warning,
// falls through to an empty QString.
QString BuiltInWarningText(WarningCode code) {
  for (const BuiltInText& entry : kBuiltInTexts) {
    if (entry.code == code) return QString::fromUtf8(entry.text);
  }
  return {};
}

// The number is cast without a check, so any number missing from the table simply gives empty
// text.
QString BuiltInWarningText(int number) { return BuiltInWarningText(static_cast<WarningCode>(number)); }

QString WarningText(WarningCode code, const TMultiLangInfo* language) {
  if (language) {
    // The language key is the plain decimal number, e.g. CannotPreview is looked up as "1002".
    const LanguageCaption caption = language->LookupCaption(QString::number(WarningNumber(code)));
    // A missing key or a blank translation both give an empty caption, which falls back to English
    // rather than showing an empty line.
    if (!caption.caption.isEmpty()) return caption.caption;
  }
  return BuiltInWarningText(code);
}

QString WarningText(int number, const TMultiLangInfo* language) {
  return WarningText(static_cast<WarningCode>(number), language);
}

WarningBox::WarningBox(PresenterFactory factory, const TMultiLangInfo* language)
    : factory_(std::move(factory)), language_(language) {}

WarningBoxContent WarningBox::ContentFor(const QStringList& lines) const {
  WarningBoxContent content;
  content.lines = lines;
  // Without a language every struct default stays: "Warning" captions, "OK", no hint and
  // languageApplied false.
  if (language_) {
    const LanguageCaption warning = language_->LookupCaption(QStringLiteral("Warning"));
    // Caption and label are replaced together, and only by a non-empty translation; the OK caption
    // and its hint work the same way.
    if (!warning.caption.isEmpty()) {
      content.caption = warning.caption;
      content.label = warning.caption;
    }
    const LanguageCaption ok = language_->LookupCaption(QStringLiteral("OK"));
    if (!ok.caption.isEmpty()) {
      content.okCaption = ok.caption;
      content.okHint = ok.hint;
    }
    // Set whenever a language is present, even when neither caption was found, so the language's
    // charset and fonts still apply.
    content.languageApplied = true;
    content.charset = language_->LanguageCharset();
    content.fontSize = language_->LanguageFontSize();
    // The label is two points larger than the lines, e.g. a language font size of 9 gives a label
    // of 11.
    content.labelFontSize = content.fontSize + 2;
  }
  return content;
}

bool WarningBox::ShowWarning(WarningCode code, std::optional<WarningCode> second) {
  QStringList lines{WarningText(code, language_)};
  if (second) lines.append(WarningText(*second, language_));
  return Open(lines);
}

bool WarningBox::ShowWarning(int number, int second) {
  std::optional<WarningCode> secondCode;
  // Zero or a negative number means no second line.
  if (second > 0) secondCode = static_cast<WarningCode>(second);
  return ShowWarning(static_cast<WarningCode>(number), secondCode);
}

bool WarningBox::ShowWarningText(const QString& text) { return Open(QStringList{text}); }

bool WarningBox::ShowWarningWithDetail(WarningCode code, const QString& detail) {
  return Open(QStringList{WarningText(code, language_), detail});
}

bool WarningBox::Open(const QStringList& lines) {
  if (presenter_) return false;  // one box at a time: this one is dropped
  // Each suppressed warning overwrites the one before, so only the most recent lines are kept.
  if (silent_) {
    lastSuppressed_ = lines;
    return false;
  }
  // With no factory, or a factory that returns null, nothing opens, OnOpened is not told and the
  // result is false.
  if (!factory_) return false;
  std::unique_ptr<WarningPresenter> presenter = factory_();
  if (!presenter) return false;
  // A non-owning pointer: the unique_ptr here owns the presenter and destroys it when Open
  // returns, after presenter_ has been cleared.
  presenter_ = presenter.get();
  // Called before Show while presenter_ is already set, so any warning requested from this
  // callback is dropped.
  if (OnOpened) OnOpened(lines);
  presenter->Show(ContentFor(lines));  // modal: returns when the box is closed
  presenter_ = nullptr;
  return true;
}

// Has an effect only while Show is running, e.g. from a timer or event handled inside the modal
// loop.
void WarningBox::CloseWarning() {
  if (presenter_) presenter_->Close();
}

}  // namespace orvel
