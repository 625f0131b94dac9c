#pragma once

#include <QWidget>

namespace tavisko {

// Sizes a shown window so that it measures `outer` with its frame. The frame is
// known only once the window shows, so call this from its show event; without a
// window manager there is no frame and the inner size is the outer one.
inline void resizeToOuter(QWidget &window, const QSize &outer)
{
    window.resize(outer - (window.frameGeometry().size() - window.geometry().size()));
}

} // namespace tavisko
