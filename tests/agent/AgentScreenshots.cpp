// Developer tool: shows the agent's window with a few real entries, a log
// and today's list, and saves a picture of each page and of the Insert
// dialog as the X server shows them. Run under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x800x24" build-test/tests/agent-screenshots <folder>
// It uses a temporary program folder and the language files of the build.
#include "agent/AgentWindow.h"
#include "agent/CalendarForm.h"
#include "agent/RuleForm.h"
#include "agent/ScheduledInfo.h"
#include "agent/SetScheduledRecordForm.h"
#include "shared/MultiLangInfo.h"
#include "shared/platform/Clock.h"
#include "shared/widgets/WarningForm.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTest>
#include <QTimer>

using namespace orvel;
using namespace orvel::agent;

namespace {

// Builds one entry from a start time and a length in seconds, so the end is always the start plus
// that length; for example, 23:00 with 1800 gives an end of 23:30. Every entry gets the same
// 720x576 capture size and bit rate, and the audio option is 0 unless it is given.
TScheduledItem Entry(const QDateTime& start, int seconds, int source, int channel, int format, int rule,
                     const QString& file, int audio = 0) {
  TScheduledItem item;
  item.StartTime = ToTimeStamp(start);
  item.EndTime = ToTimeStamp(start.addSecs(seconds));
  item.Duration = seconds;
  item.CaptureSource = source;
  item.Channel = channel;
  item.CaptureFormat = format;
  item.CaptureWidth = 720;
  item.CaptureHeight = 576;
  item.CaptureQuality = 0;
  item.BitRate = 3950;
  item.FrameRate = 3;
  item.AudioOption = audio;
  item.RecordingRule = rule;
  item.DateTimeFileName = true;
  item.FileName = file;
  return item;
}

// Adds four entries placed around 23:00 today: one at 23:00 for 30 minutes, one at 20:00 for an
// hour, one two days later at 23:00 for 90 minutes, and one at 18:00 for 20 minutes with audio
// option 1. Each file name is appended straight to the folder, so the folder must end with a
// slash. The today list is built only after all four entries are added, and then three log lines
// of kinds 3, 0 and 2 are written in that order.
void FillSchedule(TScheduledInfo& schedule, const QString& folder) {
  const QDateTime now = QDateTime::currentDateTime();
  const QDateTime today(now.date(), QTime(23, 0));
  schedule.SetOutputFolder(folder);
  schedule.AddItem(Entry(today, 1800, 0, 4, 7, 0, folder + today.toString(QStringLiteral("yyyyMMdd_HHmmss"))));
  schedule.AddItem(Entry(today.addSecs(-3 * 3600), 3600, 1, 27, 1, 62, folder + QStringLiteral("news")));
  schedule.AddItem(Entry(today.addDays(2), 5400, 3, 1, 0, 0, folder + QStringLiteral("tape-archive")));
  schedule.AddItem(Entry(today.addSecs(-5 * 3600), 1200, 2, 5, 1, 10, folder + QStringLiteral("radio-play"), 1));
  schedule.BuildTodayList();
  for (int kind : {3, 0, 2}) schedule.AddLog(kind);
}

// Handles pending events first so the latest paint reaches the window before it is grabbed by its
// window id. Returns false when the image cannot be written, for example when the output folder
// does not exist.
bool Save(QWidget& widget, const QString& path) {
  QApplication::processEvents();
  const QPixmap shot = widget.screen()->grabWindow(widget.winId());
  return shot.save(path);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The pictures go to the first argument, or to the current folder when no argument is given.
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  // The program home is a temporary folder that is removed when `home` is destroyed at the end of
  // main.
  QTemporaryDir home;
  qputenv("ORVEL_TERVO_HOME", home.path().toUtf8());
  TMultiLangInfo language;
  // The language list is found relative to the executable's own folder, in ../bin/Language.
  language.LoadLanguages(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Language/Lang.cfg"));
  SystemClock clock;
  TScheduledInfo::Dependencies deps;
  deps.clock = &clock;
  deps.programFolder = home.path();
  deps.language = &language;
  TScheduledInfo schedule(deps);
  schedule.SetSupportPowerOffSchedule(true);
  FillSchedule(schedule, QStringLiteral("/home/user/Videos/"));
  TFormMainWindow window(schedule, &language, ProgramWarnings(), clock);
  window.Refresh();
  window.UpdateLog();
  window.ActivateWindow();
  QTextStream err(stderr);
  const char* names[] = {"agent-schedule.png", "agent-todo.png", "agent-log.png", "agent-setup.png"};
  // The tab indexes follow the order of `names`. The 300 ms wait lets each newly chosen page paint
  // before it is grabbed.
  for (int page = 0; page < 4; ++page) {
    window.PageControlSetup()->setCurrentIndex(page);
    QTest::qWait(300);
    if (!Save(window, out + QLatin1Char('/') + QString::fromLatin1(names[page]))) err << "cannot save " << names[page] << '\n';
  }
  // The rule form and the calendar are shown and hidden one after the other, so each picture holds
  // one dialog on its own.
  TFormRule rule(10, &language);
  rule.show();
  QTest::qWait(300);
  if (!Save(rule, out + QStringLiteral("/agent-dayset.png"))) err << "cannot save agent-dayset.png\n";
  rule.hide();
  TFormCalander calendar(QDate::currentDate(), &language);
  calendar.show();
  QTest::qWait(300);
  if (!Save(calendar, out + QStringLiteral("/agent-date.png"))) err << "cannot save agent-date.png\n";
  calendar.hide();
  // Returns to the first page so the Insert dialog opens over the schedule.
  window.PageControlSetup()->setCurrentIndex(0);
  // Insert blocks in the dialog's own event loop, so the grab has to be queued before Insert is
  // called. The inner timer fires inside that loop, saves the dialog and rejects it; Insert then
  // returns and quit ends exec. If no dialog is open when the timer fires, no picture is taken.
  QTimer::singleShot(300, [&] {
    QTimer::singleShot(500, [&] {
      TFormSetScheduledRecord* form = window.OpenEntryDialog();
      if (form == nullptr) return;
      if (!Save(*form, out + QStringLiteral("/agent-insert.png"))) err << "cannot save agent-insert.png\n";
      form->reject();
    });
    window.Model().Insert();
    QApplication::quit();
  });
  return QApplication::exec();
}
