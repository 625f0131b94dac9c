/*
 * Paints each Picture value into a transparent 64-pixel square with antialiasing and returns it as
 * an icon. picture() owns the pixmap and a fresh painter for each call, so draw() can leave pen,
 * brush and transform as it set them. draw() switches on the value and works in fixed coordinates
 * inside that square. The four navigator steps share drawStep, and the arrow tips of several
 * pictures share drawArrowHead.
 */
#include "widgets/Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tavisko {

namespace {
// Pixmap side in pixels; the shapes' literal coordinates are laid out for 64, and only Cancel's
// box is derived from this value.
constexpr int side = 64;

// Fills the triangle tip, a, b with `colour` and no outline, without changing the painter's pen or
// brush.
void drawArrowHead(QPainter &p, QPointF tip, QPointF a, QPointF b, const QColor &colour)
{
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(a);
    head.lineTo(b);
    head.closeSubpath();
    p.fillPath(head, colour);
}

// A navigator's step: a triangle pointing left (First, Prior) or right (Next, Last),
// with a bar at its tip for the first and last record.
void drawStep(QPainter &p, Picture step)
{
    const bool right = step == Picture::Next || step == Picture::Last;
    const bool bar = step == Picture::First || step == Picture::Last;
    const QColor colour(30, 60, 140);
    // Right and left steps mirror about x = 32: the right one has its tip at 44 and its base at
    // 20, and the left one swaps them.
    const qreal tip = right ? 44 : 20;
    const qreal base = right ? 20 : 44;
    drawArrowHead(p, QPointF(tip, 32), QPointF(base, 12), QPointF(base, 52), colour);
    // The bar stands just past the tip: from x 46 to 52 for Last and from 12 to 18 for First.
    if (bar)
        p.fillRect(QRectF(right ? 46 : 12, 12, 6, 40), colour);
}

void draw(QPainter &p, Picture which)
{
    const QRectF box(6, 6, side - 12, side - 12);
    switch (which) {
    case Picture::Start: {
        QPainterPath triangle;
        triangle.moveTo(16, 8);
        triangle.lineTo(54, 32);
        triangle.lineTo(16, 56);
        triangle.closeSubpath();
        p.fillPath(triangle, QColor(0, 150, 0));
        break;
    }
    case Picture::Stop:
        p.setBrush(QColor(200, 0, 0));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(12, 12, 40, 40), 5, 5);
        break;
    case Picture::Barcode: {
        // Entries alternate bar and gap, starting with a bar, each scaled by 1.6: they add up to
        // 28, so the pattern runs from x 8 to 52.8.
        const int widths[] = {2, 1, 3, 1, 1, 2, 4, 1, 2, 1, 3, 2, 1, 1, 3};
        qreal x = 8;
        bool bar = true;
        for (const int w : widths) {
            if (bar)
                p.fillRect(QRectF(x, 12, w * 1.6, 40), Qt::black);
            x += w * 1.6;
            bar = !bar;
        }
        p.setPen(QPen(QColor(220, 0, 0), 2));
        p.drawLine(QPointF(4, 32), QPointF(60, 32));
        break;
    }
    case Picture::Refresh:
        p.setPen(QPen(QColor(0, 110, 200), 6, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree: the arc starts at 60 and sweeps 270
        // counter-clockwise, so the gap at the upper right is where the arrow head sits.
        p.drawArc(QRectF(12, 12, 40, 40), 60 * 16, 270 * 16);
        drawArrowHead(p, QPointF(50, 6), QPointF(54, 24), QPointF(36, 18), QColor(0, 110, 200));
        break;
    case Picture::Back:
        p.setPen(QPen(QColor(0, 110, 200), 8, Qt::SolidLine, Qt::FlatCap));
        // The flat-capped shaft starts at x 26, under the head whose base is at 28, so no end of
        // the shaft shows past the head.
        p.drawLine(QPointF(26, 32), QPointF(56, 32));
        drawArrowHead(p, QPointF(6, 32), QPointF(28, 14), QPointF(28, 50), QColor(0, 110, 200));
        break;
    case Picture::Quit:
        p.setPen(QPen(QColor(180, 0, 0), 6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The ring starts at 120 degrees and sweeps 300, ending at 60; this leaves a gap at the
        // top, and the line at x 32 drops into it.
        p.drawArc(QRectF(12, 14, 40, 40), 120 * 16, 300 * 16);
        p.drawLine(QPointF(32, 8), QPointF(32, 32));
        break;
    case Picture::AddDown:
        p.setPen(QPen(QColor(0, 70, 220), 12, Qt::SolidLine, Qt::FlatCap));
        // The shaft ends at y 36, inside the head whose base is at 34, so the two meet without a
        // seam.
        p.drawLine(QPointF(32, 4), QPointF(32, 36));
        drawArrowHead(p, QPointF(32, 60), QPointF(10, 34), QPointF(54, 34), QColor(0, 70, 220));
        break;
    case Picture::Keyboard: {
        p.setPen(QPen(QColor(60, 60, 60), 2));
        p.setBrush(QColor(230, 230, 230));
        p.drawRoundedRect(QRectF(4, 16, 56, 34), 4, 4);
        p.setBrush(QColor(90, 90, 90));
        p.setPen(Qt::NoPen);
        // Three rows of seven keys, 7.3 apart: a row's last key ends at 8 + 6 × 7.3 + 5 = 56.8,
        // inside the body's right edge at 60.
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 7; ++col)
                p.drawRect(QRectF(8 + col * 7.3, 20 + row * 8, 5, 5));
        }
        p.drawRect(QRectF(18, 44, 28, 3));
        break;
    }
    case Picture::Print: {
        // A printer with a sheet coming out of it.
        p.setPen(QPen(QColor(60, 60, 60), 2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(18, 6, 28, 18));
        p.setBrush(QColor(120, 120, 130));
        // Drawing order sets the overlap: the body covers the bottom of the top sheet, and the
        // lower sheet covers the body's front.
        p.drawRoundedRect(QRectF(6, 22, 52, 22), 4, 4);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(16, 38, 32, 20));
        p.setPen(QPen(QColor(120, 120, 120), 2));
        for (int line = 0; line < 3; ++line)
            p.drawLine(QPointF(21, 44 + line * 5), QPointF(43, 44 + line * 5));
        break;
    }
    case Picture::Ok: {
        QPainterPath check;
        check.moveTo(10, 34);
        check.lineTo(26, 50);
        check.lineTo(56, 14);
        p.setPen(QPen(QColor(0, 160, 0), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(check);
        break;
    }
    case Picture::Cancel:
        p.setPen(QPen(QColor(210, 0, 0), 9, Qt::SolidLine, Qt::RoundCap));
        // Both diagonals sit 6 inside the box: one runs from (12,12) to (52,52), the other from
        // (52,12) to (12,52).
        p.drawLine(box.topLeft() + QPointF(6, 6), box.bottomRight() - QPointF(6, 6));
        p.drawLine(box.topRight() + QPointF(-6, 6), box.bottomLeft() + QPointF(6, -6));
        break;
    case Picture::First:
    case Picture::Prior:
    case Picture::Next:
    case Picture::Last:
        drawStep(p, which);
        break;
    case Picture::Add:
        p.fillRect(QRectF(12, 27, 40, 10), QColor(30, 60, 140));
        p.fillRect(QRectF(27, 12, 10, 40), QColor(30, 60, 140));
        break;
    case Picture::Remove:
        p.fillRect(QRectF(12, 27, 40, 10), QColor(30, 60, 140));
        break;
    case Picture::Edit: {
        // A pencil lying from the lower left to the upper right.
        p.translate(32, 32);
        // After the origin moves to the centre and the axes turn by -45 degrees, local x points up
        // and right, so the tip at local x -26 lands at the lower left.
        p.rotate(-45);
        p.fillRect(QRectF(-14, -6, 32, 12), QColor(230, 170, 0));
        p.fillRect(QRectF(18, -6, 6, 12), QColor(200, 80, 80));
        drawArrowHead(p, QPointF(-26, 0), QPointF(-14, -6), QPointF(-14, 6), QColor(60, 60, 60));
        break;
    }
    }
}
}

QIcon picture(Picture which)
{
    QPixmap pixmap(side, side);
    // A new pixmap's content is undefined, so it is cleared so that only the drawn shape shows.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, which);
    // Painting on the pixmap is finished before the pixmap is handed to the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace tavisko
