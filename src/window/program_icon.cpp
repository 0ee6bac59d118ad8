/*
 * Draws the program icon with QPainter on a 64-unit design canvas that is scaled to each requested
 * size, so one drawing serves every pixmap. DrawIcon paints a rounded gradient tile, three folded
 * sheets through DrawSheet, and two arrows. ProgramIcon gathers one pixmap per size into a QIcon.
 */
#include "window/program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace duplora {

namespace {

// The fold is 28% of the sheet's width, so a copy sheet 19 units wide loses a 5.32-unit corner.
// The outline and the folded triangle are both stroked with whatever pen the caller set.
void DrawSheet(QPainter& painter, const QRectF& sheet, const QColor& fill) {
  const qreal fold = sheet.width() * 0.28;
  QPainterPath outline;
  outline.moveTo(sheet.topLeft());
  outline.lineTo(sheet.right() - fold, sheet.top());
  outline.lineTo(sheet.right(), sheet.top() + fold);
  outline.lineTo(sheet.bottomRight());
  outline.lineTo(sheet.bottomLeft());
  outline.closeSubpath();
  painter.setBrush(fill);
  painter.drawPath(outline);
  QPainterPath corner;
  corner.moveTo(sheet.right() - fold, sheet.top());
  corner.lineTo(sheet.right() - fold, sheet.top() + fold);
  corner.lineTo(sheet.right(), sheet.top() + fold);
  painter.drawPath(corner);
}

// The transparent fill keeps the corners outside the rounded tile clear. The scale maps design
// units to pixels: at size 16 one unit is 0.25 pixel, and at 256 it is 4 pixels.
QPixmap DrawIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 64.0, size / 64.0);

  // Rounded tile.
  QLinearGradient tile(0, 0, 0, 64);
  tile.setColorAt(0, QColor(0x2f, 0x7d, 0xd1));
  tile.setColorAt(1, QColor(0x1b, 0x4f, 0x94));
  painter.setPen(Qt::NoPen);
  painter.setBrush(tile);
  painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

  // The source sheet on the left, its two copies fanned out on the right.
  painter.setPen(QPen(QColor(0x12, 0x35, 0x66), 1.6));
  // The two copies are stacked at y 9 to 33 and 33 to 57, so they meet edge to edge on the right
  // half of the tile.
  DrawSheet(painter, QRectF(37, 9, 19, 24), QColor(0xe3, 0xef, 0xfb));
  DrawSheet(painter, QRectF(37, 33, 19, 24), QColor(0xe3, 0xef, 0xfb));
  DrawSheet(painter, QRectF(8, 18, 22, 29), Qt::white);

  // Arrows from the source to each copy.
  painter.setPen(QPen(QColor(0xff, 0xc8, 0x3d), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawLine(QPointF(25, 28), QPointF(34, 22));
  painter.drawLine(QPointF(25, 38), QPointF(34, 44));
  // Each polyline bends at the end point of the line above it, which turns that line into an
  // arrow.
  painter.drawPolyline(QPolygonF({QPointF(29, 20), QPointF(34, 22), QPointF(32, 27)}));
  painter.drawPolyline(QPolygonF({QPointF(29, 46), QPointF(34, 44), QPointF(32, 39)}));
  return pixmap;
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  // Every size is drawn separately rather than scaled from one bitmap, so small sizes keep sharp
  // antialiased edges.
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addPixmap(DrawIcon(size));
  return icon;
}

}  // namespace duplora
