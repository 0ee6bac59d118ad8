// The window as designed: every control in its container and place, captions, fonts,
// tool tips, size, the hidden summary list, and the optional skin.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <map>

#include "support/qt/form1_harness.h"
#include "window/form1_summary_text.h"
#include "window/path_list_view.h"

namespace duplora {
namespace {

using testing::Form1Harness;

// Returns what each kind of control shows as its caption: button, check box and bar text, group
// box title, or a list's column header. Any other control, such as the text boxes, yields an empty
// string, which matches the empty captions in the table below.
QString CaptionOf(QWidget* control) {
  if (auto* button = qobject_cast<QPushButton*>(control))
    return button->text();
  if (auto* frame = qobject_cast<QGroupBox*>(control))
    return frame->title();
  if (auto* box = qobject_cast<QCheckBox*>(control))
    return box->text();
  if (auto* bar = qobject_cast<QProgressBar*>(control))
    return bar->text();
  if (auto* list = qobject_cast<PathListView*>(control))
    return list->ColumnHeader();
  return {};
}

// Builds the name-to-widget map that the layout and tool tip tests walk. It holds 10 named
// controls plus buttons 1 to 17 with 16 skipped, so 26 entries, the same count as the layout
// table's rows.
std::map<std::string, QWidget*> ControlsByName(Form1& form) {
  std::map<std::string, QWidget*> controls = {
      {"ListView1", form.ListView1()}, {"ListView2", form.ListView2()},
      {"ListView3", form.ListView3()}, {"Text1", form.Text1()},
      {"Text4", form.Text4()},         {"Check1", form.Check1()},
      {"Frame1", form.Frame1()},       {"Frame2", form.Frame2()},
      {"Frame4", form.Frame4()},       {"ProgressBar1", form.ProgressBar1()},
  };
  // Button 16 is never asked for, so the map has 16 buttons and the loop over PushButton(n)
  // elsewhere skips it the same way.
  for (int n = 1; n <= 17; ++n) {
    if (n != 16)
      controls["PushButton" + std::to_string(n)] = form.PushButton(n);
  }
  return controls;
}

// One row per control gives its name, parent, caption and rectangle in twips. The loop checks
// them, then checks that every control is bold Arial, at 11.25 points for buttons and 9 points for
// the rest.
TEST(Form1Layout, EveryControlInItsContainerAndPlace) {
  struct Row {
    const char* name;
    const char* container;
    const char* caption;
    // Positions are relative to the container, so controls inside a frame are placed from the
    // frame's corner, not the window's.
    int left, top, width, height;  // twips
  } rows[] = {
      {"PushButton13", "Form1", "Help", 120, 120, 7800, 405},
      {"ListView1", "Form1", " Source File(s)", 120, 630, 7800, 1455},
      {"PushButton1", "Form1", "Add File(s)", 120, 2170, 3840, 405},
      {"PushButton4", "Form1", "Add All Files In Folder", 4080, 2170, 3840, 405},
      {"PushButton9", "Form1", "Add Folder(s)", 120, 2680, 3840, 405},
      {"PushButton14", "Form1", "Load Sample/Example Files", 4080, 2680, 3840, 405},
      {"PushButton8", "Form1", "Load List Of Files From Text File", 120, 3190, 3840, 405},
      {"PushButton6", "Form1", "Clear List", 4080, 3190, 3840, 405},
      {"PushButton17", "Form1", "Remove Filenames Containing X", 120, 3700, 3840, 405},
      {"PushButton11", "Form1", "Remove Filenames Not Contain.X", 4080, 3700, 3840, 405},
      {"ListView2", "Form1", " Destination Folder(s):", 120, 4220, 7800, 1455},
      {"PushButton3", "Form1", "Add Folder(s)", 120, 5770, 3840, 405},
      {"PushButton5", "Form1", "Add All Subfolders In Folder", 4080, 5770, 3840, 405},
      {"PushButton10", "Form1", "Load", 120, 6290, 3840, 405},
      {"PushButton7", "Form1", "Clear List", 4080, 6290, 3840, 405},
      {"Frame1", "Form1",
       "How many subfolders would you like to preserve when copying? (default = 0)", 8040, 60, 7800,
       820},
      {"Text1", "Frame1", "", 240, 300, 5775, 345},
      {"PushButton12", "Frame1", "Help", 6120, 300, 1455, 345},
      {"Frame2", "Form1", "Duplicate Option For Files", 8040, 945, 7800, 735},
      {"Check1", "Frame2", "If duplicate filename exists rename to ..2 ..3", 240, 300, 4215, 255},
      {"Frame4", "Form1", "File Copy Summary", 8040, 1755, 7800, 3915},
      {"Text4", "Frame4", "", 240, 315, 7300, 2910},
      {"PushButton15", "Frame4", "Copy Summary To Clipboard", 240, 3330, 7320, 405},
      {"PushButton2", "Form1", "Start Copying", 8040, 5770, 7800, 405},
      {"ProgressBar1", "Form1", "Progress Bar", 8040, 6290, 7800, 405},
      {"ListView3", "Form1", " Summary:", 8040, 8685, 7800, 4695},
  };
  Form1Harness h;
  Form1& form = h.Load();
  std::map<std::string, QWidget*> controls = ControlsByName(form);
  // Because the keys are unique and every row is looked up with at(), equal sizes mean the table
  // names each mapped control once. A row naming an unmapped control would throw instead.
  ASSERT_EQ(controls.size(), std::size(rows));
  // Twips become pixels at 15 per pixel, rounded to the nearest. For example, 7800 gives 520, 405
  // gives 27, and 2170 gives 144.67, which rounds to 145.
  auto px = [](int twips) { return qRound(twips / 15.0); };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QWidget* control = controls.at(row.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->objectName(), QString::fromLatin1(row.name));
    // The container is compared by object name, so the window itself must carry the name "Form1"
    // and the frames must be the direct parents of their controls.
    EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(row.container));
    EXPECT_EQ(control->geometry(), QRect(px(row.left), px(row.top), px(row.width), px(row.height)));
    EXPECT_EQ(CaptionOf(control), QString::fromUtf8(row.caption));
    const QFont font = control->font();
    EXPECT_TRUE(font.bold());
    const bool is_button = qobject_cast<QPushButton*>(control) != nullptr;
    // Only push buttons get the larger size. Check1, the frames, the lists, the text boxes and the
    // bar all expect 9 points.
    EXPECT_DOUBLE_EQ(font.pointSizeF(), is_button ? 11.25 : 9.0);
    EXPECT_EQ(font.family(), QStringLiteral("Arial"));
  }
  // A freshly loaded window has an empty summary text, and the bar sits at 0 on a 0 to 100 range.
  EXPECT_TRUE(form.Text4()->Text().empty());
  EXPECT_EQ(form.ProgressBar1()->value(), 0);
  EXPECT_EQ(form.ProgressBar1()->maximum(), 100);
}

