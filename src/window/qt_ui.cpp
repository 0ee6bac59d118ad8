#include "window/qt_ui.h"

#include <time.h>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>
#include <cstdint>

#include "core/errors.h"
#include "jobs/open_dialog_answer.h"
#include "window/text_codec.h"

namespace duplora {

namespace {

// A clock of a few milliseconds' grain that costs a few nanoseconds to read, a fraction of
// the precise one: it is read on every yield.
std::int64_t CoarseMilliseconds() {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// CR LF, a lone CR and a lone LF all break a line in a box.
QString BoxText(const std::string& text) {
  QString out = FromNative(text);
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return out;
}

}  // namespace

QString QtFilterFromDialogFilter(const std::string& filter) {
  QStringList parts = FromNative(filter).split(QLatin1Char('|'));
  QStringList entries;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    if (patterns.trimmed() == QStringLiteral("*.*"))
      patterns = QStringLiteral("*");
    QString description = parts[i];
    description.replace(QStringLiteral("(*.*)"), QStringLiteral("(*)"));
    entries << (description.contains(QLatin1Char('('))
                    ? description
                    : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
  }
  return entries.join(QStringLiteral(";;"));
}

QString MessageBoxCopyText(const QString& title, const QString& text, const QStringList& buttons) {
  const QString line = QStringLiteral("---------------------------\n");
  return line + title + QLatin1Char('\n') + line + text + QLatin1Char('\n') + line +
         buttons.join(QStringLiteral("   ")) + QLatin1Char('\n') + line;
}

int QtUi::ShowMessage(const std::string& text, int style, const std::string& title) {
  QMessageBox box(owner_);
  box.setWindowTitle(FromNative(title));
  box.setText(BoxText(text));
  if (style & MsgBoxStyle::kExclamation)
    box.setIcon(QMessageBox::Warning);
  if ((style & 7) == MsgBoxStyle::kYesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  // Ctrl+C copies what the box says, so that an error can be pasted into a report.
  auto* copy = new QShortcut(QKeySequence::Copy, &box);
  QObject::connect(copy, &QShortcut::activated, &box, [&box] {
    QStringList buttons;
    for (const auto which : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No}) {
      if (QAbstractButton* button = box.button(which))
        buttons << button->text().remove(QLatin1Char('&'));
    }
    QGuiApplication::clipboard()->setText(
        MessageBoxCopyText(box.windowTitle(), box.text(), buttons));
  });
  const int answer = box.exec();
  if (answer == QMessageBox::Yes)
    return MsgBoxAnswer::kYes;
  if (answer == QMessageBox::No)
    return MsgBoxAnswer::kNo;
  return MsgBoxAnswer::kOk;
}

std::string QtUi::ShowInput(const std::string& prompt, const std::string& title,
                            const std::string& default_text) {
  bool ok = false;
  const QString answer = QInputDialog::getText(owner_, FromNative(title), BoxText(prompt),
                                               QLineEdit::Normal, FromNative(default_text), &ok);
  return ok ? ToNative(answer) : std::string();
}

std::string QtUi::ShowOpen(const FileOpenRequest& request) {
  const QStringList chosen = QFileDialog::getOpenFileNames(
      owner_, FromNative(request.title), FromNative(request.file_name),
      QtFilterFromDialogFilter(request.filter));
  std::vector<std::string> paths;
  for (const auto& path : chosen)
    paths.push_back(ToNativePath(path));
  std::string answer = JoinOpenDialogAnswer(paths);
  if (answer.size() > request.max_file_size) {
    throw AppError(ErrorNumber::kBufferTooSmall,
                   "The buffer at which the member lpstrFile points is too small.");
  }
  return answer;
}

std::string QtUi::PickFolder(const std::string& prompt, const std::string& start_folder) {
  const QString chosen = QFileDialog::getExistingDirectory(
      owner_, FromNative(prompt), FromNativePath(start_folder), QFileDialog::ShowDirsOnly);
  return ToNativePath(chosen);
}

void QtUi::ShellOpen(const std::string& target) {
  const QUrl url = target.find("://") != std::string::npos
                       ? QUrl(FromNative(target))
                       : QUrl::fromLocalFile(FromNativePath(target));
  QDesktopServices::openUrl(url);
}

bool QtUi::ClipboardClear() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr)
    return false;
  clipboard->clear();
  return true;
}

bool QtUi::ClipboardSetText(const std::string& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr)
    return false;
  clipboard->setText(FromNative(text));
  return true;
}

void QtUi::DoEvents() {
  // Long jobs yield once per item, and letting the window's events run asks the system for
  // them each time, at a cost far above that of an item: a yield that comes sooner after
  // the last event pass than a person could notice lets them wait. A yield inside another's
  // event pass always runs them, so that a handler waiting on it is not held up.
  const std::int64_t now = CoarseMilliseconds();
  if (yield_depth_ == 0 && now < next_events_ms_)
    return;
  next_events_ms_ = now + kEventsIntervalMs;
  ++yield_depth_;
  QCoreApplication::processEvents();
  --yield_depth_;
}

}  // namespace duplora
