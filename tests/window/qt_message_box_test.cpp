// The real message box: Ctrl+C puts what it says on the clipboard, and the answer comes back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "core/ui.h"
#include "window/qt_ui.h"

namespace duplora {
namespace {

// Once the box is up and active: Ctrl+C, note the clipboard, then press the button with this
// caption.
void WhenTheBoxShows(const QString& button_text, QString& copied) {
  auto* timer = new QTimer;
  auto ticks = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, ticks, button_text, &copied] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr)
      return;
    // The shortcut answers in the active window only, as it does for a person. A box that
    // never becomes active is answered uncopied after ten seconds rather than left open.
    const bool active = QApplication::activeWindow() == box;
    if (!active && ++*ticks < 1000)
      return;
    timer->stop();
    timer->deleteLater();
    if (active) {
      QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
      copied = QGuiApplication::clipboard()->text();
    }
    for (QAbstractButton* button : box->buttons()) {
      if (button->text().remove(QLatin1Char('&')) == button_text)
        button->click();
    }
  });
  timer->start(10);
}

TEST(QtMessageBox, CtrlCCopiesTitleTextAndButtons) {
  struct Row {
    const char* name;
    std::string text;
    int style;
    QString press;
    int answer;
    QString copied;
  } rows[] = {
      {"OK box", "Done.", MsgBoxStyle::kOkOnly, "OK", MsgBoxAnswer::kOk,
       "---------------------------\nTitle\n---------------------------\nDone.\n"
       "---------------------------\nOK\n---------------------------\n"},
      // Line ends of every kind show as line breaks, and are copied so.
      {"Yes/No box answered No", "first\r\rsecond\r\nthird", MsgBoxStyle::kYesNo, "No",
       MsgBoxAnswer::kNo,
       "---------------------------\nTitle\n---------------------------\nfirst\n\nsecond\nthird\n"
       "---------------------------\nYes   No\n---------------------------\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QtUi ui;
    QString copied;
    WhenTheBoxShows(row.press, copied);
    EXPECT_EQ(ui.MsgBox(row.text, row.style, "Title"), row.answer);
    EXPECT_EQ(copied, row.copied);
  }
}

}  // namespace
}  // namespace duplora
