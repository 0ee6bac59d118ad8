/* Duplora's skin: a Qt style sheet applied to the main window at start-up.
   Delete this file for the plain white look. */

QWidget#Form1 {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e9eef5, stop:1 #d7e0ec);
}

QGroupBox {
  background: #f4f7fb;
  border: 1px solid #9fb1c8;
  border-radius: 6px;
  margin-top: 7px;
  color: #1d3557;
}
QGroupBox::title {
  subcontrol-origin: margin;
  subcontrol-position: top left;
  left: 10px;
  padding: 0 4px;
  background: #f4f7fb;
}

QCheckBox {
  color: #1d3557;
  spacing: 6px;
}
QCheckBox::indicator {
  width: 11px;
  height: 11px;
  border: 1px solid #6b84a3;
  border-radius: 2px;
  background: #ffffff;
}
QCheckBox::indicator:checked {
  border: 1px solid #1f4e85;
  background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5,
                              stop:0 #2d66ad, stop:0.55 #2d66ad, stop:0.6 #ffffff);
}

QPushButton {
  color: #ffffff;
  border: 1px solid #1f4e85;
  border-radius: 5px;
  padding: 0 4px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4f8ad1, stop:1 #2d66ad);
}
QPushButton:hover {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #62a0e8, stop:1 #3776c2);
}
QPushButton:pressed {
  background: #244f88;
  padding-top: 2px;
}
QPushButton:focus {
  border: 1px solid #f0b429;
}

QTreeView, QPlainTextEdit, QLineEdit {
  background: #ffffff;
  border: 1px solid #9fb1c8;
  border-radius: 3px;
  selection-background-color: #2d66ad;
  selection-color: #ffffff;
}
QLineEdit:focus, QPlainTextEdit:focus, QTreeView:focus {
  border: 1px solid #2d66ad;
}
QHeaderView::section {
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7f9fc, stop:1 #e1e8f1);
  color: #1d3557;
  border: none;
  border-right: 1px solid #c5d1e0;
  border-bottom: 1px solid #c5d1e0;
  padding: 2px 4px;
}

QProgressBar {
  border: 1px solid #1f4e85;
  border-radius: 5px;
  background: #ffffff;
  color: #1d3557;
  text-align: center;
}
QProgressBar::chunk {
  border-radius: 4px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #8fd18a, stop:1 #4c9f47);
}
