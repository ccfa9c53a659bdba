#pragma once

#include "shared/WarningCode.h"
#include "shared/platform/MessageTransport.h"
#include "shared/recording/RecordingRequest.h"
#include "viewer/core/ActivityPorts.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace orvel::viewer {

// The narrow views of the lower layers and of the windows that the state
// machine and the command layer work through. The composition root binds
// them to the capture engine and the main window; tests bind fakes.

// The live graph of the capture engine.
class LiveControl {
 public:
  virtual ~LiveControl() = default;
  // Builds and runs the live preview (the first switch after start-up).
  virtual bool StartPreview() = 0;
  // Re-renders the preview branches and runs the graph again.
  virtual bool ResumePreview() = 0;
  virtual bool StopGraph() = 0;
  virtual bool RunGraph() = 0;
  // Switches the tuner to FM radio and back (stops the picture, tunes).
  virtual bool FMOn() = 0;
  virtual bool FMOff() = 0;
  virtual bool HasTuner() const = 0;
  virtual bool HasAuxInput() const = 0;
  // Cards of the Empia 2800 family pick their input through a vendor
  // control object as well: 0 tuner, 1 composite, 2 S-Video.
  virtual void SelectVendorInput(int input) = 0;
};

// Recording on the capture engine, manual or for the agent.
class RecordingControl {
 public:
  virtual ~RecordingControl() = default;
  // The user's recording settings as a recording takes them, with the
  // folder of the current mode (FM recordings go to the sound folder), the
  // MPEG-4 codec choice and the mixer's recording level filled in.
  virtual RecordingRequest Settings() const = 0;
  // Builds the recording graph for the request and starts writing; false
  // when the recording does not start.
  virtual bool StartCapture(const RecordingRequest& request) = 0;
  // Stops writing and brings the live graph back; false on failure.
  virtual bool StopCapture() = 0;
  // The file the last recording wrote.
  virtual QString OutputFile() const = 0;
  // A stop returns before the recorder has encoded what was still queued:
  // `then` runs once the stopped recordings' files are complete (at once
  // when none is being finished), from the event loop.
  virtual void WhenFinished(std::function<void()> then) = 0;
  // While on, the engine shows no message boxes and names files by number.
  virtual void SetScheduledMode(bool on) = 0;
  virtual bool ScheduledMode() const = 0;
};

// The volume and mute of the speaker line.
class VolumeControl {
 public:
  virtual ~VolumeControl() = default;
  virtual bool Available() const = 0;
  virtual int Volume() const = 0;  // 0..65536
  virtual void SetVolume(int level) = 0;
  virtual bool Muted() const = 0;
  virtual void SetMute(bool on) = 0;
};

// What the command layer asks of the windows.
class ViewerWindows {
 public:
  virtual ~ViewerWindows() = default;
  virtual void Minimise() = 0;
  virtual bool IsMinimised() const = 0;
  virtual void Restore() = 0;
  virtual bool IsFullScreen() const = 0;
  virtual void SetFullScreen(bool on) = 0;
  virtual void ShowOSD(const QString& text) = 0;
  virtual void SetOSDEnabled(bool on) = 0;
  virtual bool FMPanelVisible() const = 0;
  // FM mode: TV panel hidden, FM panel shown, main window hidden; TV mode
  // the reverse.
  virtual void ShowFMWindows() = 0;
  virtual void ShowTVWindows() = 0;
  virtual void ShowMainWindow() = 0;
  // Closes the main window; the viewer then shuts down normally.
  virtual void CloseMainWindow() = 0;
  virtual void ReapplyAlwaysOnTop() = 0;
  // The sleep timer dialog; true when closed with OK.
  virtual bool ShowSleepTimerDialog() = 0;
  virtual void SetSleepTimer(int minutes) = 0;
  virtual void ShowAbout() = 0;
  virtual void ShowPopupMenu() = 0;
  virtual void ShowMessage(const QString& text) = 0;
  virtual void ShowWarning(WarningCode code) = 0;
  // Opens a file or an address with the desktop's handler.
  virtual bool OpenDocument(const QString& pathOrUrl) = 0;
};

// The agent as the viewer reaches it: found by window class at the moment
// of use, never held.
class AgentLink {
 public:
  virtual ~AgentLink() = default;
  virtual bool Running() const = 0;
  // Synchronous: returns after the agent handled it.
  virtual void Send(const Message& message) = 0;
  // Queued.
  virtual void Post(const Message& message) = 0;
  // Starts the agent with "srec_tv" and the channel and source its Insert
  // dialog starts on (channel 0: none); false when it cannot be started.
  virtual bool Launch(int channel, int source) = 0;
};

// AgentLink over the message transport.
class TransportAgentLink : public AgentLink {
 public:
  explicit TransportAgentLink(MessageTransport& transport) : transport_(transport) {}
  bool Running() const override;
  void Send(const Message& message) override;
  void Post(const Message& message) override;
  bool Launch(int channel, int source) override;

 private:
  MessageTransport& transport_;
};

}  // namespace orvel::viewer
