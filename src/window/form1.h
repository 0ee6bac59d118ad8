#pragma once

#include <QCursor>
#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/error_trap.h"
#include "core/settings.h"
#include "core/ui.h"
#include "window/pointer_value.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMimeData;
class QProgressBar;
class QPushButton;

namespace duplora {

class PathListView;
class SummaryPlan;
class SummaryTextBox;
struct SourceListDrag;

// What Form1 is given from outside, so that tests can supply their own.
struct Form1Environment {
  Ui* ui = nullptr;
  Settings* settings = nullptr;
  std::string program_folder;               // the folder that holds the program file
  std::function<double()> random_fraction;  // a number in [0, 1); empty means a seeded generator
  // Takes the sample snapshot at start-up; empty means TakeSampleSnapshot.
  std::function<void()> take_sample_snapshot;
  // The desktop folder with its trailing separator; empty means Main::GetDesktopFolder.
  std::function<std::string()> desktop_folder;
  // Called when the user closes the window; empty means just close it.
  std::function<void()> end_program;
  // Where the mouse pointer is on the screen, in pixels; empty means QCursor::pos().
  std::function<QPoint()> cursor_position;
};

// The main window: owns the lists, the options, the summary and the busy state.
// Its code is split by job: form1_layout.cpp (controls and places), form1_load.cpp
// (start-up), form1_pointer.cpp (mouse pointer), form1_options.cpp (Text1, Check1) and the
// handler files of the lists and the copy run.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  explicit Form1(Form1Environment env, QWidget* parent = nullptr);
  ~Form1() override;

  // The start-up sequence; runs once before the window is first shown.
  void Form_Load();

  Ui& ui() { return *env_.ui; }
  Settings& settings() { return *env_.settings; }
  const std::string& program_folder() const { return env_.program_folder; }
  const Form1Environment& environment() const { return env_; }

  // A trap for one handler of this window ("Form1." + procedure in its box).
  ErrorTrap Trap(const std::string& procedure) { return ErrorTrap(ui(), "Form1", procedure); }

  // The controls, named as the handlers know them.
  QPushButton* PushButton1() const { return buttons_[1]; }
  QPushButton* PushButton2() const { return buttons_[2]; }
  QPushButton* PushButton3() const { return buttons_[3]; }
  QPushButton* PushButton4() const { return buttons_[4]; }
  QPushButton* PushButton5() const { return buttons_[5]; }
  QPushButton* PushButton6() const { return buttons_[6]; }
  QPushButton* PushButton7() const { return buttons_[7]; }
  QPushButton* PushButton8() const { return buttons_[8]; }
  QPushButton* PushButton9() const { return buttons_[9]; }
  QPushButton* PushButton10() const { return buttons_[10]; }
  QPushButton* PushButton11() const { return buttons_[11]; }
  QPushButton* PushButton12() const { return buttons_[12]; }
  QPushButton* PushButton13() const { return buttons_[13]; }
  QPushButton* PushButton14() const { return buttons_[14]; }
  QPushButton* PushButton15() const { return buttons_[15]; }
  QPushButton* PushButton17() const { return buttons_[17]; }
  // PushButton(n) for n in 1..17; there is no button 16 (answers null).
  QPushButton* PushButton(int number) const;
  PathListView* ListView1() const { return list_view1_; }
  PathListView* ListView2() const { return list_view2_; }
  PathListView* ListView3() const { return list_view3_; }
  QLineEdit* Text1() const { return text1_; }
  SummaryTextBox* Text4() const { return text4_; }
  QCheckBox* Check1() const { return check1_; }
  QGroupBox* Frame1() const { return frame1_; }
  QGroupBox* Frame2() const { return frame2_; }
  QGroupBox* Frame4() const { return frame4_; }
  QProgressBar* ProgressBar1() const { return progress_bar1_; }

  // The window's pointer (PointerValue); it shows over every control of the window.
  int MousePointer() const { return mouse_pointer_; }
  void SetMousePointer(int value);
  // The hand cursor loaded at start-up, if any; the custom pointer shows the arrow without.
  bool HasCustomPointer() const { return custom_pointer_.has_value(); }
  void SetCustomPointer(std::optional<QCursor> cursor);
  // The cursor the window shows for its current pointer value.
  QCursor PointerCursor() const;

  // Rebuilds the copy plan and its text from the lists and the two options.
  void CorrelateListviewsWrapper();
  // True while a copy run is in progress.
  bool RunBusy() const { return run_busy_; }

