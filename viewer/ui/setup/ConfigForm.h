#pragma once

#include "viewer/ui/setup/ConfigDialogModel.h"

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace orvel {
class TMultiLangInfo;
}

namespace orvel::viewer {

class EncodingSpeedLabel;

// The setup dialog: six pages over the setup model. The widgets only show
// the model's values and hand the user's choices to it; OK and Cancel run
// the model's steps. Modal, created for each use.
class TFormConfig : public QDialog {
 public:
  TFormConfig(ConfigDialogModel& model, const TMultiLangInfo* language, QWidget* parent = nullptr);

  // Captions of the current language (the built-in English where it has
  // none), with its font size; again after each language change.
  void ApplyCaptions();
  void ShowPage(ConfigPage page);
  // A profile or a language chosen as the user would.
  void SelectProfile(int profile);
  void SelectLanguage(const QString& name);
  ConfigDialogModel& Model() { return model_; }
  QTabWidget* Pages() const { return pages_; }
  // The controls' values into the model (as OK does first).
  void Collect();
  void OkClicked();
  void CancelClicked();
  // The table scan of the store reports here while the dialog is open.
  void ScanStep(int channel);
  void ScanDone(int32_t currentChannel);

 private:
  QWidget* BuildTVTunerPage();
  QWidget* BuildPreviewPage();
  QWidget* BuildCapturePage();
  void CreateCaptureControls();
  QWidget* BuildVideoPage();
  QWidget* BuildFMPage();
  QWidget* BuildOtherPage();
  QWidget* BuildButtonRow();
  void LoadControls();
  void LoadCaptureControls();
  void RefreshProfileControls();
  void RefreshEnabling();
  void RefreshGrids();
  void FillGrid(QTableWidget* grid, ConfigGrid kind);
  void GridDoubleClicked(ConfigGrid kind, int row, int column);
  void RefreshScanState();
  // The speed line under the quality list follows the capture page's setting.
  void ConnectEncodingSpeed();
  void MeasureEncodingSpeed();
  // The sound line under the audio format: what the file will carry.
  void ShowRecordedSound();
  // One captioned control: the key, the English text, and how to set it.
  void Caption(const char* key, QString english, std::function<void(const QString&, const QString&)> set);
  void CaptionButton(QPushButton* button, const char* key, const QString& english);
  template <typename W>
  W* Captioned(W* widget, const char* key, const QString& english);

  struct CaptionEntry {
    const char* key;
    QString english;
    std::function<void(const QString&, const QString&)> set;
  };

  ConfigDialogModel& model_;
  const TMultiLangInfo* language_;
  std::vector<CaptionEntry> captions_;
  QTabWidget* pages_ = nullptr;
  std::array<QWidget*, kConfigPageCount> pageWidgets_{};
  // TV Tuner.
  QRadioButton* normal_ = nullptr;
  QRadioButton* memory_ = nullptr;
  QComboBox* cableOption_ = nullptr;
  QTableWidget* tvGrid_ = nullptr;
  QTableWidget* memoryGrid_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* deleteAll_ = nullptr;
  QPushButton* autoScan_ = nullptr;
  // Preview.
  QRadioButton* standardLayout_ = nullptr;
  QRadioButton* customize_ = nullptr;
  QComboBox* dimension_ = nullptr;
  QSpinBox* interval_ = nullptr;
  std::array<QPushButton*, kPreviewButtonCount> sourceButtons_{};
  // Capture.
  QComboBox* videoDevice_ = nullptr;
  QComboBox* inputFormat_ = nullptr;
  QComboBox* profile_ = nullptr;
  QComboBox* audioFileFormat_ = nullptr;
  QComboBox* size_ = nullptr;
  QSpinBox* bitRate_ = nullptr;
  QComboBox* quality_ = nullptr;
  QComboBox* frameRate_ = nullptr;
  QRadioButton* dateTimeName_ = nullptr;
  QRadioButton* userName_ = nullptr;
  QLineEdit* baseName_ = nullptr;
  QLineEdit* folder_ = nullptr;
  QCheckBox* timeLimitEnabled_ = nullptr;
  QSpinBox* timeLimit_ = nullptr;
  QComboBox* audioOption_ = nullptr;
  QComboBox* audioDevice_ = nullptr;
  QComboBox* audioSource_ = nullptr;
  QComboBox* audioFormat_ = nullptr;
  QLabel* recordedSound_ = nullptr;
  QSlider* recordingLevel_ = nullptr;
  EncodingSpeedLabel* encodingSpeed_ = nullptr;
  // Video.
  std::array<QSlider*, 5> picture_{};
  std::array<QLabel*, 5> pictureLabels_{};
  QComboBox* compositeStandard_ = nullptr;
  QComboBox* svideoStandard_ = nullptr;
  QCheckBox* alwaysOnTop_ = nullptr;
  QCheckBox* highQuality_ = nullptr;
  QCheckBox* noOverlay_ = nullptr;
  QLabel* aspectLabel_ = nullptr;
  QComboBox* aspect_ = nullptr;
  // FM.
  QTableWidget* fmGrid_ = nullptr;
  QLineEdit* waveFolder_ = nullptr;
  QComboBox* fmAudioSource_ = nullptr;
  QComboBox* fmAudioFormat_ = nullptr;
  QComboBox* fmOutput_ = nullptr;
  QSlider* fmLevel_ = nullptr;
  // Other.
  QComboBox* language_Box_ = nullptr;
  QComboBox* codec_ = nullptr;
  QCheckBox* pip_ = nullptr;
  QCheckBox* saveTimeShift_ = nullptr;
  // Buttons.
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* abort_ = nullptr;
  bool loading_ = false;
};

}  // namespace orvel::viewer
