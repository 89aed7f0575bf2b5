/*
 * Shows records in a read-only, fixed-width view capped at 20000 blocks, with the oldest dropped
 * first. AddRecord may run on the serving thread, so it only trims the text and queues Append onto
 * the window's thread. Append stamps the record with the time it is shown and colours it by level
 * (1, 2, any other). It HTML-escapes the text and turns inner newlines into line breaks.
 */
#include "log_window.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QMetaObject>
#include <QPlainTextEdit>

namespace tarn::viewer {

namespace {
constexpr int kMaxLines = 20000;
}

LogWindow::LogWindow() : view_(new QPlainTextEdit(this)) {
  setWindowTitle(QString::fromLatin1(kLogWindowTitle));
  view_->setReadOnly(true);
  view_->setMaximumBlockCount(kMaxLines);
  view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  view_->setObjectName(QStringLiteral("records"));
  view_->setAccessibleName(QStringLiteral("Log records"));
  setCentralWidget(view_);
  resize(820, 480);
}

void LogWindow::AddRecord(int level, const std::string& text) {
  QString line = QString::fromStdString(text);
  while (line.endsWith(QLatin1Char('\n'))) line.chop(1);
  // The text is captured by value because the caller's string need not outlive this call.
  QMetaObject::invokeMethod(this, [this, level, line] { Append(level, line); }, Qt::QueuedConnection);
}

void LogWindow::Append(int level, const QString& text) {
  const QString time = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz"));
  const QString colour = level == 1 ? QStringLiteral("#b3261e") : level == 2 ? QStringLiteral("#1a6aa3")
                                                                             : QStringLiteral("#1d2a36");
  view_->appendHtml(QStringLiteral("<span style=\"color:#6b7b8c\">%1 [%2]</span> <span style=\"color:%3\">%4</span>")
                        .arg(time)
                        .arg(level)
                        .arg(colour, text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
}

}  // namespace tarn::viewer
