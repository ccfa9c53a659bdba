#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace orvel::viewer {

// Where the panels first stand. The main window is centred on the screen;
// a panel goes to the right of it, 10 pixels away, or against the screen's
// right edge when the space beside the window is narrower than the panel.

// The TV panel at start-up: vertically centred on the screen.
QPoint TVPanelStartPlace(QSize screen, QSize window, QSize panel);
// The FM panel at start-up in FM mode: its top level with the main window's.
QPoint FMPanelStartPlace(QSize screen, QSize window, QSize panel);
// The FM panel when FM mode begins: where the TV panel is, else centred
// horizontally with its top two thirds down the screen.
QPoint FMPanelPlace(std::optional<QPoint> tvPanel, QSize screen, QSize panel);
// A place moved just enough to keep the whole panel on the screen's
// available area, so that no button is out of reach.
QPoint KeepOnScreen(QPoint place, QSize panel, QRect available);

}  // namespace orvel::viewer
