#pragma once

#include "widgets/ImageBox.h"

#include <QVariant>

namespace tavisko {

struct DataSource;

// A picture box bound to a blob field of a table dataset's current record: shows the
// picture at its own size, centred in the frame and cut off at its edges, never
// scaled. The blob is read from the server when the box is shown or the current
// record moves while it is shown, never on the dataset's refreshes of unchanged
// records. Borrows the data source.
class DbImage : public ImageBox {
    Q_OBJECT
public:
    DbImage(const DataSource &source, const QString &fieldName, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();
    void currentMaybeMoved();

    const DataSource &m_source;
    QString m_fieldName;
    QVariant m_loadedKey;
    bool m_loaded = false;
};

} // namespace tavisko
