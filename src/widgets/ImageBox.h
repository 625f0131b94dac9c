#pragma once

#include <QFrame>
#include <QImage>

namespace tavisko {

// A picture box: shows a picture at its own size, centred in the frame and cut off at
// its edges, never scaled.
class ImageBox : public QFrame {
    Q_OBJECT
public:
    explicit ImageBox(QWidget *parent = nullptr);

    // The picture shown now (null when there is none).
    const QImage &image() const { return m_image; }
    void setImage(const QImage &image);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

} // namespace tavisko
