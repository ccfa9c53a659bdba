/*
 * Turns key events into commands for the main window. Presses are recorded in a KeyChord on key
 * down, leaving out auto-repeats and modifier keys, and the chord decides the stroke on release.
 * KeyReleased maps that stroke to a KeyAction, which RunKeyAction carries out. Printable
 * characters and Enter also go to OnCharacter as they are pressed.
 */
#include "viewer/ui/MainWindow.h"

#include "viewer/core/MainInfo.h"
#include "viewer/ui/KeyMapping.h"
#include "viewer/ui/SmallDialogs.h"

#include <QApplication>
#include <QKeyEvent>

namespace orvel::viewer {

// ---------------------------------------------------------------- keys

namespace {

KeyModifiers HeldModifiers(const QKeyEvent& event) {
  const Qt::KeyboardModifiers m = event.modifiers();
  // Only Shift, Control and Alt are passed on; Meta is not part of a stroke.
  return {bool(m & Qt::ShiftModifier), bool(m & Qt::ControlModifier), bool(m & Qt::AltModifier)};
}

bool IsModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_AltGr ||
         key == Qt::Key_Meta;
}

int VirtualKeyOfEvent(const QKeyEvent& event) {
  // The keypad flag lets keypad keys map to their own virtual keys.
  return VirtualKeyOf(event.key(), event.modifiers() & Qt::KeypadModifier);
}

}  // namespace

void TFormMainWindow::keyPressEvent(QKeyEvent* event) {
  if (!event->isAutoRepeat() && !IsModifierKey(event->key())) keys_.Pressed(VirtualKeyOfEvent(*event), HeldModifiers(*event));
  const QString text = event->text();
  // Typed characters go out unless channel preview is showing; Return and Enter are sent as
  // character 13 in every state.
  if (text.size() == 1 && text[0].isPrint() && main_.State != vsChannelPreview && OnCharacter) OnCharacter(text[0]);
  else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && OnCharacter) OnCharacter(QChar(13));
  QWidget::keyPressEvent(event);
}

void TFormMainWindow::keyReleaseEvent(QKeyEvent* event) {
  // Auto-repeat releases are ignored, matching the presses skipped in keyPressEvent.
  if (event->isAutoRepeat()) return;
  if (main_.State == vsChannelPreview) {
    // The mosaic has its own keys.
    keys_.Forget();
    return;
  }
  // Media and remote-control keys run their commands directly.
  if (const std::optional<CommandCode> media = MediaKeyCommand(event->key(), main_.State)) {
    if (OnCommand) OnCommand(*media);
    return;
  }
  // Releasing a modifier can complete a stroke made of modifiers alone.
  const std::optional<KeyStroke> stroke = IsModifierKey(event->key())
                                              ? keys_.ModifierReleased()
                                              : keys_.KeyReleased(VirtualKeyOfEvent(*event), HeldModifiers(*event));
  if (stroke) RunKeyAction(KeyReleased(stroke->key, stroke->modifiers));
}

void TFormMainWindow::RunKeyAction(const KeyAction& a) {
  switch (a.kind) {
    case KeyAction::Command:
      if (OnCommand) OnCommand(a.command);
      break;
    case KeyAction::LeaveFullScreen:
      if (fullScreen_) SetFullScreen(false);
      break;
    case KeyAction::EnterFullScreen:
      if (!fullScreen_) SetFullScreen(true);
      break;
    case KeyAction::TogglePictureInPicture:
      if (OnTogglePictureInPicture) OnTogglePictureInPicture();
      break;
    case KeyAction::ShowVersion: {
      const QStringList parts = QApplication::applicationVersion().split(QLatin1Char('.'));
      QStringList four;
      for (int i = 0; i < 4; ++i) four << (i < parts.size() ? parts[i] : QStringLiteral("0"));
      ShowMessage(QStringLiteral("Version = ") + four.join(QLatin1Char('.')));
      break;
    }
    case KeyAction::ShowPopupMenu: ShowPopupMenu(); break;
    case KeyAction::AddPreset:
      // The same key adds an FM preset in FM mode and a memory channel otherwise.
      if (OnCommand) OnCommand(fmWindows_ ? CommandCode::AddFMPreset : CommandCode::AddMemoryChannel);
      break;
    case KeyAction::None: break;
  }
}

}  // namespace orvel::viewer
