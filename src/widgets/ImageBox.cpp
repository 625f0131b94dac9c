/*
 * Shows one picture at its own size, centred inside a sunken panel frame; setImage stores it and
 * schedules a repaint.
 */
#include "widgets/ImageBox.h"

#include <QPainter>

namespace tavisko {

ImageBox::ImageBox(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void ImageBox::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void ImageBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_image.isNull())
        return;
    const QRect area = contentsRect();
    QPainter painter(this);
    painter.setClipRect(area);
    // An oversized picture gets a negative offset: an area 100 wide and a picture 140 wide put its
    // left edge at -20, and the clip cuts 20 from each side.
    painter.drawImage(
        QPoint(area.left() + (area.width() - m_image.width()) / 2, area.top() + (area.height() - m_image.height()) / 2), m_image);
}

} // namespace tavisko
