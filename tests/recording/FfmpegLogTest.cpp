// The FFmpeg libraries' messages reach the program's log, in their own
// category, at a level that is off unless asked for.
#include "viewer/engine/recording/FfmpegLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QLoggingCategory>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace orvel {
namespace {

struct Logged {
  QtMsgType type;
  QString category;
  QString text;
};
std::vector<Logged> logged;

void Collect(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  logged.push_back({type, QString::fromLatin1(context.category ? context.category : ""), text});
}

TEST(FfmpegLog, EncoderMessagesAreHiddenUnlessTheirCategoryIsSwitchedOn) {
  RouteFfmpegLog();
  const QtMessageHandler previous = qInstallMessageHandler(&Collect);
  logged.clear();
  // What the MPEG encoders say when a picture outruns the buffer model.
  av_log(nullptr, AV_LOG_ERROR, "rc buffer underflow\n");
  EXPECT_TRUE(logged.empty()) << logged.front().text.toStdString();

  QLoggingCategory::setFilterRules(QStringLiteral("orvel.ffmpeg.debug=true"));
  av_log(nullptr, AV_LOG_WARNING, "max bitrate possibly too small ");
  av_log(nullptr, AV_LOG_WARNING, "or try trellis with large lmax or increase qmax\n");
  QLoggingCategory::setFilterRules(QString());
  qInstallMessageHandler(previous);

  ASSERT_EQ(logged.size(), 1u);  // the pieces of one line make one message
  EXPECT_EQ(logged.front().type, QtDebugMsg);
  EXPECT_EQ(logged.front().category, QStringLiteral("orvel.ffmpeg"));
  EXPECT_EQ(logged.front().text,
            QStringLiteral("max bitrate possibly too small or try trellis with large lmax or increase qmax"));
}

}  // namespace
}  // namespace orvel