 public slots:
  void PushButton1_Click();
  void PushButton2_Click();
  void PushButton3_Click();
  void PushButton4_Click();
  void PushButton5_Click();
  void PushButton6_Click();
  void PushButton7_Click();
  void PushButton8_Click();
  void PushButton9_Click();
  void PushButton10_Click();
  void PushButton11_Click();
  void PushButton12_Click();
  void PushButton13_Click();
  void PushButton14_Click();
  void PushButton15_Click();
  void PushButton17_Click();
  void Text1_Change();
  void Check1_Click();
  void Text1_LostFocus();

  // ---- Job lists: the events of the source and destination lists (form1_source_*.cpp,
  // form1_destination_list.cpp, form1_drop.cpp, form1_filters.cpp, form1_list_events.cpp) ----
 public:
  // Source list (ListView1): removal, reordering by dragging, dropped files and folders.
  void ListView1_DblClick();
  void ListView1_ItemClick();
  void ListView1_MouseDown();
  void ListView1_MouseMove(const QPoint& viewport_pos);
  void ListView1_MouseUp();
  // Answers false when the list refuses what is dragged over it (no file list).
  bool ListView1_OLEDragOver(const QMimeData& data);
  void ListView1_OLEDragDrop(const QMimeData& data);
  // Paths put on the source list as a drop puts them (the paths the program was started
  // with).
  void DropOnSourceList(std::vector<std::string> paths);
  // Destination list (ListView2): removal by double-click and by the Delete key.
  void ListView2_DblClick();
  void ListView2_KeyDown(int qt_key);

  // Remove every entry whose path does, or does not, contain the text, letter case aside.
  void RemoveEntriesContaining(PathListView& list, const std::string& text);
  void RemoveEntriesNotContaining(PathListView& list, const std::string& text);
  // Appends the files of a folder tree that match the pattern to the source list.
  void AddFolderTreeFiles(const std::string& folder, const std::string& pattern);

  // The reorder drag's state: the press is held; the entry that travels with the pointer
  // (its 1-based index, 0 when there is none or it has been removed since).
  bool DragInProgress() const;
  int DraggedItemIndex() const;
  // The source list's own pointer (PointerValue): custom with the drag icon from an item
  // click until the mouse is released, then the arrow.
  int ListView1MousePointer() const;

 private:
  void WireListHandlers();
  void AddChosenFolder(PathListView& list, const char* procedure);
  void RunSourceFilter(const char* procedure, const char* prompt, bool containing);
  void RemoveEntriesMatching(PathListView& list, const std::string& text, bool containing);
  void SetListView1MousePointer(int value);
  QPoint CursorScreenPosition() const;
  // ---- end of job lists ----

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // form1_layout.cpp
  void CreateControls();
  void ApplyDesignedLook();
  void CenterOnScreen();
  // form1_keyboard.cpp
  void SetUpKeyboard();
  // form1_wiring.cpp
  void WireHandlers();
  // form1_summary.cpp
  void WireSummaryHandlers();
  // form1_pointer.cpp
  void InstallPointerRules();
  void ApplyPointerCursor();
  // form1_options.cpp
  void StoreOption(const char* key, const std::string& value, const char* procedure, int step);

  Form1Environment env_;
  std::array<QPushButton*, 18> buttons_{};
  PathListView* list_view1_ = nullptr;
  PathListView* list_view2_ = nullptr;
  PathListView* list_view3_ = nullptr;
  QLineEdit* text1_ = nullptr;
  SummaryTextBox* text4_ = nullptr;
  QCheckBox* check1_ = nullptr;
  QGroupBox* frame1_ = nullptr;
  QGroupBox* frame2_ = nullptr;
  QGroupBox* frame4_ = nullptr;
  QProgressBar* progress_bar1_ = nullptr;

  int mouse_pointer_ = PointerValue::kDefault;
  std::optional<QCursor> custom_pointer_;
  bool run_busy_ = false;
  // The state of the subsystems, each kept by its own files.
  std::unique_ptr<SourceListDrag> source_drag_;  // form1_source_drag.cpp
  std::unique_ptr<SummaryPlan> summary_plan_;    // form1_summary.cpp, form1_copy_run.cpp
  // While start-up sets Text1 and Check1, the trap and step that their stores report to.
  ErrorTrap* option_caller_ = nullptr;  // form1_options.cpp, form1_load.cpp
  int option_caller_step_ = 0;
};

}  // namespace duplora