// The window is shown and exposed before its size and position are read, because centring happens
// on a real screen.
TEST(Form1Layout, FixedSizeCentredWindowWithTheSummaryListOutOfSight) {
  Form1Harness h;
  Form1& form = h.Load();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // 15960 / 15 gives 1064 and 6810 / 15 gives 454, so no rounding is involved.
  EXPECT_EQ(form.size(), QSize(1064, 454));  // 15960 x 6810 twips
  // Equal minimum and maximum sizes are what make the window fixed. The resize further down relies
  // on this.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  const QRect screen = form.screen()->availableGeometry();
  // A distance of up to 2 pixels from the centre of the available screen area allows for halving
  // odd sizes.
  EXPECT_LE((form.geometry().center() - screen.center()).manhattanLength(), 2);

  // The summary list starts below the client area and the window cannot grow to reach it.
  EXPECT_GE(form.ListView3()->geometry().top(), form.height());
  // ListView3 starts at 8685 twips, or 579 pixels, well below the 454-pixel height, so none of it
  // lies in the window.
  EXPECT_FALSE(form.rect().intersects(form.ListView3()->geometry()));
  // A request for a larger size is clamped back by the fixed size, so the hidden list stays out of
  // reach.
  form.resize(1600, 1200);
  EXPECT_EQ(form.size(), QSize(1064, 454));
}

TEST(Form1Layout, OnlyTheTwoListsHaveToolTips) {
  Form1Harness h;
  Form1& form = h.Load();
  const QString source = QStringLiteral(
      "Drag and drop files here. Double-click item to remove it. Move | line to right and out "
      "of window to reveal full names.");
  const QString destination = QStringLiteral(
      "Double-click item to remove it. Move | line to right and out of window to reveal full "
      "names.");
  // Every control except the two lists must have an empty tool tip, so a tip added anywhere else
  // fails here.
  for (const auto& [name, control] : ControlsByName(form)) {
    SCOPED_TRACE(name);
    const QString expected = name == "ListView1"   ? source
                             : name == "ListView2" ? destination
                                                   : QString();
    EXPECT_EQ(control->toolTip(), expected);
  }
  // Items of the source list carry the same text as the list itself, which is why an appended
  // entry shows it under the tool tip role.
  form.ListView1()->Append("/a/b.txt");
  EXPECT_EQ(form.ListView1()->Model().index(0, 0).data(Qt::ToolTipRole).toString(), source);
}

