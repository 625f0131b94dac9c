/*
 * Shows one tile per dataset record in a grid of m_columns by m_rows visible tiles. The vertical
 * scroll bar's value is the first visible tile row. A record sits at tile row row / m_columns and
 * column row % m_columns, a mapping shared by tileRect, tileAt, ensureVisible and paintEvent. Taps
 * and keys change the current record through moveCurrent, and the dataset's reset, rowChanged and
 * currentChanged signals then drive repaints and accessibility events. With no dataset or no
 * painter nothing is painted.
 */
#include "widgets/TileGrid.h"

#include "db/Dataset.h"
#include "widgets/TileGridAccessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <mutex>

namespace tavisko {

TileGrid::TileGrid(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The scroll bar counts rows of tiles, not pixels.
    verticalScrollBar()->setSingleStep(1);
    updateScrollBar();
    // Qt keeps its accessibility factories for the whole process.
    static std::once_flag factoryInstalled;
    // Installing only once keeps each later grid from adding the same factory again.
    std::call_once(factoryInstalled, [] { QAccessible::installFactory(&TileGridAccessible::create); });
}

void TileGrid::setDataset(Dataset *dataset)
{
    // Drops every connection from the old dataset to this grid, so its signals no longer arrive
    // here.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (m_dataset) {
        connect(m_dataset, &Dataset::reset, this, &TileGrid::datasetReset);
        connect(m_dataset, &Dataset::rowChanged, this, &TileGrid::datasetRowChanged);
        connect(m_dataset, &Dataset::currentChanged, this, &TileGrid::datasetCurrentChanged);
    }
    // Refreshes the scroll range, the paint and the accessibility tree for the new dataset, or for
    // none when it is null.
    datasetReset();
}

void TileGrid::setTilePainter(TilePainter painter)
{
    m_painter = std::move(painter);
    viewport()->update();
}

void TileGrid::setTileText(TileText text)
{
    m_text = std::move(text);
}

QStringList TileGrid::tileText(int row) const
{
    if (!m_text || row < 0 || row >= tileCount())
        return {};
    return m_text(m_dataset->rowValues(row));
}

int TileGrid::tileCount() const
{
    return m_dataset ? int(m_dataset->rowCount()) : 0;
}

void TileGrid::setColumnCount(int columns)
{
    m_columns = qMax(1, columns);
    updateScrollBar();
    viewport()->update();
}

void TileGrid::setRowCount(int rows)
{
    m_rows = qMax(1, rows);
    updateScrollBar();
    viewport()->update();
}

QSize TileGrid::tileSize() const
{
    // Whole-pixel division leaves the remainder unused: a 605 by 503 viewport with 6 columns and 5
    // rows gives 100 by 100 tiles and leaves 5 and 3 pixels over.
    return QSize(viewport()->width() / m_columns, viewport()->height() / m_rows);
}

QRect TileGrid::tileRect(int row) const
{
    if (!m_dataset || row < 0 || row >= m_dataset->rowCount())
        return QRect();
    const QSize size = tileSize();
    // The position is relative to the first visible tile row: with 6 columns, record 7 is in tile
    // row 1, at y 0 when scrolled by 1 and at a negative y when scrolled by 2.
    const int tileRow = row / m_columns - verticalScrollBar()->value();
    return QRect((row % m_columns) * size.width(), tileRow * size.height(), size.width(), size.height());
}

int TileGrid::tileAt(const QPoint &position) const
{
    const QSize size = tileSize();
    if (!m_dataset || size.isEmpty() || position.x() < 0 || position.y() < 0)
        return -1;
    const int column = position.x() / size.width();
    const int tileRow = position.y() / size.height();
    // Points in the leftover pixels right of or below the full tiles hit no tile.
    if (column >= m_columns || tileRow >= m_rows)
        return -1;
    // For example, with 6 columns, scrolled by 2, tile row 1 and column 3 give (1 + 2) × 6 + 3 =
    // 21; a result past the last record gives -1.
    const int row = (tileRow + verticalScrollBar()->value()) * m_columns + column;
    return row < m_dataset->rowCount() ? row : -1;
}

void TileGrid::ensureVisible(int row)
{
    if (!m_dataset || row < 0 || row >= m_dataset->rowCount())
        return;
    QScrollBar *bar = verticalScrollBar();
    const int tileRow = row / m_columns;
    // Scrolls as little as possible: up so that the tile's row is at the top, or down so that it
    // is the bottom visible row.
    if (tileRow < bar->value())
        bar->setValue(tileRow);
    else if (tileRow >= bar->value() + m_rows)
        bar->setValue(tileRow - m_rows + 1);
}

void TileGrid::updateScrollBar()
{
    const int records = m_dataset ? m_dataset->rowCount() : 0;
    // Rounds up: 13 records in 6 columns need 3 tile rows, so with 5 visible rows the range is 0
    // to 0.
    const int tileRows = (records + m_columns - 1) / m_columns;
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(m_rows);
    bar->setRange(0, qMax(0, tileRows - m_rows));
}

