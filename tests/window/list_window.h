#pragma once

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <string>
#include <vector>

#include "core/error_trap.h"
#include "core/messages.h"
#include "support/qt/form1_harness.h"
#include "support/temp_dir.h"
#include "window/path_list_view.h"

namespace duplora::testing {

using Paths = std::vector<std::string>;

// The main window loaded and shown on the scripted Ui, with the program folder's drag
// pointer in place and a folder of its own for the files a test makes.
class ListWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::copy(QStringLiteral(DUPLORA_DATA_DIR "/drag.ico"),
                QString::fromStdString(h.program_folder / "drag.ico"));
    form = &h.Load();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    h.ui.calls.clear();
  }

  // A real click on a button of the window.
  void Click(int button) { QTest::mouseClick(form->PushButton(button), Qt::LeftButton); }

  // The centre of an entry of a list, in its viewport.
  static QPoint CentreOf(const PathListView& list, int index) {
    return list.visualRect(list.Model().index(index - 1, 0)).center();
  }

  // A real double-click on an entry: press, release, double-click, release.
  static void DoubleClick(PathListView& list, int index) {
    const QPoint at = CentreOf(list, index);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at);
  }

  // Drags data over the source list and drops it, as a file manager would. Answers whether
  // the list took the drag.
  bool DragAndDrop(QMimeData& data) {
    QWidget* viewport = form->ListView1()->viewport();
    const QPoint at = viewport->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    const bool accepted = enter.isAccepted() && move.isAccepted();
    EXPECT_EQ(enter.isAccepted(), move.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    return accepted;
  }

  bool DropPaths(const Paths& paths) {
    QList<QUrl> urls;
    for (const auto& path : paths)
      urls << QUrl::fromLocalFile(QString::fromStdString(path));
    QMimeData data;
    data.setUrls(urls);
    return DragAndDrop(data);
  }

  // The text of the error trap's box for a step of one of the window's handlers.
  static std::string TrapText(const std::string& description, const std::string& procedure,
                              int step) {
    return ErrorTrapText(description, Text::kTrapPrefix, "Form1", procedure, step);
  }

  static std::string BadCharacters(const std::string& path) {
    return path + "\r\rwas not added because it has bad characters in the filename.";
  }

  Form1Harness h;
  Form1* form = nullptr;
  TempDir files;
};

}  // namespace duplora::testing
