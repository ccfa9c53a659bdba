#pragma once

#include "viewer/core/ActivityPorts.h"

#include <QString>

#include <functional>

namespace orvel::viewer {

// Stand-ins for the features that do not exist yet. A command that would
// start one tells the user that it is not available (through `notice`) and
// fails, so the state it would lead to is never entered; the operations
// that only run inside such a state are never reached and do nothing.
using UnavailableNotice = std::function<void(const QString& text)>;

// The text the user reads: "<feature> is not available yet."
QString UnavailableText(const QString& feature);

// The channel preview mosaic where it is not offered (the viewer has its own).
class UnavailableMosaic : public MosaicPort {
 public:
  explicit UnavailableMosaic(UnavailableNotice notice) : notice_(std::move(notice)) {}
  bool StartChannelPreview() override;
  bool StopChannelPreview() override { return true; }
  void MosaicKey(CommandCode) override {}

 private:
  UnavailableNotice notice_;
};

// UNFINISHED: the setup dialog, the TV setup wizard and the dialogs that add
// a memory channel or an FM preset.
class UnavailableSetupDialogs : public SetupDialogsPort {
 public:
  explicit UnavailableSetupDialogs(UnavailableNotice notice) : notice_(std::move(notice)) {}
  void ShowSetup() override;
  void RunWizard() override;
  void AddMemoryChannel() override;
  void AddFMPreset() override;

 private:
  UnavailableNotice notice_;
};

}  // namespace orvel::viewer