void TileGrid::paintEvent(QPaintEvent *event)
{
    if (!m_dataset || !m_painter)
        return;
    QPainter painter(viewport());
    const int current = m_dataset->currentRow();
    // Only records in the visible tile rows are visited, and tiles outside the damaged region are
    // skipped.
    const int first = verticalScrollBar()->value() * m_columns;
    const int end = qMin(int(m_dataset->rowCount()), first + m_rows * m_columns);
    for (int row = first; row < end; ++row) {
        const QRect tile = tileRect(row);
        if (!event->region().intersects(tile))
            continue;
        // Save and restore keep the clip, and whatever the callback sets, from carrying over into
        // the next tile.
        painter.save();
        painter.setClipRect(tile);
        m_painter(painter, tile, m_dataset->rowValues(row), row == current);
        painter.restore();
    }
    // Remembered so that the next current change can repaint this tile without its highlight.
    m_paintedCurrent = current;
}

void TileGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
    viewport()->update();
}

// tileRect derives positions from the scroll value, so scrolling needs only a full repaint and no
// pixel shift.
void TileGrid::scrollContentsBy(int, int)
{
    viewport()->update();
}

void TileGrid::mousePressEvent(QMouseEvent *event)
{
    m_pressedRow = event->button() == Qt::LeftButton ? tileAt(event->position().toPoint()) : -1;
}

void TileGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressedRow;
    m_pressedRow = -1;
    // A tap needs the press and the release on the same tile; sliding to another tile in between
    // drops it.
    if (event->button() != Qt::LeftButton || pressed < 0 || tileAt(event->position().toPoint()) != pressed)
        return;
    tap(pressed);
}

void TileGrid::tap(int row)
{
    if (row < 0 || row >= tileCount())
        return;
    ensureVisible(row);
    moveCurrent(row);
    // Emitted even when moveCurrent kept the old record because of a pending change.
    emit tileClicked();
}

void TileGrid::mouseDoubleClickEvent(QMouseEvent *)
{
    // The first press and release of a double tap were already one tap; the second
    // half must not make another.
    m_pressedRow = -1;
}

void TileGrid::keyPressEvent(QKeyEvent *event)
{
    if (!m_dataset || m_dataset->rowCount() == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // With no current record (-1), keys move from the first record.
    const int current = qMax(0, m_dataset->currentRow());
    int step;
    switch (event->key()) {
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
        step = -m_columns;
        break;
    case Qt::Key_Down:
        step = m_columns;
        break;
    case Qt::Key_PageUp:
        step = -m_columns * m_rows;
        break;
    case Qt::Key_PageDown:
        step = m_columns * m_rows;
        break;
    case Qt::Key_Home:
        step = -current;
        break;
    case Qt::Key_End:
        step = m_dataset->rowCount() - 1 - current;
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Like moving a cursor by that many records: it stops at the first and the last.
    moveCurrent(qBound(0, current + step, int(m_dataset->rowCount()) - 1));
    // Scrolls to the record that is actually current, which stays the old one while a change is
    // pending.
    ensureVisible(m_dataset->currentRow());
}

// Needs a dataset: tap rejects every row when tileCount is 0, and keyPressEvent returns early
// without one.
void TileGrid::moveCurrent(int row)
{
    // A record being edited is not left by a tap; the edit's owner saves or cancels it.
    if (!m_dataset->hasPendingChange())
        m_dataset->setCurrentRow(row);
}

void TileGrid::datasetReset()
{
    updateScrollBar();
    viewport()->update();
    notifyAccessibility(-1, QAccessible::ObjectReorder);
}

void TileGrid::datasetRowChanged(int row)
{
    // A negative row stands for a change not tied to one record, so the whole grid repaints.
    if (row < 0) {
        viewport()->update();
        notifyAccessibility(-1, QAccessible::ObjectReorder);
    } else {
        viewport()->update(tileRect(row));
        notifyAccessibility(row, QAccessible::NameChanged);
    }
}

void TileGrid::datasetCurrentChanged()
{
    const int current = m_dataset->currentRow();
    if (current == m_paintedCurrent)
        return;
    // For -1 or a vanished row tileRect is an empty rect, and updating it repaints nothing.
    viewport()->update(tileRect(m_paintedCurrent));
    viewport()->update(tileRect(current));
    ensureVisible(current);
    if (hasFocus())
        notifyAccessibility(current, QAccessible::Focus);
}

// Tells a listening screen reader what changed: the grid as a whole (row -1) or the
// tile of one record.
void TileGrid::notifyAccessibility(int row, QAccessible::Event event)
{
    if (!QAccessible::isActive())
        return;
    if (row < 0) {
        QAccessibleEvent whole(this, event);
        QAccessible::updateAccessibility(&whole);
        return;
    }
    // If the interface is not a TileGridAccessible, the cast gives null and no tile event is sent.
    auto *grid = dynamic_cast<TileGridAccessible *>(QAccessible::queryAccessibleInterface(this));
    if (QAccessibleInterface *tile = grid ? grid->tile(row) : nullptr) {
        QAccessibleEvent one(tile, event);
        QAccessible::updateAccessibility(&one);
    }
}

} // namespace tavisko