TEST(Form1Layout, DesignedWhiteLookWithoutASkin) {
  Form1Harness h;
  Form1& form = h.Load();
  // With no skin file in the program folder, no style sheet is set. The window, all three frames
  // and the check box keep a white background.
  EXPECT_TRUE(form.styleSheet().isEmpty());
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::white));
  for (QWidget* control :
       {static_cast<QWidget*>(form.Frame1()), static_cast<QWidget*>(form.Frame2()),
        static_cast<QWidget*>(form.Frame4()), static_cast<QWidget*>(form.Check1())}) {
    SCOPED_TRACE(control->objectName().toStdString());
    EXPECT_EQ(control->palette().color(QPalette::Window), QColor(Qt::white));
  }
}

// A Qt message handler is a plain function pointer and cannot capture, so the collected text lives
// in a global. Each message is appended as its own line.
QString SkinWarnings;
void CollectSkinWarnings(QtMsgType, const QMessageLogContext&, const QString& message) {
  SkinWarnings += message + QLatin1Char('\n');
}

TEST(Form1Layout, TheSkinInTheProgramFolderIsApplied) {
  Form1Harness h;
  // The skin is expected at x/o.cjs under the program folder, and is copied there from the test
  // data before loading.
  h.program_folder.MakeDir("x");
  const QString skin = QString::fromStdString(h.program_folder / "x/o.cjs");
  ASSERT_TRUE(QFile::copy(QStringLiteral(DUPLORA_DATA_DIR "/x/o.cjs"), skin));
  // The collector is cleared before the handler is installed, so messages from earlier tests do
  // not count against this one.
  SkinWarnings.clear();
  // The handler is installed before Load and kept until after the grab, so warnings from reading
  // the sheet and from polishing the controls are both caught.
  const QtMessageHandler previous = qInstallMessageHandler(CollectSkinWarnings);
  Form1& form = h.Load();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QImage picture = form.grab().toImage();  // polishes every control with the sheet
  // The previous handler is restored before any assertion, so later output no longer goes into the
  // collector.
  qInstallMessageHandler(previous);

  // Applying the skin raises no dialog.
  EXPECT_TRUE(h.ui.calls.empty());
  EXPECT_TRUE(SkinWarnings.isEmpty()) << SkinWarnings.toStdString();
  QFile file(skin);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The sheet on the window must equal the file's bytes read as UTF-8, unchanged.
  EXPECT_EQ(form.styleSheet(), QString::fromUtf8(file.readAll()));
  // The skin, not the designed white, shows on the window and inside the frames.
  EXPECT_NE(picture.pixelColor(1060, 5), QColor(Qt::white));
  // Frame2 is 520 pixels wide, and Check1 ends at 16 + 281 = 297 pixels inside it. So 400 across
  // and 30 down is the frame's own background, where the skin must show.
  EXPECT_NE(picture.pixelColor(form.Frame2()->geometry().topLeft() + QPoint(400, 30)),
            QColor(Qt::white));
}

TEST(Form1Layout, AFolderNamedLikeTheSkinIsNoSkin) {
  Form1Harness h;
  // A directory at the skin's path is ignored: there is no message, no sheet, and the white look
  // stays.
  h.program_folder.MakeDir("x/o.cjs");
  Form1& form = h.Load();
  EXPECT_TRUE(h.ui.calls.empty());
  EXPECT_TRUE(form.styleSheet().isEmpty());
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::white));
}

// Saves pictures of the window for a person to look at: as shipped (with the skin) and
// in the designed white look, each with a few entries in the lists.
TEST(Form1Layout, Screenshot) {
  // Two passes, skinned first, each with its own harness and program folder, so the skin from the
  // first pass does not leak into the second.
  for (const bool skinned : {true, false}) {
    Form1Harness h;
    if (skinned) {
      h.program_folder.MakeDir("x");
      // Unlike the skin test, the copy result is not checked here, so a failed copy just gives an
      // unskinned picture.
      QFile::copy(QStringLiteral(DUPLORA_DATA_DIR "/x/o.cjs"),
                  QString::fromStdString(h.program_folder / "x/o.cjs"));
    }
    // Stored options are set so that the picture shows a preserve level of 1 and a ticked check
    // box.
    h.settings.values = {{"Preserve", "1"}, {"Check1", "1"}};
    Form1& form = h.Load();
    form.ListView1()->AppendMany({"/home/ada/Documents/report 2021.pdf",
                                  "/home/ada/Documents/notes/meeting.txt",
                                  "/home/ada/Pictures/holiday/beach.jpg"});
    form.ListView2()->AppendMany({"/media/backup/", "/mnt/share/team/"});
    // An entry is selected so that the picture also shows a highlighted row.
    form.ListView1()->Select(2);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // mkpath also succeeds when the folder already exists, so repeated runs overwrite the
    // pictures.
    QDir().mkpath(QStringLiteral(DUPLORA_ARTIFACTS_DIR));
    const QString name =
        skinned ? QStringLiteral("main-window.png") : QStringLiteral("main-window-plain.png");
    EXPECT_TRUE(form.grab().save(QStringLiteral(DUPLORA_ARTIFACTS_DIR "/") + name));
  }
}

}  // namespace
}  // namespace duplora
