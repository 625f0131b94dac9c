/*
 * Presents a tile grid to the accessibility tree as a list whose children are buttons, one per
 * record. TileGridAccessible creates a TileAccessible for a row only when asked, registers it with
 * Qt and keeps its id in m_tiles, so the same interface answers for that row until the grid's
 * interface is destroyed and deletes them. Each tile reads its text, place and state back from the
 * grid on every call, and its press action calls TileGrid::tap.
 */
#include "widgets/TileGridAccessible.h"

#include "db/Dataset.h"
#include "widgets/TileGrid.h"

#include <QWindow>

namespace tavisko {

namespace {

class TileAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TileAccessible(TileGrid *grid, int row) : m_grid(grid), m_row(row) {}

    // QPointer becomes null once the grid widget is destroyed, and a shrunken dataset leaves high
    // rows out of range; either case makes the tile invalid.
    bool isValid() const override { return m_grid && m_row < m_grid->tileCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_grid.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Button; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return QString();
        QStringList lines = m_grid->tileText(m_row);
        // Empty lines go first: lines "A", "", "B", "C" give the name A and the description "B,
        // C".
        lines.removeAll(QString());
        if (kind == QAccessible::Name)
            return lines.value(0);
        if (kind == QAccessible::Description)
            return lines.mid(1).join(QStringLiteral(", "));
        return QString();
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect tile = m_grid->tileRect(m_row);
        // tileRect is in viewport coordinates, so it is mapped to screen coordinates.
        return QRect(m_grid->viewport()->mapToGlobal(tile.topLeft()), tile.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.selectable = true;
        const bool current = m_grid->dataset() && m_grid->dataset()->currentRow() == m_row;
        state.selected = current;
        // A tile counts as focused only while it is current and the grid itself has the focus.
        state.focused = current && m_grid->hasFocus();
        if (!m_grid->isVisible()) {
            state.invisible = true;
        } else if (!m_grid->viewport()->rect().contains(m_grid->tileRect(m_row).center())) {
            // Tiles share the viewport in whole pixels: the next row's edge may show
            // in the few pixels left over below the last visible row.
            state.offscreen = true;
        }
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && isValid())
            m_grid->tap(m_row);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<TileGrid> m_grid;
    int m_row;
};

} // namespace

TileGridAccessible::TileGridAccessible(TileGrid *grid) : QAccessibleWidget(grid, QAccessible::List)
{}

TileGridAccessible::~TileGridAccessible()
{
    // Tiles were registered with Qt, so they are deleted through it by id.
    for (const QAccessible::Id id : std::as_const(m_tiles))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *TileGridAccessible::create(const QString &, QObject *object)
{
    if (auto *grid = qobject_cast<TileGrid *>(object))
        return new TileGridAccessible(grid);
    return nullptr;
}

TileGrid *TileGridAccessible::grid() const
{
    return static_cast<TileGrid *>(widget());
}

int TileGridAccessible::childCount() const
{
    return grid()->tileCount();
}

QAccessibleInterface *TileGridAccessible::tile(int row) const
{
    if (row < 0 || row >= grid()->tileCount())
        return nullptr;
    auto found = m_tiles.constFind(row);
    // m_tiles is mutable so that this const lookup can create and remember a tile on first
    // request.
    if (found == m_tiles.constEnd())
        found = m_tiles.insert(row, QAccessible::registerAccessibleInterface(new TileAccessible(grid(), row)));
    return QAccessible::accessibleInterface(*found);
}

QAccessibleInterface *TileGridAccessible::child(int index) const
{
    return tile(index);
}

int TileGridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // The search is linear over the tiles made so far; an interface that is not among them gives
    // -1.
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it) {
        if (it.value() == id)
            return it.key();
    }
    return -1;
}

QAccessibleInterface *TileGridAccessible::focusChild() const
{
    if (!grid()->hasFocus() || !grid()->dataset())
        return nullptr;
    // With no current record the row is -1, and tile() returns null for it.
    return tile(grid()->dataset()->currentRow());
}

QAccessibleInterface *TileGridAccessible::childAt(int x, int y) const
{
    // Qt passes screen coordinates; a point on no tile gives -1, for which tile() returns null.
    return tile(grid()->tileAt(grid()->viewport()->mapFromGlobal(QPoint(x, y))));
}

} // namespace tavisko
