#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace tavisko {

class TileGrid;

// How a screen reader (and any tool that reads the accessibility tree) sees a tile
// grid: a list whose children are the tiles, one button per record, named by the
// tile's first line and described by the others, pressed as a tap.
class TileGridAccessible : public QAccessibleWidget {
public:
    explicit TileGridAccessible(TileGrid *grid);
    ~TileGridAccessible() override;

    // The factory Qt asks for a widget's interface; answers for tile grids only.
    static QAccessibleInterface *create(const QString &className, QObject *object);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    // The tile's interface, made once per row and kept until the grid goes.
    QAccessibleInterface *tile(int row) const;

private:
    TileGrid *grid() const;

    mutable QHash<int, QAccessible::Id> m_tiles;
};

} // namespace tavisko
